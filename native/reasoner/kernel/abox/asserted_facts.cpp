/*
 * Flattens the assertions of an ontology into lists a completion graph can be seeded with,
 * interning new concepts into the IR's pool as it goes. A first pass over the axioms gives each
 * individual named by an assertion one Nominal concept, in order of first mention. A second pass
 * records the class, role, negative-role, same and different assertions.
 */
#include "reasoner/kernel/abox/asserted_facts.h"

#include <tsl/robin_set.h>

#include "common/overload.h"

namespace kelmon::reasoner {

namespace {

// A role that is not named has its ends swapped, so that the fact lies along `role.id`.
RoleFact role_fact(Role role, IndividualId subject, IndividualId object) {
  return role.is_named() ? RoleFact{subject, role.id, object} : RoleFact{object, role.id, subject};
}

// Every unordered pair once, in list order: {a, b, c} gives (a, b), (a, c), (b, c). A list of
// fewer than two gives nothing.
void add_pairs(const std::vector<IndividualId>& list, std::vector<IndividualPair>& out) {
  for (std::size_t i = 0; i < list.size(); ++i)
    for (std::size_t j = i + 1; j < list.size(); ++j) out.emplace_back(list[i], list[j]);
}

}  // namespace

AboxFacts collect_abox_facts(InternalOntology& ir) {
  AboxFacts facts;
  ConceptPool& pool = ir.concepts;
  // Raw ids already given a nominal, so a repeated mention adds no second entry.
  tsl::robin_set<std::uint32_t> registered;
  auto reg = [&](IndividualId a) {
    if (registered.insert(a.v).second) facts.individual_nominals.emplace_back(a, pool.intern(Nominal{a}));
  };
  for (const Axiom& axiom : ir.axioms) {
    std::visit(Overload{
                   [&](const SameIndividual& x) { for (IndividualId a : x.individuals) reg(a); },
                   [&](const DifferentIndividuals& x) { for (IndividualId a : x.individuals) reg(a); },
                   [&](const ObjectPropertyAssertion& x) { reg(x.subject); reg(x.object); },
                   [&](const NegativeObjectPropertyAssertion& x) { reg(x.subject); reg(x.object); },
                   [&](const ClassAssertion& x) { reg(x.individual); },
                   [](const auto&) {},
               },
               axiom);
  }
  for (const Axiom& axiom : ir.axioms) {
    std::visit(Overload{
                   [&](const ClassAssertion& x) { facts.class_assertions.emplace_back(x.individual, x.concept_id); },
                   [&](const ObjectPropertyAssertion& x) {
                     facts.role_assertions.push_back(role_fact(x.role, x.subject, x.object));
                   },
                   [&](const NegativeObjectPropertyAssertion& x) {
                     ConceptId nominal = pool.intern(Nominal{x.object});
                     ConceptId not_nominal = pool.intern(Not{nominal});
                     // ¬R(a, b) is kept both as the concept a : ∀R.¬{b} and as the turned-round
                     // raw fact.
                     facts.negative_assertion_concepts.emplace_back(x.subject, pool.intern(All{not_nominal, x.role}));
                     facts.negative_role_assertions.push_back(role_fact(x.role, x.subject, x.object));
                   },
                   [&](const SameIndividual& x) { add_pairs(x.individuals, facts.same_pairs); },
                   [&](const DifferentIndividuals& x) { add_pairs(x.individuals, facts.different_pairs); },
                   [](const auto&) {},
               },
               axiom);
  }
  return facts;
}

}  // namespace kelmon::reasoner
