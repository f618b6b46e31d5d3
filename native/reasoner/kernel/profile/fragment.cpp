/*
 * Tests whether the converted ontology lies in the fragment that saturation alone decides, or in
 * the Horn table, and derives the classification-facing answers from those two tests.
 * ConceptShapes precomputes per-concept EL and Horn flags in one bottom-up pass. SharedRules
 * judges the role axioms and declarations that both tables treat alike, using the role set from
 * used_roles to admit inverse and symmetry axioms over bare roles. in_saturation_fragment and
 * is_horn both apply the has_unsupported_feature veto first. horn_shortcircuit_applies,
 * classes_outside_horn and fragment_kind are built on top of them.
 */
#include "reasoner/kernel/profile/fragment.h"

#include <limits>
#include <vector>

#include "common/invariant.h"
#include "common/overload.h"
#include "common/packed_pair.h"
#include "core/clause.h"

namespace kelmon::reasoner {

namespace {

// Per-concept facts computed in one pass over the pool: a concept's members
// and fillers always have smaller ids, so they are known when it is reached.
struct ConceptShapes {
  // Indexed by concept id: 1 when the concept has EL shape (el), or may sit on either side of a
  // Horn inclusion (horn). Both flags stay 0 for Nominal, Self, Not, Or, All, Min and Max. Bottom
  // is EL but not Horn, so is_horn handles ⊥ on the right side separately.
  std::vector<std::uint8_t> el, horn;

  explicit ConceptShapes(const ConceptPool& pool) {
    const size_t n = pool.size();
    el.assign(n, 0);
    horn.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
      const Concept& c = pool.get(ConceptId{static_cast<std::uint32_t>(i)});
      std::visit(Overload{
                     [&](const Top&) { el[i] = horn[i] = 1; },
                     [&](const Bottom&) { el[i] = 1; },
                     [&](const Atomic&) { el[i] = horn[i] = 1; },
                     [&](const Some& s) {
                       // An existential keeps a flag only when its role passes is_named and its
                       // filler already has that flag.
                       bool named = s.role.is_named();
                       el[i] = named && el[s.filler.v];
                       horn[i] = named && horn[s.filler.v];
                     },
                     [&](const And& a) {
                       // A conjunction with no members keeps both flags set.
                       bool all_el = true, all_horn = true;
                       for (ConceptId m : a.members) {
                         all_el = all_el && el[m.v];
                         all_horn = all_horn && horn[m.v];
                       }
                       el[i] = all_el;
                       horn[i] = all_horn;
                     },
                     [](const auto&) {},
                 },
                 c);
    }
  }
};

// Top, Atomic, or a conjunction of such; nested conjunctions walked with a stack.
bool is_conjunction_of_classes(const ConceptPool& pool, ConceptId root) {
  // Bottom, existentials and every other constructor make the test fail; an empty conjunction
  // passes.
  std::vector<ConceptId> stack{root};
  while (!stack.empty()) {
    const Concept& c = pool.get(stack.back());
    stack.pop_back();
    if (std::holds_alternative<Top>(c) || std::holds_alternative<Atomic>(c)) continue;
    const auto* conj = std::get_if<And>(&c);
    if (conj == nullptr) return false;
    stack.insert(stack.end(), conj->members.begin(), conj->members.end());
  }
  return true;
}

bool is_simple(const Concept& c) {
  return std::holds_alternative<Top>(c) || std::holds_alternative<Bottom>(c) || std::holds_alternative<Atomic>(c);
}

bool role_inclusion_inside(const SubObjectPropertyOf& x) {
  // The super-role must pass is_named. The sub side may be one such role or a chain of exactly
  // two, so a three-role chain fails.
  if (!x.sup.is_named()) return false;
  return std::visit(Overload{
                        [](const Single& s) { return s.role.is_named(); },
                        [](const Chain& c) { return c.roles.size() == 2 && c.roles[0].is_named() && c.roles[1].is_named(); },
                    },
                    x.sub);
}

bool all_named(const std::vector<Role>& roles) {
  for (const Role& r : roles)
    if (!r.is_named()) return false;
  return true;
}

using RoleSet = tsl::robin_set<std::uint32_t>;

struct RoleHash {
  size_t operator()(Role r) const noexcept {
    // Hashes the inverse flag together with the id, so a role and its inverse are distinct keys in
    // is_horn's functional sets.
    return PackedPairHash{}(pack_pair(r.inverse, r.id.v));
  }
};

// Returns false whenever the set is absent (fragment_bare_decl off), so inverse and symmetry
// axioms are then never accepted. Otherwise returns true when none of the roles is used: with used
// = {3}, SymmetricRole on 5 passes and SymmetricRole on 3 fails.
bool bare(const std::optional<RoleSet>& used, std::initializer_list<RoleId> roles) {
  if (!used) return false;
  for (RoleId r : roles)
    if (used->contains(r.v)) return false;
  return true;
}

// The rows of the ontology shared by the fragment and Horn tables.
struct SharedRules {
  const InternalOntology& ir;
  std::optional<RoleSet> used;
  // For kinds it leaves to the caller, such as class axioms, functionality and assertions, it sets
  // decided to false and returns false. Domain and range need a named role and a Top, Bottom or
  // Atomic concept. Disjoint unions, role disjointness, asymmetry, reflexivity and irreflexivity
  // always fail.
  bool inside_common(const Axiom& a, bool& decided) const {
    decided = true;
    const ConceptPool& pool = ir.concepts;
    return std::visit(Overload{
                          [&](const SubObjectPropertyOf& x) { return role_inclusion_inside(x); },
                          [&](const EquivalentObjectProperties& x) { return all_named(x.roles); },
                          [&](const InverseObjectProperties& x) { return bare(used, {x.first.id, x.second.id}); },
                          [&](const SymmetricRole& x) { return bare(used, {x.role.id}); },
                          [&](const ObjectPropertyDomain& x) {
                            return x.role.is_named() && is_simple(pool.get(x.domain));
                          },
                          [&](const ObjectPropertyRange& x) {
                            return x.role.is_named() && is_simple(pool.get(x.range));
                          },
                          [&](const DisjointUnion&) { return false; },
                          [&](const DisjointObjectProperties&) { return false; },
                          [&](const AsymmetricRole&) { return false; },
                          [&](const ReflexiveRole&) { return false; },
                          [&](const IrreflexiveRole&) { return false; },
                          [&](const DeclareClass&) { return true; },
                          [&](const DeclareObjectProperty&) { return true; },
                          [&](const DeclareNamedIndividual&) { return true; },
                          [&](const TransitiveRole& x) { return x.role.is_named(); },
                          [&](const auto&) {
                            decided = false;
                            return false;
                          },
                      },
                      a);
  }
};

}  // namespace

