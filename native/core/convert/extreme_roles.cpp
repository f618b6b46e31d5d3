#include "core/convert/extreme_roles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <tsl/robin_map.h>
#include <tsl/robin_set.h>

#include "common/overload.h"
#include "core/convert/dropped.h"

namespace kelmon {

namespace {

// Internal names: the aux-role prefix keeps the roles out of every property
// report, the anonymous-individual prefix keeps the individual out of every
// individual report, and the blank in its name is one no document can write.
constexpr std::string_view kLinkRole = "urn:kelmon-aux-role:universal";
constexpr std::string_view kDataLinkRole = "urn:kelmon-aux-role:universal-data";
constexpr std::string_view kFlagRolePrefix = "urn:kelmon-aux-role:nonempty-";
constexpr std::string_view kHub = "urn:kelmon-anon: universal";

// Deeper nesting of restrictions over U than this is left out rather than risk the stack.
constexpr std::uint32_t kMaxDepth = 4096;

// Where a concept occurs: one that must hold (Positive, as a superclass or an
// assertion) may be replaced by a stronger one, one that may be assumed
// (Negative, as a subclass) by a weaker one.
enum class Polarity : std::uint8_t { Positive, Negative };

Polarity flip(Polarity p) { return p == Polarity::Positive ? Polarity::Negative : Polarity::Positive; }

class Encoder {
 public:
  Encoder(InternalOntology& onto, std::optional<RoleId> universal, std::optional<RoleId> data_universal)
      : onto_(onto), universal_(universal), data_universal_(data_universal) {
    mentions_.assign(onto.concepts.size(), false);
    for (std::uint32_t i = 0; i < onto.concepts.size(); ++i) mentions_[i] = computes_mention(ConceptId{i});
    for (const Axiom& a : onto.axioms) {
      const auto* assertion = std::get_if<ClassAssertion>(&a);
      if (assertion == nullptr) continue;
      asserted_.insert(assertion->concept_id.v);
      if (const auto* conj = std::get_if<And>(&pool().get(assertion->concept_id)))
        for (ConceptId m : conj->members) asserted_.insert(m.v);
    }
  }

  bool mentions(ConceptId c) const { return c.v < mentions_.size() && mentions_[c.v]; }

  // The concept standing for c at polarity p; nullopt when it is out of reach.
  std::optional<ConceptId> rewrite(ConceptId c, Polarity p, std::uint32_t depth = 0) {
    if (!mentions(c)) return c;
    if (depth > kMaxDepth) return std::nullopt;
    const std::uint64_t key = (std::uint64_t{c.v} << 1) | (p == Polarity::Negative ? 1u : 0u);
    if (auto it = memo_.find(key); it != memo_.end()) return it->second;
    std::optional<ConceptId> out = rewrite_once(c, p, depth + 1);
    memo_.emplace(key, out);
    return out;
  }

  // Where the concept must hold of an element that exists (an asserted
  // individual, a class some individual is asserted in), each conjunct ∀U.D
  // simply says D holds everywhere: those D are moved to `everywhere`, which
  // needs no hub. Returns the rest of the concept.
  ConceptId hoist_universal(ConceptId c, std::vector<ConceptId>& everywhere) {
    const Concept value = pool().get(c);
    auto hoisted = [&](ConceptId m) {
      const auto* all = std::get_if<All>(&pool().get(m));
      if (all == nullptr || all->role.id != universal_ || mentions(all->filler)) return false;
      everywhere.push_back(all->filler);
      return true;
    };
    if (const auto* conj = std::get_if<And>(&value)) {
      std::vector<ConceptId> rest;
      for (ConceptId m : conj->members)
        if (!hoisted(m)) rest.push_back(m);
      if (rest.size() == conj->members.size()) return c;
      return pool().mk_and(std::move(rest));
    }
    return hoisted(c) ? top() : c;
  }

  bool told_nonempty_class(ConceptId c) { return asserted_.contains(c.v); }
  ConceptId top_concept() { return top(); }

  // The class axioms the encoding needs: C ⊑ flag(C) per flag, and ⊤ ⊑ ∃w.{o}.
  std::vector<Axiom> take_support_axioms() { return std::move(support_); }

 private:
  ConceptPool& pool() { return onto_.concepts; }
  ConceptId top() { return pool().intern(Top{}); }
  ConceptId bottom() { return pool().intern(Bottom{}); }
  bool is_top(ConceptId c) { return std::holds_alternative<Top>(pool().get(c)); }
  bool is_bottom(ConceptId c) { return std::holds_alternative<Bottom>(pool().get(c)); }
  bool universal(Role r) const { return r.id == universal_ || r.id == data_universal_; }
  bool data(Role r) const { return r.id == data_universal_; }

