// The check list, the pop-up menu, the line and font lists and the file list as a program
// opens them through RUNDLL, the run's script answering (KV_KEYS as a person would act,
// KV_ANSWERS with the answer itself), and what each writes back.
#include <gtest/gtest.h>

#include <filesystem>

#include "planning/common/choosers.h"
#include "planning/common/tests/scenes/window_scenes.h"
#include "planning/common/tests/windows/program_run.h"
#include "platform/codepage.h"
#include "tests/support/golden_image.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;

// Of the three entries the second alone starts checked, so an untouched structure prints 010. The
// output is the call's result, a colon and the three Checked fields in row order.
const char* const kCheckProgram = R"(SYSTEM SETS
DEFINE STRUCT 1: "rem" = STRING 40, "Checked" = INTEGER
STRUCT 1, 1: "rem" = "Фреза"
STRUCT 1, 2: "rem" = "Сверло"
STRUCT 1, 2: "Checked" = 1
STRUCT 1, 3: "rem" = "Резец"
NN : INTEGER
SS : INTEGER
CC : INTEGER
SS = 1
CC = 3
RUNDLL NN = "KavCommon.dll":CheckMenu(SS, CC, SS)
PRINT NN, ":", STRUCT(1, 1, "Checked"), STRUCT(1, 2, "Checked"), STRUCT(1, 3, "Checked")
END
)";

// Every case runs the whole program anew, so each starts from 010 whatever the case before it did.
TEST(CheckMenuProgram, TheChecksComeBackOnOk) {
  test::TProgramRun run;
  struct TCase {
    const char* Env;
    const char* Out;
  };
  // The digits follow from 010. Pressing Фреза sets the first and pressing Сверло clears the
  // second, giving 100; inverting gives 101. Three Downs reach the third row and Space toggles it,
  // giving 011. After Отмена the result is 0 and the digits stay 010 although all rows had been
  // checked in the window: the checks are written back on OK alone.
  for (const TCase& c : {
           TCase{"KV_KEYS='{Press ОК}'", "1:010\n"},
           TCase{"KV_KEYS='{Press Фреза}{Press Сверло}{Press ОК}'", "1:100\n"},
           TCase{"KV_KEYS='{Press Выделить все}{Press ОК}'", "1:111\n"},
           TCase{"KV_KEYS='{Press Инвертировать выделение}{Press ОК}'", "1:101\n"},
           TCase{"KV_KEYS='{Press Выделить все}{Press Снять выделение}{Press ОК}'", "1:000\n"},
           TCase{"KV_KEYS='{Click 8 41}{Press ОК}'", "1:011\n"},  // the third row's box
           TCase{"KV_KEYS='{Down}{Down}{Down}{Space}{Enter}'", "1:011\n"},
           TCase{"KV_KEYS='{Press Выделить все}{Press Отмена}'", "0:010\n"},
           TCase{"KV_ANSWERS='1'", "1:010\n"},
           TCase{"", "0:010\n"},  // nobody answers: cancelled
       })
    EXPECT_EQ(run.Run(kCheckProgram, c.Env), c.Out) << c.Env << "\n" << run.Errors();
  // No entries: OK answers 1 and writes nothing.
  std::string none = kCheckProgram;
  // The 6 is the length of "CC = 3", which has to stand in the program in just this spelling: if
  // find does not meet it, replace throws out_of_range.
  none.replace(none.find("CC = 3"), 6, "CC = 0");
  EXPECT_EQ(run.Run(none, "KV_KEYS='{Press ОК}'"), "1:010\n") << run.Errors();
}

// The rows cover the cases of the menu: the third lies under the second, the fourth is disabled
// and the fifth names itself as its parent. The text stops before the call, because the test adds
// the remaining Enabled fields and the call after it.
const char* const kRecProgram = R"(SYSTEM SETS
DEFINE STRUCT 1: "rem" = STRING 40, "Enabled" = INTEGER, "Checked" = INTEGER, "Parent" = INTEGER
STRUCT 1, 1: "rem" = "Открыть"
STRUCT 1, 2: "rem" = "Недавние"
STRUCT 1, 3: "rem" = "деталь.kav"
STRUCT 1, 3: "Parent" = 2
STRUCT 1, 4: "rem" = "Закрыть"
STRUCT 1, 4: "Enabled" = 0
STRUCT 1, 5: "rem" = "Сам себе"
STRUCT 1, 5: "Parent" = 5
NN : INTEGER
SS : INTEGER
CC : INTEGER
ZZ : INTEGER
SS = 1
CC = 5
ZZ = 0
)";

