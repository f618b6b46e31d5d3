#include "reasoner/kernel/class_label.h"

#include <new>
#include <algorithm>
#include <atomic>
#include <cstdio>

#include "common/switches.h"
#include "reasoner/kernel/engine_options.h"
#include "reasoner/kernel/hyper_runs.h"

namespace kelmon::reasoner {

bool label_entails(const ClassLabel& label, std::uint32_t d) {
  const auto* sat = std::get_if<LabelSat>(&label);
  if (sat == nullptr) return false;
  return sat->entailed ? sat->label.contains(d) : std::binary_search(sat->proven.begin(), sat->proven.end(), d);
}

std::string_view label_name(const ClassLabel& label) {
  if (std::holds_alternative<LabelSat>(label)) return "sat";
  if (std::holds_alternative<LabelUnsat>(label)) return "unsat";
  return "noverdict";
}

namespace {

std::atomic<bool> full_rebuild_marked{false};
std::atomic<bool> engaged_marked{false};

// Prints the mode line once per process, however many workers get here.
void mark_mode_once(std::atomic<bool>& flag, const char* line) {
  if (!switch_flag(SwitchId::LabelAmortizeMark)) return;
  bool expected = false;
  if (flag.compare_exchange_strong(expected, true)) std::fputs(line, stderr);
}

// The definitions whose conjuncts the label holds, in entry order; the
// engine then checks their existentials against the root's edges.
std::vector<DefinitionPattern> definition_patterns(const HyperClauseSet& set,
                                                   const tsl::robin_set<std::uint32_t>& label) {
  std::vector<DefinitionPattern> patterns;
  for (const DefinitionEntry& e : set.definition_entries) {
    if (!std::all_of(e.conjuncts.begin(), e.conjuncts.end(), [&](std::uint32_t a) { return label.contains(a); }))
      continue;
    DefinitionPattern p;
    p.concepts = e.conjuncts;
    for (const auto& [role, filler] : e.existentials) p.edges.push_back({role.inverse, role.id.v, filler});
    p.id = e.cls;
    patterns.push_back(std::move(p));
  }
  return patterns;
}

// Engines borrow their clause lists: `all` and `extra` must outlive the run.
HyperEngine label_engine(const HyperClauseSet& set, const std::vector<DlClause>& extra, std::vector<DlClause>& all) {
  if (!switch_flag(SwitchId::ClassifyLabelsAmortize)) {
    mark_mode_once(full_rebuild_marked, "# label-amortize: full-rebuild (per-class HyperEngine::new)\n");
    if (!set.seed_subsumers && !set.seed_links && !set.loose_disjoint_pairs) {
      all = set.clauses;
      all.insert(all.end(), extra.begin(), extra.end());
      // The only extra clause P → C sits where the reserved probe trigger points.
      HyperEngine e =
          HyperEngine::new_shared(all, set.probe_id, set.indexes, set.disjoint_pairs, hyper_options_from_switches());
      if (set.hierarchy_in_index) e.role_hierarchy = set.role_hierarchy;
      return e;
    }
    return probe_engine(set, extra, false, all);
  }
  mark_mode_once(engaged_marked, "# label-amortize: engaged (per-class ClauseIndexes delta)\n");
  return probe_engine(set, extra, true, all);
}

ClassLabel compute_class_label_unguarded(const PreparedReasoner& prepared, ClassId c, Deadline deadline) {
  const HyperClauseSet* hyper = prepared.hyper_set();
  if (hyper == nullptr) return LabelNoVerdict{};
  const HyperClauseSet& set = *hyper;
  const std::vector<DlClause> extra = probe_seed_clauses(set, c.v);
  std::vector<DlClause> all;
  auto fresh_engine = [&](bool individuals) {
    HyperEngine e = label_engine(set, extra, all);
    configure_probe_engine(set, e, individuals);
    return e;
  };
  HyperEngine engine = fresh_engine(false);
  switch (run_probe_rounds(set, extra, deadline, fresh_engine, engine)) {
    case HyperOutcome::Unsat: return LabelUnsat{};
    case HyperOutcome::Stalled: return LabelNoVerdict{expired(deadline)};
    case HyperOutcome::Sat: break;
  }
  // A model of clauses that leave part of the ontology out need not be a
  // model of the ontology: its root label would refute true subsumers.
  if (!model_trusted(set, engine)) return LabelNoVerdict{};
  std::optional<std::vector<std::uint32_t>> root = engine.root_labels_containing(set.probe_id);
  if (!root) return LabelNoVerdict{};
  LabelSat sat;
  sat.label.insert(root->begin(), root->end());
  // A definition met in one model is entailed only when the run never
  // branched: then every label and edge of the root follows from C alone.
  const HyperStats stats = engine.stats();
  const bool deterministic = stats.branches == 0 && stats.disjunct_branches == 0 && stats.merge_branches == 0 &&
                             !engine.inherited_choices;
  sat.entailed = deterministic;
  if (!deterministic) {
    sat.proven = engine.certain_labels_of(0);
    std::sort(sat.proven.begin(), sat.proven.end());
  }
  if (switch_flag(SwitchId::ClassifyBackfold) && deterministic && !set.definition_entries.empty())
    sat.matched_definitions = engine.matching_definitions(0, definition_patterns(set, sat.label));
  return sat;
}

}  // namespace

ClassLabel compute_class_label(const PreparedReasoner& prepared, ClassId c, Deadline deadline) {
  try {
    return compute_class_label_unguarded(prepared, c, deadline);
  } catch (const std::bad_alloc&) {
    // The engine is gone with the stack; the class is left to the pair tests.
    return LabelNoVerdict{};
  }
}

}  // namespace kelmon::reasoner
