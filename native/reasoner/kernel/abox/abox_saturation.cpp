/*
 * Saturates the ABox forward: it derives types and edges from the assertions with the compiled
 * TBox rules until nothing new appears, a clash is found or the deadline passes. Saturator seeds a
 * type queue and an edge queue. Each iteration drains the types, drains the edges, fires role
 * chains over a snapshot of the edges, and merges the types of successors over functional roles.
 * After that it tests the new markers and new types against the disjoint pairs. The result carries
 * the edges and the pairs that functional roles force to be the same, or, when inconsistent or
 * abandoned, only the verdict and the counters.
 */
#include "reasoner/kernel/abox/abox_saturation.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <tsl/robin_map.h>
#include <tsl/robin_set.h>

#include "common/invariant.h"
#include "common/radix_sort.h"
#include "core/axiom.h"
#include "reasoner/kernel/abox/abox_hash.h"
#include "reasoner/kernel/abox/abox_rules.h"
#include "reasoner/kernel/abox/transitive_closure.h"

namespace kelmon::reasoner {
namespace {

using abox::AboxRules;
using abox::role_key;
using abox::SameGroups;

using abox::EdgeHash;

// The size check excludes an IRI that is only the suffix itself. These patterns feed only the
// diagnostic count and the trace watch.
bool is_man_iri(std::string_view iri) { return iri.size() > 3 && (iri.ends_with("#Man") || iri.ends_with("/Man")); }
bool is_woman_iri(std::string_view iri) {
  return iri.size() > 5 && (iri.ends_with("#Woman") || iri.ends_with("/Woman"));
}
// Individuals whose derivations the trace follows, by the end of their IRI.
constexpr std::string_view kWatchedIndividualSuffixes[] = {"#kelmon-watch-individual", "/kelmon-watch-individual",
                                                           ":kelmon-watch-individual"};
bool is_watched_individual(std::string_view iri) {
  return std::any_of(std::begin(kWatchedIndividualSuffixes), std::end(kWatchedIndividualSuffixes),
                     [&](std::string_view s) { return iri.ends_with(s); });
}

void trace_line(const std::string& line) {
  std::fputs(line.c_str(), stderr);
  std::fputc('\n', stderr);
}

class Saturator {
 public:
  // Compiles the rules and the same-individual groups once per saturation. functional_named_ marks
  // only named functional roles, because an inverse-functional role shows up as an inverse role in
  // rules_.functional.
  Saturator(const InternalOntology& ir, const KernelOptions& options, Deadline deadline)
      : ir_(ir),
        options_(options),
        deadline_(deadline),
        rules_(abox::compile_abox_rules(ir)),
        groups_(abox::same_individual_groups(ir)),
        trace_(options.abox_trace) {
    const std::size_t individuals = ir.vocabulary.individuals.size();
    type_list_.resize(individuals);
    touched_.assign(individuals, 0);
    functional_named_.assign(ir.vocabulary.roles.size(), 0);
    for (Role f : rules_.functional)
      if (f.is_named()) functional_named_[f.id.v] = 1;
    has_chains_ = !rules_.chain2_rules.empty() || !rules_.chain3_rules.empty();
    // Watch flags are built only when tracing, and they are read only behind checks of trace_.
    if (trace_) mark_watched();
  }

  AboxSaturation run() {
    // Seeding only fills the queues; types are recorded when type_step drains its queue.
    seed();
    disjoint_brute_ = options_.abox_disjoint_brute;
    if (!disjoint_brute_) build_disjoint_indexes();
    bool changed = true;
    // Each pass drains both queues. The loop ends on a pass that derives nothing new, or after a
    // clash.
    while (changed) {
      if (expired(deadline_)) return abandon();
      changed = false;
      new_types_.clear();
      new_markers_.clear();
      // If any step runs out of time, the whole run is abandoned and no partial verdict is given.
      if (!type_step(changed) || !edge_step(changed) || expired(deadline_)) return abandon();
      if (!chain_step(changed) || !functional_merge(changed)) return abandon();
      // The clash tests run after all steps so they see this iteration's new_types_ and
      // new_markers_, which the loop head clears.
      marker_clash();
      disjointness_clash();
      if (out_.inconsistent) break;
    }
    return finish();
  }

