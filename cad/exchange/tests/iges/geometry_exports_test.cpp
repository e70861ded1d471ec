// The geometry tables as the run-time reads them: top indexes, records copied only within
// their tables, the contour element store, and the auto-lock switch of a project segment.
#include "cad/exchange/kcad_geometry_exports.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "cad/base/geo2d_tables.h"
#include "cad/base/xb_opened_bases.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/editor/kigi_tables.h"
#include "graphicsdb/xml/xb_segment_data.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

// Reads the geometry exports the way an outside caller would, as raw record bytes at fixed
// offsets, copied with memcpy so that alignment does not matter. The fixture builds the tables in
// a temporary folder and fills them through the definition interpreter, and the tests compare the
// exported records with those definitions. The auto-lock test works on global editor state
// instead, and puts back the tabs, the page and the list of opened bases.
double D(const uint8_t* p, size_t at) {
  double v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}
int32_t I(const uint8_t* p, size_t at) {
  int32_t v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}
int16_t W(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

struct GeometryExports : ::testing::Test {
  kv::test::TempDir tmp;
  void SetUp() override {
    KigiCreateGeometryTables(tmp.path());
    // The owner key is a global, so it is set here and does not depend on what ran earlier in the
    // process.
    Geo2dCurrentOwnerKey = 0;
    // The points come first because K11 names P11, P12 and P13.
    for (const char* d : {"P11=X5,Y7", "P12=X10,Y0", "P13=X10,Y10", "C11=X1,Y2,R3", "K11=P11,P12,P13"})
      ASSERT_EQ(KigiInterpretDefinition(d), 0) << d;
  }
  void TearDown() override { KigiDestroyGeometryTables(); }
};

TEST_F(GeometryExports, RecordsWithinTheirTablesAndNothingBeyond) {
  // The top is the highest number in use and not a count: three points numbered 11 to 13 give 13.
  EXPECT_EQ(kcadGetPTopEl(), 13);
  EXPECT_EQ(kcadGetCTopEl(), 11);
  EXPECT_EQ(kcadGetKTopEl(), 11);
  std::array<uint8_t, 48> r{};
  kcadGetPEl(r.data(), 11);
  EXPECT_EQ(W(r.data()), -1);
  EXPECT_EQ(D(r.data(), 8), 5);
  EXPECT_EQ(D(r.data(), 16), 7);
  kcadGetCEl(r.data(), 11);
  EXPECT_EQ(D(r.data(), 8), 1);
  EXPECT_EQ(D(r.data(), 16), 2);
  EXPECT_EQ(D(r.data(), 24), 3);
  kcadGetKEl(r.data(), 11);
  EXPECT_NE(W(r.data()), 0);
  // The contour record holds a range of indexes into the element store. Three points give the
  // nodes first, first + 1 and first + 2, so end is the index of the last node, not one past it.
  const int32_t first = I(r.data(), 12), end = I(r.data(), 16);
  EXPECT_EQ(end - first, 2);  // two elements, then the end node
  // Every element ends where the next one starts.
  std::array<std::array<uint8_t, 48>, 3> e{};
  for (int k = 0; k < 3; ++k) kcadGetKont(e[k].data(), first + k);
  // Only the size of the code is checked, so either sign passes.
  EXPECT_EQ(std::abs(W(e[0].data())), 2);
  EXPECT_EQ(D(e[0].data(), 8), 5);
  EXPECT_EQ(D(e[0].data(), 16), 7);
  EXPECT_EQ(D(e[1].data(), 8), 10);
  EXPECT_EQ(D(e[1].data(), 16), 0);
  EXPECT_EQ(D(e[2].data(), 8), 10);
  EXPECT_EQ(D(e[2].data(), 16), 10);
  // Beyond the top, below 0 and beyond the store the destination stays as it was.
  std::array<uint8_t, 48> marked;
  marked.fill(0xA5);
  for (auto get : {kcadGetPEl, kcadGetCEl, kcadGetKEl, kcadGetKont})
    for (int32_t i : {-1, 1000000}) {
      // Each call gets a fresh copy of the pattern, so a stray write shows up against the getter
      // and index that made it.
      std::array<uint8_t, 48> d = marked;
      get(d.data(), i);
      EXPECT_EQ(d, marked) << i;
    }
  std::array<uint8_t, 48> d = marked;
  // Index 14 is the first one past the top, a closer limit than the million above.
  kcadGetPEl(d.data(), kcadGetPTopEl() + 1);
  EXPECT_EQ(d, marked);
}

TEST_F(GeometryExports, TheAutoLockSwitchOfAProjectSegmentOnly) {
  tOpenedBases bases([] {});
  tOpenedBases* saved = XbOpenedBases;
  XbOpenedBases = &bases;
  bases.AddNew((tmp / "plan.sgb").string(), 1, nullptr, {});
  tOpenedBase* base = bases.GetItem(0);
  bases.SetCurrent(base);
  tXBSegmentData* segment = base->Base().FindSegment(1);
  base->Base().SetCurrentSegment(segment);
  segment->SetAutoLock(true);
  // This is a copy of the tabs, taken before assign replaces them all.
  const auto tabs = KcadTabs();
  const int32_t page = KcadCurrentPage();
  KcadTabs().assign(2, {});
  KcadTabs()[0].Kind = 3;
  KcadTabs()[1].Kind = 2;
  // Page 0 has kind 3 and follows the switch. Page 1 has kind 2 and gives 0 although the switch is
  // on, and page 5 lies beyond the two tabs.
  struct Case {
    int32_t page;
    bool lock;
    int32_t result;
  } cases[] = {{0, true, 1}, {0, false, 0}, {1, true, 0}, {5, true, 0}};
  for (const Case& c : cases) {
    KcadCurrentPage() = c.page;
    segment->SetAutoLock(c.lock);
    EXPECT_EQ(kcadGetAutoLock(), c.result) << c.page << " " << c.lock;
  }
  KcadCurrentPage() = 0;
  segment->SetAutoLock(true);
  // The page and the switch would still give 1, so the 0 can only come from the missing current
  // base.
  bases.SetCurrent(nullptr);
  EXPECT_EQ(kcadGetAutoLock(), 0);  // no segment open
  KcadTabs() = tabs;
  KcadCurrentPage() = page;
  // The global must stop pointing at the local list before that list goes out of scope.
  XbOpenedBases = saved;
}

}  // namespace
}  // namespace kv::cad
