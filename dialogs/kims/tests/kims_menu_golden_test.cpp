// Menus, file lists and input fields on both console screens against kept golden images.
#include <fstream>

#include "dialogs/kims/tests/kims_menu_fixture.h"
#include "graphics/kgr_view.h"
#include "graphics/text_panel.h"
#include "platform/edit_control.h"
#include "shell/console/console_output.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

using namespace kimsword;

class KimsGolden : public KimsStatements {
 protected:
  void SetUp() override {
    KimsStatements::SetUp();
    platform::SetCaretBlinking(false);
    ASSERT_EQ(Statement(101, "golden"), 0);
    TBusCells title;
    title.Word(107).Str("Part data").Word(X, 12).Word(Y, 5);
    ASSERT_EQ(Run(title), 0);
    TBusCells name;
    name.Word(107).Word(Lit).Str("Name:").Word(X, 12).Word(Y, 7).Word(Length, 30);
    ASSERT_EQ(Run(name), 0);
    TBusCells size;
    size.Word(107).Word(Val).Str("Size:").Word(X, 12).Word(Y, 8);
    ASSERT_EQ(Run(size), 0);
    TBusCells date;
    date.Word(107).Word(Date).Str("Date:").Word(X, 12).Word(Y, 9);
    ASSERT_EQ(Run(date), 0);
    ASSERT_EQ(Statement(106), 0);
  }
  int Show(std::initializer_list<std::function<void(TBusCells&)>> words) {
    TBusCells s;
    s.Word(145).Str("golden");
    for (const auto& w : words) w(s);
    s.Str("bolt M8").Num(12.5).Str("01-02-03");
    return Run(s);
  }
};

TEST_F(KimsGolden, MenuOnTheTextScreen) {
  ASSERT_EQ(Show({}), 0);
  panel().Update();
  EXPECT_TRUE(MatchesGolden(panel().Surface(), "kims_menu_text.png"));
}

TEST_F(KimsGolden, MenuOnTheGraphicScreen) {
  ApISetScreenMode(1);
  ASSERT_EQ(Show({[](TBusCells& c) { c.Word(Border, 2); }}), 0);
  EXPECT_TRUE(MatchesGolden(view().BackBuffer().Bitmap(), "kims_menu_graphic.png"));
}

// A menu longer than the screen: the ">" mark of the hidden items stands in the frame's bottom
// row, and the frame's bevels are drawn again over it.
TEST_F(KimsGolden, ScrollMarkInTheFrameOnTheGraphicScreen) {
  ApISetScreenMode(1);
  ASSERT_EQ(Statement(101, "long"), 0);
  TBusCells name;
  name.Word(107).Word(Lit).Str("Name:").Word(X, 12).Word(Y, 4).Word(Length, 30);
  ASSERT_EQ(Run(name), 0);
  for (int k = 0; k < 40; ++k) {
    TBusCells line;
    line.Word(107).Str("Line " + std::to_string(k + 1)).Word(X, 12).Word(Y, 5 + k);
    ASSERT_EQ(Run(line), 0);
  }
  ASSERT_EQ(Statement(106), 0);
  TBusCells s;
  s.Word(145).Str("long").Word(Border, 2).Str("bolt M8");
  ASSERT_EQ(Run(s), 0);
  EXPECT_TRUE(MatchesGolden(view().BackBuffer().Bitmap(), "kims_menu_scroll_mark_graphic.png"));
}

TEST_F(KimsGolden, FileListWhileItRuns) {
  for (const char* name : {"ALPHA.TXT", "BETA.TXT", "GAMMA.DAT"}) std::ofstream(Dir() / name) << "x";
  std::filesystem::create_directories(Dir() / "SUB");
  bool compared = false;
  Play("{Right}{Esc}", [&](size_t n) {
    if (n != 1 || compared) return;
    compared = true;
    panel().Update();
    EXPECT_TRUE(MatchesGolden(panel().Surface(), "kims_file_list_text.png"));
  });
  TBusCells c;
  c.Word(140);
  StrVar(c, kStr1, "");
  ASSERT_EQ(Run(c), 0);
  EXPECT_TRUE(compared);
}

TEST_F(KimsGolden, InputFieldOnTheGraphicScreen) {
  ApISetScreenMode(1);
  TBusCells c;
  c.Word(166);
  StrVar(c, kStr1, "shown only").Word(X, 40).Num(20).Word(Y, 60).Word(Pixel).Word(Off).Word(MenuCol, 14).Num(1);
  ASSERT_EQ(Run(c), 0);
  EXPECT_TRUE(MatchesGolden(view().BackBuffer().Bitmap(), "kims_input_field_graphic.png"));
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

using namespace kimsword;

// Frames, borders and buttons of the drawing statements on both screens.
class KimsDrawingGolden : public KimsStatements {
 protected:
  void Draw() {
    TBusCells border;
    border.Word(154).Num(2).Str("Frame").Word(X, 3).Num(30).Word(Y, 3).Num(8).Word(MenuCol, 15).Num(1);
    ASSERT_EQ(Run(border), 0);
    TBusCells line;
    line.Word(156).Word(X, 5).Num(26).Word(Y, 8).Num(1).Word(MenuCol, 14).Num(1);
    ASSERT_EQ(Run(line), 0);
    TBusCells ok;
    ok.Word(160).Num(1).Str("~O~k").Word(X, 6).Word(Y, 6).Word(MenuCol, 0).Num(7).Num(4).Word(M, 2);
    ASSERT_EQ(Run(ok), 0);
    TBusCells cancel;
    cancel.Word(160).Num(2).Str("Cancel").Word(X, 16).Word(Y, 6).Word(MenuCol, 0).Num(7).Num(4).Word(M, 2);
    ASSERT_EQ(Run(cancel), 0);
    TBusCells up;
    up.Word(160).Num(1);
    ASSERT_EQ(Run(up), 0);
    TBusCells down;
    down.Word(160).Num(2).Word(Down);
    ASSERT_EQ(Run(down), 0);
  }
};

TEST_F(KimsDrawingGolden, TextScreen) {
  Draw();
  panel().Update();
  EXPECT_TRUE(MatchesGolden(panel().Surface(), "kims_drawing_text.png"));
}

TEST_F(KimsDrawingGolden, GraphicScreen) {
  ApISetScreenMode(1);
  Draw();
  EXPECT_TRUE(MatchesGolden(view().BackBuffer().Bitmap(), "kims_drawing_graphic.png"));
}

}  // namespace
}  // namespace kv::test
