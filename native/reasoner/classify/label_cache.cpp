#include "reasoner/classify/label_cache.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <limits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

#include "reasoner/classify/facts_model_labels.h"
#include "reasoner/classify/label_witnesses.h"
#include "reasoner/kernel/label_forest.h"
#include "reasoner/kernel/runtime/parallel_forest.h"
#include "reasoner/kernel/runtime/parallel_loop.h"

namespace kelmon::reasoner {

Instant label_phase_deadline(Deadline global) {
  const Instant two_seconds = *deadline_after(Clock::now(), std::chrono::seconds(2));
  return global && *global < two_seconds ? *global : two_seconds;
}

std::string label_dump_text(const std::vector<ClassLabel>& labels, const sat::ElResult& saturation,
                            const std::vector<std::uint64_t>& times_us, const std::vector<bool>& tainted,
                            const ReportableClasses& reportable) {
  std::string out;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    out += std::to_string(i);
    if (const auto* sat = std::get_if<LabelSat>(&labels[i])) {
      std::vector<std::uint32_t> ids(sat->label.begin(), sat->label.end());
      std::sort(ids.begin(), ids.end());
      out += " sat";
      for (std::uint32_t id : ids) out += " " + std::to_string(id);
      out += "\n";
    } else {
      out += std::holds_alternative<LabelUnsat>(labels[i]) ? " unsat\n" : " noverdict\n";
    }
  }
  out += "#tainted\n";
  for (std::size_t c = 0; c < tainted.size(); ++c)
    if (tainted[c]) out += std::to_string(c) + "\n";
  out += "#times\n";
  for (std::size_t i = 0; i < times_us.size(); ++i) out += std::to_string(i) + " " + std::to_string(times_us[i]) + "\n";
  out += "#closure\n";
  for (std::size_t i = 0; i < reportable.ids.size(); ++i) {
    out += std::to_string(i);
    for (std::uint32_t id : saturation.subsumers.row_sorted(reportable.ids[i].v)) out += " " + std::to_string(id);
    out += "\n";
  }
  return out;
}

namespace {

// Writes the dump; failures are reported and never stop the classification.
void write_dump(const std::string& path, const std::string& text, std::size_t count) {
  std::string error;
  if (path.find('\0') != std::string::npos) {
    error = "path contains a NUL byte";
  } else {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      error = std::strerror(errno);
    } else {
      std::size_t done = 0;
      while (done < text.size()) {
        ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0) {
          if (errno == EINTR) continue;
          error = std::strerror(errno);
          break;
        }
        done += static_cast<std::size_t>(w);
      }
      if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
    }
  }
  if (error.empty())
    std::fprintf(stderr, "label dump: %zu classes -> %s\n", count, path.c_str());
  else
    std::fprintf(stderr, "label dump failed (%s): %s\n", path.c_str(), error.c_str());
}

bool decided(const ClassLabel& label) { return !std::holds_alternative<LabelNoVerdict>(label); }

bool out_of_time(const ClassLabel& label) {
  const auto* none = std::get_if<LabelNoVerdict>(&label);
  return none != nullptr && none->out_of_time;
}

// Runs the labels cut by their per-class budget again with longer ones. A
// row without a label is searched with a bounded test per candidate, each
// about as costly as the label run itself, and a label that never branched
// decides every candidate of its row at once. Each round may take at most half
// the time left, so that runs which never end leave the rest to the search.
// A row whose run was cut cleanly goes on from its graph (`cuts`, by row)
// instead of starting over; one cut again keeps its graph for the next round.
void retry_out_of_time(ClassifyContext& ctx, Timeout budget, Deadline total, CutGraphs& cuts) {
  std::vector<ClassLabel>& labels = ctx.labels;
  for (Clock::duration retry : ctx.bounds.label_retries) {
    if (!budget || retry <= *budget) continue;
    budget = retry;
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < labels.size(); ++row)
      if (out_of_time(labels[row])) rows.push_back(row);
    if (rows.empty() || expired(total)) return;
    Deadline round = total;
    if (total) round = Clock::now() + (*total - Clock::now()) / 2;
    StopFlag stop;
    parallel_items(rows.size(), stop, [&](std::size_t i) {
      const std::size_t row = rows[i];
      if (expired(round)) return true;
      const Instant t = Clock::now();
      const Deadline d = test_deadline(round, budget);
      std::shared_ptr<LabelModel> from = cuts.take(row);
      std::shared_ptr<LabelModel> cut;
      ClassLabel label = from ? resume_class_label(ctx.reasoner(), std::move(from), d, &cut)
                              : compute_class_label(ctx.reasoner(), ctx.reportable.ids[row], d, nullptr, nullptr, &cut);
      cuts.put(row, std::move(cut));
      if (!ctx.label_times_us.empty()) ctx.label_times_us[row] += elapsed_us(t);
      if (decided(label)) labels[row] = std::move(label);
      return true;
    });
  }
}

