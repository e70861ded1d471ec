// Translated programs with KGR statements run by the interpreter on an offscreen view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/tests/kgr_fixture.h"
#include "platform/message_box.h"
#include "runtime/api/program_run.h"
#include "runtime/translator/const_blocks.h"
#include "runtime/translator/translator.h"
#include "runtime/vm/console.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/module_table.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

// The geometric processor's element definition as far as these programs use it: a circle
// from X, Y and R (R is the modifier of tag 9).
void CircleDefinitions() {
  TOperandBus& bus = OperandBus;
  const int base = bus.ArgBase();
  if (bus.Cells[0].Tag == 0 || bus.Cells[base].Tag != 3) {
    bus.SetArgEnd(base);
    return;
  }
  double v[3] = {0, 0, 0};
  for (int i = base + 1; i <= bus.ArgEnd(); ++i) {
    const int16_t t = bus.Cells[i].Tag;
    if (t == 5) v[0] = bus.Cells[i].Number();
    if (t == 6) v[1] = bus.Cells[i].Number();
    if (t == 9) v[2] = bus.Cells[i].Number();
  }
  QelElementVarAccess(true, 3, static_cast<int>(bus.Cells[base].Number()), v[0], v[1], v[2]);
  bus.SetArgEnd(base);
}

class KgrProgram : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return platform::IDIGNORE;
    });
    HeadlessConsole().Capture = true;
    WorkMode = 0;
    ASSERT_TRUE(QelStart("", nullptr, 0));
    EndOfWork = 0;
    view = std::make_unique<TKGRView>();
    view->SetSize(800, 600);
    view->Loaded();
    SetGR(view.get());
    SetKgrConsole(&console);
    InstallKgrModule();
    QelRegisterModule(10, "GPS", CircleDefinitions);
  }
  void TearDown() override {
    QelStop();
    ModuleTable[10] = TModuleEntry{};
    SetGR(nullptr);
    SetKgrConsole(nullptr);
    View3DReset();
    HeadlessConsole().Capture = false;
    HeadlessConsole().Output.clear();
    platform::SetMessageBoxResponder(saved_);
  }
  // Translates and runs the lines; false when the translation failed.
  bool Run(std::vector<std::string> lines) {
    TSTR t;
    CTrans constants;
    constants.SetAnalizator(&t);
    t.Prepare(&lines, "KGRTEST.KVS", "");
    t.TranslateProgram();
    if (t.ErrorCount != 0) return false;
    EndOfWork = 0;
    QelRunCamBuffer(t.Code.data(), static_cast<int32_t>(t.Code.size()));
    return true;
  }
  platform::TColor At(double x, double y) {
    return view->BackBuffer().Bitmap().Pixel(view->WorldToPixelX(x), view->WorldToPixelY(y));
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
  std::vector<std::string> boxes;

 private:
  platform::MessageBoxResponder saved_;
};

TEST_F(KgrProgram, CircleDefinedAndDrawnIntoTheWindowShows) {
  ASSERT_TRUE(Run({"SYSTEM KGR", "GRMODE 1", "WINDOW 0, 0, 10, 10", "C1 = X 5, Y 5, R 4", "GRCOL 12",
                   "DRAW C1", "END"}));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  TKGRView probe;
  probe.SetSize(4, 4);
  probe.Loaded();
  probe.SetPenColorIndex(12);
  const platform::TColor pen = probe.BufferCanvas().Pen().color;
  EXPECT_TRUE(Near(9, 5, pen));
  EXPECT_TRUE(Near(5, 1, pen));
  EXPECT_FALSE(Near(5, 5, pen));
  EXPECT_FALSE(Near(8, 8, pen));
}

TEST_F(KgrProgram, ModuleErrorsAreReportedAndTheStateStays) {
  ASSERT_TRUE(Run({"SYSTEM KGR", "GROUT 1", "GROUT 3", "END"}));
  EXPECT_EQ(GraphOutputMode, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(QelGetNumber(1501), 16);
  boxes.clear();
  ASSERT_TRUE(Run({"SYSTEM KGR", "WINDOW 5, 0, 1, 10", "END"}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(QelGetNumber(1501), 7);
}

TEST_F(KgrProgram, SavewindOfAProgramWritesItsPicture) {
  TempDir dir;
  const std::string file = (dir.path() / "pic.bmp").string();
  ASSERT_TRUE(Run({"SYSTEM KGR", "GRMODE 1", "CLRVIEW 4", "SAVEWIND X 1, 40 Y 1, 30, \"" + file + "\"", "END"}));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  const std::string bytes = ReadFileBytes(file);
  ASSERT_GE(bytes.size(), 54u);
  EXPECT_EQ(bytes[18], 40);
  EXPECT_EQ(bytes[22], 30);
}

}  // namespace
}  // namespace kv::test