// Collects role ids, without the inverse flag, from every concept in the pool, whether or not an
// axiom refers to it, and from the role and assertion axioms listed below. Single-role inclusions,
// equivalences, inverses, symmetry and transitivity add nothing by themselves; they only feed the
// closure.
std::optional<RoleSet> used_roles(const InternalOntology& ir, const KernelOptions& options) {
  if (!options.fragment_bare_decl) return std::nullopt;
  RoleSet used;
  const size_t n = ir.concepts.size();
  // Concept ids are rebuilt from the loop index as 32-bit values, so the pool size must fit in 32
  // bits.
  invariant(n <= std::numeric_limits<std::uint32_t>::max(), "pool size fits in u32");
  for (size_t i = 0; i < n; ++i) {
    std::visit(Overload{
                   [&](const Self& x) { used.insert(x.role.id.v); },
                   [&](const Some& x) { used.insert(x.role.id.v); },
                   [&](const All& x) { used.insert(x.role.id.v); },
                   [&](const Min& x) { used.insert(x.role.id.v); },
                   [&](const Max& x) { used.insert(x.role.id.v); },
                   [](const auto&) {},
               },
               ir.concepts.get(ConceptId{static_cast<std::uint32_t>(i)}));
  }
  for (const Axiom& a : ir.axioms) {
    std::visit(Overload{
                   [&](const SubObjectPropertyOf& x) {
                     if (const auto* chain = std::get_if<Chain>(&x.sub))
                       for (const Role& r : chain->roles) used.insert(r.id.v);
                   },
                   [&](const DisjointObjectProperties& x) {
                     for (const Role& r : x.roles) used.insert(r.id.v);
                   },
                   [&](const ObjectPropertyDomain& x) { used.insert(x.role.id.v); },
                   [&](const ObjectPropertyRange& x) { used.insert(x.role.id.v); },
                   [&](const AsymmetricRole& x) { used.insert(x.role.id.v); },
                   [&](const ReflexiveRole& x) { used.insert(x.role.id.v); },
                   [&](const IrreflexiveRole& x) { used.insert(x.role.id.v); },
                   [&](const FunctionalRole& x) { used.insert(x.role.id.v); },
                   [&](const InverseFunctionalRole& x) { used.insert(x.role.id.v); },
                   [&](const ObjectPropertyAssertion& x) { used.insert(x.role.id.v); },
                   [&](const NegativeObjectPropertyAssertion& x) { used.insert(x.role.id.v); },
                   [](const auto&) {},
               },
               a);
  }
  // Downward closure: a sub-role of a used role is used.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;  // (sub, sup)
  for (const Axiom& a : ir.axioms) {
    if (const auto* x = std::get_if<SubObjectPropertyOf>(&a)) {
      if (const auto* s = std::get_if<Single>(&x->sub)) edges.emplace_back(s->role.id.v, x->sup.id.v);
    } else if (const auto* e = std::get_if<EquivalentObjectProperties>(&a)) {
      for (const Role& r : e->roles)
        for (const Role& s : e->roles)
          if (r.id != s.id) edges.emplace_back(r.id.v, s.id.v);
    }
  }
  // Repeats whole passes until one adds nothing, so edge order does not matter. Example: used =
  // {2}, edges (0,1) then (1,2). The first pass adds 1, the second adds 0, and the third adds
  // nothing.
  bool added = true;
  while (added) {
    added = false;
    for (const auto& [sub, sup] : edges) {
      if (used.contains(sup) && used.insert(sub).second) added = true;
    }
  }
  return used;
}

