#include "reasoner/individuals/instance_retrieval.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "common/invariant.h"
#include "core/convert/class_expression.h"
#include "owl/vocabulary.h"
#include "reasoner/individuals/internal/saturation_inconsistency.h"
#include "reasoner/individuals/internal/told_types.h"
#include "reasoner/individuals/kb_runs.h"
#include "reasoner/individuals/pseudo_model.h"
#include "reasoner/kernel/consistency.h"

namespace kelmon::reasoner {

namespace {

Result<ClassId> class_id(const InternalOntology& ir, std::string_view iri) {
  auto entry = ir.vocabulary.classes.get(iri);
  if (!entry) return std::unexpected(ReasonerError(UnknownClass{std::string(iri)}));
  return entry->id;
}

bool saturation_has(const sat::AboxElResult& abox, IndividualId individual, ClassId cls) {
  auto id = abox.individual_ids.find(individual.v);
  return id != abox.individual_ids.end() && abox.result.subsumers.contains(id->second, cls.v);
}

// The tableau side of one request: the EL saturation for the told-type
// shortcut and the prepared reasoner, both built from the borrowed IR, whose
// profile (the call's) the consistency check and the preparation ask.
struct TableauSetup {
  sat::ElResult saturation;
  std::unique_ptr<PreparedReasoner> prepared;
  std::optional<std::uint64_t> timeout_ms;
  bool consistency_undecided = false;
};

// An instance test refutes {a} ⊓ ¬C, which an inconsistent ontology always
// does: without this check every individual would be an instance of every
// class, where the saturation route raises. The check and the preparation
// also end by `end`; a preparation it cuts leaves `prepared` empty.
Result<TableauSetup> tableau_setup(const OntologyProfile& profile, const ServiceOptions& options,
                                   Deadline end = {}) {
  const InternalOntology& ir = profile.ontology();
  TableauSetup setup{sat::el_saturate_with_options(ir, profile.options().saturation), nullptr, std::nullopt};
  setup.timeout_ms = realize_pair_timeout_ms(options);
  auto consistent = check_consistency(profile, individuals::instance_test_deadline(setup.timeout_ms, end));
  if (!consistent) return std::unexpected(std::move(consistent.error()));
  if (consistent->decided && !consistent->answer) return std::unexpected(ReasonerError(Inconsistent{}));
  setup.consistency_undecided = !consistent->decided;
  auto prepared =
      from_internal_with_deadline(InternalOntology(ir), profile, end, std::nullopt, HyperBuild::OnFirstUse);
  if (!prepared) return std::unexpected(std::move(prepared.error()));
  setup.prepared = std::move(prepared->reasoner);
  return setup;
}

// owl:Thing holds of every individual and owl:Nothing of none, once the
// ontology is known to be consistent; the answer is undecided (true) when the
// consistency check could not finish.
Result<bool> bound_class_consistency(const OntologyProfile& profile, const ServiceOptions& options) {
  const InternalOntology& ir = profile.ontology();
  if (use_saturation_for_realize(profile, options)) {
    if (individuals::saturation_inconsistent(sat::el_saturate_abox(ir, profile.options().saturation)))
      return std::unexpected(ReasonerError(Inconsistent{}));
    return false;
  }
  auto consistent = check_consistency(profile, individuals::instance_test_deadline(realize_pair_timeout_ms(options)));
  if (!consistent) return std::unexpected(std::move(consistent.error()));
  if (consistent->decided && !consistent->answer) return std::unexpected(ReasonerError(Inconsistent{}));
  return !consistent->decided;
}

bool is_bound_class(std::string_view iri) { return iri == owl::vocab::kOwlThing || iri == owl::vocab::kOwlNothing; }

}  // namespace

Result<InstanceList> instances_of_internal(const InternalOntology& ir, std::string_view class_iri,
                                           const KernelOptions& kernel, const ServiceOptions& options) {
  const OntologyProfile profile(ir, kernel);
  if (is_bound_class(class_iri)) {
    auto undecided = bound_class_consistency(profile, options);
    if (!undecided) return std::unexpected(std::move(undecided.error()));
    InstanceList out;
    out.timed_out = *undecided;
    if (class_iri == owl::vocab::kOwlNothing) return out;
    const Namespace<IndividualId>& individuals = ir.vocabulary.individuals;
    for (std::uint32_t i = 0; i < individuals.size(); ++i) {
      const std::string_view iri = individuals.name(IndividualId{i});
      if (!iri.starts_with(kAnonIndividualPrefix)) out.instances.emplace_back(iri);
    }
    return out;
  }
  auto cls = class_id(ir, class_iri);
  if (!cls) return std::unexpected(std::move(cls.error()));
  const Namespace<IndividualId>& individuals = ir.vocabulary.individuals;
  invariant(individuals.size() <= std::numeric_limits<std::uint32_t>::max(), "individual count fits in u32");
  const auto n = static_cast<std::uint32_t>(individuals.size());
  InstanceList out;
  if (use_saturation_for_realize(profile, options)) {
    const sat::AboxElResult abox = sat::el_saturate_abox(ir, kernel.saturation);
    if (individuals::saturation_inconsistent(abox)) return std::unexpected(ReasonerError(Inconsistent{}));
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::string_view iri = individuals.name(IndividualId{i});
      if (saturation_has(abox, IndividualId{i}, *cls) && !iri.starts_with(kAnonIndividualPrefix))
        out.instances.emplace_back(iri);
    }
    return out;
  }
  auto setup = tableau_setup(profile, options);
  if (!setup) return std::unexpected(std::move(setup.error()));
  const Deadline call = individuals::realize_call_deadline(setup->timeout_ms, options);
  const std::vector<std::vector<ClassId>> told = individuals::told_type_table(ir);
  out.timed_out = setup->consistency_undecided;
  // One model of the whole ABox answers most individuals at once, as it does
  // for realization; without it each test would run over the whole ABox.
  // A class defined by a probe may ask for a choice on every individual, more
  // nested choices than the cap: its model may go past it (the work bound
  // stays).
  auto model = build_pseudo_model(*setup->prepared, call, options);
  if (!model) return std::unexpected(std::move(model.error()));
  // Narrowed as realization narrows it: the same saturation, deterministic
  // labels and KB runs settle most individuals, so the tests below are few.
  if (*model) refine_pseudo_model(ir, *setup->prepared, setup->saturation, told, {*cls}, call, **model);
  std::optional<individuals::KbWorkBound> kb;
  if (*model) kb = individuals::KbWorkBound{kb_test_work((*model)->work), setup->timeout_ms, call, (*model)->depth};
  for (std::uint32_t i = 0; i < n; ++i) {
    const PseudoLabel* label = model->has_value() && i < (*model)->labels.size() ? &(*model)->labels[i] : nullptr;
    if (label != nullptr && label->certain.contains(cls->v)) {
      const std::string_view iri = individuals.name(IndividualId{i});
      if (!iri.starts_with(kAnonIndividualPrefix)) out.instances.emplace_back(iri);
      continue;
    }
    if (kb) kb->stalls = label != nullptr ? &label->stalled : nullptr;
    const Deadline deadline = individuals::instance_test_deadline(setup->timeout_ms, call);
    auto answer = individuals::test_instance_told(told[i], setup->saturation, *setup->prepared, *cls, IndividualId{i},
                                                  deadline, label != nullptr ? &label->possible : nullptr,
                                                  kb ? &*kb : nullptr);
    if (!answer) return std::unexpected(std::move(answer.error()));
    const std::string_view iri = individuals.name(IndividualId{i});
    if (answer->is_instance && !iri.starts_with(kAnonIndividualPrefix)) out.instances.emplace_back(iri);
    out.timed_out = out.timed_out || answer->timed_out;
  }
  return out;
}

