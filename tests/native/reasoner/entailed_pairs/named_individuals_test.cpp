/*
 * Tests two listing helpers. named_individuals returns the individuals that are not anonymous,
 * each with the id it got when interned, sorted by the raw bytes of its IRI.
 * same_individual_groups turns a GroupMap into the groups that have two or more members, sorts the
 * members of each group and then sorts the groups.
 */
#include "reasoner/entailed_pairs/named_individuals.h"

#include <gtest/gtest.h>

namespace kelmon::reasoner {
namespace {

TEST(NamedIndividuals, ByteOrderWithoutAnonymousOnes) {
  Vocabulary v;
  v.individuals.intern("http://x/b");
  v.individuals.intern("urn:kelmon-anon:n1");
  v.individuals.intern("http://x/B");
  v.individuals.intern("urn:kelmon-anon");  // too short to be an anonymous name
  v.individuals.intern("http://x/a");
  // Ids follow intern order, so b=0, B=2, urn:kelmon-anon=3 and a=4, while id 1 is the anonymous
  // one and is dropped; byte order puts uppercase B (0x42) before a (0x61).
  const std::vector<NamedIndividual> expected = {{IndividualId{2}, "http://x/B"},
                                                 {IndividualId{4}, "http://x/a"},
                                                 {IndividualId{0}, "http://x/b"},
                                                 {IndividualId{3}, "urn:kelmon-anon"}};
  EXPECT_EQ(named_individuals(v), expected);
}

TEST(SameIndividualGroups, DropsSingletonsAndSortsMembersAndGroups) {
  GroupMap map;
  map[7] = {"d", "c"};
  map[1] = {"z"};
  map[3] = {"b", "e", "a"};
  map[4] = {"b", "d"};
  // The group of key 1 ({"z"}) has one member and is dropped, {"d","c"} becomes {"c","d"}, and the
  // groups are ordered by comparing their sorted member lists.
  const std::vector<std::vector<std::string>> expected = {{"a", "b", "e"}, {"b", "d"}, {"c", "d"}};
  EXPECT_EQ(same_individual_groups(std::move(map)), expected);
  EXPECT_TRUE(same_individual_groups({}).empty());
}

}  // namespace
}  // namespace kelmon::reasoner
