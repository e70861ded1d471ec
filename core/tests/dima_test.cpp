/*
 * Checks an array that stores fixed-size items in separately allocated pages, and the stream form
 * it is saved in. Page sizes are kept tiny, often two or four items, so that a few items already
 * cross page borders. Access through ItemPtr or PutItem beyond Last makes the array grow, while
 * SetCount can only shorten it. The helpers read and fill arrays of 4-byte integers; the stream
 * tests compare exact bytes and feed in damaged data.
 */
#include "core/dima.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/container_memory.h"
#include "core/page_geometry.h"
#include "core/stream.h"

namespace kv {
namespace {

TEST(PageGeometry, PowerOfTwoPagesNearTheWantedSize) {
  // The wanted size is a target, not a limit: items of 10 bytes with 4096 wanted give 512 per page
  // and 5120 bytes, while 56 with 2800 gives 32 and 1792. Shift is the power of two, 1 << 9 = 512,
  // and an item larger than the wanted size still gets a page of one.
  struct Case {
    uint32_t itemSize, wanted, perPage, bytes;
    int16_t shift;
  };
  const Case cases[] = {
      {10, 4096, 512, 5120, 9},  {56, 2800, 32, 1792, 5},    {4, 4096, 1024, 4096, 10},
      {100, 100, 1, 100, 0},     {3, 10, 4, 12, 2},          {1, 65535, 32768, 32768, 15},
      {17000, 65535, 2, 34000, 1}, {40000, 4096, 1, 40000, 0}, {8, 0, 1, 8, 0},
  };
  for (const Case& c : cases) {
    const PageGeometry g = ComputePageGeometry(c.itemSize, c.wanted);
    EXPECT_EQ(g.ItemsPerPage, c.perPage) << c.itemSize << "/" << c.wanted;
    EXPECT_EQ(g.PageBytes, c.bytes) << c.itemSize << "/" << c.wanted;
    EXPECT_EQ(g.Shift, c.shift) << c.itemSize << "/" << c.wanted;
  }
}

// Stay within Last here: ItemPtr extends the array for a higher index, so a mere read would change
// it.
int32_t Get(TDiMA& a, int32_t i) {
  int32_t v;
  std::memcpy(&v, a.ItemPtr(i), 4);
  return v;
}

std::vector<int32_t> DimaItems(TDiMA& a) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i <= a.Last; ++i) out.push_back(Get(a, i));
  return out;
}

// Starts at item 0, so it overwrites what is there and extends the array only past its old end.
void Fill(TDiMA& a, int32_t n, int32_t base = 0) {
  for (int32_t i = 0; i < n; ++i) {
    const int32_t v = base + i;
    a.PutItem(i, &v);
  }
}

TEST(DiMA, AddressingAllocatesThePagesBelowDownToAnAllocatedOne) {
  TDiMA a(4, 16, true);  // 4 items per page
  ASSERT_EQ(a.ItemsPerPage, 4u);
  EXPECT_EQ(a.PageHigh, -1);
  // Item 9 lies in page 9 / 4 = 2, so pages 0 to 2 get memory. The page list itself grows to 20
  // entries, and the unused ones are null.
  a.ItemPtr(9);  // page 2
  EXPECT_EQ(a.Last, 9);
  EXPECT_EQ(a.PageHigh, 19);
  for (int p = 0; p <= 2; ++p) EXPECT_NE(a.Pages[p], nullptr) << p;
  EXPECT_EQ(a.Pages[3], nullptr);
  EXPECT_EQ(DimaItems(a), std::vector<int32_t>(10, 0));

  a.ItemPtr(4 * 45);  // page 45: the list grows by whole steps of 20
  EXPECT_EQ(a.PageHigh, 59);
  for (int p = 0; p <= 45; ++p) EXPECT_NE(a.Pages[p], nullptr) << p;
  // Addressing an item below Last must not pull Last back.
  a.ItemPtr(3);
  EXPECT_EQ(a.Last, 180);
}

