// The print job over the real run-time in this process, as the editor runs it: a drawing's
// program run into its print base, then the base replayed onto a PDF page that poppler reads.
#include <gtest/gtest.h>

#include <filesystem>

#include "cad/views/kcad_print_job.h"
#include "cad/views/kcad_print_load.h"
#include "cad/views/tests/runtime_host.h"
#include "cad/views/tprint_progress_form.h"
#include "cad/editor/tests/recording_view.h"
#include "graphics/current_view.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include <cstring>
#include "platform/bitmap.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::cad::test {
namespace {

class PrintRun : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::test::UseAsUserHome(tmp_.path());
    d = StartRunTimeAsEditorHost(std::string(KV_BUILD_DIR) + "/lib/QEL.ERR", tmp_ / "page.dog", KV_DRAWLIB);
    ASSERT_NE(d, nullptr) << "the run-time's KCADCallSub is not in the process";
    KcadRuntime().DogStart();  // as the editor starts the graphics base
  }
  void TearDown() override {
    RemovePrintBases(list);
    StopRunTimeAsEditorHost();
  }
  kv::test::TempDir tmp_;
  TFKigiDeb* d = nullptr;
  TPrintList list;
};

// A rectangle 100 x 50 from the origin, drawn by its program.
const std::vector<std::string> kRectangle = {"p11=x(0),y(0)",  "p12=x(100),y(0)", "p13=x(100),y(50)",
                                             "p14=x(0),y(50)", "cut p11,p12",     "cut p12,p13",
                                             "cut p13,p14",    "cut p14,p11"};

TEST_F(PrintRun, ADrawingsProgramRunsIntoItsPrintBase) {
  TPrintSegmentLoader loader = RunTimeSegmentLoader();
  // The run-time measures what it draws on its current view, the print dialog's preview.
  TRecordingView preview{400, 300};
  preview.SetWindow(0, 0, 400, 300);
  TKGRView* was = SetGR(&preview);
  TPrintExtents e;
  ASSERT_TRUE(LoadSegmentToBase(kRectangle, "prn3", loader, &e));
  SetGR(was);
  // Only the object of the temporary program is written, beside the print base.
  EXPECT_EQ(Dog.Base[1].FileName, PrintBaseFile("prn3").string());
  EXPECT_TRUE(std::filesystem::exists(PrintBaseFile("prn3")));
  EXPECT_TRUE(std::filesystem::exists(KcadPrintFolder() / "KCAD$$$.OBJ3"));
  EXPECT_FALSE(std::filesystem::exists(KcadPrintFolder() / "KCAD$$$.s"));
  EXPECT_DOUBLE_EQ(e.xMin, 0);
  EXPECT_DOUBLE_EQ(e.yMin, 0);
  EXPECT_DOUBLE_EQ(e.xMax, 100);
  EXPECT_DOUBLE_EQ(e.yMax, 50);
  // The four segments are the print base's drawing, its shell the extents.
  TPrintBaseReplay replay = RunTimePrintReplay();
  ASSERT_TRUE(replay.Count && replay.Rewind);
  replay.Rewind();
  EXPECT_EQ(replay.Count(), 4);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  KcadRuntime().GetShell(&x1, &y1, &x2, &y2);
  EXPECT_DOUBLE_EQ(x2, 100);
  EXPECT_DOUBLE_EQ(y2, 50);

  list.Add(MakePrintItem(3, e.xMin, e.yMin, e.xMax, e.yMax), "rect");
  RemovePrintBases(list, &replay);
  EXPECT_FALSE(std::filesystem::exists(PrintBaseFile("prn3")));
  EXPECT_EQ(Dog.Base[1].FileName, BrowseBaseFile().string());
}

TEST_F(PrintRun, AProgramThatDoesNotTranslateMakesNoPrintBase) {
  TPrintSegmentLoader loader = RunTimeSegmentLoader();
  std::vector<std::string> errors;
  EXPECT_TRUE(TranslatePrintProgram(PrintProgramText({"cut p11,"}), &errors).empty());
  EXPECT_FALSE(errors.empty());
  EXPECT_FALSE(LoadSegmentToBase({"cut p11,"}, "prn5", loader));
}

}  // namespace
}  // namespace kv::cad::test
