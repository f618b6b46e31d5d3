// Entailed disjoint named classes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include <tsl/robin_map.h>
#include <tsl/robin_set.h>

#include "common/packed_pair.h"
#include "owl/vocabulary.h"
#include "reasoner/classify/disjointness.h"
#include "reasoner/individuals/pseudo_model.h"
#include "reasoner/kernel/class_label.h"
#include "reasoner/kernel/label_trust.h"
#include "reasoner/kernel/runtime/parallel_loop.h"
#include "reasoner/kernel/tableau_test.h"
#include "reasoner/kernel/profile/ontology_profile.h"
#include "reasoner/properties/consistency_gate.h"
#include "reasoner/entailed_pairs/internal/pair_setup.h"
#include "reasoner/entailed_pairs/individual_facts.h"
#include "reasoner/entailed_pairs/merge_runs.h"
#include "reasoner/entailed_pairs/pair_label.h"
#include "reasoner/kernel/hyper_runs.h"
#include "reasoner/entailed_pairs/pair_services.h"
#include "saturation/saturation.h"

namespace kelmon::reasoner {

namespace {

// At most this many pairs of individuals are checked for being different.
constexpr std::size_t kKindredPairs = 2048;
// A test left less than this after its label's run goes straight to the tableau.
constexpr std::chrono::milliseconds kKnowingRoom{2000};

// Pairs of classes (by id) that one individual is put in by saturating the
// facts with the TBox (`types`, from saturated_types): they share an instance.
PackedPairSet classes_sharing_an_individual(const std::vector<std::vector<ClassId>>& types) {
  PackedPairSet shared;
  for (const std::vector<ClassId>& t : types)
    for (std::size_t i = 0; i < t.size(); ++i)
      for (std::size_t j = i + 1; j < t.size(); ++j) shared.insert(pack_unordered_pair(t[i].v, t[j].v));
  return shared;
}

// Whether A ⊓ B is unsatisfiable. Where classification's own class tests
// leave the asserted facts out (the TBox names no individual, and the
// classification settles consistency), a model of A ⊓ B over the TBox stands
// beside any model of the facts, so the test leaves them out too.
TestAnswer disjoint_test(const PreparedReasoner& prepared, ClassId a, ClassId b, Deadline deadline) {
  if (!prepared.tbox_only) return prepared.classes_disjoint(a, b, deadline);
  static const AboxFacts kNoFacts;
  TestAnswer satisfiable = run_tableau_test_disjoint_classes(prepared, kNoFacts, a, b, deadline);
  if (!satisfiable || !*satisfiable) return satisfiable;
  return std::optional<bool>(!**satisfiable);
}

// Pairs of individuals that the class axioms name and that saturation puts
// in a common class (two grapes, two regions): the pairs worth proving
// different. None past kKindredPairs, and none told different.
std::vector<std::pair<std::uint32_t, std::uint32_t>> kindred_named_individuals(
    const InternalOntology& ir, const std::vector<std::vector<ClassId>>& types) {
  const std::vector<std::uint32_t> named = individuals_named_by_classes(ir);
  if (named.size() < 2) return {};
  PackedPairSet told;
  for (const Axiom& axiom : ir.axioms)
    if (const auto* d = std::get_if<DifferentIndividuals>(&axiom))
      for (std::size_t i = 0; i < d->individuals.size(); ++i)
        for (std::size_t j = i + 1; j < d->individuals.size(); ++j)
          told.insert(pack_unordered_pair(d->individuals[i].v, d->individuals[j].v));
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  for (std::size_t i = 0; i < named.size(); ++i)
    for (std::size_t j = i + 1; j < named.size(); ++j) {
      const std::uint32_t x = named[i], y = named[j];
      if (x >= types.size() || y >= types.size() || told.contains(pack_unordered_pair(x, y))) continue;
      const auto& tx = types[x];
      const bool common = std::any_of(tx.begin(), tx.end(), [&](ClassId c) {
        return std::find(types[y].begin(), types[y].end(), c) != types[y].end();
      });
      if (!common) continue;
      if (out.size() == kKindredPairs) return out;
      out.emplace_back(x, y);
    }
  return out;
}

}  // namespace

Result<PairAnswer> disjoint_classes(const owl::LoadedOntology& loaded, const PairBounds& bounds, const Options& options,
                                    const ClassifyOptions& classify, const ServiceOptions& services) {
  const Deadline service = pair_service_deadline(bounds);
  auto gated = convert_and_gate(loaded, options, services);
  if (!gated) return std::unexpected(std::move(gated.error()));
  // The call's one profile, handed on with the ontology to the prepared reasoner.
  const OntologyProfile profile(gated->ir, options.kernel);
  if (auto gate = consistency_gate(profile); !gate) return std::unexpected(std::move(gate.error()));
  // A one-element model in which every class holds gives every two classes a
  // common instance: none is disjoint from another (GALEN, without a test).
  if (profile.everything_model_holds()) return PairAnswer{{}, !gated->ir.dropped.empty()};
  auto classified = classify_for_disjointness(profile, classify, bounds.per_pair, service);
  if (!classified) return std::unexpected(std::move(classified.error()));
  const Classification& classification = *classified;
  // Every pair of classes is disjoint in an inconsistent ontology; there is no answer to give.
  if (classification.stats_ref().inconsistent != 0) return std::unexpected(Inconsistent{});
  const std::vector<std::string_view> unsat_list = classification.unsatisfiable();
  const tsl::robin_set<std::string_view> unsat(unsat_list.begin(), unsat_list.end());

  PairAnswer answer;
  // Only an unsatisfiable class a test left undecided, or an axiom conversion
  // dropped, can put a pair in or out wrongly; being outside the fragment
  // saturation decides does not, as every class was tested.
  answer.incomplete = !classification.complete();
  // One ABox saturation gives both what the individuals share and which named ones are kin.
  const std::vector<std::vector<ClassId>> types = saturated_types(profile);
  PackedPairSet shared = classes_sharing_an_individual(types);
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> kin = kindred_named_individuals(gated->ir, types);
  // What label trust reads: the saturation's subsumers of each class.
  const sat::ElResult saturation = sat::el_saturate_with_options(gated->ir, options.kernel.saturation);
  auto prepared_or = prepare_for_pair_tests(std::move(gated->ir), profile, service, bounds);
  if (!prepared_or) return std::unexpected(std::move(prepared_or.error()));
  const PreparedReasoner& prepared = **prepared_or;
  // Two classes on one individual's label in a model of the whole knowledge
  // base (realization's pseudo model) share an instance there.
  auto pseudo_model = build_pseudo_model(prepared, service, gated->services);
  if (!pseudo_model) return std::unexpected(std::move(pseudo_model.error()));
  if (*pseudo_model) {
    const std::size_t classes = prepared.vocabulary.classes.size();
    std::vector<std::uint32_t> label;
    for (const PseudoLabel& l : (*pseudo_model)->labels) {
      label.assign(l.possible.begin(), l.possible.end());
      std::erase_if(label, [&](std::uint32_t c) { return c >= classes; });
      for (std::size_t i = 0; i < label.size(); ++i)
        for (std::size_t j = i + 1; j < label.size(); ++j) shared.insert(pack_unordered_pair(label[i], label[j]));
    }
  }

  // Individuals the class axioms name may have to differ for two classes to
  // be disjoint (a value that no enumeration of the other class holds).
  // Those a check proves different are kept apart in a run below. The
  // checks are made once, when a test first needs them, one after another
  // (other tests that need them wait).
  std::once_flag kindred_checked;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> known_different;
  auto proven_different = [&]() -> const std::vector<std::pair<std::uint32_t, std::uint32_t>>& {
    std::call_once(kindred_checked, [&] {
      const HyperClauseSet* set = prepared.hyper_set();
      if (set == nullptr || !set->sat_exact) return;
      std::optional<MergeCheck> check = copy_merge_check(*set, service);
      if (!check) return;
      for (const auto& pair : kin) {
        if (expired(service)) break;
        if (check->check({pair.first, pair.second}) == MergeOutcome::Clash) known_different.push_back(pair);
      }
      if (prepared.options.trace)
        std::fprintf(stderr, "disjoint_classes: %zu of %zu pairs of named individuals proven different\n",
                     known_different.size(), kin.size());
    });
    return known_different;
  };

  std::vector<std::pair<ClassId, std::string_view>> candidates;
  for (const std::string& iri : classification.classes()) {
    if (iri == owl::vocab::kOwlThing || iri == owl::vocab::kOwlNothing || unsat.contains(iri)) continue;
    if (auto entry = prepared.vocabulary.classes.get(iri)) candidates.emplace_back(entry->id, iri);
  }
  // Classes with fewer subsumers first: pairs of general classes are decided
  // before the pairs below them, which their disjointness then settles.
  std::vector<std::vector<std::uint32_t>> subsumers(prepared.vocabulary.classes.size());
  for (const auto& [id, iri] : candidates) {
    // The saturation's rows also hold its own helper concepts, past the named classes.
    saturation.subsumers.row_into(id.v, subsumers[id.v]);
    std::erase_if(subsumers[id.v], [&](std::uint32_t c) { return c >= subsumers.size(); });
  }
  std::stable_sort(candidates.begin(), candidates.end(), [&](const auto& x, const auto& y) {
    return subsumers[x.first.v].size() < subsumers[y.first.v].size();
  });
  // A satisfiable class below another shares its instances with it: such a
  // pair needs no test. Satisfiable means a test said so; a class left
  // undecided (and row 0, which also marks an unsettled consistency) may not be.
  tsl::robin_set<std::uint64_t> open_rows;
  for (const auto& [r, s] : classification.stats_ref().undecided_pairs)
    if (r == s) open_rows.insert(r);
  tsl::robin_map<std::uint32_t, std::uint64_t> row_of_class;
  for (const auto& [id, iri] : candidates)
    if (auto row = classification.row_of(iri)) row_of_class.emplace(id.v, *row);
  auto below = [&](ClassId a, ClassId b) {
    const auto ra = row_of_class.find(a.v), rb = row_of_class.find(b.v);
    if (ra == row_of_class.end() || rb == row_of_class.end() || open_rows.contains(ra->second)) return false;
    return classification.is_subclass_row(ra->second, rb->second);
  };
  // Each class's label as classification computes it: a trusted label is
  // the root of a model of the class, so every class on it meets the class.
  auto labels = parallel_map<std::optional<tsl::robin_set<std::uint32_t>>>(
      candidates.size(), [&](std::size_t k) -> Result<std::optional<tsl::robin_set<std::uint32_t>>> {
        const ClassId c = candidates[k].first;
        if (expired(service)) return std::nullopt;
        ClassLabel label = compute_class_label(prepared, c, test_deadline(service, bounds.per_pair));
        auto* model = std::get_if<LabelSat>(&label);
        if (model == nullptr || !hyper_label_trusted(prepared, saturation, c)) return std::nullopt;
        return std::move(model->label);
      });
  if (!labels) return std::unexpected(std::move(labels.error()));
  tsl::robin_map<std::uint32_t, std::size_t> slot_of;
  for (std::size_t k = 0; k < candidates.size(); ++k) slot_of.emplace(candidates[k].first.v, k);
  auto on_label = [&](ClassId a, ClassId b) {
    const auto& label = (*labels)[slot_of.at(a.v)];
    return label && label->contains(b.v);
  };
  // Pairs a test proved disjoint, and a pair with disjoint subsumers (told, or proved).
  PackedPairSet proved;
  // Pairs of classes a model's root held together.
  PackedPairSet met;
  // Tests run on several workers: proved and met are read and grown under this lock.
  std::mutex found;
  auto disjoint_above = [&](ClassId a, ClassId b) {
    if (prepared.told.are_disjoint(a, b)) return true;
    std::lock_guard lock(found);
    for (std::uint32_t x : subsumers[a.v])
      for (std::uint32_t y : subsumers[b.v])
        if (proved.contains(pack_unordered_pair(x, y)) || prepared.told.are_disjoint(ClassId{x}, ClassId{y}))
          return true;
    return false;
  };
  auto decided = decide_pairs(
      candidates, disjoint_above,
      [&](ClassId a, ClassId b) {
        return below(a, b) || below(b, a) || shared.contains(pack_unordered_pair(a.v, b.v)) || on_label(a, b) ||
               on_label(b, a);
      },
      [&](ClassId a, ClassId b, Deadline deadline) -> TestAnswer {
        {
          std::lock_guard lock(found);
          if (met.contains(pack_unordered_pair(a.v, b.v))) return std::optional<bool>(false);
        }
        // The hypertableau first, as classification labels a class: a closed
        // run proves the pair, and a model shows every two classes on its root meeting.
        // It gets half the test's time: a run that stalls leaves the tableau the rest.
        const Instant now = Clock::now();
        const Deadline half = deadline && *deadline > now ? Deadline(now + (*deadline - now) / 2) : deadline;
        PairLabel label = pair_label(prepared, saturation, a, b, half);
        if (label.verdict == PairLabel::Verdict::Disjoint) {
          std::lock_guard lock(found);
          proved.insert(pack_unordered_pair(a.v, b.v));
          return std::optional<bool>(true);
        }
        if (label.verdict == PairLabel::Verdict::Meet) {
          std::erase_if(label.root, [&](std::uint32_t c) { return c >= subsumers.size(); });
          std::lock_guard lock(found);
          for (std::size_t i = 0; i < label.root.size(); ++i)
            for (std::size_t j = i + 1; j < label.root.size(); ++j) met.insert(pack_unordered_pair(label.root[i], label.root[j]));
          return std::optional<bool>(false);
        }
        // The run again with the individuals proven different kept apart,
        // in half of what the label's run left. Only a test with room for
        // it: at the first, short bound the tableau keeps its time, and the
        // longer retries get the run.
        const Instant later = Clock::now();
        if (!kin.empty() && (!deadline || *deadline - later >= kKnowingRoom) && !proven_different().empty()) {
          const HyperClauseSet& set = *prepared.hyper_set();
          std::vector<DlClause> extra = probe_seed_clauses(set, a.v);
          for (DlClause& c : probe_seed_clauses(set, b.v))
            if (c.body.size() == 1) extra.push_back(std::move(c));
          const Instant now = Clock::now();
          const Deadline share = deadline && *deadline > now ? Deadline(now + (*deadline - now) / 2) : deadline;
          std::vector<std::uint32_t> root;
          const HyperOutcome outcome = run_knowing(set, std::move(extra), proven_different(), kKnowingRunWork, share, &root);
          if (outcome == HyperOutcome::Unsat) {
            std::lock_guard lock(found);
            proved.insert(pack_unordered_pair(a.v, b.v));
            return std::optional<bool>(true);
          }
          // A model counts as the label's does: both classes' labels trusted.
          if (outcome == HyperOutcome::Sat && hyper_label_trusted(prepared, saturation, a) &&
              hyper_label_trusted(prepared, saturation, b)) {
            std::erase_if(root, [&](std::uint32_t c) { return c >= subsumers.size(); });
            std::lock_guard lock(found);
            for (std::size_t i = 0; i < root.size(); ++i)
              for (std::size_t j = i + 1; j < root.size(); ++j) met.insert(pack_unordered_pair(root[i], root[j]));
            return std::optional<bool>(false);
          }
        }
        TestAnswer answer = disjoint_test(prepared, a, b, deadline);
        if (answer && *answer == std::optional<bool>(true)) {
          std::lock_guard lock(found);
          proved.insert(pack_unordered_pair(a.v, b.v));
        }
        return answer;
      },
      service,
      bounds, answer, prepared.options.trace);
  if (!decided) return std::unexpected(std::move(decided.error()));
  return answer;
}

}  // namespace kelmon::reasoner
