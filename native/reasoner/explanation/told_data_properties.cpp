/*
 * Decides data sub-property and disjointness questions from told axioms alone, without calling the
 * reasoner. Each call builds a ToldDataHierarchy from the axiom set. It holds the told
 * sub-property closure, the properties told equal to or below the bottom data property, and the
 * told disjoint pairs. supers, empty and disjoint_between then answer by set lookups over these
 * three.
 */
#include "reasoner/explanation/told_data_properties.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "owl/vocabulary.h"
#include "reasoner/properties/property_pairs.h"
#include "reasoner/properties/told_disjoint.h"

namespace kelmon::explain {

namespace {

class ToldDataHierarchy {
 public:
  explicit ToldDataHierarchy(const owl::AxiomSet& axioms) : closure_(reasoner::told_subdataproperty_closure(axioms)) {
    for (const auto& annotated : axioms) {
      const owl::Axiom& axiom = annotated.axiom;
      if (const auto* sub = std::get_if<owl::SubDataPropertyOf>(&axiom)) {
        // Only a direct sub-property or equivalence axiom naming bottom marks a property here. A
        // property that reaches bottom through the closure is caught in empty, through its supers.
        if (sub->sup.iri.str() == owl::vocab::kOwlBottomDataProperty) below_bottom_.emplace(sub->sub.iri.str());
      } else if (const auto* eq = std::get_if<owl::EquivalentDataProperties>(&axiom)) {
        bool with_bottom = false;
        for (const auto& m : eq->members) with_bottom |= m.iri.str() == owl::vocab::kOwlBottomDataProperty;
        if (with_bottom)
          for (const auto& m : eq->members) below_bottom_.emplace(m.iri.str());
      } else if (const auto* disjoint = std::get_if<owl::DisjointDataProperties>(&axiom)) {
        std::vector<std::string_view> members;
        for (const auto& m : disjoint->members) members.push_back(m.iri.str());
        for (auto& pair : reasoner::told_disjoint_pairs(members)) disjoint_.push_back(std::move(pair));
      }
    }
  }

  // p itself, the universal property and every told super-property.
  std::set<std::string> supers(std::string_view p) const {
    std::set<std::string> out{std::string(p), std::string(owl::vocab::kOwlTopDataProperty)};
    for (const auto& [sub, sup] : closure_)
      if (sub == p) out.insert(sup);
    return out;
  }

  // p can relate nothing: it is the empty property, lies below it, or lies
  // below two properties told disjoint (a property told disjoint with itself
  // or with the universal one among them).
  bool empty(std::string_view p) const {
    if (p == owl::vocab::kOwlBottomDataProperty) return true;
    const std::set<std::string> up = supers(p);
    for (const std::string& s : up)
      if (below_bottom_.contains(s)) return true;
    // Passing the supers twice catches two properties above p that are told disjoint, for example
    // p below r and s with r disjoint from s. Since supers includes p and the universal property,
    // disjointness with itself or with the universal property is found too.
    return disjoint_between(up, up);
  }

  bool disjoint_between(const std::set<std::string>& a, const std::set<std::string>& b) const {
    for (const auto& [x, y] : disjoint_)
      if ((a.contains(x) && b.contains(y)) || (a.contains(y) && b.contains(x))) return true;
    return false;
  }

 private:
  reasoner::PropertyPairs closure_;
  reasoner::PropertyPairs disjoint_;
  std::set<std::string, std::less<>> below_bottom_;
};

}  // namespace

bool told_sub_data_property(const owl::AxiomSet& axioms, std::string_view p, std::string_view q) {
  // p equal to q, or q being the universal property, needs no axioms. An empty p lies below every
  // q.
  if (p == q || q == owl::vocab::kOwlTopDataProperty) return true;
  const ToldDataHierarchy told(axioms);
  return told.supers(p).contains(std::string(q)) || told.empty(p);
}

bool told_disjoint_data_properties(const owl::AxiomSet& axioms, std::string_view p, std::string_view q) {
  const ToldDataHierarchy told(axioms);
  // Disjoint when either property is empty, or when some super-property of p is told disjoint with
  // some super-property of q.
  return told.empty(p) || told.empty(q) || told.disjoint_between(told.supers(p), told.supers(q));
}

}  // namespace kelmon::explain
