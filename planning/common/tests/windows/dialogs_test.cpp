// The standard dialogs as a program calls them, answered by the run's script: the colour, the
// text input, the folder, the file (its name cleaned, the filter chosen written back, the current
// folder kept) and the date window with its calendar.
#include <gtest/gtest.h>

#include <filesystem>

#include "planning/common/common_exports.h"
#include "planning/common/date_window.h"
#include "platform/choice_dialogs.h"
#include "platform/file_dialog.h"
#include "planning/common/tests/scenes/window_scenes.h"
#include "planning/common/tests/windows/program_run.h"
#include "platform/virtual_keys.h"
#include "tests/support/golden_image.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;

// One program opens six dialogs, and the answers, parted by commas, are used up in the order of
// the calls. The comma at the end leaves an empty sixth answer, which cancels the second colour
// dialog. Adding, removing or moving a call shifts the answers of the calls after it.
TEST(DialogsProgram, ColourInputFolderAndFile) {
  test::TProgramRun run;
  fs::create_directory(run.Dir() / "Data");
  const std::string program = R"(SYSTEM SETS
DEFINE STRUCT 1: "InitialDir" = STRING 255, "FilterIndex" = INTEGER
STRUCT 1, 1: "InitialDir" = "Data"
STRUCT 1, 1: "FilterIndex" = 1
NN : INTEGER
CC : INTEGER
SS : INTEGER
SS = 1
CC = 255
RUNDLL NN = "KavCommon.dll":kvColorDialog(^CC)
PRINT "colour ", NN, " ", CC
V$ = "старое"
RUNDLL NN = "KavCommon.dll":kvInputQuery("Имя", "Введите имя", ^V$)
PRINT "input ", NN, " ", V$
D$ = "nowhere"
RUNDLL NN = "KavCommon.dll":SelectDir("Папка", "", ^D$)
PRINT "folder ", NN, " ", D$
F$ = "Data\a:b.txt"
RUNDLL NN = "KavCommon.dll":OpenDialog("Открыть", ^F$, "Текст|*.txt|Все|*.*", "txt")
PRINT "open ", NN, " ", F$
F$ = "x.txt"
RUNDLL NN = "KavCommon.dll":OpenDialogEx("Открыть", ^F$, "Текст|*.txt|Все|*.*", "txt", SS)
PRINT "openex ", NN, " ", F$, " ", STRUCT(1, 1, "FilterIndex")
RUNDLL NN = "KavCommon.dll":kvColorDialog(^CC)
PRINT "cancelled ", NN, " ", CC
END
)";
  // The cancelled colour dialog prints 65280, not the 255 the program began with: the first dialog
  // wrote its choice into CC and the cancelled one left it alone.
  EXPECT_EQ(run.Run(program, "KV_ANSWERS='65280,новое,Data,Data\\b.txt,Data\\c.dat,'"),
            "colour 1 65280\ninput 1 новое\nfolder 1 Data\nopen 1 Data\\b.txt\nopenex 1 Data\\c.dat 1\ncancelled 0 65280\n")
      << run.Errors();
}

TEST(DialogsProgram, TheFontDialogReadsAndWritesTheStructure) {
  test::TProgramRun run;
  // No FONTBOLD field: bold starts off and its write is refused without harm to the others.
  const std::string program = R"(SYSTEM SETS
DEFINE STRUCT 1: "FONTSIZE" = INTEGER, "FONTITALIC" = INTEGER, "FONTUNDERLINE" = INTEGER, "FONTSTRIKEOUT" = INTEGER, "FONTFACENAME" = STRING 60
STRUCT 1, 1: "FONTSIZE" = 10
STRUCT 1, 1: "FONTITALIC" = 1
STRUCT 1, 1: "FONTUNDERLINE" = 2
STRUCT 1, 1: "FONTFACENAME" = "DejaVu Sans"
NN : INTEGER
SS : INTEGER
CC : INTEGER
SS = 1
CC = 255
RUNDLL NN = "KavCommon.dll":kvFontDialog("", SS, ^CC)
PRINT NN, " ", STRUCT(1, 1, "FONTSIZE"), " ", STRUCT(1, 1, "FONTITALIC"), STRUCT(1, 1, "FONTUNDERLINE"), STRUCT(1, 1, "FONTSTRIKEOUT"), " ", STRUCT$(1, 1, "FONTFACENAME"), " ", CC
END
)";
  // The answer holds the face, the size, the style letters and the colour. "bs" sets bold and
  // strikeout, so the three printed styles go from 1, 2 and 0 to 001: italic and underline are
  // cleared, strikeout is set, and bold has no field to show in.
  EXPECT_EQ(run.Run(program, "KV_ANSWERS='DejaVu Serif;14;bs;65280'"), "1 14 001 DejaVu Serif 65280\n") << run.Errors();
  // An empty answer cancels: the result is 0 and the structure and the colour keep what the
  // program gave them, down to the underline's 2.
  EXPECT_EQ(run.Run(program, "KV_ANSWERS=''"), "0 10 120 DejaVu Sans 255\n") << run.Errors();
}

