#include "reasoner/entailed_pairs/merge_runs.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <type_traits>
#include <variant>

#include <oneapi/tbb/task_group.h>

#include "core/data/dkey_encode.h"
#include "reasoner/individuals/instance_test.h"
#include "reasoner/individuals/internal/saturation_inconsistency.h"
#include "reasoner/individuals/kb_runs.h"
#include "reasoner/kernel/hyper_runs.h"
#include "reasoner/kernel/profile/ontology_profile.h"
#include "reasoner/kernel/runtime/parallel_loop.h"
#include "reasoner/kernel/runtime/worker_pool.h"
#include "saturation/saturation.h"
#include "tableau/hyper/clause_index.h"

namespace kelmon::reasoner {

namespace {

// A failing group this small has its pairs checked one by one.
constexpr std::size_t kSmallGroup = 3;

// Pairs checked together at first, when the check takes several groups at once.
constexpr std::size_t kBatchPairs = 16;
// Batch checks failed before the batches' success rate counts.
constexpr std::size_t kBatchTrial = 64;
// Rounds of large groups: members per group, groups per batch, and the
// pairs a round must settle per check to be worth another.
constexpr std::size_t kGroupMembers = 16;
constexpr std::size_t kGroupsPerBatch = 8;
constexpr std::size_t kRoundPairsPerCheck = 4;
constexpr std::size_t kGroupRounds = 256;

// Work items shared by runs on several workers: each takes its share before it runs and gives back what it left.
class WorkBudget {
 public:
  explicit WorkBudget(std::uint64_t items) : left_(items) {}
  bool spent() const { return left_.load() == 0; }
  // Up to `want` items, fewer when fewer are left (0 when none).
  std::uint64_t take(std::uint64_t want) {
    std::uint64_t left = left_.load();
    std::uint64_t granted = 0;
    do granted = std::min(left, want);
    while (!left_.compare_exchange_weak(left, left - granted));
    return granted;
  }
  void give_back(std::uint64_t items) { left_.fetch_add(items); }

 private:
  std::atomic<std::uint64_t> left_;
};

class MergeSettler {
 public:
  MergeSettler(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs, const PackedPairSet& apart,
               const MergeCheck& check, bool trace)
      : apart_(apart), check_(check), trace_(trace) {
    for (const auto& [a, b] : pairs)
      if (a != b) open_.insert(pack_unordered_pair(a, b));
  }

  MergeFindings run() {
    // A check that takes many groups at once needs no rounds: the pairs go
    // in batches that all run at once, and no round waits for its slowest
    // group (on a loaded machine the rounds left most workers idle).
    if (check_.check_groups) {
      settle_in_group_rounds();
      std::vector<std::uint64_t> all(open_.begin(), open_.end());
      std::sort(all.begin(), all.end());
      settle_in_pair_batches(all);
      return std::move(found_);
    }
    // Rounds: each puts the individuals of the open pairs into groups, and a
    // model of a group settles every pair inside it. Pairs that a failing
    // group's halves put apart, or that lay across two groups, wait for the
    // next round. Every check ends at least one open pair, so the rounds end.
    while (!check_.spent || !check_.spent()) {
      const std::vector<std::vector<std::uint32_t>> groups = round_groups();
      if (groups.empty()) break;
      std::atomic<std::size_t> checks{0}, merged{0};
      if (check_.concurrent) {
        // The groups of a round share no individual, so no pair: each is settled on its own worker.
        StopFlag stop;
        oneapi::tbb::this_task_arena::isolate([&] {
          parallel_items(groups.size(), stop, [&](std::size_t k) {
            settle_group(groups[k], checks, merged);
            return true;
          });
        });
      } else {
        for (const auto& group : groups) settle_group(group, checks, merged);
      }
      if (trace_)
        std::fprintf(stderr,
                     "merges: round of %zu groups, %zu checks, %zu merged, %zu open; group checks so far: %zu models, "
                     "%zu clashes, %zu unknown\n",
                     groups.size(), checks.load(), merged.load(), open_.size(), group_outcomes_[0].load(),
                     group_outcomes_[1].load(), group_outcomes_[2].load());
      // Groups that mostly fail cost more than the pairs they settle: the rest one by one.
      if (merged.load() * 4 < checks.load()) break;
    }
    // Pairs no group could hold: one check each, in a fixed order.
    if (trace_)
      std::fprintf(stderr, "merges: %zu pairs left after the rounds, %zu mergeable, %zu different\n", open_.size(),
                   found_.mergeable.size(), found_.different.size());
    std::vector<std::uint64_t> left(open_.begin(), open_.end());
    std::sort(left.begin(), left.end());
    if (check_.concurrent) {
      // Each check stands alone here: they run on the worker pool, and their outcomes are kept in order after.
      std::vector<MergeOutcome> outcomes(left.size(), MergeOutcome::Unknown);
      StopFlag stop;
      oneapi::tbb::this_task_arena::isolate([&] {
        parallel_items(left.size(), stop, [&](std::size_t k) {
          outcomes[k] = check_.check({packed_high(left[k]), packed_low(left[k])});
          return true;
        });
      });
      for (std::size_t k = 0; k < left.size(); ++k) keep_outcome(left[k], outcomes[k]);
      return std::move(found_);
    }
    for (std::uint64_t key : left)
      if (open_.contains(key)) settle_pair(packed_high(key), packed_low(key));
    return std::move(found_);
  }

