#include "reasoner/kernel/tableau_test.h"

#include <new>
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include <tsl/robin_map.h>

#include "common/invariant.h"
#include "reasoner/kernel/iterative_deepening.h"
#include "reasoner/kernel/test_concepts.h"

namespace kelmon::reasoner {

namespace {

using completion::NodeId;
using completion::SearchOutcome;
using completion::TableauContext;

constexpr std::uint64_t kDeepSearchDepth = 1'000'000;
// With a deadline the clock ends a long search; the depth bound only stops a
// runaway recursion (its stack lives on fresh segments past the thread's own).
constexpr std::uint64_t kBoundedSearchDepth = 200'000;

// ¬R(subject, object) as the label ∀R.¬{object} of the subject.
struct NegativeLabel {
  IndividualId subject;
  IndividualId object;
  ConceptId label;
};

void copy_role_data(const PreparedReasoner& r, TableauContext& ctx) {
  for (auto [a, b] : r.inverse_pairs) ctx.add_inverse_pair(a, b);
  for (const RoleChainEntry& c : r.role_chains) ctx.role_chains.push_back({c.first, c.second, c.sup});
  ctx.chain_automata = r.chain_automata.get();
  for (RoleId role : r.asymmetric_roles)
    if (std::find(ctx.asymmetric_roles.begin(), ctx.asymmetric_roles.end(), role) == ctx.asymmetric_roles.end())
      ctx.asymmetric_roles.push_back(role);
  for (auto [a, b] : r.disjoint_role_pairs) {
    if (a == b) continue;
    auto& pairs = ctx.disjoint_role_pairs;
    bool present = std::any_of(pairs.begin(), pairs.end(), [&](const std::pair<Role, Role>& p) {
      return (p.first == a && p.second == b) || (p.first == b && p.second == a);
    });
    if (!present) pairs.emplace_back(a, b);
  }
  for (auto [c, complement] : r.complement_pairs) ctx.set_complement(c, complement);
}

// Labels, edges and merges of the asserted facts; every one without dependencies.
void seed_facts(TableauContext& ctx, ConceptPool& pool, const AboxFacts& facts, const TableauTestRequest& request,
                const std::vector<NegativeLabel>& negative_labels) {
  const completion::DepSet none;
  tsl::robin_map<std::uint32_t, NodeId> node_of;
  for (auto [individual, nominal] : facts.individual_nominals) {
    const NodeId node = ctx.add_trailed_node(std::nullopt, std::nullopt);
    ctx.add_label(node, nominal, none);
    ctx.set_nominal_node(individual.v, node);
    node_of.emplace(individual.v, node);
  }
  // The node an individual stands for now, after merges; none for an individual without a node.
  auto rep = [&](IndividualId a) -> std::optional<NodeId> {
    auto it = node_of.find(a.v);
    if (it == node_of.end()) return std::nullopt;
    return ctx.representative(it->second);
  };
  auto mark_distinct = [&](IndividualId a, IndividualId b) {
    auto x = rep(a), y = rep(b);
    if (x && y) ctx.mark_distinct(*x, *y);
  };
  for (auto [a, b] : facts.different_pairs) mark_distinct(a, b);
  for (auto [a, b] : request.extra_different) mark_distinct(a, b);
  for (const NegativeLabel& n : negative_labels) {
    auto x = rep(n.subject);
    if (x && rep(n.object)) ctx.add_label(*x, n.label, none);
  }
  const ConceptId bottom = pool.intern(Bottom{});
  for (auto [a, b] : facts.same_pairs) {
    auto x = rep(a), y = rep(b);
    if (!x || !y || *x == *y) continue;
    if (!ctx.merge_nodes(*y, *x, none)) ctx.add_label(*x, bottom, none);
  }
  // Class assertions as written may be out of negation normal form; the tableau reads NNF labels.
  for (auto [a, concept_id] : facts.class_assertions)
    if (auto x = rep(a)) ctx.add_label(*x, pool.nnf(concept_id), none);
  for (auto [a, concept_id] : facts.negative_assertion_concepts)
    if (auto x = rep(a)) ctx.add_label(*x, concept_id, none);
  for (const RoleFact& f : facts.role_assertions) {
    auto x = rep(f.source), y = rep(f.target);
    if (x && y) ctx.add_edge(*x, f.role, *y, none);
  }
}

SearchOutcome deadline_search(TableauContext& ctx, Instant deadline, TableauIdStats& stats,
                              const KernelOptions& options) {
  if (options.tableau_early_abandon) {
    ctx.abandon_limit = options.tableau_early_abandon_hits;
    ctx.stall_run = 0;
    ctx.max_stall_run = 0;
    ctx.depth0_cuts = 0;
    ctx.trials = 0;
    ctx.definite = 0;
    ctx.abandon_state = completion::EarlyAbandon::On;
  }
  SearchOutcome outcome = options.tableau_iterative_deepening
                              ? run_tableau_iterative(ctx, deadline, stats, options.tableau_deepening)
                              : completion::search(ctx, kBoundedSearchDepth);
  if (ctx.abandon_state != completion::EarlyAbandon::Off && options.tableau_early_abandon_stats)
    std::fprintf(stderr, "# ea probe trials=%llu definite=%llu depth0=%llu max_stall_run=%llu abandoned=%d\n",
                 static_cast<unsigned long long>(ctx.trials), static_cast<unsigned long long>(ctx.definite),
                 static_cast<unsigned long long>(ctx.depth0_cuts), static_cast<unsigned long long>(ctx.max_stall_run),
                 ctx.abandon_state == completion::EarlyAbandon::Abandoned ? 1 : 0);
  return outcome;
}

TestAnswer answer_of(const SearchOutcome& outcome, const TableauContext& ctx) {
  switch (outcome.tag) {
    case SearchOutcome::Tag::Sat: return true;
    case SearchOutcome::Tag::Clash: return false;
    case SearchOutcome::Tag::NodeLimit: return std::optional<bool>();
    case SearchOutcome::Tag::NoVerdict: break;
  }
  // Out of time, abandoned, or at the depth or pass bound: undecided, not a
  // fault. A passed deadline counts even if the flag was not set on the way.
  if (ctx.abandon_state == completion::EarlyAbandon::Abandoned || ctx.timed_out || ctx.bound_hit || expired(ctx.deadline))
    return std::optional<bool>();
  return std::unexpected(ReasonerError(NoVerdict{}));
}

// Whether a node of the graph holds a nominal; merged-away nodes count too.
bool graph_names_individual(const TableauContext& ctx) {
  if (!ctx.graph.nominal_nodes.empty()) return true;
  for (std::size_t i = 0; i < ctx.graph.size(); ++i)
    for (ConceptId c : ctx.graph.nodes[i].labels)
      if (std::holds_alternative<Nominal>(ctx.concept_of(c))) return true;
  return false;
}

TestAnswer inverted(TestAnswer answer) {
  if (!answer || !*answer) return answer;
  return std::optional<bool>(!**answer);
}

TestConceptBuilder conjunction_of(Concept first, Concept second, bool negate_second) {
  return [first, second, negate_second](ConceptPool& pool) {
    ConceptId a = pool.intern(first);
    ConceptId b = pool.intern(second);
    if (negate_second) {
      const std::array<ConceptId, 2> operands{a, pool.intern(Not{b})};
      return conjoin_concepts(pool, operands);
    }
    return conjoin_concept_pair(pool, a, b);
  };
}

}  // namespace

SearchOutcome deep_search_thread_main(TableauContext& context) { return completion::search(context, kDeepSearchDepth); }

struct AboxBase {
  ConceptPool pool;  // the reasoner's pool and what seeding the facts added
  // Complete and clash-free; null when the facts have no model at all.
  std::unique_ptr<TableauContext> ctx;
  // Branch ids below this are choices made for the facts alone.
  std::uint32_t branches = 0;
};

namespace {

// One cut search is enough to tell the facts are too hard to search whole.
constexpr std::uint8_t kBaseCutsTolerated = 1;

void configure(TableauContext& ctx, const PreparedReasoner& r, bool anywhere, Deadline deadline) {
  ctx.inverse_roles = r.inverse_roles;
  ctx.set_anywhere_blocking(anywhere);
  if (!r.dkeys.empty()) {
    ctx.data_ranges.clear();
    for (const auto& [cls, value] : r.dkeys) ctx.data_ranges.emplace(cls, value);
  }
  if (!r.data_roles.empty()) ctx.data_roles = &r.data_roles;
  if (deadline) ctx.deadline = deadline;
  copy_role_data(r, ctx);
}

// `deep`: as deep as without a deadline, the context's deadline still stopping it.
SearchOutcome run_search(TableauContext& ctx, Deadline deadline, const PreparedReasoner& r, bool deep = false) {
  // Searches without a deadline may recurse as deep as the input allows;
  // the search moves onto fresh stack segments as it needs them.
  if (!deadline || deep) return deep_search_thread_main(ctx);
  return deadline_search(ctx, *deadline, r.id_stats, r.options);
}

// The model of the facts, searched now when missing; null when that search
// was cut short. It blocks anywhere, as the tests that start from it do: a
// model of many individuals built with ancestor blocking alone can grow far.
std::shared_ptr<const AboxBase> abox_base(const PreparedReasoner& r, Deadline test_deadline,
                                          const completion::CompletionOptions& options) {
  AboxBaseCache& cache = r.abox_base_cache;
  std::lock_guard lock(cache.mutex);
  if (cache.base) return cache.base;
  // Only a caller that granted the time searches it: one test's bound is too
  // short for the facts of a large ABox, and the test would lose its time.
  if (!cache.grant || cache.cuts >= kBaseCutsTolerated || expired(test_deadline)) return nullptr;
  const auto& [time, last] = *cache.grant;
  Deadline deadline = last;
  if (time && (!last || Clock::now() + *time < *last)) deadline = Clock::now() + *time;
  auto base = std::make_shared<AboxBase>();
  base->pool = r.pool.clone();
  auto ctx = std::make_unique<TableauContext>(base->pool, &r.absorbed, &r.role_hierarchy, options);
  configure(*ctx, r, true, deadline);
  seed_facts(*ctx, base->pool, r.abox, TableauTestRequest{}, {});
  const SearchOutcome outcome = run_search(*ctx, deadline, r);
  if (outcome.tag == SearchOutcome::Tag::Sat) {
    ctx->commit();
    base->branches = ctx->branch_counter;
    base->ctx = std::move(ctx);
  } else if (outcome.tag != SearchOutcome::Tag::Clash) {
    ++cache.cuts;
    return nullptr;
  }
  cache.base = base;
  return base;
}

// The test run on a copy of the facts' model; none when it closed only
// through a choice made for the facts, which another choice might avoid.
std::optional<TestAnswer> test_from_base(const PreparedReasoner& r, const AboxBase& base,
                                         const TableauTestRequest& request,
                                         const completion::CompletionOptions& options) {
  if (!base.ctx) return TestAnswer(std::optional<bool>(false));
  ConceptPool pool = base.pool.clone();
  const ConceptId test_concept = request.test_concept ? pool.nnf(request.test_concept(pool)) : pool.intern(Top{});
  TableauContext ctx(*base.ctx);
  ctx.options = options;
  ctx.pool = &pool;
  ctx.deadline = request.deadline;
  ctx.timed_out = false;
  ctx.bound_hit = false;
  // Each test has the whole chain-pair and work budgets, whatever building the base cost.
  ctx.chain_pairs = 0;
  ctx.work = 0;
  ctx.abandon_state = completion::EarlyAbandon::Off;
  ctx.chain_undecided_leaves = 0;
  ctx.values_unsettled = false;
  const NodeId test_node = ctx.add_trailed_node(std::nullopt, std::nullopt);
  ctx.add_label(test_node, test_concept, completion::DepSet{});
  const SearchOutcome outcome = run_search(ctx, request.deadline, r, request.deep_stack);
  if (outcome.tag == SearchOutcome::Tag::Clash)
    for (std::uint32_t d : outcome.deps)
      if (d < base.branches) return std::nullopt;
  return answer_of(outcome, ctx);
}

}  // namespace

bool anywhere_blocking_for(const KernelOptions& options, const TableauTestRequest& request) {
  if (request.anywhere_blocking) return *request.anywhere_blocking;
  return options.anywhere_blocking.value_or(!request.deadline);
}

void grant_abox_base_time(const PreparedReasoner& r, Timeout grant, Deadline deadline) {
  std::lock_guard lock(r.abox_base_cache.mutex);
  r.abox_base_cache.grant = std::pair{grant, deadline};
}

namespace {

TestAnswer run_tableau_test_unguarded(const PreparedReasoner& r, const AboxFacts& facts,
                                      const TableauTestRequest& request) {
  if (expired(request.deadline)) return std::optional<bool>();
  const bool anywhere = anywhere_blocking_for(r.options, request);
  const completion::CompletionOptions& options = r.options.tableau;
  // Tests of the reasoner's own facts start from one model of them, searched
  // once, instead of searching the facts again in every test.
  if (&facts == &r.abox && !facts.individual_nominals.empty() && request.extra_different.empty() &&
      request.extra_negative.empty()) {
    if (auto base = abox_base(r, request.deadline, options))
      if (auto answer = test_from_base(r, *base, request, options)) {
        if (request.model_names_individual != nullptr) *request.model_names_individual = true;
        return *answer;
      }
    if (expired(request.deadline)) return std::optional<bool>();
  }
  ConceptPool pool = r.pool.clone();
  const ConceptId test_concept = request.test_concept ? pool.nnf(request.test_concept(pool)) : pool.intern(Top{});
  std::vector<NegativeLabel> negative_labels;
  for (const NegativeRoleAssertion& n : request.extra_negative) {
    const ConceptId not_object = pool.intern(Not{pool.intern(Nominal{n.object})});
    negative_labels.push_back({n.subject, n.object, pool.intern(All{not_object, Role::named(n.role)})});
  }
  auto ctx = std::make_unique<TableauContext>(pool, &r.absorbed, &r.role_hierarchy, options);
  configure(*ctx, r, anywhere, request.deadline);
  seed_facts(*ctx, pool, facts, request, negative_labels);
  const NodeId test_node = ctx->add_trailed_node(std::nullopt, std::nullopt);
  ctx->add_label(test_node, test_concept, completion::DepSet{});
  const SearchOutcome outcome = run_search(*ctx, request.deadline, r, request.deep_stack);
  if (request.model_names_individual != nullptr && outcome.tag == SearchOutcome::Tag::Sat)
    *request.model_names_individual = graph_names_individual(*ctx);
  return answer_of(outcome, *ctx);
}

}  // namespace

TestAnswer run_tableau_test_body(const PreparedReasoner& r, const AboxFacts& facts,
                                 const TableauTestRequest& request) {
  try {
    return run_tableau_test_unguarded(r, facts, request);
  } catch (const std::bad_alloc&) {
    // The test's graph is gone with the stack; the question stays open.
    return std::optional<bool>();
  }
}

TestAnswer run_tableau_test(const PreparedReasoner& r, const AboxFacts& facts,
                            std::span<const std::pair<IndividualId, IndividualId>> extra_different,
                            std::span<const NegativeRoleAssertion> extra_negative, Deadline deadline) {
  TableauTestRequest request;
  request.deadline = deadline;
  request.extra_different = extra_different;
  request.extra_negative = extra_negative;
  return run_tableau_test_body(r, facts, request);
}

namespace {

TestAnswer run_with_concept(const PreparedReasoner& r, const AboxFacts& facts, TestConceptBuilder concept_builder,
                            Deadline deadline, std::optional<bool> anywhere_blocking = std::nullopt) {
  TableauTestRequest request;
  request.test_concept = std::move(concept_builder);
  request.deadline = deadline;
  request.anywhere_blocking = anywhere_blocking;
  return run_tableau_test_body(r, facts, request);
}

}  // namespace

TestAnswer run_tableau_test_disjoint_classes(const PreparedReasoner& r, const AboxFacts& facts, ClassId a, ClassId b,
                                             Deadline deadline) {
  return run_with_concept(r, facts, conjunction_of(Atomic{a}, Atomic{b}, false), deadline);
}

TestAnswer run_tableau_test_different_individuals(const PreparedReasoner& r, const AboxFacts& facts, IndividualId a,
                                                  IndividualId b, Deadline deadline,
                                                  std::span<const std::pair<IndividualId, IndividualId>> known_different) {
  TableauTestRequest request;
  request.test_concept = conjunction_of(Nominal{a}, Nominal{b}, false);
  request.deadline = deadline;
  request.extra_different = known_different;
  return run_tableau_test_body(r, facts, request);
}

TestAnswer run_tableau_test_disjoint_pair(const PreparedReasoner& r, const AboxFacts& facts, ClassId a, ClassId b,
                                          Deadline deadline, std::optional<bool> anywhere_blocking) {
  return run_with_concept(r, facts, conjunction_of(Atomic{a}, Atomic{b}, true), deadline, anywhere_blocking);
}

TestAnswer run_tableau_test_pair_verify(const PreparedReasoner& r, const AboxFacts& facts, ClassId sub, ClassId sup,
                                        Deadline deadline, std::optional<bool> anywhere_blocking) {
  return run_with_concept(r, facts, conjunction_of(Atomic{sub}, Atomic{sup}, true), deadline, anywhere_blocking);
}

TestAnswer run_tableau_test_realize(const PreparedReasoner& r, const AboxFacts& facts, ClassId c, IndividualId a,
                                    Deadline deadline, std::optional<bool> anywhere_blocking) {
  TableauTestRequest request;
  request.test_concept = conjunction_of(Nominal{a}, Atomic{c}, true);
  request.deadline = deadline;
  request.anywhere_blocking = anywhere_blocking;
  return run_tableau_test_body(r, facts, request);
}

TestAnswer PreparedReasoner::tableau_test(std::span<const std::pair<IndividualId, IndividualId>> different,
                                          std::span<const NegativeRoleAssertion> negative, Deadline deadline) const {
  return run_tableau_test(*this, abox, different, negative, deadline);
}

TestAnswer PreparedReasoner::classes_disjoint(ClassId a, ClassId b, Deadline deadline) const {
  return inverted(run_tableau_test_disjoint_classes(*this, abox, a, b, deadline));
}

TestAnswer PreparedReasoner::individuals_different(IndividualId a, IndividualId b, Deadline deadline,
                                                   std::span<const std::pair<IndividualId, IndividualId>> known) const {
  return inverted(run_tableau_test_different_individuals(*this, abox, a, b, deadline, known));
}

}  // namespace kelmon::reasoner
