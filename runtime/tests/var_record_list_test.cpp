/*
 * Exercises TDAList, a growing list of records that each have a fixed-size header and their own
 * array of fixed-size elements. Records are numbered from 0 and elements from 1; High is the
 * highest record number, or -1 for an empty list. Asking for a record above High creates it and
 * those below it, even when the call only reads. The tests concentrate on what growth could
 * damage: uninitialised records, moved headers, and sources that lie inside the list's own memory.
 */
#include "runtime/events/var_record_list.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/container_memory.h"

namespace kv {
namespace {

// Elements are 3-byte texts, so a wrong stride shows.
std::string Elems(TDAList& list, int32_t r) {
  // Takes exactly 3 bytes per element, as the elements have no terminating zero. If r is above
  // High, the ElemCount call creates the record.
  std::string out;
  for (int32_t j = 1; j <= list.ElemCount(r); ++j) {
    out.append(static_cast<const char*>(list.ElemPtr(r, j)), 3);
    out += ' ';
  }
  return out;
}

// Fresh blocks full of 0xAB, so records that are not set up show garbage counts.
void* PoisonedRealloc(void* block, size_t bytes) {
  // A null block is a first allocation and gets the fill. Growth goes to std::realloc, which keeps
  // the bytes already there.
  if (block) return std::realloc(block, bytes);
  void* p = std::malloc(bytes);
  if (p) std::memset(p, 0xAB, bytes);
  return p;
}

TEST(TDAList, RecordsAboveTheHighestAreMadeEmpty) {
  // The hook is shared by all containers, so the previous one is put back at the end. The inner
  // scope destroys the list before that happens.
  auto previous = SetContainerRealloc(&PoisonedRealloc);
  {
    TDAList list(4, 3, 16, 4);
    EXPECT_EQ(list.High(), -1);
    // Asking for header 5 of an empty list makes records 0 to 5.
    std::memcpy(list.HeaderPtr(5), "HDR5", 4);
    EXPECT_EQ(list.High(), 5);
    for (int32_t r = 0; r <= 5; ++r) {
      EXPECT_EQ(list.ElemCount(r), 0) << r;
      EXPECT_EQ(list.ElemPtr(r, 1), nullptr) << r;
    }
    EXPECT_EQ(list.ElemCount(20), 0);  // growing past the capacity as well
    EXPECT_EQ(list.High(), 20);
    EXPECT_EQ(std::string(static_cast<const char*>(list.HeaderPtr(5)), 4), "HDR5");
  }
  SetContainerRealloc(previous);
}

TEST(TDAList, ElementsInsertDeleteAndTruncate) {
  TDAList list(0, 3, 4, 4);
  // The steps share one list, so each expected text builds on the step before. TruncateElems(0, n)
  // drops element n and everything after it: with five elements, 5 leaves four and 9 changes
  // nothing. Deleting outside 1..count is ignored, and inserting beyond the end appends.
  struct Step {
    const char* what;
    void (*apply)(TDAList&);
    std::string expected;
  } steps[] = {
      {"add", [](TDAList& l) { l.AddElem(0, "aaa"), l.AddElem(0, "bbb"), l.AddElem(0, "ccc"); },
       "aaa bbb ccc "},
      {"insert first", [](TDAList& l) { l.InsertElem(0, 1, "xxx"); }, "xxx aaa bbb ccc "},
      {"insert at count + 1 appends", [](TDAList& l) { l.InsertElem(0, 5, "yyy"); },
       "xxx aaa bbb ccc yyy "},
      {"insert inside", [](TDAList& l) { l.InsertElem(0, 3, "zzz"); }, "xxx aaa zzz bbb ccc yyy "},
      {"insert far past the end appends", [](TDAList& l) { l.InsertElem(0, 99, "eee"); },
       "xxx aaa zzz bbb ccc yyy eee "},
      {"delete first", [](TDAList& l) { l.DeleteElem(0, 1); }, "aaa zzz bbb ccc yyy eee "},
      {"delete last", [](TDAList& l) { l.DeleteElem(0, 6); }, "aaa zzz bbb ccc yyy "},
      {"delete outside", [](TDAList& l) { l.DeleteElem(0, 6), l.DeleteElem(0, 0); },
       "aaa zzz bbb ccc yyy "},
      {"truncate past the count", [](TDAList& l) { l.TruncateElems(0, 9); }, "aaa zzz bbb ccc yyy "},
      {"truncate at the count", [](TDAList& l) { l.TruncateElems(0, 5); }, "aaa zzz bbb ccc "},
      {"truncate", [](TDAList& l) { l.TruncateElems(0, 3); }, "aaa zzz "},
      {"copy of an own element", [](TDAList& l) { for (int i = 0; i < 50; ++i) l.AddElem(0, l.ElemPtr(0, 2)); },
       "aaa zzz " + [] { std::string s; for (int i = 0; i < 50; ++i) s += "zzz "; return s; }()},
      {"truncate to nothing", [](TDAList& l) { l.TruncateElems(0, 1); }, ""},
  };
  for (const auto& s : steps) {
    // The step that copies an own element passes a pointer into the very array that AddElem may
    // have to move. Fifty additions force growth, and every copy must still read "zzz".
    s.apply(list);
    EXPECT_EQ(Elems(list, 0), s.expected) << s.what;
  }
  EXPECT_EQ(list.ElemPtr(0, 1), nullptr);
}

TEST(TDAList, DeletingTheOnlyElementLeavesNoArray) {
  TDAList list(2, 3, 4, 4);
  // AddElem returns the new element's number, counted from 1.
  EXPECT_EQ(list.AddElem(1, "one"), 1);
  list.DeleteElem(1, 1);
  EXPECT_EQ(list.ElemCount(1), 0);
  EXPECT_EQ(list.ElemPtr(1, 1), nullptr);
  void* fresh = list.NewElem(1);
  ASSERT_NE(fresh, nullptr);
  // The new element must be all zeros, with nothing left of the deleted "one".
  EXPECT_EQ(std::string(static_cast<const char*>(fresh), 3), std::string(3, '\0'));
  EXPECT_EQ(list.ElemCount(1), 1);
}

TEST(TDAList, RecordsKeepTheirHeadersAndElementsApart) {
  TDAList list(6, 3, 1, 1);  // grows at every record
  std::vector<int32_t> numbers;
  for (int i = 0; i < 40; ++i) {
    // Starting at 10 and at 100 keeps the texts at the fixed sizes: "head10" to "head49" are 6
    // characters, "100" to "139" are 3.
    const std::string header = "head" + std::to_string(10 + i);
    numbers.push_back(list.AddRecord(header.data()));
    list.AddElem(numbers.back(), std::to_string(100 + i).data());
  }
  std::memcpy(list.NewRecord(), "newrec", 6);
  EXPECT_EQ(list.High(), 40);
  EXPECT_EQ(list.ElemCount(40), 0);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(numbers[i], i);
    EXPECT_EQ(std::string(static_cast<const char*>(list.HeaderPtr(i)), 6), "head" + std::to_string(10 + i));
    EXPECT_EQ(Elems(list, i), std::to_string(100 + i) + " ");
  }
  // A header copied from the list itself while the list grows.
  const int32_t r = list.AddRecord(list.HeaderPtr(0));
  EXPECT_EQ(std::string(static_cast<const char*>(list.HeaderPtr(r)), 6), "head10");
}

TEST(TDAList, SetHighDropsTheRecordsAbove) {
  TDAList list(0, 3, 4, 4);
  for (int32_t r = 0; r < 4; ++r) list.AddElem(r, "abc");
  list.SetHigh(1);
  EXPECT_EQ(list.High(), 1);
  EXPECT_EQ(Elems(list, 1), "abc ");
  // This read raises High from 1 to 3 again, and the "abc" dropped earlier must not return.
  EXPECT_EQ(list.ElemCount(3), 0);  // made again, empty
  list.SetHigh(6);
  EXPECT_EQ(list.High(), 6);
  EXPECT_EQ(list.ElemCount(6), 0);
  // Any value below -1 ends as -1, the empty list.
  list.SetHigh(-5);
  EXPECT_EQ(list.High(), -1);
}

}  // namespace
}  // namespace kv
