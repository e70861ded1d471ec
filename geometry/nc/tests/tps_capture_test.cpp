// The captures of the window's line output: into the drawing base (code 32 and OFF, records
// read back from the saved base) and into the GPS element file (chains closed by points),
// one capture at a time.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/error_byte.h"
#include "core/view3d_services.h"
#include "errors/tps.h"
#include "geometry/nc/tests/tps_test_support.h"
#include "geometry/nc/tps_capture.h"
#include "geometry/nc/tps_state.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/module_table.h"

namespace kv::test {
namespace {


// Counts the strokes that reach the window's ordinary line procedure, so a test can tell drawing
// from capturing.
int drawn = 0;
void CountDrawn(double, double, double, double) { ++drawn; }

// Every test starts with CountDrawn installed as the window's procedure; a capture replaces it and
// puts it back at its end.
class TpsCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    LineOutputProc = CountDrawn;
    drawn = 0;
  }
  void TearDown() override {
    // Both captures are ended whatever the test left running, and before LineOutputProc is
    // cleared, since ending one can put a saved procedure back.
    TpsBaseCaptureEnd();
    TpsLineCaptureEnd();
    LineOutputProc = nullptr;
    ModuleTable[module::Vez].Running = 0;
    ErrorByte = 0;
  }
};

TEST_F(TpsCapture, WithoutTheDrawingBaseNothingIsInstalled) {
  TpsRun run;
  // The drawing module is not marked as running here, so the statement is refused and the line
  // procedure must stay untouched.
  EXPECT_EQ(run.Statement(tps::kCodeCapture), err::tps::BadOperand);
  EXPECT_EQ(LineOutputProc, CountDrawn);
  EXPECT_EQ(Tps().LineCapture, 0);
  EXPECT_EQ(run.Statement(tps::kCodeCapture, {Word(tps::kOff)}), 0) << "OFF without a capture does nothing";
  EXPECT_EQ(LineOutputProc, CountDrawn);
}

TEST_F(TpsCapture, StrokesBecomeChainsOfLinesEachClosedByAPoint) {
  // The element file has to exist first, as the captured strokes are written to it.
  GpsCreateStore();
  ASSERT_TRUE(TpsLineCaptureBegin());
  EXPECT_FALSE(TpsLineCaptureBegin()) << "a second capture is refused";
  EXPECT_EQ(ErrorByte, err::tps::BadOperand);
  ErrorByte = 0;
  LineOutputProc(0, 0, 1, 0);
  LineOutputProc(1 + 5e-6, 0, 1, 1);  // meets the first within 1e-5: one chain
  LineOutputProc(5, 5, 6, 5);
  EXPECT_EQ(drawn, 0) << "the window does not draw while captured";
  TpsLineCaptureEnd();
  EXPECT_EQ(LineOutputProc, CountDrawn) << "the first capture's saved procedure is back";
  struct Element {
    // Kind 2 is the start of a line and kind 1 the point that closes a chain. Three strokes in two
    // chains give three starts and two closing points, five elements.
    int kind;
    double x, y;
  } expected[] = {{2, 0, 0}, {2, 1 + 5e-6, 0}, {1, 1, 1}, {2, 5, 5}, {1, 6, 5}};
  ASSERT_EQ(GetGpsPosition(), 5);
  for (int i = 0; i < 5; ++i) {
    TGpsElement e{};
    ASSERT_TRUE(GpsReadElement(e, i + 1));
    const int kind = e.Kind;
    const double x = e.X, y = e.Y;
    EXPECT_EQ(kind, expected[i].kind) << i;
    EXPECT_EQ(x, expected[i].x) << i;
    EXPECT_EQ(y, expected[i].y) << i;
  }
  GpsCloseStore();
}

TEST_F(TpsCapture, DrawnLinesBecomeLineRecordsOfTheSavedBase) {
  TempDir work;
  const std::string path = (work / "cap.dog").string();
  DogCreateNewBase(1, path);
  ASSERT_TRUE(Dog.Base[1].Open);
  int32_t part = -1;
  ASSERT_EQ(DogMakeSegm(0, part, "PART"), 0);
  ASSERT_TRUE(DogReadPage(part));
  Dog.Segment = part;
  DogSegmEnd();
  TKGRView view;
  view.SetSize(64, 64);
  view.Loaded();
  // Colour 5 and style 2 are set on the view so that they can be recognised in the saved records.
  view.SetPenColorIndex(5);
  view.SetLineStyle(2);
  SetGR(&view);
  // Unlike in the first test the module counts as running, which lets the capture statement
  // through.
  ModuleTable[module::Vez].Running = 1;
  {
    TpsRun run;
    ASSERT_EQ(run.Statement(tps::kCodeCapture), 0);
    EXPECT_EQ(Tps().LineCapture, 1);
    EXPECT_FALSE(TpsLineCaptureBegin()) << "the base capture stays";
    ErrorByte = 0;
    LineOutputProc(1, 2, 3, 4);
    LineOutputProc(3, 4, 5, 6);
    // This segment goes to the base by a direct call, not through LineOutputProc, and is counted
    // apart from the two lines.
    TpsBaseSegment3D(1, 2, 3, 4, 5, 6);
    ASSERT_EQ(run.Statement(tps::kCodeCapture, {Word(tps::kOff)}), 0);
    EXPECT_EQ(Tps().LineCapture, 0);
    EXPECT_EQ(LineOutputProc, CountDrawn);
  }
  // The view is a local object, so it is taken out of use before the test ends.
  SetGR(nullptr);
  // Closed and opened again so that the records checked come from the saved base.
  DogCloseBase(1);

  DogOpenBase(1, path);
  ASSERT_TRUE(DogReadPage(part));
  std::vector<TDogCut> lines;
  int segments3D = 0;
  // Walks the part record by record up to the end code; other record types are passed over.
  for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep()) {
    if (c == kDogCut) {
      TDogCut r;
      std::memcpy(&r, DogRecordPtr(), sizeof r);
      lines.push_back(r);
    }
    segments3D += c == kDogSegment3D;
  }
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(segments3D, 1);
  EXPECT_EQ(lines[0].Head.Color, 5);
  EXPECT_EQ(lines[0].Head.LineType, 2);
  // The coordinates are stored as Real48; whole numbers this small survive that exactly, so they
  // are compared without a tolerance.
  EXPECT_EQ(Real48Decode(lines[0].X1), 1);
  EXPECT_EQ(Real48Decode(lines[0].Y1), 2);
  EXPECT_EQ(Real48Decode(lines[1].X2), 5);
  EXPECT_EQ(Real48Decode(lines[1].Y2), 6);
  DogCloseBase(1);
}

}  // namespace
}  // namespace kv::test
