// INPUTFLD, CHECKKEY, GETFILE with its file list, OPENFILE and SAVEFILE.
#include <fstream>

#include "dialogs/kims/tests/kims_menu_fixture.h"
#include "graphics/kgr_view.h"
#include "platform/edit_control.h"
#include "platform/file_dialog.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "shell/console/line_edit.h"

namespace kv::test {
namespace {

using namespace kimsword;

class KimsFields : public KimsStatements {};

// Each row is one INPUTFLD statement that must be refused with its own error number. No keys are
// played, because the refusal has to come before the edit.
TEST_F(KimsFields, InputFieldLimitsAreCheckedBeforeEditing) {
  struct {
    // The text rows show that MIN and MAX count characters when the variable is text: "ab" has 2
    // characters against MIN 3 and gives 68. For a number they bound the value: 50 against MAX 10
    // gives 32.
    const char* what;
    std::function<void(TStatementBus&)> cells;
    int error;
  } cases[] = {
      {"text MAX 300", [](TStatementBus& c) { StrVar(c, kStr1, "abc").Tag(Max, 300); }, 62},
      {"integer MAX 40000", [](TStatementBus& c) { NumVar(c, kNum1, 1).Tag(Int).Tag(Max, 40000); }, 64},
      {"integer MIN -40000", [](TStatementBus& c) { NumVar(c, kNum1, 1).Tag(Int).Tag(Min, -40000); }, 67},
      {"text MIN -1", [](TStatementBus& c) { StrVar(c, kStr1, "abc").Tag(Min, -1); }, 65},
      {"start above the maximum", [](TStatementBus& c) { NumVar(c, kNum1, 50).Tag(Max, 10); }, 32},
      {"start below the minimum", [](TStatementBus& c) { StrVar(c, kStr1, "ab").Tag(Min, 3); }, 68},
      {"text kind on a number", [](TStatementBus& c) { NumVar(c, kNum1, 1).Tag(Lit); }, 28},
      {"literal", [](TStatementBus& c) { c.Num(5); }, 60},
      {"off the console", [](TStatementBus& c) { StrVar(c, kStr1, "").Tag(X, 70).Num(20); }, 61},
  };
  for (const auto& k : cases) {
    // A fresh statement for each row, so that operands of the row before are not carried into the
    // next one.
    TStatementBus c;
    c.Tag(kimsstatement::InputFld);
    k.cells(c);
    EXPECT_EQ(Run(c), k.error) << k.what << ": " << c.Text();
  }
}

TEST_F(KimsFields, InputFieldEditsAndStoresWithTheHotKey) {
  // HOTKEY names kNum3 as the variable that receives the key ending an edit. It stays in force for
  // both INPUTFLD statements below, which do not mention kNum3 themselves.
  TStatementBus hot;
  hot.Tag(kimsstatement::HotKey);
  NumVar(hot, kNum3, 0);
  ASSERT_EQ(Run(hot), 0) << hot.Text();
  // Stays 0 if no edit control is up when the callback samples it, and the width check below then
  // fails.
  int width = 0;
  // The width is taken while the keys are still being played, at event index 2, partway through
  // the typing. After the statement has returned there may be no control left to ask.
  Play("{End}xyz{F1}", [&](size_t n) {
    if (n == 2 && LineEdit().Edit) width = LineEdit().Edit->Width();
  });
  TStatementBus c;
  c.Tag(kimsstatement::InputFld);
  StrVar(c, kStr1, "ab").Tag(X, 75).Tag(Y, 3);
  ASSERT_EQ(Run(c), 0) << c.Text();
  EXPECT_EQ(StrOf(kStr1), "abxyz");
  // No LENGTH is given, so the width follows from the start column: a field at X 75 is five cells
  // wide.
  EXPECT_EQ(width, 5 * ApICellWidth) << "the rest of the row";
  EXPECT_EQ(QelGetNumber(kNum3), 4059);

  Play("{End}7{Enter}");
  TStatementBus n;
  n.Tag(kimsstatement::InputFld);
  // 12.7 with INT is shown as 13, and a 7 typed at its end makes 137. Cutting the fraction off
  // instead would give 127.
  NumVar(n, kNum1, 12.7).Tag(Int).Tag(X, 5).Tag(Y, 5);
  ASSERT_EQ(Run(n), 0) << n.Text();
  EXPECT_EQ(QelGetNumber(kNum1), 137) << "INT starts from the rounded value";
  // This 13 is the code of Enter, stored through HOTKEY. That it equals the rounded start value is
  // a coincidence.
  EXPECT_EQ(QelGetNumber(kNum3), 13);
}

TEST_F(KimsFields, InputFieldRepeatsUntilTheValueIsWithinItsLimits) {
  // 99 is above MAX 50: the edit runs again and the value is typed anew.
  Play("99{Enter}{Backspace}{Backspace}42{Enter}");
  // The start value 0 lies within MAX 50, so the edit opens. The two Backspaces in the script
  // remove the refused 99, which is still in the field when the second round begins.
  TStatementBus n;
  n.Tag(kimsstatement::InputFld);
  NumVar(n, kNum1, 0).Tag(Int).Tag(Max, 50).Tag(X, 5).Tag(Y, 5);
  ASSERT_EQ(Run(n), 0) << n.Text();
  EXPECT_EQ(QelGetNumber(kNum1), 42);
}

TEST_F(KimsFields, ADateFieldTakesAValidDateAndEditsAWrongOneAgain) {
  // A start that is no date is refused before the edit; a wrong date typed is edited again.
  TStatementBus wrong;
  // The refusal is error 28, the number also given for a text kind on a numeric variable. No
  // script is set yet, as the edit must not start.
  wrong.Tag(kimsstatement::InputFld);
  StrVar(wrong, kStr1, "32-1-2000").Tag(Date).Tag(X, 5).Tag(Y, 5);
  EXPECT_EQ(Run(wrong), 28) << wrong.Text();
  // Ten Backspaces from the end clear the longest date used here, "32-13-2026". On a shorter one
  // such as "1-1-2000" the surplus presses find an empty field and change nothing.
  std::string erase = "{End}";
  for (int i = 0; i < 10; ++i) erase += "{Backspace}";
  // First round: day 32 and month 13 make no date, so Enter does not end the statement. Second
  // round: the wrong text is erased and a valid date is accepted.
  Play(erase + "32-13-2026{Enter}" + erase + "17-12-2026{Enter}");
  TStatementBus c;
  c.Tag(kimsstatement::InputFld);
  StrVar(c, kStr1, "1-1-2000").Tag(Date).Tag(X, 5).Tag(Y, 5);
  ASSERT_EQ(Run(c), 0) << c.Text();
  EXPECT_EQ(StrOf(kStr1), "17-12-2026");
}

// The same keys go to both kinds of field. The letter is dropped in each; the point is kept by the
// real field, giving 1.5, and dropped by the INT field, giving 15.
TEST_F(KimsFields, NumberFieldsTakeOnlyTheirKindOfCharacters) {
  Play("1a.5{Enter}");
  TStatementBus real;
  real.Tag(kimsstatement::InputFld);
  NumVar(real, kNum1, 0).Tag(X, 5).Tag(Y, 5);
  ASSERT_EQ(Run(real), 0) << real.Text();
  EXPECT_DOUBLE_EQ(QelGetNumber(kNum1), 1.5);

  Play("1a.5{Enter}");
  TStatementBus whole;
  whole.Tag(kimsstatement::InputFld);
  NumVar(whole, kNum1, 0).Tag(Int).Tag(X, 5).Tag(Y, 5);
  ASSERT_EQ(Run(whole), 0) << whole.Text();
  EXPECT_EQ(QelGetNumber(kNum1), 15);
}

TEST_F(KimsFields, CheckKeyReportsKeysClicksAndTheShiftState) {
  // Runs one CHECKKEY over the given keys and returns its first variable. The other two are left
  // in kNum2 and kNum3 for the caller to read before the next call. All three start at -1, so a
  // variable the statement did not store shows up.
  auto check = [&](const std::string& keys) {
    Play(keys);
    TStatementBus c;
    c.Tag(kimsstatement::CheckKey);
    NumVar(c, kNum1, -1);
    NumVar(c, kNum2, -1);
    NumVar(c, kNum3, -1);
    EXPECT_EQ(Run(c), 0) << c.Text();
    return QelGetNumber(kNum1);
  };
  // Set for the empty script alone and taken back before any key is played. CHECKKEY must return
  // with 0 here and not wait for input.
  SetConsoleInputExpected(true);
  EXPECT_EQ(check(""), 0) << "nothing pending";
  SetConsoleInputExpected(false);
  EXPECT_EQ(check("{Esc}"), 27);
  EXPECT_EQ(QelGetNumber(kNum2), 27);
  EXPECT_EQ(check("{F1}"), 4059);
  // A click is reported through the same variable as a key, with the number 10001 in place of a
  // key code.
  EXPECT_EQ(check(ClickAt(3, 3)), 10001);
  // Caps Lock is set directly on the keyboard state and not by the script, so it is also cleared
  // by hand at the end of the test.
  Keyboard().CapsLock = true;
  EXPECT_EQ(check("{Shift+A}"), 65);
  // The third variable is a sum of state bits: 3 for Shift plus 0x40 for Caps Lock, together 67.
  EXPECT_EQ(QelGetNumber(kNum3), 3 + 0x40) << "Shift and Caps Lock";
  Keyboard().CapsLock = false;
}

// One click supplies the position for all the statements in this test. The later ones play no new
// keys and still read the place where the mouse was left.
TEST_F(KimsFields, CheckKeyMousePlacesInCellsPixelsAndWorldCoordinates) {
  Play(ClickAt(11, 6));
  TStatementBus c;
  c.Tag(kimsstatement::CheckKey);
  NumVar(c, kNum1, 0);
  // Behind a separator the variable asks for a coordinate, X or Y, where the plain first variable
  // asks for the key.
  NumVar(c, kNum2, 0).Tag(Separator).Tag(X);
  NumVar(c, kNum3, 0).Tag(Separator).Tag(Y);
  ASSERT_EQ(Run(c), 0) << c.Text();
  EXPECT_EQ(QelGetNumber(kNum2), 11);
  EXPECT_EQ(QelGetNumber(kNum3), 6);

  TStatementBus px;
  px.Tag(kimsstatement::CheckKey).Tag(Pixel);
  NumVar(px, kNum2, 0).Tag(Separator).Tag(X);
  ASSERT_EQ(Run(px), 0) << px.Text();
  // Pixel places are reported counting from 1, while ApIMouseX counts from 0.
  EXPECT_EQ(QelGetNumber(kNum2), ApIMouseX + 1);

  // World coordinates from the view's origin and scale; a zero scale gives 0.
  auto world = [&](double scale) {
    // Sets the view and reads the X place back as (pixel - offsetX) / scaleX. With origin 10 and
    // scale 2, a mouse at pixel 110 would give 50.
    view().scaleX = scale;
    view().offsetX = 10;
    TStatementBus c;
    // The two names differ: kimsstatement::CheckKey is the statement, and the second is the word
    // from kimsword that selects world coordinates.
    c.Tag(kimsstatement::CheckKey).Tag(CheckKey);
    // The variable starts at 5, so the 0 expected for a zero scale must have been stored by the
    // statement.
    NumVar(c, kNum2, 5).Tag(Separator).Tag(X);
    EXPECT_EQ(Run(c), 0) << c.Text();
    return QelGetNumber(kNum2);
  };
  EXPECT_DOUBLE_EQ(world(2), (ApIMouseX - 10) / 2.0);
  EXPECT_EQ(world(0), 0);
}

class KimsFileList : public KimsStatements {
 protected:
  // Writes exactly one byte, which the full listing test relies on when it expects a size of 1.
  static void Touch(const std::filesystem::path& p) { std::ofstream(p) << "x"; }
  // Builds GETFILE with kStr1 as its target, emptied first, then lets each entry of ops append
  // operands in order. Returns the error number; a chosen name is read from kStr1 afterwards.
  int GetFile(std::initializer_list<std::function<void(TStatementBus&)>> ops) {
    TStatementBus c;
    c.Tag(kimsstatement::GetFile);
    StrVar(c, kStr1, "");
    for (const auto& o : ops) o(c);
    return Run(c);
  }
};

// Each statement breaks one operand rule. FULL at X 45 leaves too little room for the wide list
// and gives 42, while the same word at X 15 is accepted in the full mode test.
TEST_F(KimsFileList, OperandErrors) {
  EXPECT_EQ(GetFile({[](TStatementBus& c) { c.Tag(Full).Tag(X, 45); }}), 42);
  EXPECT_EQ(GetFile({[](TStatementBus& c) { c.Tag(Mask).Str("*.txt"); }}), 17);
  EXPECT_EQ(GetFile({[](TStatementBus& c) { c.Tag(Mask).Tag(Separator).Num(1); }}), 6);
  EXPECT_EQ(GetFile({[](TStatementBus& c) { c.Str("second"); }}), 30);
  EXPECT_EQ(GetFile({[](TStatementBus& c) { c.Tag(NoOut); }}), 1);
  // The mask is well formed here; 37 comes from its folder, which does not exist.
  EXPECT_EQ(GetFile({[](TStatementBus& c) { c.Tag(Mask).Tag(Separator).Str("missing\\*.*"); }}), 37);
  TStatementBus none;
  // Built without the helper, since the helper puts in the target variable whose absence is
  // tested.
  none.Tag(kimsstatement::GetFile).Tag(X, 10);
  EXPECT_EQ(Run(none), 41) << none.Text();
}

TEST_F(KimsFileList, AFolderOfThreeHundredFilesListsTheFirst255) {
  for (int k = 0; k < 300; ++k) {
    char name[16];
    // Three digits with leading zeros make the name order equal the number order, so the last
    // listed name can be worked out.
    std::snprintf(name, sizeof name, "F%03d.TXT", k);
    Touch(Dir() / name);
  }
  Play("{End}{Enter}");
  ASSERT_EQ(GetFile({}), 0);
  // End goes to item 255. Item 1 is "..", item 2 is F000 and item n is F(n-2), hence F253.
  EXPECT_EQ(StrOf(kStr1), "F253.TXT") << "\"..\" and the first 254 files";
  EXPECT_EQ(Kims.LastItem, 255);
}

TEST_F(KimsFileList, FoldersAreEnteredAndLeftByDotDot) {
  std::filesystem::create_directories(Dir() / "a_long_folder_name");
  Touch(Dir() / "a_long_folder_name" / "inner.txt");
  Touch(Dir() / "top.txt");
  Touch(Dir() / "other.dat");
  // Entries: "..", a_long_folder_name <D>, top.txt (other.dat is masked out). In the folder:
  // "..", inner.txt. Then ".." again and top.txt.
  Play("{Right}{Enter}{Enter}{Right}{Right}{Enter}");
  // The selection starts on ".." whenever a folder is shown. Right and Enter go into the folder,
  // Enter on ".." comes back, and two Rights pass the folder entry to reach top.txt. The result
  // has no folder part, because the folder was left again.
  ASSERT_EQ(GetFile({[](TStatementBus& c) { c.Tag(Mask).Tag(Separator).Str("*.txt"); }}), 0);
  EXPECT_EQ(StrOf(kStr1), "top.txt");

  Play("{Right}{Enter}{Right}{Enter}");
  ASSERT_EQ(GetFile({[](TStatementBus& c) { c.Tag(Mask).Tag(Separator).Str("*.txt"); }}), 0);
  EXPECT_EQ(StrOf(kStr1), "a_long_folder_name\\inner.txt") << "a long folder name stays whole";

  Play("{Esc}");
  // Leaving with Esc is not an error: the statement returns 0 and the target is empty.
  ASSERT_EQ(GetFile({}), 0);
  EXPECT_EQ(StrOf(kStr1), "");
}

TEST_F(KimsFileList, FullModeShowsTheDetailsAndMarksFolders) {
  std::filesystem::create_directories(Dir() / "SUB");
  Touch(Dir() / "A.TXT");
  std::string sub, file;
  // The rows are read at event 0, while the list is on the screen and before Esc takes it down.
  Play("{Esc}", [&](size_t n) {
    if (n == 0) {
      sub = Row(11, 16, 39);  // ".." first
      file = Row(12, 16, 39);
    }
  });
  ASSERT_EQ(GetFile({[](TStatementBus& c) { c.Tag(Full).Tag(X, 15); }}), 0);
  // The name fills nine columns and "<D>" follows it. The next twelve columns, where a file has
  // its size, stay blank for a folder.
  EXPECT_EQ(sub.substr(0, 12), "SUB      <D>");
  EXPECT_EQ(sub.substr(12, 12), std::string(12, ' '));
  // The size is right aligned and ends at index 21: five characters of name, sixteen blanks and
  // the 1 for the single byte written by Touch.
  EXPECT_EQ(file.substr(0, 22), "A.TXT" + std::string(16, ' ') + "1");
  // The time stamp changes with each run, so just its fixed separators are checked, the dash at 26
  // and the colon at 36.
  EXPECT_EQ(file[26], '-');
  EXPECT_EQ(file[36], ':');
}

TEST_F(KimsFileList, OpenAndSaveFileGoThroughThePlatformDialog) {
  platform::TFileDialogRequest asked;
  // Stands in for the user: a save request is answered with a name, an open request is cancelled.
  // The request is copied into asked so that it can be examined after the statement.
  platform::SetFileDialogResponder([&](const platform::TFileDialogRequest& r) -> std::optional<std::string> {
    asked = r;
    return r.Save ? std::optional<std::string>("out.txt") : std::nullopt;
  });
  TStatementBus open;
  open.Tag(kimsstatement::OpenFile);
  // The operands go by position: target variable, filter, folder, title, option words. The words
  // are separated by a comma here and match in any letter case.
  StrVar(open, kStr1, "start.txt").Str("Text|*.txt").Str("C:\\WORK").Str("Open").Str("filemustexist, ShowReadOnly");
  ASSERT_EQ(Run(open), 0) << open.Text();
  EXPECT_FALSE(asked.Save);
  EXPECT_EQ(asked.FileName, "start.txt");
  EXPECT_EQ(asked.Filter, "Text|*.txt");
  EXPECT_EQ(asked.Title, "Open");
  EXPECT_TRUE(asked.Options & platform::OFN_FILEMUSTEXIST);
  EXPECT_FALSE(asked.Options & platform::OFN_HIDEREADONLY);
  // Cancelling empties the variable; the "start.txt" it held before is not kept.
  EXPECT_EQ(StrOf(kStr1), "") << "cancelled";
  TStatementBus save;
  save.Tag(kimsstatement::SaveFile);
  StrVar(save, kStr1, "").Str("").Str("").Str("Save");
  ASSERT_EQ(Run(save), 0) << save.Text();
  EXPECT_TRUE(asked.Save);
  EXPECT_EQ(StrOf(kStr1), "out.txt");
  TStatementBus literal;
  literal.Tag(kimsstatement::OpenFile).Str("x");
  // A literal cannot receive the answer and gives 41, the number GETFILE gives when it has no
  // target.
  EXPECT_EQ(Run(literal), 41) << literal.Text();
  TStatementBus number;
  number.Tag(kimsstatement::OpenFile);
  StrVar(number, kStr1, "").Num(3);
  EXPECT_EQ(Run(number), 6) << number.Text();
  // The responder refers to the local asked, so it must be removed before this function returns.
  platform::SetFileDialogResponder(nullptr);
  unsigned ex;
  // Resizing is on unless the word takes it away, while EXNOPLACESBAR sets a bit in the separate
  // ex result.
  EXPECT_EQ(KimsFileDialogOptions("disablesizing exnoplacesbar", ex) & platform::OFN_ENABLESIZING, 0u);
  EXPECT_EQ(ex, platform::OFN_EX_NOPLACESBAR);
}

// The option words as the dialog on a screen is set up from them.
TEST_F(KimsFileList, OptionWordsSetTheScreenDialog) {
  platform::TFileDialogRequest asked;
  platform::SetFileDialogResponder([&](const platform::TFileDialogRequest& r) -> std::optional<std::string> {
    asked = r;
    // Every dialog is cancelled. The request recorded in asked is all the checks below need.
    return std::nullopt;
  });
  const struct {
    const char* words;
    // In the order of the columns: read-only box shown, box ticked, places bar, resizable,
    // existing files only, hidden files shown. The row without words gives the defaults: places
    // bar and resizing on, the rest off.
    bool box, ticked, places, resizable, existing, hidden;
  } cases[] = {
      {"", false, false, true, true, false, false},
      {"ShowReadOnly", true, true, true, true, false, false},  // holds "READONLY" too
      {"showreadonly disablesizing exnoplacesbar", true, true, false, false, false, false},
      {"FILEMUSTEXIST;forceshowhidden", false, false, true, true, true, true},
  };
  for (const auto& c : cases) {
    TStatementBus open;
    open.Tag(kimsstatement::OpenFile);
    StrVar(open, kStr1, "").Str("Text|*.txt|All|*.*").Str(Dir().string()).Str("Open").Str(c.words);
    ASSERT_EQ(Run(open), 0) << c.words;
    const platform::TFileDialogSettings s = platform::FileDialogSettings(asked);
    // The filter text is a list of pairs, label then pattern. Each pair becomes one entry, with
    // the pattern in brackets after the label.
    EXPECT_EQ(s.NameFilters, (std::vector<std::string>{"Text (*.txt)", "All (*.*)"}));
    // Both paths are resolved first, because a temporary folder can be reached through a symbolic
    // link and the plain texts may then differ.
    EXPECT_EQ(std::filesystem::canonical(s.Directory), std::filesystem::canonical(Dir())) << c.words;
    EXPECT_EQ(s.ReadOnlyBoxShown, c.box) << c.words;
    EXPECT_EQ(s.ReadOnlyBoxTicked, c.ticked) << c.words;
    EXPECT_EQ(s.PlacesBar, c.places) << c.words;
    EXPECT_EQ(s.Resizable, c.resizable) << c.words;
    EXPECT_EQ(s.ExistingOnly, c.existing) << c.words;
    EXPECT_EQ(s.HiddenShown, c.hidden) << c.words;
  }
  platform::SetFileDialogResponder(nullptr);
}

}  // namespace
}  // namespace kv::test
