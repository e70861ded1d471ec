// The property inspector: the checks of typed cells with their messages, the check-box
// propagation (a radio child untouched), its picture with checks, images and cell styles, and
// a program that describes the rows in structures, clicks, edits and reads them back.
#include <gtest/gtest.h>

#include "planning/common/inspector.h"
#include "planning/common/tests/scenes/window_scenes.h"
#include "planning/common/tests/windows/program_run.h"
#include "platform/choice_dialogs.h"
#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "tests/support/golden_image.h"

namespace kv::planning {
namespace {

using platform::FromUtf8;

// A refused edit hands back the old text together with a message. An empty edit of a number cell
// is accepted but also ends as the old text, while an empty STRING cell really becomes empty.
TEST(Inspector, TypedCellsAreChecked) {
  // Both expected messages pass through FromUtf8 because the literals here are UTF-8 and the
  // checker's text is in the program's code page.
  const std::string realMessage = FromUtf8("Неверное значение параметра. Число должно быть вещественным.");
  const std::string intMessage = FromUtf8("Неверное значение параметра. Число должно быть целым.");
  struct TCase {
    const char* Type;
    const char* Old;
    const char* Edited;
    bool Accepted;
    std::string Text, Message;
  };
  // The first row also covers the decimal comma: "1,5" is accepted for REAL and comes back as
  // "1.5". A DATE cell takes "x" unchanged, so its text is not checked as a date.
  for (const TCase& c : {TCase{"REAL", "2", "1,5", true, "1.5", ""},
                         TCase{"REAL", "2", "abc", false, "2", realMessage},
                         TCase{"REAL", "2", "", true, "2", ""},
                         TCase{"INTEGER", "7", "", true, "7", ""},
                         TCase{"INTEGER", "7", "-12", true, "-12", ""},
                         TCase{"INTEGER", "7", "1.5", false, "7", intMessage},
                         TCase{"STRING", "a", "", true, "", ""},
                         TCase{"DATE", "a", "x", true, "x", ""}}) {
    const TCellCheck check = CheckCellText(c.Type, c.Old, c.Edited);
    EXPECT_EQ(check.Accepted, c.Accepted) << c.Type << " " << c.Edited;
    EXPECT_EQ(check.Text, c.Text) << c.Type << " " << c.Edited;
    EXPECT_EQ(check.Message, c.Message) << c.Type << " " << c.Edited;
  }
}

TEST(Inspector, ChecksReachEligibleChildrenAndAncestors) {
  TInspectorTree t;
  // Rows refer to each other by index, so a parent must be added before its children. The numbers
  // beside the calls below are those indexes.
  const auto add = [&](int parent, TCheckKind kind, bool box = true) {
    TInspectorRow r;
    r.Parent = parent;
    r.ShowCheckBox = box;
    r.Kind = kind;
    r.Expanded = true;
    r.Cells = {{"x"}};
    t.Rows.push_back(r);
    // The row is already in the vector here, so size minus one is its own index. A root has parent
    // -1 and is entered in no child list.
    if (parent >= 0) t.Rows[static_cast<size_t>(parent)].Children.push_back(static_cast<int>(t.Rows.size() - 1));
  };
  add(-1, ckThreeState);  // 0
  add(0, ckCheck);        // 1
  add(0, ckCheck);        // 2
  add(0, ckRadio);        // 3
  add(2, ckCheck);        // 4, below 2
  add(0, ckCheck, false); // 5, no box
  t.SetCheck(0, csChecked);
  EXPECT_EQ(t.Rows[1].State, csChecked);
  EXPECT_EQ(t.Rows[2].State, csChecked);
  EXPECT_EQ(t.Rows[4].State, csChecked) << "recursively";
  EXPECT_EQ(t.Rows[3].State, csUnchecked) << "a radio child is never changed by its parent";
  EXPECT_EQ(t.Rows[5].State, csUnchecked) << "nor a row without a box";
  // Row 2 is still checked at this point, so row 0 sees one checked and one unchecked child.
  // Unchecking row 2 next clears row 4 below it and ends the mix.
  t.SetCheck(1, csUnchecked);
  EXPECT_EQ(t.Rows[0].State, csGrayed) << "some checked, some not: a three-state parent greys";
  t.SetCheck(2, csUnchecked);
  EXPECT_EQ(t.Rows[4].State, csUnchecked);
  EXPECT_EQ(t.Rows[0].State, csUnchecked);
  // The box was unchecked, and a request for grey moves it on to checked: grey shows a mix of
  // children and cannot be set by hand here.
  t.SetCheck(0, csGrayed);
  EXPECT_EQ(t.Rows[0].State, csChecked) << "a three-state box cycles checked and unchecked";
  // A plain check box parent with mixed children is unchecked.
  t.Rows[0].Kind = ckCheck;
  // Changing the kind in the stored row recalculates nothing by itself. Row 0 still holds
  // csChecked until this call on its child updates it.
  t.SetCheck(1, csUnchecked);
  EXPECT_EQ(t.Rows[0].State, csUnchecked);
}

// The editors of a cell: a drop-down list of its choices, the "..." button's file and folder
// dialogs, a read-only cell or column that opens none.
TEST(Inspector, DropDownAndDialogCells) {
  TfrmInspector w;
  TInspectorTree& t = w.Tree();
  // The flag makes column 2 read-only as a whole, so its cells refuse an editor without a flag of
  // their own.
  t.Columns = {{"Name", false, 120}, {"Value", false, 160}, {"Fixed", true, 80}};
  TInspectorRow row;
  row.Cells = {{"Material"}, {"Steel"}, {"x"}};
  row.Cells[1].DropDown = true;
  row.Cells[1].List = {"Brass", "Steel", "Copper"};
  t.Rows.push_back(row);
  TInspectorRow file;
  file.Cells = {{"Drawing"}, {"none"}, {"y"}};
  // EditButton 1 makes the "..." button ask for a file, and 2 on the next row asks for a folder.
  file.Cells[1].EditButton = 1;
  t.Rows.push_back(file);
  TInspectorRow folder;
  folder.Cells = {{"Folder"}, {""}, {"z"}};
  folder.Cells[1].EditButton = 2;
  folder.Cells[0].ReadOnly = true;
  t.Rows.push_back(folder);
  w.Arrange(0, 0);

  ASSERT_TRUE(w.EditCell(0, 1));
  EXPECT_EQ(w.ListEditor().ItemIndex(), 1) << "the cell's text selected";
  ASSERT_TRUE(w.Press("Copper"));
  ASSERT_TRUE(w.FinishEdit());
  EXPECT_EQ(t.Rows[0].Cells[1].Text, "Copper");

  // The responder answers in place of the dialog, so it has to be set before the button is
  // pressed. It belongs to the platform and not to this window, hence the reset to nullptr
  // afterwards.
  platform::SetFileDialogResponder([](const platform::TFileDialogRequest&) -> std::optional<std::string> {
    return std::string("C:\\Plans\\part.dog");
  });
  ASSERT_TRUE(w.EditCell(1, 1));
  ASSERT_TRUE(w.Press("..."));
  // The chosen path stands in the editor first; the cell is read after FinishEdit has closed the
  // edit.
  EXPECT_EQ(w.Editor().Text(), "C:\\Plans\\part.dog");
  ASSERT_TRUE(w.FinishEdit());
  EXPECT_EQ(t.Rows[1].Cells[1].Text, "C:\\Plans\\part.dog");
  platform::SetFileDialogResponder(nullptr);

  std::string title;
  // The lambda holds a reference to the local title, so it must be removed before this test
  // returns.
  platform::SetChoiceDialogResponder([&](const platform::TChoiceRequest& r) -> std::optional<std::string> {
    title = r.Title;
    return std::string("/srv/plans");
  });
  ASSERT_TRUE(w.EditCell(2, 1));
  w.Browse();
  ASSERT_TRUE(w.FinishEdit());
  EXPECT_EQ(t.Rows[2].Cells[1].Text, "/srv/plans");
  EXPECT_EQ(title, FromUtf8("Выберите директорию"));
  platform::SetChoiceDialogResponder(nullptr);

  EXPECT_FALSE(w.EditCell(2, 0)) << "a read-only cell";
  EXPECT_FALSE(w.EditCell(0, 2)) << "a read-only column";
}

// The same scene and golden picture serve the test that shows the windows on an X server, so a
// changed picture concerns both.
TEST(Inspector, LooksAsDesignedWithChecksAndImages) {
  EXPECT_TRUE(kv::test::MatchesGolden(test::InspectorScene()->Picture(), "planning_windows_inspector.png"));
}

// Structure 1 is the main one: it names structure 2 for the columns and 3 for the rows, with their
// counts 1 and 5. "Parent" counts rows from 1, so rows 2 to 4 lie under "Детали". The PRINT line
// gives the button, four check states, the edited caption, the selected row and the expansion.
const char* const kInspectorProgram = R"(SYSTEM SETS
DEFINE STRUCT 1: "stColumns" = INTEGER, "TopColumns" = INTEGER, "stItems" = INTEGER, "TopItems" = INTEGER, "Selected" = INTEGER, "Buttons" = STRING 60, "Width" = INTEGER, "Height" = INTEGER
DEFINE STRUCT 2: "Caption" = STRING 40, "Width" = INTEGER
DEFINE STRUCT 3: "Caption" = STRING 60, "Parent" = INTEGER, "ShowCheckBox" = INTEGER, "CheckBoxType" = INTEGER, "Checked" = INTEGER, "DataType" = STRING 10, "Expand" = INTEGER
STRUCT 1, 1: "stColumns" = 2
STRUCT 1, 1: "TopColumns" = 1
STRUCT 1, 1: "stItems" = 3
STRUCT 1, 1: "TopItems" = 5
STRUCT 1, 1: "Buttons" = "Готово, Отмена"
STRUCT 2, 1: "Caption" = "Параметр"
STRUCT 2, 1: "Width" = 220
STRUCT 3, 1: "Caption" = "Детали"
STRUCT 3, 1: "ShowCheckBox" = 1
STRUCT 3, 1: "CheckBoxType" = 1
STRUCT 3, 1: "Expand" = 1
STRUCT 3, 2: "Caption" = "Вал"
STRUCT 3, 2: "Parent" = 1
STRUCT 3, 2: "ShowCheckBox" = 1
STRUCT 3, 3: "Caption" = "Втулка"
STRUCT 3, 3: "Parent" = 1
STRUCT 3, 3: "ShowCheckBox" = 1
STRUCT 3, 4: "Caption" = "Только одна"
STRUCT 3, 4: "Parent" = 1
STRUCT 3, 4: "ShowCheckBox" = 1
STRUCT 3, 4: "CheckBoxType" = 2
STRUCT 3, 5: "Caption" = "1.25"
STRUCT 3, 5: "DataType" = "REAL"
M$ = "x"
RUNDLL "KavCommon.dll":ShowModalInspector(^M$, 1, "Отметьте детали", "")
PRINT M$, "|", STRUCT(3, 1, "Checked"), STRUCT(3, 2, "Checked"), STRUCT(3, 3, "Checked"), STRUCT(3, 4, "Checked"), "|", STRUCT$(3, 5, "Caption"), "|", STRUCT(1, 1, "Selected"), "|", STRUCT(3, 1, "Expand")
END
)";

TEST(InspectorProgram, ChecksAndEditsComeBack) {
  test::TProgramRun run;
  std::string program = kInspectorProgram;
  // The main structure's number goes as an INTEGER variable.
  program.replace(program.find("M$ = \"x\"\n"), 9, "M$ = \"x\"\nSS : INTEGER\nSS = 1\n");
  // The count 9 is the length of the text sought, as in the replacement above. If the program's
  // spelling changes and find fails, replace throws out_of_range.
  program.replace(program.find("(^M$, 1, "), 9, "(^M$, SS, ");
  struct TCase {
    const char* Keys;
    const char* Out;
  };
  // Clicks are the tree's pixels: the header is 20 high, rows 19, a level indents 16.
  for (const TCase& c : {
           // Y 29 is the middle of the first row (20 + 9) and 48 that of the second (20 + 19 + 9);
           // x 36 is 20 plus one indent. The first case checks row 1 and with it rows 2 and 3, but
           // not the radio row 4: 1110. Four backspaces then empty "1.25" before "1,5" is typed.
           // With no keys the window ends as "Отмена" with nothing selected, -1.
           TCase{"{Click 20 29}{Press 1.25}{F2}{Backspace}{Backspace}{Backspace}{Backspace}1,5{Enter}{Press Готово}",
                 "Готово|1110|1.5|5|1\n"},
           TCase{"{Click 20 29}{Click 36 48}{Press Готово}", "Готово|1010|1.25|2|1\n"},  // grayed reads back as 1
           TCase{"{Press 1.25}{F2}{Backspace}{Backspace}{Backspace}{Backspace}abc{Enter}{Press Готово}",
                 "Готово|0000|1.25|5|1\n"},
           TCase{"", "Отмена|0000|1.25|-1|1\n"},
       })
    EXPECT_EQ(run.Run(program, std::string("KV_KEYS='") + c.Keys + "'"), c.Out) << c.Keys << "\n" << run.Errors();
  // The refused real number's message box, as a batch run reports it.
  run.Run(program, "KV_KEYS='{Press 1.25}{F2}{Backspace}x{Enter}{Press Готово}'");
  // One backspace and "x" turn "1.25" into "1.2x", which is no number. Errors() reads the err
  // file, which each run overwrites, so it must follow the run it is about.
  EXPECT_NE(run.Errors().find("[КАВРО-ТП] Неверное значение параметра. Число должно быть вещественным."), std::string::npos)
      << run.Errors();
}

TEST(InspectorProgram, WithoutAStructureItIsAMessageWindow) {
  test::TProgramRun run;
  // A structure number of 0 means there are no rows to show. No keys are given, so M$ changes from
  // "x" to "Отмена".
  EXPECT_EQ(run.Run("M$ = \"x\"\nZZ : INTEGER\nZZ = 0\nRUNDLL \"KavCommon.dll\":ShowModalInspector(^M$, ZZ, \"Готово\", \"\")\n"
                    "PRINT \"[\", M$, \"]\"\nEND\n"),
            "[Отмена]\n")
      << run.Errors();
}

}  // namespace
}  // namespace kv::planning
