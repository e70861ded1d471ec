// The drawing panel's geometry tables: free numbers and their lower bounds, the searches of
// the run-time, the element records, clearing and the dump.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_exports.h"
#include "cad/editor/kigi_tables.h"
#include "core/real48.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

// The tables, bounds and services are process-wide, so SetUp clears what an earlier test may have
// left before it creates the tables. TearDown runs before the members are destroyed, so tmp
// outlives the tables that were given its path.
struct KigiTables : ::testing::Test {
  kv::test::TempDir tmp;
  void SetUp() override {
    KigiFreeBounds() = {};
    KigiServices() = {};
    KigiCreateGeometryTables(tmp.path());
  }
  void TearDown() override {
    KigiDestroyGeometryTables();
    // Drops the callbacks a test installed. One of them captures a local by reference and would
    // dangle once that test's body has returned.
    KigiServices() = {};
  }
  // Writes entry n directly, without asking for a free number. `line` is the program line that
  // defined the point, which the searches compare with their line limit.
  static void Point(int32_t n, double x, double y, uint16_t line = 0) {
    auto* p = static_cast<TGeo2dPointEntry*>(Geo2dTableEntry(*KigiPointTable, n));
    *p = {{kGeo2dEntryDefined, 0, 1, line}, x, y};
  }
  static void Line(int32_t n, double a, double b, double c, uint16_t line = 0) {
    auto* e = static_cast<TGeo2dElementEntry*>(Geo2dTableEntry(*KigiLineTable, n));
    *e = {{kGeo2dEntryDefined, 0, 1, line}, {a, b, c}};
  }
};

// Copies the bytes out because the reals sit at odd offsets such as 7 and 13, where a record
// cannot be read through a typed pointer.
double TableRealAt(const TKigiElemRecord& r, size_t at) {
  Real48 v;
  std::memcpy(&v, r.data() + at, sizeof v);
  return Real48Decode(v);
}

TEST_F(KigiTables, FreeNumbersStartAtElevenFillHolesAndKeepTheirLowerBound) {
  // A new table already ends at 10: numbers 1 to 10 are kept for constructions' own entries, so
  // the first free one is 11.
  EXPECT_EQ(KigiPointTable->Last, 10);
  int32_t index = -5;
  EXPECT_EQ(KCADFindFreeInd(1, &index), 11);
  EXPECT_EQ(index, 11);
  const auto& p = *static_cast<const TGeo2dPointEntry*>(KigiPointTable->ItemPtr(11));
  // Taking a number marks its entry with State -1 at once. That is why the next call gives 12
  // although nothing has been defined at 11.
  EXPECT_EQ(p.Head.State, -1);
  EXPECT_EQ(p.X, 0);
  EXPECT_EQ(KCADFindFreeInd(1, &index), 12);
  // Fills 13 to 20 and then frees 13, so the search must return the hole at 13 and not 21, the
  // number after the top.
  for (int32_t n = 13; n <= 20; ++n) Point(n, n, n);
  static_cast<TGeo2dTableHead*>(KigiPointTable->ItemPtr(13))->State = 0;
  EXPECT_EQ(KCADFindFreeInd(1, &index), 13);
  kcadSetFreeInd(1, 15);  // not above the top: no change
  EXPECT_EQ(KigiFreeBounds().Point, -1);
  kcadSetFreeInd(1, 25);
  EXPECT_EQ(KigiFreeBounds().Point, 25);
  // The answer is the bound, 25, yet the table grows by one entry only, from 20 to 21. Here the
  // number returned is not the index of the entry marked as taken.
  EXPECT_EQ(KCADFindFreeInd(1, &index), 25);
  EXPECT_EQ(KigiPointTable->Last, 21);  // entry 21 was taken
  EXPECT_EQ(static_cast<const TGeo2dTableHead*>(KigiPointTable->ItemPtr(21))->State, -1);
  // A taken line and circle read as the neutral elements.
  EXPECT_EQ(KCADFindFreeInd(2, &index), 11);
  // V holds a, b, c for a line and x, y, radius for a circle, so the 1 is looked for at V[1] here
  // and at V[2] below.
  const auto& l = *static_cast<const TGeo2dElementEntry*>(KigiLineTable->ItemPtr(11));
  EXPECT_EQ(l.V[1], 1);
  EXPECT_EQ(KCADFindFreeInd(3, &index), 11);
  EXPECT_EQ(static_cast<const TGeo2dElementEntry*>(KigiCircleTable->ItemPtr(11))->V[2], 1);
  EXPECT_EQ(KCADFindFreeInd(12, &index), 11);
  // Other types answer with their code.
  EXPECT_EQ(KCADFindFreeInd(5, &index), 5);
  // The returned 5 is only the type given back; the index of 0 shows that no number was taken.
  EXPECT_EQ(index, 0);
}

