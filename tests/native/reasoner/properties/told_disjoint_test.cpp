/*
 * Tests told property disjointness. told_disjoint_pairs turns one axiom's members into a pair for
 * every two positions, smaller name first. The two services list only the pairs stated by
 * disjointness axioms and infer none.
 */
#include "reasoner/properties/told_disjoint.h"

#include <gtest/gtest.h>

#include "reasoner/properties/property_test_support.h"

namespace kelmon::reasoner {
namespace {

using testing::load_axioms;
using testing::pair_text;

TEST(ToldDisjointPairs, EveryTwoPositionsSmallerFirst) {
  // Pairs follow position order (first with second, first with third, second with third), each
  // ordered by name. So r,p gives p|r, r,q gives q|r, and p,q gives p|q.
  EXPECT_EQ(pair_text(told_disjoint_pairs({"r", "p", "q"}), '|'), "p|r q|r p|q");
  // A repeated member still forms a pair with itself.
  EXPECT_EQ(pair_text(told_disjoint_pairs({"p", "p"}), '|'), "p|p");
  // Fewer than two members give no pairs.
  EXPECT_EQ(pair_text(told_disjoint_pairs({"p"}), '|'), "");
  EXPECT_EQ(pair_text(told_disjoint_pairs({}), '|'), "");
}

// Axiom text and the expected pair_text of each service, with '|' inside a pair and spaces between
// pairs.
struct DisjointCase {
  const char* name;
  const char* axioms;
  const char* object_pairs;
  const char* data_pairs;
};

class ToldDisjoint : public ::testing::TestWithParam<DisjointCase> {};

TEST_P(ToldDisjoint, ListsTheStatedPairsOnly) {
  auto loaded = load_axioms(GetParam().axioms);
  // Both calls must succeed, because no case here asserts facts that could clash.
  auto object_pairs = disjoint_object_properties(loaded, read_options());
  ASSERT_TRUE(object_pairs);
  EXPECT_EQ(pair_text(*object_pairs, '|'), GetParam().object_pairs);
  auto data_pairs = disjoint_data_properties(loaded, read_options());
  ASSERT_TRUE(data_pairs);
  EXPECT_EQ(pair_text(*data_pairs, '|'), GetParam().data_pairs);
}

// Unlike the single-axiom helper, the services list their pairs sorted and listed once. So {p,q,r}
// with {r,p} gives p|q p|r q|r. Inverse members are dropped, a self-pair like d|d is kept, and
// sub-properties gain no pairs.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToldDisjoint,
    ::testing::Values(
        DisjointCase{"None", "SubObjectPropertyOf(:p :q) Declaration(DataProperty(:d))", "", ""},
        DisjointCase{"SmallerFirst", "DisjointObjectProperties(:q :p)", "p|q", ""},
        DisjointCase{"ThreeMembersAndARepeat",
                     "DisjointObjectProperties(:p :q :r) DisjointObjectProperties(:r :p)", "p|q p|r q|r", ""},
        DisjointCase{"InverseMemberLeftOut", "DisjointObjectProperties(:p ObjectInverseOf(:q) :r)", "p|r", ""},
        DisjointCase{"SameMemberTwice", "DisjointDataProperties(:d :d)", "", "d|d"},
        DisjointCase{"NotInheritedBySubProperties",
                     "SubObjectPropertyOf(:s :p) DisjointObjectProperties(:p :q) SubDataPropertyOf(:e :d) "
                     "DisjointDataProperties(:f :d)",
                     "p|q", "d|f"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmon::reasoner
