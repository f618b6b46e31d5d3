// The ontology's TBox and RBox as DL-clauses. Assertions, declarations and
// most role characteristics make no clause: the hypertableau receives
// individuals, assertions and the role hierarchy from the kernel directly.
#include <limits>

#include "common/invariant.h"
#include "common/overload.h"
#include "core/chain_encoding.h"
#include "core/clause.h"
#include "core/clausifier.h"
#include "core/data/dkey_encode.h"
#include "core/nnf.h"
#include "core/role_hierarchy.h"
#include "core/transitive_encoding.h"
#include "core/unread_closures.h"

namespace kelmon {

namespace {

// Upper bound for the class and individual counts, which clausify narrows to 32 bits.
constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();

// Every pair i < j of the members as one constraint clause per pair of
// alternatives; on_missing runs for a pair where a member has no body form.
template <class OnMissing>
void disjoint_pairs(Clausifier& cl, const std::vector<ConceptId>& members, OnMissing on_missing) {
  // Each pair is clausified on its own, so an unusable member only drops its own pairs: with
  // members a, b, c and c lacking a body, only (a, b) yields clauses and on_missing runs twice.
  for (std::size_t i = 0; i < members.size(); ++i) {
    for (std::size_t j = i + 1; j < members.size(); ++j) {
      // Variable numbering restarts for every pair; both bodies are built at centre 0 and take
      // further variables from the same counter, so the joined clause shares variable 0.
      cl.next_var = 1;
      std::optional<BodyAlternatives> bi = cl.body(members[i], 0);
      std::optional<BodyAlternatives> bj = cl.body(members[j], 0);
      if (!bi || !bj) {
        on_missing();
        continue;
      }
      // The cross product forbids every combination: two alternatives against three give six
      // clauses, each with an empty head.
      for (const auto& a : *bi) {
        for (const auto& b : *bj) {
          std::vector<ClauseAtom> joined = a;
          joined.insert(joined.end(), b.begin(), b.end());
          cl.clauses.push_back({std::move(joined), {}});
        }
      }
    }
  }
}

// Three groups of clauses: the parts pairwise disjoint, each part implying the union class, and
// the union class implying one of its parts; the last needs every part to be a class or nominal
// atom.
void disjoint_union(Clausifier& cl, const DisjointUnion& a) {
  const ClauseAtom whole = concept_atom(a.cls.v, 0);
  // Pairs with a part lacking a body form are dropped silently here; the loop below records such a
  // part once.
  disjoint_pairs(cl, a.parts, [] {});
  for (ConceptId part : a.parts) {
    cl.next_var = 1;
    std::optional<BodyAlternatives> alternatives = cl.body(part, 0);
    if (!alternatives) {
      cl.skips.record("disjoint-union-member");
      continue;
    }
    for (auto& b : *alternatives) cl.clauses.push_back({std::move(b), {whole}});
  }
  cl.next_var = 1;
  std::vector<ClauseAtom> cover;
  for (ConceptId part : a.parts) {
    const Concept& c = cl.pool.get(part);
    if (const Atomic* x = std::get_if<Atomic>(&c)) {
      cover.push_back(concept_atom(x->cls.v, 0));
    } else if (const Nominal* o = std::get_if<Nominal>(&c)) {
      // A nominal's class id follows the K named classes, at K plus the individual id, which is
      // why fresh classes start at K + N.
      cover.push_back(concept_atom(cl.class_count + o->individual.v, 0));
    } else {
      cl.skips.record("disjoint-union-covering");
      // One part without an atom form drops the whole covering clause, because a head missing a
      // disjunct would make the clause stronger than the axiom.
      return;
    }
  }
  cl.clauses.push_back({{whole}, std::move(cover)});
}

void translate(Clausifier& cl, const Axiom& axiom) {
  std::visit(Overload{
                 [&](const SubClassOf& a) { cl.gci(a.sub, a.sup); },
                 [&](const EquivalentClasses& a) {
                   // Every ordered pair becomes an inclusion, so n members give n(n−1) gci calls,
                   // both directions of each pair.
                   for (std::size_t i = 0; i < a.members.size(); ++i) {
                     for (std::size_t j = 0; j < a.members.size(); ++j) {
                       if (i != j) cl.gci(a.members[i], a.members[j]);
                     }
                   }
                 },
                 [&](const DisjointClasses& a) {
                   disjoint_pairs(cl, a.members, [&] { cl.skips.record("disjoint-antecedent"); });
                 },
                 [&](const DisjointUnion& a) { disjoint_union(cl, a); },
                 [&](const SubObjectPropertyOf& a) {
                   const Chain* chain = std::get_if<Chain>(&a.sub);
                   if (chain == nullptr) return;  // single inclusions travel in the role hierarchy
                   if (chain->roles.size() != 2) {
                     cl.skips.record("role-chain-len-ne-2");
                     return;
                   }
                   // The clause r1(x0,x1) ∧ r2(x1,x2) → r(x0,x2) uses variables 0 to 2, so fresh
                   // ones start at 3.
                   cl.next_var = 3;
                   cl.clauses.push_back({{role_atom(0, 1, cl.canonical_role(chain->roles[0])),
                                          role_atom(1, 2, cl.canonical_role(chain->roles[1]))},
                                         {role_atom(0, 2, cl.canonical_role(a.sup))}});
                 },
                 [&](const ObjectPropertyDomain& a) {
                   // Domain: role(x0, x1) implies the concept at x0; fresh variables start after
                   // x1.
                   cl.next_var = 2;
                   cl.head({role_atom(0, 1, cl.canonical_role(a.role))}, a.domain, 0);
                 },
                 [&](const ObjectPropertyRange& a) {
                   // The same body as for a domain, with the concept placed at x1, the successor.
                   cl.next_var = 2;
                   cl.head({role_atom(0, 1, cl.canonical_role(a.role))}, a.range, 1);
                 },
                 [&](const TransitiveRole& a) {
                   cl.next_var = 3;
                   const Role r = cl.canonical_role(a.role);
                   cl.clauses.push_back({{role_atom(0, 1, r), role_atom(1, 2, r)}, {role_atom(0, 2, r)}});
                 },
                 [](const auto&) {},
             },
             axiom);
  // Names that bodies introduced while translating this axiom get their defining clauses before
  // the next axiom.
  cl.define_body_names();
}

DlClauseSet count_clauses(std::vector<DlClause> clauses, std::uint64_t skipped) {
  DlClauseSet set;
  for (const DlClause& c : clauses) {
    ++set.total;
    // A clause with an empty head also counts as Horn; the break makes existential_head count
    // clauses, not atoms.
    if (c.head.size() <= 1) ++set.horn;
    if (c.head.empty()) ++set.empty_head;
    if (c.head.size() >= 2) ++set.disjunctive;
    for (const ClauseAtom& atom : c.head) {
      if (atom.atom_kind() == ClauseAtomKind::ExistsAtom) {
        ++set.existential_head;
        break;
      }
    }
  }
  set.clauses = std::move(clauses);
  set.skipped = skipped;
  return set;
}

}  // namespace

DlClauseSet clausify(const InternalOntology& ontology) {
  const std::uint64_t k = ontology.vocabulary.classes.size();
  const std::uint64_t n = ontology.vocabulary.individuals.size();
  invariant(k <= kU32Max, "class count fits in u32");
  invariant(n <= kU32Max, "individual count fits in u32");
  // The sum must fit too, because fresh class ids are issued upward from K + N.
  invariant(k + n <= kU32Max, "class+individual count fits in u32");

  // The walk follows the sorted axiom order even when the caller's list is
  // not sorted, so clauses and fresh ids never depend on the list's order.
  ConceptPool pool = ontology.concepts.clone();
  std::vector<Axiom> sorted = ontology.axioms;
  sort_axioms(sorted);
  const std::vector<Axiom> axioms = nnf_axioms(sorted, pool);

  Clausifier cl(std::move(pool), static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(n));
  cl.inverse_map = collect_inverse_role_map(axioms);
  // Classes whose names start with the data-value key prefix are marked, indexed by class id.
  cl.dkey_classes.assign(k, false);
  const auto& names = ontology.vocabulary.classes.names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i]->starts_with(dkey_prefix)) cl.dkey_classes[i] = true;
  }
  cl.card_disjuncts = ontology.options.card_disjunct_atoms;
  cl.key_counts = ontology.options.key_count_clauses;
  // Only individuals stand in a graph before any existential asks for them.
  cl.witness_bodies = n != 0;

  for (const Axiom& axiom : axioms) translate(cl, axiom);
  std::vector<DlClause> closure;
  // closure is filled by the encoders it is passed to and is returned as closure_clauses, apart
  // from the main list; the unread-closure pass runs only in mode 2 with unread_closures set.
  if (ontology.options.transitive_propagation != 0) encode_transitive_roles(cl, ontology, closure);
  encode_role_chains(cl, ontology);
  if (ontology.options.transitive_propagation == 2 && ontology.options.unread_closures)
    leave_out_unread_closures(cl, ontology, closure);
  DlClauseSet set = count_clauses(std::move(cl.clauses), cl.skips.total);
  set.closure_clauses = std::move(closure);
  return set;
}

}  // namespace kelmon