// Vetoes only when there are at least two chains and some role has a range. For each chain using a
// role, other than its own super, that is the super of some chain, it searches told super-roles
// from that chain's super; told supers come from single inclusions and equivalences, not chains.
// Example: r∘s ⊑ t, t∘u ⊑ v, v ⊑ w and Range(w, C) give true, since the search from v reaches w.
bool has_unsupported_feature(const InternalOntology& ir) {
  struct ChainInclusion {
    std::vector<std::uint32_t> roles;
    std::uint32_t sup;
  };
  std::vector<ChainInclusion> chains;
  RoleSet chain_supers, with_range;
  tsl::robin_map<std::uint32_t, std::vector<std::uint32_t>> told_supers;
  for (const Axiom& a : ir.axioms) {
    if (const auto* x = std::get_if<SubObjectPropertyOf>(&a)) {
      if (const auto* c = std::get_if<Chain>(&x->sub)) {
        ChainInclusion inc{{}, x->sup.id.v};
        for (const Role& r : c->roles) inc.roles.push_back(r.id.v);
        chains.push_back(std::move(inc));
        chain_supers.insert(x->sup.id.v);
      } else {
        told_supers[std::get<Single>(x->sub).role.id.v].push_back(x->sup.id.v);
      }
    } else if (const auto* e = std::get_if<EquivalentObjectProperties>(&a)) {
      for (const Role& r : e->roles)
        for (const Role& s : e->roles)
          if (r.id != s.id) told_supers[r.id.v].push_back(s.id.v);
    } else if (const auto* range = std::get_if<ObjectPropertyRange>(&a)) {
      with_range.insert(range->role.id.v);
    }
  }
  if (chains.size() < 2 || with_range.empty()) return false;
  for (const auto& inc : chains) {
    bool feeds = false;
    for (std::uint32_t r : inc.roles) {
      if (r != inc.sup && chain_supers.contains(r)) {
        feeds = true;
        break;
      }
    }
    if (!feeds) continue;
    // seen starts with the super itself, so cycles among told supers end the search.
    RoleSet seen{inc.sup};
    std::vector<std::uint32_t> stack{inc.sup};
    while (!stack.empty()) {
      std::uint32_t r = stack.back();
      stack.pop_back();
      if (with_range.contains(r)) return true;
      auto it = told_supers.find(r);
      if (it == told_supers.end()) continue;
      for (std::uint32_t s : it->second)
        if (seen.insert(s).second) stack.push_back(s);
    }
  }
  return false;
}

