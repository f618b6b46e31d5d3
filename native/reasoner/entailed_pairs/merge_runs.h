// Different-individual questions settled before any tableau test by checks
// that make a whole group of individuals one: a model with the group as one
// element refutes every pair inside it at once, and a check that closes on a
// group of two proves its pair. Two checks: ABox saturation over the facts
// with the group renamed to one individual (where saturation decides
// consistency and the TBox names no individual), and a run of the KB clause
// set (the hypertableau over every asserted individual) with the group made
// one (a closed run proves on any KB clause set; a model only over an exact one).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "common/deadline.h"
#include "common/packed_pair.h"
#include "core/ir.h"
#include "reasoner/individuals/service_options.h"
#include "reasoner/kernel/hyper_clause_set.h"
#include "reasoner/kernel/kernel_options.h"
#include "reasoner/kernel/profile/ontology_profile.h"

namespace kelmon::reasoner {

enum class MergeOutcome : std::uint8_t {
  Model,    // a model of the knowledge base in which the group is one element
  Clash,    // the group cannot be one
  Unknown,  // undecided, or the check's bound is spent
};

// A check of one group (IndividualId values, two or more, no duplicates).
struct MergeCheck {
  std::function<MergeOutcome(const std::vector<std::uint32_t>&)> check;
  std::size_t max_group = 0;  // larger groups are split first; 0: no limit
  // True once every further check would be Unknown (its bounds are spent).
  std::function<bool()> spent;
  // check may run on several workers at once.
  bool concurrent = false;
  // Optional: several groups (sharing no individual) at once, each made one
  // element of its own. Model when one model has every group as one element;
  // anything else says nothing of any one group (some other group may be
  // what fails). Safe to call as check is.
  std::function<MergeOutcome(const std::vector<std::vector<std::uint32_t>>&)> check_groups;
};

// What the checks found (packed unordered pairs of IndividualId values).
struct MergeFindings {
  PackedPairSet different;  // a check on the two alone closed
  PackedPairSet mergeable;  // a model had the two as one element
};

// Settles `pairs` in rounds: each round puts the individuals of the open
// pairs greedily into groups that hold no pair of `apart` (pairs that differ,
// or likely do: grouping only) and no pair a check of its own left unmerged,
// and checks each group; a group that does not find a model is split in
// halves, and one of three or fewer members has each of its pairs checked.
// Pairs across groups wait for the next round. Rounds stop when nothing is
// left to group, when the check's bounds are spent, or when groups mostly
// fail; the pairs left then get a check each (on the worker pool when the
// check may run concurrently). A pair found neither way is in neither set.
// With check_groups there are no rounds: the pairs that no `apart` pair
// names go in batches of disjoint pairs, all checked at once on the pool; a
// model settles every pair of its batch, a batch that finds none is halved
// down to single pairs, and `apart` pairs get a check each.
// `trace` prints each round's counts on standard error.
MergeFindings settle_merges(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs,
                            const PackedPairSet& apart, const MergeCheck& check, bool trace);

// Nothing in the ontology can close a model once individuals are made one:
// no complement, ⊥, at-most restriction, disjointness, functional,
// irreflexive or asymmetric property, inequality or negative assertion, no
// universal restriction beside data values (whose ranges may clash), no
// at-least restriction of two or more beside a nominal, and no axiom dropped
// by conversion. Then any individuals may be one.
bool merges_cannot_clash(const InternalOntology& ir);

// Saturation of the facts with the group renamed to its first member. None
// unless saturation decides consistency of `ir` (its answers are final and
// its facts are of a shape saturation takes in) and no class names an
// individual. At most kSaturationMergeChecks saturations, none past
// `deadline`. The check holds the profile's ontology by reference.
std::optional<MergeCheck> saturation_merge_check(const OntologyProfile& profile, const ServiceOptions& options,
                                                 Deadline deadline);

inline constexpr std::uint64_t kSaturationMergeChecks = 256;

// A KB run with {m}(x) → {first}(x) for every member m. All runs together get
// the work of kMergeRunShare bounded model runs (bound_kb_run_by_work), so the
// same pairs are found whatever the machine's load; `deadline` also ends
// them. Groups hold at most kMergeGroupLimit individuals: a node that stands
// for many individuals carries all their edges, and runs slow down sharply.
// The check holds `kb_clauses` by reference.
MergeCheck kb_merge_check(const KbClauseSet& kb_clauses, Deadline deadline);

inline constexpr std::uint64_t kMergeRunShare = 16;

// Each individual's node (by IndividualId) in one trusted model of the
// knowledge base, from a KB run bounded by work (bound_kb_run_by_work) and by
// `deadline`: individuals on different nodes need not be the same. None when
// no such model was found.
std::optional<std::vector<std::uint32_t>> kb_model_nodes(const KbClauseSet& kb_clauses, Deadline deadline);
inline constexpr std::size_t kMergeGroupLimit = 48;

// Runs from a copy of the model of the individuals (individuals_model) with
// the probe root put into every member's nominal: the copy redoes only what
// the merge changes. A closed run proves the group cannot be one (its clash
// may rest on the model's choices only when the run went back into them
// itself); a model counts only when the set's models are models of the
// ontology and the probe's element holds every member's nominal. Each run
// gets kCopyMergeRunWork items of work, all of them together
// kCopyMergeShare times that, so the same pairs are found whatever the
// machine's load while that share lasts; `deadline` also ends them. The
// check may run on several workers at once. None without such a model.
std::optional<MergeCheck> copy_merge_check(const HyperClauseSet& set, Deadline deadline);

// Pairs of individuals (IndividualId values) whose labels in the model of
// the individuals hold two classes a clause A(x) ∧ B(x) → ⊥ keeps apart: a
// guess that they differ, for grouping only (the model's choices may put
// them there), never an answer.
PackedPairSet likely_apart_in_model(const HyperClauseSet& set, Deadline deadline);

// A run from nothing, every individual in the graph, over the set, `extra`
// (the probe's clauses) and a clause keeping apart each pair of `known`
// (IndividualId values, each entailed to differ). Those pairs hold in every
// model, so the clauses change no outcome, but the run need not prove them
// again: two grapes that only the other facts keep apart, say, which the
// run would otherwise try every way of merging. At most `work` items. Sat
// only for a model of the ontology (model_trusted), whose root label goes to
// `root` when given; Stalled for anything else that is not Unsat.
HyperOutcome run_knowing(const HyperClauseSet& set, std::vector<DlClause> extra,
                         std::span<const std::pair<std::uint32_t, std::uint32_t>> known, std::uint64_t work,
                         Deadline deadline, std::vector<std::uint32_t>* root);

// One group checked by run_knowing, the probe root in every member's nominal.
MergeOutcome merge_check_knowing(const HyperClauseSet& set, std::span<const std::pair<std::uint32_t, std::uint32_t>> known,
                                 const std::vector<std::uint32_t>& group, std::uint64_t work, Deadline deadline);

// The individuals (IndividualId values) that `from` reaches over the seed's
// asserted edges (subject to object, as the seed holds them) and equalities,
// `from` among them; sorted.
std::vector<std::uint32_t> reached_individuals(const AboxSeed& seed, const std::vector<std::uint32_t>& from);

// merge_check_knowing over the part of the facts the group reaches: only the
// reached individuals start in the graph, with the edges among them; the
// others' assertions hold only where a clause names them. A clash there is a
// clash of the whole knowledge base (it has more facts, not fewer); a model
// proves nothing, so the outcome is Clash or Unknown. Individuals a group
// does not reach are often what makes the whole run search long (every other
// wine's choices, on wine), while the clash rests on the group's own facts
// and on pairs already known to differ. At most `work` items.
MergeOutcome merge_check_reached(const HyperClauseSet& set, std::span<const std::pair<std::uint32_t, std::uint32_t>> known,
                                 const std::vector<std::uint32_t>& group, std::uint64_t work, Deadline deadline);

inline constexpr std::uint64_t kReachedRunWork = 100'000;

inline constexpr std::uint64_t kKnowingRunWork = 1'000'000;

inline constexpr std::uint64_t kCopyMergeRunWork = 100'000;
inline constexpr std::uint64_t kCopyMergeShare = 16384;
// A batch of pairs finds its model in a few thousand items or is halved:
// its run stops sooner than a single pair's, which may be the last word.
inline constexpr std::uint64_t kCopyBatchRunWork = 10'000;

}  // namespace kelmon::reasoner
