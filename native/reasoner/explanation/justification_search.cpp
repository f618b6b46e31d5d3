#include "reasoner/explanation/justification_search.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <variant>

#include "owl/structural.h"
#include "reasoner/explanation/candidates.h"
#include "reasoner/explanation/oracle_mode.h"
#include "reasoner/explanation/search_budget.h"
#include "reasoner/explanation/subset_ontology.h"

namespace kelmon::explain {

namespace {

using Indices = std::vector<std::uint32_t>;

// QuickXplain over candidate indices: `background` holds the indices added to
// the search's background, `subset` those to minimise; the answer keeps
// candidate order because D1 comes from the front half.
class QuickXplain {
 public:
  QuickXplain(EntailmentOracle& oracle, const std::vector<owl::Axiom>& background,
              const std::vector<owl::Axiom>& candidates, const JustifyQuery& query)
      : oracle_(oracle), background_(background), candidates_(candidates), query_(query) {}

  Result<Indices> run(const Indices& extra, bool check, std::span<const std::uint32_t> subset) {
    if (check) {
      auto entailed = entails(extra);
      if (!entailed) return std::unexpected(entailed.error());
      if (*entailed) return Indices{};
    }
    if (subset.size() == 1) return Indices{subset[0]};
    const std::size_t k = subset.size() / 2;
    const auto front = subset.first(k);
    const auto back = subset.subspan(k);
    Indices with_front = extra;
    with_front.insert(with_front.end(), front.begin(), front.end());
    auto d2 = run(with_front, true, back);
    if (!d2) return d2;
    Indices with_d2 = extra;
    with_d2.insert(with_d2.end(), d2->begin(), d2->end());
    auto d1 = run(with_d2, !d2->empty(), front);
    if (!d1) return d1;
    d1->insert(d1->end(), d2->begin(), d2->end());
    return d1;
  }

 private:
  Result<bool> entails(const Indices& extra) {
    std::vector<const owl::Axiom*> chosen;
    chosen.reserve(extra.size());
    for (std::uint32_t i : extra) chosen.push_back(&candidates_[i]);
    return oracle_.entails(build_subset_ontology(background_, chosen), query_);
  }

