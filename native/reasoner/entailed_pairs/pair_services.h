// Pair questions over named classes and individuals: entailed disjoint
// classes, same individuals and different individuals. Told facts settle what
// they can; every other pair gets one bounded tableau test, and the whole call
// has its own bound. Each refuses an ontology whose asserted facts saturate to
// a clash (Inconsistent).
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "common/deadline.h"
#include "common/reasoner_error.h"
#include "owl/loaded_ontology.h"
#include "reasoner/classify/classify_options.h"
#include "reasoner/individuals/service_options.h"
#include "reasoner/kernel/options.h"

namespace kelmon::reasoner {

// Pairs with the smaller IRI first, sorted, without duplicates.
struct PairAnswer {
  std::vector<std::pair<std::string, std::string>> pairs;
  bool incomplete = false;
};

// Each test's own timeout and the whole call's, counted from its start; none
// is unbounded. A test its bound stops, and every pair left untested once the
// call's bound has passed, makes the answer incomplete.
struct PairBounds {
  Timeout per_pair = std::chrono::seconds(1);
  Timeout global = std::chrono::seconds(60);
};

// Groups of two or more IRIs, each sorted, the groups sorted.
struct GroupAnswer {
  std::vector<std::vector<std::string>> groups;
  bool incomplete = false;
};

// Each service takes the parts of its call's options: conversion and the
// kernel (`options`), the classification behind it and the service's own.

// Satisfiable named classes whose intersection is unsatisfiable. Incomplete
// when the classification behind it is, or when a pair test stays undecided.
Result<PairAnswer> disjoint_classes(const owl::LoadedOntology& loaded, const PairBounds& bounds, const Options& options,
                                    const ClassifyOptions& classify, const ServiceOptions& services);

// Named individuals that denote one object: asserted, forced by functional
// properties, or proven by a test. Incomplete when a test stays undecided or
// conversion dropped an axiom.
Result<GroupAnswer> same_individuals(const owl::LoadedOntology& loaded, const PairBounds& bounds, const Options& options,
                                     const ClassifyOptions& classify, const ServiceOptions& services);

// Named individuals that cannot be the same: asserted, or proven by a test.
// Incomplete when a pair test stays undecided or conversion dropped an axiom.
Result<PairAnswer> different_individuals(const owl::LoadedOntology& loaded, const PairBounds& bounds,
                                         const Options& options, const ClassifyOptions& classify,
                                         const ServiceOptions& services);

}  // namespace kelmon::reasoner
