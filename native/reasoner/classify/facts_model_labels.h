// Labels from a model of the facts. In a model of the ontology every element
// is in exactly the classes of its label, so where a class c holds at some
// elements (individuals or the elements made for them), a class missing from
// any of their labels is no subsumer of c: the intersection of those labels
// bounds c's subsumers as a label run's root does, and one element (with c
// but not d) stands behind each refutation c ⋢ d, as a model's root does.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "reasoner/classify/reportable.h"
#include "reasoner/kernel/class_label.h"
#include "saturation/saturation.h"

namespace kelmon::reasoner {

// By row: the label the elements' labels (each sorted) give the row's
// class, or none where no element holds it. `probe` goes on each label, as
// on a label run's root. Never entailed: an element's label may rest on the
// model's choices.
std::vector<std::optional<LabelSat>> facts_model_row_labels(const ReportableClasses& reportable,
                                                            const std::vector<std::vector<std::uint32_t>>& individuals,
                                                            std::optional<std::uint32_t> probe);

// The classes (ids, ascending) whose row label from these labels still holds
// a reportable class the saturation does not make a subsumer: the pairs a
// fresh element of the class may yet refute. For any other class the labels
// have already refuted every pair the saturation leaves open.
std::vector<std::uint32_t> classes_with_open_pairs(const ReportableClasses& reportable,
                                                   const std::vector<std::vector<std::uint32_t>>& labels,
                                                   const sat::ElResult& saturation);

}  // namespace kelmon::reasoner
