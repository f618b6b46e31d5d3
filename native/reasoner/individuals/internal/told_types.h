// Told types of every individual at once, and the instance test on told types
// computed beforehand: a walk of the axioms per (individual, class) would make
// the tableau routes quadratic in the ontology's size.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "reasoner/individuals/instance_test.h"
#include "reasoner/individuals/kb_runs.h"

namespace kelmon::reasoner::individuals {

// Indexed by IndividualId; each list as told_types gives it.
std::vector<std::vector<ClassId>> told_type_table(const InternalOntology& ir);

// The told-type shortcut: some told type's saturation row holds `cls`.
bool told_entails(const std::vector<ClassId>& told, const sat::ElResult& saturation, ClassId cls);

// How a caller that holds a model of the whole ABox bounds a test's KB run:
// by `work` (kb_test_work) as well as the test's deadline. The run then stops
// where it starts to thrash, whatever the load, and the tableau after it gets
// a deadline of its own: `timeout_ms` from then on, within `call`.
struct KbWorkBound {
  std::uint64_t work = 0;
  std::optional<std::uint64_t> timeout_ms;
  Deadline call;
  KbDepth depth = KbDepth::Capped;  // as deep as the model's run went
  // The individual's classes whose KB run is known to stall under these
  // bounds (PseudoLabel::stalled): the tableau decides them without it.
  const CandidateSet* stalls = nullptr;
};

// test_instance with the individual's told types given; `kb` as above, or
// none: the KB run and the tableau share `deadline`.
Result<InstanceAnswer> test_instance_told(const std::vector<ClassId>& told, const sat::ElResult& saturation,
                                          const PreparedReasoner& prepared, ClassId cls, IndividualId individual,
                                          Deadline deadline, const CandidateSet* candidates,
                                          const KbWorkBound* kb = nullptr);

// Deadline of one test: now plus the timeout, or none.
Deadline instance_test_deadline(std::optional<std::uint64_t> timeout_ms);

// The bound of a whole realize or instances_of call: now plus realize_deadline_ms,
// or none when that is 0 or the tests themselves are unbounded (a caller that
// asked for unbounded tests asked for a decided answer).
Deadline realize_call_deadline(std::optional<std::uint64_t> timeout_ms, const ServiceOptions& options);

// One test's deadline within the call's: the earlier of the two.
Deadline instance_test_deadline(std::optional<std::uint64_t> timeout_ms, Deadline call);

}  // namespace kelmon::reasoner::individuals