 private:
  // The individuals with an open pair, as (open pairs, id), the most first
  // and then by id; `skip_kept_apart` leaves out pairs known or guessed to differ.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> members_by_open_pairs(bool skip_kept_apart) const {
    tsl::robin_map<std::uint32_t, std::uint32_t> degree;
    for (std::uint64_t key : open_) {
      if (skip_kept_apart && kept_apart(key)) continue;
      ++degree[packed_high(key)];
      ++degree[packed_low(key)];
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> members;
    for (const auto& [m, d] : degree) members.emplace_back(d, m);
    std::sort(members.begin(), members.end(), [](const auto& x, const auto& y) {
      return x.first != y.first ? x.first > y.first : x.second < y.second;
    });
    return members;
  }

  // Each individual of an open pair joins the first group that holds none it
  // must stay apart from and some it has an open pair with; groups without
  // an open pair are dropped. Individuals with the most open pairs go first.
  std::vector<std::vector<std::uint32_t>> round_groups() const {
    const auto members = members_by_open_pairs(false);
    const std::size_t limit = check_.max_group == 0 ? members.size() : check_.max_group;
    std::vector<std::vector<std::uint32_t>> groups;
    for (const auto& [d, m] : members) {
      auto fits = [&](const std::vector<std::uint32_t>& g) {
        if (g.size() >= limit) return false;
        bool shares_open = false;
        for (std::uint32_t x : g) {
          const std::uint64_t key = pack_unordered_pair(x, m);
          if (apart_.contains(key) || not_merged_.contains(key)) return false;
          shares_open = shares_open || open_.contains(pack_unordered_pair(x, m));
        }
        return shares_open;
      };
      auto it = std::find_if(groups.begin(), groups.end(), fits);
      if (it == groups.end()) groups.emplace_back(1, m);
      else it->push_back(m);
    }
    std::erase_if(groups, [&](const std::vector<std::uint32_t>& g) { return !has_open_pair(g); });
    for (auto& g : groups) std::sort(g.begin(), g.end());
    return groups;
  }

  // Rounds of large groups before the pair batches: each round puts the
  // individuals into groups that hold no pair known or guessed to differ
  // (in practice one individual of each kind), and a model of a batch of
  // such groups settles every pair inside each group: dozens of pairs per
  // model where a batch of pairs settles at most kBatchPairs. A failing
  // batch is halved, a failing group split, and a failing group of two only
  // marks its pair for the pair batches (where its own check may close).
  // Rounds stop once they settle too few pairs per check.
  void settle_in_group_rounds() {
    for (std::size_t round = 0; round < kGroupRounds; ++round) {
      if (check_.spent && check_.spent()) return;
      std::vector<std::vector<std::uint32_t>> groups = transversal_groups();
      if (groups.empty()) return;
      std::vector<std::vector<std::size_t>> batches;
      for (std::size_t k = 0; k < groups.size(); ++k) {
        if (k % kGroupsPerBatch == 0) batches.emplace_back();
        batches.back().push_back(k);
      }
      std::atomic<std::size_t> checks{0}, merged{0};
      settle_group_batches(groups, batches, checks, merged);
      if (trace_)
        std::fprintf(stderr, "merges: group round %zu: %zu groups, %zu checks, %zu merged, %zu open\n", round,
                     groups.size(), checks.load(), merged.load(), open_.size());
      if (merged.load() < kRoundPairsPerCheck * checks.load()) return;
    }
  }