TEST(RecMenuProgram, TheChosenRowOrMinusOne) {
  test::TProgramRun run;
  // Rows whose Enabled does not read stay enabled: set it for the others.
  const std::string enabled = "STRUCT 1, 1: \"Enabled\" = 1\nSTRUCT 1, 2: \"Enabled\" = 1\nSTRUCT 1, 3: \"Enabled\" = 1\n"
                              "STRUCT 1, 5: \"Enabled\" = 1\n";
  // Must come last when the pieces are joined: the program runs from top to bottom, so the Enabled
  // fields have to be set before RecMenu reads the structure, and END closes the text.
  const std::string call = "RUNDLL NN = \"KavCommon.dll\":RecMenu(SS, CC, ZZ)\nPRINT NN\nEND\n";
  struct TCase {
    const char* Env;
    const char* Out;
  };
  // The result is the row's number in the structure, not its place in the menu: the nested
  // деталь.kav gives 3. A direct answer obeys the same rule as a click, so answering 4, the
  // disabled row, gives -1 just as pressing it does.
  for (const TCase& c : {
           TCase{"KV_KEYS='{Press Открыть}'", "1\n"},
           TCase{"KV_KEYS='{Press деталь.kav}'", "3\n"},  // a nested item
           TCase{"KV_KEYS='{Press Сам себе}'", "5\n"},
           TCase{"KV_KEYS='{Press Закрыть}'", "-1\n"},   // disabled: chooses nothing
           TCase{"KV_KEYS='{Esc}'", "-1\n"},
           TCase{"KV_ANSWERS='3'", "3\n"},
           TCase{"KV_ANSWERS='4'", "-1\n"},
           TCase{"", "-1\n"},
       })
    EXPECT_EQ(run.Run(kRecProgram + enabled + call, c.Env), c.Out) << c.Env << "\n" << run.Errors();
}

// The arguments are the row's number, its parent's number and the item. "b" names row 1, which is
// already there, and goes under it. "c" names itself and "d" names row 9, which was not added, so
// both land at the top, leaving a, c and d there in the order they were added.
TEST(RecMenu, AParentThatIsNoEarlierRowPutsTheItemAtTheTop) {
  const auto item = [](const char* caption) {
    platform::TMenuItem m;
    m.Caption = caption;
    return m;
  };
  TfrmRecMenu w;
  w.AddItem(1, 0, item("a"));
  w.AddItem(2, 1, item("b"));
  w.AddItem(3, 3, item("c"));
  w.AddItem(4, 9, item("d"));
  // Asserted, not expected, because the lines below index the items up to 2.
  ASSERT_EQ(w.Menu().Items.size(), 3u);
  EXPECT_EQ(w.Menu().Items[0].SubItems.size(), 1u);
  EXPECT_EQ(w.Menu().Items[1].Caption, "c");
  EXPECT_EQ(w.Menu().Items[2].Caption, "d");
}

TEST(RecMenu, AnItemShowsItsPicture) {
  TfrmRecMenu w;
  platform::TMenuItem item;
  item.Caption = "Open";
  item.Picture = platform::TBitmap(16, 16);
  // A flat colour that the menu's other parts are not expected to use. The picture has 16 by 16,
  // that is 256 such pixels, so the limit of 50 leaves room for a picture drawn smaller or partly
  // covered.
  item.Picture.Canvas().Brush() = {0x00C000, platform::TBrushStyle::bsSolid};
  item.Picture.Canvas().FillRect({0, 0, 16, 16});
  w.AddItem(1, 0, item);
  platform::TMenuItem plain;
  plain.Caption = "Plain";
  w.AddItem(2, 0, plain);
  w.Menu().Popup(0, 0);
  const platform::TBitmap shown = w.Menu().Picture();
  int green = 0;
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x) green += shown.Pixel(x, y) == 0x00C000u;
  EXPECT_GT(green, 50) << "the picture stands before the caption";
}

