#include "core/unread_closures.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <tsl/robin_map.h>

#include "common/overload.h"
#include "core/one_edge_clause.h"
#include "core/role_hierarchy.h"
#include "core/transitive_encoding.h"

namespace kelmon {

namespace {

// The role an atom reads from variable `from` to `to`, if it joins the two.
std::optional<Role> read_between(const ClauseAtom& atom, std::uint32_t from, std::uint32_t to) {
  if (atom.a == from && atom.b == to) return atom.role;
  if (atom.a == to && atom.b == from) return inverse_role(atom.role);
  return std::nullopt;
}

class ClosureReaders {
 public:
  ClosureReaders(const InternalOntology& ontology, const std::vector<DlClause>& clauses)
      : hierarchy_(build_directed_role_hierarchy(ontology)) {
    for (const DlClause& c : clauses) {
      note_class_rule(c);
      note_form(c);
      for (const ClauseAtom& h : c.head)
        if (h.atom_kind() == ClauseAtomKind::AtMostAtom) counted_.push_back(h.role);
    }
    for (const Axiom& axiom : ontology.axioms) {
      std::visit(Overload{
                     [&](const AsymmetricRole& a) { counted_.push_back(a.role); },
                     [&](const IrreflexiveRole& a) { counted_.push_back(a.role); },
                     [&](const ReflexiveRole& a) { counted_.push_back(a.role); },
                     [&](const FunctionalRole& a) { counted_.push_back(a.role); },
                     [&](const InverseFunctionalRole& a) { counted_.push_back(a.role); },
                     [&](const NegativeObjectPropertyAssertion& a) { counted_.push_back(a.role); },
                     [&](const DisjointObjectProperties& a) {
                       counted_.insert(counted_.end(), a.roles.begin(), a.roles.end());
                     },
                     [](const auto&) {},
                 },
                 axiom);
    }
    // Counting and self restrictions anywhere in the pool: the engines may
    // meet them in heads made at run time too (a negated definition).
    const ConceptPool& pool = ontology.concepts;
    for (std::size_t i = 0; i < pool.size(); ++i) {
      const Concept& c = pool.get(ConceptId{static_cast<std::uint32_t>(i)});
      if (const auto* m = std::get_if<Max>(&c)) counted_.push_back(m->role);
      if (const auto* m = std::get_if<Min>(&c)) counted_.push_back(m->role);
      if (const auto* s = std::get_if<Self>(&c)) counted_.push_back(s->role);
    }
  }

  // Some clause of `clauses` but the closure clause at `self` needs the
  // closure edges of the transitive role t.
  bool needed(Role t, const std::vector<DlClause>& clauses, std::size_t self) const {
    for (Role r : counted_)
      if (reads(t, r)) return true;
    for (std::size_t i = 0; i < clauses.size(); ++i) {
      if (i == self) continue;
      const DlClause& c = clauses[i];
      const bool reader = std::any_of(c.body.begin(), c.body.end(), [&](const ClauseAtom& a) {
        return a.atom_kind() == ClauseAtomKind::RoleAtom && reads(t, a.role);
      });
      if (!reader || is_transitivity(c)) continue;
      if (!paths_suffice(t, c)) return true;
    }
    return false;
  }

 private:
  bool known(Role r) const { return r.id.v < hierarchy_.role_count(); }

  // sub ⊑* sup; a role the hierarchy does not know is below itself alone.
  bool below(Role sub, Role sup) const {
    if (!known(sub) || !known(sup)) return sub == sup;
    return hierarchy_.is_below(sub, sup);
  }

  // An atom over r meets t's closure edges (either way round); one the
  // hierarchy does not know is taken to.
  bool reads(Role t, Role r) const {
    if (!known(t) || !known(r)) return true;
    return below(t, r) || below(inverse_role(t), r);
  }