  // Each individual of an open pair joins the group, of fewer than
  // kGroupMembers, that holds none it must or may have to stay apart from
  // and the most it has an open pair with (the smaller group on a tie);
  // groups with no open pair are dropped. Individuals with the most open
  // pairs go first.
  std::vector<std::vector<std::uint32_t>> transversal_groups() const {
    const auto members = members_by_open_pairs(true);
    std::vector<std::vector<std::uint32_t>> groups;
    for (const auto& [d, m] : members) {
      std::size_t best = groups.size(), best_open = 0;
      for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].size() >= kGroupMembers) continue;
        std::size_t shared = 0;
        bool fits = true;
        for (std::uint32_t x : groups[g]) {
          const std::uint64_t key = pack_unordered_pair(x, m);
          if (kept_apart(key)) {
            fits = false;
            break;
          }
          if (open_.contains(key)) ++shared;
        }
        if (!fits || shared == 0) continue;
        if (shared > best_open || (shared == best_open && groups[g].size() < groups[best].size())) {
          best = g;
          best_open = shared;
        }
      }
      if (best == groups.size()) groups.emplace_back(1, m);
      else groups[best].push_back(m);
    }
    std::erase_if(groups, [&](const std::vector<std::uint32_t>& g) { return g.size() < 2 || !has_open_pair(g); });
    for (auto& g : groups) std::sort(g.begin(), g.end());
    return groups;
  }

  // Pairs no group of a round may hold.
  bool kept_apart(std::uint64_t key) const {
    return apart_.contains(key) || not_merged_.contains(key) || group_failed_.contains(key);
  }

  // Each batch (indices into groups) by one check of all its groups; a
  // batch that finds no model is halved, a single group that finds none is
  // split in halves, and a failing group of two marks its pair.
  void settle_group_batches(const std::vector<std::vector<std::uint32_t>>& groups,
                            const std::vector<std::vector<std::size_t>>& batches, std::atomic<std::size_t>& checks,
                            std::atomic<std::size_t>& merged) {
    using Batch = std::vector<std::vector<std::uint32_t>>;
    // The halves of a batch that found no model; empty when it found one or nothing is left to check.
    auto step = [&](const Batch& batch) -> std::vector<Batch> {
      if (group_batch_model(batch, checks, merged)) return {};
      if (batch.size() > 1) {
        const auto half = static_cast<std::ptrdiff_t>(batch.size() / 2);
        return {Batch(batch.begin(), batch.begin() + half), Batch(batch.begin() + half, batch.end())};
      }
      const std::vector<std::uint32_t>& group = batch[0];
      if (group.size() <= 2) {
        std::lock_guard lock(mutex_);
        group_failed_.insert(pack_unordered_pair(group.front(), group.back()));
        return {};
      }
      const auto half = static_cast<std::ptrdiff_t>(group.size() / 2);
      std::vector<Batch> out;
      if (half >= 2) out.push_back(Batch{std::vector<std::uint32_t>(group.begin(), group.begin() + half)});
      if (group.end() - (group.begin() + half) >= 2)
        out.push_back(Batch{std::vector<std::uint32_t>(group.begin() + half, group.end())});
      return out;
    };
    std::vector<Batch> firsts;
    for (const auto& batch : batches) {
      firsts.emplace_back();
      for (std::size_t k : batch) firsts.back().push_back(groups[k]);
    }
    if (!check_.concurrent) {
      for (const Batch& first : firsts) {
        std::vector<Batch> stack{first};
        while (!stack.empty()) {
          Batch batch = std::move(stack.back());
          stack.pop_back();
          for (Batch& half : step(batch)) stack.push_back(std::move(half));
        }
      }
      return;
    }
    ExceptionSlot exceptions;
    global_pool().execute([&] {
      oneapi::tbb::task_group tasks;
      std::function<void(const Batch&)> run = [&](const Batch& batch) {
        std::vector<Batch> halves;
        try {
          halves = step(batch);
        } catch (...) {
          exceptions.offer(std::current_exception());
          return;
        }
        for (Batch& half : halves) tasks.run([&run, half = std::move(half)] { run(half); });
      };
      for (const Batch& first : firsts) tasks.run([&run, &first] { run(first); });
      tasks.wait();
    });
    exceptions.rethrow_if_any();
  }

  // One check of groups that still hold open pairs: a model makes every
  // group mergeable. Skipped once batches have almost never found a model.
  bool check_batch(const std::vector<std::vector<std::uint32_t>>& asked, std::atomic<std::size_t>& checks,
                   std::atomic<std::size_t>& merged) {
    const std::size_t models = batch_outcomes_[0].load(), failed = batch_outcomes_[1].load();
    if (failed >= kBatchTrial && models * 8 < failed) return false;
    ++checks;
    const MergeOutcome outcome = check_.check_groups(asked);
    ++batch_outcomes_[outcome == MergeOutcome::Model ? 0 : 1];
    if (outcome != MergeOutcome::Model) return false;
    std::lock_guard lock(mutex_);
    for (const auto& group : asked) record_mergeable(group, merged);
    return true;
  }

  // One check of the batch's groups that still hold an open pair; true when
  // a model settled them all or none was left. Counted with the pair
  // batches, under the same rule that stops checks that hardly ever find a model.
  bool group_batch_model(const std::vector<std::vector<std::uint32_t>>& batch, std::atomic<std::size_t>& checks,
                         std::atomic<std::size_t>& merged) {
    std::vector<std::vector<std::uint32_t>> asked;
    {
      std::lock_guard lock(mutex_);
      for (const auto& group : batch)
        if (has_open_pair(group)) asked.push_back(group);
    }
    if (asked.empty()) return true;
    return check_batch(asked, checks, merged);
  }

  // The open pairs, as groups of two: those no guess keeps apart go
  // kBatchPairs to a batch, no individual twice in one (a batch is one model
  // with each of its pairs as one element); the rest alone. The batches
  // share individuals but no pair, so all of them run at once.
  void settle_in_pair_batches(const std::vector<std::uint64_t>& left) {
    std::vector<std::vector<std::uint32_t>> groups;
    std::vector<std::vector<std::size_t>> batches;
    std::vector<tsl::robin_set<std::uint32_t>> members;  // of each batch
    for (std::uint64_t key : left) {
      const std::uint32_t a = packed_high(key), b = packed_low(key);
      const std::size_t k = groups.size();
      groups.push_back({a, b});
      if (kept_apart(key)) {
        batches.push_back({k});
        members.emplace_back();
        continue;
      }
      std::size_t slot = 0;
      while (slot < batches.size() && (batches[slot].size() >= kBatchPairs || members[slot].empty() ||
                                       members[slot].contains(a) || members[slot].contains(b)))
        ++slot;
      if (slot == batches.size()) {
        batches.emplace_back();
        members.emplace_back();
      }
      batches[slot].push_back(k);
      members[slot].insert(a);
      members[slot].insert(b);
    }
    std::atomic<std::size_t> checks{0}, merged{0};
    settle_batches(groups, batches, checks, merged);
    if (trace_)
      std::fprintf(stderr, "merges: %zu batches of open pairs, %zu checks, %zu merged, %zu different; batch checks %zu models, %zu not\n",
                   batches.size(), checks.load(), merged.load(), found_.different.size(), batch_outcomes_[0].load(),
                   batch_outcomes_[1].load());
  }

  // Each batch (indices into groups, which share no individual within a
  // batch) by batch_model; a batch that finds no model is halved.
  void settle_batches(const std::vector<std::vector<std::uint32_t>>& groups,
                      const std::vector<std::vector<std::size_t>>& batches, std::atomic<std::size_t>& checks,
                      std::atomic<std::size_t>& merged) {
    if (!check_.concurrent) {
      for (const auto& first : batches) {
        std::vector<std::vector<std::size_t>> stack{first};
        while (!stack.empty()) {
          std::vector<std::size_t> batch = std::move(stack.back());
          stack.pop_back();
          if (batch_model(groups, batch, checks, merged)) continue;
          const auto half = static_cast<std::ptrdiff_t>(batch.size() / 2);
          stack.emplace_back(batch.begin() + half, batch.end());
          stack.emplace_back(batch.begin(), batch.begin() + half);
        }
      }
      return;
    }
    // A failing batch's halves are tasks of their own, so that idle workers
    // take them up rather than wait for the batch that failed.
    ExceptionSlot exceptions;
    global_pool().execute([&] {
      oneapi::tbb::task_group tasks;
      struct Runner {
        MergeSettler& self;
        oneapi::tbb::task_group& tasks;
        const std::vector<std::vector<std::uint32_t>>& groups;
        std::atomic<std::size_t>& checks;
        std::atomic<std::size_t>& merged;
        ExceptionSlot& exceptions;
        void operator()(const std::vector<std::size_t>& batch) const {
          try {
            if (self.batch_model(groups, batch, checks, merged)) return;
          } catch (...) {
            exceptions.offer(std::current_exception());
            return;
          }
          const auto half = static_cast<std::ptrdiff_t>(batch.size() / 2);
          tasks.run([this, low = std::vector<std::size_t>(batch.begin(), batch.begin() + half)] { (*this)(low); });
          tasks.run([this, high = std::vector<std::size_t>(batch.begin() + half, batch.end())] { (*this)(high); });
        }
      };
      const Runner run{*this, tasks, groups, checks, merged, exceptions};
      for (const auto& batch : batches) tasks.run([&run, &batch] { run(batch); });
      tasks.wait();
    });
    exceptions.rethrow_if_any();
  }

  // One check of a batch's groups that still hold an open pair; true when a
  // model settled them all, or at most one group was left (settled alone).
  bool batch_model(const std::vector<std::vector<std::uint32_t>>& groups, const std::vector<std::size_t>& batch,
                   std::atomic<std::size_t>& checks, std::atomic<std::size_t>& merged) {
    std::vector<std::vector<std::uint32_t>> asked;
    {
      std::lock_guard lock(mutex_);
      for (std::size_t k : batch)
        if (has_open_pair(groups[k])) asked.push_back(groups[k]);
    }
    if (asked.empty()) return true;
    if (asked.size() == 1) {
      settle_group(asked[0], checks, merged);
      return true;
    }
    // Where batches hardly ever find a model (most pairs differ), halving
    // costs a check per level: the halves go on unchecked down to single pairs.
    return check_batch(asked, checks, merged);
  }

  // One group of a round: a model settles it; otherwise its halves, down to
  // groups small enough that each pair is checked alone.
  void settle_group(const std::vector<std::uint32_t>& first, std::atomic<std::size_t>& checks,
                    std::atomic<std::size_t>& merged) {
    std::vector<std::vector<std::uint32_t>> stack{first};
    while (!stack.empty()) {
      std::vector<std::uint32_t> group = std::move(stack.back());
      stack.pop_back();
      std::vector<std::pair<std::uint32_t, std::uint32_t>> open_pairs;
      {
        std::lock_guard lock(mutex_);
        if (!has_open_pair(group)) continue;
        if (group.size() <= kSmallGroup)
          for (std::size_t i = 0; i < group.size(); ++i)
            for (std::size_t j = i + 1; j < group.size(); ++j)
              if (open_.contains(pack_unordered_pair(group[i], group[j]))) open_pairs.emplace_back(group[i], group[j]);
      }
      if (group.size() <= kSmallGroup) {
        // Few pairs: one check each beats splitting further.
        for (const auto& [a, b] : open_pairs) {
          ++checks;
          settle_pair(a, b);
        }
        continue;
      }
      ++checks;
      if ((check_.max_group == 0 || group.size() <= check_.max_group) && merged_model(group, merged)) continue;
      // Some pair of the group cannot be one, the check could not tell, or the group is too large: halves.
      const auto half = static_cast<std::ptrdiff_t>(group.size() / 2);
      stack.emplace_back(group.begin() + half, group.end());
      stack.emplace_back(group.begin(), group.begin() + half);
    }
  }

  bool has_open_pair(const std::vector<std::uint32_t>& group) const {
    for (std::size_t i = 0; i < group.size(); ++i)
      for (std::size_t j = i + 1; j < group.size(); ++j)
        if (open_.contains(pack_unordered_pair(group[i], group[j]))) return true;
    return false;
  }

  bool merged_model(const std::vector<std::uint32_t>& group, std::atomic<std::size_t>& merged) {
    const MergeOutcome outcome = check_.check(group);
    ++group_outcomes_[static_cast<std::size_t>(outcome)];
    if (outcome != MergeOutcome::Model) return false;
    std::lock_guard lock(mutex_);
    record_mergeable(group, merged);
    return true;
  }

  // A model made the group one element: each of its open pairs can be the
  // same individual. The caller holds the mutex.
  void record_mergeable(const std::vector<std::uint32_t>& group, std::atomic<std::size_t>& merged) {
    for (std::size_t i = 0; i < group.size(); ++i)
      for (std::size_t j = i + 1; j < group.size(); ++j) {
        const std::uint64_t key = pack_unordered_pair(group[i], group[j]);
        if (open_.erase(key) != 0) {
          found_.mergeable.insert(key);
          ++merged;
        }
      }
  }

  void settle_pair(std::uint32_t a, std::uint32_t b) {
    const MergeOutcome outcome = check_.check({a, b});
    std::lock_guard lock(mutex_);
    keep_outcome(pack_unordered_pair(a, b), outcome);
  }

  void keep_outcome(std::uint64_t key, MergeOutcome outcome) {
    switch (outcome) {
      case MergeOutcome::Model: found_.mergeable.insert(key); break;
      case MergeOutcome::Clash: found_.different.insert(key); not_merged_.insert(key); break;
      case MergeOutcome::Unknown: not_merged_.insert(key); break;
    }
    // Decided or not, no later check asks again.
    open_.erase(key);
  }

  const PackedPairSet& apart_;
  const MergeCheck& check_;
  const bool trace_;
  // The sets below, when groups are settled on several workers.
  std::mutex mutex_;
  // Group checks by outcome (Model, Clash, Unknown), for the trace.
  std::array<std::atomic<std::size_t>, 3> group_outcomes_{};
  // Batch checks by outcome (Model, other), for the trace.
  std::array<std::atomic<std::size_t>, 2> batch_outcomes_{};
  PackedPairSet open_;
  // Pairs a check of their own did not find one: no later group holds them.
  PackedPairSet not_merged_;
  // Pairs whose group of two found no model in a round (the pair's own check may still close).
  PackedPairSet group_failed_;
  MergeFindings found_;
};

