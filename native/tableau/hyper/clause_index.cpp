/*
 * Compiles clause bodies into matching plans and files each clause into the lists the hyper engine
 * looks up by class or role. compile_body splits a body into centre classes, other classes and
 * role atoms, and plan_bindings orders the role atoms outward from variable 0 under a variable
 * cap; a body refused only by the cap gets a separate uncapped plan. add_clause sorts a clause by
 * shape (disjunctive head, empty body, one-atom edge rule, transitivity, everything else) and adds
 * the last kind's atoms to the trigger lists. build and build_base_index add every clause in order
 * and only then group the role lists by far guard, since a later add drops a key's grouping.
 */
#include "tableau/hyper/clause_index.h"

#include <algorithm>
#include <cstdio>
#include <string>


namespace kelmon {

namespace {

// Any kind other than Disconnected is written in the VarCap form with its counts.
std::string refusal_text(const BodyRefusal& r) {
  if (r.kind == BodyRefusal::Kind::Disconnected) return "Disconnected";
  return "VarCap { vars: " + std::to_string(r.vars) + ", cap: " + std::to_string(r.cap) + " }";
}

// Counts both ends of every role atom once, after sorting; e.g. R(0,1), S(1,2) gives 0,1,1,2, so
// 3. Classes add nothing.
std::uint32_t distinct_role_vars(const CompiledBody& body) {
  std::vector<std::uint32_t> vars;
  for (std::size_t i = 0; i < body.role_atoms.size(); ++i) {
    vars.push_back(body.role_atoms[i].x);
    vars.push_back(body.role_atoms[i].y);
  }
  std::sort(vars.begin(), vars.end());
  return static_cast<std::uint32_t>(std::unique(vars.begin(), vars.end()) - vars.begin());
}

// Places every role atom with a bound end, pass after pass; nullopt when all
// are placed. An atom bound only at y is turned round (R(x,y) is R⁻(y,x)),
// so that a body reaching its centre over an incoming edge, such as
// P(x) ∧ T(x,y) → P(y), gets a plan and the triggers walk back to its centre.
std::optional<BodyRefusal> plan_bindings(CompiledBody& body, std::uint32_t cap) {
  const std::size_t n = body.role_atoms.size();
  std::vector<BodyRoleAtom> atoms;
  for (std::size_t i = 0; i < n; ++i) atoms.push_back(body.role_atoms[i]);
  // Only the centre, variable 0, starts bound; each pass places every atom that now has a bound
  // end.
  std::vector<std::uint32_t> bound{0};
  std::vector<bool> placed(n, false);
  std::size_t placed_count = 0;
  auto is_bound = [&](std::uint32_t v) { return std::find(bound.begin(), bound.end(), v) != bound.end(); };
  while (placed_count < n) {
    bool progress = false;
    for (std::size_t i = 0; i < n; ++i) {
      BodyRoleAtom& atom = atoms[i];
      if (placed[i]) continue;
      if (!is_bound(atom.x)) {
        if (!is_bound(atom.y)) continue;
        // Turning the atom round swaps its ends and flips dir between 0 and 1, so it always reads
        // from the bound end.
        std::swap(atom.x, atom.y);
        atom.dir = 1 - atom.dir;
      }
      placed[i] = true;
      ++placed_count;
      progress = true;
      // Both ends already bound: the atom only checks an edge and binds nothing.
      if (is_bound(atom.y)) {
        body.checks.push_back(static_cast<std::uint32_t>(i));
        continue;
      }
      bound.push_back(atom.y);
      body.binding_order.push_back(static_cast<std::uint32_t>(i));
      // The count includes the centre, so with cap 8 the ninth bound variable is refused with vars
      // 9.
      if (bound.size() > cap)
        return BodyRefusal{BodyRefusal::Kind::VarCap, static_cast<std::uint32_t>(bound.size()), cap};
    }
    // A pass that placed nothing leaves atoms no chain of atoms from the centre reaches.
    if (!progress) return BodyRefusal{BodyRefusal::Kind::Disconnected, 0, 0};
  }
  // The turned copies replace the originals in the same order, so the indexes in checks and
  // binding_order still point at them.
  body.role_atoms = {};
  for (const BodyRoleAtom& atom : atoms) body.role_atoms.push_back(atom);
  return std::nullopt;
}

}  // namespace

// True when each body role atom has one end at variable 0 and each counting or exists head atom
// has b 0; class atoms pass on any variable, and any other atom kind makes it false.
bool clause_is_local(const DlClause& c) {
  for (const ClauseAtom& a : c.body) {
    switch (a.atom_kind()) {
      case ClauseAtomKind::ConceptAtom: break;
      case ClauseAtomKind::RoleAtom:
        if (a.a != 0 && a.b != 0) return false;
        break;
      default: return false;
    }
  }
  for (const ClauseAtom& a : c.head) {
    switch (a.atom_kind()) {
      case ClauseAtomKind::ConceptAtom: break;
      case ClauseAtomKind::ExistsAtom:
      case ClauseAtomKind::AtMostAtom:
      case ClauseAtomKind::AtLeastAtom:
        if (a.b != 0) return false;
        break;
      default: return false;
    }
  }
  return true;
}

// Scans binding_order for the atom whose y is var; check atoms bind nothing and are skipped, so
// the centre and unbound variables give null.
const BodyRoleAtom* binding_atom(const CompiledBody& body, std::uint32_t var) {
  for (std::size_t i = 0; i < body.binding_order.size(); ++i)
    if (body.role_atoms[body.binding_order[i]].y == var) return &body.role_atoms[body.binding_order[i]];
  return nullptr;
}

namespace {

// Role atoms between `var` and the centre along the plan; 0 for a variable
// no role atom binds (a class there never holds, so nothing to trigger).
std::uint32_t var_depth(const CompiledBody& body, std::uint32_t var) {
  std::uint32_t depth = 0;
  // E.g. with R(0,1) and S(1,2), var 2 steps to 1 and then to 0, giving depth 2.
  for (; var != 0; ++depth) {
    const BodyRoleAtom* atom = binding_atom(body, var);
    if (atom == nullptr) return 0;
    var = atom->x;
  }
  return depth;
}

}  // namespace

// A larger cap lets plan_bindings accept wider bodies; compile_body reports the cap in each
// refusal.
std::uint32_t body_var_cap(const HyperOptions& options) { return options.wide_body_vars ? 16 : 8; }

namespace {

// A class on variable 0 goes to centre_concepts and any other class keeps its variable; an atom
// that is neither class nor role makes the whole body nullopt.
std::optional<CompiledBody> split_body(std::span<const ClauseAtom> atoms) {
  CompiledBody body;
  for (const ClauseAtom& atom : atoms) {
    switch (atom.atom_kind()) {
      case ClauseAtomKind::ConceptAtom:
        if (atom.b == 0) {
          body.centre_concepts.push_back(atom.a);
        } else {
          body.other_concepts.push_back({atom.a, atom.b});
        }
        break;
      case ClauseAtomKind::RoleAtom: body.role_atoms.push_back({atom.role.inverse, atom.role.id.v, atom.a, atom.b}); break;
      default: return std::nullopt;
    }
  }
  return body;
}

// A plan with no cap on variables: what the deep triggers walk back along
// for a body too wide for the matcher's plan.
std::optional<CompiledBody> uncapped_plan(std::span<const ClauseAtom> atoms) {
  std::optional<CompiledBody> body = split_body(atoms);
  // Any refusal discards the plan; with the all-ones cap, a VarCap refusal can't be reached in
  // practice.
  if (body && plan_bindings(*body, ~std::uint32_t{0})) return std::nullopt;
  return body;
}

}  // namespace

BodyCompilation compile_body(std::span<const ClauseAtom> atoms, const HyperOptions& options) {
  std::optional<CompiledBody> split = split_body(atoms);
  // Neither a plan nor a refusal: the body held an atom kind split_body doesn't take.
  if (!split) return {};
  CompiledBody body = std::move(*split);
  const std::uint32_t cap = body_var_cap(options);
  std::optional<BodyRefusal> refusal = plan_bindings(body, cap);
  if (options.trace_body_vars) {
    const std::uint32_t vars = distinct_role_vars(body);
    const std::size_t roles = body.role_atoms.size();
    if (refusal) {
      std::fprintf(stderr, "[mbv] refused body: vars=%u role_atoms=%zu cap=%u reason=%s\n", vars, roles, cap,
                   refusal_text(*refusal).c_str());
    } else if (vars > 8) {
      std::fprintf(stderr, "[mbv] accepted body: vars=%u role_atoms=%zu cap=%u\n", vars, roles, cap);
    }
  }
  if (refusal) return {std::nullopt, refusal};
  return {std::move(body), std::nullopt};
}

// Picks a class the clause needs before it can fire: the first centre class if there is one;
// otherwise, for a plan of exactly one role atom from the centre to another variable, a class on
// that far variable with the atom's dir and role. Anything else gets the default guard.
TriggerGuard trigger_guard(const DlClause& clause, const CompiledBody* plan) {
  // Every matcher looks at the centre's classes before anything else.
  for (const ClauseAtom& atom : clause.body)
    if (atom.atom_kind() == ClauseAtomKind::ConceptAtom && atom.b == 0)
      return {TriggerGuard::Kind::Centre, atom.a, 0, 0};
  if (plan == nullptr || plan->role_atoms.size() != 1 || plan->role_atoms[0].x != 0 || plan->role_atoms[0].y == 0)
    return {};
  const BodyRoleAtom& a = plan->role_atoms[0];
  for (std::size_t i = 0; i < plan->other_concepts.size(); ++i)
    if (plan->other_concepts[i].var == a.y) return {TriggerGuard::Kind::Far, plan->other_concepts[i].cls, a.dir, a.role};
  return {};
}

// The packed key ignores order, so (a, b) and (b, a) share one entry.
std::uint64_t DisjointPairs::key(std::uint32_t a, std::uint32_t b) {
  return pack_unordered_pair(a, b);
}

void DisjointPairs::insert(std::uint32_t a, std::uint32_t b) { set_.insert(key(a, b)); }

bool DisjointPairs::contains(std::uint32_t a, std::uint32_t b) const { return set_.contains(key(a, b)); }

// Matches a headless clause of two different classes on one variable, returned smallest first so
// that the same pair written either way compares equal.
std::optional<std::pair<std::uint32_t, std::uint32_t>> disjoint_pair_of(const DlClause& clause) {
  if (!clause.head.empty() || clause.body.size() != 2) return std::nullopt;
  const ClauseAtom& a = clause.body[0];
  const ClauseAtom& b = clause.body[1];
  if (a.atom_kind() != ClauseAtomKind::ConceptAtom || b.atom_kind() != ClauseAtomKind::ConceptAtom) return std::nullopt;
  if (a.b != b.b || a.a == b.a) return std::nullopt;
  return std::pair{std::min(a.a, b.a), std::max(a.a, b.a)};
}

// Matches only R(0,1) ∧ R(1,2) → R(0,2) with one role, inverse flag included, in exactly that
// variable layout.
std::optional<RoleId> transitive_role_of(const DlClause& clause) {
  if (clause.body.size() != 2 || clause.head.size() != 1) return std::nullopt;
  const ClauseAtom& p = clause.body[0];
  const ClauseAtom& q = clause.body[1];
  const ClauseAtom& h = clause.head[0];
  for (const ClauseAtom* a : {&p, &q, &h})
    if (a->atom_kind() != ClauseAtomKind::RoleAtom || a->role != p.role) return std::nullopt;
  if (p.a != 0 || p.b != 1 || q.a != 1 || q.b != 2 || h.a != 0 || h.b != 2) return std::nullopt;
  return p.role.id;
}

DisjointPairs collect_disjoint_pairs(std::span<const DlClause> clauses) {
  DisjointPairs pairs;
  for (const DlClause& clause : clauses)
    if (auto p = disjoint_pair_of(clause)) pairs.insert(p->first, p->second);
  return pairs;
}

// Scans only the sparse entries, linearly; a key not present gives an empty span.
std::span<const std::uint64_t> TriggerLists::get_sparse(std::uint64_t key) const {
  for (const auto& [k, ids] : entries_)
    if (k == key) return ids;
  return {};
}

// Dense lists index a vector by key, growing it to key + 1; sparse ones scan for the key and
// append a new entry. An id equal to the list's last one is skipped, so a clause naming the same
// role twice is listed once.
void TriggerLists::add(std::uint64_t key, std::uint64_t id) {
  std::vector<std::uint64_t>* ids = nullptr;
  if (dense_) {
    if (key >= by_key_.size()) by_key_.resize(key + 1);
    ids = &by_key_[key];
  } else {
    for (auto& [k, list] : entries_)
      if (k == key) ids = &list;
    if (ids == nullptr) ids = &entries_.emplace_back(key, std::vector<std::uint64_t>{}).second;
  }
  if (ids->empty() || ids->back() != id) ids->push_back(id);
  // A grouping built earlier no longer covers the list once it grows, so it is dropped.
  if (!grouped_.empty()) grouped_.erase(key);
}

// Rebuilds grouped_ from scratch; lists shorter than kFarGuardGroupMin stay ungrouped, and the
// namespace function of the same name splits the rest by guard, indexing guards from first_id.
void TriggerLists::group_far_guards(const std::vector<TriggerGuard>& guards, std::uint64_t first_id) {
  grouped_.clear();
  auto group = [&](std::uint64_t key, const std::vector<std::uint64_t>& ids) {
    if (ids.size() < kFarGuardGroupMin) return;
    FarGuardedList split = kelmon::group_far_guards(ids, guards, first_id);
    if (!split.groups.empty()) grouped_.emplace(key, std::move(split));
  };
  if (dense_)
    for (std::size_t key = 0; key < by_key_.size(); ++key) group(key, by_key_[key]);
  else
    for (const auto& [key, ids] : entries_) group(key, ids);
}

// All six role lists are grouped against the same per-clause guards.
void ClauseIndexes::group_role_triggers() {
  for (TriggerLists* lists : {&role_triggers, &role_triggers_off_centre, &role_triggers_off_centre_unwalked,
                              &role_triggers_centre_reverse, &role_triggers_at_ends, &role_triggers_centre_plain})
    lists->group_far_guards(guards, first_id);
}

void ClauseIndexes::add_clause(std::uint64_t id, const DlClause& clause, const RoleHierarchy* hierarchy) {
  // compiled, guard_start, head_at_centre, disjunctive_head and guards each gain one entry per
  // clause from here, so ids must run on from first_id with no gaps for trigger_plan's compiled[id
  // - first_id].
  if (compiled.empty()) first_id = id;
  compiled.push_back(compile_body(clause.body, options));
  for (const ClauseAtom& atom : clause.body)
    if (atom.atom_kind() == ClauseAtomKind::ConceptAtom && atom.b == 0) guard_concepts.push_back(atom.a);
  // guard_start gets the end of this clause's run of centre classes in guard_concepts; the run
  // starts at the previous entry.
  guard_start.push_back(static_cast<std::uint32_t>(guard_concepts.size()));
  const bool centre_head = clause.head.size() == 1 && clause.head[0].atom_kind() == ClauseAtomKind::ConceptAtom &&
                           clause.head[0].b == 0;
  head_at_centre.push_back(centre_head ? clause.head[0].a : kNoClass);
  disjunctive_head.push_back(clause.head.size() >= 2 ? 1 : 0);
  guards.push_back(trigger_guard(clause, compiled.back().body ? &*compiled.back().body : nullptr));
  if (clause.head.size() >= 2) {
    DisjunctiveRecord record{id, 0, 0, static_cast<std::uint32_t>(weighed_options(clause)), clause_is_local(clause)};
    for (const ClauseAtom& atom : clause.body) {
      // Only the first centre class is kept; a record without one goes to the uncentred list.
      if (atom.atom_kind() == ClauseAtomKind::ConceptAtom && atom.b == 0) {
        record.has_centre_concept = 1;
        record.centre_concept = atom.a;
        break;
      }
    }
    const auto pos = static_cast<std::uint32_t>(disjunctive.size());
    if (record.has_centre_concept != 0) {
      if (disjunctive_by_centre.size() <= record.centre_concept) disjunctive_by_centre.resize(record.centre_concept + 1);
      disjunctive_by_centre[record.centre_concept].push_back(pos);
    } else {
      disjunctive_uncentred.push_back(pos);
    }
    disjunctive.push_back(record);
    // Only distinct centre classes are counted, so a head with repeats or off-centre atoms may
    // fall below kWideHead after deduplication and is not recorded.
    if (clause.head.size() >= kWideHead) {
      std::vector<std::uint32_t> classes;
      for (const ClauseAtom& atom : clause.head)
        if (atom.atom_kind() == ClauseAtomKind::ConceptAtom && atom.b == 0) classes.push_back(atom.a);
      std::sort(classes.begin(), classes.end());
      classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
      if (classes.size() >= kWideHead) wide_centre_heads.emplace(id, std::move(classes));
    }
    // A disjunctive clause gets no trigger entries here.
    return;
  }
  if (clause.body.empty()) {
    empty_body.push_back(id);
    return;
  }
  if (clause.body.size() == 1 && clause.head.size() == 1) {
    const ClauseAtom& r = clause.body[0];
    const ClauseAtom& s = clause.head[0];
    // R with exactly one end on the centre, and a head of at most 1 over S on the centre, is a
    // functional edge; dir is flipped when the centre is R's y end so the edge reads from the
    // centre.
    if (r.atom_kind() == ClauseAtomKind::RoleAtom && s.atom_kind() == ClauseAtomKind::AtMostAtom && s.a == 1 &&
        s.flag == 0 && s.b == 0 && (r.a == 0) != (r.b == 0))
      edge_functional.push_back({r.a == 0 ? r.role.inverse : 1 - r.role.inverse, r.role.id.v, s.role.inverse, s.role.id.v});
    // Both read from each end: from var r.a the body is an edge over r.inverse.
    if (r.atom_kind() == ClauseAtomKind::RoleAtom && s.atom_kind() == ClauseAtomKind::RoleAtom && r.a != r.b &&
        ((s.a == r.a && s.b == r.b) || (s.a == r.b && s.b == r.a))) {
      // E.g. body R(1,2) with head S(2,1): the head runs the other way, so its inverse flag is
      // flipped.
      const std::uint32_t head_dir = s.a == r.a ? s.role.inverse : 1 - s.role.inverse;
      edge_implies.add(edge_key(r.role.inverse, r.role.id.v), edge_key(head_dir, s.role.id.v));
      edge_implies.add(edge_key(1 - r.role.inverse, r.role.id.v), edge_key(1 - head_dir, s.role.id.v));
    }
  }
  // Sub-roles and reverse sub-roles of the transitive role are mapped to it as well, and the
  // clause gets no trigger entries.
  if (const std::optional<RoleId> t = transitive_role_of(clause)) {
    transitive_roles.add(t->v, t->v);
    if (hierarchy != nullptr) {
      for (RoleId sub : hierarchy->sub_roles(*t)) transitive_roles.add(sub.v, t->v);
      for (RoleId sub : hierarchy->reverse_sub_roles(*t)) transitive_roles.add(sub.v, t->v);
    }
    return;
  }
  const bool centred = std::any_of(clause.body.begin(), clause.body.end(), [](const ClauseAtom& atom) {
    return atom.atom_kind() == ClauseAtomKind::ConceptAtom && atom.b == 0;
  });
  if (hierarchy != nullptr) sub_roles_expanded = true;
  for (const ClauseAtom& h : clause.head)
    if (h.atom_kind() == ClauseAtomKind::AtLeastAtom && h.a >= 2) counting_head = true;
  const CompiledBody* plan = compiled.back().body ? &*compiled.back().body : nullptr;
  // Only a cap refusal is retried without the cap; the plan is kept in wide_plans, where
  // trigger_plan finds it.
  if (plan == nullptr && compiled.back().refusal && compiled.back().refusal->kind == BodyRefusal::Kind::VarCap) {
    if (std::optional<CompiledBody> wide = uncapped_plan(clause.body)) {
      wide_plans.emplace_back(id, std::move(*wide));
      plan = &wide_plans.back().second;
    }
  }
  if (plan == nullptr) {
    const bool roles = std::any_of(clause.body.begin(), clause.body.end(),
                                   [](const ClauseAtom& a) { return a.atom_kind() == ClauseAtomKind::RoleAtom; });
    unplanned_role_body = unplanned_role_body || roles;
  } else {
    // An entry holds a variable in 8 bits; a body past that is left to the whole-graph pass.
    for (std::size_t i = 0; i < plan->role_atoms.size(); ++i)
      if (plan->role_atoms[i].x > 0xFFu || plan->role_atoms[i].y > 0xFFu) unplanned_role_body = true;
    for (std::size_t i = 0; i < plan->other_concepts.size(); ++i) {
      const BodyConcept& bc = plan->other_concepts[i];
      // A class two or more planned atoms from the centre gets a deep trigger carrying the clause
      // and its variable; depth 0 (unbound) and 1 are skipped here.
      if (bc.var <= 0xFFu && var_depth(*plan, bc.var) >= 2)
        deep_concept_triggers.add(bc.cls, far_trigger(id, bc.var));
    }
  }
  // A class each of whose places off the centre is one planned role atom
  // out is fired at the centres that atom reaches back from the node that got
  // it, not at every neighbour of that node.
  auto walked = [&](std::uint32_t cls) {
    // Without a plan, no off-centre class can be walked back to the centre.
    if (plan == nullptr) return false;
    for (const ClauseAtom& atom : clause.body)
      if (atom.atom_kind() == ClauseAtomKind::ConceptAtom && atom.a == cls && atom.b != 0 &&
          (atom.b > 0xFFu || var_depth(*plan, atom.b) != 1))
        return false;
    return true;
  };
  for (const ClauseAtom& atom : clause.body) {
    if (atom.atom_kind() == ClauseAtomKind::ConceptAtom) {
      if (atom.b == 0) {
        // A centre class is keyed by the clause id alone.
        centre_concept_triggers.add(atom.a, id);
      } else if (walked(atom.a)) {
        near_concept_triggers.add(atom.a, far_trigger(id, atom.b));
        // The uncentred copies hold only clauses with no class on the centre.
        if (!centred) near_concept_triggers_uncentred.add(atom.a, far_trigger(id, atom.b));
      } else {
        other_concept_triggers.add(atom.a, id);
        if (!centred) other_concept_triggers_uncentred.add(atom.a, id);
      }
      continue;
    }
    if (atom.atom_kind() != ClauseAtomKind::RoleAtom) continue;
    const RoleId role = atom.role.id;
    const bool reversed = hierarchy != nullptr && hierarchy->has_reversed_sub_role(role);
    // An atom from a variable into the centre: an edge standing for it has
    // the centre at one of its two ends, so the edge fires the clause there
    // and at no other neighbour of its nodes.
    const bool at_ends = plan != nullptr && atom.a != 0 && atom.a <= 0xFFu && atom.b == 0;
    // E.g. a planned R(3,0) goes to at_ends and R(3,5) to off_centre; R(0,2) goes to
    // centre_reverse when its role is not is_named or has a reversed sub-role, else to
    // centre_plain.
    TriggerLists& shape = at_ends                                       ? role_triggers_at_ends
                          : atom.a != 0                                 ? role_triggers_off_centre
                          : (!atom.role.is_named() || reversed) ? role_triggers_centre_reverse
                                                                        : role_triggers_centre_plain;
    const bool deep = plan != nullptr && atom.a != 0 && atom.a <= 0xFFu && !at_ends;
    role_triggers.add(role.v, id);
    shape.add(role.v, id);
    // An off-centre atom that is neither deep nor at_ends is left for the unwalked list.
    if (atom.a != 0 && !deep && !at_ends) role_triggers_off_centre_unwalked.add(role.v, id);
    if (deep) deep_role_triggers.add(role.v, far_trigger(id, atom.a));
    if (hierarchy == nullptr) continue;
    // Set when a reverse sub-role of this role is not also among its plain sub-roles.
    for (RoleId sub : hierarchy->reverse_sub_roles(role)) {
      const auto subs = hierarchy->sub_roles(role);
      if (std::find(subs.begin(), subs.end(), sub) == subs.end()) reverse_only_sub_role = true;
    }
    for (RoleId sub : hierarchy->sub_roles(role)) {
      // The role itself was added above, so only its other sub-roles are repeated into the same
      // lists.
      if (sub == role) continue;
      role_triggers.add(sub.v, id);
      shape.add(sub.v, id);
      if (atom.a != 0 && !deep && !at_ends) role_triggers_off_centre_unwalked.add(sub.v, id);
      if (deep) deep_role_triggers.add(sub.v, far_trigger(id, atom.a));
    }
  }
}

// Wide plans are scanned first, since their clauses have no plan in compiled.
const CompiledBody& ClauseIndexes::trigger_plan(std::uint64_t id) const {
  for (const auto& [clause, plan] : wide_plans)
    if (clause == id) return plan;
  // Every other entry of the deep lists has a matcher's plan.
  return *compiled[id - first_id].body;
}

// Clause ids run from first in input order; the disjoint pairs come back deduplicated in
// first-seen order.
std::pair<ClauseIndexes, std::vector<std::pair<std::uint32_t, std::uint32_t>>> ClauseIndexes::build(
    std::uint64_t first, std::span<const DlClause> clauses, const RoleHierarchy* hierarchy,
    const HyperOptions& options) {
  ClauseIndexes index(false, options);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  for (std::size_t i = 0; i < clauses.size(); ++i) {
    index.add_clause(first + i, clauses[i], hierarchy);
    if (auto p = disjoint_pair_of(clauses[i]); p && std::find(pairs.begin(), pairs.end(), *p) == pairs.end())
      pairs.push_back(*p);
  }
  // Grouping runs once all clauses are in, because each add drops its key's grouping.
  index.group_role_triggers();
  return {std::move(index), std::move(pairs)};
}

std::shared_ptr<const ClauseIndexes> build_base_index(std::span<const DlClause> clauses,
                                                      const RoleHierarchy* hierarchy, const HyperOptions& options) {
  auto index = std::make_shared<ClauseIndexes>(true, options);
  // The base index numbers its clauses from 0 and groups the role lists after the last add.
  for (std::size_t i = 0; i < clauses.size(); ++i) index->add_clause(i, clauses[i], hierarchy);
  index->group_role_triggers();
  return index;
}

}  // namespace kelmon
