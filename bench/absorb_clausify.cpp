// Absorption and clausification of a generated TBox of 10^5 axioms over 2·10^4
// classes and 32 roles, in the mix of shapes real ontologies show most (atomic
// subsumptions and existentials first). Prints one line per measurement, the
// best of three runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "core/absorption.h"
#include "core/clause.h"
#include "core/ir.h"

namespace {

using kelmon::ConceptId;
using Clock = std::chrono::steady_clock;

// Both generate() lambdas draw their ids as rng() % these counts, so each axiom picks its classes
// and roles uniformly from the names interned at the start of generate().
constexpr std::uint32_t kClasses = 20000;
constexpr std::uint32_t kRoles = 32;
constexpr std::size_t kAxioms = 100000;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Time per axiom is ms * 1e6 / items, so 50 ms over 100000 axioms prints 500.0 ns/axiom.
void report(const char* what, double ms, std::size_t items) {
  std::printf("%-44s %9.1f ms  %8.1f ns/axiom  (%zu axioms)\n", what, ms, ms * 1e6 / static_cast<double>(items), items);
}

// Each iteration draws pick in 0..99 and adds one axiom of a weighted shape: 40 atomic
// subsumptions, 20 A ⊑ ∃r.B, 10 conjunctions on the left, 10 existentials on the left, 5
// disjunctions with a negation, 5 universals, 5 equivalences, 3 three-class disjointness axioms, 1
// domain and 1 range. The fixed seed makes every run build the same TBox.
kelmon::InternalOntology generate() {
  kelmon::InternalOntology ir;
  std::mt19937 rng(7);
  for (std::uint32_t i = 0; i < kClasses; ++i) ir.vocabulary.classes.intern("http://example.org/gen#C" + std::to_string(i));
  for (std::uint32_t i = 0; i < kRoles; ++i) ir.vocabulary.roles.intern("http://example.org/gen#r" + std::to_string(i));
  auto& pool = ir.concepts;
  auto cls = [&] { return pool.intern(kelmon::Atomic{kelmon::ClassId{static_cast<std::uint32_t>(rng() % kClasses)}}); };
  auto role = [&] { return kelmon::Role::named(kelmon::RoleId{static_cast<std::uint32_t>(rng() % kRoles)}); };
  // Every branch pushes exactly one axiom, so the loop stops at exactly kAxioms.
  while (ir.axioms.size() < kAxioms) {
    const unsigned pick = rng() % 100;
    if (pick < 40) {
      ir.axioms.push_back(kelmon::SubClassOf{cls(), cls()});
    } else if (pick < 60) {
      ir.axioms.push_back(kelmon::SubClassOf{cls(), pool.intern(kelmon::Some{cls(), role()})});
    } else if (pick < 70) {
      ir.axioms.push_back(kelmon::SubClassOf{pool.mk_and({cls(), cls()}), cls()});
    } else if (pick < 80) {
      ir.axioms.push_back(kelmon::SubClassOf{pool.intern(kelmon::Some{cls(), role()}), cls()});
    } else if (pick < 85) {
      ir.axioms.push_back(kelmon::SubClassOf{cls(), pool.mk_or({cls(), cls(), pool.intern(kelmon::Not{cls()})})});
    } else if (pick < 90) {
      ir.axioms.push_back(kelmon::SubClassOf{cls(), pool.intern(kelmon::All{cls(), role()})});
    } else if (pick < 95) {
      // The defined side is C ⊓ ∃r.(D ⊓ E), a conjunction nested inside an existential.
      ConceptId def = pool.mk_and({cls(), pool.intern(kelmon::Some{pool.mk_and({cls(), cls()}), role()})});
      ir.axioms.push_back(kelmon::EquivalentClasses{{cls(), def}});
    } else if (pick < 98) {
      ir.axioms.push_back(kelmon::DisjointClasses{{cls(), cls(), cls()}});
    } else if (pick < 99) {
      ir.axioms.push_back(kelmon::ObjectPropertyDomain{role(), cls()});
    } else {
      ir.axioms.push_back(kelmon::ObjectPropertyRange{role(), pool.intern(kelmon::Some{cls(), role()})});
    }
  }
  kelmon::sort_axioms(ir.axioms);
  return ir;
}

}  // namespace

int main() {
  kelmon::InternalOntology ir = generate();
  std::printf("generated: %zu axioms, %zu concepts\n", ir.axioms.size(), ir.concepts.size());

  // Starting at 1e300 makes the first run's time the minimum so far; after three runs each figure
  // is the best of the three.
  double nnf_ms = 1e300, absorb_ms = 1e300, clausify_ms = 1e300;
  kelmon::AbsorbedTbox tbox;
  kelmon::DlClauseSet set;
  for (int run = 0; run < 3; ++run) {
    // Each run gets its own copy of the concept pool, so the concepts interned by nnf and
    // absorption in one run do not carry over into the next, and ir.concepts stays as generated.
    kelmon::ConceptPool pool = ir.concepts.clone();
    auto t = Clock::now();
    std::vector<kelmon::Axiom> nnf = kelmon::nnf_axioms(ir.axioms, pool);
    nnf_ms = std::min(nnf_ms, ms_since(t));
    t = Clock::now();
    tbox = kelmon::absorb_tbox(nnf, pool, ir.options);
    absorb_ms = std::min(absorb_ms, ms_since(t));
    t = Clock::now();
    // clausify works from ir itself rather than from this run's pool or nnf output. Only the last
    // run's tbox and set survive to be counted below.
    set = kelmon::clausify(ir);
    clausify_ms = std::min(clausify_ms, ms_since(t));
  }
  // Every per-axiom figure divides by kAxioms, the generated count, not by the size of the nnf
  // output.
  report("nnf_axioms (the kernel's input to absorption)", nnf_ms, kAxioms);
  report("absorb_tbox", absorb_ms, kAxioms);
  report("clausify (copy, sort, nnf and translation)", clausify_ms, kAxioms);
  std::printf("absorbed: %zu unfold, %zu nominal, %zu universal records, %zu global (%zu unions)\n",
              tbox.unfold_pairs.size(), tbox.nominal_pairs.size(), tbox.all_records.size(),
              tbox.global_concepts.size(), tbox.global_disjunctions.size());
  std::printf("clauses: %llu total, %llu horn, %llu disjunctive, %llu empty head, %llu existential head, %llu skipped\n",
              static_cast<unsigned long long>(set.total), static_cast<unsigned long long>(set.horn),
              static_cast<unsigned long long>(set.disjunctive), static_cast<unsigned long long>(set.empty_head),
              static_cast<unsigned long long>(set.existential_head), static_cast<unsigned long long>(set.skipped));
  return 0;
}