IndividualId renamed(IndividualId a, const tsl::robin_map<std::uint32_t, std::uint32_t>& to) {
  auto it = to.find(a.v);
  return it == to.end() ? a : IndividualId{it->second};
}

// False when the renaming leaves an axiom that saturation would not read as written.
bool rename_individuals(InternalOntology& ir, const tsl::robin_map<std::uint32_t, std::uint32_t>& to) {
  for (Axiom& axiom : ir.axioms) {
    if (auto* c = std::get_if<ClassAssertion>(&axiom)) {
      c->individual = renamed(c->individual, to);
    } else if (auto* p = std::get_if<ObjectPropertyAssertion>(&axiom)) {
      p->subject = renamed(p->subject, to);
      p->object = renamed(p->object, to);
    } else if (auto* d = std::get_if<DeclareNamedIndividual>(&axiom)) {
      d->individual = renamed(d->individual, to);
    } else if (std::holds_alternative<SameIndividual>(axiom) || std::holds_alternative<DifferentIndividuals>(axiom) ||
               std::holds_alternative<NegativeObjectPropertyAssertion>(axiom)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool merges_cannot_clash(const InternalOntology& ir) {
  if (!ir.dropped.empty()) return false;
  bool data_values = false;
  const auto& classes = ir.vocabulary.classes;
  for (std::uint32_t c = 0; c < classes.size() && !data_values; ++c)
    data_values = classes.name(ClassId{c}).starts_with(dkey_prefix);
  // The concepts the axioms use, and those inside them (the pool holds more).
  std::vector<ConceptId> stack;
  for (const Axiom& axiom : ir.axioms) {
    if (const auto* s = std::get_if<SubClassOf>(&axiom)) stack.insert(stack.end(), {s->sub, s->sup});
    else if (const auto* e = std::get_if<EquivalentClasses>(&axiom)) stack.insert(stack.end(), e->members.begin(), e->members.end());
    else if (const auto* d = std::get_if<ObjectPropertyDomain>(&axiom)) stack.push_back(d->domain);
    else if (const auto* r = std::get_if<ObjectPropertyRange>(&axiom)) stack.push_back(r->range);
    else if (const auto* c = std::get_if<ClassAssertion>(&axiom)) stack.push_back(c->concept_id);
    else if (std::holds_alternative<DisjointClasses>(axiom) || std::holds_alternative<DisjointUnion>(axiom) ||
             std::holds_alternative<DisjointObjectProperties>(axiom) || std::holds_alternative<AsymmetricRole>(axiom) ||
             std::holds_alternative<IrreflexiveRole>(axiom) || std::holds_alternative<FunctionalRole>(axiom) ||
             std::holds_alternative<InverseFunctionalRole>(axiom) ||
             std::holds_alternative<NegativeObjectPropertyAssertion>(axiom) ||
             std::holds_alternative<DifferentIndividuals>(axiom))
      return false;
  }
  std::vector<bool> seen(ir.concepts.size());
  // Without nominals a model with endless copies of every element meets each
  // at-least restriction; with them, the merged individuals may be the only
  // elements a count has to choose from (≥2 p.{a, b} once a and b are one).
  bool nominals = false, counts_two = false;
  while (!stack.empty()) {
    const ConceptId id = stack.back();
    stack.pop_back();
    if (id.v >= seen.size() || seen[id.v]) continue;
    seen[id.v] = true;
    const bool closes = std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, Bottom> || std::is_same_v<T, Not> || std::is_same_v<T, Max>) return true;
          else if constexpr (std::is_same_v<T, And> || std::is_same_v<T, Or>) {
            stack.insert(stack.end(), x.members.begin(), x.members.end());
            return false;
          } else if constexpr (std::is_same_v<T, All>) {
            stack.push_back(x.filler);
            return data_values;
          } else if constexpr (std::is_same_v<T, Some> || std::is_same_v<T, Min>) {
            if constexpr (std::is_same_v<T, Min>) counts_two = counts_two || x.n >= 2;
            stack.push_back(x.filler);
            return false;
          } else {
            if constexpr (std::is_same_v<T, Nominal>) nominals = true;
            return false;
          }
        },
        ir.concepts.get(id));
    if (closes || (nominals && counts_two)) return false;
  }
  return true;
}