// Items a label run handles in about a millisecond on one core.
constexpr std::uint64_t kLabelItemsPerMs = 640;

// The first round bounds each run by the work its budget buys on an idle
// core rather than by the clock: on a busy machine a descheduled run would
// meet its deadline with a fraction of that work done, and one that had
// branched would be built again from scratch. The next, longer budget stays
// on the clock, as a guard for runs whose time goes elsewhere than items.
// Without a longer budget to retry with, the clock alone bounds the round.
struct FirstRound {
  Timeout wall;
  std::uint64_t work = 0;
};

FirstRound first_round(const ClassifyBounds& bounds, Timeout budget) {
  if (!budget) return {budget, 0};
  for (Clock::duration retry : bounds.label_retries) {
    if (retry <= *budget) continue;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*budget).count();
    const std::uint64_t per_ms = kLabelItemsPerMs;
    const std::uint64_t whole_ms = ms <= 0 ? 1 : static_cast<std::uint64_t>(ms);
    const std::uint64_t work = whole_ms > std::numeric_limits<std::uint64_t>::max() / per_ms
                                   ? std::numeric_limits<std::uint64_t>::max()
                                   : whole_ms * per_ms;
    return {Timeout(retry), work};
  }
  return {budget, 0};
}

// Smaller graphs are built again about as fast as they are copied.
constexpr std::size_t kKeptModelNodes = 16;
// Graphs of cut runs wait for the next round; past this many nodes in all a
// cut run starts over instead, as memory must stay bounded.
constexpr std::size_t kCutGraphNodes = std::size_t{1} << 14;

// The forests of a phase hold about this many nodes in all: one past its
// share is dropped after its run and the next run starts a new one. Memory
// stays bounded, and most of what later classes share is built early.
constexpr std::size_t kForestNodes = std::size_t{1} << 14;
// The least share. A forest serves its later runs as a store of subtrees to
// block on: one dropped at 2^11 nodes (eight workers) made the runs after it
// build about a third more nodes than one worker's forest did.
constexpr std::size_t kForestNodesEach = std::size_t{1} << 12;
// Runs that needed a choice (or were cut) before the forests are given up:
// each such run is made twice, once in a forest and once alone.
constexpr std::size_t kForestFailures = 16;

// The label forests of the phase: a run takes one, so no two share a graph,
// and there are never more than the runs at a time.
class ForestPool {
 public:
  explicit ForestPool(const HyperClauseSet* set) : set_(set) {}

  // The row's label from a forest, or none: the row then runs alone. With
  // `elements`, the elements of the row's model are handed to it.
  std::optional<LabelSat> label(std::uint32_t c, Deadline deadline, std::uint64_t work,
                                const LabelForest::ElementVisitor* elements) {
    if (set_ == nullptr || off_.load(std::memory_order_relaxed)) return std::nullopt;
    std::unique_ptr<LabelForest> forest = take();
    std::optional<LabelSat> out = forest->label(c, deadline, work, elements);
    if (!out && failures_.fetch_add(1, std::memory_order_relaxed) + 1 >= kForestFailures)
      off_.store(true, std::memory_order_relaxed);
    if (forest->node_count() > share()) forest = std::make_unique<LabelForest>(*set_);
    give(std::move(forest));
    return out;
  }