// With ShowTrueType an outline font's row gets the two letters T, the second in grey; the
// selected row is filled with the list's own blue.
TEST(FontListBox, TrueTypeMarksAndTheSelection) {
  TFontListBox list;
  list.SetBounds(0, 0, 300, 120);
  list.SetItemHeight(22);
  list.FillWithScreenFonts();
  ASSERT_FALSE(list.Items.empty());
  EXPECT_EQ(list.ItemIndex(), 0) << "the first entry selected";
  // Counts the pixels of one colour in the strip at the left, columns 1 to 19, where the marks
  // stand. It repaints first, because the surface would otherwise still show the list as it was
  // before the last setting changed.
  const auto count = [&](platform::TColor colour) {
    list.Repaint();
    int n = 0;
    for (int y = 1; y < list.Height() - 1; ++y)  // inside the grey border
      for (int x = 1; x < 20; ++x) n += list.Surface().Pixel(x, y) == colour;
    return n;
  };
  // 8421504 is 0x808080, a middle grey. Finding none of it before the marks are turned on proves
  // that the count after it comes from the marks and not from the fonts' names or the border.
  EXPECT_EQ(count(8421504), 0);
  list.SetShowTrueType(true);
  EXPECT_GT(count(8421504), 5) << "the grey T of the rows below the selection";
  int blue = 0;
  for (int x = 1; x < 299; ++x) blue += list.Surface().Pixel(x, 5) == platform::TColor{15780518};
  EXPECT_GT(blue, 100);
}

// The second argument is the selected entry, which is itself tried first; -1 means none, and the
// search starts at the top. From 0, "abd" passes over "Abc" and "Xab" and gives 2. From 2, "x"
// runs to the end, starts over and finds "Xab" at 1. Latin letters match in either case, but "ё"
// passes over "Ёж" at 3 and finds "ёлка" at 4.
TEST(ListSearch, FromTheSelectedEntryThenFromTheFirst) {
  const std::vector<std::string> entries{"Abc", "Xab", "abd", platform::FromUtf8("Ёж"), platform::FromUtf8("ёлка")};
  EXPECT_EQ(SearchEntry(entries, -1, "a"), 0);
  EXPECT_EQ(SearchEntry(entries, 0, "ab"), 0);
  EXPECT_EQ(SearchEntry(entries, 0, "abd"), 2);
  EXPECT_EQ(SearchEntry(entries, 2, "x"), 1) << "wraps to the first";
  EXPECT_EQ(SearchEntry(entries, -1, platform::FromUtf8("ё")), 4) << "other letters match exactly";
  EXPECT_EQ(SearchEntry(entries, -1, "q"), -1);
}

// Holds the entries and the numbers but no call: each case adds its own incoming line, the call
// and END.
const char* const kListProgram = R"(SYSTEM SETS
DEFINE STRUCT 1: "str" = STRING 40
STRUCT 1, 1: "str" = "Abc"
STRUCT 1, 2: "str" = "Xab"
STRUCT 1, 3: "str" = "abd"
NN : INTEGER
SS : INTEGER
CC : INTEGER
SS = 1
CC = 3
)";

TEST(ListProgram, SearchConfirmAndCancel) {
  test::TProgramRun run;
  struct TCase {
    const char* Line;
    const char* Env;
    const char* Out;
  };
  // In the third case "x" selects Xab and Esc empties the search without moving the selection.
  // "ab" is then looked for from Xab onwards; Xab does not begin with it, so abd is found, while
  // the same keys with nothing selected find Abc. An entry matched by the incoming line comes back
  // in its own spelling: XAB returns as Xab. With no entry selected, Enter gives 0 and the line
  // stays as it came.
  for (const TCase& c : {
           TCase{"", "KV_KEYS='ab{Tab}{Enter}'", "1 Abc\n"},
           TCase{"", "KV_KEYS='abd{Tab}{Enter}'", "1 abd\n"},
           TCase{"", "KV_KEYS='x{Esc}ab{Tab}{Enter}'", "1 abd\n"},  // Esc empties the search, Xab stays selected
           TCase{"XAB", "KV_KEYS='{Tab}{Enter}'", "1 Xab\n"},       // the incoming line's entry
           TCase{"Xab", "KV_KEYS='{Tab}{Down}{Enter}'", "1 abd\n"},
           TCase{"nothing", "KV_KEYS='{Tab}{Enter}'", "0 nothing\n"},  // no entry selected
           TCase{"abd", "KV_KEYS='{Tab}{Esc}'", "0 abd\n"},
           TCase{"", "KV_ANSWERS='Xab'", "1 Xab\n"},
       }) {
    // The incoming line is pasted between quotes, so it must hold none itself. ^L$ hands over the
    // variable for writing, so PRINT shows what the window left in it. The std::string around the
    // first literal is needed because two plain literals cannot be joined with +.
    const std::string program = kListProgram + std::string("L$ = \"") + c.Line +
                                "\"\nRUNDLL NN = \"KavCommon.dll\":kvList(\"Строка\", SS, CC, SS, ^L$)\nPRINT NN, \" \", L$\nEND\n";
    EXPECT_EQ(run.Run(program, c.Env), c.Out) << c.Line << " " << c.Env << "\n" << run.Errors();
  }
}