  EntailmentOracle& oracle_;
  const std::vector<owl::Axiom>& background_;
  const std::vector<owl::Axiom>& candidates_;
  const JustifyQuery& query_;
};

Justification axioms_at(const std::vector<owl::Axiom>& candidates, const Indices& indices) {
  Justification j;
  j.reserve(indices.size());
  for (std::uint32_t i : indices) j.push_back(candidates[i]);
  return j;
}

// The index of the first candidate equal to each candidate, so that copies of
// one axiom (left by stripping annotations) count as one.
Indices first_equal_indices(const std::vector<owl::Axiom>& candidates) {
  std::map<std::string, std::uint32_t> first;
  Indices result(candidates.size());
  for (std::uint32_t i = 0; i < candidates.size(); ++i) {
    std::string key;
    owl::append_structural_key(candidates[i], key);
    result[i] = first.try_emplace(std::move(key), i).first->second;
  }
  return result;
}

}  // namespace

Result<Justification> minimise_justification(EntailmentOracle& oracle, const std::vector<owl::Axiom>& background,
                                             const std::vector<owl::Axiom>& candidates, const JustifyQuery& query) {
  auto alone = oracle.entails(build_subset_ontology(background, std::span<const owl::Axiom>{}), query);
  if (!alone) return std::unexpected(alone.error());
  if (*alone || candidates.empty()) return Justification{};
  if (candidates.size() == 1) return Justification{candidates[0]};
  Indices all(candidates.size());
  for (std::uint32_t i = 0; i < all.size(); ++i) all[i] = i;
  auto found = QuickXplain(oracle, background, candidates, query).run({}, true, all);
  if (!found) return std::unexpected(found.error());
  return axioms_at(candidates, *found);
}

Result<std::optional<Justification>> find_justification(EntailmentOracle& unbudgeted,
                                                        const std::vector<owl::Axiom>& non_logical,
                                                        const std::vector<owl::Axiom>& logical,
                                                        const JustifyQuery& query) {
  // One search, one bound: a minimisation over many hard subsets would
  // otherwise run for as long as its tests add up to. Its tests past the
  // bound cannot decide, and a cut minimisation has nothing minimal to show.
  BudgetedOracle oracle = search_budget(unbudgeted);
  const std::vector<owl::Axiom> background = search_background(non_logical, logical, query, oracle.conversion());
  OracleModeRestore restore(enable_saturation_oracle(oracle, background, logical, query));
  auto candidates = justification_candidates(oracle, background, logical, query);
  if (!candidates) return std::unexpected(candidates.error());
  if (!*candidates) return std::optional<Justification>();
  auto j = minimise_justification(oracle, background, **candidates, query);
  if (!j) return std::unexpected(j.error());
  return std::optional<Justification>(std::move(*j));
}

Result<std::vector<Justification>> find_all_justifications(EntailmentOracle& unbudgeted,
                                                           const std::vector<owl::Axiom>& non_logical,
                                                           const std::vector<owl::Axiom>& logical,
                                                           const JustifyQuery& query, std::uint64_t max,
                                                           bool* undecided) {
  BudgetedOracle oracle = search_budget(unbudgeted);
  // Only a test that could not decide is passed over; any other error ends the search.
  auto skippable = [&](const ReasonerError& error) {
    if (undecided == nullptr || !std::holds_alternative<NoVerdict>(error)) return false;
    *undecided = true;
    return true;
  };
  const std::vector<owl::Axiom> background = search_background(non_logical, logical, query, oracle.conversion());
  OracleModeRestore restore(enable_saturation_oracle(oracle, background, logical, query));
  auto listed = justification_candidates(oracle, background, logical, query);
  if (!listed) return std::unexpected(listed.error());
  std::vector<Justification> found;
  if (!*listed) return found;
  // Justifications through an axiom conversion dropped are never found.
  if (undecided != nullptr && conversion_drops_axioms(oracle, background, logical)) *undecided = true;
  const std::vector<owl::Axiom>& candidates = **listed;
  const Indices first_equal = first_equal_indices(candidates);

  // A hitting-set tree over justifications. Paths are sorted index sets: two
  // paths with the same members are equal. Entailment only grows with the
  // axioms, which gives two shortcuts that spare most oracle calls: a path
  // that misses a justification already found keeps all of it, so that
  // justification labels the node without a test; and a path that contains a
  // path whose rest entailed nothing leaves less, so it entails nothing either.
  std::vector<Indices> stack{Indices{}};
  std::set<Indices> visited;
  std::vector<Indices> found_sets;
  std::vector<Indices> closed;
  auto disjoint = [](const Indices& a, const Indices& b) {
    for (auto i = a.begin(), j = b.begin(); i != a.end() && j != b.end();) {
      if (*i == *j) return false;
      if (*i < *j) ++i; else ++j;
    }
    return true;
  };
  while (!stack.empty()) {
    Indices path = std::move(stack.back());
    stack.pop_back();
    if (found.size() >= max) continue;  // drain without further oracle calls
    if (!visited.insert(path).second) continue;
    if (std::any_of(closed.begin(), closed.end(), [&](const Indices& c) {
          return std::includes(path.begin(), path.end(), c.begin(), c.end());
        }))
      continue;
    Indices members;
    const auto reused =
        std::find_if(found_sets.begin(), found_sets.end(), [&](const Indices& s) { return disjoint(s, path); });
    if (reused != found_sets.end()) {
      members = *reused;
    } else {
      std::vector<owl::Axiom> rest;
      rest.reserve(candidates.size() - path.size());
      // Removing an axiom removes every copy of it.
      for (std::uint32_t i = 0; i < candidates.size(); ++i)
        if (!std::binary_search(path.begin(), path.end(), first_equal[i])) rest.push_back(candidates[i]);
      auto entailed = oracle.entails(build_subset_ontology(background, rest), query);
      if (!entailed && skippable(entailed.error())) continue;
      if (!entailed) return std::unexpected(entailed.error());
      if (!*entailed) {
        closed.push_back(path);
        continue;
      }
      auto j = minimise_justification(oracle, background, rest, query);
      if (!j && skippable(j.error())) continue;
      if (!j) return std::unexpected(j.error());
      // Each axiom of the justification, as the first candidate equal to it.
      for (const owl::Axiom& a : *j) {
        const auto at = std::find_if(candidates.begin(), candidates.end(),
                                     [&](const owl::Axiom& c) { return owl::structurally_equal(c, a); });
        members.push_back(first_equal[static_cast<std::uint32_t>(at - candidates.begin())]);
      }
      std::sort(members.begin(), members.end());
      members.erase(std::unique(members.begin(), members.end()), members.end());
      if (std::find(found_sets.begin(), found_sets.end(), members) == found_sets.end()) {
        found_sets.push_back(members);
        found.push_back(std::move(*j));
      }
    }
    for (std::uint32_t i : members) {
      Indices child = path;
      child.insert(std::upper_bound(child.begin(), child.end(), i), i);
      stack.push_back(std::move(child));
    }
  }
  // Nothing decided at all is no answer.
  if (found.empty() && undecided != nullptr && *undecided) return std::unexpected(ReasonerError(NoVerdict{}));
  return found;
}

}  // namespace kelmon::explain
