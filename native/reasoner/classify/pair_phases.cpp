#include "reasoner/classify/pair_phases.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "common/invariant.h"
#include "reasoner/classify/resident_memory.h"
#include "reasoner/classify/stage_runner.h"
#include "reasoner/kernel/hyper_runs.h"
#include "reasoner/kernel/label_trust.h"

namespace kelmon::reasoner {

namespace {

std::uint32_t row_u32(std::uint64_t row) {
  invariant(row <= UINT32_MAX, "class index fits in u32");
  return static_cast<std::uint32_t>(row);
}

bool contains(const std::vector<std::uint64_t>& list, std::uint64_t x) {
  return std::find(list.begin(), list.end(), x) != list.end();
}

void link(PairForest& out, std::uint64_t sub, std::uint64_t sup) {
  out.parents[sub].push_back(sup);
  out.children[sup].push_back(sub);
}

// Every row reachable from `start` through children.
tsl::robin_set<std::uint64_t> known_below(const RowLists& children, std::uint64_t start) {
  tsl::robin_set<std::uint64_t> known;
  std::vector<std::uint64_t> stack(children[start].begin(), children[start].end());
  while (!stack.empty()) {
    std::uint64_t x = stack.back();
    stack.pop_back();
    if (!known.insert(x).second) continue;
    for (std::uint64_t y : children[x]) stack.push_back(y);
  }
  return known;
}

ClassSet counting_classes_of(const ClassifyContext& ctx) {
  ClassSet out;
  const ClassSet& keys = ctx.reasoner().key_card_classes;
  // Where every model had its data values checked, a model of a pair leaves
  // no count over keys out.
  if (!ctx.options.counting_pair_verify || keys.empty() || label_values_checked(ctx.reasoner())) return out;
  for (ClassId c : ctx.reportable.ids) {
    bool related = keys.contains(c);
    for (std::uint32_t id : related ? std::vector<std::uint32_t>{} : ctx.saturation.subsumers.row_sorted(c.v))
      if (keys.contains(ClassId{id})) related = true;
    if (related) out.insert(c);
  }
  return out;
}

struct Phases {
  const ClassifyContext& ctx;
  ClassifyStats& stats;
  PairForest out;
  bool el_holds(std::uint64_t r, std::uint32_t c) const {
    return ctx.saturation.subsumers.contains(ctx.reportable.ids[r].v, c);
  }
  bool unsat(std::uint64_t r) const { return ctx.unsat_rows.contains(r); }
};

// The pairs the search will test because a label holds the candidate without
// proving it: the tiers would run them one after another.
std::vector<std::pair<std::uint64_t, std::uint64_t>> label_supported_pairs(const Phases& ph) {
  const ClassifyContext& in = ph.ctx;
  const auto& row_of = in.reportable.row_of;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
  // The mode that checks every label refutation keeps the search's own order of runs.
  if (in.verify_refutations) return pairs;
  for (std::uint64_t r = 0; r < in.reportable.ids.size() && r < in.labels.size(); ++r) {
    const auto* sat = std::get_if<LabelSat>(&in.labels[r]);
    if (sat == nullptr || sat->entailed || ph.unsat(r)) continue;
    for (std::uint32_t c : sat->label) {
      if (c >= row_of.size() || !row_of[c]) continue;
      const std::uint64_t s = *row_of[c];
      if (s == r || ph.unsat(s) || ph.el_holds(r, c) || label_entails(in.labels[r], c)) continue;
      pairs.emplace_back(r, s);
    }
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

Result<void> tier_search(Phases& ph) {
  const ClassifyContext& in = ph.ctx;
  const auto tiers = subsumer_tiers(in.reportable, in.saturation.subsumers, in.unsat_rows);
  if (const auto ahead = label_supported_pairs(ph); ahead.size() >= 2) ph.stats.merge(verify_ahead_task(in, ahead));
  std::vector<std::uint32_t> tier_of(in.reportable.ids.size(), UINT32_MAX);
  std::uint64_t processed = 0;
  const std::uint64_t every = in.options.trace_rss_every;
  for (std::size_t t = 0; t < tiers.size(); ++t) {
    for (std::uint64_t r : tiers[t]) tier_of[r] = static_cast<std::uint32_t>(t);
    auto results = subsumer_search_task(in, ph.out, tiers[t]);
    if (!results) return std::unexpected(std::move(results.error()));
    for (SearchResult& res : *results) {
      ph.stats.merge(std::move(res.stats));
      for (std::uint64_t x : res.direct) ph.out.children[x].push_back(res.row);
      if (res.direct.empty()) ph.out.roots.push_back(res.row);
      ph.out.parents[res.row] = std::move(res.direct);
      ++processed;
      if (in.options.trace_rss && processed % every == 0)
        std::fprintf(stderr, "[rss] pair=%llu rss=%.2fGB\n", static_cast<unsigned long long>(processed),
                     resident_memory_gb());
    }
  }
  // A row sees only the rows of earlier tiers, so a subsumer in its own or a
  // later tier is found by nothing but a Sat label; rows without one (all
  // rows when the same-tier pass is off) search again in the finished forest.
  const bool same_tier = in.options.same_tier;
  std::vector<std::uint64_t> again;
  for (const auto& tier : tiers)
    for (std::uint64_t r : tier) {
      const bool sat_label = r < in.labels.size() && std::holds_alternative<LabelSat>(in.labels[r]);
      if (!same_tier || !sat_label) again.push_back(r);
    }
  std::sort(again.begin(), again.end());
  auto results = subsumer_search_task(in, ph.out, again, &tier_of);
  if (!results) return std::unexpected(std::move(results.error()));
  for (SearchResult& res : *results) {
    ph.stats.merge(std::move(res.stats));
    for (std::uint64_t x : res.direct)
      if (!contains(ph.out.parents[res.row], x)) link(ph.out, res.row, x);
  }
  return {};
}

tsl::robin_set<std::uint64_t> defined_rows_of(const Phases& ph) {
  tsl::robin_set<std::uint64_t> defined;
  const ConceptPool& pool = ph.ctx.ir.concepts;
  for (const Axiom& axiom : ph.ctx.ir.axioms) {
    const auto* eq = std::get_if<EquivalentClasses>(&axiom);
    if (eq == nullptr) continue;
    bool complex = std::any_of(eq->members.begin(), eq->members.end(),
                               [&](ConceptId m) { return !std::holds_alternative<Atomic>(pool.get(m)); });
    if (!complex) continue;
    for (ConceptId m : eq->members) {
      const auto* a = std::get_if<Atomic>(&pool.get(m));
      if (a == nullptr || a->cls.v >= ph.ctx.reportable.row_of.size()) continue;
      if (auto r = ph.ctx.reportable.row_of[a->cls.v]; r && !ph.unsat(*r)) defined.insert(*r);
    }
  }
  return defined;
}

// The rows the sweep of each defined row may find below it, ascending: every
// row when a label's refutation is tested too; otherwise the rows whose Sat
// label holds the defined class and the rows without a Sat label, as the
// sweep task drops a row whose model (its Sat label) lacks the class.
class SweepRows {
 public:
  SweepRows(const ClassifyContext& in, const std::vector<std::uint64_t>& defined_rows) : n_(in.reportable.ids.size()) {
    if (in.options.defined_sweep || in.verify_refutations) return;
    const auto& row_of = in.reportable.row_of;
    slot_.assign(row_of.size(), kNone);
    for (std::uint64_t d : defined_rows) {
      const std::uint32_t dc = in.reportable.ids[d].v;
      if (dc < slot_.size() && slot_[dc] == kNone) {
        slot_[dc] = static_cast<std::uint32_t>(holders_.size());
        holders_.emplace_back();
      }
    }
    for (std::uint64_t r = 0; r < n_; ++r) {
      const auto* sat = r < in.labels.size() ? std::get_if<LabelSat>(&in.labels[r]) : nullptr;
      if (sat == nullptr) {
        unlabelled_.push_back(r);
        continue;
      }
      for (std::uint32_t c : sat->label)
        if (c < slot_.size() && slot_[c] != kNone) holders_[slot_[c]].push_back(r);
    }
    for (auto& rows : holders_) std::sort(rows.begin(), rows.end());
    indexed_ = true;
  }

  // Calls f(row) for each row the sweep of class dc looks at, ascending.
  template <class F>
  void for_each(std::uint32_t dc, F&& f) const {
    if (!indexed_) {
      for (std::uint64_t i = 0; i < n_; ++i) f(i);
      return;
    }
    static const std::vector<std::uint64_t> none;
    const std::vector<std::uint64_t>& held = dc < slot_.size() && slot_[dc] != kNone ? holders_[slot_[dc]] : none;
    auto a = held.begin();
    auto b = unlabelled_.begin();
    while (a != held.end() || b != unlabelled_.end())
      f(b == unlabelled_.end() || (a != held.end() && *a < *b) ? *a++ : *b++);
  }

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  std::size_t n_;
  bool indexed_ = false;
  std::vector<std::uint32_t> slot_;  // by class id: its list in holders_
  std::vector<std::vector<std::uint64_t>> holders_;
  std::vector<std::uint64_t> unlabelled_;
};

void superclass_sweep(Phases& ph, const std::vector<std::uint64_t>& defined_rows) {
  const ClassifyContext& in = ph.ctx;
  const SweepRows rows(in, defined_rows);
  for (std::uint64_t d : defined_rows) {
    if (expired(in.bounds.deadline)) {
      ph.stats.timed_out_pairs += 1;
      ph.stats.undecided_pairs.emplace_back(row_u32(d), row_u32(d));
      return;
    }
    const std::uint32_t dc = in.reportable.ids[d].v;
    std::optional<tsl::robin_set<std::uint64_t>> known;  // walked only when some row is left to ask
    std::vector<std::uint64_t> candidates;
    rows.for_each(dc, [&](std::uint64_t i) {
      if (i == d || ph.unsat(i) || ph.el_holds(i, dc)) return;
      if (!known) known = known_below(ph.out.children, d);
      if (!known->contains(i)) candidates.push_back(i);
    });
    for (SweepResult& res : superclass_sweep_task(in, candidates, in.reportable.ids[d])) {
      ph.stats.merge(std::move(res.stats));
      if (res.subsumed && !contains(ph.out.parents[res.row], d)) link(ph.out, res.row, d);
    }
  }
}

void same_tier_pass(Phases& ph, const tsl::robin_set<std::uint64_t>& defined) {
  const ClassifyContext& in = ph.ctx;
  const auto& row_of = in.reportable.row_of;
  std::map<std::uint64_t, std::vector<std::uint64_t>> suggested;
  for (std::uint64_t r = 0; r < in.reportable.ids.size(); ++r) {
    if (ph.unsat(r) || r >= in.labels.size()) continue;
    const auto* sat = std::get_if<LabelSat>(&in.labels[r]);
    if (sat == nullptr || sat->label.empty()) continue;
    std::vector<std::uint32_t> ids(sat->label.begin(), sat->label.end());
    std::sort(ids.begin(), ids.end());
    for (std::uint32_t c : ids) {
      if (c >= row_of.size() || !row_of[c]) continue;
      const std::uint64_t s = *row_of[c];
      if (s == r || ph.unsat(s) || defined.contains(s) || ph.el_holds(r, c)) continue;
      if (label_entails(in.labels[r], c)) {
        if (!contains(ph.out.parents[r], s)) link(ph.out, r, s);
        continue;
      }
      suggested[s].push_back(r);
    }
  }
  std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
  for (const auto& [s, list] : suggested) {
    if (expired(in.bounds.deadline)) {
      ph.stats.timed_out_pairs += 1;
      ph.stats.undecided_pairs.emplace_back(row_u32(s), row_u32(s));
      break;
    }
    const auto known = known_below(ph.out.children, s);
    for (std::uint64_t r : list)
      if (!known.contains(r)) pairs.emplace_back(r, s);
  }
  for (PairResult& res : pair_list_task(in, pairs)) {
    ph.stats.merge(std::move(res.stats));
    if (res.subsumed && !contains(ph.out.parents[res.sub], res.sup)) link(ph.out, res.sub, res.sup);
  }
}

void conjunction_pass(Phases& ph) {
  const ClassifyContext& in = ph.ctx;
  const ConceptPool& pool = in.ir.concepts;
  const auto& row_of = in.reportable.row_of;
  auto row_of_class = [&](ClassId c) -> std::optional<std::uint64_t> {
    if (c.v >= row_of.size() || !row_of[c.v]) return std::nullopt;
    return *row_of[c.v];
  };
  for (const Axiom& axiom : in.ir.axioms) {
    const auto* eq = std::get_if<EquivalentClasses>(&axiom);
    if (eq == nullptr) continue;
    std::optional<std::uint64_t> a;
    std::optional<std::vector<std::uint64_t>> conjuncts;
    for (ConceptId m : eq->members) {
      const Concept& cv = pool.get(m);
      if (const auto* at = std::get_if<Atomic>(&cv)) {
        if (auto r = row_of_class(at->cls)) a = r;
      } else if (const auto* conj = std::get_if<And>(&cv)) {
        std::vector<std::uint64_t> rows;
        bool all = true;
        for (ConceptId op : conj->members) {
          const auto* oa = std::get_if<Atomic>(&pool.get(op));
          auto r = oa ? row_of_class(oa->cls) : std::nullopt;
          if (!r) {
            all = false;
            break;
          }
          rows.push_back(*r);
        }
        if (all) conjuncts = std::move(rows);
      }
    }
    if (!a || !conjuncts || conjuncts->empty() || ph.unsat(*a)) continue;
    std::vector<std::uint64_t> common;
    for (std::size_t k = 0; k < conjuncts->size(); ++k) {
      std::vector<std::uint64_t> rows;
      for (std::uint32_t id : in.saturation.subsumers.row_sorted(in.reportable.ids[(*conjuncts)[k]].v))
        if (auto r = row_of_class(ClassId{id})) rows.push_back(*r);
      std::sort(rows.begin(), rows.end());
      if (k == 0) {
        common = std::move(rows);
      } else {
        std::vector<std::uint64_t> kept;
        std::set_intersection(common.begin(), common.end(), rows.begin(), rows.end(), std::back_inserter(kept));
        common = std::move(kept);
      }
    }
    for (std::uint64_t x : common) {
      if (x == *a || ph.unsat(x) || ph.el_holds(*a, in.reportable.ids[x].v) || contains(ph.out.parents[*a], x))
        continue;
      ph.stats.conjunction_subsumers += 1;
      link(ph.out, *a, x);
    }
  }
}

void link_matched_definitions(Phases& ph) {
  const auto& row_of = ph.ctx.reportable.row_of;
  for (std::uint64_t i = 0; i < ph.ctx.labels.size(); ++i) {
    const auto* sat = std::get_if<LabelSat>(&ph.ctx.labels[i]);
    if (sat == nullptr) continue;
    for (std::uint32_t m : sat->matched_definitions) {
      if (m >= row_of.size() || !row_of[m]) continue;
      const std::uint64_t x = *row_of[m];
      // A label of an unsatisfiable class never reaches here: its row is not searched.
      if (x == i || ph.el_holds(i, m) || contains(ph.out.parents[i], x) || ph.unsat(x)) continue;
      ph.stats.matched_definition_subsumers += 1;
      link(ph.out, i, x);
    }
  }
}

}  // namespace

std::vector<std::vector<std::uint64_t>> subsumer_tiers(const ReportableClasses& reportable,
                                                       const sat::SubsumerTable& saturation,
                                                       const tsl::robin_set<std::uint64_t>& unsat_rows) {
  const std::size_t n = reportable.ids.size();
  std::vector<std::uint64_t> counts(n);
  for (std::size_t r = 0; r < n; ++r) counts[r] = saturation.row_sorted(reportable.ids[r].v).size();
  std::vector<std::uint64_t> live;
  for (std::uint64_t r = 0; r < n; ++r)
    if (!unsat_rows.contains(r)) live.push_back(r);
  std::stable_sort(live.begin(), live.end(), [&](std::uint64_t a, std::uint64_t b) { return counts[a] < counts[b]; });
  std::vector<std::vector<std::uint64_t>> tiers;
  for (std::size_t i = 0; i < live.size(); ++i) {
    if (i == 0 || counts[live[i]] != counts[live[i - 1]]) tiers.emplace_back();
    tiers.back().push_back(live[i]);
  }
  return tiers;
}

namespace {

// The individuals' model, when it is a model of the ontology, has an element
// for each of its nodes, and a node's label refutes pairs as a root label
// does: a pair no label refuted may be refuted by some individual's type.
// A tree node that is blocked, or below a blocked one, is left out: the model
// has its blocker's copies there instead. Node 0 is the runs' empty root.
void add_individuals_models(const ClassifyContext& ctx) {
  const HyperClauseSet* set = ctx.reasoner().hyper_set();
  if (set == nullptr || !individuals_model_wanted(*set)) return;
  const std::shared_ptr<const HyperEngine> model = individuals_model(*set, ctx.bounds.deadline);
  if (!model || !model_trusted(*set, *model)) return;
  // The block status is worked out on demand, so on a copy.
  HyperEngine graph = *model;
  for (std::vector<std::uint32_t>& labels : graph.element_labels(1)) ctx.memo->add_model(std::move(labels));
}

// The pre-check's model of the facts is a model of the ontology too, found
// once beside the labels: each element's label (an individual's or one made
// for them) refutes pairs as a root label does. Where no individuals' model of the clause set was found (its
// search ran out of work), these are the only labels the facts give.
void add_facts_model(ClassifyContext& ctx) {
  for (const std::vector<std::uint32_t>& label : ctx.facts_model_labels) {
    if (label.empty()) continue;
    ctx.memo->add_model(label);
    ctx.stats.facts_model_labels += 1;
  }
}

}  // namespace

Result<PairForest> run_pair_phases(ClassifyContext& ctx) {
  const std::size_t n = ctx.rows();
  ctx.counting_classes = counting_classes_of(ctx);
  ctx.verify_refutations = ctx.options.verify_refutations && ctx.stats.fragment_kind == FragmentKind::General;
  ctx.memo = std::make_unique<PairMemo>();
  // A Sat label is the root of a trusted model: it refutes pairs of every
  // class it holds, not only of its own. Under a minimum run time for
  // trusting a model it is left to the label checks of its own row.
  if (ctx.counting_classes.empty() && ctx.options.trust_sat_min_ms == 0) {
    for (const ClassLabel& label : ctx.labels)
      if (const auto* sat = std::get_if<LabelSat>(&label))
        ctx.memo->add_model(std::vector<std::uint32_t>(sat->label.begin(), sat->label.end()));
    add_individuals_models(ctx);
    add_facts_model(ctx);
  }

  ClassifyStats& stats = ctx.stats;
  Phases ph{ctx, stats, {RowLists(n), RowLists(n), {}}};
  auto searched = run_stage(stats, {.ms = &ClassifyStats::search_ms}, [&] { return tier_search(ph); });
  if (!searched) return std::unexpected(std::move(searched.error()));

  const Stage sweep{.ms = &ClassifyStats::sweep_ms};
  const auto defined = run_stage(stats, sweep, [&] { return defined_rows_of(ph); });
  std::vector<std::uint64_t> defined_rows(defined.begin(), defined.end());
  std::sort(defined_rows.begin(), defined_rows.end());
  run_stage(stats, sweep, [&] { superclass_sweep(ph, defined_rows); });
  run_stage(stats, {.on = ctx.options.same_tier, .ms = sweep.ms}, [&] { same_tier_pass(ph, defined); });
  run_stage(stats, sweep, [&] { conjunction_pass(ph); });
  run_stage(stats, {.on = ctx.options.matched_definitions, .ms = sweep.ms}, [&] { link_matched_definitions(ph); });
  ctx.memo.reset();  // no pair is asked after these phases: its memory goes back now
  return std::move(ph.out);
}

}  // namespace kelmon::reasoner
