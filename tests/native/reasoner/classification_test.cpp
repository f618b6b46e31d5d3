/*
 * Tests for storing and querying a classification result. SubsumerStore keeps, for each class row,
 * a set of subsumer columns; it is dense when the row count is within its limit and sparse
 * otherwise. Classification pairs a store with the class names, a name-to-row map and the
 * unsatisfiable rows, and answers subclass, direct-subsumer, equivalence and unsatisfiability
 * queries from them. The parameterized suite checks that these answers do not depend on the store
 * kind or on fast_direct. Further tests cover inconsistent results, the filtering of reportable
 * classes and the merging of run statistics.
 */
#include "reasoner/classify/classification.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "reasoner/classify/classify_options.h"
#include "reasoner/classify/reportable.h"
#include "reasoner/classify/taxonomy.h"

namespace kelmon::reasoner {
namespace {

// Taken from the default options, so these tests follow whatever the default limit is.
const std::uint64_t kDenseMax = ClassifyOptions{}.dense_max;

// Rows: 0 A, 1 B, 2 C, 3 D, 4 U (unsatisfiable), 5 E. A ≡ B ⊑ C; D ⊑ A, B, C; E alone.
Classification sample(bool sparse) {
  // Six rows against a limit of 5 gives a sparse store, because stores are dense only when the row
  // count is at most the limit. Every satisfiable row lists itself among its subsumers. Row 4 gets
  // no entries; it is unsatisfiable only through the list passed last.
  SubsumerStore store(6, sparse ? 5 : kDenseMax);
  EXPECT_EQ(store.is_dense(), !sparse);
  auto add = [&](int r, std::initializer_list<int> cs) {
    for (int c : cs) store.insert(r, c);
  };
  // A and B have the same subsumer set {A, B, C}, which makes them equivalent.
  add(0, {0, 1, 2});
  add(1, {1, 0, 2});
  add(2, {2});
  add(3, {3, 0, 1, 2});
  add(5, {5});
  std::vector<std::string> classes = {"A", "B", "C", "D", "U", "E"};
  tsl::robin_map<std::string, std::uint64_t> rows;
  for (std::uint64_t i = 0; i < classes.size(); ++i) rows.emplace(classes[i], i);
  return Classification(std::move(store), classes, ClassifyStats{}, rows, {4});
}

using Views = std::vector<std::string_view>;

// The first parameter selects a sparse store, and the second turns fast_direct off.
class Queries : public ::testing::TestWithParam<std::tuple<bool, bool>> {};

TEST_P(Queries, AnswerTheSameInEveryStoreAndForm) {
  Classification c = sample(std::get<0>(GetParam()));
  if (std::get<1>(GetParam())) c.set_fast_direct(false);
  EXPECT_TRUE(c.is_subclass("D", "C"));
  EXPECT_TRUE(c.is_subclass("A", "B"));
  EXPECT_FALSE(c.is_subclass("C", "A"));
  // U has no row entries, yet as an unsatisfiable class it is a subclass of everything.
  EXPECT_TRUE(c.is_subclass("U", "E"));
  EXPECT_TRUE(c.is_subclass("U", "U"));
  // An unknown name on either side answers false.
  EXPECT_FALSE(c.is_subclass("A", "nope"));
  EXPECT_FALSE(c.is_subclass("nope", "A"));
  EXPECT_EQ(c.direct_subsumers("A"), (Views{"C"}));
  EXPECT_EQ(c.direct_subsumers("D"), (Views{"A", "B"}));
  EXPECT_EQ(c.direct_subsumers("C"), Views{});
  // The direct subsumers of an unsatisfiable class are the leaves, here D and E. owl:Nothing gets
  // the same answer, while owl:Thing gets none.
  EXPECT_EQ(c.direct_subsumers("U"), (Views{"D", "E"}));  // the leaves
  EXPECT_EQ(c.direct_subsumers("http://www.w3.org/2002/07/owl#Nothing"), (Views{"D", "E"}));  // as U's
  EXPECT_EQ(c.direct_subsumers("http://www.w3.org/2002/07/owl#Thing"), Views{});
  EXPECT_EQ(c.direct_subsumers("nope"), Views{});
  // The class itself is included in the result, and the names come back sorted.
  EXPECT_EQ(c.equivalent_classes("B"), (Views{"A", "B"}));
  EXPECT_EQ(c.equivalent_classes("E"), (Views{"E"}));
  EXPECT_EQ(c.equivalent_classes("U"), (Views{"U"}));
  EXPECT_EQ(c.unsatisfiable(), (Views{"U"}));
}

INSTANTIATE_TEST_SUITE_P(StoresAndForms, Queries,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

// Dense exactly when rows ≤ limit: 6 rows with a limit of 5 is sparse, 6 rows with 6 is dense, and
// 0 rows with 0 is dense.
TEST(SubsumerStoreTest, DenseUpToTheLimit) {
  EXPECT_FALSE(SubsumerStore(6, 5).is_dense());
  EXPECT_TRUE(SubsumerStore(6, 6).is_dense());
  EXPECT_FALSE(SubsumerStore(1, 0).is_dense());
  EXPECT_TRUE(SubsumerStore(0, 0).is_dense());
  EXPECT_TRUE(SubsumerStore(kDenseMax, kDenseMax).is_dense());
}

// A limit of 0 forces the sparse form. The out-of-order and repeated inserts collapse to 0, 1, 2.
// A column far past the row width reads as absent.
TEST(SubsumerStoreTest, SparseRowsStaySortedAndUnique) {
  SubsumerStore s(3, 0);
  for (int c : {2, 0, 2, 1, 0}) s.insert(1, c);
  EXPECT_EQ(s.columns(1), (std::vector<std::uint64_t>{0, 1, 2}));
  EXPECT_FALSE(s.contains(1, std::uint64_t{1} << 33));
}

// Rows long enough to get a bit row answer like the short ones, in both kinds
// of store, whatever the order of insertion.
TEST(SubsumerStoreTest, LongRowsAnswerLikeShortOnes) {
  // 37 and 500 share no factor, so the 200 values of k·37 mod 500 are distinct (k = 14 gives 18),
  // and each is inserted twice.
  const std::uint64_t n = 500;
  // The rows are checked once at the default limit and once at limit 0, which is sparse.
  for (std::uint64_t limit : {kDenseMax, std::uint64_t{0}}) {
    SubsumerStore s(n, limit);
    std::vector<std::uint64_t> expected;
    for (std::uint64_t k = 0; k < 200; ++k) {
      const std::uint64_t c = (k * 37) % n;  // scattered, not ascending
      s.insert(7, c);
      s.insert(7, c);
      expected.push_back(c);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(s.columns(7), expected) << limit;
    for (std::uint64_t c = 0; c < n; ++c)
      EXPECT_EQ(s.contains(7, c), std::binary_search(expected.begin(), expected.end(), c)) << limit << " " << c;
    // A column past the width n reads as absent, as does every column of row 8, which was never
    // filled.
    EXPECT_FALSE(s.contains(7, n + 3)) << limit;
    EXPECT_TRUE(s.columns(8).empty()) << limit;
  }
}

// In an inconsistent result every class is unsatisfiable and a subclass of every other.
// unsatisfiable() lists them sorted, while equivalent_classes keeps the C, A, B order of the class
// list.
TEST(ClassificationTest, InconsistentResultMakesEveryClassUnsatisfiable) {
  std::vector<std::string> classes = {"C", "A", "B"};
  tsl::robin_map<std::string, std::uint64_t> rows = {{"C", 0}, {"A", 1}, {"B", 2}};
  Classification c = inconsistent_classification(classes, rows, FragmentKind::Saturation, kDenseMax);
  EXPECT_EQ(c.unsatisfiable(), (Views{"A", "B", "C"}));
  EXPECT_EQ(c.equivalent_classes("A"), (Views{"C", "A", "B"}));
  EXPECT_EQ(c.direct_subsumers("A"), Views{});
  EXPECT_TRUE(c.stats().inconsistent);
  EXPECT_TRUE(c.is_subclass("A", "B"));
}

// Plain string order puts "a" before "ab" before "b".
TEST(ClassificationTest, UnsatisfiablePutsPrefixesFirst) {
  SubsumerStore store(3, kDenseMax);
  std::vector<std::string> classes = {"ab", "a", "b"};
  tsl::robin_map<std::string, std::uint64_t> rows = {{"ab", 0}, {"a", 1}, {"b", 2}};
  Classification c(std::move(store), classes, ClassifyStats{}, rows, {0, 1, 2});
  EXPECT_EQ(c.unsatisfiable(), (Views{"a", "ab", "b"}));
}

// The key IRI gets no row. row_of is indexed by namespace id, and the rows that remain are
// numbered without gaps, so B gets row 1.
TEST(ReportableClassesTest, KeyClassesGetNoRow) {
  Namespace<ClassId> ns;
  ns.intern("http://x/A");
  ns.intern("urn:kelmon-dkey:int:1");
  ns.intern("http://x/B");
  ReportableClasses r = reportable_classes(ns);
  EXPECT_EQ(r.iris, (std::vector<std::string>{"http://x/A", "http://x/B"}));
  ASSERT_EQ(r.row_of.size(), 3u);
  EXPECT_EQ(r.row_of[0], 0u);
  EXPECT_FALSE(r.row_of[1].has_value());
  EXPECT_EQ(r.row_of[2], 1u);
}

// merge adds the counters and the per-class run counts and appends undecided_pairs. label_ms and
// class_test_shortcut are left at the receiver's zeros.
TEST(ClassifyStatsTest, MergeAddsCountersAndRunsPerClass) {
  ClassifyStats a, b;
  a.timed_out_pairs = 2;
  a.hyper_runs_by_class[7] = 1;
  a.undecided_pairs = {{1, 2}};
  b.timed_out_pairs = 3;
  b.hyper_runs_by_class[7] = 4;
  b.hyper_runs_by_class[9] = 1;
  b.undecided_pairs = {{3, 4}};
  b.label_ms = 50;
  b.class_test_shortcut = 5;
  a.merge(b);
  EXPECT_EQ(a.timed_out_pairs, 5u);
  EXPECT_EQ(a.hyper_runs_by_class[7], 5u);
  EXPECT_EQ(a.hyper_runs_by_class[9], 1u);
  EXPECT_EQ(a.undecided_pairs, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 2}, {3, 4}}));
  EXPECT_EQ(a.label_ms, 0u);  // timings are the run's own
  EXPECT_EQ(a.class_test_shortcut, 0u);
  EXPECT_EQ(ClassifyStats{}.fragment_kind, FragmentKind::General);
}

}  // namespace
}  // namespace kelmon::reasoner