 private:
  // ---- types, edges, markers

  std::string_view individual_name(IndividualId i) const { return ir_.vocabulary.individuals.name(i); }
  std::string_view class_name(ClassId c) const { return ir_.vocabulary.classes.name(c); }
  std::string_view role_name(RoleId r) const { return ir_.vocabulary.roles.name(r); }

  // Marks each individual whose types were read or written, counting it once; the brute-force
  // scans visit only marked individuals.
  void touch(IndividualId i) {
    if (!touched_[i.v]) {
      touched_[i.v] = 1;
      ++touched_count_;
    }
  }
  bool has_type(IndividualId i, ClassId c) {
    touch(i);
    return type_set_.contains(pack_pair(i.v, c.v));
  }
  const std::vector<ClassId>& types_of(IndividualId i) {
    touch(i);
    return type_list_[i.v];
  }
  // The set rejects a repeat, so only a new membership is appended to the list and logged in
  // new_types_.
  bool record_type(IndividualId i, ClassId c) {
    touch(i);
    if (!type_set_.insert(pack_pair(i.v, c.v)).second) return false;
    type_list_[i.v].push_back(c);
    new_types_.emplace_back(i, c);
    return true;
  }

  // Stores r(s, o) with the named role, reversed for an inverse role; queues it when new.
  bool insert_edge(Role r, IndividualId s, IndividualId o) {
    // Edges are stored under the named role; e.g. r⁻(a, b) is stored as r(b, a), so both forms
    // dedupe together.
    const AboxEdge e = r.is_named() ? AboxEdge{r.id, s, o} : AboxEdge{r.id, o, s};
    if (!edge_set_.insert(e).second) return false;
    edge_queue_.push_back(e);
    // chain_delta_ is filled only when some chain rule exists.
    if (has_chains_) chain_delta_.push_back(e);
    return true;
  }

  // A marker records that some r-successor of i is in d. Repeats are dropped. When r is functional
  // and the entry reaches two or more classes, the index of the new class is logged for
  // marker_clash.
  void add_marker(IndividualId i, RoleId r, ClassId d) {
    const std::uint64_t key = pack_pair(i.v, r.v);
    auto& entry = markers_[key];
    if (std::find(entry.begin(), entry.end(), d) != entry.end()) return;
    entry.push_back(d);
    if (functional_named_[r.v] && entry.size() >= 2)
      new_markers_.emplace_back(key, static_cast<std::uint32_t>(entry.size() - 1));
  }

  // Counts one work item; false once the clock, read every 4096 items, is at or past the deadline.
  bool tick() {
    // When deadline_ tests false there is no limit, and ticks are neither counted nor timed.
    if (!deadline_) return true;
    ++work_;
    return work_ % 4096 != 0 || !expired(deadline_);
  }

  // ---- seeding

  void seed() {
    // Atomic conjuncts are gathered first, then range-checked and queued after all axioms are
    // read.
    std::vector<std::pair<IndividualId, ClassId>> conjuncts;
    for (const Axiom& axiom : ir_.axioms) {
      if (const auto* ca = std::get_if<ClassAssertion>(&axiom)) {
        check_individual(ca->individual);
        abox::push_atomic_conjuncts(ir_.concepts, ca->individual, ca->concept_id, conjuncts);
        // A class assertion of ∃R.{o} becomes the edge R(individual, o) at once.
        for (auto [r, o] : abox::nominal_existentials(ir_.concepts, ca->concept_id)) {
          check_individual(o);
          check_role(r.id);
          insert_edge(r, ca->individual, o);
        }
      } else if (const auto* pa = std::get_if<ObjectPropertyAssertion>(&axiom)) {
        check_individual(pa->subject);
        check_individual(pa->object);
        check_role(pa->role.id);
        insert_edge(pa->role, pa->subject, pa->object);
      }
    }
    for (auto [i, c] : conjuncts) {
      invariant(c.v < rules_.told_supers.size(), "ABox saturation: id out of range");
      type_queue_.emplace_back(i, c);
    }
  }
  void check_individual(IndividualId i) const {
    invariant(i.v < type_list_.size(), "ABox saturation: id out of range");
  }
  void check_role(RoleId r) const {
    invariant(r.v < functional_named_.size(), "ABox saturation: id out of range");
  }