  // Children are interned before their parents, so one forward pass suffices.
  bool computes_mention(ConceptId c) {
    auto below = [&](ConceptId x) { return x.v < c.v && mentions_[x.v]; };
    return std::visit(Overload{
                          [&](const Self& x) { return universal(x.role); },
                          [&](const Not& x) { return below(x.operand); },
                          [&](const And& x) {
                            for (ConceptId m : x.members)
                              if (below(m)) return true;
                            return false;
                          },
                          [&](const Or& x) {
                            for (ConceptId m : x.members)
                              if (below(m)) return true;
                            return false;
                          },
                          [&](const Some& x) { return universal(x.role) || below(x.filler); },
                          [&](const All& x) { return universal(x.role) || below(x.filler); },
                          [&](const Min& x) { return universal(x.role) || below(x.filler); },
                          [&](const Max& x) { return universal(x.role) || below(x.filler); },
                          [](const auto&) { return false; },
                      },
                      pool().get(c));
  }

  // A concept some individual is asserted to belong to, or a nominal: ∃U over it holds everywhere.
  bool told_nonempty(ConceptId c) {
    return asserted_.contains(c.v) || std::holds_alternative<Nominal>(pool().get(c));
  }

  Role link() {
    if (!link_) link_ = Role::named(onto_.vocabulary.roles.intern(kLinkRole));
    return *link_;
  }
  // The stand-in for U, or for the universal data property, which links
  // individuals to data values alone.
  Role link_for(Role r) {
    if (!data(r)) return link();
    if (!data_link_) {
      data_link_ = Role::named(onto_.vocabulary.roles.intern(kDataLinkRole));
      onto_.mark_data_role(data_link_->id);
    }
    return *data_link_;
  }

  // ∃w.({o} ⊓ ∃f_C.⊤): holds everywhere once C has an element, by C ⊑ it and
  // ⊤ ⊑ ∃w.{o}; so it is implied by ∃U.C.
  ConceptId nonempty_flag(ConceptId c) {
    if (auto it = flags_.find(c.v); it != flags_.end()) return it->second;
    if (!hub_) {
      const IndividualId hub = onto_.vocabulary.individuals.intern(kHub);
      hub_ = pool().intern(Nominal{hub});
      support_.push_back(DeclareNamedIndividual{hub});
      support_.push_back(SubClassOf{top(), pool().intern(Some{*hub_, link()})});
    }
    const std::string name = std::string(kFlagRolePrefix) + std::to_string(flags_.size());
    const Role flag = Role::named(onto_.vocabulary.roles.intern(name));
    const ConceptId marked = pool().mk_and_pair(*hub_, pool().intern(Some{top(), flag}));
    const ConceptId out = pool().intern(Some{marked, link()});
    support_.push_back(SubClassOf{c, out});
    flags_.emplace(c.v, out);
    return out;
  }

  // ∃U.f at polarity p, with f already rewritten at p. Whether a data range
  // has a value is not an element the hub can be told of.
  std::optional<ConceptId> some_universal(Role u, ConceptId f, Polarity p) {
    if (is_top(f)) return top();  // the domain is never empty
    if (is_bottom(f)) return bottom();
    if (told_nonempty(f)) return top();
    if (p == Polarity::Positive) return pool().intern(Some{f, link_for(u)});
    if (data(u)) return std::nullopt;
    return nonempty_flag(f);
  }