Result<InstanceAnswer> is_instance_of_internal(const InternalOntology& ir, const KernelOptions& kernel,
                                               const ServiceOptions& options, std::string_view class_iri,
                                               std::string_view individual_iri) {
  return is_instance_of_internal(OntologyProfile(ir, kernel), options, class_iri, individual_iri);
}

Result<InstanceAnswer> is_instance_of_internal(const OntologyProfile& profile, const ServiceOptions& options,
                                               std::string_view class_iri, std::string_view individual_iri,
                                               Deadline end) {
  const InternalOntology& ir = profile.ontology();
  const KernelOptions& kernel = profile.options();
  if (is_bound_class(class_iri)) {
    if (!ir.vocabulary.individuals.get(individual_iri))
      return std::unexpected(ReasonerError(UnknownIndividual{std::string(individual_iri)}));
    auto undecided = bound_class_consistency(profile, options);
    if (!undecided) return std::unexpected(std::move(undecided.error()));
    return InstanceAnswer{class_iri == owl::vocab::kOwlThing, *undecided};
  }
  auto cls = class_id(ir, class_iri);
  if (!cls) return std::unexpected(std::move(cls.error()));
  auto individual = ir.vocabulary.individuals.get(individual_iri);
  if (!individual) return std::unexpected(ReasonerError(UnknownIndividual{std::string(individual_iri)}));
  if (use_saturation_for_realize(profile, options)) {
    const sat::AboxElResult abox = sat::el_saturate_abox(ir, kernel.saturation);
    if (individuals::saturation_inconsistent(abox)) return std::unexpected(ReasonerError(Inconsistent{}));
    return InstanceAnswer{saturation_has(abox, individual->id, *cls), false};
  }
  auto setup = tableau_setup(profile, options, end);
  if (!setup) return std::unexpected(std::move(setup.error()));
  if (!setup->prepared) return InstanceAnswer{false, true};
  const Deadline deadline = individuals::instance_test_deadline(setup->timeout_ms, end);
  auto answer = test_instance(ir, setup->saturation, *setup->prepared, *cls, individual->id, deadline, nullptr);
  if (answer && setup->consistency_undecided) answer->timed_out = true;
  return answer;
}

}  // namespace kelmon::reasoner