TEST(FontDialog, TheRequestStartsFromTheStructure) {
  platform::TChoiceRequest asked;
  // The responder stands in the dialog's place: it keeps the request for the checks below and
  // returns nullopt, which counts as cancelled, so RunFontDialog gives no choice.
  platform::SetChoiceDialogResponder([&](const platform::TChoiceRequest& r) -> std::optional<std::string> {
    asked = r;
    return std::nullopt;
  });
  const std::optional<platform::TFontChoice> none = platform::RunFontDialog({"DejaVu Sans", 12, platform::fsItalic, 255});
  EXPECT_FALSE(none);
  EXPECT_EQ(asked.Kind, platform::TChoiceRequest::ckFont);
  EXPECT_EQ(asked.FontFace, "DejaVu Sans");
  EXPECT_EQ(asked.FontPoints, 12);
  EXPECT_EQ(asked.FontStyle, unsigned{platform::fsItalic});
  // The responder holds a reference to the local request and is set outside this test, so it must
  // be taken away before the test ends. Otherwise a later dialog in the same process would write
  // to a variable that is gone.
  platform::SetChoiceDialogResponder(nullptr);
}

TEST(DateWindow, TheCalendar) {
  // Days are counted from Monday as 0, so Saturday is 5 and Friday, 1 March 2024, is 4.
  EXPECT_EQ(WeekdayOf({2026, 12, 19}), 5) << "a Saturday";
  EXPECT_EQ(WeekdayOf({2024, 3, 1}), 4);
  // The day is cut to the length of the month reached: 31 January plus one month is 29 February in
  // the leap year 2024. Going back from January also lowers the year.
  EXPECT_EQ(AddMonths({2024, 1, 31}, 1), (TDay{2024, 2, 29}));
  EXPECT_EQ(AddMonths({2024, 1, 15}, -1), (TDay{2023, 12, 15}));
  EXPECT_EQ(AddDays({2024, 2, 28}, 2), (TDay{2024, 3, 1}));
  EXPECT_EQ(DayText({2024, 3, 5}), "05.03.2024");
  TfrmDate w;
  EXPECT_EQ(w.Calendar().Date, Today()) << "it starts at today";
  w.Calendar().SetDate({2024, 3, 15});
  // Down moves a week and VK_NEXT a month: 15 March becomes 22 March, then 22 April.
  w.Calendar().HandleKey(platform::VK_DOWN);
  w.Calendar().HandleKey(platform::VK_NEXT);
  EXPECT_EQ(w.Calendar().Date, (TDay{2024, 4, 22}));
  EXPECT_TRUE(kv::test::MatchesGolden(test::DateScene()->Picture(), "planning_windows_date.png"));
}

// D$ starts as "x", so the empty brackets after Esc show that cancelling empties the text, where
// the other dialogs leave theirs alone. The answer 1.3.24 shows that one-digit days and months and
// a two-digit year are read and come back in full form.
TEST(DateProgram, ADayIsChosenOrTheTextEmptied) {
  test::TProgramRun run;
  const std::string program = "D$ = \"x\"\nRUNDLL \"KavCommon.dll\":kvDateDialog(^D$)\nPRINT \"[\", D$, \"]\"\nEND\n";
  EXPECT_EQ(run.Run(program, "KV_ANSWERS='1.3.24'"), "[01.03.2024]\n") << run.Errors();
  EXPECT_EQ(run.Run(program, "KV_KEYS='{Esc}'"), "[]\n") << run.Errors();
  const TDay today = Today();
  // AddDays carries the date over the end of a month or a year, so the expected text holds on
  // whatever day the test runs.
  const TDay next = AddDays(today, 1);
  EXPECT_EQ(run.Run(program, "KV_KEYS='{Right}{Enter}'"), "[" + DayText(next) + "]\n") << run.Errors();
}

}  // namespace
}  // namespace kv::planning

namespace kv::planning {
namespace {

TEST(OpenDialog, StartsInTheIncomingFolderWithTheNameCleanedAndKeepsTheCurrentFolder) {
  platform::TFileDialogRequest asked;
  // Setting the current folder to / imitates a dialog in which the user wandered off. OpenDialog
  // has to put the old folder back even though nullopt cancels it.
  platform::SetFileDialogResponder([&](const platform::TFileDialogRequest& r) -> std::optional<std::string> {
    asked = r;
    std::filesystem::current_path("/");  // a dialog that changes the folder
    return std::nullopt;
  });
  const auto before = std::filesystem::current_path();
  // OpenDialog takes the address of a pointer to text it may write, so this is an array and not a
  // literal.
  char text[] = "C:\\Data\\a:b.txt";
  char* file = text;
  EXPECT_EQ(OpenDialog("T", &file, "Text|*.txt", "txt"), 0);
  EXPECT_EQ(asked.InitialDir, "C:\\Data\\");
  // Only the colon inside the name is dropped; the one after the drive letter stays. The cleaning
  // is done for the request, and the caller's own text still reads a:b.txt after the cancel.
  EXPECT_EQ(asked.FileName, "C:\\Data\\ab.txt");
  EXPECT_EQ(asked.Title, "T");
  EXPECT_EQ(std::string(file), "C:\\Data\\a:b.txt") << "cancelled: untouched";
  EXPECT_EQ(std::filesystem::current_path(), before);
  // Removes the responder before the request it refers to goes out of scope.
  platform::SetFileDialogResponder(nullptr);
}

}  // namespace
}  // namespace kv::planning
