#include "reasoner/individuals/kb_runs.h"

#include <algorithm>
#include <limits>

#include "reasoner/kernel/hyper_runs.h"

namespace kelmon::reasoner {

namespace {

constexpr std::uint64_t kBudget = kKbDepthCap;

// {a}(x) ∧ C(x) → ⊥ for every pair (a, C).
std::vector<DlClause> keep_out_clauses(const KbClauseSet& kb_clauses, const std::vector<OpenPair>& pairs) {
  std::vector<DlClause> out(pairs.size());
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    out[k].body.push_back(concept_atom(kb_clauses.class_count + pairs[k].individual, 0));
    out[k].body.push_back(concept_atom(pairs[k].cls, 0));
  }
  return out;
}


class PairSettler {
 public:
  PairSettler(const KbClauseSet& reversed, const KbClauseSet& kb_clauses, std::vector<OpenPair> open, Deadline call)
      : reversed_(reversed), kb_clauses_(kb_clauses), open_(std::move(open)), state_(open_.size(), State::Open), call_(call) {
    std::sort(open_.begin(), open_.end());
  }

  SettledPairs run() {
    HyperEngine first = build_kb_engine(reversed_);
    bound_kb_run_by_work(first, reversed_);
    // The whole settling gets what one run may use: work, not time, so that
    // the pairs left open are the same whatever the machine's load.
    work_left_ = first.work_limit;
    if (first.run(kBudget, call_) == HyperOutcome::Sat && model_trusted(reversed_, first)) refute_missing(first);
    spend(first);
    // A group run that takes much more work than finding a model is likely to thrash.
    group_work_ = std::max(4 * first.work_spent(), kGroupWorkFloor);
    std::vector<std::vector<std::uint32_t>> groups(1);
    for (std::uint32_t k = 0; k < open_.size(); ++k) groups[0].push_back(k);
    while (!groups.empty() && work_left_ > 0 && stalls_ < kStallLimit && !expired(call_)) {
      std::vector<std::uint32_t> group = std::move(groups.back());
      groups.pop_back();
      std::erase_if(group, [&](std::uint32_t k) { return state_[k] != State::Open; });
      if (!group.empty()) settle_group(std::move(group), groups);
    }
    SettledPairs out;
    for (std::uint32_t k = 0; k < open_.size(); ++k) {
      if (state_[k] == State::Entailed) out.entailed.push_back(open_[k]);
      if (state_[k] == State::Open || state_[k] == State::Stuck) out.open.push_back(open_[k]);
    }
    out.stalled = std::move(stalled_);
    return out;
  }

 private:
  // About what a model of a small ABox takes: below it a group has no room to close.
  static constexpr std::uint64_t kGroupWorkFloor = 100'000;
  // Runs that neither close nor find a model search to their depth cap, far
  // longer than either; once a few single pairs have, the rest are left to
  // the tests. A stalled group is split: its halves would count the same
  // stuck pair again (on family the group of two that held it, then the
  // pair), and end the settling with most pairs open.
  static constexpr std::uint32_t kStallLimit = 2;

  void spend(const HyperEngine& engine) { work_left_ -= std::min(work_left_, engine.work_spent()); }

  enum class State : std::uint8_t { Open, Refuted, Entailed, Stuck };

  // A model of the ontology: every open pair whose class it leaves off the individual is refuted.
  void refute_missing(const HyperEngine& engine) {
    std::optional<std::vector<std::uint32_t>> labels;
    std::uint32_t at = 0;
    for (std::uint32_t k = 0; k < open_.size(); ++k) {
      if (k == 0 || open_[k].individual != at) {
        at = open_[k].individual;
        labels = engine.labels_of(at);
      }
      if (state_[k] == State::Open && labels && !std::binary_search(labels->begin(), labels->end(), open_[k].cls))
        state_[k] = State::Refuted;
    }
  }

  // The disjunctions in order, as the model that left the pairs open was
  // found: the keep-out clauses already move a run off that model's choices
  // where they must. Reversed, a run that has to find a model takes the far
  // side of every choice at once (on family: three more children for every
  // person, and the merges they force), and stalls where the run in order
  // finds one at about the pseudo model's cost.
  void settle_group(std::vector<std::uint32_t> group, std::vector<std::vector<std::uint32_t>>& groups) {
    std::vector<OpenPair> pairs;
    for (std::uint32_t k : group) pairs.push_back(open_[k]);
    const std::vector<DlClause> extra = keep_out_clauses(kb_clauses_, pairs);
    HyperEngine engine = build_kb_engine(kb_clauses_);
    engine.set_extra_clauses(extra);
    const bool single = group.size() == 1;
    engine.work_limit = std::min(work_left_, single ? work_left_ : group_work_);
    const HyperOutcome outcome = engine.run(kBudget, call_);
    spend(engine);
    if (outcome == HyperOutcome::Stalled && single) {
      ++stalls_;
      if (!engine.work_exhausted() && !expired(call_)) stalled_.push_back(open_[group[0]]);
    }
    if (outcome == HyperOutcome::Sat) {
      // A model whose data values do not fit its keys is no model: it refutes nothing.
      if (model_trusted(kb_clauses_, engine)) refute_missing(engine);
      // A model that breaks a keep-out clause would refute nothing of it: trust no more of this group.
      for (std::uint32_t k : group)
        if (state_[k] == State::Open) state_[k] = State::Stuck;
      return;
    }
    if (single) {
      state_[group[0]] = outcome == HyperOutcome::Unsat ? State::Entailed : State::Stuck;
      return;
    }
    // The group as a whole closed (or took too long): some of its pairs may still have models apart.
    const auto half = static_cast<std::ptrdiff_t>(group.size() / 2);
    groups.emplace_back(group.begin() + half, group.end());
    groups.emplace_back(group.begin(), group.begin() + half);
  }

