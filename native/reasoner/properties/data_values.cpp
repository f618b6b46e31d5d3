/*
 * Lists data property values that follow from asserted ones once the ontology passes the
 * consistency gate. One pass over the axioms collects sub- and equivalent-property links, unites
 * same-individual names in a parent map, and gathers each value asserted of a named subject. Each
 * asserted value is then copied to every name united with its subject and to every property
 * reachable above its own. The result is sorted, repeats are removed, and records whose subject
 * has the anonymous prefix are dropped last.
 */
#include "reasoner/properties/data_values.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/data/datatype_iri.h"
#include "reasoner/properties/consistency_gate.h"

namespace kelmon::reasoner {

namespace {

// Subjects whose name starts with this prefix are removed from the output, after merging has
// already spread their values.
constexpr std::string_view kAnonPrefix = "urn:kelmon-anon:";

// The entry of a name; the name itself when it has none.
std::string_view parent_of(const SameIndividualParents& parents, std::string_view name) {
  // The returned view points into the map's entry, so it stays valid only until that entry is
  // overwritten.
  auto it = parents.find(std::string(name));
  return it == parents.end() ? name : std::string_view(it->second);
}

// Every property reachable from `p` over (sub, sup) pairs, `p` included, in byte order.
std::set<std::string_view> super_properties(
    const tsl::robin_map<std::string_view, std::vector<std::string_view>>& sups, std::string_view p) {
  // An equivalence makes p and q reach each other; the loop still ends because a name is pushed
  // only the first time it enters the set.
  std::set<std::string_view> reached = {p};
  std::vector<std::string_view> stack = {p};
  while (!stack.empty()) {
    const std::string_view x = stack.back();
    stack.pop_back();
    auto it = sups.find(x);
    if (it == sups.end()) continue;
    for (std::string_view y : it->second) {
      if (reached.insert(y).second) stack.push_back(y);
    }
  }
  return reached;
}

}  // namespace

// Plain literals get xsd:string; only language-tagged ones get rdf:langString and a non-empty
// third element.
std::array<std::string, 3> render_literal(const owl::Literal& literal) {
  switch (literal.form) {
    case owl::LiteralForm::Plain: return {literal.lexical, std::string(datatype_iri::xsd_string), ""};
    case owl::LiteralForm::Typed: return {literal.lexical, std::string(literal.datatype.iri.str()), ""};
    case owl::LiteralForm::LanguageTagged:
      return {literal.lexical, std::string(datatype_iri::rdf_lang_string), std::string(literal.language.str())};
  }
  // Reached only for a form value outside the three cases.
  return {literal.lexical, std::string(datatype_iri::xsd_string), ""};
}

// Walks parents until a name has no entry or maps to itself, then points every name on that path
// straight at the root: with a→b and b→c, the root is c and afterwards both a and b map to c.
std::string canonical_name(SameIndividualParents& parents, std::string_view name) {
  std::string root(name);
  for (std::string_view next = parent_of(parents, root); next != root; next = parent_of(parents, root)) {
    // Copied, because the next parent_of builds a key from root while next still views a map
    // entry.
    root = std::string(next);
  }
  std::string current(name);
  while (current != root) {
    // Copied before the write, since the view it came from is the very entry being overwritten.
    std::string next(parent_of(parents, current));
    parents[current] = root;
    current = std::move(next);
  }
  return root;
}

Result<std::vector<DataValueRecord>> inferred_data_property_assertions(const owl::LoadedOntology& loaded,
                                                                       const Options& options, ListNotes* notes) {
  // A decided inconsistency ends the call with its error before any values are gathered.
  if (auto gate = consistency_gate(loaded, options, notes); !gate) return std::unexpected(std::move(gate.error()));

  // Keys and values view strings inside the loaded axioms, which must outlive this map.
  tsl::robin_map<std::string_view, std::vector<std::string_view>> sups;
  SameIndividualParents parents;
  std::set<std::string> individuals;
  std::vector<DataValueRecord> asserted;
  std::vector<std::string_view> named;
  for (const auto& annotated : loaded.axioms) {
    const owl::Axiom& axiom = annotated.axiom;
    if (const auto* sub = std::get_if<owl::SubDataPropertyOf>(&axiom)) {
      sups[sub->sub.iri.str()].push_back(sub->sup.iri.str());
    } else if (const auto* eq = std::get_if<owl::EquivalentDataProperties>(&axiom)) {
      for (const auto& a : eq->members) {
        for (const auto& b : eq->members) {
          // Every member gets every other member as a super property, so equivalence links both
          // ways.
          if (&a != &b) sups[a.iri.str()].push_back(b.iri.str());
        }
      }
    } else if (const auto* same = std::get_if<owl::SameIndividual>(&axiom)) {
      // Anonymous members are skipped; the buffer is reused across axioms.
      named.clear();
      for (const auto& member : same->members) {
        if (const auto* n = std::get_if<owl::NamedIndividual>(&member)) named.push_back(n->iri.str());
      }
      // Uniting consecutive names joins them all: {a, b, c} unites a with b, then b with c. An
      // axiom with fewer than two named members adds nothing.
      for (std::size_t i = 0; i + 1 < named.size(); ++i) {
        individuals.emplace(named[i]);
        individuals.emplace(named[i + 1]);
        const std::string r1 = canonical_name(parents, named[i]);
        const std::string r2 = canonical_name(parents, named[i + 1]);
        // The first root is hung under the second; equal roots are already joined.
        if (r1 != r2) parents[r1] = r2;
      }
    } else if (const auto* value = std::get_if<owl::DataPropertyAssertion>(&axiom)) {
      const auto* subject = std::get_if<owl::NamedIndividual>(&value->subject);
      // Values of anonymous subjects are not collected.
      if (subject == nullptr) continue;
      individuals.emplace(subject->iri.str());
      auto [lexical, datatype, lang] = render_literal(value->value);
      asserted.push_back({std::string(subject->iri.str()), std::string(value->property.iri.str()), std::move(lexical),
                          std::move(datatype), std::move(lang)});
    }
  }

  tsl::robin_map<std::string, std::vector<std::string>> members_of;
  // The ordered set makes each group list its names in byte order.
  for (const std::string& n : individuals) members_of[canonical_name(parents, n)].push_back(n);

  std::vector<DataValueRecord> records;
  for (const DataValueRecord& r : asserted) {
    auto it = members_of.find(canonical_name(parents, r[0]));
    const std::vector<std::string> alone = {r[0]};
    const std::vector<std::string>& members = it == members_of.end() ? alone : it->second;
    // With p ⊑ q and subject a the same as b, one value of a for p yields four records: (a, p),
    // (a, q), (b, p) and (b, q).
    const std::set<std::string_view> properties = super_properties(sups, r[1]);
    for (const std::string& m : members) {
      for (std::string_view q : properties) records.push_back({m, std::string(q), r[2], r[3], r[4]});
    }
  }
  // Sorting puts equal records side by side, so unique can drop the repeats that overlapping
  // groups and paths produce.
  std::stable_sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  // Filtering comes after expansion, so values asserted of an anonymous-prefixed name still reach
  // the named individuals it was merged with.
  std::erase_if(records, [](const DataValueRecord& r) { return r[0].starts_with(kAnonPrefix); });
  return records;
}

}  // namespace kelmon::reasoner
