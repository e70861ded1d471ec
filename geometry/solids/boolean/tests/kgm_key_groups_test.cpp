// Key groups of a merge: adding and putting keys, noted equivalences carried out later, the two
// operands' groups joined along opposite keys, and group numbers beyond one byte.
#include "geometry/solids/boolean/key_groups.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace kv {
namespace {

using TKeys = std::vector<int32_t>;

TEST(TKgmKeyGroups, WithCountOneEverythingIsGroupOne) {
  TKgmKeyGroups g;
  g.Init(1);
  EXPECT_EQ(g.AddKey(1, 7), 1);
  EXPECT_EQ(g.AddKey(2, 9), 1);
  int32_t id = 1;
  g.PutKey(1, id, 3);
  g.NoteEquivalent(1, 2, 3);
  EXPECT_TRUE(g.Groups(1).empty());
  EXPECT_TRUE(g.Groups(2).empty());
  EXPECT_TRUE(g.Merges().empty());
}

TEST(TKgmKeyGroups, TheOperandsGroupsJoinAlongOppositeKeys) {
  TKgmKeyGroups g;
  g.Init(2);
  EXPECT_EQ(g.AddKey(2, 5), 1);
  ASSERT_EQ(g.Groups(2).size(), 1u);
  EXPECT_EQ(g.Groups(2)[0].Keys, TKeys{-5});
  EXPECT_EQ(g.AddKey(1, 5), 2);
  EXPECT_EQ(g.AddKey(1, 5), 2);  // found again
  g.JoinLists();
  EXPECT_EQ(g.Count(), 1);
  ASSERT_EQ(g.Groups(1).size(), 1u);
  EXPECT_EQ(g.Groups(1)[0].Keys, TKeys{5});
  EXPECT_TRUE(g.Groups(2).empty());
  EXPECT_EQ(g.NextGroupKey(true), 5);
  EXPECT_EQ(g.NextGroupKey(false), 0);
}

TEST(TKgmKeyGroups, JoiningTakesThePartnersOtherKeysInKeyOrder) {
  // List 1: {1, 4} and {7}; list 2: {-1, 3 -> -3, ...}: the first joins 1 with the partner
  // holding -1 and takes its other keys; 7's partner is a second group of list 2.
  TKgmKeyGroups g;
  g.Init(3);
  int32_t a = g.AddKey(1, 1);
  g.PutKey(1, a, 4);
  g.AddKey(1, 7);
  int32_t b = g.AddKey(2, 1);
  g.PutKey(2, b, 4);
  g.PutKey(2, b, 9);
  g.AddKey(2, 7);
  g.JoinLists();
  EXPECT_EQ(g.Count(), 2);
  ASSERT_EQ(g.Groups(1).size(), 2u);
  EXPECT_EQ(g.Groups(1)[0].Keys, (TKeys{1, 4, -9}));
  EXPECT_EQ(g.Groups(1)[1].Keys, TKeys{7});
  EXPECT_TRUE(g.Groups(2).empty());
}

TEST(TKgmKeyGroups, PutKeyMovesAnotherGroupsKeysAndRecordsItAbsorbed) {
  TKgmKeyGroups g;
  g.Init(2);
  int32_t one = g.AddKey(1, 10), two = g.AddKey(1, 2), three = g.AddKey(1, 30);
  g.PutKey(1, one, 10);  // already there: nothing changes
  EXPECT_EQ(g.Groups(1)[0].Keys, TKeys{10});
  g.PutKey(1, one, 2);
  g.PutKey(1, one, 30);
  ASSERT_EQ(g.Groups(1).size(), 1u);
  EXPECT_EQ(g.Groups(1)[0].Keys, (TKeys{2, 10, 30}));
  EXPECT_EQ(g.Absorbed(), (TKeys{three, two}));
  EXPECT_TRUE(g.IsAbsorbed(two));
  EXPECT_FALSE(g.IsAbsorbed(one));
  // A key and its negative both stay, the newer first.
  g.PutKey(1, one, -10);
  EXPECT_EQ(g.Groups(1)[0].Keys, (TKeys{2, -10, 10, 30}));
}

TEST(TKgmKeyGroups, EquivalencesAreRecordedAndAppliedLater) {
  TKgmKeyGroups g;
  g.Init(2);
  for (int32_t k = 1; k <= 5; ++k) EXPECT_EQ(g.AddKey(1, 10 * k), k);
  g.NoteEquivalent(4, 2, 4);
  ASSERT_EQ(g.Merges().size(), 1u);
  EXPECT_EQ(g.Merges()[0].Id, 2);
  EXPECT_EQ(g.Merges()[0].Members, TKeys{4});
  g.NoteEquivalent(3, 3, 3);
  EXPECT_EQ(g.Merges().size(), 1u);
  g.NoteEquivalent(1, 5, 5);  // a record of its own
  ASSERT_EQ(g.Merges().size(), 2u);
  g.NoteEquivalent(5, 4, 4);  // joins the two records: 1 keeps
  ASSERT_EQ(g.Merges().size(), 1u);
  EXPECT_EQ(g.Merges()[0].Id, 1);
  EXPECT_EQ(g.Merges()[0].Members, (TKeys{2, 4, 5}));
  g.ApplyMerges(1);
  ASSERT_EQ(g.Groups(1).size(), 2u);
  EXPECT_EQ(g.Groups(1)[0].Keys, (TKeys{10, 20, 40, 50}));
  EXPECT_EQ(g.Groups(1)[1].Keys, TKeys{30});
  EXPECT_TRUE(g.Merges().empty());
}

TEST(TKgmKeyGroups, ThreeHundredGroupsKeepDistinctNumbers) {
  TKgmKeyGroups g;
  g.Init(2);
  std::set<int32_t> ids;
  for (int32_t k = 1; k <= 300; ++k) ids.insert(g.AddKey(1, k));
  for (int32_t k = 1; k <= 300; ++k) g.AddKey(2, k);
  EXPECT_EQ(ids.size(), 300u);
  g.NoteEquivalent(1, 256, 256);  // 256 would read as 0 in a byte
  g.ApplyMerges(1);
  EXPECT_EQ(g.Groups(1).size(), 299u);
  EXPECT_EQ(g.Groups(1)[0].Keys, (TKeys{1, 256}));
  g.JoinLists();
  EXPECT_EQ(g.Count(), 299);
  std::set<int32_t> firsts;
  for (int32_t key = g.NextGroupKey(true); key != 0; key = g.NextGroupKey(false)) firsts.insert(key);
  EXPECT_EQ(firsts.size(), 299u);
}

}  // namespace
}  // namespace kv
