/*
 * Reports which costly constructs (inverse roles, nominals, number restrictions) an ontology's
 * axioms use, over all axioms or only those that mention one class. axiom_concepts reduces each
 * axiom to its top-level concepts. walk visits each concept's parts once per id, and flags_of
 * turns each visited node into bits that are ORed together. code_of then collapses the mask to one
 * LogicProfile by fixed precedence. Nothing is cached, so every call walks the concept pool again.
 */
#include "tableau/completion/logic_profile.h"

#include <tsl/robin_set.h>

#include "common/overload.h"

namespace kelmon::completion {
namespace {

// Each construct has its own bit, so masks can be ORed freely. code_of tests only whether a bit is
// present.
constexpr std::uint32_t kInverse = 1u;
constexpr std::uint32_t kNominal = 1u << 8;
constexpr std::uint32_t kNumber = 1u << 16;

// Bits are tested in precedence order, so kNumber|kInverse yields InverseRoles. A zero mask yields
// Plain.
LogicProfile code_of(std::uint32_t flags) {
  if (flags & kInverse) return LogicProfile::InverseRoles;
  if (flags & kNominal) return LogicProfile::Nominals;
  if (flags & kNumber) return LogicProfile::NumberRestrictions;
  return LogicProfile::Plain;
}

// Depth-first over the concept_id and its parts, each id once; `visit` returns
// true to stop the walk.
template <class Visit>
bool walk(const ConceptPool& pool, ConceptId root, Visit visit) {
  std::vector<ConceptId> stack{root};
  tsl::robin_set<ConceptId> seen;
  while (!stack.empty()) {
    const ConceptId id = stack.back();
    stack.pop_back();
    // Shared parts and cycles in the pool are skipped after their first visit, so each id is
    // visited once however many parents reach it.
    if (!seen.insert(id).second) continue;
    const Concept& c = pool.get(id);
    // visit runs before the children are pushed, so stopping here also skips this concept's parts.
    if (visit(id, c)) return true;
    std::visit(Overload{
                   [&](const Not& n) { stack.push_back(n.operand); },
                   [&](const And& a) { stack.insert(stack.end(), a.members.begin(), a.members.end()); },
                   [&](const Or& o) { stack.insert(stack.end(), o.members.begin(), o.members.end()); },
                   [&](const Some& s) { stack.push_back(s.filler); },
                   [&](const All& a) { stack.push_back(a.filler); },
                   [&](const Min& m) { stack.push_back(m.filler); },
                   [&](const Max& m) { stack.push_back(m.filler); },
                   [](const auto&) {},
               },
               c);
  }
  return false;
}

// Covers this node only, since walk reaches the parts. Min and Max always set kNumber, and add
// kInverse when their role is inverse.
std::uint32_t flags_of(const Concept& c) {
  return std::visit(Overload{
                        [](const Nominal&) { return kNominal; },
                        [](const Self& s) { return s.role.inverse ? kInverse : 0u; },
                        [](const Some& s) { return s.role.inverse ? kInverse : 0u; },
                        [](const All& a) { return a.role.inverse ? kInverse : 0u; },
                        [](const Min& m) { return kNumber | (m.role.inverse ? kInverse : 0u); },
                        [](const Max& m) { return kNumber | (m.role.inverse ? kInverse : 0u); },
                        [](const auto&) { return 0u; },
                    },
                    c);
}

}  // namespace

// Axiom kinds not listed here, InverseObjectProperties among them, yield no concepts.
std::vector<ConceptId> axiom_concepts(const Axiom& axiom) {
  return std::visit(Overload{
                        [](const SubClassOf& a) { return std::vector<ConceptId>{a.sub, a.sup}; },
                        [](const EquivalentClasses& a) { return a.members; },
                        [](const DisjointClasses& a) { return a.members; },
                        [](const DisjointUnion& a) { return a.parts; },
                        [](const ObjectPropertyDomain& a) { return std::vector<ConceptId>{a.domain}; },
                        [](const ObjectPropertyRange& a) { return std::vector<ConceptId>{a.range}; },
                        [](const ClassAssertion& a) { return std::vector<ConceptId>{a.concept_id}; },
                        [](const auto&) { return std::vector<ConceptId>{}; },
                    },
                    axiom);
}

std::uint32_t concept_profile_flags(ConceptId concept_id, const InternalOntology& ontology) {
  std::uint32_t flags = 0;
  // The visitor always returns false, so every reachable part is read.
  walk(ontology.concepts, concept_id, [&](ConceptId, const Concept& c) {
    flags |= flags_of(c);
    return false;
  });
  return flags;
}

LogicProfile logic_profile(const InternalOntology& ontology) {
  // With no axioms the loop below would also give Plain; this just returns early.
  if (ontology.axioms.empty()) return LogicProfile::Plain;
  std::uint32_t flags = 0;
  for (const Axiom& axiom : ontology.axioms) {
    // A declared inverse pair counts even though the axiom names no concept.
    if (std::holds_alternative<InverseObjectProperties>(axiom)) flags |= kInverse;
    for (ConceptId c : axiom_concepts(axiom)) flags |= concept_profile_flags(c, ontology);
  }
  return code_of(flags);
}

LogicProfile logic_profile_of_class(ClassId cls, const InternalOntology& ontology) {
  if (ontology.axioms.empty()) return LogicProfile::Plain;
  std::uint32_t flags = 0;
  for (const Axiom& axiom : ontology.axioms) {
    const std::vector<ConceptId> concepts = axiom_concepts(axiom);
    bool mentions = false;
    for (ConceptId c : concepts) {
      // The walk stops at the first Atomic naming cls, so mentions is true only if one lies
      // somewhere under c.
      mentions = walk(ontology.concepts, c, [&](ConceptId, const Concept& x) {
        const Atomic* a = std::get_if<Atomic>(&x);
        return a && a->cls == cls;
      });
      if (mentions) break;
    }
    // An axiom that names no concept never mentions cls, so InverseObjectProperties never counts
    // here.
    if (!mentions) continue;
    // Once an axiom mentions cls, all of its concepts count, not only the one naming cls. For
    // example, SubClassOf(A, ≤3 r.B) with cls = A gives kNumber, hence NumberRestrictions.
    for (ConceptId c : concepts) flags |= concept_profile_flags(c, ontology);
  }
  return code_of(flags);
}

}  // namespace kelmon::completion
