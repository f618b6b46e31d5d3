#include "core/convert/convert.h"

#include <algorithm>

#include "common/deadline.h"

#include "core/convert/axiom_conversion.h"
#include "core/convert/data_axioms.h"
#include "core/convert/data_passes.h"
#include "core/convert/dropped.h"
#include "core/convert/extreme_roles.h"
#include "core/convert/name_cache.h"
#include "core/convert/non_simple_counts.h"
#include "core/convert/role_chains.h"
#include "core/convert/role_classes.h"
#include "core/convert/set_operands.h"
#include "core/convert/visiting_order.h"
#include "core/data/lexical_space.h"
#include "core/dkeys/key_concepts.h"

namespace kelmon {

namespace {

// Adds the microseconds since `since` to `slot` (when timing) and restarts the clock.
void lap(std::uint64_t* slot, Instant& since) {
  Instant now = Clock::now();
  if (slot) *slot += elapsed_us(since, now);
  since = now;
}

// Room in the namespaces for the declared names: most documents declare what
// they use, and interning then never rehashes. The structural order keeps each
// kind together, so each count is found by two binary searches.
void reserve_declared_names(const std::vector<const owl::AnnotatedAxiom*>& order, InternalOntology& onto) {
  auto count = [&](owl::AxiomKind kind) {
    auto kind_less = [](const owl::AnnotatedAxiom* a, owl::AxiomKind k) { return owl::kind_of(a->axiom) < k; };
    auto less_kind = [](owl::AxiomKind k, const owl::AnnotatedAxiom* a) { return k < owl::kind_of(a->axiom); };
    auto first = std::lower_bound(order.begin(), order.end(), kind, kind_less);
    return static_cast<std::size_t>(std::upper_bound(first, order.end(), kind, less_kind) - first);
  };
  onto.vocabulary.classes.reserve(count(owl::AxiomKind::DeclareClass));
  onto.vocabulary.roles.reserve(count(owl::AxiomKind::DeclareObjectProperty));
  onto.vocabulary.individuals.reserve(count(owl::AxiomKind::DeclareNamedIndividual));
}

// The visiting order jumps about the loaded model, so each axiom's memory is
// asked for some steps ahead, one level of pointers per step: the axiom, then
// the operands it points to, then their names.
void prefetch(const owl::Axiom& a, bool names) {
  auto entity = [&](const owl::Iri& iri) {
    if (names) __builtin_prefetch(iri.identity());
  };
  auto expression = [&](const owl::ClassExpression& e) {
    const owl::ClassExpressionNode* node = e.node();
    if (node == nullptr) return;
    if (!names) return __builtin_prefetch(node);
    if (const auto* c = std::get_if<owl::Class>(&node->data)) entity(c->iri);
  };
  switch (owl::kind_of(a)) {
    case owl::AxiomKind::SubClassOf: {
      const auto& x = std::get<owl::SubClassOf>(a);
      expression(x.sub);
      expression(x.sup);
      break;
    }
    case owl::AxiomKind::DeclareClass: entity(std::get<owl::DeclareClass>(a).entity.iri); break;
    case owl::AxiomKind::DeclareObjectProperty: entity(std::get<owl::DeclareObjectProperty>(a).entity.iri); break;
    case owl::AxiomKind::DeclareNamedIndividual: entity(std::get<owl::DeclareNamedIndividual>(a).entity.iri); break;
    default: break;
  }
}

// Returns whether any axiom has data content (see axiom_has_data_content),
// checked while each axiom is fresh in the cache.
bool convert_main_loop(const std::vector<const owl::AnnotatedAxiom*>& order, InternalOntology& onto) {
  // A reader's table holds fewer IRIs than some small multiple of the axioms it read.
  NameCache names(4 * order.size() + 1024);
  NameCacheScope scope(names);
  onto.axioms.reserve(order.size());
  constexpr std::size_t kAhead = 8;
  bool data = false;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i + 2 * kAhead < order.size()) {
      // An axiom spans cache lines; its kind is stored at the end.
      const auto* far = reinterpret_cast<const char*>(order[i + 2 * kAhead]);
      __builtin_prefetch(far);
      __builtin_prefetch(far + sizeof(owl::AnnotatedAxiom) - 1);
    }
    if (i + kAhead < order.size()) prefetch(order[i + kAhead]->axiom, /*names=*/false);
    if (i + kAhead / 2 < order.size()) prefetch(order[i + kAhead / 2]->axiom, /*names=*/true);
    const owl::Axiom& component = order[i]->axiom;
    owl::AxiomKind kind = owl::kind_of(component);
    if (!data && axiom_has_data_content(component)) data = true;
    if (is_data_gated(kind) && !onto.options.data_properties) {
      count_dropped_axiom(onto.dropped, dropped_text(dropped_kind_name(kind), Unsupported(UnsupportedDataRange{})));
      continue;
    }
    // An ill-typed literal names no value. Asserted, it makes the ontology
    // inconsistent, and denied, it holds in every model (see the assertions'
    // conversion); anywhere else the axiom is dropped and counted rather than
    // given a meaning of our own.
    if (kind != owl::AxiomKind::DataPropertyAssertion && kind != owl::AxiomKind::NegativeDataPropertyAssertion &&
        axiom_has_ill_typed_literal(component)) {
      count_dropped_axiom(onto.dropped, std::string(dropped_kind_name(kind)) + ": ill-typed literal");
      continue;
    }
    auto converted = convert_component(component, onto);
    if (!converted) {
      count_dropped_axiom(onto.dropped, dropped_text(dropped_kind_name(kind), converted.error()));
      if (kind == owl::AxiomKind::SubClassOf) {
        const owl::ClassExpressionNode* sub = std::get<owl::SubClassOf>(component).sub.node();
        if (const auto* c = sub == nullptr ? nullptr : std::get_if<owl::Class>(&sub->data))
          onto.dropped_sub_classes.emplace_back(c->iri.str());
      }
      continue;
    }
    if (converted->first) onto.axioms.push_back(std::move(*converted->first));
    if (converted->second) onto.axioms.push_back(std::move(*converted->second));
  }
  return data;
}

