#include <gtest/gtest.h>

#include <random>
#include <set>

#include "common/id_set.h"

namespace kelmon {
namespace {

// Walks the set through next() as the search loops do.
std::vector<std::uint32_t> walked(const IdSet& s, std::size_t from = 0) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = s.next(from); i != IdSet::npos; i = s.next(i + 1)) out.push_back(static_cast<std::uint32_t>(i));
  return out;
}

TEST(IdSet, next_finds_members_across_words_and_summary_words) {
  // 0, the ends of a word, the first id past one summary word (4096) and a far one.
  const std::vector<std::uint32_t> ids = {0, 63, 64, 4095, 4096, 70000};
  IdSet s;
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) s.insert(*it);
  EXPECT_EQ(walked(s), ids);
  EXPECT_EQ(s.next(1), 63u);
  EXPECT_EQ(s.next(65), 4095u);
  EXPECT_EQ(s.next(4097), 70000u);
  EXPECT_EQ(s.next(70001), IdSet::npos);
  s.erase(4095);
  s.erase(4096);
  EXPECT_EQ(s.next(65), 70000u);
}

struct ResizeCase {
  std::size_t size;
  std::size_t shrink_to;
};

class IdSetResize : public ::testing::TestWithParam<ResizeCase> {};

// Shrinking drops the members at and past the new size, also from fill(), and
// leaves no summary bit that would lead next() past the end.
TEST_P(IdSetResize, shrinking_a_full_set_keeps_exactly_the_ids_below) {
  const ResizeCase c = GetParam();
  IdSet s;
  s.resize(c.size);
  s.fill();
  s.resize(c.shrink_to);
  std::vector<std::uint32_t> want;
  for (std::uint32_t i = 0; i < c.shrink_to; ++i) want.push_back(i);
  EXPECT_EQ(walked(s), want);
  EXPECT_EQ(s.empty(), c.shrink_to == 0);
  // Growing again brings none of them back.
  s.resize(c.size);
  EXPECT_EQ(walked(s), want);
}

INSTANTIATE_TEST_SUITE_P(Sizes, IdSetResize,
                         ::testing::Values(ResizeCase{64, 0}, ResizeCase{64, 63}, ResizeCase{4096, 4095},
                                           ResizeCase{4096, 64}, ResizeCase{9000, 4096}, ResizeCase{9000, 4097},
                                           ResizeCase{130, 129}));

TEST(IdSet, random_changes_match_an_ordered_set) {
  std::mt19937 rng(7);
  IdSet s;
  std::set<std::uint32_t> ref;
  std::size_t limit = 0;
  for (int step = 0; step < 20000; ++step) {
    const auto id = static_cast<std::uint32_t>(rng() % 9000);
    switch (rng() % 8) {
      case 0:
      case 1:
      case 2:
        s.insert(id);
        ref.insert(id);
        limit = std::max<std::size_t>(limit, id + 1);
        break;
      case 3:
      case 4:
        s.erase(id);
        ref.erase(id);
        break;
      case 5:
        s.resize(id);
        limit = id;
        ref.erase(ref.lower_bound(id), ref.end());
        break;
      case 6:
        if (rng() % 50 == 0) {
          s.fill();
          for (std::uint32_t i = 0; i < limit; ++i) ref.insert(i);
        }
        break;
      case 7: {
        auto it = ref.lower_bound(id);
        EXPECT_EQ(s.next(id), it == ref.end() ? IdSet::npos : std::size_t{*it}) << "step " << step;
        EXPECT_EQ(s.contains(id), ref.count(id) == 1) << "step " << step;
        break;
      }
    }
  }
  EXPECT_EQ(walked(s), std::vector<std::uint32_t>(ref.begin(), ref.end()));
}

}  // namespace
}  // namespace kelmon
