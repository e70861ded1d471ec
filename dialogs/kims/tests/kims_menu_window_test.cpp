// MENU, SHOWMENU and GETMARK with scripted keys and clicks on the text screen.
#include <fstream>

#include "dialogs/kims/kims_help.h"
#include "dialogs/kims/kims_menu_block.h"
#include "graphics/text_panel.h"
#include "dialogs/kims/tests/help_file_builder.h"
#include "dialogs/kims/tests/kims_menu_fixture.h"
#include "platform/codepage.h"
#include "platform/edit_control.h"
#include "shell/console/console_output.h"
#include "shell/console/keyboard.h"
#include "shell/console/line_edit.h"

namespace kv::test {
namespace {

using namespace kimsword;
using platform::FromUtf8;

// Runs whole menus from definition to result: a helper defines the fields, Play queues keys and
// clicks, and the MENU statement consumes them and writes to the test's variables. The watch
// callback runs before each event is handed out, so its counter says which keys the menu has
// already been given, and that is how a test captures a screen that is gone once the statement
// returns. A script therefore has to hold the keys that end the menu, and a counter in a callback
// has to be changed together with its script.
class KimsMenuWindow : public KimsStatements {
 protected:
  // INPMENU "IN": a title, "Name:" (text) at row 5 and "Size:" (real, MIN given) at row 6.
  void DefineInput(double minimum = 0) {
    ASSERT_EQ(Statement(kimsstatement::InpMenu, "in"), 0);
    TStatementBus title;
    title.Tag(kimsstatement::Field).Str("Input").Tag(X, 10).Tag(Y, 4);
    ASSERT_EQ(Run(title), 0) << title.Text();
    TStatementBus name;
    name.Tag(kimsstatement::Field).Tag(Lit).Str("Name:").Tag(X, 10).Tag(Y, 5).Tag(Length, 20);
    ASSERT_EQ(Run(name), 0) << name.Text();
    TStatementBus size;
    size.Tag(kimsstatement::Field).Tag(Val).Str("Size:").Tag(X, 10).Tag(Y, 6);
    // Zero stands for no MIN operand at all, so this helper cannot define a field whose minimum is
    // exactly 0.
    if (minimum != 0) size.Tag(Min, minimum);
    ASSERT_EQ(Run(size), 0) << size.Text();
    ASSERT_EQ(Statement(kimsstatement::EndMenu), 0);
  }
  // SELMENU "SEL": three number choices in rows 5..7.
  void DefineSelection() {
    ASSERT_EQ(Statement(kimsstatement::SelMenu, "sel"), 0);
    for (int k = 1; k <= 3; ++k) {
      TStatementBus f;
      // Row and value both follow from k: choice 2 stands in row 6 and returns 20, choice 3 in row
      // 7 and returns 30.
      f.Tag(kimsstatement::Field).Str("Choice " + std::to_string(k)).Tag(X, 10).Tag(Y, 4 + k).Tag(RetVol).Tag(Separator).Num(k * 10);
      ASSERT_EQ(Run(f), 0) << f.Text();
    }
    ASSERT_EQ(Statement(kimsstatement::EndMenu), 0);
  }
  // The extra operands come before the variables. The variables follow the order of the fields,
  // text first, and their values are what the menu starts with.
  int MenuIn(const std::string& name, double size, std::initializer_list<std::function<void(TStatementBus&)>> extra = {}) {
    TStatementBus m;
    m.Tag(kimsstatement::Menu).Str("in");
    for (const auto& e : extra) e(m);
    StrVar(m, kStr1, name);
    NumVar(m, kNum1, size);
    return Run(m);
  }
};

TEST_F(KimsMenuWindow, DownTypingAndEnterFillTheVariables) {
  DefineInput();
  std::string frame, edit;
  Play("{Down}12.345{Enter}", [&](size_t n) {
    if (n == 0) frame = Row(3, 9, 23);
    // {Down} and the six characters of 12.345 make seven events, so at 7 the field is still being
    // edited and {Enter} is next.
    if (n == 7 && LineEdit().Edit) edit = LineEdit().Edit->Text();
  });
  ASSERT_EQ(MenuIn("bolt", 0), 0);
  EXPECT_EQ(StrOf(kStr1), "bolt");
  EXPECT_DOUBLE_EQ(QelGetNumber(kNum1), 12.345);
  EXPECT_EQ(edit, "12.345");
  // Row 3 is the one above the title. The 23 cells are a corner, 20 line characters, the other
  // corner and one blank beside the window.
  EXPECT_EQ(frame, "\x9C" + std::string(20, '\xA0') + "\x8D ") << "the window's top frame row";
  // Items are counted from 1 with the title included: title 1, Name: 2, Size: 3.
  EXPECT_EQ(Kims.LastItem, 3);
  EXPECT_EQ(Row(5, 10, 5), std::string(5, ' ')) << "the screen comes back";
}

TEST_F(KimsMenuWindow, KeyBarShowsAndComesBack) {
  DefineInput();
  // The text is put where the key bar will appear, so the test can tell a restored row from one
  // that was merely cleared.
  ApIWriteAt("under the bar", 1, 1, 0x07);
  std::string bar;
  Play("{Esc}", [&](size_t n) {
    if (n == 0) bar = Row(1, 1, 80);
  });
  ASSERT_EQ(MenuIn("", 0), 0);
  // The expected text is 15 characters long, and FromUtf8 turns each into one byte, which is why
  // 15 bytes are compared.
  EXPECT_EQ(bar.substr(0, 15), FromUtf8(" F1-Справочник "));
  EXPECT_EQ(Row(1, 1, 13), "under the bar");
  TStatementBus noHelp;
  Play("{Esc}", [&](size_t n) {
    if (n == 0) bar = Row(1, 1, 13);
  });
  // With NOHELP the row must still hold the old text while the menu is open.
  ASSERT_EQ(MenuIn("", 0, {[](TStatementBus& c) { c.Tag(NoHelp); }}), 0);
  EXPECT_EQ(bar, "under the bar");
}

TEST_F(KimsMenuWindow, OffLeavesOnTheFirstMove) {
  DefineInput();
  TStatementBus hot;
  // The variable is named to HOTKEY before the menu runs, and the menu's ending key is then stored
  // in it.
  hot.Tag(kimsstatement::HotKey);
  NumVar(hot, kNum3, 0);
  ASSERT_EQ(Run(hot), 0) << hot.Text();
  // One key is enough: with OFF the move from Name: to Size: already ends the menu, and Size: is
  // reported as item 3.
  Play("{Down}");
  ASSERT_EQ(MenuIn("", 0, {[](TStatementBus& c) { c.Tag(Off); }}), 0);
  EXPECT_EQ(Kims.LastItem, 3);
  TStatementBus curpos;
  curpos.Tag(kimsstatement::CurPos);
  ASSERT_EQ(Run(curpos), 0) << curpos.Text();
  // CURPOS leaves its answer in the first argument cell of the operand bus, so it is read before
  // another statement is placed there.
  EXPECT_EQ(OperandBus.Cells[OperandBus.ArgBase()].Number(), 3);
  EXPECT_EQ(QelGetNumber(kNum3), 80) << "the hot-key variable gets the ending key's code";
}

TEST_F(KimsMenuWindow, EnterOnAFieldMovesOnAndOnTheLastEnds) {
  DefineInput();
  // The first {Enter} goes from Name: to Size:, the second is on the last field and closes the
  // menu.
  Play("abc{Enter}7{Enter}");
  ASSERT_EQ(MenuIn("", 0), 0);
  EXPECT_EQ(StrOf(kStr1), "abc");
  EXPECT_DOUBLE_EQ(QelGetNumber(kNum1), 7);
}

TEST_F(KimsMenuWindow, EscapeBelowTheMinimumKeepsTheWindowWithItsMessage) {
  // Size: starts at 0, below the minimum of 5, so the first {Esc} is refused.
  DefineInput(5);
  std::string message;
  // Escape shows the message (a key takes it away), the cursor is on Size:, 7 and Escape end.
  Play("{Esc}x7{Esc}", [&](size_t n) {
    if (n == 1) message = Row(1, 1, 80);
  });
  ASSERT_EQ(MenuIn("", 0), 0);
  EXPECT_NE(message.find(FromUtf8("Величина введенного числа меньше допустимой")), std::string::npos) << message;
  // The x was used up by the message and did not reach the field; otherwise the value could not be
  // a plain 7.
  EXPECT_DOUBLE_EQ(QelGetNumber(kNum1), 7);
}

TEST_F(KimsMenuWindow, AValidDateClosesTheMenuAndAWrongOneKeepsItWithTheMessage) {
  ASSERT_EQ(Statement(kimsstatement::InpMenu, "dt"), 0);
  TStatementBus title;
  title.Tag(kimsstatement::Field).Str("Order").Tag(X, 10).Tag(Y, 4);
  ASSERT_EQ(Run(title), 0) << title.Text();
  TStatementBus date;
  date.Tag(kimsstatement::Field).Tag(Date).Str("Date:").Tag(X, 10).Tag(Y, 5).Tag(Length, 20);
  ASSERT_EQ(Run(date), 0) << date.Text();
  ASSERT_EQ(Statement(kimsstatement::EndMenu), 0);
  auto menu = [&](const std::string& value) {
    TStatementBus m;
    m.Tag(kimsstatement::Menu).Str("dt");
    StrVar(m, kStr1, value);
    return Run(m);
  };
  Play("17-12-2026{Enter}");
  ASSERT_EQ(menu(""), 0);
  EXPECT_EQ(StrOf(kStr1), "17-12-2026");
  // Ten characters and {Enter} make 11 events.
  EXPECT_EQ(Played(), 11u) << "the Enter closed it";
  // A wrong date is refused with the message; the key after it takes the message away.
  std::string message;
  Play("32-13-2026{Enter}x1-1-2018{Enter}", [&](size_t n) {
    // The wrong date is also ten characters and {Enter}, so at 11 it has just been refused and the
    // x that removes the message is still to come.
    if (n == 11) message = Row(1, 1, 80);
  });
  ASSERT_EQ(menu(""), 0);
  EXPECT_NE(message.find(FromUtf8("Неправильный формат даты")), std::string::npos) << message;
  // The new typing replaced the refused text instead of being added to it, and the date is kept as
  // typed, without leading zeros.
  EXPECT_EQ(StrOf(kStr1), "1-1-2018");
}

TEST_F(KimsMenuWindow, RightButtonEndsASelectionWithTheCurrentValue) {
  DefineSelection();
  // The click lies at column 40, row 20, away from the three choices, so the result comes from the
  // cursor, which {Down} put on choice 2.
  Play("{Down}" + ClickAt(40, 20, true));
  TStatementBus m;
  m.Tag(kimsstatement::Menu).Str("sel");
  NumVar(m, kNum1, 0);
  ASSERT_EQ(Run(m), 0) << m.Text();
  EXPECT_EQ(QelGetNumber(kNum1), 20);
  // The right button is reported to the program as Escape: kind 1, code 27.
  EXPECT_EQ(ApIKeyKind, 1);
  EXPECT_EQ(ApIKeyCode, 27);
}

TEST_F(KimsMenuWindow, LeftClickPicksAChoice) {
  DefineSelection();
  Play(ClickAt(12, 7));
  TStatementBus m;
  m.Tag(kimsstatement::Menu).Str("sel");
  NumVar(m, kNum1, 0);
  ASSERT_EQ(Run(m), 0) << m.Text();
  EXPECT_EQ(QelGetNumber(kNum1), 30);
}

TEST_F(KimsMenuWindow, InsertMarksAndGetMarkHandsThemOut) {
  DefineSelection();
  // {Ins} leaves the cursor where it is: two {Down} after the first mark lead from choice 1 to
  // choice 3.
  Play("{Ins}{Down}{Down}{Ins}{Esc}");
  TStatementBus m;
  m.Tag(kimsstatement::Menu).Str("sel");
  NumVar(m, kNum1, 0);
  ASSERT_EQ(Run(m), 0) << m.Text();
  double got[3];
  for (double& g : got) {
    TStatementBus mark;
    mark.Tag(kimsstatement::GetMark).Str("sel");
    // The variable is set to -1 before each call, so a value left from the previous call cannot
    // pass for a new one.
    NumVar(mark, kNum2, -1);
    ASSERT_EQ(Run(mark), 0) << mark.Text();
    g = QelGetNumber(kNum2);
  }
  EXPECT_EQ(got[0], 10);
  EXPECT_EQ(got[1], 30);
  // When the marks run out GETMARK still succeeds and hands out 1e37, so a caller ends its loop on
  // the value and not on an error.
  EXPECT_EQ(got[2], 1e37);
  TStatementBus unknown;
  unknown.Tag(kimsstatement::GetMark).Str("none");
  NumVar(unknown, kNum2, 0);
  // An unknown menu name, in contrast, is an error.
  EXPECT_EQ(Run(unknown), 8) << unknown.Text();
}

TEST_F(KimsMenuWindow, NumbersFitTheirRoomOrAreRefused) {
  ASSERT_EQ(Statement(kimsstatement::InpMenu, "room"), 0);
  TStatementBus real;
  real.Tag(kimsstatement::Field).Tag(Val).Str("A").Tag(X, 10).Tag(Y, 5).Tag(Length, 5);  // room 3
  ASSERT_EQ(Run(real), 0) << real.Text();
  TStatementBus integer;
  integer.Tag(kimsstatement::Field).Tag(Int).Str("B").Tag(X, 10).Tag(Y, 6).Tag(Length, 8);
  ASSERT_EQ(Run(integer), 0) << integer.Text();
  ASSERT_EQ(Statement(kimsstatement::EndMenu), 0);
  auto show = [&](double a, double b) {
    TStatementBus s;
    s.Tag(kimsstatement::ShowMenu).Str("room").Num(a).Num(b);
    return Run(s);
  };
  ASSERT_EQ(show(1.5, 1), 0);
  EXPECT_EQ(Row(5, 12, 3), "1.5");
  ASSERT_EQ(show(12.345, 1), 0);
  // Six characters do not fit into three, so the fraction is dropped: 12.345 shows as 12 and a
  // blank.
  EXPECT_EQ(Row(5, 12, 3), "12 ");
  // The whole part 12345 alone needs five places, and digits before the point are not cut, so the
  // number is refused.
  EXPECT_EQ(show(12345.6, 1), 35);
  // 40000 is above 32767, the largest signed 16-bit number, and gets an error of its own,
  // different from the one for lack of room.
  EXPECT_EQ(show(1, 40000), 31);
  TStatementBus text;
  text.Tag(kimsstatement::ShowMenu).Str("room").Str("x");
  EXPECT_EQ(Run(text), 28) << text.Text();
}

TEST_F(KimsMenuWindow, OperandErrorsEndBeforeTheWindowOpens) {
  DefineInput();
  const int rows = ApIRows;
  struct {
    const char* what;
    std::function<void(TStatementBus&)> ops;
    int error;
  } cases[] = {
      {"Y on the last row", [rows](TStatementBus& c) { c.Tag(Y, rows); }, 45},
      {"CURPOS 0", [](TStatementBus& c) { c.Tag(CurPos, 0); }, 44},
      {"a number for the text field", [](TStatementBus& c) { c.Num(1).Num(2); }, 28},
  };
  for (const auto& k : cases) {
    TStatementBus m;
    m.Tag(kimsstatement::Menu).Str("in");
    k.ops(m);
    // The first two cases need valid variables after the faulty operand, so that it is the one
    // thing wrong. The third brings its own two values, the first of the wrong type.
    if (k.error != 28) {
      StrVar(m, kStr1, "");
      NumVar(m, kNum1, 0);
    }
    EXPECT_EQ(Run(m), k.error) << k.what << ": " << m.Text();
  }
  TStatementBus few;
  // The menu has two input fields: one variable gives 26, three give 27.
  few.Tag(kimsstatement::Menu).Str("in");
  StrVar(few, kStr1, "");
  EXPECT_EQ(Run(few), 26) << few.Text();
  TStatementBus many;
  many.Tag(kimsstatement::Menu).Str("in");
  StrVar(many, kStr1, "");
  NumVar(many, kNum1, 0);
  NumVar(many, kNum2, 0);
  EXPECT_EQ(Run(many), 27) << many.Text();
  TStatementBus unknown;
  unknown.Tag(kimsstatement::Menu).Str("nowhere");
  EXPECT_EQ(Run(unknown), 8) << unknown.Text();
}

TEST_F(KimsMenuWindow, F2FillsTheFieldFromTheCalculator) {
  DefineInput();
  // The first {Enter} works out 2+3, {Ctrl+Enter} takes the 5 into Size:, and the last {Enter}
  // closes the menu from its last field.
  Play("{Down}{F2}2+3{Enter}{Ctrl+Enter}{Enter}");
  ASSERT_EQ(MenuIn("", 0), 0);
  EXPECT_DOUBLE_EQ(QelGetNumber(kNum1), 5);
}

TEST_F(KimsMenuWindow, F6AndAClickOnTheKeyBarShowTheLimits) {
  DefineInput(-2);
  std::string text, real;
  // The limits show at 1, after {F6} on Name:, and at 4, after {F6}, x, {Down} and the click on
  // Size:. Each x takes a message away. The final {Esc} passes because 0 is not below -2.
  Play("{F6}x{Down}" + ClickAt(70, 1) + "x{Esc}", [&](size_t n) {
    if (n == 1) text = Row(1, 1, 80);
    if (n == 4) real = Row(1, 1, 80);
  });
  ASSERT_EQ(MenuIn("", 0), 0);
  EXPECT_NE(text.find(FromUtf8("Допустимая длина вводимой строки от 0 до 80 символов")), std::string::npos) << text;
  // No maximum was defined, so the upper limit shown is the default.
  EXPECT_NE(real.find(FromUtf8("Допустимые значения от -2.000E+00 до 1.000E+38")), std::string::npos) << real;
}

TEST_F(KimsMenuWindow, F1ShowsTheFieldsTopicAndAltF1TheContents) {
  std::vector<THelpTopicText> topics(2);
  topics[0] = {"CONTENTS", {"Contents page"}, {}};
  topics[1] = {"NAME", {"About names"}, {}};
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // HELPDATA names it, without its extension.
  std::ofstream(Dir() / "GUIDE.HLP", std::ios::binary) << BuildHelpFile(topics);
  TStatementBus helpData;
  helpData.Tag(kimsstatement::HelpData).Str("GUIDE");
  ASSERT_EQ(Run(helpData), 0) << helpData.Text();
  ASSERT_EQ(Statement(kimsstatement::InpMenu, "helped"), 0);
  TStatementBus name;
  name.Tag(kimsstatement::Field).Tag(Lit).Str("Name:").Tag(X, 10).Tag(Y, 5).Tag(Length, 20).Tag(kimsword::Help).Str("name");
  ASSERT_EQ(Run(name), 0) << name.Text();
  ASSERT_EQ(Statement(kimsstatement::EndMenu), 0);
  std::vector<std::string> shown;
  // F1 and Escape out of the help, Alt+F1 and Escape, Escape out of the menu.
  Play("{F1}{Esc}{Alt+F1}{Esc}{Esc}", [&](size_t) {
    // Of the five events, {F1}, {Alt+F1} and the last {Esc} are handed out with no help window
    // open. A row is therefore noted twice, before each {Esc} that closes the help.
    if (!KimsHelpWindowParts()) return;
    std::string row;
    // Columns 2 to 14 are 13 characters, the length of "Contents page"; the shorter "About names"
    // is padded with two blanks.
    for (int c = 2; c <= 14; ++c) row += static_cast<char>(ApICurrentTextPanel->CharAt(c, 1));
    shown.push_back(row);
  });
  TStatementBus m;
  m.Tag(kimsstatement::Menu).Str("helped");
  StrVar(m, kStr1, "");
  ASSERT_EQ(Run(m), 0) << m.Text();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "About names  ");
  EXPECT_EQ(shown[1], "Contents page") << "Alt+F1 shows the contents in the help window";
}

TEST_F(KimsMenuWindow, ALongMenuScrollsWithItsMarks) {
  ASSERT_EQ(Statement(kimsstatement::SelMenu, "long"), 0);
  const int rows = ApIRows;
  // There are five items more than the screen has rows and the first stands in row 4, so the menu
  // has to scroll.
  for (int k = 1; k <= rows + 5; ++k) {
    TStatementBus f;
    f.Tag(kimsstatement::Field).Str("Item " + std::to_string(k)).Tag(X, 10).Tag(Y, 3 + k).Tag(RetVol).Tag(Separator).Num(k);
    ASSERT_EQ(Run(f), 0) << f.Text();
  }
  ASSERT_EQ(Statement(kimsstatement::EndMenu), 0);
  std::string before, after;
  const int last = rows - 1;
  Play("{End}{Enter}", [&](size_t n) {
    if (n == 0) before = Row(4, 9, 1) + Row(last, 9, 1);
    // Seven characters hold "Item " and a two-digit number, so this expects a screen on which rows
    // + 5 has two digits.
    if (n == 1) after = Row(4, 9, 1) + Row(last, 9, 1) + Row(last, 10, 7);
  });
  TStatementBus m;
  m.Tag(kimsstatement::Menu).Str("long");
  NumVar(m, kNum1, 0);
  ASSERT_EQ(Run(m), 0) << m.Text();
  // At the start the upper cell is plain frame and the lower one has the mark. After {End} the
  // mark is at the top and the lower cell is blank.
  EXPECT_EQ(before, "\x8C>");
  EXPECT_EQ(after, "< Item " + std::to_string(rows + 5));
  EXPECT_EQ(QelGetNumber(kNum1), rows + 5);
}

}  // namespace
}  // namespace kv::test
