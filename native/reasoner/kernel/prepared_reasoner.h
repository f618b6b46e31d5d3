// The prepared knowledge base every tableau and hypertableau test of the
// kernel runs against. Built once per operation from a converted ontology
// (which it consumes), then shared read-only by the operation's workers; its
// only mutable parts are atomic counters.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "common/deadline.h"
#include "common/reasoner_error.h"
#include "core/ir.h"
#include "reasoner/kernel/abox/abox_check.h"
#include "reasoner/kernel/abox/asserted_facts.h"
#include "reasoner/kernel/hyper_clause_set.h"
#include "reasoner/kernel/kernel_options.h"
#include "reasoner/kernel/profile/ontology_profile.h"
#include "reasoner/kernel/profile/ontology_scans.h"
#include "reasoner/kernel/role_tables.h"
#include "reasoner/kernel/snapshot_capture.h"
#include "saturation/saturation.h"
#include "tableau/completion/chain_automata.h"

namespace kelmon::reasoner {

// How shallow iterative-deepening passes fared, over every test on one record.
struct TableauIdStats {
  std::atomic<std::uint64_t> waste_us{0};  // time of shallow passes that did not decide
  std::atomic<std::uint64_t> decided{0};   // tests a shallow pass decided
  std::atomic<std::uint64_t> missed{0};    // tests that still needed the last pass or ran out of time
};

// true: the seeded graph has a model; false: it has none; none: undecided
// (out of time, abandoned early, or stopped at a bound).
using TestAnswer = Result<std::optional<bool>>;

// subject is not related to object by the named role.
struct NegativeRoleAssertion {
  IndividualId subject;
  RoleId role;
  IndividualId object;
};

// A finished model of the asserted facts alone, which tests start from
// (tableau_test.cpp).
struct AboxBase;

// Built on the first test that carries the facts, within the time a caller
// granted for it; without a grant, or once a search for it was cut short,
// tests search the facts themselves.
struct AboxBaseCache {
  std::mutex mutex;
  std::shared_ptr<const AboxBase> base;
  std::uint8_t cuts = 0;
  // Set by a caller: how long the search may take, within which deadline.
  std::optional<std::pair<Timeout, Deadline>> grant;
};

struct PreparedReasoner {
  PreparedReasoner() = default;
  PreparedReasoner(const PreparedReasoner&) = delete;
  PreparedReasoner& operator=(const PreparedReasoner&) = delete;
  // Prints the id-stats line when the options ask for it.
  ~PreparedReasoner();

  // The options of the call that prepared it: every test on it, and the
  // clause set built on first use, read theirs here.
  KernelOptions options;

  std::optional<sat::ElResult> saturation;
  ConceptPool pool;  // holds Bottom
  Vocabulary vocabulary;
  AbsorbedTbox absorbed;
  // Over roles as written (inverses unfolded), as the tableau and the ABox check read them.
  RoleHierarchy role_hierarchy;
  std::vector<RolePair> inverse_pairs;
  std::vector<RoleChainEntry> role_chains;
  // Null when no chain other than transitivity is declared.
  std::unique_ptr<const completion::ChainAutomata> chain_automata;
  std::vector<RoleId> asymmetric_roles;
  std::vector<DisjointRolePair> disjoint_role_pairs;
  // (concept, its negation normal form complement), ascending by concept.
  std::vector<std::pair<ConceptId, ConceptId>> complement_pairs;
  AboxFacts abox;
  ToldTables told;
  std::vector<Axiom> axioms;  // as converted, without the role-characteristic axioms
  // The hypertableau clause set, built on first use (most single questions
  // never run the hypertableau, and building it is most of the preparation
  // of a large ontology); nullptr when the options turned the hypertableau
  // off. Safe to call from several workers at once.
  const HyperClauseSet* hyper_set() const;
  // The ontology as converted, kept for that build until it happens.
  mutable std::unique_ptr<InternalOntology> hyper_source;
  // The links of `saturation`, when the caller's run exported them, kept for that build too.
  mutable std::optional<sat::ElLinks> saturation_links;
  mutable std::unique_ptr<HyperClauseSet> hyper;
  mutable std::once_flag hyper_once;
  // Present only when the options ask for it.
  std::unique_ptr<SnapshotCapture> snapshot;
  // Present only for an ontology with assertions, when the options ask for it.
  std::optional<KbClauseSet> kb_clauses;
  DKeyMap dkeys;
  std::vector<bool> data_roles;  // by role id, as conversion marked them
  ClassSet key_card_classes;
  // The conversion translated every count over data values into clauses.
  bool key_counts_as_clauses = true;
  ClassSet complex_card_classes;
  ClassSet bounded_card_classes;
  // A fact counts key values or complex qualifiers: a run that carries the
  // facts meets that count too, so its model is no proof of satisfiability.
  bool facts_count_doubtfully = false;
  // Stalled hypertableau runs sent on to the tableau, those of them found
  // subsumed, and the sampling ticket.
  mutable std::array<std::atomic<std::uint64_t>, 3> stall_counters{};
  // Classes whose own logic profile is the plain one, and the others.
  std::array<std::uint64_t, 2> profile_counts{};
  mutable TableauIdStats id_stats;
  AboxClashCell abox_clash_cell;  // empty until abox_clash() first runs
  mutable AboxBaseCache abox_base_cache;
  // Per-class tests may leave the asserted facts out (see abox_touches_tbox).
  bool tbox_only = false;
  // Inverse roles occur: the tableau then blocks on equal labels only.
  bool inverse_roles = false;

