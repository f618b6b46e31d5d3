/*
 * Turns each told disjointness axiom into every pair of its members, with each pair ordered by
 * IRI. told_pairs_of first runs the consistency gate. It then gathers the member IRIs of each
 * axiom of the requested kind through a per-kind callback, expands them with told_disjoint_pairs,
 * and sorts and deduplicates the union. Object axioms contribute only their named properties,
 * while data axioms contribute every member.
 */
#include "reasoner/properties/told_disjoint.h"

#include <algorithm>

#include "reasoner/properties/consistency_gate.h"

namespace kelmon::reasoner {

PropertyPairs told_disjoint_pairs(const std::vector<std::string_view>& members) {
  PropertyPairs pairs;
  for (size_t i = 0; i < members.size(); ++i) {
    for (size_t j = i + 1; j < members.size(); ++j) {
      // minmax compares the views byte by byte, so members listed as "b", "a" give ("a", "b") and
      // a pair does not depend on listing order.
      const auto [low, high] = std::minmax(members[i], members[j]);
      pairs.emplace_back(std::string(low), std::string(high));
    }
  }
  return pairs;
}

namespace {

// Gate, then the pairs of every axiom of kind Axiom, sorted and deduplicated.
template <class Axiom, class Members>
Result<PropertyPairs> told_pairs_of(const owl::LoadedOntology& loaded, const Options& options, Members members_of) {
  if (auto gate = consistency_gate(loaded, options); !gate) return std::unexpected(std::move(gate.error()));
  PropertyPairs pairs;
  std::vector<std::string_view> members;
  for (const auto& annotated : loaded.axioms) {
    const auto* axiom = std::get_if<Axiom>(&annotated.axiom);
    if (axiom == nullptr) continue;
    // One buffer is reused across axioms and cleared each time, so no axiom's pairs pick up
    // another axiom's members.
    members.clear();
    members_of(*axiom, members);
    auto found = told_disjoint_pairs(members);
    pairs.insert(pairs.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  }
  // A pair stated by two axioms, or twice by one, is kept only once after sorting and unique.
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  return pairs;
}

}  // namespace

Result<PropertyPairs> disjoint_object_properties(const owl::LoadedOntology& loaded, const Options& options) {
  return told_pairs_of<owl::DisjointObjectProperties>(
      loaded, options, [](const owl::DisjointObjectProperties& axiom, std::vector<std::string_view>& out) {
        for (const auto& member : axiom.members) {
          if (const auto* named = std::get_if<owl::ObjectProperty>(&member)) out.push_back(named->iri.str());
        }
      });
}

Result<PropertyPairs> disjoint_data_properties(const owl::LoadedOntology& loaded, const Options& options) {
  return told_pairs_of<owl::DisjointDataProperties>(
      loaded, options, [](const owl::DisjointDataProperties& axiom, std::vector<std::string_view>& out) {
        for (const auto& member : axiom.members) out.push_back(member.iri.str());
      });
}

}  // namespace kelmon::reasoner
