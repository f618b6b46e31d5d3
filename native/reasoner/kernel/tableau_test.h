// One procedure answers every tableau question: a completion graph holding
// every asserted individual plus one node labelled with the test concept,
// searched under the test's time bound. A test only reads the prepared
// reasoner (it copies the concept pool it extends), so any number of tests
// may run at once against one record.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "common/deadline.h"
#include "common/reasoner_error.h"
#include "reasoner/kernel/prepared_reasoner.h"
#include "tableau/completion/tableau.h"

namespace kelmon::reasoner {

// Interns the test concept into the test's own copy of the pool.
using TestConceptBuilder = std::function<ConceptId(ConceptPool&)>;

struct TableauTestRequest {
  TestConceptBuilder test_concept;  // ⊤ when empty
  Deadline deadline;
  std::span<const std::pair<IndividualId, IndividualId>> extra_different;
  std::span<const NegativeRoleAssertion> extra_negative;
  // Anywhere blocking; when none, as anywhere_blocking_for decides.
  std::optional<bool> anywhere_blocking;
  // Search on a deep stack, as without a deadline, while the deadline still
  // stops it: for a test whose model may need many nested branches.
  bool deep_stack = false;
  // Set when the test finds a model: whether a node of it holds a nominal,
  // that is stands for an individual. A model that names none sits beside
  // any model of the facts, sharing no element with it.
  bool* model_names_individual = nullptr;
};

// Whether the test blocks anywhere: as the request says, else as the options
// force it, else exactly when the test has no deadline.
bool anywhere_blocking_for(const KernelOptions& options, const TableauTestRequest& request);

// The common body: the prepared reasoner's tables with `facts` as the
// asserted facts (its own, or none for TBox-only tests).
TestAnswer run_tableau_test_body(const PreparedReasoner& reasoner, const AboxFacts& facts,
                                 const TableauTestRequest& request);

// Lets tests that carry the reasoner's own facts start from one model of
// them, whose search may take `grant` (none for no bound), never past `deadline`.
void grant_abox_base_time(const PreparedReasoner& reasoner, Timeout grant, Deadline deadline);

// Consistency of the knowledge base with the extra facts.
TestAnswer run_tableau_test(const PreparedReasoner& reasoner, const AboxFacts& facts,
                            std::span<const std::pair<IndividualId, IndividualId>> extra_different,
                            std::span<const NegativeRoleAssertion> extra_negative, Deadline deadline);
// A ⊓ B
TestAnswer run_tableau_test_disjoint_classes(const PreparedReasoner& reasoner, const AboxFacts& facts, ClassId a,
                                             ClassId b, Deadline deadline);
// {a} ⊓ {b}, with the `known_different` pairs (each entailed to differ) marked distinct.
TestAnswer run_tableau_test_different_individuals(
    const PreparedReasoner& reasoner, const AboxFacts& facts, IndividualId a, IndividualId b, Deadline deadline,
    std::span<const std::pair<IndividualId, IndividualId>> known_different = {});
// A ⊓ ¬B; anywhere blocking as in TableauTestRequest.
TestAnswer run_tableau_test_disjoint_pair(const PreparedReasoner& reasoner, const AboxFacts& facts, ClassId a,
                                          ClassId b, Deadline deadline,
                                          std::optional<bool> anywhere_blocking = std::nullopt);
// sub ⊓ ¬sup; anywhere blocking as in TableauTestRequest.
TestAnswer run_tableau_test_pair_verify(const PreparedReasoner& reasoner, const AboxFacts& facts, ClassId sub,
                                        ClassId sup, Deadline deadline,
                                        std::optional<bool> anywhere_blocking = std::nullopt);
// {a} ⊓ ¬C; anywhere blocking as in TableauTestRequest.
TestAnswer run_tableau_test_realize(const PreparedReasoner& reasoner, const AboxFacts& facts, ClassId c,
                                    IndividualId a, Deadline deadline,
                                    std::optional<bool> anywhere_blocking = std::nullopt);

// A search with branching depth 1,000,000, for tests without a deadline.
completion::SearchOutcome deep_search_thread_main(completion::TableauContext& context);

}  // namespace kelmon::reasoner