  // disjoint_of_ lists each class's partners in both directions; disjoint_set_ keys each pair
  // regardless of order, for are_disjoint.
  void build_disjoint_indexes() {
    disjoint_of_.resize(rules_.told_supers.size());
    for (auto [c, d] : rules_.disjoint_pairs) {
      disjoint_of_[c.v].push_back(d);
      disjoint_of_[d.v].push_back(c);
      disjoint_set_.insert(pack_unordered_pair(c.v, d.v));
    }
  }

  // ---- one iteration

  bool type_step(bool& changed) {
    // type_head_ walks the queue while rules keep appending to it, so types derived here are
    // handled in the same step.
    while (type_head_ < type_queue_.size()) {
      if (!tick()) return false;
      const auto [i, c] = type_queue_[type_head_++];
      // A type that is already recorded does not fire its rules again.
      if (!record_type(i, c)) continue;
      ++out_.type_additions;
      changed = true;
      if (trace_ && watched_individual_[i.v] && watched_class_[c.v])
        trace_line("[abox-sat] TYPE " + std::string(individual_name(i)) + " → " + std::string(class_name(c)) +
                   " (from type queue)");
      // has_type filters only recorded types; duplicates still waiting in the queue are dropped
      // later by record_type.
      for (ClassId b : rules_.told_supers[c.v])
        if (!has_type(i, b)) type_queue_.emplace_back(i, b);
      for (auto [r, d] : rules_.existential_rules[c.v]) add_marker(i, r, d);
      for (auto [r, o] : rules_.nominal_rules[c.v]) insert_edge(r, i, o);
      // Every other member of i's SameIndividual group gets the same type.
      if (const auto* group = groups_.group(i))
        for (IndividualId m : *group)
          if (m != i && !has_type(m, c)) type_queue_.emplace_back(m, c);
    }
    type_queue_.clear();
    type_head_ = 0;
    return true;
  }

  void push_classes(const std::vector<ClassId>& classes, IndividualId i) {
    for (ClassId d : classes)
      if (!has_type(i, d)) type_queue_.emplace_back(i, d);
  }

  bool edge_step(bool& changed) {
    // insert_edge already stored these edges, and this step only spreads their effects, so a
    // waiting edge counts as a change.
    if (edge_head_ < edge_queue_.size()) changed = true;
    while (edge_head_ < edge_queue_.size()) {
      if (!tick()) return false;
      const AboxEdge e = edge_queue_[edge_head_++];
      ++out_.edge_additions;
      const IndividualId x = e.subject, y = e.object;
      // Stored edges are always in named form, so an inverse equivalent s is inserted as named
      // with its ends swapped; e.g. a symmetric r gives r(y, x) from r(x, y).
      for (Role s : rules_.role_equivalents[e.role.v])
        insert_edge(Role::named(s.id), s.is_named() ? x : y, s.is_named() ? y : x);
      // The two keys select the rule slots written for r and for r⁻; axioms stated over r⁻ sit in
      // the inverse slot.
      const std::uint32_t named = role_key(Role::named(e.role));
      const std::uint32_t inverse = role_key(Role::inverse_of(e.role));
      for (Role s : rules_.super_roles[named]) insert_edge(s, x, y);
      // Axioms over the inverse role read the edge the other way round.
      for (Role s : rules_.super_roles[inverse]) insert_edge(s, y, x);
      for (ClassId d : rules_.domains[named]) {
        if (has_type(x, d)) continue;
        type_queue_.emplace_back(x, d);
        if (trace_ && watched_individual_[x.v] && watched_class_[d.v])
          trace_line("[abox-sat] DOMAIN-DERIVED " + std::string(individual_name(x)) + " : " +
                     std::string(class_name(d)) + " via " + std::string(role_name(e.role)) + "(" +
                     std::string(individual_name(x)) + ", " + std::string(individual_name(y)) + ")");
      }
      // A range of r types the object. A domain of r⁻ also types the object, and a range of r⁻
      // types the subject, because r⁻ reads the edge reversed.
      push_classes(rules_.ranges[named], y);
      push_classes(rules_.domains[inverse], y);
      push_classes(rules_.ranges[inverse], x);
      const auto* gx = groups_.group(x);
      const auto* gy = groups_.group(y);
      // Copies the edge to every pair of group members; e.g. a group {x, x2} with y alone adds
      // r(x2, y). The original pair is skipped.
      if (gx != nullptr || gy != nullptr) {
        const std::vector<IndividualId> just_x{x}, just_y{y};
        for (IndividualId s : gx ? *gx : just_x)
          for (IndividualId t : gy ? *gy : just_y)
            if (s != x || t != y) insert_edge(Role::named(e.role), s, t);
      }
    }
    edge_queue_.clear();
    edge_head_ = 0;
    return true;
  }

