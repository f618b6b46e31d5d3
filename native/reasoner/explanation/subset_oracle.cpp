/*
 * Answers each entailment question about a candidate axiom set by converting the candidate afresh
 * under the call's core options and running kernel tests on it. Kinds the kernel tests directly
 * (subclass, satisfiability, instance, consistency) go straight to it. Others are reduced to
 * whether the candidate plus a few probe axioms about fixed probe names becomes inconsistent.
 * entails_by wraps entails_untraced in the per-test deadline scope and optional trace output, and
 * entails_untraced dispatches on the query kind. Data property questions rely on a finite set of
 * probe literals and fall back to the told axioms, a consistency test and emptiness checks.
 */
#include "reasoner/explanation/subset_oracle.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "common/deadline.h"
#include "core/convert/convert.h"
#include "owl/vocabulary.h"
#include "reasoner/explanation/data_probe.h"
#include "reasoner/explanation/oracle_mode.h"
#include "reasoner/explanation/told_data_properties.h"
#include "reasoner/kernel/options.h"

namespace kelmon::explain {

namespace {

owl::NamedIndividual individual(std::string_view iri) { return owl::NamedIndividual{owl::Iri(iri)}; }
owl::ObjectProperty object_property(std::string_view iri) { return owl::ObjectProperty{owl::Iri(iri)}; }
owl::DataProperty data_property(std::string_view iri) { return owl::DataProperty{owl::Iri(iri)}; }
owl::Class named_class(std::string_view iri) { return owl::Class{owl::Iri(iri)}; }

owl::Axiom property_assertion(std::string_view p, std::string_view a, std::string_view b) {
  return owl::ObjectPropertyAssertion{object_property(p), individual(a), individual(b)};
}
owl::Axiom negative_property_assertion(std::string_view p, std::string_view a, std::string_view b) {
  return owl::NegativeObjectPropertyAssertion{object_property(p), individual(a), individual(b)};
}

// Reads r.error() unconditionally, so it must only be passed a Result that holds an error; every
// caller here checks that first.
template <class T>
Result<bool> error_of(const Result<T>& r) {
  return std::unexpected(r.error());
}

// Conversion drops what it cannot represent; a dropped probe would leave the
// copy answering a question that was never put to it.
std::optional<ReasonerError> unrepresentable_probe(std::span<const owl::Axiom> probes, const CoreOptions& core) {
  // The probes are converted on their own, so anything dropped can only be a probe. The first
  // dropped entry becomes the Unsupported error.
  owl::AxiomSet alone;
  for (const owl::Axiom& a : probes) alone.insert(a);
  const InternalOntology ir = convert_ontology(alone, core);
  if (ir.dropped.empty()) return std::nullopt;
  return ReasonerError(Unsupported(UnsupportedAxiom{ir.dropped.begin()->first}));
}

// The ontology's data ranges may set some values apart from the probes: no
// finite set of probes answers for them all.
std::string undecidable_data_question(std::string_view dp, std::string_view dq, bool disjoint) {
  return std::string(disjoint ? "DisjointDataProperties(<" : "SubDataPropertyOf(<") + std::string(dp) + "> <" +
         std::string(dq) + ">) cannot be decided as an entailment: the ontology's data ranges set values apart " +
         "that no probe value stands for, and the told data property axioms do not entail it";
}

}  // namespace

Result<bool> SubsetOracle::probe_makes_inconsistent(const owl::AxiomSet& candidate,
                                                    std::span<const owl::Axiom> probes) {
  // Testing the probes first makes an unrepresentable probe fail the test instead of letting a
  // consistent verdict answer for a candidate that never received it. The candidate is copied, so
  // the caller's set is left as it was.
  if (auto error = unrepresentable_probe(probes, conversion())) return std::unexpected(std::move(*error));
  owl::AxiomSet probed = candidate;
  for (const owl::Axiom& a : probes) probed.insert(a);
  auto answer = kernel_.check_consistency(convert_ontology(probed, conversion()));
  if (!answer) return error_of(answer);
  return !answer->consistent;
}

Result<ConsistencyAnswer> SubsetOracle::subset_consistency_verdict(const owl::AxiomSet& candidate) {
  return kernel_.check_consistency(convert_ontology(candidate, conversion()));
}

Result<bool> SubsetOracle::subset_is_consistent(const owl::AxiomSet& candidate) {
  auto answer = subset_consistency_verdict(candidate);
  if (!answer) return error_of(answer);
  return answer->consistent;
}

Result<bool> SubsetOracle::subset_entails_subclass(const owl::AxiomSet& candidate, std::string_view sub,
                                                   std::string_view sup) {
  return kernel_.entails_subclass(convert_ontology(candidate, conversion()), sub, sup);
}

bool SubsetOracle::saturation_finds_inconsistency(const owl::AxiomSet& candidate) {
  return kernel_.abox_saturation_inconsistent(convert_ontology(candidate, conversion()));
}

Result<bool> SubsetOracle::inconsistency_test(const owl::AxiomSet& candidate) {
  // Saturation misses clashes that need a case split or an anonymous element, so
  // only the clash it finds settles a test; a candidate it finds none in is
  // tested in full (else a justification could keep an axiom it does not need).
  const bool saturation_first = saturation_oracle_mode() == OracleMode::SaturationOnly;
  // Untraced path: a saturation clash settles the test as inconsistent. Otherwise the full
  // consistency answer is negated, and any error from it is passed on.
  if (!options().trace) {
    if (saturation_first && saturation_finds_inconsistency(candidate)) return true;
    auto consistent = subset_is_consistent(candidate);
    if (!consistent) return consistent;
    return !*consistent;
  }
  // The traced path makes the same decision but uses the verdict form, so it can report which
  // engine answered. The label stays "saturation-only" only when the saturation-first clash
  // decided the test.
  const std::uint64_t call = next_justify_trace_call();
  const Instant start = Clock::now();
  bool inconsistent = false;
  const char* engine = "saturation-only";
  if (saturation_first && saturation_finds_inconsistency(candidate)) {
    inconsistent = true;
  } else {
    auto verdict = subset_consistency_verdict(candidate);
    if (!verdict) return error_of(verdict);
    inconsistent = !verdict->consistent;
    engine = verdict->answered_by_saturation ? "saturation" : "wedge/tableau";
  }
  std::fprintf(stderr, "[justify-trace] call#%llu verdict=%s %llums engine=%s axioms=%zu\n",
               static_cast<unsigned long long>(call), inconsistent ? "INCONSISTENT" : "consistent",
               static_cast<unsigned long long>(elapsed_ms(start)), engine, candidate.size());
  return inconsistent;
}

Result<bool> SubsetOracle::entails_subproperty(const owl::AxiomSet& candidate, std::string_view p,
                                               std::string_view q) {
  // p is a sub-property of q when asserting p(a,b) together with not q(a,b) for the probe
  // individuals is inconsistent.
  const owl::Axiom probes[] = {property_assertion(p, kProbeSubject, kProbeObject),
                               negative_property_assertion(q, kProbeSubject, kProbeObject)};
  return probe_makes_inconsistent(candidate, probes);
}

Result<bool> SubsetOracle::entails_property_value(const owl::AxiomSet& candidate, const JustifyQuery& query) {
  // Names are subject, property and object in positions 0, 1 and 2.
  const std::string& a = query.name(0);
  const std::string& p = query.name(1);
  const std::string& b = query.name(2);
  // The kernel's inferred assertions are checked first. Only when the triple is missing does the
  // candidate get the negative assertion not p(a,b) as a probe.
  auto triples = kernel_.inferred_object_property_assertions(candidate);
  if (!triples) {
    // Every assertion follows from an inconsistent ontology.
    if (std::holds_alternative<Inconsistent>(triples.error())) return true;
    return error_of(triples);
  }
  for (const PropertyTriple& t : *triples)
    if (t[0] == a && t[1] == p && t[2] == b) return true;
  const owl::Axiom probe[] = {negative_property_assertion(p, a, b)};
  return probe_makes_inconsistent(candidate, probe);
}

// A data sub-property (or disjointness) holds when it holds for every value.
// One consistent probe shows that it does not; all of them inconsistent show
// that it does only when the probes stand for every value. Where they do not,
// the told hierarchy or an inconsistent candidate may still settle it, and
// otherwise the question is refused rather than guessed.
Result<bool> SubsetOracle::entails_for_every_data_probe(const owl::AxiomSet& candidate, std::string_view dp,
                                                        std::string_view dq, bool disjoint) {
  const DataProbes probes = data_probe_literals(candidate);
  // For each probe value v, a sub-property test pairs dp(s,v) with not dq(s,v), and a disjointness
  // test pairs dp(s,v) with dq(s,v). An error or a consistent pair (false) ends the loop at once.
  for (const owl::Literal& v : probes.values) {
    const owl::Axiom first = owl::DataPropertyAssertion{data_property(dp), individual(kProbeSubject), v};
    const owl::Axiom second =
        disjoint ? owl::Axiom(owl::DataPropertyAssertion{data_property(dq), individual(kProbeSubject), v})
                 : owl::Axiom(owl::NegativeDataPropertyAssertion{data_property(dq), individual(kProbeSubject), v});
    const owl::Axiom pair[] = {first, second};
    auto inconsistent = probe_makes_inconsistent(candidate, pair);
    if (!inconsistent || !*inconsistent) return inconsistent;
  }
  // All pairs were inconsistent, but that proves the claim only when the probe values stand for
  // every value.
  if (probes.covers_every_value) return true;
  if (disjoint ? told_disjoint_data_properties(candidate, dp, dq) : told_sub_data_property(candidate, dp, dq))
    return true;
  // Every value question follows from an inconsistent candidate, and holds of
  // a property that can have no value.
  auto consistent = subset_is_consistent(candidate);
  if (!consistent) return consistent;
  if (!*consistent) return true;
  // For disjointness either property being empty settles it. For a sub-property only an empty dp
  // does, so the loop stops after dp. An error or true is returned, and false moves on.
  for (std::string_view p : {dp, dq}) {
    auto empty = property_is_empty(candidate, p);
    if (!empty || *empty) return empty;
    if (!disjoint) break;  // an empty super-property says nothing
  }
  return std::unexpected(ReasonerError(Unsupported(UnsupportedAxiom{undecidable_data_question(dp, dq, disjoint)})));
}

Result<bool> SubsetOracle::property_is_empty(const owl::AxiomSet& candidate, std::string_view dp) {
  const owl::Axiom probe[] = {owl::EquivalentClasses{
      {named_class(kProbeClass),
       owl::DataMinCardinality{1, data_property(dp), owl::Datatype{owl::Iri(owl::vocab::kRdfsLiteral)}}}}};
  // A probe that cannot be converted answers false, so the caller goes on to refuse the question
  // rather than claim emptiness.
  if (unrepresentable_probe(probe, conversion())) return false;  // not known to be empty
  owl::AxiomSet probed = candidate;
  probed.insert(probe[0]);
  // dp is empty exactly when the probe class, defined as the things with at least one dp value, is
  // unsatisfiable.
  auto satisfiable = kernel_.is_satisfiable(convert_ontology(probed, conversion()), kProbeClass);
  if (!satisfiable) return satisfiable;
  return !*satisfiable;
}

Result<bool> SubsetOracle::entails_by(const owl::AxiomSet& candidate, const JustifyQuery& query, Deadline end) {
  // The kernel's tests end by `end` for this test only.
  const TestsEndScope scope(kernel_, end);
  // Inconsistency queries are not traced here because inconsistency_test prints its own trace
  // line.
  if (!options().trace || query.kind == QueryKind::Inconsistent) return entails_untraced(candidate, query);
  const std::uint64_t call = next_justify_trace_call();
  const Instant start = Clock::now();
  auto answer = entails_untraced(candidate, query);
  std::fprintf(stderr, "[justify-trace] call#%llu verdict=%s %llums axioms=%zu\n",
               static_cast<unsigned long long>(call), !answer ? "undecided" : *answer ? "entailed" : "not-entailed",
               static_cast<unsigned long long>(elapsed_ms(start)), candidate.size());
  return answer;
}

Result<bool> SubsetOracle::entails_untraced(const owl::AxiomSet& candidate, const JustifyQuery& query) {
  // The backward test runs only when the forward one is entailed; an error or false from the
  // forward test is returned as it is.
  auto both = [&](auto&& forward, auto&& backward) -> Result<bool> {
    auto first = forward();
    if (!first || !*first) return first;
    return backward();
  };
  switch (query.kind) {
    case QueryKind::Subclass:
      return subset_entails_subclass(candidate, query.name(0), query.name(1));
    case QueryKind::Equivalent:
      return both([&] { return subset_entails_subclass(candidate, query.name(0), query.name(1)); },
                  [&] { return subset_entails_subclass(candidate, query.name(1), query.name(0)); });
    case QueryKind::Disjoint: {
      // C and D are disjoint when the probe class, made equal to their intersection, is
      // unsatisfiable.
      owl::AxiomSet probed = candidate;
      probed.insert(owl::EquivalentClasses{
          {named_class(kProbeClass), owl::ObjectIntersectionOf{{named_class(query.name(0)), named_class(query.name(1))}}}});
      auto satisfiable = kernel_.is_satisfiable(convert_ontology(probed, conversion()), kProbeClass);
      if (!satisfiable) return satisfiable;
      return !*satisfiable;
    }
    case QueryKind::Unsat: {
      auto satisfiable = kernel_.is_satisfiable(convert_ontology(candidate, conversion()), query.name(0));
      if (!satisfiable) return satisfiable;
      return !*satisfiable;
    }
    case QueryKind::Instance:
      // The kernel takes the class before the individual, so the query's individual-first names
      // are passed in reverse order.
      return kernel_.is_instance_of(convert_ontology(candidate, conversion()), query.name(1), query.name(0));
    case QueryKind::Inconsistent:
      return inconsistency_test(candidate);
    case QueryKind::SubProperty:
      return entails_subproperty(candidate, query.name(0), query.name(1));
    case QueryKind::EquivProperty:
      return both([&] { return entails_subproperty(candidate, query.name(0), query.name(1)); },
                  [&] { return entails_subproperty(candidate, query.name(1), query.name(0)); });
    case QueryKind::DisjointProperty: {
      // Two object properties are disjoint when asserting both between the same probe pair is
      // inconsistent.
      const owl::Axiom probes[] = {property_assertion(query.name(0), kProbeSubject, kProbeObject),
                                   property_assertion(query.name(1), kProbeSubject, kProbeObject)};
      return probe_makes_inconsistent(candidate, probes);
    }
    case QueryKind::Property:
      return entails_property_value(candidate, query);
    case QueryKind::Same: {
      // a and b are the same when asserting them different is inconsistent; Different below tests
      // the mirror case.
      const owl::Axiom probe[] = {owl::DifferentIndividuals{{individual(query.name(0)), individual(query.name(1))}}};
      return probe_makes_inconsistent(candidate, probe);
    }
    case QueryKind::Different: {
      const owl::Axiom probe[] = {owl::SameIndividual{{individual(query.name(0)), individual(query.name(1))}}};
      return probe_makes_inconsistent(candidate, probe);
    }
    case QueryKind::SubDataProperty:
      return entails_for_every_data_probe(candidate, query.name(0), query.name(1), false);
    case QueryKind::EquivDataProperty:
      return both([&] { return entails_for_every_data_probe(candidate, query.name(0), query.name(1), false); },
                  [&] { return entails_for_every_data_probe(candidate, query.name(1), query.name(0), false); });
    case QueryKind::DisjointDataProperty:
      return entails_for_every_data_probe(candidate, query.name(0), query.name(1), true);
    case QueryKind::DataValue: {
      // Names are individual, property, lexical value and datatype IRI; the value is entailed when
      // its negative assertion is inconsistent.
      const owl::Literal value = owl::Literal::typed(query.name(2), owl::Datatype{owl::Iri(query.name(3))});
      const owl::Axiom probe[] = {
          owl::NegativeDataPropertyAssertion{data_property(query.name(1)), individual(query.name(0)), value}};
      return probe_makes_inconsistent(candidate, probe);
    }
  }
  // Reached only for a kind value that no case above handles; it answers NoVerdict.
  return std::unexpected(ReasonerError(NoVerdict{}));
}

}  // namespace kelmon::explain
