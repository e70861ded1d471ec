/*
 * Drives TExternalLibCache with a fake loader and a fake free function, so no real library is
 * opened. FakeLoad looks names up in handles and FakeFree appends to freed; the tests compare
 * slots, scores and freed handles with values worked out by hand. Both containers are globals
 * shared by the tests, so SetUp refills one and empties the other each time.
 */
#include "runtime/calls/lib_cache.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "runtime/vm/error_reports.h"

namespace kv {
namespace {

// Fake libraries: a name's handle is its entry in `handles`; frees are recorded.
std::map<std::string, void*, std::less<>> handles;
std::vector<void*> freed;
void* FakeLoad(std::string_view name) {
  auto it = handles.find(name);
  return it == handles.end() ? nullptr : it->second;
}
void FakeFree(void* h) { freed.push_back(h); }
// Makes a handle value that is only compared here, never dereferenced. Numbers start at 1 because
// H(0) would equal the null FakeLoad returns for an unknown name.
void* H(intptr_t n) { return reinterpret_cast<void*>(n); }

class LibCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handles.clear();
    freed.clear();
    for (int k = 1; k <= 6; ++k) handles["L" + std::to_string(k)] = H(k);
  }
  // A load names its library for the next error message; nothing here reports one.
  void TearDown() override { ErrorContext.clear(); }
  // Fills the slots with L1.. and the given scores.
  void Preset(const std::vector<int>& scores) {
    // Writes the slots directly, so no load takes place and no score shifts. Slots beyond the
    // given scores keep their content, hence the Clear before a reused cache is preset again.
    for (size_t k = 0; k < scores.size(); ++k)
      cache.Slots()[k] = {"L" + std::to_string(k + 1), H(static_cast<intptr_t>(k + 1)), scores[k]};
  }
  std::vector<int> Scores() const {
    std::vector<int> s;
    for (const auto& slot : cache.Slots()) s.push_back(slot.Score);
    return s;
  }
  TExternalLibCache cache{FakeLoad, FakeFree};
};

TEST_F(LibCacheTest, ScoresAfterAHitAndAfterANewLibrary) {
  // A hit gains 5 and the other used slots lose 1, but a score of 1 stays 1: from 5, 5, 1, 3 a
  // load of L1 gives 10, 4, 1, 2. A new name enters the first empty slot with 5.
  const struct {
    std::vector<int> before;
    const char* name;
    std::vector<int> after;
    int slot;  // where the name ends up
  } cases[] = {
      {{5, 5, 1, 3}, "L1", {10, 4, 1, 2, 0}, 0},
      {{5, 5, 1, 3}, "L3", {4, 4, 6, 2, 0}, 2},
      {{5, 5, 1, 3}, "L5", {4, 4, 1, 2, 5}, 4},
      {{}, "L2", {5, 0, 0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cache.Clear();
    Preset(c.before);
    void* h = cache.Load(c.name);
    EXPECT_EQ(h, handles[c.name]);
    EXPECT_EQ(Scores(), c.after);
    EXPECT_EQ(cache.Slots()[c.slot].Name, c.name);
    EXPECT_TRUE(freed.empty());
  }
}

TEST_F(LibCacheTest, ASixthLibraryEvictsTheFirstLowestScore) {
  // Slots 1 and 2 tie at 4 and the lower index loses, so H(2) is freed and L6 starts there with 5.
  Preset({9, 4, 4, 8, 5});
  EXPECT_EQ(cache.Load("L6"), H(6));
  EXPECT_EQ(freed, std::vector<void*>{H(2)});
  EXPECT_EQ(cache.Slots()[1].Name, "L6");
  EXPECT_EQ(cache.Slots()[1].Handle, H(6));
  EXPECT_EQ(Scores(), (std::vector<int>{8, 5, 3, 7, 4}));
}

TEST_F(LibCacheTest, TheSameLibraryUnderAnotherNameKeepsOneSlot) {
  handles["other.dll"] = H(1);
  EXPECT_EQ(cache.Load("L1"), H(1));
  EXPECT_EQ(cache.Load("other.dll"), H(1));
  // The second load's reference is given back at once.
  EXPECT_EQ(freed, std::vector<void*>{H(1)});
  // The second load counts as a hit on the slot with the same handle: 5 + 5 = 10.
  EXPECT_EQ(cache.Slots()[0].Score, 10);
  EXPECT_EQ(cache.Slots()[1].Handle, nullptr);
}

TEST_F(LibCacheTest, NamesAreCaseSensitiveAndAFailedLoadChangesNothing) {
  Preset({5, 3});
  EXPECT_EQ(cache.Load("l1"), nullptr);
  EXPECT_EQ(Scores(), (std::vector<int>{5, 3, 0, 0, 0}));
  EXPECT_EQ(cache.Load("missing"), nullptr);
  EXPECT_EQ(Scores(), (std::vector<int>{5, 3, 0, 0, 0}));
}

TEST_F(LibCacheTest, ClearForgetsAndFreeAllFreesEveryLibrary) {
  Preset({5, 3, 2});
  cache.Clear();
  EXPECT_TRUE(freed.empty());
  EXPECT_EQ(cache.Slots()[0].Handle, nullptr);
  // Clear has emptied the slots without freeing, so they are filled again for FreeAll.
  Preset({5, 3, 2});
  cache.FreeAll();
  EXPECT_EQ(freed, (std::vector<void*>{H(1), H(2), H(3)}));
  for (const auto& s : cache.Slots()) EXPECT_EQ(s.Handle, nullptr);
}

}  // namespace
}  // namespace kv
