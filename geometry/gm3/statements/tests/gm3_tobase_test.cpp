// TOBASE and TOBASE3D into a drawing base made on disk, its records read back after it was
// closed and opened again: SHOW's segments as line records closed by the segment end, and
// the stored objects as 3-D segments and 3-D contours.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/error_byte.h"
#include "errors/gm3.h"
#include "geometry/gm3/statements/tests/gm3_show_fixture.h"
#include "geometry/nc/tps_module.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/vm/module_table.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

using namespace gm3word;

struct TRecord {
  uint8_t Code;
  std::vector<uint8_t> Bytes;
};

class Gm3ToBase : public Gm3ShowTest {
 protected:
  void SetUp() override {
    Gm3ShowTest::SetUp();
    InstallTpsModule();  // the capture and the 3-D segments of the drawing base
    path = (work / "gm3.dog").string();
    DogCreateNewBase(1, path);
    ASSERT_TRUE(Dog.Base[1].Open);
    ASSERT_EQ(DogMakeSegm(0, part, "PART"), 0);
    ASSERT_TRUE(DogReadPage(part));
    Dog.Segment = part;
    DogSegmEnd();
    view.SetPenColorIndex(5);
    ModuleTable[module::Vez].Running = 1;
  }
  void TearDown() override {
    ModuleTable[module::Vez].Running = 0;
    if (Dog.Base[1].Open) DogCloseBase(1);
    Gm3ShowTest::TearDown();
  }
  // The drawing records of the segment after the base was closed and opened again (its layer
  // table left out).
  std::vector<TRecord> Saved() {
    DogCloseBase(1);
    DogOpenBase(1, path);
    std::vector<TRecord> out;
    if (!DogReadPage(part)) return out;
    for (uint8_t c = DogStep(); c != kDogEnd; c = DogStep()) {
      if (c == kDogLayer) continue;
      const int length = kDogRecordSize[c];
      out.push_back({c, std::vector<uint8_t>(DogRecordPtr(), DogRecordPtr() + length)});
    }
    return out;
  }
  static size_t CountOf(const std::vector<TRecord>& records, uint8_t code) {
    size_t n = 0;
    for (const TRecord& r : records) n += r.Code == code;
    return n;
  }
  template <class T>
  static T Fields(const TRecord& r) {
    T t;
    std::memcpy(&t, r.Bytes.data(), sizeof t);
    return t;
  }
  static int Run(int op, const std::vector<TCell>& cells) { return Gm3Words(op, cells); }
  TempDir work;
  std::string path;
  int32_t part = -1;
};

TEST_F(Gm3ToBase, ToBaseCapturesTheGridAndNotThePointMarker) {
  Grid(1, 3, 4, 'w');
  PutPoint(1, 1, 1, 1);
  ASSERT_EQ(Run(Tobase, {W(SS, 1), W(P3D, 1)}), 0);
  EXPECT_TRUE(gm3Strokes.empty()) << "captured, not drawn";
  const std::vector<TRecord> records = Saved();
  EXPECT_EQ(CountOf(records, kDogCut), 3u * 3);
  EXPECT_EQ(records.size(), 3u * 3) << "only the grid's lines";
  const TDogCut first = Fields<TDogCut>(records[0]);
  EXPECT_EQ(first.Head.Color, 5);
}

TEST_F(Gm3ToBase, ToBaseWithoutTheDrawingBaseIsErrorOne) {
  ModuleTable[module::Vez].Running = 0;
  Grid(1, 3, 4, 'w');
  EXPECT_EQ(Run(Tobase, {W(SS, 1)}), 1);
  EXPECT_TRUE(gm3Strokes.empty());
  EXPECT_EQ(LineOutputProc, &RecordStroke) << "no capture left behind";
}

TEST_F(Gm3ToBase, GridsBecomeChainsOfThreeDSegments) {
  Grid(1, 3, 4, 'w');
  Grid(2, 3, 4, 'p');
  ASSERT_EQ(Run(Tobase3d, {W(SS, 1)}), 0);
  ASSERT_EQ(Run(Tobase3d, {W(SS, 2)}), 0);
  const std::vector<TRecord> records = Saved();
  ASSERT_EQ(records.size(), 3u * (4 - 1) + (3u * 4 - 1));
  EXPECT_EQ(CountOf(records, kDogSegment3D), records.size());
  // The first segment runs from the second point back to the first, in 6-byte reals.
  const TDogSegment3D s = Fields<TDogSegment3D>(records[0]);
  EXPECT_EQ(Real48Decode(s.X1), Through48(-6 + 12.0 / 3));
  EXPECT_EQ(Real48Decode(s.Y1), -4);
  EXPECT_EQ(Real48Decode(s.X2), -6);
  EXPECT_EQ(Real48Decode(s.Z2), 0);
  EXPECT_EQ(s.Head.Color, 5);
  // The 'p' grid's row join is a segment: from the second row's first point back to the
  // first row's last.
  const TDogSegment3D join = Fields<TDogSegment3D>(records[9 + 3]);
  EXPECT_EQ(Real48Decode(join.Y1), 0);
  EXPECT_EQ(Real48Decode(join.Y2), -4);
}

