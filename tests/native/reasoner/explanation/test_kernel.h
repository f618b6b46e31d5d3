// A kernel for the explanation tests: EL saturation answers every test, which
// is exact on the EL fixtures used here; hooks replace single answers, and
// every call is recorded with the ontology it was given.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "reasoner/classify/taxonomy.h"
#include "reasoner/explanation/kernel_interface.h"
#include "saturation/saturation.h"

namespace kelmon::explain::testing {

// Answers each KernelTests query with EL saturation over the ontology passed in, so a result
// depends only on that argument. Every method first calls record, which appends a Call holding the
// test name, its arguments, a copy of the ontology and the tests_end value at that moment; count
// then tallies calls by name. When the consistency or triples hooks are set, they replace the
// default answer for those two tests, and abox_saturation_clash just returns the clash field.
// Unknown names yield UnknownClass or UnknownIndividual errors, checked in argument order.
inline constexpr std::string_view kThing = "http://www.w3.org/2002/07/owl#Thing";

class TestKernel : public KernelTests {
 public:
  struct Call {
    std::string test;
    std::vector<std::string> args;
    InternalOntology ir;
    Deadline end;  // tests_end when it was called
  };

  Result<bool> entails_subclass(InternalOntology ir, std::string_view sub, std::string_view sup) override {
    record("entails_subclass", {std::string(sub), std::string(sup)}, ir);
    // Checked before any lookup, so a query with owl:Thing as superclass is true even for an
    // unknown sub.
    if (sup == kThing) return true;
    auto a = ir.vocabulary.classes.get(sub);
    if (!a) return std::unexpected(ReasonerError(UnknownClass{std::string(sub)}));
    auto b = ir.vocabulary.classes.get(sup);
    if (!b) return std::unexpected(ReasonerError(UnknownClass{std::string(sup)}));
    const auto r = sat::el_saturate_from_env(ir);
    // An unsatisfiable sub is below every class, so it counts as entailed whatever sup is.
    return r.unsat.test(a->id.v) || r.subsumers.contains(a->id.v, b->id.v);
  }

  Result<bool> is_satisfiable(InternalOntology ir, std::string_view c) override {
    record("is_satisfiable", {std::string(c)}, ir);
    auto a = ir.vocabulary.classes.get(c);
    if (!a) return std::unexpected(ReasonerError(UnknownClass{std::string(c)}));
    // A class is satisfiable exactly when saturation did not mark its id unsatisfiable.
    return !sat::el_saturate_from_env(ir).unsat.test(a->id.v);
  }

  Result<ConsistencyAnswer> check_consistency(InternalOntology ir) override {
    record("check_consistency", {}, ir);
    if (consistency) return consistency(ir);
    return ConsistencyAnswer{!saturation_inconsistent(ir), true};
  }

  Result<bool> is_instance_of(InternalOntology ir, std::string_view c, std::string_view i) override {
    record("is_instance_of", {std::string(c), std::string(i)}, ir);
    auto a = ir.vocabulary.classes.get(c);
    if (!a) return std::unexpected(ReasonerError(UnknownClass{std::string(c)}));
    auto x = ir.vocabulary.individuals.get(i);
    if (!x) return std::unexpected(ReasonerError(UnknownIndividual{std::string(i)}));
    const auto r = sat::el_saturate_abox(ir);
    // ABox saturation gives individuals their own ids in the result, so the vocabulary id is
    // mapped first and the class test runs on the mapped id.
    const std::uint32_t id = r.individual_ids.at(x->id.v);
    return r.result.unsat.test(id) || r.result.subsumers.contains(id, a->id.v);
  }

  Result<std::vector<PropertyTriple>> inferred_object_property_assertions(const owl::AxiomSet& candidate) override {
    // This test receives an axiom set rather than an ontology, so an empty ontology is recorded in
    // its place.
    record("inferred_object_property_assertions", {}, InternalOntology{});
    if (triples) return triples(candidate);
    return std::vector<PropertyTriple>{};
  }

  bool abox_saturation_inconsistent(const InternalOntology& ir) override {
    record("abox_saturation_inconsistent", {}, ir);
    return saturation_inconsistent(ir);
  }

  bool abox_saturation_clash(const InternalOntology& ir) override {
    record("abox_saturation_clash", {}, ir);
    return clash;
  }

  Result<reasoner::Classification> classify_unsat(InternalOntology ir) override {
    record("classify_unsat", {}, ir);
    return reasoner::classify_saturation_only(ir, reasoner::read_classify_options(), reasoner::read_kernel_options());
  }

  std::size_t count(std::string_view test) const {
    std::size_t n = 0;
    // The bool comparison adds 1 for each matching call.
    for (const auto& c : calls) n += c.test == test;
    return n;
  }

  std::vector<Call> calls;
  bool clash = false;
  std::function<Result<ConsistencyAnswer>(const InternalOntology&)> consistency;
  std::function<Result<std::vector<PropertyTriple>>(const owl::AxiomSet&)> triples;

 private:
  void record(std::string test, std::vector<std::string> args, const InternalOntology& ir) {
    calls.push_back(Call{std::move(test), std::move(args), ir, tests_end});
  }

  // Inconsistent if saturation flags inconsistency, if owl:Thing is found equal to bottom, or if
  // any individual's id is unsatisfiable.
  static bool saturation_inconsistent(const InternalOntology& ir) {
    const auto r = sat::el_saturate_abox(ir);
    if (r.result.inconsistent || r.result.top_is_bottom) return true;
    for (const auto& [individual, id] : r.individual_ids)
      if (r.result.unsat.test(id)) return true;
    return false;
  }
};

}  // namespace kelmon::explain::testing