TEST_F(KigiTables, StatementCountersComeFromTheViewPanel) {
  int32_t index = 0;
  EXPECT_EQ(KCADFindFreeInd(14, &index), 14);  // no view panel: nothing counted
  EXPECT_EQ(index, 0);
  int32_t cuts = 40;
  // The callback does the counting itself: 40 is raised first and 41 is handed out, and both the
  // result and index carry it.
  KigiServices().NextCounter = [&](int32_t type) { return type == 14 ? ++cuts : -1; };
  EXPECT_EQ(KCADFindFreeInd(14, &index), 41);
  EXPECT_EQ(index, 41);
}

TEST_F(KigiTables, FindTakesTheNearestWithinTheTolerance) {
  // Seen from (5, 7), point 11 is about 0.00071 away, 13 and 14 about 0.00042, and 12 is 0.002
  // away, outside the tolerance.
  Point(11, 5.0005, 7.0005);
  Point(12, 5.002, 7);
  Point(13, 5.0003, 7.0003);  // nearer than 11
  Point(14, 4.9997, 6.9997);  // as near as 13: the lower number wins
  struct Case {
    double x, y;
    bool found;
    int32_t index;
  } cases[] = {{5, 7, true, 13}, {5.002, 7.0, true, 12}, {5.01, 7.01, false, 0}};
  for (const Case& c : cases) {
    double x = c.x, y = c.y, third = 0;
    // index starts at -1 so that the failing case proves the search writes 0 and does not just
    // leave the variable alone.
    int32_t index = -1, page = 0, offset = 0, line = -1;
    EXPECT_EQ(KCADFind(2, &x, &y, &third, &index, &page, &offset, &line) != 0, c.found) << c.x;
    EXPECT_EQ(index, c.index) << c.x;
  }
  // 0.002 away only: beyond the tolerance of 0.001.
  static_cast<TGeo2dTableHead*>(KigiPointTable->ItemPtr(12))->State = 0;
  // With 12 freed, the nearest point left is 11, about 0.003 away.
  double x = 5.0035, y = 7, third = 0;
  int32_t index = 0, page = 0, offset = 0, line = 0;
  EXPECT_FALSE(KCADFind(2, &x, &y, &third, &index, &page, &offset, &line));
  // Values come back: the found point's own.
  x = 5, y = 7;
  // The coordinates are both input and output, so they are set again before each search; here x
  // goes in as 5 and comes back as 5.0003.
  ASSERT_TRUE(KCADFind(2, &x, &y, &third, &index, &page, &offset, &line));
  EXPECT_DOUBLE_EQ(x, 5.0003);
}

TEST_F(KigiTables, LinesCompareInCanonicalFormAndTheLineLimitHolds) {
  Line(11, 0, -1, 5, 3);
  Line(12, 1, 0, -2, 9);
  // The same line as entry 11 with all three signs reversed, so a plain comparison of coefficients
  // would miss it.
  double a = 0, b = 1, c = -5;
  int32_t index = 0, page = 1, offset = 64, line = -1;
  ASSERT_TRUE(KCADFind(4, &a, &b, &c, &index, &page, &offset, &line));
  EXPECT_EQ(index, 11);
  EXPECT_EQ(line, 3);
  EXPECT_EQ(b, -1);  // as stored
  // The program line at the address is 7: only elements defined before it count.
  KigiServices().LineAtAddress = [](int32_t p, int32_t o) { return p == 1 && o == 64 ? 7 : -1; };
  a = -1, b = 0, c = 2;
  EXPECT_FALSE(KCADFind(4, &a, &b, &c, &index, &page, &offset, &line));
  a = 0, b = 1, c = -5;
  EXPECT_TRUE(KCADFind(4, &a, &b, &c, &index, &page, &offset, &line));
  page = 2;  // no line at that address: no limit
  a = -1, b = 0, c = 2;
  EXPECT_TRUE(KCADFind(4, &a, &b, &c, &index, &page, &offset, &line));
  EXPECT_EQ(index, 12);
}

TEST_F(KigiTables, CirclesNeedTheRadiusToo) {
  auto* e = static_cast<TGeo2dElementEntry*>(Geo2dTableEntry(*KigiCircleTable, 11));
  *e = {{kGeo2dEntryDefined, 0, 1, 4}, {10, 20, 5}};
  double x = 10, y = 20, r = 5.0004;
  int32_t index = 0, page = 0, offset = 0, line = 0;
  EXPECT_TRUE(KCADFind(3, &x, &y, &r, &index, &page, &offset, &line));
  EXPECT_EQ(r, 5.0004);  // third is not written back
  // The centre still matches exactly, so the radius alone, off by 1 and not by 0.0004, makes this
  // search fail.
  r = 6;
  EXPECT_FALSE(KCADFind(3, &x, &y, &r, &index, &page, &offset, &line));
}

