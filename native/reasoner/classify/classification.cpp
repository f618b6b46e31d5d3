/*
 * Answers subsumption, equivalence, direct-subsumer and unsatisfiability queries about a finished
 * classification, by row. It works from a SubsumerStore of subsumers per row, a map from IRI to
 * row, and a set of unsatisfiable rows that count as below every class. owl:Thing and owl:Nothing
 * have no rows and are matched by name; top_rows_, set by the builders, gives the rows equivalent
 * to owl:Thing. Direct subsumers come either from a cache of strict subsumers built on the first
 * query or from a pairwise scan of the store, as set_fast_direct chooses.
 */
#include "reasoner/classify/classification.h"

#include <algorithm>
#include <limits>

#include "common/invariant.h"

namespace kelmon::reasoner {

namespace {
// DirectCache holds rows as u32, so every row it stores must fit under this.
constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();
constexpr std::string_view kOwlThing = "http://www.w3.org/2002/07/owl#Thing";
constexpr std::string_view kOwlNothing = "http://www.w3.org/2002/07/owl#Nothing";

}  // namespace

Classification::Classification(SubsumerStore store, std::vector<std::string> classes, ClassifyStats stats,
                               tsl::robin_map<std::string, std::uint64_t> row_by_iri,
                               tsl::robin_set<std::uint64_t> unsat_rows)
    : store_(std::move(store)),
      classes_(std::move(classes)),
      stats_(std::move(stats)),
      row_by_iri_(std::move(row_by_iri)),
      unsat_rows_(std::move(unsat_rows)),
      direct_once_(std::make_unique<std::once_flag>()) {}

// Defaulted moves work because the once_flag sits behind a unique_ptr; a once_flag itself can be
// neither copied nor moved.
Classification::Classification(Classification&&) noexcept = default;
Classification& Classification::operator=(Classification&&) noexcept = default;
Classification::~Classification() = default;

// Each lookup builds a std::string key; an IRI with no row yields nullopt.
std::optional<std::uint64_t> Classification::row_of(std::string_view iri) const {
  auto it = row_by_iri_.find(std::string(iri));
  if (it == row_by_iri_.end()) return std::nullopt;
  return it->second;
}

// An unsatisfiable r is below every column c, even one the store has no entry for; otherwise the
// store alone decides.
bool Classification::is_subclass_row(std::uint64_t r, std::uint64_t c) const {
  if (unsat_rows_.contains(r)) return true;
  return store_.contains(r, c);
}

bool Classification::is_subclass(std::string_view sub, std::string_view sup) const {
  // owl:Thing and owl:Nothing bound every class, whether or not they have rows.
  if (sup == kOwlThing && knows(sub)) return true;
  if (sub == kOwlNothing && knows(sup)) return true;
  // An inconsistent ontology entails every subsumption, owl:Thing below any class included.
  if (stats_.inconsistent != 0 && knows(sub) && knows(sup)) return true;
  // owl:Thing lies below a named class only when that class's row was recorded as equivalent to
  // owl:Thing.
  if (sub == kOwlThing) {
    auto c = row_of(sup);
    return c && top_rows_.contains(*c);
  }
  // For a satisfiable sub and sup owl:Nothing, row_of(owl:Nothing) finds no row, so the answer is
  // false.
  auto r = row_of(sub);
  if (!r) return false;
  // An unsatisfiable class is below every class, owl:Nothing included, row or not.
  if (unsat_rows_.contains(*r) && knows(sup)) return true;
  auto c = row_of(sup);
  if (!c) return false;
  return is_subclass_row(*r, *c);
}

bool Classification::knows(std::string_view iri) const {
  return iri == kOwlThing || iri == kOwlNothing || row_of(iri).has_value();
}

bool Classification::complete() const {
  // Axioms conversion dropped may entail subsumptions the run never saw.
  return stats_.timed_out_pairs == 0 &&
         !(stats_.saturation_only != 0 && stats_.fragment_kind != FragmentKind::Saturation) &&
         stats_.dropped_axioms.empty();
}

std::vector<std::uint64_t> Classification::subsumers_of(std::uint64_t r) const { return store_.columns(r); }

const DirectCache& Classification::direct_cache() const {
  // call_once makes concurrent first callers wait for a single build. For each satisfiable row,
  // strict keeps its subsumers other than itself, unsatisfiable rows and equivalents, where an
  // equivalent f has i among its own subsumers.
  std::call_once(*direct_once_, [this] {
    auto cache = std::make_unique<DirectCache>();
    const std::uint64_t n = store_.rows();
    cache->strict.resize(n);
    std::vector<bool> marked(n, false);
    for (std::uint64_t i = 0; i < n; ++i) {
      if (unsat_rows_.contains(i)) continue;
      for (std::uint64_t f : subsumers_of(i)) {
        if (!store_.is_dense() && i > kU32Max) break;
        if (f == i || unsat_rows_.contains(f) || store_.contains(f, i)) continue;
        invariant(f <= kU32Max, "class index fits in u32");
        cache->strict[i].push_back(static_cast<std::uint32_t>(f));
      }
    }
    // A row that appears in any strict list has something strictly below it; the remaining
    // satisfiable rows are the leaves. With A ⊑ B only, B is marked and A is a leaf.
    for (const auto& list : cache->strict) {
      for (std::uint32_t f : list) {
        invariant(f < n, "direct cache: row out of range");
        marked[f] = true;
      }
    }
    for (std::uint64_t i = 0; i < n; ++i) {
      if (unsat_rows_.contains(i) || marked[i]) continue;
      invariant(i <= kU32Max, "class index fits in u32");
      cache->leaves.push_back(static_cast<std::uint32_t>(i));
    }
    direct_ = std::move(cache);
  });
  return *direct_;
}

std::vector<std::uint64_t> Classification::direct_fast(std::optional<std::uint64_t> r) const {
  const DirectCache& cache = direct_cache();
  // owl:Nothing, which has no row, and unsatisfiable rows sit below every leaf, so their direct
  // subsumers are the leaves.
  if (!r || unsat_rows_.contains(*r)) return {cache.leaves.begin(), cache.leaves.end()};
  const auto& own = cache.strict[*r];
  std::vector<std::uint32_t> above;
  // Drops each strict subsumer that is strictly above another one: with own = {A, B} and strict[A]
  // = {B}, above = {B} and only A remains. Equivalent subsumers are absent from each other's
  // lists, so both stay.
  for (std::uint32_t p : own) above.insert(above.end(), cache.strict[p].begin(), cache.strict[p].end());
  std::sort(above.begin(), above.end());
  above.erase(std::unique(above.begin(), above.end()), above.end());
  std::vector<std::uint64_t> out;
  for (std::uint32_t e : own) {
    if (!std::binary_search(above.begin(), above.end(), e)) out.push_back(e);
  }
  return out;
}

std::vector<std::uint64_t> Classification::direct_slow(std::optional<std::uint64_t> r) const {
  std::vector<std::uint64_t> candidates;
  if (!r || unsat_rows_.contains(*r)) {
    // Below every class: each satisfiable class is above it.
    for (std::uint64_t j = 0; j < store_.rows(); ++j) {
      if (!unsat_rows_.contains(j)) candidates.push_back(j);
    }
  } else {
    for (std::uint64_t j : subsumers_of(*r)) {
      // Leaves out r itself and every class equivalent to r.
      if (j != *r && !is_subclass_row(j, *r)) candidates.push_back(j);
    }
  }
  std::vector<std::uint64_t> out;
  // Quadratic in the candidates: a candidate is dropped when another candidate lies strictly below
  // it.
  for (std::uint64_t e : candidates) {
    bool covered = false;
    for (std::uint64_t b : candidates) {
      if (b == e) continue;
      // With r ⊑ A ⊑ B and A, B not equivalent, A covers B, so out = {A}.
      if (is_subclass_row(b, e) && !unsat_rows_.contains(e) && !is_subclass_row(e, b)) {
        covered = true;
        break;
      }
    }
    if (!covered) out.push_back(e);
  }
  return out;
}

std::vector<std::string_view> Classification::direct_subsumers(std::string_view iri) const {
  auto r = row_of(iri);
  // owl:Nothing passes with no row and is answered as an unsatisfiable class would be.
  if (!r && iri != kOwlNothing) return {};
  std::vector<std::string_view> out;
  for (std::uint64_t row : fast_direct_ ? direct_fast(r) : direct_slow(r)) out.push_back(classes_[row]);
  return out;
}

std::vector<std::string_view> Classification::equivalent_classes(std::string_view iri) const {
  std::vector<std::string_view> out;
  // owl:Thing and owl:Nothing have no rows: their equivalents are the classes
  // that is_subclass puts on both sides of them.
  if (iri == kOwlThing || iri == kOwlNothing) {
    for (std::string_view c : classes_)
      if (is_subclass(iri, c) && is_subclass(c, iri)) out.push_back(c);
    return out;
  }
  auto r = row_of(iri);
  if (!r) return {};
  // Every unsatisfiable class is equivalent to every other one; they are listed in row order.
  if (unsat_rows_.contains(*r)) {
    std::vector<std::uint64_t> rows(unsat_rows_.begin(), unsat_rows_.end());
    std::sort(rows.begin(), rows.end());
    for (std::uint64_t row : rows) out.push_back(classes_[row]);
    return out;
  }
  std::vector<std::uint64_t> list = subsumers_of(*r);
  // Adds r at its sorted place when the store lacks it, so a satisfiable class always lists
  // itself.
  auto at = std::lower_bound(list.begin(), list.end(), *r);
  if (at == list.end() || *at != *r) list.insert(at, *r);
  for (std::uint64_t j : list) {
    if (is_subclass_row(*r, j) && is_subclass_row(j, *r)) out.push_back(classes_[j]);
  }
  return out;
}

std::vector<std::string_view> Classification::unsatisfiable() const {
  std::vector<std::string_view> out;
  // The set's iteration order is unspecified, hence the sort below.
  for (std::uint64_t r : unsat_rows_) {
    invariant(r < classes_.size(), "unsatisfiable row out of range");
    out.push_back(classes_[r]);
  }
  std::sort(out.begin(), out.end());  // byte-wise, a proper prefix first
  return out;
}

}  // namespace kelmon::reasoner
