#include "reasoner/kernel/subsumption.h"

#include <array>

#include "reasoner/kernel/class_label.h"
#include "reasoner/kernel/consistency.h"
#include "reasoner/kernel/hyper_runs.h"
#include "reasoner/kernel/label_trust.h"
#include "reasoner/kernel/profile/ontology_profile.h"
#include "reasoner/kernel/tableau_test.h"
#include "reasoner/kernel/test_concepts.h"
#include "saturation/saturation.h"

namespace kelmon::reasoner {

namespace {

constexpr std::string_view kThing = "http://www.w3.org/2002/07/owl#Thing";
constexpr std::string_view kNothing = "http://www.w3.org/2002/07/owl#Nothing";
// The fresh individual a class is asked to have, in a copy of the ontology.
constexpr std::string_view kWitness = "urn:kelmon-satisfiability-witness";
// Items a satisfiability call's label run may handle before it gives way.
constexpr std::uint64_t kLabelWork = 1'000'000;

// A class argument: a named class, or ⊤ / ⊥ given by their OWL IRIs.
struct ClassRef {
  enum class Kind { Named, Thing, Nothing } kind = Kind::Named;
  ClassId id{};
  bool named() const { return kind == Kind::Named; }
  friend bool operator==(const ClassRef&, const ClassRef&) = default;
};

Result<ClassRef> look_up(const InternalOntology& ir, std::string_view iri) {
  if (iri == kThing) return ClassRef{ClassRef::Kind::Thing, {}};
  if (iri == kNothing) return ClassRef{ClassRef::Kind::Nothing, {}};
  auto entry = ir.vocabulary.classes.get(iri);
  if (!entry) return std::unexpected(ReasonerError{UnknownClass{std::string(iri)}});
  return ClassRef{ClassRef::Kind::Named, entry->id};
}

ConceptId concept_of(ConceptPool& pool, const ClassRef& c) {
  switch (c.kind) {
    case ClassRef::Kind::Thing: return pool.intern(Top{});
    case ClassRef::Kind::Nothing: return pool.intern(Bottom{});
    case ClassRef::Kind::Named: break;
  }
  return pool.intern(Atomic{c.id});
}

sat::ElResult saturate(const InternalOntology& ir, const KernelOptions& options) {
  return sat::el_saturate_with_options(ir, options.saturation);
}

bool saturation_inconsistent(const sat::ElResult& r) { return r.top_is_bottom || r.inconsistent; }

// The tableau test of one concept built into the test's own pool; none when
// the deadline stopped it.
Result<std::optional<bool>> tableau_answer(const PreparedReasoner& prepared, TestConceptBuilder concept_,
                                           Deadline deadline) {
  TableauTestRequest request;
  request.test_concept = std::move(concept_);
  request.deadline = deadline;
  // Unforced, on: the one-query search blocks anywhere whatever its deadline.
  request.anywhere_blocking = prepared.options.anywhere_blocking.value_or(true);
  return run_tableau_test_body(prepared, prepared.abox, request);
}

}  // namespace

Result<KernelAnswer> entails_subclass(InternalOntology ir, std::string_view sub_iri, std::string_view sup_iri,
                                      const KernelOptions& options, Deadline deadline) {
  auto sub = look_up(ir, sub_iri);
  if (!sub) return std::unexpected(std::move(sub.error()));
  auto sup = look_up(ir, sup_iri);
  if (!sup) return std::unexpected(std::move(sup.error()));
  // The call's profile, handed on with the ontology to the prepared reasoner.
  const OntologyProfile profile(ir, options);
  const bool frag = profile.in_saturation_fragment();
  if (*sub == *sup || sub->kind == ClassRef::Kind::Nothing || sup->kind == ClassRef::Kind::Thing)
    return KernelAnswer{true, true, frag, true};

  sat::ElResult saturation = saturate(ir, options);
  if (sub->named()) {
    if (sup->named() && saturation.subsumers.contains(sub->id.v, sup->id.v)) return KernelAnswer{true, true, frag, true};
    if (saturation.unsat.test(sub->id.v)) return KernelAnswer{true, true, frag, true};
    if (frag) return KernelAnswer{false, true, true, true};
  } else if (saturation_inconsistent(saturation)) {
    return KernelAnswer{true, true, frag, true};
  }

  // The subsumption clauses leave asserted facts out, which (with nominals or
  // a clash) can make sub ⊑ sup hold.
  const bool without_facts = !profile.has_assertions();
  // Where facts or nominals can reach the classes, sub ⊑ sup is asked as the
  // inconsistency of the ontology plus one fresh instance of sub ⊓ ¬sup: the
  // consistency engines start from one model of the facts, where a tableau
  // test carries every fact through its own search (wine: seconds).
  std::optional<InternalOntology> witnessed;
  if (!without_facts || profile.tbox_mentions_nominal()) {
    witnessed = ir;
    ConceptPool& pool = witnessed->concepts;
    const std::array<ConceptId, 2> operands{concept_of(pool, *sub), pool.nnf_not(concept_of(pool, *sup))};
    const IndividualId x{witnessed->vocabulary.individuals.intern(kWitness)};
    witnessed->axioms.push_back(ClassAssertion{conjoin_concepts(pool, operands), x});
  }
  // The saturation is handed on rather than computed again.
  auto prepared = prepare_without_deadline(std::move(ir), profile, std::move(saturation));
  if (!prepared) return std::unexpected(std::move(prepared.error()));
  const PreparedReasoner& p = **prepared;

  const HyperClauseSet* hyper = sub->named() && sup->named() ? p.hyper_set() : nullptr;
  if (hyper != nullptr) {
    // A closed run proves the subsumption; a model refutes it only when the
    // clauses leave nothing of the ontology out. Such a model settles in
    // milliseconds many tests the tableau cannot end (GALEN subsets with
    // inverse, functional and transitive roles).
    const HyperVerdict verdict = run_hyper_iterative(*hyper, sub->id.v, sup->id.v, deadline);
    if (verdict == HyperVerdict::Closed) return KernelAnswer{true, false, false, true};
    if (verdict == HyperVerdict::Model && hyper->sat_exact && without_facts)
      return KernelAnswer{false, false, false, true};
  }

  if (witnessed) {
    // As for satisfiability: a model is taken only where counting over keys,
    // nominals or complex qualifiers cannot be missing from it.
    auto trusted = [&](const ClassRef& c) {
      return !c.named() || (p.saturation && sat_label_trusted(p, *p.saturation, c.id));
    };
    auto consistent = check_consistency(std::move(*witnessed), options, deadline);
    if (!consistent) return std::unexpected(std::move(consistent.error()));
    if (consistent->decided && (!consistent->answer || (trusted(*sub) && trusted(*sup))))
      return KernelAnswer{!consistent->answer, false, false, true};
  }

  auto test = tableau_answer(p, [sub = *sub, sup = *sup](ConceptPool& pool) {
    const std::array<ConceptId, 2> operands{concept_of(pool, sub), pool.nnf_not(concept_of(pool, sup))};
    return conjoin_concepts(pool, operands);
  }, deadline);
  if (!test) return std::unexpected(std::move(test.error()));
  if (!*test) return KernelAnswer{false, false, false, false};
  return KernelAnswer{!**test, false, false, true};
}

Result<KernelAnswer> is_satisfiable(InternalOntology ir, std::string_view iri, const KernelOptions& options,
                                    Deadline deadline) {
  auto cls = look_up(ir, iri);
  if (!cls) return std::unexpected(std::move(cls.error()));
  // The call's profile, handed on with the ontology to the prepared reasoner.
  const OntologyProfile profile(ir, options);
  const bool frag = profile.in_saturation_fragment();
  if (cls->kind == ClassRef::Kind::Nothing) return KernelAnswer{false, true, frag, true};
  sat::ElResult saturation = saturate(ir, options);
  const bool unsat = cls->named() ? saturation.unsat.test(cls->id.v) : saturation_inconsistent(saturation);
  if (unsat) return KernelAnswer{false, true, frag, true};
  if (frag) return KernelAnswer{true, true, true, true};
  // A one-element model in which every class holds has an instance of each.
  if (profile.everything_model_holds()) return KernelAnswer{true, false, false, true};
  // Cheap sound routes first; only what they leave open goes to the
  // whole-ABox tableau test. A closed run of the class's hypertableau label
  // proves it unsatisfiable. Where facts or nominals can reach the class, a
  // label's model (which leaves the facts out) proves nothing, so the class
  // is asked as the consistency of the ontology plus one fresh instance of
  // it; elsewhere a trusted label model is a model of the class.
  std::optional<InternalOntology> witnessed;
  if (cls->named() && (profile.has_assertions() || profile.tbox_mentions_nominal())) {
    witnessed = ir;
    const IndividualId x{witnessed->vocabulary.individuals.intern(kWitness)};
    witnessed->axioms.push_back(ClassAssertion{witnessed->concepts.intern(Atomic{cls->id}), x});
  }
  auto prepared = prepare_without_deadline(std::move(ir), profile, std::move(saturation));
  if (!prepared) return std::unexpected(std::move(prepared.error()));
  if (cls->named() && (*prepared)->saturation) {
    const ClassId c = cls->id;
    // The label is a shortcut that the tests below back up: its run gets a
    // bound of its own, since a search that keeps closing branches deep in
    // the tree would otherwise hold the call without end.
    const ClassLabel label = compute_class_label(**prepared, c, deadline, nullptr, nullptr, nullptr, kLabelWork);
    if (std::holds_alternative<LabelUnsat>(label)) return KernelAnswer{false, false, false, true};
    // Models may miss what counting over keys, nominals or complex
    // qualifiers forces on the class: then only a refutation is taken.
    const bool models_trusted = sat_label_trusted(**prepared, *(*prepared)->saturation, c);
    if (witnessed) {
      auto consistent = check_consistency(std::move(*witnessed), options, deadline);
      if (!consistent) return std::unexpected(std::move(consistent.error()));
      if (consistent->decided && (!consistent->answer || models_trusted))
        return KernelAnswer{consistent->answer, false, false, true};
    } else if (std::holds_alternative<LabelSat>(label) && hyper_label_trusted(**prepared, *(*prepared)->saturation, c)) {
      return KernelAnswer{true, false, false, true};
    }
  }
  auto test = tableau_answer(**prepared, [c = *cls](ConceptPool& pool) { return concept_of(pool, c); }, deadline);
  if (!test) return std::unexpected(std::move(test.error()));
  if (!*test) return KernelAnswer{true, false, false, false};
  return KernelAnswer{**test, false, false, true};
}

}  // namespace kelmon::reasoner