MergeFindings settle_merges(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs,
                            const PackedPairSet& apart, const MergeCheck& check, bool trace) {
  if (pairs.empty()) return {};
  return MergeSettler(pairs, apart, check, trace).run();
}

std::optional<MergeCheck> saturation_merge_check(const OntologyProfile& profile, const ServiceOptions& options,
                                                 Deadline deadline) {
  const InternalOntology& ir = profile.ontology();
  const KernelOptions& kernel = profile.options();
  if (!use_saturation_for_realize(profile, options) || profile.abox_touches_tbox()) return std::nullopt;
  // Equalities and inequalities between individuals are not what saturation reads.
  for (const Axiom& axiom : ir.axioms)
    if (std::holds_alternative<SameIndividual>(axiom) || std::holds_alternative<DifferentIndividuals>(axiom) ||
        std::holds_alternative<NegativeObjectPropertyAssertion>(axiom))
      return std::nullopt;
  auto checks_left = std::make_shared<std::uint64_t>(kSaturationMergeChecks);
  MergeCheck out;
  out.check = [&ir, saturation = kernel.saturation, deadline, checks_left](const std::vector<std::uint32_t>& group) {
    if (*checks_left == 0 || expired(deadline)) return MergeOutcome::Unknown;
    --*checks_left;
    tsl::robin_map<std::uint32_t, std::uint32_t> to;
    for (std::size_t k = 1; k < group.size(); ++k) to.emplace(group[k], group[0]);
    InternalOntology copy = ir;
    if (!rename_individuals(copy, to)) return MergeOutcome::Unknown;
    return individuals::saturation_inconsistent(sat::el_saturate_abox(copy, saturation)) ? MergeOutcome::Clash
                                                                                          : MergeOutcome::Model;
  };
  return out;
}