TEST_F(KigiTables, ElementRecordsHoldCodeAndSixByteReals) {
  Point(11, 5, 7);
  Line(11, 0.6, 0.8, -3);
  const TKigiElemRecord p = KigiPointAsElem(11);
  EXPECT_EQ(p[0], 101);
  EXPECT_DOUBLE_EQ(TableRealAt(p, 7), 5);
  EXPECT_DOUBLE_EQ(TableRealAt(p, 13), 7);
  const TKigiElemRecord l = KigiLineAsElem(11);
  EXPECT_EQ(l[0], 102);
  // 0.8 has no exact six-byte form, hence the margin; 5, 7 and -3 are stored exactly.
  EXPECT_NEAR(TableRealAt(l, 25), 0.8, 1e-11);
  EXPECT_DOUBLE_EQ(TableRealAt(l, 31), -3);
  // One number below the table and one past its end. The 99 expected in byte 0 is the code for no
  // element, not the number asked for: -1 gives it too.
  for (int32_t bad : {-1, 99}) {
    EXPECT_EQ(KigiPointAsElem(bad)[0], 99) << bad;
    EXPECT_EQ(KigiCircleAsElem(bad)[0], 99) << bad;
    EXPECT_TRUE(KigiKontAsElems(bad).empty()) << bad;
  }
  // A contour of an arc and its end node.
  Geo2dAppendRecord({-3, {}, 0, 0, 5, 0, -5});
  Geo2dAppendRecord({1, {}, 10, 0, 0, 0, 0});
  // The head's last two values are the first and last list records, both included: 0 and 1 here
  // make two element records.
  auto* k = static_cast<TGeo2dContourHead*>(Geo2dTableEntry(*KigiKontElemTable, 11));
  *k = {{kGeo2dEntryDefined, 0, 1, 0}, 11, 0, 1};
  const auto records = KigiKontAsElems(11);
  ASSERT_EQ(records.size(), 2u);
  // The stored kind -3 comes out without its sign, in byte 0 and again as a 16-bit value at byte
  // 3.
  EXPECT_EQ(records[0][0], 3);
  int16_t kind;
  std::memcpy(&kind, records[0].data() + 3, 2);
  EXPECT_EQ(kind, 3);
  EXPECT_DOUBLE_EQ(TableRealAt(records[0], 31), -5);
  EXPECT_DOUBLE_EQ(TableRealAt(records[1], 7), 10);
}

TEST_F(KigiTables, ClearingLeavesNoGeometryEvenWithConstructionEntries) {
  EXPECT_FALSE(KigiHasGeometry());
  Point(3, 1, 1);  // a construction's own entry
  EXPECT_FALSE(KigiHasGeometry());
  Point(11, 1, 1);
  Point(30, 2, 2);
  EXPECT_TRUE(KigiHasGeometry());
  KigiClearGeometryTables();
  EXPECT_FALSE(KigiHasGeometry());
  EXPECT_EQ(KigiPointTable->Last, 10);
  double x = 1, y = 1, third = 0;
  int32_t index = 0, page = 0, offset = 0, line = 0;
  // Neither the cleared point 11 nor the construction's entry 3, both at (1, 1), may be found.
  EXPECT_FALSE(KCADFind(1, &x, &y, &third, &index, &page, &offset, &line));
  int32_t free = 0;
  EXPECT_EQ(KCADFindFreeInd(1, &free), 11);
}

TEST_F(KigiTables, TheDumpWritesTheListAndTheContoursButNeverTheWorkFile) {
  Geo2dAppendRecord({1, {}, 1, 2, 0, 0, 0});
  auto* k = static_cast<TGeo2dContourHead*>(Geo2dTableEntry(*KigiKontElemTable, 11));
  *k = {{kGeo2dEntryDefined, 0, 1, 0}, 11, 0, 0};
  const std::filesystem::path dumps = tmp / "dumps";
  std::filesystem::create_directories(dumps);
  KigiDumpGeometryLists(dumps);
  // One appended list record makes a file of 48 bytes, the size the later check relies on.
  EXPECT_EQ(std::filesystem::file_size(dumps / "KCAD.gps"), 48u);
  EXPECT_EQ(std::filesystem::file_size(dumps / "KCADPF.gps"), 20u);
  // The list keeping its pages in the very file the dump would write: that dump is left out.
  KigiDestroyGeometryTables();
  KigiCreateGeometryTables(dumps);
  const std::string own = KigiKontList->FileName;
  KigiKontList->FileName = (dumps / "KCAD.gps").string();
  KigiKontList->FileHasData = true;
  KigiDumpGeometryLists(dumps);
  EXPECT_EQ(std::filesystem::file_size(dumps / "KCAD.gps"), 48u);  // left as it was
  // Puts the list's own file name and flag back before TearDown destroys it, so it does not end
  // its life tied to the dump.
  KigiKontList->FileHasData = false;
  KigiKontList->FileName = own;
}

}  // namespace
}  // namespace kv::cad
