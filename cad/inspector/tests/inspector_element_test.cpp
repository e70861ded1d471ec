// Element mode: the rows of each element code from the built DogInsp.SET, their values as
// text and back, typed keys, the drop-down list, element edits written back and the hatch
// defaults; and the tool that builds the two files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "cad/inspector/insp_tables.h"
#include "cad/inspector/tests/inspector_scene.h"
#include "cad/inspector/tfinspect.h"
#include "graphicsdb/format/dog_records.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "tests/support/command_output.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

using test::FakeInsp;
using test::GetReal;
using test::PutReal;

std::string U(const char* utf8) { return platform::FromUtf8(utf8); }

class InspectorElement : public ::testing::Test {
 protected:
  void SetUp() override {
    test::InstallFakeInspRunTime();
    FakeInsp().Calls.clear();
    test::PutCircle();
    form = std::make_unique<TFInspect>(nullptr, KV_LIBRARY_DIR);
    test::LinkForTests(*form);
    form->Link.ConfDir = [this] { return dir.path(); };
  }
  // The grid row of the row named so; -1 when none.
  int RowNamed(const char* utf8) const {
    for (size_t g = 0; g < form->SG_Name.Cells.size(); ++g)
      if (form->SG_Name.Cells[g] == platform::FromUtf8(utf8)) return static_cast<int>(g);
    return -1;
  }
  std::string Cell(const char* utf8) const {
    const int g = RowNamed(utf8);
    return g < 0 ? "<none>" : form->SG_Value.Cells[static_cast<size_t>(g)];
  }
  kv::test::TempDir dir;
  std::unique_ptr<TFInspect> form;
};

TEST(InspectorFiles, EveryInspectedCodeHasRowsThatFitItsRecord) {
  const std::filesystem::path rows = std::filesystem::path(KV_LIBRARY_DIR) / "DogInsp.SET";
  ASSERT_TRUE(std::filesystem::exists(rows));
  for (int code = 1; code <= 30; ++code) {
    if (code == 28) continue;
    const TInspRowTable t = InspReadRowTable(rows, code);
    EXPECT_EQ(InspCheckRowsAgainstRecord(code, t), "") << code;
    if (code == 12 || code == 23) {
      EXPECT_EQ(t.Count, 0) << code;  // no record to show
      continue;
    }
    EXPECT_GE(t.Count, 2) << code;
    EXPECT_FALSE(t.Title.Empty()) << code;
    bool layer = false, colour = false;
    for (int i = 0; i < t.Count; ++i) {
      layer = layer || (t.Offset[i] == 5 && t.Type[i] == itByte);
      colour = colour || (t.Offset[i] == 6 && t.Type[i] == itByte);
    }
    // Every drawing element shows its layer and colour.
    if (code >= 4 && code != 21 && code != 22 && code != 24) {
      EXPECT_TRUE(layer && colour) << code;
    }
  }
  EXPECT_EQ(InspReadRowTable(rows, 28).Count, 0);
  const TInspValueList lines = InspReadValueList(std::filesystem::path(KV_LIBRARY_DIR) / "DogSets.SET", 1);
  ASSERT_GE(lines.Count, 3);
  EXPECT_EQ(lines.Texts[1].Str(), U("Сплошная основная"));
  EXPECT_EQ(lines.Codes[1].Str(), "1");
}