MergeCheck kb_merge_check(const KbClauseSet& kb_clauses, Deadline deadline) {
  HyperEngine probe = build_kb_engine(kb_clauses);
  bound_kb_run_by_work(probe, kb_clauses);
  const std::uint64_t per_run = probe.work_limit;
  auto work_left = std::make_shared<std::uint64_t>(kMergeRunShare * per_run);
  MergeCheck out;
  out.max_group = kMergeGroupLimit;
  out.check = [&kb_clauses, deadline, per_run, work_left](const std::vector<std::uint32_t>& group) {
    if (*work_left == 0 || expired(deadline)) return MergeOutcome::Unknown;
    std::vector<DlClause> extra;
    for (std::size_t k = 1; k < group.size(); ++k)
      extra.push_back({{concept_atom(kb_clauses.class_count + group[k], 0)},
                       {concept_atom(kb_clauses.class_count + group[0], 0)}});
    HyperEngine engine = build_kb_engine(kb_clauses);
    engine.set_extra_clauses(extra);
    engine.work_limit = std::min(*work_left, per_run);
    const HyperOutcome outcome = engine.run(256, deadline);
    *work_left -= std::min(*work_left, engine.work_spent());
    if (outcome == HyperOutcome::Unsat) return MergeOutcome::Clash;
    if (outcome != HyperOutcome::Sat || !model_trusted(kb_clauses, engine)) return MergeOutcome::Unknown;
    // The model must hold the group as one node; anything else proves nothing.
    for (std::uint32_t m : group)
      if (engine.find(m) != engine.find(group[0])) return MergeOutcome::Unknown;
    return MergeOutcome::Model;
  };
  return out;
}

namespace {

// Several groups made one element each in a run from a copy of the model
// of the individuals: the first group through the probe root, as a check of
// one group takes it; each other group by putting its members' nominals on
// the node of one of them (a node no merge of the model's took away, so it
// is there whichever of the model's choices the run goes back into). Only a
// model counts: a closed run says nothing of any one group.
MergeOutcome copy_check_groups(const HyperClauseSet& set, Deadline deadline, WorkBudget& budget,
                               const std::vector<std::vector<std::uint32_t>>& groups) {
  if (budget.spent() || expired(deadline)) return MergeOutcome::Unknown;
  const std::uint32_t count = set.nominals.count;
  for (const auto& group : groups)
    for (std::uint32_t m : group)
      if (m >= count) return MergeOutcome::Unknown;
  std::vector<DlClause> extra;
  for (std::uint32_t m : groups[0])
    extra.push_back({{concept_atom(set.probe_id, 0)}, {concept_atom(set.nominals.first + m, 0)}});
  std::optional<HyperEngine> engine = engine_from_individuals_model(set, extra, deadline);
  if (!engine) return MergeOutcome::Unknown;
  for (std::size_t g = 1; g < groups.size(); ++g) {
    const auto& group = groups[g];
    const auto anchor = std::find_if(group.begin(), group.end(), [&](std::uint32_t m) { return engine->find(1 + m) == 1 + m; });
    if (anchor == group.end()) return MergeOutcome::Unknown;
    for (std::uint32_t m : group)
      if (m != *anchor) engine->add_start_label(1 + *anchor, set.nominals.first + m);
  }
  // A batch of pairs gets kCopyBatchRunWork; one with more members more.
  std::uint64_t members = 0;
  for (const auto& group : groups) members += group.size();
  const std::uint64_t start = engine->work_spent();
  const std::uint64_t granted = budget.take(std::max(kCopyBatchRunWork, members * (kCopyBatchRunWork / (2 * 16))));
  if (granted == 0) return MergeOutcome::Unknown;
  engine->work_limit = start + granted;
  const HyperOutcome outcome = engine->run(256, deadline);
  budget.give_back(granted - std::min(granted, engine->work_spent() - start));
  if (outcome != HyperOutcome::Sat || !model_trusted(set, *engine)) return MergeOutcome::Unknown;
  for (const auto& group : groups) {
    const std::optional<std::vector<std::uint32_t>> labels = engine->labels_of(1 + group[0]);
    if (!labels) return MergeOutcome::Unknown;
    for (std::uint32_t m : group)
      if (!std::binary_search(labels->begin(), labels->end(), set.nominals.first + m)) return MergeOutcome::Unknown;
  }
  return MergeOutcome::Model;
}

// Pairs already proven different, as clauses that keep their nominals apart.
void keep_apart(const HyperClauseSet& set, std::span<const std::pair<std::uint32_t, std::uint32_t>> known,
                std::vector<DlClause>& extra) {
  const std::uint32_t count = set.nominals.count;
  for (const auto& [x, y] : known)
    if (x != y && x < count && y < count)
      extra.push_back({{concept_atom(set.nominals.first + x, 0), concept_atom(set.nominals.first + y, 0)}, {}});
}

}  // namespace

