// What the module does around its functions: the print-out of traced definitions, the echo
// drawing of defined elements, and the CAD editor's notes of definitions.
#include <memory>
#include <string>

#include "geometry/gps/tests/gps_fixture.h"
#include "graphics/current_view.h"
#include "graphics/kgr_module.h"
#include "graphics/kgr_view.h"
#include "graphics/tests/kgr_fixture.h"
#include "platform/library.h"
#include "runtime/vm/error_reports.h"

extern "C" void kcadToolsOnGPS();

namespace kv::test {
namespace {

using GpsPrintOut = GpsProgram;

TEST_F(GpsPrintOut, TracedDefinitionsPrintOneLineEach) {
  ASSERT_TRUE(Run({"TRASE", "P1 = 3, 4", "L1 = 3, 4, 10", "C1 = P1, R -2", "O1 = P1, A 30",
                   "C2 = P[1, 2], R 1",  // the nested point has no number: no line of its own
                   "P5 = P9",            // an error: no line
                   "TRASE OFF", "P6 = 1, 1"}));
  // Windows-1251, the headers with their Latin "p".
  EXPECT_EQ(HeadlessConsole().Output,
            "\xD2\xEE\xF7\xEA\xE0      #   1  X =   3.000  Y =   4.000\n"
            "\xCFp\xFF\xEC\xE0\xFF     #   1  A =   0.600  B =   0.800  C =   2.000\n"
            "\xCE\xEAp\xF3\xE6\xED\xEE\xF1\xF2\xFC #   1  X =   3.000  Y =   4.000  R =  -2.000\n"
            "\xD1\xE8\xF1\xF2\xE5\xEC\xE0 \xEA\xEE\xEEp\xE4\xE8\xED\xE0\xF2 #   1  X =   3.000  Y =   4.000"
            "  A =  30.000\n"
            "\xCE\xEAp\xF3\xE6\xED\xEE\xF1\xF2\xFC #   2  X =   1.000  Y =   2.000  R =   1.000\n");
  EXPECT_EQ(Element(3, 1)[2], 2);  // stored with a positive radius
}

class GpsEcho : public GpsProgram {
 protected:
  void SetUp() override {
    GpsProgram::SetUp();
    view = std::make_unique<TKGRView>();
    view->SetSize(800, 600);
    view->Loaded();
    SetGR(view.get());
    SetKgrConsole(&console);
    InstallKgrModule();
  }
  void TearDown() override {
    GpsProgram::TearDown();
    ModuleTable[KgrModuleIndex] = TModuleEntry{};
    SetGR(nullptr);
    SetKgrConsole(nullptr);
  }
  static platform::TColor Pen(int index) {
    TKGRView probe;
    probe.SetSize(4, 4);
    probe.Loaded();
    probe.SetPenColorIndex(index);
    return probe.BufferCanvas().Pen().color;
  }
  bool Near(double x, double y, platform::TColor c) {
    const int px = view->WorldToPixelX(x), py = view->WorldToPixelY(y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (view->BackBuffer().Bitmap().Pixel(px + dx, py + dy) == c) return true;
    return false;
  }
  std::unique_ptr<TKGRView> view;
  TScriptConsole console;
};

TEST_F(GpsEcho, WithGroutOneADefinedCircleIsDrawnInPenTwoAndThePenComesBack) {
  ASSERT_TRUE(Run({"SYSTEM KGR", "GRMODE 1", "WINDOW 0, 0, 10, 10", "GRCOL 12", "GROUT 1", "C1 = X 5, Y 5, R 4",
                   "TRASE", "GROUT 2", "C2 = X 5, Y 5, R 2"}));
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_TRUE(Near(9, 5, Pen(2)));
  EXPECT_TRUE(Near(5, 1, Pen(2)));
  EXPECT_FALSE(Near(7, 5, Pen(2)));  // GROUT 2: no echo
  EXPECT_EQ(view->penColorIndex, 12);
  EXPECT_EQ(HeadlessConsole().Output, "");  // display mode 1: no print-out
  // The circle drawn by the program itself.
  ASSERT_TRUE(Run({"SYSTEM KGR", "DRAW C2"}));
  EXPECT_TRUE(Near(7, 5, Pen(12)));
  EXPECT_FALSE(Near(5, 5, Pen(12)));
}

TEST_F(GpsEcho, PointsAndLinesAreEchoedAndDisplayModeTwoWaitsAfterwards) {
  ASSERT_TRUE(Run({"SYSTEM KGR", "GRMODE 2", "WINDOW 0, 0, 10, 10", "GRCOL 12", "GROUT 1", "L1 = 0, 1, -3",
                   "O1 = P[1, 1], A 0"}));
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_TRUE(Near(2, 3, Pen(2)));
  EXPECT_TRUE(Near(8, 3, Pen(2)));
  EXPECT_TRUE(Near(1, 1, Pen(3)));  // the nested point; the coordinate system draws nothing
  // GRMODE, then one wait after each echo (the line and the nested point).
  EXPECT_EQ(console.modes, (std::vector<uint8_t>{2, 2, 2}));
  EXPECT_EQ(view->penColorIndex, 12);
}

class GpsEditorLink : public GpsProgram {
 protected:
  void SetUp() override {
    GpsProgram::SetUp();
    stub = platform::LoadLibrary(KV_KCAD_STUB);
    ASSERT_NE(stub, nullptr) << platform::LastLibraryError();
    calls = reinterpret_cast<const char* (*)()>(platform::GetProcAddress(stub, "StubCalls"));
    reinterpret_cast<void (*)()>(platform::GetProcAddress(stub, "StubClear"))();
    EditorLibrary = stub;
    kcadToolsOnGPS();
    EditorDebugOn = 1;
  }
  void TearDown() override {
    EditorDebugOn = 0;
    ApIInsideCad = 0;
    EditorLibrary = nullptr;
    kcadToolsOnGPS();  // no editor: nothing bound
    EXPECT_EQ(DataDefProc, nullptr);
    GeomUsageRoot = nullptr;
    GpsProgram::TearDown();
    if (stub) platform::FreeLibrary(stub);
  }
  platform::HMODULE stub = nullptr;
  const char* (*calls)() = nullptr;
};

TEST_F(GpsEditorLink, DefinitionsReachTheEditorAndCirclesNameTheirCentrePoint) {
  ApIInsideCad = 1;
  ASSERT_TRUE(Run({"P1 = 3, 4", "C1 = P1, R 2", "P2 = C[P1, R 1], A 0"}));
  EXPECT_TRUE(reports.empty()) << reports.front();
  const std::string log = calls();
  EXPECT_NE(log.find("DataDef 1 1 3 4 0\n"), std::string::npos) << log;
  EXPECT_NE(log.find("DataDef 3 1 3 4 2\n"), std::string::npos) << log;
  EXPECT_NE(log.find("kcadSetObjectPoints 103 1 -1 101 1 3 4 99 0 0 0\n"), std::string::npos) << log;
  // A circle nested in another definition is the circle being defined, number 0, not P2.
  EXPECT_NE(log.find("kcadSetObjectPoints 103 0 -1 101 1 3 4 99 0 0 0\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("kcadSetObjectPoints 103 2"), std::string::npos) << log;
}

TEST_F(GpsEditorLink, OutsideTheEditorCirclesAreNotReported) {
  ASSERT_TRUE(Run({"P1 = 3, 4", "C1 = P1, R 2", "C2 = 1, 2, 3"}));
  const std::string log = calls();
  EXPECT_NE(log.find("DataDef 3 2 1 2 3\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("kcadSetObjectPoints"), std::string::npos) << log;
}

}  // namespace
}  // namespace kv::test
