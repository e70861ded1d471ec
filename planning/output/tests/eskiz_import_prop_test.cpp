// The sketch-import settings: the picture, the table's defaults and ranges, numbers that do not
// fit, the colour dialog, and a program that answers the window and reads the file back.
#include <gtest/gtest.h>

#include "planning/output/eskiz_import_prop.h"
#include "planning/output/tests/output_run.h"
#include "planning/output/tests/scenes/output_scenes.h"
#include "platform/choice_dialogs.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "tests/support/golden_image.h"

namespace kv::planning {
namespace {

using platform::FromUtf8;

// The scene hands back the window through a more general type, so the cast is needed to reach
// ShowPanel. The same window is pictured twice, which also checks that switching to panel 2 leaves
// nothing of the Kompas panel behind in the second image.
TEST(EskizImportProp, ThePictureOfTheKompasPanel) {
  auto w = test::EskizImportScene();
  EXPECT_TRUE(kv::test::MatchesGolden(w->Picture(), "planning_output_eskiz_import.png"));
  auto& e = static_cast<TfrmEskizImportProp&>(*w);
  e.ShowPanel(2);
  EXPECT_TRUE(kv::test::MatchesGolden(w->Picture(), "planning_output_eskiz_import_solidworks.png"));
}

// Boxes are numbered in the order the keys are written: 0 to 3 belong to Kompas, 4 to 6 to
// KavroCAD, and the SolidWorks ones start at 7. The input sets three keys and leaves the rest to
// their defaults, so 500 at box 6 becomes 100 and a width of 0 at box 7 becomes 1.
TEST(EskizImportProp, DefaultsRangesAndEveryKeyWritten) {
  TfrmEskizImportProp w;
  ASSERT_TRUE(w.Read(platform::IniFile("[KavroCAD]\r\npxsInMm=500\r\n[SolidWorks]\r\nbmpWidth=0\r\nVectorOut=2\r\n")));
  EXPECT_EQ(w.Box(0).Position(), 1);
  EXPECT_EQ(w.Box(2).Position(), 4);
  EXPECT_EQ(w.Box(6).Position(), 100) << "clamped to the range";
  EXPECT_EQ(w.Box(7).Position(), 1);
  EXPECT_TRUE(w.Vector()) << "VectorOut non-zero";
  // The key bmpHeigth is absent from the input, so the box starts at its default of 2400 and one
  // step makes it 2500.
  w.Box(8).Step(1);
  EXPECT_EQ(w.Box(8).Position(), 2500) << "the raster's step of 100";
  w.Box(3).Edit().SetText("abc");
  EXPECT_EQ(w.Box(3).Position(), 10) << "a text that is no number keeps the number";
  w.Box(3).Edit().SetText("1000");
  EXPECT_EQ(w.Box(3).Position(), 100);
  platform::IniFile out;
  w.Write(out);
  // The whole text is compared, so key order and the spelling of each key count. VectorOut was
  // read as 2 and comes back as 1, because the flag is kept as a yes or no.
  EXPECT_EQ(out.Text(),
            "[Kompas]\r\nlineWidthThin=1\r\nlineWidthPrimary=2\r\nlineWidthThick=4\r\npxsInMm=100\r\n"
            "lineColorThin=0\r\nlineColorPrimary=0\r\nlineColorThick=0\r\n"
            "[KavroCAD]\r\nlineWidthThin=1\r\nlineWidthPrimary=2\r\npxsInMm=100\r\n"
            "[SolidWorks]\r\nbmpWidth=1\r\nbmpHeigth=2500\r\nEmptyField=1\r\nVectorOut=1\r\n");
  // Two kinds of bad number differ: 500 fits 16 bits and is clamped, while 40000 passes 32767 and
  // makes Read fail.
  EXPECT_FALSE(w.Read(platform::IniFile("[Kompas]\r\npxsInMm=40000\r\n"))) << "beyond 16 bits";
  EXPECT_FALSE(w.Read(platform::IniFile("[Kompas]\r\nlineWidthThin=-40000\r\n")));
  // A colour with blue in it is above 16 bits, and one chosen must read back.
  ASSERT_TRUE(w.Read(platform::IniFile("[Kompas]\r\nlineColorThin=16711680\r\n")));
  EXPECT_EQ(w.KompasColor(0).Color(), 0xFF0000u);
}

TEST(EskizImportProp, TheListShowsOnePanelAndTheColourDialogAnswers) {
  TfrmEskizImportProp w;
  w.Read(platform::IniFile());
  EXPECT_TRUE(w.Press(FromUtf8("Импорт из SolidWorks")));
  EXPECT_EQ(w.ShownPanel(), 2);
  EXPECT_EQ(w.ElTree1().ItemIndex(), 2);
  EXPECT_TRUE(w.Press(FromUtf8("Векторный")));
  EXPECT_TRUE(w.Vector());
  EXPECT_FALSE(w.Press(FromUtf8("Цвет основной линии"))) << "the colour fields are on the Kompas panel";
  w.Press(FromUtf8("Импорт из Компаса"));
  // The starting value 1 differs from the green set below, so the later check fails if the
  // responder is not called.
  platform::TColor shown = 1;
  const auto old = platform::SetChoiceDialogResponder([&](const platform::TChoiceRequest& r) {
    shown = r.Color;
    return std::optional<std::string>("16711680");
  });
  w.KompasColor(1).SetColor(0x00FF00);
  EXPECT_TRUE(w.Press(FromUtf8("Цвет основной линии")));
  // The responder is shared by the whole process, so the previous one is put back before the
  // checks; otherwise later tests would call a lambda whose captured variable is gone.
  platform::SetChoiceDialogResponder(old);
  EXPECT_EQ(shown, 0x00FF00u) << "the dialog opens on the field's colour";
  EXPECT_EQ(w.KompasColor(1).Color(), 0xFF0000u);
}

TEST(EskizImportPropProgram, AnsweredAndTheFileReadBack) {
  kv::test::TempDir dir;
  kv::test::WriteFileBytes(dir / "eskiz.ini", "; kept\r\n[Kompas]\r\nlineWidthThin=3\r\n");
  kv::test::WriteFileBytes(dir / "big.ini", "[Kompas]\r\nlineWidthThick=70000\r\n");
  const std::string program = R"(NN : INTEGER
RUNDLL NN = "KavroTP.dll":EskizImportProp("eskiz.ini", "")
PRINT NN
RUNDLL NN = "KavroTP.dll":EskizImportProp("cancel.ini", "")
PRINT NN
RUNDLL NN = "KavroTP.dll":EskizImportProp("big.ini", "")
PRINT NN
END
)";
  // One key script serves all three calls in turn: ОК ends the first window and Отмена the second.
  // The third call needs no keys, since 70000 does not fit 16 bits and the result is -1.
  // KV_ANSWERS supplies the colour dialog's reply.
  const test::TOutputRun run = test::RunOutputProgram(
      dir.path(), program,
      "KV_KEYS='{Tab}{Up}{Up}{Press Импорт из SolidWorks}{Press Векторный}{Tab}{Tab}{Down}{Press "
      "Импорт из Компаса}{Press Цвет тонкой линии}{Press ОК}{Press Отмена}' KV_ANSWERS='16711680'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "1\n0\n-1\n") << run.err;
  platform::IniFile ini;
  ASSERT_TRUE(ini.Load(dir / "eskiz.ini"));
  EXPECT_EQ(ini.ReadString("Kompas", "lineWidthThin", ""), "3");
  EXPECT_EQ(ini.ReadString("Kompas", "lineWidthPrimary", ""), "4") << "Tab to the second box, up twice";
  EXPECT_EQ(ini.ReadString("Kompas", "lineColorThin", ""), "16711680");
  EXPECT_EQ(ini.ReadString("SolidWorks", "VectorOut", ""), "1");
  EXPECT_EQ(ini.ReadString("SolidWorks", "EmptyField", ""), "1") << "down from 1 stays 1";
  EXPECT_EQ(ini.ReadString("SolidWorks", "bmpWidth", ""), "3200");
  // Searching backwards from position 0 can match just at the start, so this checks that the
  // comment line is still first after saving.
  EXPECT_EQ(kv::test::ReadFileBytes(dir / "eskiz.ini").rfind("; kept\r\n", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir / "cancel.ini")) << "Cancel writes nothing";
}

}  // namespace
}  // namespace kv::planning