  std::optional<ConceptId> rewrite_once(ConceptId c, Polarity p, std::uint32_t depth) {
    const Concept concept_value = pool().get(c);  // copied: interning may move storage lists
    auto sub = [&](ConceptId x, Polarity q) { return rewrite(x, q, depth); };
    return std::visit(
        Overload{
            [&](const Self&) -> std::optional<ConceptId> { return top(); },  // U links each element to itself
            [&](const Not& x) -> std::optional<ConceptId> {
              auto inner = sub(x.operand, flip(p));
              if (!inner) return std::nullopt;
              return pool().intern(Not{*inner});
            },
            [&](const And& x) -> std::optional<ConceptId> {
              std::vector<ConceptId> members;
              for (ConceptId m : x.members) {
                auto r = sub(m, p);
                if (!r) return std::nullopt;
                members.push_back(*r);
              }
              return pool().mk_and(std::move(members));
            },
            [&](const Or& x) -> std::optional<ConceptId> {
              std::vector<ConceptId> members;
              for (ConceptId m : x.members) {
                auto r = sub(m, p);
                if (!r) return std::nullopt;
                members.push_back(*r);
              }
              return pool().mk_or(std::move(members));
            },
            [&](const Some& x) -> std::optional<ConceptId> {
              auto f = sub(x.filler, p);
              if (!f) return std::nullopt;
              if (!universal(x.role)) return pool().intern(Some{*f, x.role});
              return some_universal(x.role, *f, p);
            },
            // ∀U.f = ¬∃U.¬f, the existential at the other polarity.
            [&](const All& x) -> std::optional<ConceptId> {
              auto f = sub(x.filler, p);
              if (!f) return std::nullopt;
              if (!universal(x.role)) return pool().intern(All{*f, x.role});
              if (is_top(*f)) return top();
              if (is_bottom(*f)) return bottom();
              if (told_nonempty(pool().intern(Not{*f}))) return bottom();
              if (p == Polarity::Negative) return pool().intern(All{*f, link_for(x.role)});
              if (data(x.role)) return std::nullopt;
              return pool().intern(Not{nonempty_flag(pool().intern(Not{*f}))});
            },
            [&](const Min& x) -> std::optional<ConceptId> {
              auto f = sub(x.filler, p);
              if (!f) return std::nullopt;
              if (!universal(x.role)) return pool().mk_min(x.n, x.role, *f);
              if (x.n == 0) return top();
              if (is_bottom(*f)) return bottom();
              if (p == Polarity::Positive) return pool().mk_min(x.n, link_for(x.role), *f);
              if (x.n == 1) return some_universal(x.role, *f, p);
              return std::nullopt;  // "at least n elements in f" cannot be assumed through one hub
            },
            // The filler of an at-most restriction occurs at the other polarity.
            [&](const Max& x) -> std::optional<ConceptId> {
              auto f = sub(x.filler, flip(p));
              if (!f) return std::nullopt;
              if (!universal(x.role)) return pool().intern(Max{x.n, *f, x.role});
              if (is_bottom(*f)) return top();
              if (p == Polarity::Negative) return pool().intern(Max{x.n, *f, link_for(x.role)});
              if (x.n != 0) return std::nullopt;  // a global count of f's elements
              auto some = some_universal(x.role, *f, flip(p));
              if (!some) return std::nullopt;
              return pool().intern(Not{*some});
            },
            [&](const auto&) -> std::optional<ConceptId> { return c; },
        },
        concept_value);
  }

