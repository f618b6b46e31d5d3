#include "reasoner/entailed_pairs/merge_runs.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <variant>

#include "core/data/dkey_encode.h"
#include "reasoner/individuals/instance_test.h"
#include "reasoner/individuals/internal/saturation_inconsistency.h"
#include "reasoner/individuals/kb_runs.h"
#include "reasoner/kernel/hyper_runs.h"
#include "reasoner/kernel/ontology_scans.h"
#include "saturation/saturation.h"

namespace kelmon::reasoner {

namespace {

class MergeSettler {
 public:
  MergeSettler(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs, const PackedPairSet& apart,
               const MergeCheck& check)
      : apart_(apart), check_(check) {
    for (const auto& [a, b] : pairs)
      if (a != b) open_.insert(pack_unordered_pair(a, b));
  }

  MergeFindings run() {
    std::vector<std::vector<std::uint32_t>> stack = first_groups();
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
      std::vector<std::uint32_t> group = std::move(stack.back());
      stack.pop_back();
      if (!has_open_pair(group)) continue;
      if (group.size() == 2) {
        settle_pair(group[0], group[1]);
        continue;
      }
      if ((check_.max_group == 0 || group.size() <= check_.max_group) && merged_model(group)) continue;
      // Some pair of the group cannot be one, the check could not tell, or the group is too large: halves.
      const auto half = static_cast<std::ptrdiff_t>(group.size() / 2);
      stack.emplace_back(group.begin() + half, group.end());
      stack.emplace_back(group.begin(), group.begin() + half);
    }
    // Pairs that came to lie across two halves: one check each, in a fixed order.
    std::vector<std::uint64_t> left(open_.begin(), open_.end());
    std::sort(left.begin(), left.end());
    for (std::uint64_t key : left)
      if (open_.contains(key)) settle_pair(packed_high(key), packed_low(key));
    return std::move(found_);
  }

 private:
  std::vector<std::vector<std::uint32_t>> first_groups() const {
    std::vector<std::uint32_t> members;
    for (std::uint64_t key : open_) {
      members.push_back(packed_high(key));
      members.push_back(packed_low(key));
    }
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    std::vector<std::vector<std::uint32_t>> groups;
    for (std::uint32_t m : members) {
      auto fits = [&](const std::vector<std::uint32_t>& g) {
        return std::none_of(g.begin(), g.end(),
                            [&](std::uint32_t x) { return apart_.contains(pack_unordered_pair(x, m)); });
      };
      auto it = std::find_if(groups.begin(), groups.end(), fits);
      if (it == groups.end()) groups.emplace_back(1, m);
      else it->push_back(m);
    }
    return groups;
  }

  bool has_open_pair(const std::vector<std::uint32_t>& group) const {
    for (std::size_t i = 0; i < group.size(); ++i)
      for (std::size_t j = i + 1; j < group.size(); ++j)
        if (open_.contains(pack_unordered_pair(group[i], group[j]))) return true;
    return false;
  }

  bool merged_model(const std::vector<std::uint32_t>& group) {
    if (check_.check(group) != MergeOutcome::Model) return false;
    for (std::size_t i = 0; i < group.size(); ++i)
      for (std::size_t j = i + 1; j < group.size(); ++j) {
        const std::uint64_t key = pack_unordered_pair(group[i], group[j]);
        if (open_.erase(key) != 0) found_.mergeable.insert(key);
      }
    return true;
  }

  void settle_pair(std::uint32_t a, std::uint32_t b) {
    const std::uint64_t key = pack_unordered_pair(a, b);
    switch (check_.check({a, b})) {
      case MergeOutcome::Model: found_.mergeable.insert(key); break;
      case MergeOutcome::Clash: found_.different.insert(key); break;
      case MergeOutcome::Unknown: break;
    }
    // Decided or not, no later check asks again.
    open_.erase(key);
  }