  // R(x,y) → C(x): every R-edge has C at its start. C(x) ∧ R(x,y) → C(y):
  // every R-edge carries C from its start to its end. Roles as read from x to y.
  void note_class_rule(const DlClause& c) {
    if (c.head.size() != 1 || c.head[0].atom_kind() != ClauseAtomKind::ConceptAtom) return;
    const ClauseAtom& h = c.head[0];
    const ClauseAtom* edge = nullptr;
    const ClauseAtom* cls = nullptr;
    for (const ClauseAtom& a : c.body) {
      if (a.atom_kind() == ClauseAtomKind::RoleAtom && edge == nullptr) edge = &a;
      else if (a.atom_kind() == ClauseAtomKind::ConceptAtom && cls == nullptr) cls = &a;
      else return;
    }
    if (edge == nullptr || edge->a == edge->b || (h.b != edge->a && h.b != edge->b)) return;
    const std::uint32_t other = h.b == edge->a ? edge->b : edge->a;
    if (cls == nullptr) {
      starts_[h.a].push_back(*read_between(*edge, h.b, other));
    } else if (cls->a == h.a && cls->b == other) {
      carried_[h.a].push_back(*read_between(*edge, other, h.b));
    }
  }

  // A one-edge clause as its sides: classes at s (sorted), the role from s to
  // t, classes at t (sorted) and the head over t as variable 0.
  struct Form {
    std::vector<std::uint32_t> source;
    Role role;
    std::vector<std::uint32_t> target;
    std::vector<ClauseAtom> head;
  };