// Inserts and deletes carry items across page borders; a plain vector is the reference.
TEST(DiMA, InsertAndDeleteMatchAPlainArray) {
  for (uint16_t pageBytes : {4, 8, 16, 40}) {
    TDiMA a(4, pageBytes, false);
    std::vector<int32_t> model;
    // Seeding with the page size makes a failing sequence repeatable.
    std::mt19937 rng(pageBytes);
    int32_t next = 1;
    for (int step = 0; step < 3000; ++step) {
      const int32_t n = static_cast<int32_t>(model.size());
      const unsigned op = rng() % 10;
      // An empty array takes this branch too, which keeps rng() % n below from dividing by zero.
      // at may equal n, which appends.
      if (op < 5 || n == 0) {
        const int32_t at = static_cast<int32_t>(rng() % (n + 1));
        // Values are not repeated, so an item that is lost, doubled or misplaced shows up in the
        // comparison.
        const int32_t v = next++;
        a.InsertItem(at, &v);
        model.insert(model.begin() + at, v);
      } else if (op < 9) {
        const int32_t at = static_cast<int32_t>(rng() % n);
        a.DeleteItem(at);
        model.erase(model.begin() + at);
      } else {
        a.DeleteItem(n + static_cast<int32_t>(rng() % 3));  // beyond Last: no change
      }
      // Checking the length at each step names the step where the two part; contents are compared
      // once, after the last step.
      ASSERT_EQ(a.Last, static_cast<int32_t>(model.size()) - 1) << "page " << pageBytes << " step " << step;
    }
    EXPECT_EQ(DimaItems(a), model) << "page bytes " << pageBytes;
  }
}

TEST(DiMA, InsertAtTheStartOfAFullFirstPageCarriesItsLastItemOn) {
  TDiMA a(4, 16, false);
  Fill(a, 4, 10);  // page 0 full: 10 11 12 13
  // The page list already has an entry for page 1, but no memory is behind it until an item moves
  // there.
  EXPECT_EQ(a.Pages[1], nullptr);
  const int32_t v = 99;
  a.InsertItem(0, &v);
  ASSERT_NE(a.Pages[1], nullptr);
  int32_t first;
  std::memcpy(&first, a.Pages[1], 4);
  EXPECT_EQ(first, 13);
  EXPECT_EQ(DimaItems(a), (std::vector<int32_t>{99, 10, 11, 12, 13}));

  // Last is 4, so nothing has to shift. Items 5 and 6 come into being without a defined value, as
  // ZeroFill is off, and are not checked.
  a.InsertItem(7, &v);  // beyond Last: a plain put
  EXPECT_EQ(a.Last, 7);
  EXPECT_EQ(Get(a, 7), 99);
}

TEST(DiMA, InsertOfOwnItemUsesItsValueBeforeTheShift) {
  TDiMA a(4, 8, false);
  Fill(a, 5, 1);
  // The source pointer leads into the array itself, to the value 2. After the shift that place
  // holds 1, so the value must be saved before any item moves.
  a.InsertItem(0, a.ItemPtr(1));
  EXPECT_EQ(DimaItems(a), (std::vector<int32_t>{2, 1, 2, 3, 4, 5}));
}