bool pool_has_union(const ConceptPool& pool) {
  for (std::size_t i = 0; i < pool.size(); ++i) {
    if (std::holds_alternative<Or>(pool.get(ConceptId{static_cast<std::uint32_t>(i)}))) return true;
  }
  return false;
}

// Every named individual is an element of every model, asserted or not. Once
// some class names individuals, one with no assertion can still make the
// ontology inconsistent ({a} ⊑ ⊥) or be forced equal to others (⊤ ⊑ {b}); the
// reasoners build the elements they must from the assertions, so each such
// individual gets the assertion ⊤(a) that says it exists.
void assert_named_individuals_exist(InternalOntology& onto) {
  bool nominal = false;
  for (std::size_t i = 0; i < onto.concepts.size() && !nominal; ++i)
    nominal = std::holds_alternative<Nominal>(onto.concepts.get(ConceptId{static_cast<std::uint32_t>(i)}));
  if (!nominal) return;
  std::vector<bool> asserted(onto.vocabulary.individuals.size(), false);
  auto mark = [&](IndividualId a) {
    if (a.v < asserted.size()) asserted[a.v] = true;
  };
  for (const Axiom& axiom : onto.axioms) {
    if (const auto* x = std::get_if<ClassAssertion>(&axiom)) mark(x->individual);
    else if (const auto* x = std::get_if<ObjectPropertyAssertion>(&axiom)) mark(x->subject), mark(x->object);
    else if (const auto* x = std::get_if<NegativeObjectPropertyAssertion>(&axiom)) mark(x->subject), mark(x->object);
    else if (const auto* x = std::get_if<SameIndividual>(&axiom)) for (IndividualId a : x->individuals) mark(a);
    else if (const auto* x = std::get_if<DifferentIndividuals>(&axiom)) for (IndividualId a : x->individuals) mark(a);
  }
  const ConceptId top = onto.concepts.intern(Top{});
  for (std::size_t i = 0; i < asserted.size(); ++i)
    if (!asserted[i]) onto.axioms.push_back(ClassAssertion{top, IndividualId{static_cast<std::uint32_t>(i)}});
}

void run_ir_passes(InternalOntology& onto) {
  // The three union rewrites change nothing without a union, but each builds
  // the told tables; skip them then.
  if (pool_has_union(onto.concepts)) {
    split_union_antecedents(onto);
    std::optional<ToldTables> told = add_union_common_subsumers(onto);
    prune_told_disjoint_unions(onto, std::move(told));
  }
  assert_named_individuals_exist(onto);
  negation_to_bottom_gcis(onto);
  make_role_classes_explicit(onto);
  split_role_chains(onto);
  add_functional_role_gcis(onto);
  inverse_pair_functional_pass(onto);
}

}  // namespace

InternalOntology convert_ontology(const owl::AxiomSet& axioms, const CoreOptions& options, ConvertTimings* timings) {
  InternalOntology onto;
  onto.options = options;
  Instant clock = Clock::now();
  const bool hash_order = options.hash_order;
  SortedAxioms sorted = with_sorted_operands(axioms);
  std::vector<const owl::AnnotatedAxiom*> order = visiting_order(sorted.items, hash_order);
  if (!hash_order) sorted.drop_sorted_repeats(order);
  sorted.items = {};
  lap(timings ? &timings->visiting_order_us : nullptr, clock);
  if (!hash_order) reserve_declared_names(order, onto);
  const bool data = convert_main_loop(order, onto);
  // What the reader could not build is lost as surely as what conversion drops.
  for (const auto& [text, count] : axioms.unread()) onto.dropped[text] += count;
  order = {};
  lap(timings ? &timings->main_loop_us : nullptr, clock);
  onto.concepts.intern(Bottom{});
  onto.concepts.intern(Top{});
  run_data_passes(axioms, onto, data);
  lap(timings ? &timings->data_passes_us : nullptr, clock);
  report_counts_on_non_simple_roles(onto);
  encode_universal_object_property(onto);
  run_ir_passes(onto);
  lap(timings ? &timings->ir_passes_us : nullptr, clock);
  if (onto.axioms.size() >= 2) sort_axioms(onto.axioms);
  lap(timings ? &timings->sort_us : nullptr, clock);
  return onto;
}

}  // namespace kelmon