  const PackedPairSet& apart_;
  const MergeCheck& check_;
  PackedPairSet open_;
  MergeFindings found_;
};

IndividualId renamed(IndividualId a, const tsl::robin_map<std::uint32_t, std::uint32_t>& to) {
  auto it = to.find(a.v);
  return it == to.end() ? a : IndividualId{it->second};
}

// False when the renaming leaves an axiom that saturation would not read as written.
bool rename_individuals(InternalOntology& ir, const tsl::robin_map<std::uint32_t, std::uint32_t>& to) {
  for (Axiom& axiom : ir.axioms) {
    if (auto* c = std::get_if<ClassAssertion>(&axiom)) {
      c->individual = renamed(c->individual, to);
    } else if (auto* p = std::get_if<ObjectPropertyAssertion>(&axiom)) {
      p->subject = renamed(p->subject, to);
      p->object = renamed(p->object, to);
    } else if (auto* d = std::get_if<DeclareNamedIndividual>(&axiom)) {
      d->individual = renamed(d->individual, to);
    } else if (std::holds_alternative<SameIndividual>(axiom) || std::holds_alternative<DifferentIndividuals>(axiom) ||
               std::holds_alternative<NegativeObjectPropertyAssertion>(axiom)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool merges_cannot_clash(const InternalOntology& ir) {
  if (!ir.dropped.empty()) return false;
  bool data_values = false;
  const auto& classes = ir.vocabulary.classes;
  for (std::uint32_t c = 0; c < classes.size() && !data_values; ++c)
    data_values = classes.name(ClassId{c}).starts_with(dkey_prefix);
  // The concepts the axioms use, and those inside them (the pool holds more).
  std::vector<ConceptId> stack;
  for (const Axiom& axiom : ir.axioms) {
    if (const auto* s = std::get_if<SubClassOf>(&axiom)) stack.insert(stack.end(), {s->sub, s->sup});
    else if (const auto* e = std::get_if<EquivalentClasses>(&axiom)) stack.insert(stack.end(), e->members.begin(), e->members.end());
    else if (const auto* d = std::get_if<ObjectPropertyDomain>(&axiom)) stack.push_back(d->domain);
    else if (const auto* r = std::get_if<ObjectPropertyRange>(&axiom)) stack.push_back(r->range);
    else if (const auto* c = std::get_if<ClassAssertion>(&axiom)) stack.push_back(c->concept_id);
    else if (std::holds_alternative<DisjointClasses>(axiom) || std::holds_alternative<DisjointUnion>(axiom) ||
             std::holds_alternative<DisjointObjectProperties>(axiom) || std::holds_alternative<AsymmetricRole>(axiom) ||
             std::holds_alternative<IrreflexiveRole>(axiom) || std::holds_alternative<FunctionalRole>(axiom) ||
             std::holds_alternative<InverseFunctionalRole>(axiom) ||
             std::holds_alternative<NegativeObjectPropertyAssertion>(axiom) ||
             std::holds_alternative<DifferentIndividuals>(axiom))
      return false;
  }
  std::vector<bool> seen(ir.concepts.size());
  while (!stack.empty()) {
    const ConceptId id = stack.back();
    stack.pop_back();
    if (id.v >= seen.size() || seen[id.v]) continue;
    seen[id.v] = true;
    const bool closes = std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, Bottom> || std::is_same_v<T, Not> || std::is_same_v<T, Max>) return true;
          else if constexpr (std::is_same_v<T, And> || std::is_same_v<T, Or>) {
            stack.insert(stack.end(), x.members.begin(), x.members.end());
            return false;
          } else if constexpr (std::is_same_v<T, All>) {
            stack.push_back(x.filler);
            return data_values;
          } else if constexpr (std::is_same_v<T, Some> || std::is_same_v<T, Min>) {
            stack.push_back(x.filler);
            return false;
          } else {
            return false;
          }
        },
        ir.concepts.get(id));
    if (closes) return false;
  }
  return true;
}

MergeFindings settle_merges(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs,
                            const PackedPairSet& apart, const MergeCheck& check) {
  if (pairs.empty()) return {};
  return MergeSettler(pairs, apart, check).run();
}

std::optional<MergeCheck> saturation_merge_check(const InternalOntology& ir, Deadline deadline) {
  if (!use_saturation_for_realize(ir) || abox_touches_tbox(ir)) return std::nullopt;
  // Equalities and inequalities between individuals are not what saturation reads.
  for (const Axiom& axiom : ir.axioms)
    if (std::holds_alternative<SameIndividual>(axiom) || std::holds_alternative<DifferentIndividuals>(axiom) ||
        std::holds_alternative<NegativeObjectPropertyAssertion>(axiom))
      return std::nullopt;
  auto checks_left = std::make_shared<std::uint64_t>(kSaturationMergeChecks);
  MergeCheck out;
  out.check = [&ir, deadline, checks_left](const std::vector<std::uint32_t>& group) {
    if (*checks_left == 0 || expired(deadline)) return MergeOutcome::Unknown;
    --*checks_left;
    tsl::robin_map<std::uint32_t, std::uint32_t> to;
    for (std::size_t k = 1; k < group.size(); ++k) to.emplace(group[k], group[0]);
    InternalOntology copy = ir;
    if (!rename_individuals(copy, to)) return MergeOutcome::Unknown;
    return individuals::saturation_inconsistent(sat::el_saturate_abox(copy)) ? MergeOutcome::Clash
                                                                              : MergeOutcome::Model;
  };
  return out;
}

MergeCheck kb_merge_check(const KbClauseSet& kb_clauses, Deadline deadline) {
  HyperEngine probe = build_kb_engine(kb_clauses);
  bound_kb_run_by_work(probe, kb_clauses);
  const std::uint64_t per_run = probe.work_limit;
  auto work_left = std::make_shared<std::uint64_t>(kMergeRunShare * per_run);
  MergeCheck out;
  out.max_group = kMergeGroupLimit;
  out.check = [&kb_clauses, deadline, per_run, work_left](const std::vector<std::uint32_t>& group) {
    if (*work_left == 0 || expired(deadline)) return MergeOutcome::Unknown;
    std::vector<DlClause> extra;
    for (std::size_t k = 1; k < group.size(); ++k)
      extra.push_back({{concept_atom(kb_clauses.class_count + group[k], 0)},
                       {concept_atom(kb_clauses.class_count + group[0], 0)}});
    HyperEngine engine = build_kb_engine(kb_clauses);
    engine.set_extra_clauses(extra);
    engine.work_limit = std::min(*work_left, per_run);
    const HyperOutcome outcome = engine.run(256, deadline);
    *work_left -= std::min(*work_left, engine.work_spent());
    if (outcome == HyperOutcome::Unsat) return MergeOutcome::Clash;
    if (outcome != HyperOutcome::Sat || !model_trusted(kb_clauses, engine)) return MergeOutcome::Unknown;
    // The model must hold the group as one node; anything else proves nothing.
    for (std::uint32_t m : group)
      if (engine.find(m) != engine.find(group[0])) return MergeOutcome::Unknown;
    return MergeOutcome::Model;
  };
  return out;
}

std::optional<std::vector<std::uint32_t>> kb_model_nodes(const KbClauseSet& kb_clauses, Deadline deadline) {
  HyperEngine engine = build_kb_engine(kb_clauses);
  bound_kb_run_by_work(engine, kb_clauses);
  if (engine.run(256, deadline) != HyperOutcome::Sat || !model_trusted(kb_clauses, engine)) return std::nullopt;
  std::vector<std::uint32_t> nodes(kb_clauses.individual_count);
  for (std::uint32_t i = 0; i < nodes.size(); ++i) nodes[i] = engine.find(i);
  return nodes;
}

}  // namespace kelmon::reasoner