  // The edges as they stand, grouped by role; within each role whose edges a
  // chain looks up as partners, sorted by subject, with a copy sorted by object.
  void take_snapshot() {
    // Counting sort by role: role r's edges lie between role_start_[r] and role_start_[r + 1].
    // E.g. counts 2, 0 and 3 give starts 0, 2, 2 and 5.
    const std::size_t roles = functional_named_.size();
    role_start_.assign(roles + 1, 0);
    for (const AboxEdge& e : edge_set_) ++role_start_[e.role.v + 1];
    for (std::size_t r = 0; r < roles; ++r) role_start_[r + 1] += role_start_[r];
    snapshot_.resize(edge_set_.size());
    // fill holds the next free slot of each role.
    std::vector<std::size_t> fill(role_start_.begin(), role_start_.end() - 1);
    for (const AboxEdge& e : edge_set_) snapshot_[fill[e.role.v]++] = e;
    chain_brute_ = options_.abox_chain_brute;
    if (chain_brute_) return;
    by_object_.resize(snapshot_.size());
    // Only roles that appear in some chain get sorted; the slices of other roles keep hash-set
    // order.
    for (RoleId r : partner_roles()) {
      AboxEdge* first = snapshot_.data() + role_start_[r.v];
      AboxEdge* last = snapshot_.data() + role_start_[r.v + 1];
      radix_sort(first, last, [](const AboxEdge& e) { return std::uint64_t{e.subject.v}; }, scratch_);
      AboxEdge* copy = by_object_.data() + role_start_[r.v];
      std::copy(first, last, copy);
      radix_sort(copy, copy + (last - first), [](const AboxEdge& e) { return std::uint64_t{e.object.v}; },
                 scratch_);
    }
  }

