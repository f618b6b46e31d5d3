// The kernel tests classification asks, in the shape the driver needs. A test
// that ends without a model or a clash answers nothing: callers then record
// the question as undecided, so a classification never reports an answer that
// no test stands behind.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/deadline.h"
#include "common/reasoner_error.h"
#include "core/ir.h"
#include "reasoner/kernel/hyper_runs.h"
#include "reasoner/kernel/prepared_reasoner.h"
#include "reasoner/kernel/profile/ontology_profile.h"

namespace kelmon::reasoner {

// true: satisfiable; false: unsatisfiable; absent: ran out of time.
using TableauAnswer = Result<std::optional<bool>>;

// The test concept Atomic(c); the asserted facts unless the reasoner is tbox_only.
TableauAnswer tableau_class_test(const PreparedReasoner& prepared, ClassId c, Deadline deadline);
// ¬c: unsatisfiable exactly when owl:Thing ⊑ c; with_facts: with the asserted
// facts (which matter when the TBox names individuals), else with none. When
// it finds a model, `names_individual` (if given) says whether a node of it
// holds a nominal.
TableauAnswer tableau_top_subsumer_test(const PreparedReasoner& prepared, ClassId c, bool with_facts,
                                        Deadline deadline, bool* names_individual = nullptr);
// ¬c with the asserted facts, asked as the single subsumption query asks
// ⊤ ⊑ c: the ontology plus one fresh individual in ¬c, whose consistency
// engines start from one model of the facts. `iri`: c's IRI.
TableauAnswer witnessed_top_subsumer_test(const OntologyProfile& profile, std::string_view iri, Deadline deadline);
// sub ⊓ ¬sup, as pair verification asks it.
TableauAnswer tableau_pair_verify_test(const PreparedReasoner& prepared, ClassId sub, ClassId sup, Deadline deadline);
// a ⊓ ¬b, as the disjointness classification asks it.
TableauAnswer tableau_disjoint_pair_test(const PreparedReasoner& prepared, ClassId a, ClassId b, Deadline deadline);

// The hypertableau verdict of one subsumption run: Closed, Model, Stalled,
// Diverged, or NotRun (no clause set, or a model that proves nothing: clauses
// that are not exact, or an untrusted model). With model_root, after Model
// the label of the model's probe root (empty when the run left none).
// Whether a hypertableau model can speak for the ontology: there is a clause
// set and it leaves nothing out. Without one, a run's model is thrown away
// and only a closed run answers anything.
bool hyper_models_may_count(const PreparedReasoner& prepared);

HyperVerdict hyper_pair_verdict(const PreparedReasoner& prepared, ClassId sub, ClassId sup, Deadline deadline,
                                std::vector<std::uint32_t>* model_root = nullptr);

}  // namespace kelmon::reasoner
