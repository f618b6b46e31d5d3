// What explanation asks of the reasoning kernel about one freshly converted
// ontology. The searches and the oracle reach the kernel only through this
// interface, so they can be driven by a test kernel, and so that no answer is
// given before a real test stands behind it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/deadline.h"
#include "common/reasoner_error.h"
#include "core/ir.h"
#include "owl/axiom_set.h"
#include "reasoner/call_options.h"
#include "reasoner/classify/classification.h"
#include "reasoner/properties/property_values.h"

namespace kelmon::explain {

struct ConsistencyAnswer {
  bool consistent = true;
  bool answered_by_saturation = false;
};

using reasoner::PropertyTriple;

class KernelTests {
 public:
  virtual ~KernelTests() = default;
  // Every test also ends by this (none: by its own bound only); the oracle
  // sets it while it runs a test for a search bounded in time.
  Deadline tests_end;
  // Each test consumes the ontology one conversion produced. An unknown class
  // or individual IRI fails with UnknownClass or UnknownIndividual.
  virtual Result<bool> entails_subclass(InternalOntology ir, std::string_view sub, std::string_view sup) = 0;
  virtual Result<bool> is_satisfiable(InternalOntology ir, std::string_view class_iri) = 0;
  virtual Result<ConsistencyAnswer> check_consistency(InternalOntology ir) = 0;
  // owl:Thing and owl:Nothing need no declaration; the class is looked up first.
  virtual Result<bool> is_instance_of(InternalOntology ir, std::string_view class_iri,
                                      std::string_view individual_iri) = 0;
  // Sorted triples over named individuals; Inconsistent when saturation finds a clash.
  virtual Result<std::vector<PropertyTriple>> inferred_object_property_assertions(const owl::AxiomSet& candidate) = 0;
  // ABox saturation without a deadline found a clash (finding none means nothing).
  virtual bool abox_saturation_inconsistent(const InternalOntology& ir) = 0;
  // The ABox pre-check gate without a timeout: off by its switch or without
  // assertions gives false.
  virtual bool abox_saturation_clash(const InternalOntology& ir) = 0;
  // Classification without per-pair timeout that settles only the
  // unsatisfiable classes and consistency (subsumers: saturation's only),
  // ended by tests_end alone (none: it runs to its end, however long).
  virtual Result<reasoner::Classification> classify_unsat(InternalOntology ir) = 0;
};

// Sets the kernel's tests_end for one scope and puts the previous end back.
class TestsEndScope {
 public:
  TestsEndScope(KernelTests& kernel, Deadline end) : kernel_(kernel), before_(std::exchange(kernel.tests_end, end)) {}
  TestsEndScope(const TestsEndScope&) = delete;
  TestsEndScope& operator=(const TestsEndScope&) = delete;
  ~TestsEndScope() { kernel_.tests_end = before_; }

 private:
  KernelTests& kernel_;
  Deadline before_;
};

// The kernel as it stands in this build, under one call's options. A test
// cut short answers NoVerdict (cannot decide), so explanation never answers
// from a guess.
std::unique_ptr<KernelTests> built_kernel(const reasoner::CallOptions& options);

}  // namespace kelmon::explain