// Assertions are skipped when skip_assertions is set; otherwise they put the ontology outside at
// once. Class axioms need every concept to have EL shape, and disjointness needs atomic members
// only. Since Bottom is EL, A ⊑ ⊥ is inside. Any kind accepted by neither SharedRules nor this
// visitor fails.
bool in_saturation_fragment(const InternalOntology& ir, const KernelOptions& options, bool skip_assertions) {
  if (has_unsupported_feature(ir)) return false;
  ConceptShapes shapes(ir.concepts);
  SharedRules rules{ir, used_roles(ir, options)};
  auto all_el = [&](const std::vector<ConceptId>& list) {
    for (ConceptId c : list)
      if (!shapes.el[c.v]) return false;
    return true;
  };
  for (const Axiom& a : ir.axioms) {
    if (is_assertion(a)) {
      if (skip_assertions) continue;
      return false;
    }
    bool decided = false;
    bool inside = rules.inside_common(a, decided);
    if (!decided) {
      inside = std::visit(Overload{
                              [&](const SubClassOf& x) { return shapes.el[x.sub.v] && shapes.el[x.sup.v]; },
                              [&](const EquivalentClasses& x) { return all_el(x.members); },
                              [&](const DisjointClasses& x) {
                                for (ConceptId c : x.members)
                                  if (!std::holds_alternative<Atomic>(ir.concepts.get(c))) return false;
                                return true;
                              },
                              [](const auto&) { return false; },  // functionality and the like
                          },
                          a);
    }
    if (!inside) return false;
  }
  return true;
}

bool is_horn(const InternalOntology& ir, const KernelOptions& options, bool skip_assertions) {
  if (has_unsupported_feature(ir)) return false;
  tsl::robin_set<Role, RoleHash> functional, inverse_functional;
  // Functional and inverse-functional roles are gathered first because they change how several
  // class axioms below are judged.
  for (const Axiom& a : ir.axioms) {
    if (const auto* f = std::get_if<FunctionalRole>(&a)) functional.insert(f->role);
    if (const auto* f = std::get_if<InverseFunctionalRole>(&a)) inverse_functional.insert(f->role);
  }
  const bool no_functional = functional.empty() && inverse_functional.empty();
  const bool inverse_func_max = ir.options.inverse_functional_max;
  ConceptShapes shapes(ir.concepts);
  SharedRules rules{ir, used_roles(ir, options)};
  const ConceptPool& pool = ir.concepts;

  // ∃S.⊤ ⊑ ≤1 R.⊤ over roles of the given set (flipped when `flip`).
  auto functionality_gci = [&](const SubClassOf& x, const auto& set, bool flip) {
    // Matches only when the bound is 1 and both fillers are Top. With flip set, both roles are
    // inverted before lookup, so the GCI is read against the inverse-functional set.
    const auto* max = std::get_if<Max>(&pool.get(x.sup));
    const auto* some = std::get_if<Some>(&pool.get(x.sub));
    if (!max || !some || max->n != 1) return false;
    if (!std::holds_alternative<Top>(pool.get(max->filler)) || !std::holds_alternative<Top>(pool.get(some->filler)))
      return false;
    Role r = flip ? inverse_role(max->role) : max->role;
    Role s = flip ? inverse_role(some->role) : some->role;
    return set.contains(r) && set.contains(s);
  };

  for (const Axiom& a : ir.axioms) {
    if (is_assertion(a)) {
      if (skip_assertions) continue;
      return false;
    }
    bool inside = std::visit(
        Overload{
            [&](const SubClassOf& x) {
              if (functionality_gci(x, functional, false)) return true;
              if (inverse_func_max && functionality_gci(x, inverse_functional, true)) return true;
              // For sub ⊑ ⊥, sub must have Horn shape. Once any functional axiom exists, sub also
              // must not be a top-level conjunction.
              if (std::holds_alternative<Bottom>(pool.get(x.sup))) {
                if (!shapes.horn[x.sub.v]) return false;
                return no_functional || !std::holds_alternative<And>(pool.get(x.sub));
              }
              return shapes.horn[x.sub.v] && shapes.horn[x.sup.v];
            },
            [&](const EquivalentClasses& x) {
              for (ConceptId c : x.members)
                if (!shapes.horn[c.v]) return false;
              return true;
            },
            [&](const DisjointClasses& x) {
              // Disjointness is accepted only when there are no functional axioms, and then only
              // among atomic classes.
              if (!no_functional) return false;
              for (ConceptId c : x.members)
                if (!std::holds_alternative<Atomic>(pool.get(c))) return false;
              return true;
            },
            [&](const FunctionalRole& x) { return x.role.is_named(); },
            [&](const InverseFunctionalRole& x) { return x.role.is_named(); },
            [&](const auto&) {
              // Remaining kinds go to SharedRules; a kind it leaves undecided fails.
              bool decided = false;
              bool in = rules.inside_common(a, decided);
              return decided && in;
            },
        },
        a);
    if (!inside) return false;
  }
  return true;
}

