// Building a Classification from saturation alone, or for an inconsistent ontology.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <tsl/robin_map.h>
#include <tsl/robin_set.h>

#include "core/ir.h"
#include "reasoner/classify/classification.h"
#include "reasoner/classify/classify_options.h"
#include "reasoner/classify/reportable.h"
#include "reasoner/kernel/kernel_options.h"
#include "reasoner/kernel/profile/ontology_profile.h"
#include "saturation/saturation.h"

namespace kelmon::reasoner {

using RowByIri = tsl::robin_map<std::string, std::uint64_t>;

RowByIri rows_by_iri(const ReportableClasses& reportable);

// Takes the classes and the map by value: a caller done with them moves them in.
// dense_max: as ClassifyOptions::dense_max.
Classification taxonomy_from_saturation(ReportableClasses reportable, const sat::ElResult& saturation,
                                        RowByIri row_by_iri, FragmentKind fragment_kind, std::uint64_t dense_max);

// The satisfiable rows the saturation put above owl:Thing.
tsl::robin_set<std::uint64_t> saturation_top_rows(const ReportableClasses& reportable,
                                                  const sat::ElResult& saturation,
                                                  const tsl::robin_set<std::uint64_t>& unsat_rows);

Classification inconsistent_classification(std::vector<std::string> classes, RowByIri row_by_iri,
                                           FragmentKind fragment_kind, std::uint64_t dense_max);

// Marks a taxonomy read off a saturation cut short: partial, one pair undecided.
void mark_cut_short(Classification& result);

// The taxonomy read straight off the EL saturation: no preparation, no worker
// threads, no limits but the memory budget (a run it cuts is marked as above).
// Complete only inside the saturation fragment; the result records the
// fragment kind.
Classification classify_saturation_only(const InternalOntology& ir, const ClassifyOptions& options,
                                        const KernelOptions& kernel);
// The same over the call's profile of the IR.
Classification classify_saturation_only(const OntologyProfile& profile, const ClassifyOptions& options);

}  // namespace kelmon::reasoner