std::optional<MergeCheck> copy_merge_check(const HyperClauseSet& set, Deadline deadline) {
  if (!set.sat_exact || individuals_model(set, deadline) == nullptr) return std::nullopt;
  auto budget = std::make_shared<WorkBudget>(kCopyMergeShare * kCopyMergeRunWork);
  MergeCheck out;
  out.max_group = kMergeGroupLimit;
  out.concurrent = true;
  out.spent = [deadline, budget] { return budget->spent() || expired(deadline); };
  out.check = [&set, deadline, budget](const std::vector<std::uint32_t>& group) {
    if (budget->spent() || expired(deadline)) return MergeOutcome::Unknown;
    for (std::uint32_t m : group)
      if (m >= set.nominals.count) return MergeOutcome::Unknown;
    std::vector<DlClause> extra;
    for (std::uint32_t m : group)
      extra.push_back({{concept_atom(set.probe_id, 0)}, {concept_atom(set.nominals.first + m, 0)}});
    std::optional<HyperEngine> engine = engine_from_individuals_model(set, extra, deadline);
    if (!engine) return MergeOutcome::Unknown;
    std::vector<DlClause> all;  // unused: the set's index is shared
    const std::uint64_t start = engine->work_spent();
    std::uint64_t granted = budget->take(kCopyMergeRunWork);
    if (granted == 0) return MergeOutcome::Unknown;
    engine->work_limit = start + granted;
    HyperOutcome outcome = engine->run(256, deadline);
    budget->give_back(granted - std::min(granted, engine->work_spent() - start));
    if (outcome == HyperOutcome::Unsat && engine->clash_rests_on_start()) {
      // The clash may owe to a choice of the model: the run again from nothing.
      engine = probe_engine(set, extra, true, all);
      configure_probe_engine(set, *engine, true);
      granted = budget->take(kCopyMergeRunWork);
      if (granted == 0) return MergeOutcome::Unknown;
      engine->work_limit = granted;
      outcome = engine->run(256, deadline);
      budget->give_back(granted - std::min(granted, engine->work_spent()));
      if (outcome == HyperOutcome::Unsat) return MergeOutcome::Clash;
    }
    // Here a clash rests on nothing copied: a run from nothing that closed has returned already.
    if (outcome == HyperOutcome::Unsat) return MergeOutcome::Clash;
    if (outcome != HyperOutcome::Sat || !model_trusted(set, *engine)) return MergeOutcome::Unknown;
    // One element in every member's nominal; anything else proves nothing.
    const std::optional<std::vector<std::uint32_t>> root = engine->root_labels_containing(set.probe_id);
    if (!root) return MergeOutcome::Unknown;
    for (std::uint32_t m : group)
      if (std::find(root->begin(), root->end(), set.nominals.first + m) == root->end()) return MergeOutcome::Unknown;
    return MergeOutcome::Model;
  };
  out.check_groups = [&set, deadline, budget](const std::vector<std::vector<std::uint32_t>>& groups) {
    return copy_check_groups(set, deadline, *budget, groups);
  };
  return out;
}


HyperOutcome run_knowing(const HyperClauseSet& set, std::vector<DlClause> extra,
                         std::span<const std::pair<std::uint32_t, std::uint32_t>> known, std::uint64_t work,
                         Deadline deadline, std::vector<std::uint32_t>* root) {
  if (expired(deadline)) return HyperOutcome::Stalled;
  keep_apart(set, known, extra);
  // Its own index: the known pairs are clauses away from the probe.
  std::vector<DlClause> all;
  HyperEngine engine = probe_engine(set, extra, false, all);
  configure_probe_engine(set, engine, true);
  engine.work_limit = work;
  const HyperOutcome outcome = engine.run(256, deadline);
  if (outcome == HyperOutcome::Unsat) return outcome;
  if (outcome != HyperOutcome::Sat || !model_trusted(set, engine)) return HyperOutcome::Stalled;
  if (root != nullptr) {
    std::optional<std::vector<std::uint32_t>> labels = engine.root_labels_containing(set.probe_id);
    if (!labels) return HyperOutcome::Stalled;
    *root = std::move(*labels);
  }
  return HyperOutcome::Sat;
}

MergeOutcome merge_check_knowing(const HyperClauseSet& set, std::span<const std::pair<std::uint32_t, std::uint32_t>> known,
                                 const std::vector<std::uint32_t>& group, std::uint64_t work, Deadline deadline) {
  std::vector<DlClause> extra;
  for (std::uint32_t m : group) {
    if (m >= set.nominals.count) return MergeOutcome::Unknown;
    extra.push_back({{concept_atom(set.probe_id, 0)}, {concept_atom(set.nominals.first + m, 0)}});
  }
  std::vector<std::uint32_t> root;
  const HyperOutcome outcome = run_knowing(set, std::move(extra), known, work, deadline, &root);
  if (outcome == HyperOutcome::Unsat) return MergeOutcome::Clash;
  if (outcome != HyperOutcome::Sat) return MergeOutcome::Unknown;
  // One element in every member's nominal; anything else proves nothing.
  for (std::uint32_t m : group)
    if (std::find(root.begin(), root.end(), set.nominals.first + m) == root.end()) return MergeOutcome::Unknown;
  return MergeOutcome::Model;
}