  // Lets the forests go, one per worker at a time: dropped one after another
  // on the calling thread at the phase's end, eight workers' forests held
  // galen's classification up by 20 to 35 ms.
  void release() {
    std::vector<std::unique_ptr<LabelForest>> held;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      held.swap(free_);
    }
    StopFlag stop;
    parallel_items(held.size(), stop, [&](std::size_t i) {
      held[i].reset();
      return true;
    });
  }

 private:
  std::size_t share() const {
    return std::max(kForestNodesEach, kForestNodes / std::max<std::size_t>(made_.load(std::memory_order_relaxed), 1));
  }
  std::unique_ptr<LabelForest> take() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (free_.empty()) {
      made_.fetch_add(1, std::memory_order_relaxed);
      return std::make_unique<LabelForest>(*set_);
    }
    std::unique_ptr<LabelForest> f = std::move(free_.back());
    free_.pop_back();
    return f;
  }
  void give(std::unique_ptr<LabelForest> f) {
    const std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(std::move(f));
  }

  const HyperClauseSet* set_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<LabelForest>> free_;
  std::atomic<std::size_t> made_{0};  // forests at once: one per run at a time
  std::atomic<std::size_t> failures_{0};
  std::atomic<bool> off_{false};
};

const HyperClauseSet* forest_set(const ClassifyContext& ctx) {
  if (!ctx.options.label_forest || !ctx.prepared) return nullptr;
  const HyperClauseSet* set = ctx.reasoner().hyper_set();
  return set != nullptr && label_forest_usable(*set) ? set : nullptr;
}

// By row: another class's saturation links reach the row's class as a
// filler. A label run of that class builds an element for the filler, and
// one holding just the filler's saturation subsumers settles its row
// (LabelWitnesses), so these rows run after the others.
std::vector<std::uint8_t> filler_rows(const ClassifyContext& ctx, const HyperClauseSet& set) {
  std::vector<std::uint8_t> out(ctx.rows(), 0);
  if (!set.seed_links) return out;
  const auto& row_of = ctx.reportable.row_of;
  for (std::size_t row = 0; row < ctx.rows(); ++row) {
    const std::uint32_t c = ctx.reportable.ids[row].v;
    if (c >= set.seed_links->size()) continue;
    for (const auto& [role, target] : (*set.seed_links)[c])
      if (target < row_of.size() && row_of[target] && *row_of[target] != row) out[*row_of[target]] = 1;
  }
  return out;
}

}  // namespace

CutGraphs::CutGraphs(std::size_t rows, std::size_t node_budget) : graphs_(rows), budget_(node_budget) {}

void CutGraphs::put(std::size_t row, std::shared_ptr<LabelModel> graph) {
  if (!graph || row >= graphs_.size()) return;
  const std::size_t n = graph->node_count();
  std::size_t held = held_.load(std::memory_order_relaxed);
  do {
    if (n > budget_ || held > budget_ - n) return;  // over the budget: that row starts over
  } while (!held_.compare_exchange_weak(held, held + n, std::memory_order_relaxed));
  graphs_[row] = std::move(graph);
}

std::shared_ptr<LabelModel> CutGraphs::take(std::size_t row) {
  if (row >= graphs_.size() || !graphs_[row]) return nullptr;
  std::shared_ptr<LabelModel> out = std::move(graphs_[row]);
  graphs_[row].reset();
  held_.fetch_sub(out->node_count(), std::memory_order_relaxed);
  return out;
}

LabelStarts label_starts(const ClassifyContext& ctx) {
  const std::size_t n = ctx.rows();
  LabelStarts out;
  out.parent.assign(n, std::nullopt);
  out.depth.assign(n, 0);
  out.has_children.assign(n, false);
  // Where no model is kept, rows would only wait on their start rows.
  if (!ctx.options.label_reuse || !ctx.prepared || !label_models_kept(ctx.reasoner())) return out;
  std::vector<std::vector<std::uint32_t>> subsumers(n);
  for (std::size_t row = 0; row < n; ++row) ctx.saturation.subsumers.row_into(ctx.reportable.ids[row].v, subsumers[row]);
  // Before: fewer subsumers, or as many and an earlier row. Each row starts
  // from the subsumer last in this order (the most specific one), so no row
  // waits on itself.
  auto before = [&](std::size_t a, std::size_t b) {
    return subsumers[a].size() != subsumers[b].size() ? subsumers[a].size() < subsumers[b].size() : a < b;
  };
  std::vector<std::size_t> order(n);
  for (std::size_t row = 0; row < n; ++row) order[row] = row;
  std::sort(order.begin(), order.end(), before);
  for (std::size_t row : order) {
    std::optional<std::size_t> best;
    for (std::uint32_t s : subsumers[row]) {
      if (s >= ctx.reportable.row_of.size() || !ctx.reportable.row_of[s]) continue;
      const std::size_t d = *ctx.reportable.row_of[s];
      if (d == row || !before(d, row)) continue;
      if (!best || before(*best, d)) best = d;
    }
    if (!best) continue;
    out.parent[row] = best;
    out.depth[row] = out.depth[*best] + 1;
    out.has_children[*best] = true;
  }
  return out;
}