// Assertions that the ABox-aware saturation reads as they are meant.
bool assertions_fit_saturation(const InternalOntology& ir) {
  // Any functional axiom together with any property assertion rejects the ontology, whichever
  // roles they name.
  bool functional = false;
  bool property_assertion = false;
  for (const Axiom& axiom : ir.axioms) {
    functional = functional || std::holds_alternative<FunctionalRole>(axiom) ||
                 std::holds_alternative<InverseFunctionalRole>(axiom);
    property_assertion = property_assertion || std::holds_alternative<ObjectPropertyAssertion>(axiom);
  }
  // Functional properties over asserted edges force equalities saturation does not draw.
  if (functional && property_assertion) return false;
  // Class assertions must be Top, classes, or conjunctions of these. Property assertions need a
  // role that passes is_named, and any SameIndividual rejects. Other kinds pass, including
  // negative property assertions and DifferentIndividuals.
  for (const Axiom& axiom : ir.axioms) {
    if (const auto* a = std::get_if<ClassAssertion>(&axiom)) {
      if (!is_conjunction_of_classes(ir.concepts, a->concept_id)) return false;
    } else if (const auto* p = std::get_if<ObjectPropertyAssertion>(&axiom)) {
      if (!p->role.is_named()) return false;
    } else if (std::holds_alternative<SameIndividual>(axiom)) {
      return false;
    }
  }
  return true;
}

bool horn_shortcircuit_applies(const InternalOntology& ir, const KernelOptions& options) {
  // Requires at least one assertion and an ABox that abox_touches_tbox does not report. The
  // saturation fragment, tested with assertions skipped, gives true whatever horn_shortcircuit
  // says; only the Horn test is gated by that option.
  bool has_assertion = false;
  for (const Axiom& a : ir.axioms) {
    if (is_assertion(a)) {
      has_assertion = true;
      break;
    }
  }
  if (!has_assertion) return false;
  if (abox_touches_tbox(ir)) return false;
  if (in_saturation_fragment(ir, options, true)) return true;
  if (!options.horn_shortcircuit) return false;
  return is_horn(ir, options, true);
}

std::vector<bool> classes_outside_horn(const InternalOntology& ir, const KernelOptions& options) {
  const std::size_t class_count = ir.vocabulary.classes.size();
  // Judges each axiom in a one-axiom ontology that shares the vocabulary and concept pool and also
  // holds the functional-role axioms. Assertions are not skipped, so every assertion marks its
  // classes. With at most one chain present, the has_unsupported_feature veto cannot fire here,
  // and used_roles sees only these axioms. Class ids at or beyond the vocabulary size are ignored.
  std::vector<bool> outside(class_count, false);
  // Each axiom is judged beside the ontology's functional-role axioms, which
  // are all the context the Horn table needs besides the roles in use.
  InternalOntology one{ir.vocabulary, ir.concepts, {}, {}, {}, ir.data_roles, ir.options};
  std::vector<Axiom> context;
  for (const Axiom& a : ir.axioms)
    if (std::holds_alternative<FunctionalRole>(a) || std::holds_alternative<InverseFunctionalRole>(a))
      context.push_back(a);
  std::vector<ClassId> signature;
  for (const Axiom& a : ir.axioms) {
    one.axioms = context;
    one.axioms.push_back(a);
    if (is_horn(one, options, false)) continue;
    axiom_class_signature(a, ir.concepts, signature);
    for (ClassId c : signature)
      if (c.v < class_count) outside[c.v] = true;
  }
  return outside;
}

FragmentKind fragment_kind(const InternalOntology& ir, const KernelOptions& options) {
  // Assertions are not skipped here, so any assertion sends the ontology to the clausifier. Its
  // counts of disjunctive and skipped clauses then choose between General and Horn.
  if (in_saturation_fragment(ir, options, false)) return FragmentKind::Saturation;
  DlClauseSet clauses = clausify(ir);
  return (clauses.disjunctive > 0 || clauses.skipped > 0) ? FragmentKind::General : FragmentKind::Horn;
}

}  // namespace kelmon::reasoner
