#include "reasoner/kernel/profile/one_point_model.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/data/dkey_encode.h"
#include "owl/vocabulary.h"

namespace kelmon::reasoner {

namespace {

// The truth of every concept at the one element, computed bottom-up: concepts
// only refer to concepts interned before them.
class OnePoint {
 public:
  OnePoint(const InternalOntology& ir, bool full) : full_(full), truth_(ir.concepts.size()) {
    for (std::size_t i = 0; i < truth_.size(); ++i) {
      next_ = i;
      truth_[i] = eval(ir.concepts.get(ConceptId{static_cast<std::uint32_t>(i)}));
    }
  }

  // A concept that referred to one not yet evaluated: nothing may be concluded.
  bool sound() const { return sound_; }
  void done_evaluating() { next_ = truth_.size(); }

  bool holds(const Axiom& axiom) const {
    return std::visit([&](const auto& a) { return holds_axiom(a); }, axiom);
  }

 private:
  bool at(ConceptId c) const {
    if (c.v >= next_) sound_ = false;
    return c.v < truth_.size() && truth_[c.v];
  }

  bool eval(const Concept& c) const {
    return std::visit(
        [&](const auto& x) -> bool {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, Top>) return true;
          else if constexpr (std::is_same_v<T, Bottom>) return false;
          else if constexpr (std::is_same_v<T, Atomic>) return full_;
          else if constexpr (std::is_same_v<T, Nominal>) return true;  // every individual names the element
          else if constexpr (std::is_same_v<T, Self>) return full_;
          else if constexpr (std::is_same_v<T, Not>) return !at(x.operand);
          else if constexpr (std::is_same_v<T, And>)
            return std::all_of(x.members.begin(), x.members.end(), [&](ConceptId m) { return at(m); });
          else if constexpr (std::is_same_v<T, Or>)
            return std::any_of(x.members.begin(), x.members.end(), [&](ConceptId m) { return at(m); });
          else if constexpr (std::is_same_v<T, Some>) return full_ && at(x.filler);
          else if constexpr (std::is_same_v<T, All>) return !full_ || at(x.filler);
          // The element has one successor (full) or none: at least n of them
          // that are fillers, at most n of them.
          else if constexpr (std::is_same_v<T, Min>) return x.n == 0 || (x.n == 1 && full_ && at(x.filler));
          else return x.n >= 1 || !full_ || !at(x.filler);
        },
        c);
  }

  static bool at_most_one(const std::vector<bool>& values) { return std::count(values.begin(), values.end(), true) <= 1; }

  bool holds_axiom(const SubClassOf& a) const { return !at(a.sub) || at(a.sup); }
  bool holds_axiom(const EquivalentClasses& a) const {
    return std::all_of(a.members.begin(), a.members.end(), [&](ConceptId m) { return at(m) == at(a.members[0]); });
  }
  bool holds_axiom(const DisjointClasses& a) const {
    std::vector<bool> v;
    for (ConceptId m : a.members) v.push_back(at(m));
    return at_most_one(v);
  }
  bool holds_axiom(const DisjointUnion& a) const {
    std::vector<bool> v;
    for (ConceptId m : a.parts) v.push_back(at(m));
    const bool any = std::find(v.begin(), v.end(), true) != v.end();
    return at_most_one(v) && any == full_;  // the united class is an atom
  }
  // All roles are equal (all full or all empty): inclusions, equivalences,
  // inverses, transitivity, symmetry and functionality hold either way.
  bool holds_axiom(const SubObjectPropertyOf&) const { return true; }
  bool holds_axiom(const EquivalentObjectProperties&) const { return true; }
  // Two full roles (even one role named twice) share the pair (d, d).
  bool holds_axiom(const DisjointObjectProperties& a) const { return !full_ || a.roles.size() < 2; }
  bool holds_axiom(const InverseObjectProperties&) const { return true; }
  bool holds_axiom(const ObjectPropertyDomain& a) const { return !full_ || at(a.domain); }
  bool holds_axiom(const ObjectPropertyRange& a) const { return !full_ || at(a.range); }
  bool holds_axiom(const TransitiveRole&) const { return true; }
  bool holds_axiom(const SymmetricRole&) const { return true; }
  bool holds_axiom(const AsymmetricRole&) const { return !full_; }
  bool holds_axiom(const ReflexiveRole&) const { return full_; }
  bool holds_axiom(const IrreflexiveRole&) const { return !full_; }
  bool holds_axiom(const FunctionalRole&) const { return true; }
  bool holds_axiom(const InverseFunctionalRole&) const { return true; }
  bool holds_axiom(const ClassAssertion& a) const { return at(a.concept_id); }
  bool holds_axiom(const ObjectPropertyAssertion&) const { return full_; }
  bool holds_axiom(const NegativeObjectPropertyAssertion&) const { return !full_; }
  bool holds_axiom(const SameIndividual&) const { return true; }
  // Every individual names the one element; an individual named twice differs from itself.
  bool holds_axiom(const DifferentIndividuals& a) const { return a.individuals.size() < 2; }
  bool holds_axiom(const DeclareClass&) const { return true; }
  bool holds_axiom(const DeclareObjectProperty&) const { return true; }
  bool holds_axiom(const DeclareNamedIndividual&) const { return true; }

  bool full_;
  std::vector<bool> truth_;
  std::size_t next_ = 0;  // the concept being evaluated; axioms see them all
  mutable bool sound_ = true;
};

// Data values are not the element, and the universal and the empty property
// keep their meaning whatever the model does with the others: an ontology
// whose converted form still names any of them is not judged here.
bool judged_here(const InternalOntology& ir) {
  if (std::find(ir.data_roles.begin(), ir.data_roles.end(), true) != ir.data_roles.end()) return false;
  const auto& roles = ir.vocabulary.roles;
  for (std::uint32_t r = 0; r < roles.size(); ++r) {
    const std::string_view name = roles.name(RoleId{r});
    if (name == owl::vocab::kOwlBottomObjectProperty || name == owl::vocab::kOwlBottomDataProperty ||
        name == owl::vocab::kOwlTopObjectProperty || name == owl::vocab::kOwlTopDataProperty)
      return false;
  }
  const auto& classes = ir.vocabulary.classes;
  for (std::uint32_t c = 0; c < classes.size(); ++c)
    if (classes.name(ClassId{c}).starts_with(dkey_prefix)) return false;
  return true;
}

bool model_holds(const InternalOntology& ir, bool full) {
  if (!judged_here(ir)) return false;
  OnePoint point(ir, full);
  point.done_evaluating();
  return point.sound() &&
         std::all_of(ir.axioms.begin(), ir.axioms.end(), [&](const Axiom& a) { return point.holds(a); });
}

}  // namespace

bool everything_model_holds(const InternalOntology& ir) { return model_holds(ir, true); }

bool nothing_model_holds(const InternalOntology& ir) { return model_holds(ir, false); }

}  // namespace kelmon::reasoner