  // The first clash among the asserted facts, computed once on first use.
  const std::optional<AboxClash>& abox_clash() const { return abox_clash_cell.get(*this); }

  // Tableau tests on this record's own facts (tableau_test.cpp).
  // Consistency with the extra facts.
  TestAnswer tableau_test(std::span<const std::pair<IndividualId, IndividualId>> different,
                          std::span<const NegativeRoleAssertion> negative, Deadline deadline) const;
  // true when A ⊓ B is unsatisfiable, false when satisfiable, none when undecided.
  TestAnswer classes_disjoint(ClassId a, ClassId b, Deadline deadline) const;
  // true when {a} ⊓ {b} is unsatisfiable: the individuals cannot be the same.
  // `known` may name pairs entailed to differ: they hold in every model, so
  // marking them distinct changes no answer and spares the search proving them again.
  TestAnswer individuals_different(IndividualId a, IndividualId b, Deadline deadline,
                                   std::span<const std::pair<IndividualId, IndividualId>> known = {}) const;
};

// Built, or aborted because the deadline passed at a checkpoint (nothing kept).
struct PrepareOutcome {
  std::unique_ptr<PreparedReasoner> reasoner;
  bool aborted() const { return reasoner == nullptr; }
};

// When the hypertableau clause set is built: now, inside the deadline's
// checkpoints (classification, which needs it at once), or on first use.
enum class HyperBuild : std::uint8_t { Now, OnFirstUse };

// Consumes `ir`, which `profile` (the call's, whose options the reasoner
// takes) describes: `ir` is the profile's ontology itself or a copy of it. The
// preparation asks the profile before it changes `ir`, so a call hands over
// its own ontology and profile without a second scan. The error side is
// admitted for callers to pass on; the build never produces it.
// `links`, when given, are those of the run that made `saturation` (on `ir`).
Result<PrepareOutcome> from_internal_with_deadline(InternalOntology&& ir, const OntologyProfile& profile,
                                                   Deadline deadline, std::optional<sat::ElResult> saturation,
                                                   HyperBuild hyper_build = HyperBuild::Now,
                                                   std::optional<sat::ElLinks> links = std::nullopt);
// For a caller without a profile of its own (tests, benches): one over `ir`.
Result<PrepareOutcome> from_internal_with_deadline(InternalOntology ir, const KernelOptions& options, Deadline deadline,
                                                   std::optional<sat::ElResult> saturation,
                                                   HyperBuild hyper_build = HyperBuild::Now);

// For callers without a deadline, for whom an abort is a broken invariant; the
// hypertableau clause set waits for its first use.
Result<std::unique_ptr<PreparedReasoner>> prepare_without_deadline(InternalOntology&& ir, const OntologyProfile& profile,
                                                                   std::optional<sat::ElResult> saturation);
Result<std::unique_ptr<PreparedReasoner>> prepare_without_deadline(InternalOntology ir, const KernelOptions& options,
                                                                   std::optional<sat::ElResult> saturation);

}  // namespace kelmon::reasoner