void label_cache_phase(ClassifyContext& ctx) {
  const Instant t_label = Clock::now();
  const std::size_t n = ctx.rows();
  const ClassifyBounds& bounds = ctx.bounds;
  if (ctx.options.dump_labels) ctx.label_times_us.assign(n, 0);
  std::vector<ClassLabel>& labels = ctx.labels;
  labels.clear();

  if (!ctx.options.label_heuristic) {
    labels.assign(n, LabelNoVerdict{});
    return;
  }
  Timeout budget = bounds.label;
  std::vector<std::optional<ClassLabel>> prefill(n);
  // A class some individual holds in the model of the facts has its label
  // there: no run of its own.
  if (!ctx.facts_model_labels.empty()) {
    const HyperClauseSet* set = ctx.reasoner().hyper_set();
    std::vector<std::optional<LabelSat>> from_facts = facts_model_row_labels(
        ctx.reportable, ctx.facts_model_labels, set != nullptr ? std::optional(set->probe_id) : std::nullopt);
    for (std::size_t row = 0; row < n; ++row) {
      if (!from_facts[row]) continue;
      prefill[row] = std::move(*from_facts[row]);
      ctx.stats.label_rows_from_facts += 1;
    }
  }
  if (bounds.label_probe && n >= 2) {
    const std::size_t samples = std::min<std::size_t>(n, 8);
    const std::size_t stride = std::max<std::size_t>(n / samples, 1);
    for (std::size_t i = 0; i < samples; ++i) {
      const std::size_t row = std::min(i * stride, n - 1);
      if (prefill[row]) continue;
      const ClassId c = ctx.reportable.ids[row];
      Deadline d = earlier(deadline_after(Clock::now(), budget), bounds.deadline);
      std::shared_ptr<LabelModel> cut;
      ClassLabel label = compute_class_label(ctx.reasoner(), c, d, nullptr, nullptr, &cut);
      if (decided(label)) {
        prefill[row] = std::move(label);
        continue;
      }
      const Deadline longer = label_phase_deadline(bounds.deadline);
      ClassLabel retry = cut ? resume_class_label(ctx.reasoner(), std::move(cut), longer)
                             : compute_class_label(ctx.reasoner(), c, longer);
      if (decided(retry)) {
        prefill[row] = std::move(retry);
        budget = bounds.label_widened;
      }
      break;
    }
  }
  const Deadline total = earlier(deadline_after(t_label, bounds.label_total), bounds.deadline);

  // A row's run goes on from the model its start row keeps, when there is
  // one. A row runs as soon as its start row is done, and a kept model is let
  // go once every row that starts from it has taken it.
  const LabelStarts starts = label_starts(ctx);
  std::vector<std::shared_ptr<const LabelModel>> kept(n);
  std::vector<std::atomic<std::size_t>> untaken(n);  // by row: its children that have not taken its model yet
  for (std::size_t row = 0; row < n; ++row)
    if (starts.parent[row]) untaken[*starts.parent[row]].fetch_add(1, std::memory_order_relaxed);
  std::vector<std::optional<ClassLabel>> slots(n);
  CutGraphs cuts(n, kCutGraphNodes);
  const FirstRound round = first_round(bounds, budget);
  ForestPool forests(forest_set(ctx));
  std::optional<LabelWitnesses> witnesses;
  std::optional<LabelForest::ElementVisitor> offer;
  if (ctx.options.label_witnesses && forest_set(ctx) != nullptr) {
    witnesses.emplace(ctx.reportable, ctx.saturation, forest_set(ctx)->probe_id);
    offer.emplace([&](const std::vector<std::uint32_t>& labels) { witnesses->offer(labels); });
  }
  // A first pass runs, in a forest, the rows no other row's links reach;
  // what it leaves (the fillers, and rows whose forest run failed) runs below.
  std::vector<std::uint8_t> witness_taken(n, 0);
  if (witnesses) {
    const std::vector<std::uint8_t> fillers = filler_rows(ctx, *forest_set(ctx));
    parallel_forest(starts.parent, [&](std::size_t row) {
      if (fillers[row] || prefill[row]) return;
      witness_taken[row] = 1;
      if (std::optional<LabelSat> found = witnesses->take(row)) {
        slots[row] = std::move(*found);
        return;
      }
      if (expired(total)) return;
      const Instant t = Clock::now();
      if (std::optional<LabelSat> shared =
              forests.label(ctx.reportable.ids[row].v, test_deadline(total, round.wall), round.work, &*offer)) {
        slots[row] = std::move(*shared);
        if (!ctx.label_times_us.empty()) ctx.label_times_us[row] = elapsed_us(t);
      }
    });
  }
  parallel_forest(starts.parent, [&](std::size_t row) {
    std::shared_ptr<const LabelModel> start;
    if (starts.parent[row]) {
      const std::size_t p = *starts.parent[row];
      start = kept[p];
      // The last child to take it lets it go; every other child took its copy before.
      if (untaken[p].fetch_sub(1, std::memory_order_acq_rel) == 1) kept[p].reset();
    }
    // A row that keeps no model of its own (its run branched, was cut or
    // built a small graph) hands its start on: a model of a subsumer of
    // its subsumer is one of its subclasses' subsumer too.
    if (starts.has_children[row]) kept[row] = start;
    if (prefill[row]) {
      slots[row] = *prefill[row];
      return;
    }
    if (slots[row]) return;  // the first pass's
    if (witnesses && !witness_taken[row])
      if (std::optional<LabelSat> found = witnesses->take(row)) {
        slots[row] = std::move(*found);
        return;
      }
    if (expired(total)) {
      slots[row] = LabelNoVerdict{};
      return;
    }
    const Instant t = Clock::now();
    const Deadline deadline = test_deadline(total, round.wall);
    if (std::optional<LabelSat> shared = forests.label(ctx.reportable.ids[row].v, deadline, round.work, offer ? &*offer : nullptr)) {
      slots[row] = std::move(*shared);
      if (!ctx.label_times_us.empty()) ctx.label_times_us[row] = elapsed_us(t);
      return;
    }
    std::shared_ptr<const LabelModel> model;
    std::shared_ptr<LabelModel> cut;
    slots[row] = compute_class_label(ctx.reasoner(), ctx.reportable.ids[row], test_deadline(total, round.wall),
                                     start.get(), starts.has_children[row] ? &model : nullptr, &cut, round.work);
    if (model && model->node_count() >= kKeptModelNodes) kept[row] = std::move(model);
    cuts.put(row, std::move(cut));
    if (!ctx.label_times_us.empty()) ctx.label_times_us[row] = elapsed_us(t);
  });
  forests.release();
  if (witnesses) ctx.stats.label_rows_witnessed = witnesses->settled();
  if (witnesses && ctx.profile.options().trace)
    std::fprintf(stderr, "labels: %llu of %zu rows settled by elements of other rows' models\n",
                 static_cast<unsigned long long>(witnesses->settled()), n);
  labels.reserve(n);
  for (auto& s : slots) labels.push_back(std::move(*s));
  retry_out_of_time(ctx, budget, total, cuts);
}

void dump_labels(const ClassifyContext& ctx) {
  std::string text = label_dump_text(ctx.labels, ctx.saturation, ctx.label_times_us,
                                     ctx.profile.classes_outside_horn(), ctx.reportable);
  write_dump(*ctx.options.dump_labels, text, ctx.labels.size());
}

}  // namespace kelmon::reasoner
