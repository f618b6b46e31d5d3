/*
 * Decides whether a satisfiable model of class c may stand for a model of the ontology. Each gate
 * asks whether c, or a class in its saturation row, lies in a set of classes whose counting a run
 * leaves out. Hypertableau labels skip the key-count gate when the set checks key values in the
 * model.
 */
#include "reasoner/kernel/label_trust.h"


namespace kelmon::reasoner {

namespace {

// The gates every model shares but the one on counts over keys.
bool trusted_beyond_key_counts(const PreparedReasoner& p, const sat::ElResult& saturation, ClassId c) {
  // When facts count doubtfully, no class passes, whatever its row.
  if (p.facts_count_doubtfully) return false;
  if (p.options.nominal_counting_verify && related_to(saturation, c, p.bounded_card_classes))
    return false;
  if (p.options.complex_qualifier_verify && related_to(saturation, c, p.complex_card_classes))
    return false;
  return true;
}

}  // namespace

bool related_to(const sat::ElResult& saturation, ClassId c, const ClassSet& set) {
  // An empty set returns false before c's row is read.
  if (set.empty()) return false;
  if (set.contains(c)) return true;
  for (std::uint32_t id : saturation.subsumers.row_sorted(c.v))
    if (set.contains(ClassId{id})) return true;
  return false;
}

bool sat_label_trusted(const PreparedReasoner& p, const sat::ElResult& saturation, ClassId c) {
  return !related_to(saturation, c, p.key_card_classes) && trusted_beyond_key_counts(p, saturation, c);
}

bool label_values_checked(const PreparedReasoner& p) {
  if (!p.key_counts_as_clauses) return false;
  const HyperClauseSet* set = p.hyper_set();
  return set != nullptr && set->key_check != nullptr;
}

bool hyper_label_trusted(const PreparedReasoner& p, const sat::ElResult& saturation, ClassId c) {
  // With no key classes, or with key values checked by the set's key_check, only the other gates
  // apply; otherwise the key-count gate applies as well.
  if (p.key_card_classes.empty() || label_values_checked(p)) return trusted_beyond_key_counts(p, saturation, c);
  return sat_label_trusted(p, saturation, c);
}

}  // namespace kelmon::reasoner
