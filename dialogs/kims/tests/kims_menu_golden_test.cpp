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

// Compares the pictures of menus, a file list, an input field and drawn frames and buttons with
// stored golden images, after running the statements that draw them. One fixture defines a menu
// before each test and the other keeps its drawing in one helper, so the same content is drawn on
// both screens. Text screen tests refresh the panel and compare its surface. Graphic screen tests
// switch the mode first, then draw and compare the view's back buffer.
class KimsGolden : public KimsStatements {
 protected:
  void SetUp() override {
    KimsStatements::SetUp();
    // With a blinking caret the picture would depend on the moment it is taken.
    platform::SetCaretBlinking(false);
    ASSERT_EQ(Statement(kimsstatement::InpMenu, "golden"), 0);
    TStatementBus title;
    // The title has no value type and takes no value. The three fields after it take one each, in
    // the order in which Show passes them.
    title.Tag(kimsstatement::Field).Str("Part data").Tag(X, 12).Tag(Y, 5);
    ASSERT_EQ(Run(title), 0) << title.Text();
    TStatementBus name;
    name.Tag(kimsstatement::Field).Tag(Lit).Str("Name:").Tag(X, 12).Tag(Y, 7).Tag(Length, 30);
    ASSERT_EQ(Run(name), 0) << name.Text();
    TStatementBus size;
    size.Tag(kimsstatement::Field).Tag(Val).Str("Size:").Tag(X, 12).Tag(Y, 8);
    ASSERT_EQ(Run(size), 0) << size.Text();
    TStatementBus date;
    date.Tag(kimsstatement::Field).Tag(Date).Str("Date:").Tag(X, 12).Tag(Y, 9);
    ASSERT_EQ(Run(date), 0) << date.Text();
    ASSERT_EQ(Statement(kimsstatement::EndMenu), 0);
  }
  // The extra words go between the menu's name and its values. The values follow the fields of
  // SetUp: text, real number, date.
  int Show(std::initializer_list<std::function<void(TStatementBus&)>> words) {
    TStatementBus s;
    s.Tag(kimsstatement::ShowMenu).Str("golden");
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
  ASSERT_EQ(Show({[](TStatementBus& c) { c.Tag(Border, 2); }}), 0);
  EXPECT_TRUE(MatchesGolden(view().BackBuffer().Bitmap(), "kims_menu_graphic.png"));
}

// A menu longer than the screen: the ">" mark of the hidden items stands in the frame's bottom
// row, and the frame's bevels are drawn again over it.
TEST_F(KimsGolden, ScrollMarkInTheFrameOnTheGraphicScreen) {
  ApISetScreenMode(1);
  ASSERT_EQ(Statement(kimsstatement::InpMenu, "long"), 0);
  TStatementBus name;
  name.Tag(kimsstatement::Field).Tag(Lit).Str("Name:").Tag(X, 12).Tag(Y, 4).Tag(Length, 30);
  ASSERT_EQ(Run(name), 0) << name.Text();
  // The lines ask for rows 5 to 44, which runs past the bottom of the screen and so makes the menu
  // scroll.
  for (int k = 0; k < 40; ++k) {
    TStatementBus line;
    line.Tag(kimsstatement::Field).Str("Line " + std::to_string(k + 1)).Tag(X, 12).Tag(Y, 5 + k);
    ASSERT_EQ(Run(line), 0) << line.Text();
  }
  ASSERT_EQ(Statement(kimsstatement::EndMenu), 0);
  TStatementBus s;
  // This menu has a single input field, so one value is enough.
  s.Tag(kimsstatement::ShowMenu).Str("long").Tag(Border, 2).Str("bolt M8");
  ASSERT_EQ(Run(s), 0) << s.Text();
  EXPECT_TRUE(MatchesGolden(view().BackBuffer().Bitmap(), "kims_menu_scroll_mark_graphic.png"));
}

TEST_F(KimsGolden, FileListWhileItRuns) {
  for (const char* name : {"ALPHA.TXT", "BETA.TXT", "GAMMA.DAT"}) std::ofstream(Dir() / name) << "x";
  std::filesystem::create_directories(Dir() / "SUB");
  bool compared = false;
  Play("{Right}{Esc}", [&](size_t n) {
    // At 1 the {Right} has been handed out and the {Esc} has not, so the list is still open with
    // the cursor moved.
    if (n != 1 || compared) return;
    compared = true;
    panel().Update();
    EXPECT_TRUE(MatchesGolden(panel().Surface(), "kims_file_list_text.png"));
  });
  TStatementBus c;
  c.Tag(kimsstatement::GetFile);
  StrVar(c, kStr1, "");
  ASSERT_EQ(Run(c), 0) << c.Text();
  // Proves that the callback reached the comparison; without this the test could pass with no
  // picture checked.
  EXPECT_TRUE(compared);
}

TEST_F(KimsGolden, InputFieldOnTheGraphicScreen) {
  ApISetScreenMode(1);
  TStatementBus c;
  c.Tag(kimsstatement::InputFld);
  // No keys are played in this test: the field is drawn with its value and the statement has to
  // return by itself.
  StrVar(c, kStr1, "shown only").Tag(X, 40).Num(20).Tag(Y, 60).Tag(Pixel).Tag(Off).Tag(MenuCol, 14).Num(1);
  ASSERT_EQ(Run(c), 0) << c.Text();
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
    TStatementBus border;
    border.Tag(kimsstatement::Border).Num(2).Str("Frame").Tag(X, 3).Num(30).Tag(Y, 3).Num(8).Tag(MenuCol, 15).Num(1);
    ASSERT_EQ(Run(border), 0) << border.Text();
    TStatementBus line;
    line.Tag(kimsstatement::BorderL).Tag(X, 5).Num(26).Tag(Y, 8).Num(1).Tag(MenuCol, 14).Num(1);
    ASSERT_EQ(Run(line), 0) << line.Text();
    TStatementBus ok;
    ok.Tag(kimsstatement::Button).Num(1).Str("~O~k").Tag(X, 6).Tag(Y, 6).Tag(MenuCol, 0).Num(7).Num(4).Tag(M, 2);
    ASSERT_EQ(Run(ok), 0) << ok.Text();
    TStatementBus cancel;
    cancel.Tag(kimsstatement::Button).Num(2).Str("Cancel").Tag(X, 16).Tag(Y, 6).Tag(MenuCol, 0).Num(7).Num(4).Tag(M, 2);
    ASSERT_EQ(Run(cancel), 0) << cancel.Text();
    // The last two statements give just the number of a button drawn above, so they have to come
    // after both full definitions.
    TStatementBus up;
    up.Tag(kimsstatement::Button).Num(1);
    ASSERT_EQ(Run(up), 0) << up.Text();
    TStatementBus down;
    down.Tag(kimsstatement::Button).Num(2).Tag(Down);
    ASSERT_EQ(Run(down), 0) << down.Text();
  }
};

TEST_F(KimsDrawingGolden, TextScreen) {
  Draw();
  panel().Update();
  EXPECT_TRUE(MatchesGolden(panel().Surface(), "kims_drawing_text.png"));
}

TEST_F(KimsDrawingGolden, GraphicScreen) {
  // The mode has to be set before Draw, since the comparison reads the graphic view.
  ApISetScreenMode(1);
  Draw();
  EXPECT_TRUE(MatchesGolden(view().BackBuffer().Bitmap(), "kims_drawing_graphic.png"));
}

}  // namespace
}  // namespace kv::test