  static std::optional<Form> form_of(const DlClause& c) {
    const std::optional<OneEdge> e = one_edge(c);
    if (!e) return std::nullopt;
    Form f;
    f.role = e->role;
    for (const ClauseAtom& a : c.body)
      if (a.atom_kind() == ClauseAtomKind::ConceptAtom) (a.b == e->s ? f.source : f.target).push_back(a.a);
    for (std::vector<std::uint32_t>* v : {&f.source, &f.target}) {
      std::sort(v->begin(), v->end());
      v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    f.head = c.head;
    for (ClauseAtom& h : f.head) h.b = 0;
    return f;
  }

  // Clauses that read one edge into the classes at its end alone, by head;
  // those that start from one class at s, by that class.
  void note_form(const DlClause& c) {
    std::optional<Form> f = form_of(c);
    if (!f) return;
    if (f->target.empty() && f->head.size() == 1 && f->head[0].atom_kind() == ClauseAtomKind::ConceptAtom)
      entering_[f->head[0].a].push_back(*f);
    if (f->source.size() == 1) from_class_[f->source[0]].push_back(std::move(*f));
  }

  // Some class P is put on the end of a path's first step where the reader's
  // source classes hold at its start, carried along every step, and read with
  // the last step by a clause that gives what the reader gives: the
  // propagation clauses of transitive_encoding.h.
  bool propagated(const Form& reader, Role step) const {
    for (const auto& [p, enters] : entering_) {
      const bool entered = std::any_of(enters.begin(), enters.end(), [&](const Form& f) {
        return f.source == reader.source && below(step, f.role);
      });
      if (!entered || !carried(p, step)) continue;
      const auto ends = from_class_.find(p);
      if (ends == from_class_.end()) continue;
      if (std::any_of(ends->second.begin(), ends->second.end(), [&](const Form& f) {
            return f.target == reader.target && f.head == reader.head && below(step, f.role);
          }))
        return true;
    }
    return false;
  }

  // Every step edge (role `step`, from its start) puts C at its start.
  bool put_at_start(std::uint32_t cls, Role step) const { return any_above(starts_, cls, step); }
  // Every step edge carries C from its start to its end.
  bool carried(std::uint32_t cls, Role step) const { return any_above(carried_, cls, step); }

  bool any_above(const tsl::robin_map<std::uint32_t, std::vector<Role>>& rules, std::uint32_t cls, Role step) const {
    const auto it = rules.find(cls);
    if (it == rules.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [&](Role r) { return below(step, r); });
  }

  // Whether the one-edge clause c gets from every path of t (or t⁻) what the
  // closure edge joining its ends would give it.
  bool paths_suffice(Role t, const DlClause& c) const {
    const std::optional<OneEdge> e = one_edge(c);
    if (!e) return false;
    // With no head the clause reads its edge either way round.
    if (c.head.empty() && read_from(t, c, e->t, e->s)) return true;
    return read_from(t, c, e->s, e->t);
  }

  // The clause read from s to t (its head on t) over every path of t or t⁻
  // that its edge's role lies above.
  bool read_from(Role t, const DlClause& c, std::uint32_t s, std::uint32_t to) const {
    const ClauseAtom& edge = *std::find_if(c.body.begin(), c.body.end(), [](const ClauseAtom& a) {
      return a.atom_kind() == ClauseAtomKind::RoleAtom;
    });
    const Role role = *read_between(edge, s, to);
    if (!known(role) || !known(t)) return false;
    std::optional<Form> reader;
    for (Role step : {t, inverse_role(t)}) {
      if (!below(step, role) || last_edge_matches(c, s, step) || first_edge_matches(c, to, step)) continue;
      // As one_edge reads it (head on its t), so that it compares with the propagation clauses.
      if (!c.head.empty() && !reader) reader = form_of(c);
      if (!reader || !propagated(*reader, step)) return false;
    }
    return true;
  }

  // Each class at s holds at the start of the path's last step.
  bool last_edge_matches(const DlClause& c, std::uint32_t s, Role step) const {
    return std::all_of(c.body.begin(), c.body.end(), [&](const ClauseAtom& a) {
      return a.atom_kind() != ClauseAtomKind::ConceptAtom || a.b != s || put_at_start(a.a, step) ||
             carried(a.a, step);
    });
  }

  // Each class at t holds at the end of the path's first step, and each head
  // class that holds there holds at the path's end.
  bool first_edge_matches(const DlClause& c, std::uint32_t t, Role step) const {
    const Role back = inverse_role(step);
    const bool body = std::all_of(c.body.begin(), c.body.end(), [&](const ClauseAtom& a) {
      return a.atom_kind() != ClauseAtomKind::ConceptAtom || a.b != t || put_at_start(a.a, back) ||
             carried(a.a, back);
    });
    return body && std::all_of(c.head.begin(), c.head.end(), [&](const ClauseAtom& h) {
             return h.atom_kind() == ClauseAtomKind::ConceptAtom && (carried(h.a, step) || put_at_start(h.a, back));
           });
  }

  RoleHierarchy hierarchy_;
  tsl::robin_map<std::uint32_t, std::vector<Role>> starts_;
  tsl::robin_map<std::uint32_t, std::vector<Role>> carried_;
  tsl::robin_map<std::uint32_t, std::vector<Form>> entering_;
  tsl::robin_map<std::uint32_t, std::vector<Form>> from_class_;
  // Roles whose edges something counts, compares or loops over.
  std::vector<Role> counted_;
};

}  // namespace

bool leave_out_unread_closures(Clausifier& cl, const InternalOntology& ontology, std::vector<DlClause>& left_out) {
  if (std::none_of(cl.clauses.begin(), cl.clauses.end(), is_transitivity)) return false;
  const ClosureReaders readers(ontology, cl.clauses);
  std::vector<bool> unread(cl.clauses.size(), false);
  bool any = false;
  for (std::size_t i = 0; i < cl.clauses.size(); ++i)
    if (is_transitivity(cl.clauses[i]) && !readers.needed(cl.clauses[i].body[0].role, cl.clauses, i))
      unread[i] = any = true;
  if (!any) return false;
  std::vector<DlClause> kept;
  kept.reserve(cl.clauses.size());
  for (std::size_t i = 0; i < cl.clauses.size(); ++i) (unread[i] ? left_out : kept).push_back(std::move(cl.clauses[i]));
  cl.clauses = std::move(kept);
  return true;
}

}  // namespace kelmon