TEST_F(Gm3ToBase, APlanarContourKeepsItsPlacementAndElements) {
  // Start, a line, an arc, a line, end; placed 5 up and turned about x.
  const int32_t first = GpsWritePos;
  const int32_t last = Write(first, {Start(0, 0), Line(0, 0), Arc(3, 4, 0, 4, 2, 2), Line(4, 4), Start(0, 4)});
  TGm3CurveHeader h{};
  const double m[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 5, 1};
  std::memcpy(reinterpret_cast<uint8_t*>(&h) + offsetof(TGm3CurveHeader, Matrix), m, sizeof m);
  h.First = first, h.Last = last;
  Gm3PutObject(gm3kind::CurveHeader, 3, &h);
  const TGm3IndexEntry entry{1, 3};
  Gm3PutObject(gm3kind::CurveIndex, 3, &entry);
  ASSERT_EQ(Run(Tobase3d, {W(CC, 3)}), 0);
  const std::vector<TRecord> records = Saved();
  ASSERT_EQ(records.size(), 5u);
  ASSERT_EQ(records[0].Code, kDogKont3D);
  const std::vector<uint8_t>& k = records[0].Bytes;
  EXPECT_EQ(k[5], 1);
  EXPECT_EQ(k[6], 5);
  EXPECT_EQ(k[7], 0);
  EXPECT_EQ(k[8] | k[9] << 8, 0);
  EXPECT_EQ(k[10], 1);
  EXPECT_EQ(k[11] | k[12] << 8, 5);
  const TDogKont3D head = Fields<TDogKont3D>(records[0]);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(Real48Decode(head.Matrix[c / 4][c % 4]), m[c]) << c;
  const uint8_t codes[] = {kDogContourLine, kDogContourArc, kDogContourLine, kDogContourLast};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(records[static_cast<size_t>(i + 1)].Code, codes[i]) << i;
  const TDogContourElement arc = Fields<TDogContourElement>(records[2]);
  EXPECT_EQ(Copy(arc.Kind), 3);
  EXPECT_EQ(Real48Decode(arc.X), 4);
  EXPECT_EQ(Real48Decode(arc.A), 4);
  EXPECT_EQ(Real48Decode(arc.B), 2);
  EXPECT_EQ(Real48Decode(arc.C), 2);
  const TDogContourElement end = Fields<TDogContourElement>(records[4]);
  EXPECT_EQ(Copy(end.Kind), 1);
  EXPECT_EQ(Real48Decode(end.Y), 4);
}

TEST_F(Gm3ToBase, SpaceCurvesAndBodyFaces) {
  const int32_t first = GpsWritePos;
  Write(first, {Space(4, 0, 0, 0), Space(4, 1, 0, 2), Space(5, 1, 1, 3)});
  TGm3CurveHeader h{};
  h.First = first, h.Last = first + 2;
  Gm3PutCurve(4, h, 2);
  Grid(1, 3, 3, 'w');
  Body(false, 1, 1, 0.25, 0.5);
  ASSERT_EQ(Run(Tobase3d, {W(CC, 4), W(Solid, 1), Gm3Num(4)}), 0);
  EXPECT_TRUE(Gm3LinesToBase);
  ASSERT_EQ(Run(Tobase3d, {W(Solid, 1)}), 0);  // each face by its own steps, 4 x 2
  const std::vector<TRecord> records = Saved();
  ASSERT_EQ(records.size(), 2 + 2 * NetSegments(4, 4) + 2 * NetSegments(4, 2));
  EXPECT_EQ(CountOf(records, kDogSegment3D), records.size());
  const TDogSegment3D second = Fields<TDogSegment3D>(records[1]);
  EXPECT_EQ(Real48Decode(second.X1), 1);
  EXPECT_EQ(Real48Decode(second.Z1), 2);
  EXPECT_EQ(Real48Decode(second.Z2), 3);
  EXPECT_TRUE(gm3Strokes.empty());
}

TEST_F(Gm3ToBase, RecordsBeforeAnErrorStay) {
  Grid(1, 2, 3, 'w');
  EXPECT_EQ(Run(Tobase3d, {W(SS, 1), W(SS, 8), W(SS, 1)}), err::gm3::SurfaceUndefined);
  EXPECT_EQ(Run(Tobase3d, {W(CC, 0)}), err::gm3::CurveUndefined);
  EXPECT_EQ(Run(Tobase3d, {W(As, 2)}), err::gm3::PointOrLineUndefined);
  EXPECT_EQ(Saved().size(), 2u * 2);
}

}  // namespace
}  // namespace kv::test