std::vector<std::uint32_t> reached_individuals(const AboxSeed& seed, const std::vector<std::uint32_t>& from) {
  std::vector<std::vector<std::uint32_t>> next(seed.individual_count);
  for (const AboxRoleAssertion& a : seed.role_assertions)
    if (a.subject < next.size() && a.object < next.size()) next[a.subject].push_back(a.object);
  for (const auto& [a, b] : seed.equalities)
    if (a < next.size() && b < next.size()) {
      next[a].push_back(b);
      next[b].push_back(a);
    }
  std::vector<char> seen(next.size(), 0);
  std::vector<std::uint32_t> out;
  for (std::uint32_t m : from)
    if (m < next.size() && seen[m] == 0) {
      seen[m] = 1;
      out.push_back(m);
    }
  for (std::size_t i = 0; i < out.size(); ++i)
    for (std::uint32_t y : next[out[i]])
      if (seen[y] == 0) {
        seen[y] = 1;
        out.push_back(y);
      }
  std::sort(out.begin(), out.end());
  return out;
}

MergeOutcome merge_check_reached(const HyperClauseSet& set, std::span<const std::pair<std::uint32_t, std::uint32_t>> known,
                                 const std::vector<std::uint32_t>& group, std::uint64_t work, Deadline deadline) {
  if (expired(deadline) || !set.nominals.enabled) return MergeOutcome::Unknown;
  const std::uint32_t count = set.nominals.count;
  std::vector<DlClause> extra;
  for (std::uint32_t m : group) {
    if (m >= count) return MergeOutcome::Unknown;
    extra.push_back({{concept_atom(set.probe_id, 0)}, {concept_atom(set.nominals.first + m, 0)}});
  }
  keep_apart(set, known, extra);
  std::vector<DlClause> all;
  HyperEngine engine = probe_engine(set, extra, false, all);
  configure_probe_engine(set, engine, false);
  engine.add_individual_nodes(set.individuals, reached_individuals(set.individuals, group));
  engine.work_limit = work;
  // Part of the facts: a model says nothing of the whole, a clash holds for it.
  return engine.run(256, deadline) == HyperOutcome::Unsat ? MergeOutcome::Clash : MergeOutcome::Unknown;
}

PackedPairSet likely_apart_in_model(const HyperClauseSet& set, Deadline deadline) {
  PackedPairSet out;
  const std::shared_ptr<const HyperEngine> model = individuals_model(set, deadline);
  if (!model) return out;
  // Classes that a clause A(x) ∧ B(x) → ⊥ keeps apart, each way.
  tsl::robin_map<std::uint32_t, std::vector<std::uint32_t>> excluded;
  for (const DlClause& clause : set.clauses) {
    const auto pair = disjoint_pair_of(clause);
    if (!pair) continue;
    excluded[pair->first].push_back(pair->second);
    excluded[pair->second].push_back(pair->first);
  }
  // Each individual's label in the model, found on the node its seed made.
  const std::uint32_t count = set.nominals.count;
  std::vector<std::vector<std::uint32_t>> labels(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::optional<std::vector<std::uint32_t>> l = model->labels_of(1 + i);
    if (l && std::binary_search(l->begin(), l->end(), set.nominals.first + i)) labels[i] = std::move(*l);
  }
  // Individuals of one kind (the same label but for nominals) tend to differ from each other.
  std::vector<std::vector<std::uint32_t>> kinds(count);
  const std::uint64_t nominal_end = std::uint64_t{set.nominals.first} + count;
  for (std::uint32_t i = 0; i < count; ++i)
    for (std::uint32_t c : labels[i])
      if (c < set.nominals.first || c >= nominal_end) kinds[i].push_back(c);
  for (std::uint32_t i = 0; i < count; ++i)
    for (std::uint32_t j = i + 1; j < count; ++j)
      if (!labels[i].empty() && kinds[i] == kinds[j]) out.insert(pack_unordered_pair(i, j));
  // Nominals of individuals told different: the set's table, not clauses.
  if (set.distinct_nominals) {
    std::vector<std::vector<std::uint32_t>> named(count);  // each label's nominals, by position
    for (std::uint32_t i = 0; i < count; ++i)
      for (std::uint32_t c : labels[i])
        if (c >= set.nominals.first && c < nominal_end) named[i].push_back(c - set.nominals.first);
    for (std::uint32_t i = 0; i < count; ++i)
      for (std::uint32_t j = i + 1; j < count; ++j)
        if (std::any_of(named[i].begin(), named[i].end(), [&](std::uint32_t a) {
              return std::any_of(named[j].begin(), named[j].end(),
                                 [&](std::uint32_t b) { return set.distinct_nominals->apart(a, b); });
            }))
          out.insert(pack_unordered_pair(i, j));
  }
  std::vector<std::uint32_t> forbidden;
  for (std::uint32_t i = 0; i < count; ++i) {
    forbidden.clear();
    for (std::uint32_t c : labels[i])
      if (auto it = excluded.find(c); it != excluded.end()) forbidden.insert(forbidden.end(), it->second.begin(), it->second.end());
    std::sort(forbidden.begin(), forbidden.end());
    forbidden.erase(std::unique(forbidden.begin(), forbidden.end()), forbidden.end());
    if (forbidden.empty()) continue;
    for (std::uint32_t j = 0; j < count; ++j)
      if (j != i && std::any_of(labels[j].begin(), labels[j].end(),
                                [&](std::uint32_t c) { return std::binary_search(forbidden.begin(), forbidden.end(), c); }))
        out.insert(pack_unordered_pair(i, j));
  }
  return out;
}

std::optional<std::vector<std::uint32_t>> kb_model_nodes(const KbClauseSet& kb_clauses, Deadline deadline) {
  HyperEngine engine = build_kb_engine(kb_clauses);
  bound_kb_run_by_work(engine, kb_clauses);
  if (engine.run(256, deadline) != HyperOutcome::Sat || !model_trusted(kb_clauses, engine)) return std::nullopt;
  std::vector<std::uint32_t> nodes(kb_clauses.individual_count);
  for (std::uint32_t i = 0; i < nodes.size(); ++i) nodes[i] = engine.find(i);
  return nodes;
}

}  // namespace kelmon::reasoner