// The tool refuses what does not fit and writes nothing then.
TEST(InspectorFiles, TheToolRefusesRowsOutsideTheirRecordOrSharingBytes) {
  kv::test::TempDir dir;
  const std::string source = std::string(KV_INSP_DATA) + "/DogInsp.txt";
  std::ifstream in(source);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case {
    const char* Name;
    std::string From, To;
  } cases[] = {
      {"outside", "Радиус       | 24 | real", "Радиус       | 25 | real"},    // 25..30 past the 30 bytes
      {"shared", "Радиус       | 24 | real", "Радиус       | 22 | real"},     // on the Y centre's bytes
      {"wrong mode", "Радиус       | 24 | real", "Радиус       | 24 | real | tenths"},
      {"missing code", "[27] Заливка", "[28] Заливка"},
  };
  for (const Case& c : cases) {
    std::string text = good;
    const size_t at = text.find(c.From);
    ASSERT_NE(at, std::string::npos) << c.Name;
    text.replace(at, c.From.size(), c.To);
    const auto rows = dir / "rows.txt";
    std::ofstream(rows) << text;
    const auto out = dir / (std::string(c.Name) + ".SET");
    int rc = 0;
    const std::string said = kv::test::CommandOutput(std::string(KV_KCADINSP) + " '" + rows.string() + "' '" + KV_INSP_DATA +
                                                         "/DogSets.txt' '" + out.string() + "' '" + (dir / "l.SET").string() + "'",
                                                     rc);
    EXPECT_EQ(rc, 1) << c.Name << ": " << said;
    EXPECT_NE(said.find("kcadinsp: "), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.Name;
  }
}

TEST(InspectorFiles, TheTextOfRowsReadsBackAsRecords) {
  std::vector<std::pair<int, TInspRowTable>> rows;
  TInspTextError error;
  ASSERT_TRUE(InspParseRowText("[15] Круг\nR | 24 | real\nA | 11 | real | angle\nT | 30 | text 12 | list 40\n", rows, error))
      << error.Message;
  ASSERT_EQ(rows.size(), 1u);
  const TInspRowTable& t = rows[0].second;
  EXPECT_EQ(t.Title.Str(), U("Круг"));
  ASSERT_EQ(t.Count, 3);
  EXPECT_EQ(t.Type[1], itReal);
  EXPECT_EQ(t.Mode[1], imAngle);
  EXPECT_EQ(t.Type[2], 1012);
  EXPECT_EQ(t.List[2], 40);
  EXPECT_EQ(t.List[0], kInspNoList);
  EXPECT_FALSE(InspParseRowText("R | 24 | real\n", rows, error));
  EXPECT_EQ(error.Line, 1);
  EXPECT_FALSE(InspParseRowText("[15] K\nR | 24 | float\n", rows, error));
  EXPECT_EQ(error.Line, 2);
}

TEST_F(InspectorElement, AnElementOfEachCodeShowsItsRows) {
  for (int code = 1; code <= 30; ++code) {
    if (code == 28 || code == 12 || code == 23) continue;
    std::memset(FakeInsp().Record, 0, sizeof FakeInsp().Record);
    FakeInsp().Record[0] = static_cast<uint8_t>(code);
    form->LoadRows(true, true, -1, false);
    EXPECT_TRUE(form->Loaded) << code;
    EXPECT_TRUE(form->PanelDOGVisible) << code;
    EXPECT_GE(form->ShownRowCount(), 2) << code;
    EXPECT_EQ(form->SG_Value.Cells[0], std::to_string(code)) << code;  // the code row
    EXPECT_FALSE(form->LabelType.Caption().empty()) << code;
  }
}

TEST_F(InspectorElement, ACodeThatIsNotInspectedKeepsTheRowsAndBlocksEdits) {
  form->LoadRows(true, true, -1, false);
  const auto cells = form->SG_Value.Cells;
  FakeInsp().Record[0] = 28;
  form->LoadRows(true, true, -1, false);
  EXPECT_EQ(form->SG_Value.Cells, cells);
  EXPECT_TRUE(form->Updating);
  EXPECT_EQ(form->ElementCode, kDogCrk);
}

TEST_F(InspectorElement, TheCircleShowsCoordinatesFromTheBasePointAndItsLineTypeByList) {
  form->LoadRows(true, true, -1, false);
  EXPECT_EQ(form->LabelType.Caption(), U("Окружность"));
  EXPECT_EQ(Cell("Слой"), "3");
  EXPECT_EQ(Cell("Цвет"), "12");
  EXPECT_EQ(Cell("X центра"), "30");  // 130 - 100
  EXPECT_EQ(Cell("Y центра"), "25");  // 45 - 20
  EXPECT_EQ(Cell("Радиус"), "25");
  EXPECT_EQ(Cell("Тип линии"), "1");  // the code of item 1
  EXPECT_EQ(form->Current.Page, 2);
  EXPECT_EQ(form->Current.Offset, 100);
  // While the run-time edits the element, the code is looked up and its text shown.
  form->Link.RunTimeEditMode = [] { return true; };
  form->LoadRows(true, true, -1, false);
  EXPECT_EQ(Cell("Тип линии"), U("Сплошная основная"));
}

TEST_F(InspectorElement, AnEditedRadiusRewritesItsRealAndRedrawsTheCircle) {
  form->Link.RunTimeEditMode = [] { return true; };
  form->LoadRows(true, true, -1, false);
  form->SelectGridRow(RowNamed("Радиус"));
  ASSERT_TRUE(form->Edit1.Visible());
  FakeInsp().Calls.clear();
  form->Edit1.SetText("40.5");
  EXPECT_DOUBLE_EQ(GetReal(FakeInsp().Record + offsetof(TDogCrk, Radius)), 40.5);
  EXPECT_EQ(Cell("Радиус"), "40.5");
  const std::vector<std::string> expected = {"SetPointer 2 100", "Draw_elem 255", "SetPointer 2 100", "PutBuff 100",
                                             "UpdateStruct 2 100", "SetPointer 2 100", "Draw_elem -1"};
  EXPECT_EQ(FakeInsp().Calls, expected);
  // The same value again changes nothing.
  FakeInsp().Calls.clear();
  form->Edit1.SetText("40.50");
  EXPECT_EQ(FakeInsp().Calls, std::vector<std::string>{"SetPointer 2 100"});
  // Partial numbers are not applied.
  form->Edit1.SetText("-");
  EXPECT_DOUBLE_EQ(GetReal(FakeInsp().Record + offsetof(TDogCrk, Radius)), 40.5);
}

TEST_F(InspectorElement, AnEditedCentreIsTypedRelativeToTheBasePoint) {
  form->Link.RunTimeEditMode = [] { return true; };
  form->LoadRows(true, true, -1, false);
  form->SelectGridRow(RowNamed("X центра"));
  form->Edit1.SetText("5");
  EXPECT_DOUBLE_EQ(GetReal(FakeInsp().Record + offsetof(TDogCrk, CX)), 105);
  EXPECT_EQ(Cell("X центра"), "5");
}

TEST_F(InspectorElement, ARealTypedWithATrailingPointKeepsItThroughAReload) {
  form->LoadRows(true, true, -1, false);
  const int g = RowNamed("Радиус");
  PutReal(FakeInsp().Record + offsetof(TDogCrk, Radius), 12);
  form->SG_Value.Cells[static_cast<size_t>(g)] = "12.";
  form->LoadRows(true, true, -1, false);
  EXPECT_EQ(form->SG_Value.Cells[static_cast<size_t>(g)], "12.");
  form->SG_Value.Cells[static_cast<size_t>(g)] = "13.";
  form->LoadRows(true, true, -1, false);
  EXPECT_EQ(form->SG_Value.Cells[static_cast<size_t>(g)], "12");
}

TEST_F(InspectorElement, TypedKeysAreFilteredByTheRowsType) {
  form->LoadRows(true, true, -1, false);
  struct Case {
    const char* Row;
    const char* Typed;
    const char* Shown;
  } cases[] = {
      {"Радиус", "12,5", "12.5"},   // a comma is the decimal point
      {"Радиус", "1-2", "12"},      // a sign only first
      {"Радиус", "-3.2.5", "-3.25"},  // one point
      {"Радиус", "4\xE1" "5", "4.5"},  // the Cyrillic key of the point
      {"Радиус", "7a", "7"},
      {"Слой", "2x-9", "29"},       // a byte takes digits only
  };
  for (const Case& c : cases) {
    form->SelectGridRow(RowNamed(c.Row));
    form->Updating = true;  // typing into the line only
    form->Edit1.SetText("");
    for (const char* p = c.Typed; *p; ++p) form->Edit1.SendKey(0, 0, *p);
    EXPECT_EQ(form->Edit1.Text(), c.Shown) << c.Typed;
    form->Updating = false;
  }
}

TEST_F(InspectorElement, ADoubleClickOnTheLastListItemTakesTheFirst) {
  form->Link.RunTimeEditMode = [] { return true; };
  FakeInsp().Record[10] = 6;  // the last line type
  form->LoadRows(true, true, -1, false);
  form->SelectGridRow(RowNamed("Тип линии"));
  ASSERT_TRUE(form->ComboBox1.Visible());
  const int last = static_cast<int>(form->ComboBox1.Items().size()) - 1;
  ASSERT_EQ(form->ComboBox1.ItemIndex(), last);
  form->ComboBox1DblClick();
  EXPECT_EQ(form->ComboBox1.ItemIndex(), 0);
  EXPECT_EQ(FakeInsp().Record[10], 0);
  EXPECT_EQ(Cell("Тип линии"), U("Нет"));
}

TEST_F(InspectorElement, AHatchsColourAndAngleBecomeTheDefaultsOfTheNextHatch) {
  std::memset(FakeInsp().Record, 0, sizeof FakeInsp().Record);
  TDogStroke s{};
  s.Head.Code = kDogStroke;
  s.Head.Layer = 1;
  s.Head.Color = 4;
  s.Angle = Real48Encode(0);
  s.Step = Real48Encode(2);
  std::memcpy(FakeInsp().Record, &s, sizeof s);
  std::vector<int32_t> followed;
  form->Link.FollowColour = [&](int32_t c) { followed.push_back(c); };
  form->Link.RunTimeEditMode = [] { return true; };
  form->LoadRows(true, true, -1, false);
  EXPECT_EQ(followed, std::vector<int32_t>{4});
  form->SelectGridRow(RowNamed("Цвет"));
  form->Edit1.SetText("9");
  form->SelectGridRow(RowNamed("Угол"));
  form->Edit1.SetText("30");
  EXPECT_NEAR(GetReal(FakeInsp().Record + 8), std::numbers::pi / 6, 1e-9);
  platform::IniFile ini;
  ASSERT_TRUE(ini.Load(dir / "default.ini"));
  EXPECT_EQ(ini.ReadString("Stroke", "Color", ""), "9");
  EXPECT_NEAR(std::stod(ini.ReadString("Stroke", "Angle", "")), std::numbers::pi / 6, 1e-9);
  // A hatch is redrawn whole, its points over it; no model structure is updated.
  EXPECT_NE(std::find(FakeInsp().Calls.begin(), FakeInsp().Calls.end(), "DrawActivePoints"), FakeInsp().Calls.end());
  for (const std::string& c : FakeInsp().Calls) EXPECT_EQ(c.rfind("UpdateStruct", 0), std::string::npos);
}

TEST_F(InspectorElement, UpdateReadsTheElementAgainAndTheEditorFollows) {
  form->LoadRows(true, true, -1, false);
  form->SelectGridRow(RowNamed("Радиус"));
  PutReal(FakeInsp().Record + offsetof(TDogCrk, Radius), 7.25);
  form->UpdateObject();
  EXPECT_EQ(Cell("Радиус"), "7.25");
  EXPECT_EQ(form->Edit1.Text(), "7.25");
}

TEST_F(InspectorElement, ClearingLeavesOneEmptyRowAndNoStrip) {
  form->LoadRows(true, true, -1, false);
  form->ClearObject();
  EXPECT_FALSE(form->Loaded);
  EXPECT_FALSE(form->PanelDOGVisible);
  EXPECT_FALSE(form->StripVisible);
  EXPECT_EQ(form->SG_Value.Cells, std::vector<std::string>{""});
  EXPECT_EQ(form->LabelType.Caption(), "");
}

// More rows than the grids show: the value grid's scroll bar and the wheel bring the rows
// below into sight, the name grid follows and a current row scrolled away moves with them.
TEST_F(InspectorElement, RowsBeyondTheGridsAreReachedByTheScrollBarAndTheWheel) {
  form->SetClientSize(256, 21 + 19 * 4);
  form->LoadRows(true, true, -1, false);
  TInspGrid& v = form->SG_Value;
  TInspGrid& n = form->SG_Name;
  ASSERT_EQ(v.RowCount(), 8);
  ASSERT_EQ(v.VisibleRows(), 4);
  ASSERT_TRUE(v.ScrollBarShown());
  EXPECT_FALSE(n.ScrollBarShown());
  EXPECT_EQ(v.CellWidth(), v.Width() - TInspGrid::kBarWidth);
  // The strip leaves the bar free.
  EXPECT_EQ(form->Panel1.Width(), n.Width() + v.CellWidth() + 3);
  const platform::TRect down = v.DownArrowRect(), up = v.UpArrowRect();
  const auto click = [](TInspGrid& g, const platform::TRect& r) {
    g.DispatchMouseDown(platform::mbLeft, 0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    g.DispatchMouseUp(platform::mbLeft, 0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  // The down arrow a row at a time, no further than the last row.
  for (int top : {1, 2, 3, 4, 4}) {
    click(v, down);
    EXPECT_EQ(v.TopRow, top);
    EXPECT_EQ(n.TopRow, top);
  }
  // The current row, scrolled past upwards, is the first one shown; the strip lies over it.
  EXPECT_EQ(v.Row, 4);
  EXPECT_EQ(n.Row, 4);
  EXPECT_TRUE(form->StripVisible);
  EXPECT_EQ(form->Panel1.Top(), n.Top());
  EXPECT_EQ(form->Label1, n.Cells[4]);
  // The last row, now in sight, is chosen by a click on it.
  v.DispatchMouseDown(platform::mbLeft, 0, 20, 3 * v.RowHeight + 5);
  EXPECT_EQ(v.Row, 7);
  EXPECT_EQ(form->Label1, U("Радиус"));
  EXPECT_EQ(form->Edit1.Text(), "25");
  EXPECT_EQ(form->Panel1.Top(), n.Top() + 3 * v.RowHeight);
  // The wheel: three rows a notch, over either grid or the strip; the current row scrolled
  // past downwards is the last one shown.
  v.DispatchMouseWheel(1, 0, 20, 20);
  EXPECT_EQ(v.TopRow, 1);
  EXPECT_EQ(n.TopRow, 1);
  EXPECT_EQ(v.Row, 4);
  n.DispatchMouseWheel(-1, 0, 20, 20);
  EXPECT_EQ(v.TopRow, 4);
  form->Panel1.DispatchMouseWheel(5, 0, 20, 5);
  EXPECT_EQ(v.TopRow, 0);
  EXPECT_EQ(v.Row, 3);
  click(v, up);
  EXPECT_EQ(v.TopRow, 0);
  // The track below the thumb pages down; the thumb dragged to the track's end shows the last.
  platform::TRect thumb = v.ThumbRect();
  v.DispatchMouseDown(platform::mbLeft, 0, thumb.left + 8, thumb.bottom + 2);
  EXPECT_EQ(v.TopRow, 4);
  click(v, v.ThumbRect());  // a click on the thumb alone moves nothing
  EXPECT_EQ(v.TopRow, 4);
  v.DispatchMouseDown(platform::mbLeft, 0, thumb.left + 8, up.bottom + 2);
  v.DispatchMouseUp(platform::mbLeft, 0, thumb.left + 8, up.bottom + 2);
  EXPECT_EQ(v.TopRow, 0);  // above the thumb: a page up
  thumb = v.ThumbRect();
  v.DispatchMouseDown(platform::mbLeft, 0, thumb.left + 8, thumb.top + 2);
  v.DispatchMouseMove(platform::ssLeft, thumb.left + 8, down.top + 30);
  EXPECT_EQ(v.TopRow, 4);
  v.DispatchMouseMove(platform::ssLeft, thumb.left + 8, thumb.top + 2 + (v.DownArrowRect().top - v.UpArrowRect().bottom - (thumb.bottom - thumb.top)) / 2);
  EXPECT_EQ(v.TopRow, 2);
  v.DispatchMouseUp(platform::mbLeft, 0, thumb.left + 8, 0);
  v.DispatchMouseMove(0, thumb.left + 8, down.top);
  EXPECT_EQ(v.TopRow, 2);  // released: the pointer no longer drags it
  // Grown tall enough for every row: no bar, no empty rows at the top.
  form->SetClientSize(256, 463);
  EXPECT_EQ(v.TopRow, 0);
  EXPECT_EQ(n.TopRow, 0);
  EXPECT_FALSE(v.ScrollBarShown());
  EXPECT_EQ(v.CellWidth(), v.Width());
}

TEST_F(InspectorElement, TheScrolledCircleShowsItsScrollBar) {
  test::ShowScrolledScene(*form);
  EXPECT_EQ(form->SG_Value.TopRow, 4);
  EXPECT_TRUE(kv::test::MatchesGolden(form->Form.Picture(), "kcad_inspector_scrolled.png"));
}

TEST_F(InspectorElement, TheCircleLooksAsItsGoldenPicture) {
  test::ShowCircleScene(*form);
  EXPECT_TRUE(kv::test::MatchesGolden(form->Form.Picture(), "kcad_inspector_circle.png"));
}

}  // namespace
}  // namespace kv::cad

namespace kv::cad {
namespace {

TEST_F(InspectorElement, ThePopUpOffersNormalSizesForNumbersAndTextsAndSymbolsForTexts) {
  std::memset(FakeInsp().Record, 0, sizeof FakeInsp().Record);
  FakeInsp().Record[0] = kDogString;
  form->LoadRows(true, true, -1, false);
  struct Case {
    const char* Row;
    bool Size, Symbol;
  } cases[] = {{"Высота", true, false}, {"Текст", true, true}, {"Слой", true, false}};
  for (const Case& c : cases) {
    form->SelectGridRow(RowNamed(c.Row));
    form->PopupMenuPopup();
    EXPECT_EQ(form->PopupMenu.Items[0].Enabled, c.Size) << c.Row;
    EXPECT_EQ(form->PopupMenu.Items[1].Enabled, c.Symbol) << c.Row;
  }
  EXPECT_EQ(form->PopupMenu.Items[0].Caption, U("Вставить нормальный линейный размер"));
  EXPECT_EQ(form->PopupMenu.Items[0].ShortCut, "Alt+R");
  // The chosen size goes in at the caret of a text, in place of a number's text.
  double preset = -1;
  form->Link.NormalSize = [&](double p, std::string& size) {
    preset = p;
    size = "12";
    return true;
  };
  form->Updating = true;
  form->SelectGridRow(RowNamed("Текст"));
  form->Edit1.SetText("M x1");
  form->Edit1.CaretToEnd();
  form->normLSizeSetMIClick();
  EXPECT_EQ(form->Edit1.Text(), "M x112");
  EXPECT_EQ(preset, 0);
  form->SelectGridRow(RowNamed("Высота"));
  form->Edit1.SetText("11.5");
  form->normLSizeSetMIClick();
  EXPECT_EQ(preset, 11.5);
  EXPECT_EQ(form->Edit1.Text(), "12");
}

TEST(InspectorSymbols, TheSymbolWindowStaysOnTheScreenBesideTheStrip) {
  const platform::TRect strip{100, 200, 356, 219};
  EXPECT_EQ(TFInspect::SymbolWindowPlace(strip, 330, 170, 1024, 768), (platform::TPoint{100, 219}));
  // Near the right edge it moves left to stay 10 pixels inside; near the bottom it goes above.
  EXPECT_EQ(TFInspect::SymbolWindowPlace(strip, 330, 170, 400, 768), (platform::TPoint{60, 219}));
  EXPECT_EQ(TFInspect::SymbolWindowPlace(strip, 330, 170, 1024, 300), (platform::TPoint{100, 30}));
}

TEST(InspectorHatchLines, TheHatchStatementTakesTheEditedAngleStepFactorAndPattern) {
  uint8_t stroke[29] = {};
  stroke[0] = kDogStroke;
  test::PutReal(stroke + 8, std::numbers::pi / 4);
  test::PutReal(stroke + 14, 2.5);
  uint8_t strokeU[29] = {};
  strokeU[0] = kDogStrokeU;
  test::PutReal(strokeU + 8, std::numbers::pi / 2);
  const TShortStr<8> pattern("BRICK");
  std::memcpy(strokeU + 14, &pattern, sizeof pattern);
  test::PutReal(strokeU + 23, 1.5);
  struct Case {
    const uint8_t* Record;
    const char* Line;
    const char* Rewritten;
  } cases[] = {
      {stroke, "STROKE a(10),step 3,K1", "STROKE a(45),step 2.5,K1"},
      {stroke, "STROKE K1", "STROKE step 2.5,a(45),K1"},
      {stroke, "STROKE A(0)", "STROKE step 2.5,a(45)"},
      {strokeU, "STROKEU a(0), 1, \"LINES\",K2", "STROKEU a(90), 1.5, \"BRICK\",K2"},
      {strokeU, "STROKEU 1,\"LINES\",K2", "STROKEU a(90), 1.5, \"BRICK\",K2"},
  };
  for (const Case& c : cases) EXPECT_EQ(InspRewriteHatchLine(c.Line, c.Record, 3), c.Rewritten) << c.Line;
}

}  // namespace
}  // namespace kv::cad
