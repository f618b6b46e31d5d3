#include "reasoner/properties/place_relations.h"

#include <algorithm>
#include <bit>

namespace kelmon::reasoner {

namespace {

// About 256 MiB of bits over all roles: past it the caller does without.
constexpr std::uint64_t kMaxWords = std::uint64_t{32} << 20;

// A role atom read from one variable of a rule to another: the role's pairs,
// or their reverse.
struct Reading {
  RoleId role;
  bool reversed = false;
};

// body[0] ∘ body[1] (or body[0] alone) ⊆ head, read from the head's first variable to its second.
struct Rule {
  std::vector<Reading> body;
  Reading head;
};

std::optional<Reading> read(const ClauseAtom& atom, std::uint32_t from, std::uint32_t to) {
  if (atom.a == from && atom.b == to) return Reading{atom.role.id, atom.role.inverse != 0};
  if (atom.a == to && atom.b == from) return Reading{atom.role.id, atom.role.inverse == 0};
  return std::nullopt;
}

std::uint32_t other_end(const ClauseAtom& atom, std::uint32_t var) { return atom.a == var ? atom.b : atom.a; }

// The rules of one clause: none when it derives no role atom from role atoms;
// nullopt when it does so from a body that is no path of one or two atoms
// from the head's first variable to its second.
std::optional<std::vector<Rule>> rules_of(const DlClause& clause) {
  std::vector<const ClauseAtom*> body;
  for (const ClauseAtom& atom : clause.body)
    if (atom.atom_kind() == ClauseAtomKind::RoleAtom) body.push_back(&atom);
  std::vector<Rule> rules;
  for (const ClauseAtom& head : clause.head) {
    if (head.atom_kind() != ClauseAtomKind::RoleAtom) continue;
    // Derived from labels alone: the graph holds it wherever the labels do,
    // and the closure adds no labels.
    if (body.empty()) continue;
    if (head.a == head.b || body.size() > 2) return std::nullopt;
    const Reading to = {head.role.id, head.role.inverse != 0};
    if (body.size() == 1) {
      const std::optional<Reading> only = read(*body[0], head.a, head.b);
      if (!only) return std::nullopt;
      rules.push_back({{*only}, to});
      continue;
    }
    bool found = false;
    for (int first = 0; first < 2 && !found; ++first) {
      const ClauseAtom& x = *body[first];
      const ClauseAtom& y = *body[1 - first];
      if (x.a != head.a && x.b != head.a) continue;
      const std::uint32_t middle = other_end(x, head.a);
      if (middle == head.a || middle == head.b) continue;
      const std::optional<Reading> left = read(x, head.a, middle);
      const std::optional<Reading> right = read(y, middle, head.b);
      if (!left || !right) continue;
      rules.push_back({{*left, *right}, to});
      found = true;
    }
    if (!found) return std::nullopt;
  }
  return rules;
}

template <typename F>
void for_each_bit(const std::uint64_t* row, std::uint32_t words, F&& f) {
  for (std::uint32_t w = 0; w < words; ++w) {
    std::uint64_t bits = row[w];
    while (bits != 0) {
      f(w * 64 + static_cast<std::uint32_t>(std::countr_zero(bits)));
      bits &= bits - 1;
    }
  }
}

}  // namespace

PlaceRelations::PlaceRelations(std::uint32_t place_count, std::size_t role_count)
    : places_(place_count), words_((place_count + 63) / 64), relations_(role_count) {}

std::optional<PlaceRelations> PlaceRelations::close(const HyperEngine& engine, std::span<const DlClause> clauses,
                                                    const RoleHierarchy& hierarchy,
                                                    std::span<const std::uint32_t> place_of,
                                                    std::uint32_t place_count, Deadline deadline) {
  std::vector<Rule> rules;
  std::uint32_t roles = static_cast<std::uint32_t>(hierarchy.role_count());
  for (const DlClause& clause : clauses) {
    std::optional<std::vector<Rule>> found = rules_of(clause);
    for (Rule& rule : *found) {
      for (const Reading& r : rule.body) roles = std::max(roles, r.role.v + 1);
      roles = std::max(roles, rule.head.role.v + 1);
      rules.push_back(std::move(rule));
    }
  }
  for (const auto& node : engine.nodes)
    for (const HyperEdge& edge : node.out_edges) roles = std::max(roles, edge.role + 1);

  PlaceRelations out(place_count, roles);
  const std::uint32_t words = out.words_;
  const std::uint64_t matrix_words = std::uint64_t{place_count} * words;
  std::uint64_t used = 0;
  // The role's pairs, made empty when first written; null past the memory bound.
  auto matrix = [&](RoleId role) -> Matrix* {
    Matrix& m = out.relations_[role.v];
    if (m.empty()) {
      used += matrix_words;
      if (used > kMaxWords) return nullptr;
      m.assign(matrix_words, 0);
    }
    return &m;
  };
  bool over = false;
  // Sets (from, to) in role's pairs read as `reading` says; true when it was not set.
  auto set = [&](Reading reading, std::uint32_t from, std::uint32_t to) {
    if (reading.reversed) std::swap(from, to);
    Matrix* m = matrix(reading.role);
    if (m == nullptr) {
      over = true;
      return false;
    }
    std::uint64_t& word = (*m)[std::uint64_t{from} * words + to / 64];
    const std::uint64_t bit = std::uint64_t{1} << (to % 64);
    if ((word & bit) != 0) return false;
    word |= bit;
    return true;
  };

  for (std::uint32_t x = 0; x < engine.nodes.size(); ++x) {
    for (const HyperEdge& edge : engine.nodes[x].out_edges) {
      // An out-edge in direction 1 is its role read from the target to the node.
      set({RoleId{edge.role}, edge.dir != 0}, place_of[x], place_of[edge.node]);
      if (over) return std::nullopt;
    }
  }

  // The role's pairs read as `reading` says, as a matrix of their own.
  auto as_read = [&](Reading reading) {
    const Matrix& m = out.relations_[reading.role.v];
    if (!reading.reversed || m.empty()) return m;
    Matrix t(matrix_words, 0);
    for (std::uint32_t u = 0; u < place_count; ++u)
      for_each_bit(&m[std::uint64_t{u} * words], words,
                   [&](std::uint32_t v) { t[std::uint64_t{v} * words + u / 64] |= std::uint64_t{1} << (u % 64); });
    return t;
  };
  // Every pair of `pairs` into `to`; true when one was new.
  auto add_all = [&](const Matrix& pairs, Reading to) {
    bool changed = false;
    if (pairs.empty()) return false;
    if (!to.reversed) {
      Matrix* m = matrix(to.role);
      if (m == nullptr) {
        over = true;
        return false;
      }
      for (std::uint64_t i = 0; i < matrix_words; ++i) {
        const std::uint64_t merged = (*m)[i] | pairs[i];
        changed |= merged != (*m)[i];
        (*m)[i] = merged;
      }
      return changed;
    }
    for (std::uint32_t u = 0; u < place_count; ++u)
      for_each_bit(&pairs[std::uint64_t{u} * words], words, [&](std::uint32_t v) { changed |= set(to, u, v); });
    return changed;
  };

  for (bool changed = true; changed;) {
    if (expired(deadline)) return std::nullopt;
    changed = false;
    for (std::uint32_t r = 0; r < roles; ++r) {
      if (out.relations_[r].empty()) continue;
      const RoleId role{r};
      if (r < hierarchy.role_count()) {
        // Another role's matrix never moves; a symmetric role's own is read a word at a time as it grows.
        for (RoleId sup : hierarchy.super_roles(role))
          if (sup != role) changed |= add_all(out.relations_[r], {sup, false});
        for (RoleId sup : hierarchy.reverse_supers[role]) changed |= add_all(out.relations_[r], {sup, true});
      }
      if (over) return std::nullopt;
    }
    for (const Rule& rule : rules) {
      if (expired(deadline)) return std::nullopt;
      const Matrix left = as_read(rule.body[0]);
      if (left.empty()) continue;
      if (rule.body.size() == 1) {
        changed |= add_all(left, rule.head);
      } else {
        const Matrix right = as_read(rule.body[1]);
        if (right.empty()) continue;
        Matrix composed(matrix_words, 0);
        for (std::uint32_t u = 0; u < place_count; ++u) {
          std::uint64_t* row = &composed[std::uint64_t{u} * words];
          for_each_bit(&left[std::uint64_t{u} * words], words, [&](std::uint32_t v) {
            const std::uint64_t* from = &right[std::uint64_t{v} * words];
            for (std::uint32_t w = 0; w < words; ++w) row[w] |= from[w];
          });
        }
        changed |= add_all(composed, rule.head);
      }
      if (over) return std::nullopt;
    }
  }
  return out;
}

bool PlaceRelations::holds(RoleId role, std::uint32_t from, std::uint32_t to) const {
  if (role.v >= relations_.size() || from >= places_ || to >= places_) return false;
  const Matrix& m = relations_[role.v];
  return !m.empty() && ((m[std::uint64_t{from} * words_ + to / 64] >> (to % 64)) & 1) != 0;
}

std::vector<std::uint32_t> PlaceRelations::targets(RoleId role, std::uint32_t from) const {
  std::vector<std::uint32_t> out;
  if (role.v >= relations_.size() || from >= places_ || relations_[role.v].empty()) return out;
  for_each_bit(&relations_[role.v][std::uint64_t{from} * words_], words_, [&](std::uint32_t v) { out.push_back(v); });
  return out;
}

}  // namespace kelmon::reasoner