  // Every role id used at any position of any chain, each listed once.
  std::vector<RoleId> partner_roles() const {
    std::vector<RoleId> out;
    for (const auto& rule : rules_.chain2_rules) {
      out.push_back(rule[0].id);
      out.push_back(rule[1].id);
    }
    for (const auto& rule : rules_.chain3_rules) {
      out.push_back(rule[0].id);
      out.push_back(rule[1].id);
      out.push_back(rule[2].id);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

  std::span<const AboxEdge> role_slice(const std::vector<AboxEdge>& edges, RoleId r) const {
    return {edges.data() + role_start_[r.v], edges.data() + role_start_[r.v + 1]};
  }

  // Objects of r(ind, x), or with `inverse` subjects of r(x, ind), among the snapshot's edges.
  template <class Visit>
  void for_partners(RoleId r, IndividualId ind, bool inverse, Visit&& visit) const {
    if (chain_brute_) {
      for (const AboxEdge& e : snapshot_)
        if (e.role == r && (inverse ? e.object : e.subject) == ind) visit(inverse ? e.subject : e.object);
      return;
    }
    // lower_bound needs the slice sorted by the key, and take_snapshot sorts only partner roles,
    // which are the only roles chains look up.
    const auto slice = role_slice(inverse ? by_object_ : snapshot_, r);
    const auto key = [inverse](const AboxEdge& e) { return inverse ? e.object : e.subject; };
    auto it = std::lower_bound(slice.begin(), slice.end(), ind,
                               [&](const AboxEdge& e, IndividualId v) { return key(e) < v; });
    for (; it != slice.end() && key(*it) == ind; ++it) visit(inverse ? it->subject : it->object);
  }

  // Where one step over r leads from `ind`: forward the objects of r(ind, ·),
  // backward the starts x of r(x, ind), both read with r's direction.
  template <class Visit>
  void step(Role r, IndividualId ind, bool backward, Visit&& visit) const {
    // An inverse role flips which end of the stored named edge is matched; e.g. stepping forward
    // over r⁻ from b finds each x with r(x, b).
    for_partners(r.id, ind, r.is_named() == backward, visit);
  }
  // Gives the ends in chain order; for an inverse role, the stored subject is the later end.
  static std::pair<IndividualId, IndividualId> ends(Role r, const AboxEdge& e) {
    return r.is_named() ? std::pair{e.subject, e.object} : std::pair{e.object, e.subject};
  }

  static bool is_transitivity(Role r1, Role r2, Role s) { return r1 == s && r2 == s; }

  // Semi-naive: every chain instance whose edges were all in the previous
  // snapshot was drawn then, so each round joins only through the edges
  // added since (`delta`), one chain position at a time. Joining all edges
  // with all again in every round is cubic on the cliques a transitive
  // symmetric role makes.
  bool chain_step(bool& changed) {
    if (!has_chains_) return true;
    take_snapshot();
    std::vector<AboxEdge> delta = std::move(chain_delta_);
    chain_delta_.clear();
    std::sort(delta.begin(), delta.end());  // by role first
    const auto delta_of = [&](RoleId r) {
      // Searches from role r's smallest possible edge, both ids 0, then scans to the end of that
      // role's run.
      const auto lo = std::lower_bound(delta.begin(), delta.end(), AboxEdge{r, IndividualId{0}, IndividualId{0}});
      auto hi = lo;
      while (hi != delta.end() && hi->role == r) ++hi;
      return std::span<const AboxEdge>(lo, hi);
    };
    const auto fire = [&](Role s, IndividualId from, IndividualId to, std::uint64_t& fires) {
      if (insert_edge(s, from, to)) {
        ++fires;
        changed = true;
      }
    };
    // A transitive role is closed whole, each pair of its closure made once:
    // the join below would make every edge of a clique (a symmetric
    // transitive role over related individuals) again for each member.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (const auto& [r1, r2, s] : rules_.chain2_rules) {
      // Runs only when the role gained edges since the last chain step; it then closes the role's
      // whole slice, taking the individual count as the node range.
      if (!is_transitivity(r1, r2, s) || delta_of(s.id).empty()) continue;
      pairs.clear();
      for (const AboxEdge& e : role_slice(snapshot_, s.id)) pairs.emplace_back(e.subject.v, e.object.v);
      const bool in_time = abox::for_each_transitive_pair(
          pairs, static_cast<std::uint32_t>(type_list_.size()), [&](std::uint32_t x, std::uint32_t y) {
            fire(Role::named(s.id), IndividualId{x}, IndividualId{y}, out_.chain2_fires);
            return tick();
          });
      // tick's false result, returned from the visitor, ends the run with no verdict.
      if (!in_time) return false;
    }
    // Partners are visited in the snapshot, which insert_edge never changes.
    for (const auto& [r1, r2, s] : rules_.chain2_rules) {
      if (is_transitivity(r1, r2, s)) continue;
      // A new edge in first position is joined forward with r2 from its middle.
      for (const AboxEdge& e : delta_of(r1.id)) {
        if (!tick()) return false;
        const auto [start, mid] = ends(r1, e);
        step(r2, mid, false, [&](IndividualId t) { fire(s, start, t, out_.chain2_fires); });
      }
      // A new edge in second position is joined backward with r1. An instance whose two edges are
      // both new is drawn twice, and insert_edge drops the repeat.
      for (const AboxEdge& e : delta_of(r2.id)) {
        if (!tick()) return false;
        const auto [mid, end] = ends(r2, e);
        step(r1, mid, true, [&](IndividualId start) { fire(s, start, end, out_.chain2_fires); });
      }
    }
    // Each new edge is extended outward through the snapshot from its position, and every r1 ∘ r2
    // ∘ r3 path found yields s(start, end).
    for (const auto& [r1, r2, r3, s] : rules_.chain3_rules) {
      for (const AboxEdge& e : delta_of(r1.id)) {
        if (!tick()) return false;
        const auto [start, m1] = ends(r1, e);
        step(r2, m1, false, [&](IndividualId m2) {
          step(r3, m2, false, [&](IndividualId end) { fire(s, start, end, out_.chain3_fires); });
        });
      }
      for (const AboxEdge& e : delta_of(r2.id)) {
        if (!tick()) return false;
        const auto [m1, m2] = ends(r2, e);
        step(r1, m1, true, [&](IndividualId start) {
          step(r3, m2, false, [&](IndividualId end) { fire(s, start, end, out_.chain3_fires); });
        });
      }
      for (const AboxEdge& e : delta_of(r3.id)) {
        if (!tick()) return false;
        const auto [m2, end] = ends(r3, e);
        step(r2, m2, true, [&](IndividualId m1) {
          step(r1, m1, true, [&](IndividualId start) { fire(s, start, end, out_.chain3_fires); });
        });
      }
    }
    return true;
  }

  // (individual, other) for every edge of the functional role f: objects by
  // subject, or for an inverse f subjects by object; sorted, so each
  // individual's others are one run.
  std::vector<std::pair<IndividualId, IndividualId>> functional_links(Role f) const {
    std::vector<std::pair<IndividualId, IndividualId>> links;
    for (const AboxEdge& e : functional_edges_) {
      if (e.role != f.id) continue;
      // For a named f, the group key is the subject. For an inverse f it is the object, because
      // the successors of f⁻ are subjects of stored edges.
      links.emplace_back(f.is_named() ? e.subject : e.object, f.is_named() ? e.object : e.subject);
    }
    std::sort(links.begin(), links.end());
    return links;
  }

  // Calls visit(others) for each individual with two or more others over f.
  template <class Visit>
  void for_functional_groups(Role f, Visit&& visit) const {
    const auto links = functional_links(f);
    std::vector<IndividualId> others;
    for (std::size_t i = 0; i < links.size();) {
      std::size_t j = i;
      others.clear();
      while (j < links.size() && links[j].first == links[i].first) others.push_back(links[j++].second);
      if (others.size() >= 2) visit(others);
      i = j;
    }
  }

  void collect_functional_edges() {
    functional_edges_.clear();
    // Named and inverse functional roles both keep the edges stored under their role id;
    // functional_links picks the direction.
    std::vector<std::uint8_t> functional_id(functional_named_.size(), 0);
    for (Role f : rules_.functional) functional_id[f.id.v] = 1;
    for (const AboxEdge& e : edge_set_)
      if (functional_id[e.role.v]) functional_edges_.push_back(e);
  }

  // Successors of one individual over a functional role are one individual:
  // each gets the types of all.
  bool functional_merge(bool& changed) {
    if (rules_.functional.empty()) return true;
    collect_functional_edges();
    std::vector<ClassId> united;
    for (Role f : rules_.functional) {
      if (expired(deadline_)) return false;
      // Each group's members get the union of their types; e.g. successors typed {A} and {B} both
      // end with {A, B}. Queueing sets changed, so another iteration follows.
      for_functional_groups(f, [&](const std::vector<IndividualId>& others) {
        united.clear();
        for (IndividualId o : others) {
          const auto& types = types_of(o);
          united.insert(united.end(), types.begin(), types.end());
        }
        std::sort(united.begin(), united.end());
        united.erase(std::unique(united.begin(), united.end()), united.end());
        for (IndividualId o : others)
          for (ClassId c : united)
            if (!has_type(o, c)) {
              type_queue_.emplace_back(o, c);
              changed = true;
            }
      });
    }
    return true;
  }

  bool are_disjoint(ClassId c, ClassId d) const {
    // Brute mode scans every pair in both orders; otherwise a single look-up in the unordered pair
    // set decides.
    if (!disjoint_brute_) return disjoint_set_.contains(pack_unordered_pair(c.v, d.v));
    return std::any_of(rules_.disjoint_pairs.begin(), rules_.disjoint_pairs.end(), [&](const auto& p) {
      return (p.first == c && p.second == d) || (p.first == d && p.second == c);
    });
  }

  // Classes required of successors over a functional role meet in one
  // successor, known or not. Only entries that grew this iteration can hold a new pair.
  void marker_clash() {
    for (auto [key, added] : new_markers_) {
      const auto& entry = markers_.at(key);
      // Only the pairs formed by the class just added, at index added, with earlier classes are
      // new.
      for (std::uint32_t k = 0; k < added; ++k) {
        if (!are_disjoint(entry[k], entry[added])) continue;
        out_.inconsistent = true;
        if (trace_) {
          // The key's high half is the individual and its low half the role, as add_marker packed
          // them.
          const IndividualId i{static_cast<std::uint32_t>(key >> 32)};
          const std::string role(role_name(RoleId{static_cast<std::uint32_t>(key)}));
          trace_line("[abox-sat] FUNCTIONAL-MARKER CLASH: " + std::string(individual_name(i)) + " has ∃" + role +
                     "." + std::string(class_name(entry[k])) + " ∩ ∃" + role + "." +
                     std::string(class_name(entry[added])) + " with Functional + Disjoint");
        }
      }
    }
  }

  void report_clash(IndividualId i, ClassId c, ClassId d) {
    out_.inconsistent = true;
    if (trace_)
      trace_line("[abox-sat] CLASH: " + std::string(individual_name(i)) + " has both " + std::string(class_name(c)) +
                 " and " + std::string(class_name(d)));
  }

  void disjointness_clash() {
    // Brute mode retests every disjoint pair on every touched individual in each iteration, and
    // reports each clash it finds.
    if (disjoint_brute_) {
      for (auto [c, d] : rules_.disjoint_pairs)
        for (std::uint32_t i = 0; i < touched_.size(); ++i)
          if (touched_[i] && has_type(IndividualId{i}, c) && has_type(IndividualId{i}, d))
            report_clash(IndividualId{i}, c, d);
      return;
    }
    // A clash needs a type recorded in this iteration: older pairs were tested when they met.
    for (auto [i, c] : new_types_)
      for (ClassId d : disjoint_of_[c.v])
        if (has_type(i, d)) return report_clash(i, c, d);
  }

  // ---- outcomes

  AboxSaturation abandon() {
    if (trace_)
      trace_line("[abox-sat] DEADLINE: fixpoint abandoned after " + std::to_string(out_.type_additions) +
                 " type / " + std::to_string(out_.edge_additions) + " edge additions (no verdict)");
    // An abandoned run keeps only its counters: no edges, no same pairs, and never inconsistent.
    out_.edges.clear();
    out_.same_pairs.clear();
    out_.inconsistent = false;
    out_.abandoned = true;
    return std::move(out_);
  }

  // Two classes nobody can be in at once, as many ontologies name them; a
  // count for diagnosis, never a clash.
  void count_sex_clash_candidates() {
    const auto& names = ir_.vocabulary.classes.names();
    std::optional<ClassId> man, woman;
    // Takes the first class matching each pattern and stops once both are found.
    for (std::uint32_t c = 0; c < names.size() && !(man && woman); ++c) {
      if (!man && is_man_iri(*names[c])) man = ClassId{c};
      if (!woman && is_woman_iri(*names[c])) woman = ClassId{c};
    }
    if (!man || !woman) return;
    for (std::uint32_t i = 0; i < touched_.size(); ++i) {
      if (!touched_[i] || !has_type(IndividualId{i}, *man) || !has_type(IndividualId{i}, *woman)) continue;
      ++out_.sex_clash_candidates;
      if (trace_) trace_line("[abox-sat] MAN+WOMAN clash candidate: " + std::string(individual_name(IndividualId{i})));
    }
  }

  AboxSaturation finish() {
    count_sex_clash_candidates();
    if (trace_) {
      trace_line("[abox-sat] chain2_fires=" + std::to_string(out_.chain2_fires) +
                 " chain3_fires=" + std::to_string(out_.chain3_fires) +
                 " type_additions=" + std::to_string(out_.type_additions) +
                 " edge_additions=" + std::to_string(out_.edge_additions) +
                 " sex_clash_candidates=" + std::to_string(out_.sex_clash_candidates));
      trace_line("[abox-sat] individuals=" + std::to_string(touched_count_) +
                 " total_edges=" + std::to_string(edge_set_.size()));
    }
    // An inconsistent result carries no edges and no same pairs.
    if (out_.inconsistent) return std::move(out_);
    out_.edges.assign(edge_set_.begin(), edge_set_.end());
    // Every two successors of one individual over a functional role are the same individual. Pairs
    // are stored smaller first and deduplicated; e.g. others {c, a, b} give (a, b), (a, c) and (b,
    // c).
    collect_functional_edges();
    for (Role f : rules_.functional)
      for_functional_groups(f, [&](const std::vector<IndividualId>& others) {
        for (std::size_t a = 0; a < others.size(); ++a)
          for (std::size_t b = a + 1; b < others.size(); ++b)
            out_.same_pairs.emplace_back(std::min(others[a], others[b]), std::max(others[a], others[b]));
      });
    std::sort(out_.same_pairs.begin(), out_.same_pairs.end());
    out_.same_pairs.erase(std::unique(out_.same_pairs.begin(), out_.same_pairs.end()), out_.same_pairs.end());
    return std::move(out_);
  }

  void mark_watched() {
    const auto& classes = ir_.vocabulary.classes.names();
    // Watched classes are the ones whose IRI matches the Man or Woman pattern.
    watched_class_.resize(classes.size());
    for (std::size_t c = 0; c < classes.size(); ++c)
      watched_class_[c] = is_man_iri(*classes[c]) || is_woman_iri(*classes[c]);
    const auto& individuals = ir_.vocabulary.individuals.names();
    watched_individual_.resize(individuals.size());
    for (std::size_t i = 0; i < individuals.size(); ++i)
      watched_individual_[i] = is_watched_individual(*individuals[i]);
  }

  const InternalOntology& ir_;
  const KernelOptions& options_;
  Deadline deadline_;
  AboxRules rules_;
  SameGroups groups_;
  bool trace_;
  std::vector<std::uint8_t> watched_class_;
  std::vector<std::uint8_t> watched_individual_;
  std::vector<std::uint8_t> functional_named_;  // by role id: the named role is functional

  // Memberships: one set of (individual, class) for look-ups, a list per individual to enumerate.
  PackedPairSet type_set_;
  std::vector<std::vector<ClassId>> type_list_;
  // Individuals whose types a rule has asked for.
  std::vector<std::uint8_t> touched_;
  std::size_t touched_count_ = 0;
  tsl::robin_set<AboxEdge, EdgeHash> edge_set_;
  // Consumed from type_head_ onwards, and cleared once drained.
  std::vector<std::pair<IndividualId, ClassId>> type_queue_;
  std::size_t type_head_ = 0;
  std::vector<AboxEdge> edge_queue_;
  std::size_t edge_head_ = 0;
  // (individual << 32 | role) → classes some successor over the role is in.
  PackedPairMap<std::vector<ClassId>> markers_;
  // This iteration's additions, which the clash tests look at.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> new_markers_;  // (marker key, index of the new class)
  std::vector<std::pair<IndividualId, ClassId>> new_types_;

  bool disjoint_brute_ = false;
  std::vector<std::vector<ClassId>> disjoint_of_;
  PackedPairSet disjoint_set_;  // (smaller << 32 | larger)

  // Per iteration.
  bool chain_brute_ = false;
  // Role r's edges in snapshot_ and by_object_ lie between role_start_[r] and role_start_[r + 1].
  std::vector<std::size_t> role_start_;
  std::vector<AboxEdge> snapshot_;
  // The same edges of each partner role, sorted by object, for backward look-ups.
  std::vector<AboxEdge> by_object_;
  std::vector<AboxEdge> scratch_;
  std::vector<AboxEdge> functional_edges_;
  bool has_chains_ = false;
  // Edges added since the last chain step took its snapshot.
  std::vector<AboxEdge> chain_delta_;

  std::uint32_t work_ = 0;
  AboxSaturation out_;
};

}  // namespace

// Each call compiles its own rules and builds its own state; no state is shared between calls.
AboxSaturation saturate_abox(const InternalOntology& ir, const KernelOptions& options, Deadline deadline) {
  return Saturator(ir, options, deadline).run();
}

// Returns false when the option is off or the ontology asserts nothing. An abandoned run also
// gives false, because abandon clears inconsistent.
bool abox_saturation_clash(const OntologyProfile& profile, Timeout timeout) {
  const KernelOptions& options = profile.options();
  if (!options.abox_saturation) return false;
  if (!profile.has_assertions()) return false;
  return saturate_abox(profile.ontology(), options, deadline_after(Clock::now(), timeout)).inconsistent;
}

}  // namespace kelmon::reasoner