TEST(FontListProgram, AFontIsChosen) {
  test::TProgramRun run;
  const std::string program = "NN : INTEGER\nF$ = \"\"\nRUNDLL NN = \"KavCommon.dll\":kvFontList(\"\", ^F$)\nPRINT NN, \" \", F$\nEND\n";
  // The search is typed in small letters, and its final "m" is what separates DejaVu Sans Mono
  // from DejaVu Sans. Both DejaVu names used here must be among the screen fonts.
  EXPECT_EQ(run.Run(program, "KV_KEYS='dejavu sans m{Tab}{Enter}'"), "1 DejaVu Sans Mono\n") << run.Errors();
  EXPECT_EQ(run.Run(program, "KV_ANSWERS='DejaVu Serif'"), "1 DejaVu Serif\n") << run.Errors();
  EXPECT_EQ(run.Run(program, ""), "0 \n") << run.Errors();
}

TEST(FileListProgram, RowsOfTheFilesAMaskNames) {
  test::TProgramRun run;
  fs::create_directories(run.Dir() / "plans" / "old");
  kv::test::WriteFileBytes(run.Dir() / "plans" / "a.txt", "1");
  kv::test::WriteFileBytes(run.Dir() / "plans" / "old" / "b.txt", "2");
  kv::test::WriteFileBytes(run.Dir() / "plans" / "c.dat", "3");
  // NN is handed over with ^ and receives the number of rows. The rows themselves go to the
  // structure, whose four fields take the path, the name, the folder and the extension with its
  // dot.
  const std::string program = R"(SYSTEM SETS
DEFINE STRUCT 1: "File" = STRING 255, "Name" = STRING 40, "Directory" = STRING 255, "Extension" = STRING 8
NN : INTEGER
SS : INTEGER
FF : INTEGER
SS = 1
FF = 1
RUNDLL "KavCommon.dll":kvGetFileList("plans\*.txt", FF, SS, ^NN)
PRINT NN
PRINT STRUCT$(1, 1, "File"), "|", STRUCT$(1, 1, "Name"), "|", STRUCT$(1, 1, "Directory"), "|", STRUCT$(1, 1, "Extension")
PRINT STRUCT$(1, 2, "File"), "|", STRUCT$(1, 2, "Name"), "|", STRUCT$(1, 2, "Directory"), "|", STRUCT$(1, 2, "Extension")
RUNDLL "KavCommon.dll":kvGetFileList("plans\*.none", FF, SS, ^NN)
PRINT NN
END
)";
  // The mask names the folder plans, yet the row from plans\old is there too: folders below are
  // searched with the same mask, and c.dat is left out. A mask that fits nothing sets the count to
  // 0. Paths come back with backslashes, written double here but single in the raw program text.
  EXPECT_EQ(run.Run(program), "2\nplans\\a.txt|a.txt|plans|.txt\nplans\\old\\b.txt|b.txt|plans\\old|.txt\n0\n")
      << run.Errors();
}

TEST(ChooserPictures, TheCheckMenuAndTheFontList) {
  EXPECT_TRUE(kv::test::MatchesGolden(test::CheckMenuScene()->Picture(), "planning_windows_check_menu.png"));
  EXPECT_TRUE(kv::test::MatchesGolden(test::FontListScene()->Picture(), "planning_windows_font_list.png"));
}

}  // namespace
}  // namespace kv::planning
