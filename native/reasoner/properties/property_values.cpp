#include "reasoner/properties/property_values.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include <tsl/robin_set.h>

#include "common/deadline.h"
#include "common/invariant.h"
#include "common/packed_pair.h"
#include "core/convert/convert.h"
#include "owl/vocabulary.h"
#include "reasoner/kernel/abox/abox_saturation.h"
#include "reasoner/kernel/prepared_reasoner.h"
#include "reasoner/kernel/profile/ontology_profile.h"
#include "reasoner/kernel/options.h"
#include "reasoner/individuals/kb_runs.h"
#include "reasoner/properties/consistency_gate.h"
#include "reasoner/properties/model_edges.h"

namespace kelmon::reasoner {

namespace {

constexpr std::string_view kAnonPrefix = "urn:kelmon-anon:";
// Conversion's names for the links of chains longer than two: never entailed
// facts of the ontology itself.
constexpr std::string_view kAuxRolePrefix = "urn:kelmon-aux-role:";
// The most candidates one test denies at once.
constexpr std::size_t kGroupSize = 256;
// The largest group of candidates that is split when its test runs out of its bound.
constexpr std::size_t kCutGroupSplit = 8;

struct TripleHash {
  std::size_t operator()(const PropertyTriple& t) const noexcept {
    std::size_t h = 0;
    for (const std::string& s : t) h = h * 1000003u ^ std::hash<std::string>{}(s);
    return h;
  }
};

bool reported_property(std::string_view iri) {
  return iri != owl::vocab::kOwlTopObjectProperty && iri != owl::vocab::kOwlBottomObjectProperty &&
         !iri.starts_with(kAuxRolePrefix);
}

void sort_unique(std::vector<PropertyTriple>& triples) {
  std::stable_sort(triples.begin(), triples.end());
  triples.erase(std::unique(triples.begin(), triples.end()), triples.end());
}

std::optional<IdTriple> id_triple(const Vocabulary& vocabulary, const PropertyTriple& t) {
  auto subject = vocabulary.individuals.get(t[0]);
  auto role = vocabulary.roles.get(t[1]);
  auto object = vocabulary.individuals.get(t[2]);
  if (!subject || !role || !object) return std::nullopt;
  return IdTriple{subject->id, role->id, object->id};
}

// The saturation's edges between named individuals, as reported.
std::vector<PropertyTriple> saturated_triples(const InternalOntology& ir, const AboxSaturation& saturation) {
  std::vector<PropertyTriple> triples;
  triples.reserve(saturation.edges.size());
  const Vocabulary& names = ir.vocabulary;
  for (const AboxEdge& edge : saturation.edges) {
    const std::string_view property = names.roles.name(edge.role);
    const std::string_view subject = names.individuals.name(edge.subject);
    const std::string_view object = names.individuals.name(edge.object);
    if (!reported_property(property) || subject.starts_with(kAnonPrefix) || object.starts_with(kAnonPrefix)) continue;
    triples.push_back({std::string(subject), std::string(property), std::string(object)});
  }
  sort_unique(triples);
  return triples;
}

// An individual no class or property assertion names is an element the model
// never expands, so it lacks even the loop a reflexive property puts at every
// element; told to be in ⊤ it is an element like the others.
void assert_bare_individuals_in_top(InternalOntology& ir) {
  std::vector<bool> named(ir.vocabulary.individuals.size(), false);
  for (const Axiom& axiom : ir.axioms) {
    if (const auto* c = std::get_if<ClassAssertion>(&axiom)) {
      named[c->individual.v] = true;
    } else if (const auto* r = std::get_if<ObjectPropertyAssertion>(&axiom)) {
      named[r->subject.v] = true;
      named[r->object.v] = true;
    }
  }
  const ConceptId top = ir.concepts.intern(Top{});
  for (std::uint32_t i = 0; i < named.size(); ++i)
    if (!named[i]) ir.axioms.push_back(ClassAssertion{top, IndividualId{i}});
}

}  // namespace

Result<std::vector<PropertyTriple>> inferred_object_property_assertions(const owl::AxiomSet& axioms,
                                                                        const CoreOptions& options,
                                                                        const KernelOptions& kernel, ListNotes* notes,
                                                                        Deadline deadline) {
  const InternalOntology ir = convert_ontology(axioms, options);
  if (notes != nullptr) notes->dropped = !ir.dropped.empty();
  const AboxSaturation saturation = saturate_abox(ir, kernel, deadline);
  if (saturation.inconsistent) return std::unexpected(Inconsistent{});
  if (auto gate = consistency_gate(ir, kernel, deadline); !gate) return std::unexpected(std::move(gate.error()));
  return saturated_triples(ir, saturation);
}

Result<std::vector<PropertyTriple>> inferred_object_property_assertions(const owl::LoadedOntology& loaded,
                                                                        const Options& options, ListNotes* notes) {
  return inferred_object_property_assertions(loaded.axioms, options.core, options.kernel, notes);
}

std::vector<RoleId> declared_object_properties(const InternalOntology& ir) {
  std::vector<RoleId> roles;
  for (const Axiom& axiom : ir.axioms) {
    if (const auto* declared = std::get_if<DeclareObjectProperty>(&axiom)) roles.push_back(declared->role);
  }
  std::sort(roles.begin(), roles.end());
  roles.erase(std::unique(roles.begin(), roles.end()), roles.end());
  return roles;
}

std::vector<std::pair<IndividualId, IndividualId>> connected_individual_pairs(const std::vector<IdTriple>& triples) {
  PackedPairSet seen;
  std::vector<std::pair<IndividualId, IndividualId>> pairs;
  for (const IdTriple& t : triples) {
    if (!seen.insert(pack_unordered_pair(t.subject.v, t.object.v)).second) continue;
    pairs.emplace_back(t.subject, t.object);
    if (t.subject != t.object) pairs.emplace_back(t.object, t.subject);
  }
  return pairs;
}

Result<PropertyValues> object_property_values(const owl::LoadedOntology& loaded, const PairBounds& bounds,
                                              const Options& options) {
  const Deadline service = deadline_after(Clock::now(), bounds.global);
  InternalOntology ir = convert_ontology(loaded.axioms, options.core);
  assert_bare_individuals_in_top(ir);
  const AboxSaturation saturation = saturate_abox(ir, options.kernel, std::nullopt);
  if (saturation.inconsistent) return std::unexpected(Inconsistent{});
  const std::vector<RoleId> declared = declared_object_properties(ir);
  // Axioms conversion dropped may entail any value; beyond a simple ontology
  // values may join individuals no saturated edge connects.
  const bool dropped = !ir.dropped.empty();
  // The call's one profile, which the preparation below asks too.
  const OntologyProfile profile(ir, options.kernel);
  if (auto gate = consistency_gate(profile); !gate) return std::unexpected(std::move(gate.error()));
  PropertyValues out{saturated_triples(ir, saturation), false};
  const tsl::robin_set<PropertyTriple, TripleHash> known(out.triples.begin(), out.triples.end());
  out.incomplete = !profile.simple_tbox() || dropped;
  std::uint64_t dropped_count = 0;
  for (const auto& [text, count] : ir.dropped) dropped_count += count;
  const std::vector<std::string> dropped_sub_classes = ir.dropped_sub_classes;
  const InverseRoleMap inverses = collect_inverse_role_map(ir.axioms);
  auto prepared_or = prepare_without_deadline(std::move(ir), profile, std::nullopt);
  if (!prepared_or) return std::unexpected(std::move(prepared_or.error()));
  const PreparedReasoner& prepared = **prepared_or;
  const Vocabulary& names = prepared.vocabulary;

  std::vector<IdTriple> ids;
  ids.reserve(out.triples.size());
  for (const PropertyTriple& t : out.triples) {
    if (auto id = id_triple(names, t)) ids.push_back(*id);
  }
  // One model of the knowledge base rules out at once what most tests would.
  std::optional<RoleId> top;
  if (auto found = names.roles.get(owl::vocab::kOwlTopObjectProperty)) top = found->id;
  std::optional<KbModelEdges> model;
  if (prepared.kb_clauses && prepared.kb_clauses->individual_count != 0) {
    model = KbModelEdges::find(*prepared.kb_clauses, inverses, top, service);
  }
  // Every saturated edge is entailed: a model that would rule one out is read wrong, and is not used.
  if (model && std::any_of(ids.begin(), ids.end(), [&](const IdTriple& t) { return model->refutes(t.subject, t.role, t.object); }))
    model.reset();
  // A dropped SubClassOf whose sub class the model leaves empty holds there: with every dropped
  // axiom such, the model is one of the whole ontology, and what it rules out stays ruled out.
  auto whole = [&](const KbModelEdges& m) {
    return !dropped || (dropped_count == dropped_sub_classes.size() &&
                        std::all_of(dropped_sub_classes.begin(), dropped_sub_classes.end(), [&](const std::string& iri) {
                          const auto cls = names.classes.get(iri);
                          return !cls || m.leaves_empty(cls->id);
                        }));
  };
  const bool model_whole = model && whole(*model);
  auto named = [&](IndividualId i) { return !names.individuals.name(i).starts_with(kAnonPrefix); };
  std::vector<IndividualId> individuals;
  for (std::uint32_t i = 0; i < names.individuals.size(); ++i)
    if (named(IndividualId{i})) individuals.push_back(IndividualId{i});
  // The top property relates every two elements, each to itself as well; the tests do not read it.
  const bool top_declared = top && std::binary_search(declared.begin(), declared.end(), *top);
  if (top_declared) {
    for (IndividualId a : individuals)
      for (IndividualId b : individuals)
        out.triples.push_back({std::string(names.individuals.name(a)), std::string(names.roles.name(*top)),
                               std::string(names.individuals.name(b))});
  }
  // Candidates neither saturated nor ruled out by the model, for the tests.
  // Once the call's bound has passed, the candidates left are untested: the
  // walk over them stops (with a property the top property reaches it covers
  // every pair of individuals, and would run on far past the bound).
  std::vector<NegativeRoleAssertion> open;
  bool cut = false;
  auto decide = [&](IndividualId a, RoleId p, IndividualId b) {
    if (cut || (model && model->refutes(a, p, b))) return;
    const PropertyTriple candidate = {std::string(names.individuals.name(a)), std::string(names.roles.name(p)),
                                      std::string(names.individuals.name(b))};
    if (known.contains(candidate)) return;
    if (expired(service)) {
      out.incomplete = true;  // left untested
      cut = true;
      return;
    }
    open.push_back({a, p, b});
  };
  if (model && model->closed()) {
    // Every entailed value holds in the model, so its pairs are all the
    // candidates there are, whatever shape the axioms have.
    out.incomplete = !model_whole;
    for (RoleId p : declared) {
      if (top && p == *top) continue;
      if (cut) break;
      if (model->top_reaches(p)) {
        for (IndividualId a : individuals) {
          if (cut) break;
          for (IndividualId b : individuals) decide(a, p, b);
        }
        continue;
      }
      for (const auto& [a, b] : model->pairs(p)) {
        if (!named(a) || !named(b)) continue;
        decide(a, p, b);
      }
    }
  } else {
    for (const auto& [a, b] : connected_individual_pairs(ids)) {
      if (cut) break;
      for (RoleId p : declared)
        if (!(top && p == *top))
          decide(a, p, b);
    }
  }
  // A second model, with every disjunction taken the other way first, rules
  // out what the first one's choices kept.
  std::optional<KbClauseSet> reversed;
  std::optional<KbModelEdges> second;
  if (!open.empty() && model && model->closed()) {
    reversed = reversed_disjunctions(*prepared.kb_clauses);
    second = KbModelEdges::find(*reversed, inverses, top, service);
    if (second && std::any_of(ids.begin(), ids.end(), [&](const IdTriple& t) {
          return second->refutes(t.subject, t.role, t.object);
        }))
      second.reset();
    // Its rulings count only where it is a model of the whole ontology as the first one is.
    if (second && model_whole && !whole(*second)) second.reset();
    if (second) std::erase_if(open, [&](const NegativeRoleAssertion& n) { return second->refutes(n.subject, n.role, n.object); });
  }
  // One test denies a whole group: a model of it rules out every member at
  // once, and a group that has none (or is cut by its bound) is split in
  // two, down to single candidates. Most candidates are not entailed, so a
  // few tests settle them all.
  std::vector<std::span<const NegativeRoleAssertion>> groups;
  for (std::size_t at = 0; at < open.size(); at += kGroupSize)
    groups.push_back(std::span<const NegativeRoleAssertion>(open).subspan(at, std::min(kGroupSize, open.size() - at)));
  std::reverse(groups.begin(), groups.end());
  while (!groups.empty()) {
    const std::span<const NegativeRoleAssertion> group = groups.back();
    groups.pop_back();
    if (expired(service)) {
      out.incomplete = true;  // left untested
      continue;
    }
    TestAnswer answer = prepared.tableau_test({}, group, test_deadline(service, bounds.per_pair));
    if (!answer) return std::unexpected(std::move(answer.error()));
    if (*answer == std::optional<bool>(true)) {
      // Its model need not satisfy what conversion dropped.
      if (dropped) out.incomplete = true;
      continue;
    }
    // A group cut by its bound is split only once it is small: candidates the
    // tableau cannot settle in one bound would otherwise cost one bound each.
    if (!*answer && group.size() > kCutGroupSplit) {
      out.incomplete = true;
      continue;
    }
    if (group.size() > 1) {
      groups.push_back(group.subspan(group.size() / 2));
      groups.push_back(group.first(group.size() / 2));
      continue;
    }
    // No model with ¬p(a, b): p(a, b) is entailed.
    if (*answer == std::optional<bool>(false)) {
      const NegativeRoleAssertion& n = group.front();
      out.triples.push_back({std::string(names.individuals.name(n.subject)), std::string(names.roles.name(n.role)),
                             std::string(names.individuals.name(n.object))});
    } else {
      out.incomplete = true;  // its bound stopped the test
    }
  }
  sort_unique(out.triples);
  return out;
}

}  // namespace kelmon::reasoner