  InternalOntology& onto_;
  std::optional<RoleId> universal_, data_universal_;
  std::vector<bool> mentions_;
  tsl::robin_set<std::uint32_t> asserted_;
  tsl::robin_map<std::uint64_t, std::optional<ConceptId>> memo_;
  tsl::robin_map<std::uint32_t, ConceptId> flags_;
  std::optional<Role> link_, data_link_;
  std::optional<ConceptId> hub_;
  std::vector<Axiom> support_;
};

// The axiom with every concept rewritten, split into what it says one way at a
// time where a concept occurs at both polarities; nullopt when out of reach.
std::optional<std::vector<Axiom>> encode_axiom(const Axiom& axiom, Encoder& enc) {
  using P = Polarity;
  auto one = [](Axiom a) { return std::optional<std::vector<Axiom>>(std::vector<Axiom>{std::move(a)}); };
  auto subclass = [&](ConceptId sub, ConceptId sup) -> std::optional<Axiom> {
    auto s = enc.rewrite(sub, P::Negative);
    auto t = enc.rewrite(sup, P::Positive);
    if (!s || !t) return std::nullopt;
    return SubClassOf{*s, *t};
  };
  // ⊤ ⊑ D for each hoisted D, then the axiom itself over what is left.
  auto with_everywhere = [&](const std::vector<ConceptId>& everywhere,
                             std::optional<Axiom> rest) -> std::optional<std::vector<Axiom>> {
    std::vector<Axiom> out;
    for (ConceptId d : everywhere) {
      auto a = subclass(enc.top_concept(), d);
      if (!a) return std::nullopt;
      out.push_back(std::move(*a));
    }
    if (rest) out.push_back(std::move(*rest));
    return out;
  };
  return std::visit(
      Overload{
          [&](const SubClassOf& x) -> std::optional<std::vector<Axiom>> {
            std::vector<ConceptId> everywhere;
            ConceptId sup = x.sup;
            if (enc.told_nonempty_class(x.sub)) sup = enc.hoist_universal(x.sup, everywhere);
            auto a = subclass(x.sub, sup);
            if (!a) return std::nullopt;
            return with_everywhere(everywhere, std::move(*a));
          },
          [&](const EquivalentClasses& x) -> std::optional<std::vector<Axiom>> {
            std::vector<Axiom> out;
            for (std::size_t i = 1; i < x.members.size(); ++i) {
              auto there = subclass(x.members[0], x.members[i]);
              auto back = subclass(x.members[i], x.members[0]);
              if (!there || !back) return std::nullopt;
              out.push_back(std::move(*there));
              out.push_back(std::move(*back));
            }
            return out;
          },
          [&](const DisjointClasses& x) -> std::optional<std::vector<Axiom>> {
            std::vector<ConceptId> members;
            for (ConceptId m : x.members) {
              auto r = enc.rewrite(m, P::Negative);
              if (!r) return std::nullopt;
              members.push_back(*r);
            }
            return one(DisjointClasses{std::move(members)});
          },
          // The parts are both unioned into the class and kept apart.
          [&](const DisjointUnion&) -> std::optional<std::vector<Axiom>> { return std::nullopt; },
          [&](const ObjectPropertyDomain& x) -> std::optional<std::vector<Axiom>> {
            auto r = enc.rewrite(x.domain, P::Positive);
            if (!r) return std::nullopt;
            return one(ObjectPropertyDomain{x.role, *r});
          },
          [&](const ObjectPropertyRange& x) -> std::optional<std::vector<Axiom>> {
            auto r = enc.rewrite(x.range, P::Positive);
            if (!r) return std::nullopt;
            return one(ObjectPropertyRange{x.role, *r});
          },
          [&](const ClassAssertion& x) -> std::optional<std::vector<Axiom>> {
            std::vector<ConceptId> everywhere;
            auto r = enc.rewrite(enc.hoist_universal(x.concept_id, everywhere), P::Positive);
            if (!r) return std::nullopt;
            return with_everywhere(everywhere, ClassAssertion{*r, x.individual});
          },
          [&](const auto&) -> std::optional<std::vector<Axiom>> { return one(axiom); },
      },
      axiom);
}

bool axiom_mentions(const Axiom& axiom, const Encoder& enc) {
  auto any = [&](const std::vector<ConceptId>& cs) {
    for (ConceptId c : cs)
      if (enc.mentions(c)) return true;
    return false;
  };
  return std::visit(Overload{
                        [&](const SubClassOf& x) { return enc.mentions(x.sub) || enc.mentions(x.sup); },
                        [&](const EquivalentClasses& x) { return any(x.members); },
                        [&](const DisjointClasses& x) { return any(x.members); },
                        [&](const DisjointUnion& x) { return any(x.parts); },
                        [&](const ObjectPropertyDomain& x) { return enc.mentions(x.domain); },
                        [&](const ObjectPropertyRange& x) { return enc.mentions(x.range); },
                        [&](const ClassAssertion& x) { return enc.mentions(x.concept_id); },
                        [](const auto&) { return false; },
                    },
                    axiom);
}

}  // namespace

void encode_universal_object_property(InternalOntology& onto) {
  const auto object = onto.vocabulary.roles.get(owl::vocab::kOwlTopObjectProperty);
  const auto data = onto.vocabulary.roles.get(owl::vocab::kOwlTopDataProperty);
  if (!object && !data) return;
  Encoder enc(onto, object ? std::optional<RoleId>(object->id) : std::nullopt,
              data ? std::optional<RoleId>(data->id) : std::nullopt);
  std::vector<Axiom> kept;
  kept.reserve(onto.axioms.size());
  bool changed = false;
  for (Axiom& axiom : onto.axioms) {
    if (!axiom_mentions(axiom, enc)) {
      kept.push_back(std::move(axiom));
      continue;
    }
    changed = true;
    const AxiomKind kind = axiom_kind(axiom);
    std::optional<std::vector<Axiom>> encoded = encode_axiom(axiom, enc);
    if (!encoded) {
      count_dropped_axiom(onto.dropped, dropped_text(axiom_kind_name(kind), Unsupported(UnsupportedConcept{
                                                                               "a restriction over a universal property"})));
      continue;
    }
    for (Axiom& a : *encoded) kept.push_back(std::move(a));
  }
  // Every axiom has moved into `kept`, so it goes back even when nothing changed.
  if (changed)
    for (Axiom& a : enc.take_support_axioms()) kept.push_back(std::move(a));
  onto.axioms = std::move(kept);
}

}  // namespace kelmon
