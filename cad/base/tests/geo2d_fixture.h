/*
 * Gives each test newly created geometry tables in a temporary directory and resets the shared
 * core block and the normalising flag. The Put helpers load the result fields of the core block
 * and let Geo2dStoreResult file them under a class and number. The reading helpers fetch table
 * entries and contour records by number, and ExpectRecords compares a contour's records with the
 * kinds and points a test expects.
 */
#pragma once
// Fresh tables for every test, and short ways to put elements into them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_definition.h"
#include "cad/base/geo2d_stack.h"
#include "cad/base/geo2d_tables.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {

using namespace operands;

class Geo2dTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateGeometryTables(dir_.path());
    // The block and the flag are globals, so an Error or result left by an earlier test in the
    // process would otherwise carry over.
    Geo2dCoreBlock = TGeo2dCoreBlock{};
    Geo2dNormaliseLines = true;
  }
  void TearDown() override { FreeGeometryTables(); }

  // Elements stored as the interpreter files them.
  static void PutPoint(int32_t n, double x, double y) { Put(kGeo2dPoint, n, x, y, 0); }
  static void PutLine(int32_t n, double a, double b, double c) { Put(kGeo2dLine, n, a, b, c); }
  static void PutCircle(int32_t n, double x, double y, double r) { Put(kGeo2dCircle, n, x, y, r); }
  static void PutCoord(int32_t n, double x, double y, double angle) { Put(kGeo2dCoord, n, x, y, angle); }
  static void Put(int16_t cls, int32_t n, double a, double b, double c) {
    Geo2dCoreBlock.RX = a;
    Geo2dCoreBlock.RY = b;
    Geo2dCoreBlock.RV = c;
    Geo2dStoreResult(cls, n, 0);
  }

  // A polyline contour through the points, its points stored from number `firstPoint` on.
  static int16_t Polyline(int32_t n, const std::vector<std::pair<double, double>>& pts,
                          int32_t firstPoint = 100) {
    // With firstPoint 100, three points become points 100, 101 and 102; a second contour in the
    // same test that keeps the default uses these numbers again.
    std::vector<Geo2dOperand> ops;
    for (size_t i = 0; i < pts.size(); ++i) {
      PutPoint(firstPoint + static_cast<int32_t>(i), pts[i].first, pts[i].second);
      ops.push_back(P(firstPoint + static_cast<int32_t>(i)));
    }
    return Geo2dDefine(kGeo2dContour, n, ops, 2).Error;
  }

  static const TGeo2dContourHead& Head(int32_t n) {
    return *static_cast<const TGeo2dContourHead*>(KigiKontElemTable->ItemPtr(n));
  }
  // First and Last are both inclusive, so the copy holds Last - First + 1 records.
  static std::vector<TGeo2dContourElem> Records(int32_t n) {
    std::vector<TGeo2dContourElem> out;
    const TGeo2dContourHead& h = Head(n);
    for (int32_t i = h.First; i <= h.Last; ++i) out.push_back(Geo2dGetRecord(i));
    return out;
  }
  static const TGeo2dPointEntry& PointEntry(int32_t n) {
    return *static_cast<const TGeo2dPointEntry*>(KigiPointTable->ItemPtr(n));
  }
  static const TGeo2dElementEntry& Entry(TDMA& table, int32_t n) {
    return *static_cast<const TGeo2dElementEntry*>(table.ItemPtr(n));
  }

  // As a member it exists before SetUp passes its path on, and is destroyed only after TearDown
  // has freed the tables.
  test::TempDir dir_;
};

// Element record kinds and points, for comparing contours.
struct Rec {
  int kind;
  double x, y;
};

// On a size mismatch the ASSERT leaves only this function, before the loop could index past the
// shorter list; the calling test goes on.
inline void ExpectRecords(const std::vector<TGeo2dContourElem>& got, const std::vector<Rec>& want,
                          double tol = 1e-9) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "record " << i);
    EXPECT_EQ(got[i].Kind, want[i].kind);
    EXPECT_NEAR(got[i].X, want[i].x, tol);
    EXPECT_NEAR(got[i].Y, want[i].y, tol);
  }
}

}  // namespace kv::cad