  const KbClauseSet& reversed_;
  const KbClauseSet& kb_clauses_;
  std::vector<OpenPair> open_;
  std::vector<State> state_;
  std::uint64_t work_left_ = 0;
  std::uint64_t group_work_ = 0;
  std::uint32_t stalls_ = 0;
  std::vector<OpenPair> stalled_;  // see SettledPairs::stalled
  // The bound of the whole call: past it the pairs still open stay open.
  Deadline call_;
};

}  // namespace

KbClauseSet reversed_disjunctions(const KbClauseSet& kb_clauses) {
  KbClauseSet out = kb_clauses;
  for (DlClause& c : out.clauses)
    if (c.head.size() > 1) std::reverse(c.head.begin(), c.head.end());
  return out;
}

void bound_kb_run_by_work(HyperEngine& engine, const KbClauseSet& kb_clauses) {
  constexpr std::uint64_t kWorkFloor = 4'000'000;
  constexpr std::uint64_t kWorkPerIndividual = 4096;
  engine.work_limit = kWorkFloor + kWorkPerIndividual * std::uint64_t{kb_clauses.individual_count};
}

std::vector<std::vector<std::uint32_t>> deterministic_labels(const KbClauseSet& kb_clauses, Deadline deadline) {
  HyperEngine engine = build_kb_engine(kb_clauses);
  bound_kb_run_by_work(engine, kb_clauses);
  // With no branching allowed the run stops at its first choice; every label it has by then rests on none.
  engine.run(0, deadline);
  std::vector<std::vector<std::uint32_t>> out(kb_clauses.individual_count);
  for (std::uint32_t i = 0; i < kb_clauses.individual_count; ++i)
    if (auto labels = engine.labels_of(i)) out[i] = std::move(*labels);
  return out;
}

SettledPairs settle_open_pairs(const KbClauseSet& kb_clauses, std::vector<OpenPair> open, Deadline call) {
  if (open.empty()) return {};
  const KbClauseSet reversed = reversed_disjunctions(kb_clauses);
  return PairSettler(reversed, kb_clauses, std::move(open), call).run();
}

std::uint64_t kb_test_work(std::uint64_t model_work) {
  constexpr std::uint64_t kFactor = 2;
  // A model of a few individuals costs little; a test needs room for the choices its clause adds.
  constexpr std::uint64_t kFloor = 4096;
  return std::max(kFloor, std::min(model_work, std::numeric_limits<std::uint64_t>::max() / kFactor) * kFactor);
}

std::optional<bool> kb_instance_test(const KbClauseSet& kb_clauses, std::uint32_t individual, std::uint32_t cls,
                                     Deadline deadline, KbDepth depth, std::uint64_t work) {
  const std::vector<DlClause> extra = keep_out_clauses(kb_clauses, {OpenPair{individual, cls}});
  HyperEngine engine = build_kb_engine(kb_clauses);
  engine.set_extra_clauses(extra);
  if (work != 0) engine.work_limit = work;
  else if (!deadline) bound_kb_run_by_work(engine, kb_clauses);
  const HyperOutcome outcome =
      depth == KbDepth::PastCap ? run_kb_engine(engine, kb_clauses, deadline, extra) : engine.run(kBudget, deadline);
  switch (outcome) {
    case HyperOutcome::Unsat: return true;
    case HyperOutcome::Sat: return model_trusted(kb_clauses, engine) ? std::optional<bool>(false) : std::nullopt;
    case HyperOutcome::Stalled: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<bool> kb_instance_test_from_model(const KbClauseSet& kb_clauses, std::uint32_t individual,
                                                std::uint32_t cls, Deadline deadline) {
  HyperEngine engine = build_kb_engine(kb_clauses);
  bound_kb_run_by_work(engine, kb_clauses);
  const HyperOutcome outcome = run_kb_engine(engine, kb_clauses, deadline);
  // A set without a model entails every assertion.
  if (outcome == HyperOutcome::Unsat) return true;
  if (outcome != HyperOutcome::Sat || !model_trusted(kb_clauses, engine))
    return kb_instance_test(kb_clauses, individual, cls, deadline, KbDepth::PastCap);
  const std::optional<std::vector<std::uint32_t>> labels = engine.labels_of(individual);
  if (labels && !std::binary_search(labels->begin(), labels->end(), cls)) return false;
  // The model needed more nested choices than the cap: so may the run that keeps the individual out.
  const KbDepth depth = engine.stats().max_depth > kBudget ? KbDepth::PastCap : KbDepth::Capped;
  return kb_instance_test(kb_clauses, individual, cls, deadline, depth, kb_test_work(engine.work_spent()));
}

}  // namespace kelmon::reasoner