TEST(DiMA, SetCountOnlyShrinksAndFreesTheTrailingPages) {
  TDiMA a(4, 16, false);
  Fill(a, 30);
  a.SetCount(40);
  EXPECT_EQ(a.Last, 29);
  // 30 items fill pages 0 to 7; six items need only pages 0 and 1.
  a.SetCount(6);
  EXPECT_EQ(a.Last, 5);
  EXPECT_EQ(a.PageHigh, 1);
  EXPECT_EQ(DimaItems(a), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  // Page 0 is kept even when no item is left.
  a.SetCount(0);
  EXPECT_EQ(a.Last, -1);
  EXPECT_EQ(a.PageHigh, 0);
  EXPECT_NE(a.Pages[0], nullptr);
  a.ItemPtr(13);  // grows again
  EXPECT_EQ(a.Last, 13);
}

TEST(DiMA, CopyIsIndependent) {
  TDiMA a(4, 8, true);
  Fill(a, 7);
  TDiMA b(a);
  EXPECT_EQ(b.PageHigh, a.PageHigh);
  EXPECT_TRUE(b.ZeroFill);
  EXPECT_EQ(DimaItems(b), DimaItems(a));
  const int32_t v = -1;
  b.PutItem(0, &v);
  // Changing the copy must not show in the original, so pages are duplicated and not shared.
  EXPECT_EQ(Get(a, 0), 0);
  EXPECT_NE(b.Pages[0], a.Pages[0]);
}

TEST(DiMA, StoredFormIsTheDocumentedHeaderAndPlainItems) {
  TDiMA a(2, 4, false);  // 2 items per page
  const uint16_t v[3] = {0x0A01, 0x0B02, 0x0C03};
  for (int32_t i = 0; i < 3; ++i) a.PutItem(i, &v[i]);
  TMemoryStream s;
  ASSERT_TRUE(a.SaveToStream(s));
  // The explicit length is needed because the literal contains zero bytes: 16 for the header and 3
  // items of 2. Numbers are stored low byte first.
  const std::string expected(
      "\x02\x00"          // ItemSize
      "\x00\x00\x00\x00"  // reserved
      "\x02\x00\x00\x00"  // Last
      "\x02\x00\x00\x00"  // Last
      "\x02\x00"          // ItemsPerPage
      "\x01\x0A\x02\x0B\x03\x0C",
      22);
  EXPECT_EQ(s.String(), expected);

  TDiMA empty(4, 64, false);
  TMemoryStream e;
  ASSERT_TRUE(empty.SaveToStream(e));
  // An empty array is a header alone, with Last = -1 in both fields and 64 / 4 = 16 items per
  // page.
  EXPECT_EQ(e.String(), std::string("\x04\0\0\0\0\0\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x10\0", 16));
}

TEST(DiMA, ReaderTakesTheSecondLastAndItsOwnPageSize) {
  // Reserved and the first Last hold junk; one item per page on the writer's side.
  const std::string bytes(
      "\x04\x00"
      "\x55\x55\x55\x55"
      "\x63\x00\x00\x00"
      "\x02\x00\x00\x00"
      "\x01\x00"
      "\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x00\x00",
      28);
  // The first Last says 99 and must be ignored; the second says 2, which matches the three items
  // that follow.
  TMemoryStream s(bytes);
  TDiMA a(8, 4096, true);
  ASSERT_TRUE(a.LoadFromStream(s));
  EXPECT_EQ(a.ItemSize, 4);
  EXPECT_EQ(a.ItemsPerPage, 2u);  // a stored page of one item becomes two
  EXPECT_EQ(a.PageBytes, 8u);
  EXPECT_EQ(a.Shift, 1);
  // The stream does not carry this flag, so the array keeps its own.
  EXPECT_TRUE(a.ZeroFill);
  EXPECT_EQ(DimaItems(a), (std::vector<int32_t>{1, 2, 3}));
}

TEST(DiMA, RoundTripAcrossPageSizes) {
  TDiMA a(12, 100, false);
  for (int32_t i = 0; i < 1000; ++i) {
    int32_t item[3] = {i, -i, i * 7};
    a.PutItem(i, item);
  }
  TMemoryStream s;
  ASSERT_TRUE(a.SaveToStream(s));
  EXPECT_EQ(s.Bytes().size(), 16u + 12000u);
  s.SetPosition(0);
  // Starts with an unrelated item size and page size, both of which the load has to replace.
  TDiMA b(1, 1, false);
  ASSERT_TRUE(b.LoadFromStream(s));
  ASSERT_EQ(b.Last, 999);
  for (int32_t i = 0; i < 1000; ++i) ASSERT_EQ(std::memcmp(a.ItemPtr(i), b.ItemPtr(i), 12), 0) << i;
  TMemoryStream again;
  ASSERT_TRUE(b.SaveToStream(again));
  // The first 16 bytes are the header and are left out, so that only the items are compared.
  EXPECT_EQ(again.String().substr(16), s.String().substr(16));
}

// Writes the same Last twice with the reserved field at zero. The argument types set the field
// widths, so changing one would change the layout.
std::string DiHeader(uint16_t itemSize, int32_t last, uint16_t perPage) {
  TMemoryStream s;
  s.WriteLE(itemSize);
  s.WriteLE<int32_t>(0);
  s.WriteLE(last);
  s.WriteLE(last);
  s.WriteLE(perPage);
  return s.String();
}

TEST(DiMA, DamagedStreamIsRefusedAndLeavesTheArrayAsItWas) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Three items of 4 bytes need 12, and the second case supplies 11. The last case announces about
  // 140 terabytes and must be refused, not allocated.
  const Case cases[] = {
      {"short header", DiHeader(4, 0, 4).substr(0, 15)},
      {"items cut short", DiHeader(4, 2, 4) + std::string(11, 'x')},
      {"item size 0", DiHeader(0, 1000000, 4)},
      {"Last below -1", DiHeader(4, -7, 4)},
      {"huge count without data", DiHeader(65535, 0x7FFFFFFE, 32768)},
  };
  for (const Case& c : cases) {
    // A new array for each case, so that damage done by one stream cannot affect the next check.
    TDiMA a(4, 16, false);
    Fill(a, 5);
    TMemoryStream s(c.bytes);
    EXPECT_FALSE(a.LoadFromStream(s)) << c.what;
    EXPECT_EQ(DimaItems(a), (std::vector<int32_t>{0, 1, 2, 3, 4})) << c.what;
    EXPECT_EQ(a.ItemsPerPage, 4u) << c.what;
  }
}

void* FailingDimaRealloc(void*, size_t) { return nullptr; }

TEST(DiMADeathTest, PageListThatCannotGrowEndsTheProcess) {
  EXPECT_EXIT(
      {
        TDiMA a(4, 16, false);
        SetContainerRealloc(&FailingDimaRealloc);
        a.ItemPtr(0);
      },
      testing::ExitedWithCode(1), "\\[DiMA Error\\] TDiMA Error : memory reallocation error\\.");
}

}  // namespace
}  // namespace kv
