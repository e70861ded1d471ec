// The normal linear sizes: the text of the standard's values and its checks, the table the
// build writes and reads through the alias "gost", the picker's choice, keys and picture; the
// special symbols' palette.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include "cad/views/kcad_normal_sizes.h"
#include "graphics/vector_font_manager.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tests/inspector/sizes_scene.h"
#include "cad/views/tfkigideb_form.h"
#include "platform/codepage.h"
#include "platform/database.h"
#include "platform/database_aliases.h"
#include "platform/message_box.h"
#include "platform/modal_form.h"
#include "platform/process.h"
#include "platform/virtual_keys.h"
#include "tests/support/golden_image.h"

namespace kv::cad {
namespace {

// Follows the normal sizes from text to table to picker window, and then exercises the palette.
// Text goes through ReadNormSizeText directly or through the child process started on KV_GOSTROWS,
// and the picker forms read the resulting table through the alias. UseGostAlias therefore has to
// run before a form loads, and it sets the process-wide variable KV_DB_ALIASES, which the fixture
// clears after each test. Modal windows and message boxes are answered by responders, which are
// also process-wide and are put back after use.
std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(NormalSizesText, OurTextOfTheStandardReadsAndBadRowsAreRefused) {
  std::string error;
  const auto rows = ReadNormSizeText(ReadAll(KV_GOST_TEXT), error);
  ASSERT_EQ(error, "");
  // The later lines index rows up to 11, so a wrong count has to stop the test here.
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_DOUBLE_EQ(rows[0].Ra5, 0.1);
  EXPECT_DOUBLE_EQ(rows[10].Ra40[1], 10.5);
  EXPECT_DOUBLE_EQ(rows[11].RaDop[6], 23);
  EXPECT_EQ(rows[11].RaDop[7], 0);  // no eighth additional size there
  // A row that passes every check. Cases that need two rows put it first, so the fault then lies
  // in the second row or between the two.
  const std::string good = "1 | 1 1.2 | 1 1.1 1.2 1.4 | 1 1.05 1.1 1.15 1.2 1.3 1.4 1.5 |\n";
  struct Case {
    std::string text, fault;
  } cases[] = {
      {good + "1.6 | 1.6 2 | 1.6 1.8 2 2.2 | 1.6 1.7 1.8 1.9 2 2.1 2.2 2.4 | 1.65\n", ""},
      {"1 | 1 1.2 1.3 | 1 1.1 1.2 1.4 | 1 1.05 1.1 1.15 1.2 1.3 1.4 1.5 |\n", "line 1: too many values in a group"},
      {"1 | 1 1.2 | 1 1.1 1.2 1.4 | 1 1.05 1.1 1.15 1.3 1.2 1.4 1.5 |\n", "line 1: values not ascending"},
      {"1 | 1 1.2 | 1 1.1 1.25 1.4 | 1 1.05 1.1 1.15 1.2 1.3 1.4 1.5 |\n", "line 1: a Ra10 value missing from Ra20"},
      {"1 | 1 1.2 | 1 1.1 1.2 1.4 | 1 1.05 1.1 1.15 1.2 1.3 1.4 1.5 | 1.3\n",
       "line 1: an additional size that is in Ra40"},
      {good + "1.4 | 1.4 2 | 1.4 1.8 2 2.2 | 1.4 1.7 1.8 1.9 2 2.1 2.2 2.4 |\n",
       "line 1: a value not below the next Ra5 value"},
      {good + "0.5 | 0.5 0.6 | 0.5 0.55 0.6 0.7 | 0.5 0.52 0.55 0.57 0.6 0.65 0.7 0.75 |\n",
       "line 2: Ra5 values not ascending"},
      {"1 | 1 x | 1 1.1 1.2 1.4 | 1 1.05 1.1 1.15 1.2 1.3 1.4 1.5 |\n", "line 1: not a size: x"},
      {"1 | 1 1.2 | 1 1.1 1.2 1.4\n", "line 1: a Ra5 value and four groups expected"},
  };
  for (const Case& c : cases) {
    ReadNormSizeText(c.text, error);
    // The whole message is compared, so a text refused by a different check than the intended one
    // also fails.
    EXPECT_EQ(error, c.fault) << c.text;
  }
  std::string many;
  // Row i holds only values from i to i.8, all below the next row's i + 1, and its last group is
  // empty. Nothing but the number of rows can then be at fault.
  for (int i = 1; i <= 36; ++i) {
    const std::string v = std::to_string(i);
    many += v + " | " + v + " " + v + ".5 | " + v + " " + v + ".2 " + v + ".5 " + v + ".7 | " + v + " " + v + ".1 " +
            v + ".2 " + v + ".3 " + v + ".5 " + v + ".6 " + v + ".7 " + v + ".8 |\n";
  }
  // "36 |" occurs only at the start of the last row, so the cut leaves rows 1 to 35 whole. The
  // string still holds the fault of the last case above, so the empty result also shows that a
  // good read clears it.
  ReadNormSizeText(many.substr(0, many.rfind("36 |")), error);
  EXPECT_EQ(error, "");  // 35 rows
  ReadNormSizeText(many, error);
  EXPECT_EQ(error, "line 36: more than 35 rows");
}

// The tool takes the text file and the database path, and its exit code tells success (0) from
// refusal (1). A refused text must leave no database file behind, not even an empty one.
TEST(NormalSizesText, TheToolWritesAReadOnlyTableAndRefusesBadText) {
  kv::test::TempDir dir;
  const std::string bad = (dir / "bad.txt").string(), db = (dir / "bases" / "kavro.sqlite").string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the child process reads it.
  std::ofstream(bad) << "1 | 1 | 1 |\n";
  EXPECT_EQ(platform::WaitProcess(platform::StartProcess({KV_GOSTROWS, bad, db}), 100, {}), 1);
  EXPECT_FALSE(std::filesystem::exists(db));
  // Nothing in the test creates the "bases" folder, so the tool has to get it made.
  ASSERT_EQ(platform::WaitProcess(platform::StartProcess({KV_GOSTROWS, KV_GOST_TEXT, db}), 100, {}), 0);
  auto c = platform::db::NewConnection(platform::db::TDbDriver::Sqlite, db, "", "");
  c->Open();
  EXPECT_EQ(c->Query("select count(*) from \"Rows\"").rows[0][0].AsNumber(), 20);
  // Queries work over this same connection, while a delete and an update both throw.
  EXPECT_THROW(c->Execute("delete from \"Rows\""), platform::db::TDbError);
  EXPECT_THROW(c->Execute("update \"Rows\" set \"Ra5\" = 1"), platform::db::TDbError);
  // Counted again because a statement could throw and still have removed rows.
  EXPECT_EQ(c->Query("select count(*) from \"Rows\"").rows[0][0].AsNumber(), 20);
}

// Gives each test its own folder and collects the message boxes' texts, so that a test can tell a
// silent success from a reported failure.
class NormalSizes : public ::testing::Test {
 protected:
  void SetUp() override {
    // Answers each box with OK at once, since nobody is there to close it. The responder captures
    // this fixture, so it must be replaced before the fixture is destroyed.
    previousBox = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      messages.push_back(platform::ToUtf8(r.text));
      return platform::IDOK;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxResponder(previousBox);
    // UseGostAlias points the variable at a file in this test's folder, which must not stay in
    // force for later tests.
    unsetenv("KV_DB_ALIASES");
  }
  // A library folder of our own whose table has a row with an empty last Ra40 value.
  std::string OwnLibrary() {
    // The same "bases/kavro.sqlite" under the library folder that the alias is expected to lead
    // to.
    std::filesystem::create_directories(dir / "lib" / "bases");
    auto c = platform::db::NewConnection(platform::db::TDbDriver::Sqlite, (dir / "lib" / "bases" / "kavro.sqlite").string(),
                                         "", "");
    c->Open();
    // A zero stands for an empty field. Here the eighth Ra40 value and all eight additional sizes
    // are empty; in the next row only the first additional size, 2.05, is given.
    TNormSizeRow a{1, {1, 1.2}, {1, 1.1, 1.2, 1.4}, {1, 1.05, 1.1, 1.15, 1.2, 1.3, 1.4, 0}, {}};
    TNormSizeRow b{2, {2, 2.5}, {2, 2.2, 2.5, 2.8}, {2, 2.1, 2.2, 2.4, 2.5, 2.6, 2.8, 3}, {2.05}};
    WriteNormSizeTable(*c, {a, b});
    // UseGostAlias wants the library folder with its closing slash.
    return (dir / "lib").string() + "/";
  }
  kv::test::TempDir dir;
  platform::MessageBoxResponder previousBox;
  std::vector<std::string> messages;
};

TEST_F(NormalSizes, PresetChoosesTheNearestRa5ValueTheFirstOfTwoEquallyNear) {
  ASSERT_TRUE(test::UseGostAlias(dir.path(), std::string(KV_LIBRARY_DIR) + "/"));
  TnormLSizeSetForm form;
  // 13 is 3 away from both 10 and 16, so the lower value wins; 14 is 4 from 10 but 2 from 16.
  // Values beyond either end take the end value. The grid is filled down its columns, five values
  // in each: 630 has index 19, so it stands in column 3, row 4.
  struct Case {
    double value;
    const char* chosen;
    int col, row;
  } cases[] = {{0, "0.1", 0, 0}, {13, "10", 2, 0}, {14, "16", 2, 1}, {700, "630", 3, 4}, {1e9, "630", 3, 4}};
  for (const Case& c : cases) {
    form.Preset(c.value);
    EXPECT_EQ(form.Label2, c.chosen) << c.value;
    EXPECT_EQ(form.Ra5StringGrid.Col, c.col) << c.value;
    EXPECT_EQ(form.Ra5StringGrid.Row, c.row) << c.value;
  }
  ASSERT_TRUE(form.Loaded);
  EXPECT_EQ(form.Ra5StringGrid.Cell(0, 4), "0.63");
  EXPECT_EQ(form.Ra5StringGrid.Cell(4, 0), "");  // 20 values: four columns
  // The interval of 630 beside it.
  EXPECT_EQ(form.Ra10StringGrid.Cell(0, 1), "800");
  EXPECT_EQ(form.Ra40StringGrid.Cell(0, 7), "950");
  EXPECT_EQ(form.RaExtStringGrid.Cell(0, 0), "650");
  // 50 is 10 away from 40 and 13 away from 63. The same form is used again, so the side grids must
  // be refilled from the new row.
  form.Preset(50);
  EXPECT_EQ(form.Label2, "40");
  EXPECT_EQ(form.RaExtStringGrid.Cell(0, 7), "62");
}

// Values of the standard's printed table, a few in each field, read back from the table the
// build wrote, through the alias: the series' rounded values (11.5 and 120 of Ra40, not the
// Renard 11.8 and 118) and the additional sizes of both decades that have them.
TEST_F(NormalSizes, TheBuiltTableHoldsTheStandardsPrintedValues) {
  ASSERT_TRUE(test::UseGostAlias(dir.path(), std::string(KV_LIBRARY_DIR) + "/"));
  TnormLSizeSetForm form;
  ASSERT_TRUE(form.LoadTable());
  // Finds a row by its Ra5 value with a small tolerance. The pointer leads into form.Records, so
  // it holds only while the table isn't loaded again.
  const auto row = [&form](double ra5) -> const TNormSizeRow* {
    for (const TNormSizeRow& r : form.Records)
      if (std::fabs(r.Ra5 - ra5) < 1e-9) return &r;
    return nullptr;
  };
  std::vector<double> ra5;
  for (const TNormSizeRow& r : form.Records) ra5.push_back(r.Ra5);
  // Compares the whole list at once, so a missing, extra or misplaced row fails as well as a wrong
  // value.
  EXPECT_EQ(ra5, (std::vector<double>{0.1, 0.16, 0.25, 0.4, 0.63, 1, 1.6, 2.5, 4, 6.3, 10, 16, 25, 40, 63, 100, 160,
                                      250, 400, 630}));
  // Unlisted elements of dop are zero: {} means a row without additional sizes, and a closing 0
  // means that only seven are given.
  struct Case {
    double ra5;
    std::array<double, 2> ra10;
    std::array<double, 4> ra20;
    std::array<double, 8> ra40, dop;
  } cases[] = {
      {0.25, {0.25, 0.32}, {0.25, 0.28, 0.32, 0.36}, {0.25, 0.26, 0.28, 0.3, 0.32, 0.34, 0.36, 0.38}, {}},
      {2.5, {2.5, 3.2}, {2.5, 2.8, 3.2, 3.6}, {2.5, 2.6, 2.8, 3.0, 3.2, 3.4, 3.6, 3.8}, {}},
      {4, {4, 5}, {4, 4.5, 5, 5.6}, {4, 4.2, 4.5, 4.8, 5, 5.3, 5.6, 6}, {}},
      {6.3, {6.3, 8}, {6.3, 7.1, 8, 9}, {6.3, 6.7, 7.1, 7.5, 8, 8.5, 9, 9.5}, {}},
      {10, {10, 12}, {10, 11, 12, 14}, {10, 10.5, 11, 11.5, 12, 13, 14, 15}, {10.2, 10.8, 11.2, 11.8, 12.5, 13.5, 14.5, 15.5}},
      {25, {25, 32}, {25, 28, 32, 36}, {25, 26, 28, 30, 32, 34, 36, 38}, {27, 29, 31, 33, 35, 37, 39, 0}},
      {100, {100, 125}, {100, 110, 125, 140}, {100, 105, 110, 120, 125, 130, 140, 150}, {102, 108, 112, 115, 118, 135, 145, 155}},
      {160, {160, 200}, {160, 180, 200, 220}, {160, 170, 180, 190, 200, 210, 220, 240}, {165, 175, 185, 195, 205, 215, 230, 0}},
      {400, {400, 500}, {400, 450, 500, 560}, {400, 420, 450, 480, 500, 530, 560, 600}, {410, 440, 460, 490, 515, 545, 580, 615}},
      {630, {630, 800}, {630, 710, 800, 900}, {630, 670, 710, 750, 800, 850, 900, 950}, {650, 690, 730, 775, 825, 875, 925, 975}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ra5);
    const TNormSizeRow* r = row(c.ra5);
    // Stops the test before the null pointer would be used below.
    ASSERT_NE(r, nullptr);
    for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(r->Ra10[i], c.ra10[i], 1e-9) << "Ra10_" << i + 1;
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(r->Ra20[i], c.ra20[i], 1e-9) << "Ra20_" << i + 1;
    for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(r->Ra40[i], c.ra40[i], 1e-9) << "Ra40_" << i + 1;
    // The zeros are compared too, so an additional size that the standard doesn't have must read
    // back as 0.
    for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(r->RaDop[i], c.dop[i], 1e-9) << "RaDop_" << i + 1;
  }
}

TEST_F(NormalSizes, AnEmptyFieldLeavesItsCellEmptyAndTheKeysMoveBetweenTheSeries) {
  ASSERT_TRUE(test::UseGostAlias(dir.path(), OwnLibrary()));
  TnormLSizeSetForm form;
  form.Preset(1);
  EXPECT_EQ(form.Ra40StringGrid.Cell(0, 6), "1.4");
  // A stored zero shows as an empty cell, not as "0".
  EXPECT_EQ(form.Ra40StringGrid.Cell(0, 7), "");
  form.Preset(2);
  EXPECT_EQ(form.Ra40StringGrid.Cell(0, 7), "3");
  EXPECT_EQ(form.RaExtStringGrid.Cell(0, 0), "2.05");
  // End in Ra20 at row 3: the additional sizes at row 6; Home there: Ra10 at row 1.
  form.FocusGrid(1);
  form.Ra20StringGrid.Row = 3;
  form.SideKey(1, platform::VK_END);
  EXPECT_EQ(form.FocusedGrid(), 3);
  EXPECT_EQ(form.RaExtStringGrid.Row, 6);
  form.SideKey(3, platform::VK_HOME);
  EXPECT_EQ(form.FocusedGrid(), 0);
  EXPECT_EQ(form.Ra10StringGrid.Row, 1);
  EXPECT_EQ(form.Label2, "2.5");
  // Moving between the series keeps the place in the interval by scaling the row: Ra10 row 1 of 2
  // becomes Ra20 row 2 of 4, then Ra40 row 4 of 8, and the additional sizes keep row 4. Left in
  // the first grid and Right in the last change nothing. In this table row 4 of the additional
  // sizes is empty, yet the key still goes there.
  struct Step {
    uint16_t key;
    int grid, row;
  } steps[] = {{platform::VK_LEFT, 0, 1},  {platform::VK_RIGHT, 1, 2}, {platform::VK_RIGHT, 2, 4},
               {platform::VK_RIGHT, 3, 4}, {platform::VK_RIGHT, 3, 4}, {platform::VK_LEFT, 2, 4},
               {platform::VK_LEFT, 1, 2},  {platform::VK_END, 3, 4},   {platform::VK_HOME, 0, 1}};
  for (const Step& s : steps) {
    // The handler takes the key by reference and may change it, so it gets a copy and the step
    // keeps its own key for the messages.
    uint16_t key = s.key;
    form.Form.Events.KeyDown(key, 0);
    EXPECT_EQ(form.FocusedGrid(), s.grid) << s.key;
    // In the order of the indexes that FocusedGrid returns.
    const TNormSizeGrid* grids[] = {&form.Ra10StringGrid, &form.Ra20StringGrid, &form.Ra40StringGrid,
                                    &form.RaExtStringGrid};
    EXPECT_EQ(grids[s.grid]->Row, s.row) << s.key;
  }
}

TEST_F(NormalSizes, TheArrowsWalkTheGridsAndEnterInserts) {
  ASSERT_TRUE(test::UseGostAlias(dir.path(), std::string(KV_LIBRARY_DIR) + "/"));
  TnormLSizeSetForm form;
  form.Preset(10);
  // Down goes from 10 to 16, and Right moves one column, five values on, to 160. The second Right
  // stays in the last column, and the second Up stays at 10 instead of going round to 6.3 at the
  // foot of the column before.
  struct Step {
    uint16_t key;
    const char* chosen;
  } steps[] = {{platform::VK_DOWN, "16"},  {platform::VK_RIGHT, "160"}, {platform::VK_RIGHT, "160"},
               {platform::VK_LEFT, "16"},  {platform::VK_UP, "10"},     {platform::VK_UP, "10"}};
  for (const Step& s : steps) {
    EXPECT_TRUE(form.GridKey(s.key));
    EXPECT_EQ(form.Label2, s.chosen) << s.key;
  }
  EXPECT_EQ(form.Ra40StringGrid.Cell(0, 1), "10.5");  // the interval of 10 beside it
  // Once a side grid has the focus, GridKey moves in that grid and no longer in the Ra5 grid.
  form.FocusGrid(2);
  form.Ra40StringGrid.Row = 0;
  EXPECT_TRUE(form.GridKey(platform::VK_DOWN));
  EXPECT_EQ(form.Label2, "10.5");
  // False means that the key was not used by the picker.
  EXPECT_FALSE(form.GridKey('A'));
  EXPECT_TRUE(form.GridKey(platform::VK_RETURN));
  EXPECT_EQ(form.ModalResult, 1);
}

TEST_F(NormalSizes, AChosenCellIsInsertedAndAMissingTableIsReported) {
  ASSERT_TRUE(test::UseGostAlias(dir.path(), std::string(KV_LIBRARY_DIR) + "/"));
  TnormLSizeSetForm form;
  form.Preset(10);
  // Plays the user while Execute waits for its window: a click in the Ra40 column, then the insert
  // button. The rows are 17 high, so 17 * 3 + 5 falls in row 3, which holds 11.5 after 10, 10.5
  // and 11.
  const auto previous = platform::SetModalFormResponder([&](platform::TForm&, int& result) {
    form.Ra40StringGrid.DispatchMouseDown(platform::mbLeft, 0, 5, 17 * 3 + 5);
    form.Ra40StringGrid.DispatchMouseUp(platform::mbLeft, 0, 5, 17 * 3 + 5);
    form.insertButton.OnClick();
    result = form.ModalResult;
  });
  EXPECT_TRUE(form.Execute());
  platform::SetModalFormResponder(previous);
  EXPECT_EQ(form.Label2, "11.5");
  EXPECT_TRUE(messages.empty());
  // A library folder without the table.
  std::filesystem::create_directories(dir / "empty" / "bases");
  // Registers the same alias again in the same alias table, and the new folder takes the place of
  // the old one.
  ASSERT_TRUE(test::UseGostAlias(dir.path(), (dir / "empty").string() + "/"));
  TnormLSizeSetForm none;
  none.Preset(10);
  EXPECT_FALSE(none.Loaded);
  EXPECT_FALSE(none.Execute());
  // Preset and Execute both meet the missing table, but the user sees one message only.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Ошибка загрузки базы нормальных линейных размеров!");
}

TEST_F(NormalSizes, ThePickersPictureShowsTheSeriesOfTheChosenInterval) {
  ASSERT_TRUE(test::UseGostAlias(dir.path(), std::string(KV_LIBRARY_DIR) + "/"));
  TnormLSizeSetForm form;
  test::ShowSizesScene(form);
  // Checked before the picture, so a wrong choice shows up as a value and not only as differing
  // pixels.
  EXPECT_EQ(form.Label2, "12");
  EXPECT_TRUE(kv::test::MatchesGolden(form.Form.Picture(), "kcad_normal_sizes.png"));
}

TEST_F(NormalSizes, TheProgramEditorsSelectionTakesTheChosenSizeOrASymbol) {
  ASSERT_TRUE(test::UseGostAlias(dir.path(), std::string(KV_LIBRARY_DIR) + "/"));
  TFKigiDeb d;
  d.SetLines({"h=13+1"});
  TFKigiDebForm window(d, nullptr);
  // Stands for the wiring that redraws the window when the debugger's text changes. It holds a
  // reference to the window, so it is taken off again at the end of the test.
  d.OnChanged = [&window] { window.Refresh(); };
  window.Refresh();
  // Columns count from 0 and the end is exclusive: 2 to 4 selects "13".
  window.Memo->SetSelection(0, 2, 0, 4);
  std::string preset;
  const auto previous = platform::SetModalFormResponder([&](platform::TForm&, int& result) {
    // Read inside the responder, because this is the moment between the preset from the selection
    // and the user's own choice.
    preset = window.sizesForm->Label2;
    // 35 + 5 falls in the second Ra20 row, which holds 11 in the interval of 10.
    window.sizesForm->Ra20StringGrid.DispatchMouseDown(platform::mbLeft, 0, 5, 35 + 5);
    window.sizesForm->insertButton.OnClick();
    result = window.sizesForm->ModalResult;
  });
  EXPECT_TRUE(window.NormalSize());
  platform::SetModalFormResponder(previous);
  EXPECT_EQ(preset, "10");  // 13 lies as near to 10 as to 16: the first
  EXPECT_EQ(d.Lines()[0], "h=11+1");
  // Selects "+1", which the symbol then replaces. The palette isn't modal, so this part needs no
  // responder.
  window.Memo->SetSelection(0, 4, 0, 6);
  window.SpecialSymbols();
  ASSERT_TRUE(window.symbolsForm->Form.Visible());
  window.symbolsForm->ToolButton1Click(8);  // code 184
  EXPECT_EQ(d.Lines()[0], "h=11%B8");
  EXPECT_FALSE(window.symbolsForm->Form.Visible());
  d.OnChanged = nullptr;
}

TEST(SpecialSymbols, EachButtonInsertsItsCodeAsPercentAndTwoHexDigits) {
  EXPECT_EQ(SpecSymText(127), "%7F");
  EXPECT_EQ(SpecSymText(176), "%B0");
  // A code below 16 keeps its leading zero, so each code takes exactly three characters.
  EXPECT_EQ(SpecSymText(0x0A), "%0A");
  TFSelSpecSymNew palette;
  const auto& b = palette.ToolButtons.Buttons;
  // The buttons run through the codes in two blocks: 176 + 47 = 223, then 240 + 15 = 255, with 224
  // to 239 left out. The last two buttons add 124 and 127.
  EXPECT_EQ(b[0].Tag, 176);
  EXPECT_EQ(b[47].Tag, 223);
  EXPECT_EQ(b[48].Tag, 240);
  EXPECT_EQ(b[63].Tag, 255);
  EXPECT_EQ(b[64].Tag, 124);
  EXPECT_EQ(b[65].Tag, 127);
  // The program editor: the selection replaced, the caret after the three characters.
  auto editor = platform::TProgramEditor::New();
  editor->SetText("text(\"abc\")");
  editor->SetSelection(0, 6, 0, 9);
  // Target tells the palette where the text goes: 0 to the inspector's line editor, 1 to the
  // program editor, 2 to a table cell.
  palette.Target = 1;
  palette.ProgramEditor = editor.get();
  palette.ShowAt(10, 10);
  // The last button, by a click on it.
  const platform::TRect r = palette.ToolButtons.ButtonRect(65);
  // Pressing the button is enough, without a release.
  palette.ToolButtons.DispatchMouseDown(platform::mbLeft, 0, r.left + 5, r.top + 5);
  EXPECT_EQ(editor->Text(), "text(\"%7F\")");
  // The replaced selection began at column 6, and three characters were inserted.
  EXPECT_EQ(editor->CaretColumn(), 9);
  EXPECT_FALSE(palette.Form.Visible());
  // The inspector's line editor: at its caret.
  platform::TEditControl edit;
  edit.SetText("ab");
  edit.CaretToEnd();
  palette.Target = 0;
  palette.InspectorEdit = &edit;
  palette.ToolButton1Click(0);
  EXPECT_EQ(edit.Text(), "ab%B0");
  EXPECT_EQ(edit.CaretPosition(), 5);
  // A cell of the parameter table: appended there.
  std::string cell = "M";
  palette.Target = 2;
  palette.TableCol = 3;
  palette.TableRow = 4;
  // The palette doesn't change a cell itself: it hands over the stored column and row with the
  // text, and the caller does the appending.
  palette.AppendToTableCell = [&](int col, int row, const std::string& text) {
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 4);
    cell += text;
  };
  palette.ToolButton1Click(64);
  EXPECT_EQ(cell, "M%7C");
}

TEST(SpecialSymbols, TheButtonsShowTheVectorFontsGlyphs) {
  // A glyph is strokes; a code the font has no strokes for is a grey frame.
  const auto inked = [](const platform::TBitmap& b) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) n += (b.Pixel(x, y) & 0xFFFFFF) == 0;
    return n;
  };
  EXPECT_NE(FontManager().GetFont("FONT.FNT"), nullptr);
  // The fonts are laid out in code page 866: 0xF8 the degree sign, 0xFC the numero sign, 0xB0
  // to 0xDF the drawing characters (0xC5 a cross, 0xDB the full block).
  TVectorFont* font = FontManager().GetFont("FONT.FNT");
  ASSERT_NE(font, nullptr);
  const platform::TBitmap degree = SpecSymGlyph(0xF8, 20), numero = SpecSymGlyph(0xFC, 20);
  EXPECT_GT(inked(degree), 4);
  EXPECT_GT(inked(numero), inked(degree));
  for (int code = 176; code <= 223; ++code) {
    // Receives the font's drawing calls without a bitmap. Only LineTo is counted, since a MoveTo
    // leaves no mark.
    struct TCount : TFont2ViewStub {
      int lines = 0;
      void MoveTo(double, double) override {}
      void LineTo(double, double) override { ++lines; }
    } strokes;
    strokes.height = 10;
    font->DrawText(std::string(1, static_cast<char>(code)), strokes);
    EXPECT_GT(strokes.lines, 0) << code;
    // The strokes above prove that the font has the character; this proves that it also reaches
    // the button's bitmap.
    EXPECT_GT(inked(SpecSymGlyph(static_cast<uint8_t>(code), 20)), 8) << code;
  }
  // The cross: a column and a row inked over most of the cell.
  const platform::TBitmap cross = SpecSymGlyph(0xC5, 20);
  int longestColumn = 0, longestRow = 0;
  for (int i = 0; i < 20; ++i) {
    int column = 0, row = 0;
    // Adds up the black pixels of column i and of row i in one pass. Gaps don't reset the count,
    // so these are totals and not unbroken runs.
    for (int j = 0; j < 20; ++j) {
      column += (cross.Pixel(i, j) & 0xFFFFFF) == 0;
      row += (cross.Pixel(j, i) & 0xFFFFFF) == 0;
    }
    longestColumn = std::max(longestColumn, column);
    longestRow = std::max(longestRow, row);
  }
  EXPECT_GE(longestColumn, 12);
  EXPECT_GE(longestRow, 10);
  EXPECT_GT(inked(SpecSymGlyph(0xDB, 20)), inked(SpecSymGlyph(0xDC, 20)));  // a block, half a block
  // A font that can't be found gives a bitmap without black, not a failure.
  EXPECT_EQ(inked(SpecSymGlyph(0xF8, 20, "NOSUCH.FNT")), 0);
  TFSelSpecSymNew palette;
  test::ShowSymbolsScene(palette);
  EXPECT_TRUE(kv::test::MatchesGolden(palette.Form.Picture(), "kcad_symbols.png"));
}

}  // namespace
}  // namespace kv::cad
