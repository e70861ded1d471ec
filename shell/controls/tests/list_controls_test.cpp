// Combo boxes, list boxes and their structure-backed lines, and the check and option buttons.
#include <gtest/gtest.h>

#include "core/error_byte.h"
#include "platform/virtual_keys.h"
#include "runtime/sets/sets_stores.h"
#include "shell/controls/check_buttons.h"
#include "shell/controls/combo_box.h"
#include "shell/controls/history_button.h"
#include "shell/controls/list_box.h"
#include "shell/controls/struct_strings.h"
#include "shell/controls/tests/inputs_fixture.h"
#include "runtime/tests/struct_field.h"

namespace kv::test {
namespace {

using ListControls = InputsTest;

TEST_F(ListControls, AListBoxIsAsHighAsItsRows) {
  TStatementBus cells;
  cells.Param("X", 20).Param("Y", 30).Param("SIZEX", 150).Param("MAXV", 5).Param("FONT", "HELV16");
  auto* box = Make<TKhiListBox>("LISTBOX", cells);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->height, 98);  // round(16 x 1.2) x 5 + 3
  EXPECT_EQ(box->TypeCode, 8);
  bool redraw = false;
  EXPECT_EQ(box->SetProperty("SIZEY", TPropValue::Num(40), redraw), 1);
  ASSERT_EQ(box->SetProperty("SIZEX", TPropValue::Num(180), redraw), kPropDone);
  EXPECT_EQ(box->List->Width, 180);
  ASSERT_EQ(box->SetProperty("MAXV", TPropValue::Num(3), redraw), kPropDone);
  EXPECT_EQ(box->height, 19 * 3 + 3);
  for (int i = 1; i <= 6; ++i) box->AddText("row " + std::to_string(i));
  // CURS on a disabled box enables it.
  box->SetState(kStateDisabled);
  ASSERT_EQ(box->SetProperty("CURS", TPropValue::Num(5), redraw), kPropDone);
  EXPECT_EQ(box->State, kStateUsual);
  TPropValue v;
  ASSERT_EQ(box->GetProperty("FIRSTNUM", v), kPropDone);
  EXPECT_EQ(v.Number, 3);
  ASSERT_EQ(box->GetProperty("STR", v), kPropDone);
  EXPECT_EQ(v.Text, "row 5");
  EXPECT_EQ(box->GetProperty("NUMSTRCT", v), kPropUnknown);
  // The highlight follows the state: sunken when usual, highlight colours when current.
  box->SetState(kStateDefault);
  EXPECT_EQ(box->List->HighlightStyle, 3);
}

TEST_F(ListControls, AListBoxRunsItsListFromAClickAndPostsAChoice) {
  TStatementBus cells;
  cells.Param("X", 20).Param("Y", 30).Param("SIZEX", 150).Param("MAXV", 4).Param("CODEID", 61);
  auto* box = Make<TKhiListBox>("LISTBOX", cells);
  for (int i = 1; i <= 6; ++i) box->AddText("row " + std::to_string(i));
  Paint();
  const auto g = box->List->Geometry();
  TShellEvent click;
  click.Kind = 1;
  click.Buttons = 1;
  click.X = 60;
  click.Y = g.Top + 2 + g.RowHeight / 2;
  manager->Current = &click;
  platform::SetScriptedInput("{Down}{Down}{Enter}");
  EXPECT_EQ(box->HandleEvent(), 1);
  EXPECT_EQ(box->List->Selected, 3);
  EXPECT_EQ(box->LastPick, 3);
  EXPECT_EQ(box->State, kStateDefault);
  TShellEvent posted;
  ASSERT_TRUE(manager->Queue.TakeEvent(posted));
  EXPECT_EQ(posted.Code, 61);
  // Escape chooses nothing.
  platform::SetScriptedInput("{Esc}");
  EXPECT_EQ(box->HandleEvent(), 0);
  manager->Current = nullptr;
}

TEST_F(ListControls, AComboBoxTakesThePickedLine) {
  TStatementBus cells;
  cells.Param("X", 20).Param("Y", 30).Param("SIZEX", 150).Param("SIZEY", 20).Param("CODEID", 71);
  auto* combo = Make<TKhiComboBox>("COMBOBOX", cells);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ((std::array<int, 3>{combo->width, combo->height, combo->ButtonWidth}), (std::array<int, 3>{150, 20, 20}));
  EXPECT_TRUE(combo->List->MayOpenUp);
  for (const char* t : {"red", "green", "blue"}) combo->SetText(t);
  TShellEvent& click = ClickAt(combo->ScreenRect.x2 - 5, combo->ScreenRect.y1 + 5);
  platform::SetScriptedInput("{Down}{Down}{Esc}");
  EXPECT_EQ(combo->HandleEvent(), 0);  // Escape: the text stays, nothing posted
  EXPECT_EQ(combo->GetText(), "blue");
  EXPECT_EQ(manager->Queue.Count, 0);
  click.Kind = 1;
  platform::SetScriptedInput("{Up}{Enter}");
  EXPECT_EQ(combo->HandleEvent(), 1);
  EXPECT_EQ(combo->GetText(), "red");
  TShellEvent posted;
  ASSERT_TRUE(manager->Queue.TakeEvent(posted));
  EXPECT_EQ(posted.Code, 71);
  // Shift+Down on the current box opens it too; a right click only makes it current.
  TShellEvent key;
  key.Kind = 2;
  key.KeyKind = 3;
  key.KeyCode = 80;
  key.ShiftWord = 3;
  manager->Current = &key;
  platform::SetScriptedInput("{End}{Enter}");
  EXPECT_EQ(combo->HandleEvent(), 1);
  EXPECT_EQ(combo->GetText(), "blue");
  TShellEvent right = click;
  right.Kind = 1;
  right.Buttons = 2;
  manager->Current = &right;
  combo->State = kStateUsual;
  EXPECT_EQ(combo->HandleEvent(), 0);
  EXPECT_EQ(combo->State, kStateDefault);
  TPropValue v;
  EXPECT_EQ(combo->GetProperty("FIRSTNUM", v), kPropUnknown);
  manager->Current = nullptr;
}

// One key typed, as a step of the fixture's rounds.
void Type(std::uint16_t key) {
  Keyboard().KeyDown(key, 0);
  Keyboard().KeyUp(key, 0);
}

TEST_F(ListControls, AComboBoxLeftByAPressElsewhereWaitsForItsRelease) {
  TStatementBus cells;
  cells.Param("X", 20).Param("Y", 30).Param("SIZEX", 150).Param("SIZEY", 20).Param("CODEID", 71);
  auto* combo = Make<TKhiComboBox>("COMBOBOX", cells);
  for (const char* t : {"red", "green", "blue"}) combo->SetText(t);
  Paint();
  TShellEvent& click = ClickAt(combo->ScreenRect.x2 - 5, combo->ScreenRect.y1 + 5);
  // Down in the open list, then a press far from it that is held, moved and let go.
  bool released = false;
  Steps({[] { Type(platform::VK_DOWN); }, [&] { Press(600, 400); }, [&] { MoveTo(610, 420); },
         [&] { MoveTo(620, 440); }, [&] {
           released = true;
           Release(620, 440);
         }});
  EXPECT_EQ(combo->HandleEvent(), 1);
  EXPECT_TRUE(released);
  EXPECT_FALSE(Mouse().Held);
  EXPECT_EQ(combo->GetText(), "red");  // the row moved to is taken
  EXPECT_EQ(combo->State, kStateDefault);
  // The press goes on to whatever lies under it, then the box's message.
  TShellEvent posted;
  ASSERT_TRUE(manager->Queue.TakeEvent(posted));
  EXPECT_EQ((std::array<int, 3>{posted.Kind, posted.X, posted.Y}), (std::array<int, 3>{1, 600, 400}));
  ASSERT_TRUE(manager->Queue.TakeEvent(posted));
  EXPECT_EQ(posted.Code, 71);
  // A press on the button itself ends the list without the wait: the release is left over.
  click.Kind = 1;
  ApIMouseX = static_cast<std::uint16_t>(click.X);
  ApIMouseY = static_cast<std::uint16_t>(click.Y);
  released = false;
  Steps({[] { Type(platform::VK_DOWN); }, [&] { Press(click.X, click.Y); }, [&] {
           released = true;
           Release(click.X, click.Y);
         }});
  EXPECT_EQ(combo->HandleEvent(), 1);
  EXPECT_FALSE(released);
  EXPECT_EQ(combo->GetText(), "green");
  Release(click.X, click.Y);
  manager->Current = nullptr;
}

// The list of a combo box open in its run, after a step down.
TEST_F(ListControls, AComboBoxOpenInItsRun) {
  TStatementBus cells;
  cells.Param("X", 40).Param("Y", 60).Param("SIZEX", 180).Param("SIZEY", 20).Param("MAXV", 4);
  auto* combo = Make<TKhiComboBox>("COMBOBOX", cells);
  for (int i = 1; i <= 6; ++i) combo->SetText("choice " + std::to_string(i));
  bool redraw = false;
  combo->SetProperty("CURS", TPropValue::Num(2), redraw);
  Paint();
  ClickAt(combo->ScreenRect.x2 - 5, combo->ScreenRect.y1 + 5);
  platform::TBitmap open;
  Steps({[] { Type(platform::VK_DOWN); }, [&] {
           open = Screen();
           Type(platform::VK_ESCAPE);
         }});
  EXPECT_EQ(combo->HandleEvent(), 0);
  manager->Current = nullptr;
  EXPECT_TRUE(MatchesGolden(open, "shell_combo_box_open.png"));
}

TEST_F(ListControls, LooksOfComboAndListBoxes) {
  TStatementBus a;
  TStatementBus b = TStatementBus::At(40);
  TStatementBus c = TStatementBus::At(80);
  a.Param("X", 20).Param("Y", 60).Param("SIZEX", 150).Param("SIZEY", 20).Param("MAXV", 4);
  b.Param("X", 220).Param("Y", 60).Param("SIZEX", 150).Param("SIZEY", 20).Param("MAXV", 4);
  c.Param("X", 420).Param("Y", 60).Param("SIZEX", 150).Param("MAXV", 4);
  auto* closed = Make<TKhiComboBox>("COMBOBOX", a);
  auto* open = Make<TKhiComboBox>("COMBOBOX", b);
  auto* list = Make<TKhiListBox>("LISTBOX", c);
  for (int i = 1; i <= 6; ++i) {
    const std::string t = "choice " + std::to_string(i);
    closed->SetText(t);
    open->SetText(t);
    list->AddText(t);
  }
  bool redraw = false;
  closed->SetProperty("CURS", TPropValue::Num(2), redraw);
  list->SetProperty("CURS", TPropValue::Num(3), redraw);
  open->SetState(kStateDefault);
  open->List->SelectRow(5);
  Paint();
  open->List->Draw();
  EXPECT_TRUE(MatchesGolden(Screen(), "shell_lists.png"));
}

class StructLines : public ListControls {
 protected:
  void SetUp() override {
    ListControls::SetUp();
    ASSERT_TRUE(SetsStoresStart());
    structs = SetsStores()->Structs.get();
    structs->NewStruct(3, 2, {StructField("N", kFieldInteger), StructField("T", kFieldString, 1, 20)});
    structs->NewStruct(4, 1, {StructField("N", kFieldInteger)});
  }
  void TearDown() override {
    SetsStoresStop();
    ListControls::TearDown();
  }
  // Element i holds the number i and the text "e<i>".
  void Fill(int count) {
    for (int i = 1; i <= count; ++i) {
      std::uint8_t record[25] = {};
      std::int32_t n = i;
      std::memcpy(record, &n, 4);
      const std::string t = "e" + std::to_string(i);
      record[4] = static_cast<std::uint8_t>(t.size());
      std::memcpy(record + 5, t.data(), t.size());
      structs->PutElement(3, i, record);
    }
  }
  std::int32_t NumberOf(int element) {
    std::uint8_t record[25] = {};
    structs->GetElement(3, element, record);
    std::int32_t n = 0;
    std::memcpy(&n, record, 4);
    return n;
  }
  std::vector<std::string> Lines(const TKhiItemSource& s) {
    std::vector<std::string> lines;
    for (std::int32_t i = 1; i <= s.Count(); ++i) lines.push_back(s.GetAt(i));
    return lines;
  }
  StructHeap* structs = nullptr;
};

TEST_F(StructLines, LinesLiveInWholeElements) {
  Fill(20);
  TKhiStructStrings s;
  TStatementBus cells;
  cells.Param("NUMSTRCT", 3).Param("STARTS", 5).Param("STOPS", 14).Param("TOPS", 25);
  ASSERT_EQ(s.Construct(cells.Params()), 0);
  EXPECT_EQ(s.Capacity(), 10);
  ASSERT_EQ(s.Count(), 10);
  EXPECT_EQ(s.GetAt(1), "e5");
  // An eleventh text replaces line 10.
  s.AddRecent("new");
  EXPECT_EQ(s.Count(), 10);
  EXPECT_EQ(s.GetAt(9), "e13");
  EXPECT_EQ(s.GetAt(10), "new");
  // Seven lines: a text equal to line 3 becomes line 7, its number travelling with it.
  bool redraw = false;
  ASSERT_EQ(s.SetProperty("TOPS", TPropValue::Num(7), redraw), kPropDone);
  s.AddRecent("e7");
  EXPECT_EQ(Lines(s), (std::vector<std::string>{"e5", "e6", "e8", "e9", "e10", "e11", "e7"}));
  EXPECT_EQ(NumberOf(11), 7);
  // Line 8's text inserted at 2 moves there; 2..7 shift down.
  ASSERT_EQ(s.SetProperty("TOPS", TPropValue::Num(8), redraw), kPropDone);
  const std::string eighth = s.GetAt(8);
  s.InsertAt(eighth, 2);
  EXPECT_EQ(s.Count(), 8);
  EXPECT_EQ(s.GetAt(2), eighth);
  EXPECT_EQ(s.GetAt(3), "e6");
  s.DeleteAt(1);
  EXPECT_EQ(s.GetAt(1), eighth);
  EXPECT_EQ(s.Count(), 7);
  // STARTS moves the window, keeping the number of lines.
  ASSERT_EQ(s.SetProperty("STARTS", TPropValue::Num(1), redraw), kPropDone);
  EXPECT_EQ(s.Count(), 7);
  EXPECT_EQ(s.GetAt(1), "e1");
  TPropValue v;
  ASSERT_EQ(s.GetProperty("STR", v), kPropDone);
  EXPECT_EQ(v.Text, "e1");
  EXPECT_EQ(s.SetProperty("CURS", TPropValue::Num(2), redraw), kPropUnknown);
}

TEST_F(StructLines, BindingRulesAndTheControlsThatUseThem) {
  TKhiStructStrings none, noText, noStops;
  TStatementBus a;
  TStatementBus b = TStatementBus::At(40);
  TStatementBus c = TStatementBus::At(80);
  a.Param("NUMSTRCT", 9).Param("STOPS", 5);
  b.Param("NUMSTRCT", 4).Param("STOPS", 5);
  c.Param("NUMSTRCT", 3);
  ErrorByte = 0;
  EXPECT_EQ(none.Construct(a.Params()), 0);
  EXPECT_EQ(none.Count(), 0);  // no such structure: unbound
  EXPECT_EQ(noText.Construct(b.Params()), 0);
  EXPECT_EQ(ErrorByte, 18);
  ErrorByte = 0;
  EXPECT_EQ(noStops.Construct(c.Params()), -1);
  // A first element of 0 is taken as 1.
  Fill(5);
  TStatementBus cells = TStatementBus::At(120);
  cells.Param("X", 10).Param("Y", 10).Param("SIZEX", 120).Param("NUMSTRCT", 3).Param("STOPS", 4).Param("TOPS", 3);
  auto* combo = Make<TKhiComboBox>("COMBOBOX", cells);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->List->Count(), 3);
  EXPECT_EQ(combo->List->Source->GetAt(1), "e1");
  bool redraw = false;
  ASSERT_EQ(combo->SetProperty("CURS", TPropValue::Num(2), redraw), kPropDone);
  EXPECT_EQ(combo->GetText(), "e2");
  ASSERT_EQ(combo->SetProperty("TOPS", TPropValue::Num(4), redraw), kPropDone);
  EXPECT_EQ(combo->List->Count(), 4);
  TPropValue v;
  ASSERT_EQ(combo->GetProperty("STOPS", v), kPropDone);
  EXPECT_EQ(v.Number, 4);
}

TEST_F(StructLines, AnOldStyleHistoryKeepsItsStructureThroughRebind) {
  Fill(6);
  TStatementBus field;
  TStatementBus old = TStatementBus::At(40);
  field.Param("X", 20).Param("Y", 40).Param("SIZEX", 120).Param("SIZEY", 22).Param("VALUE", "e2");
  auto* input = Make<TKhiInputField>("INPSTR", field, panel, 1);
  old.Param("ID_INP", 1).Param("SIZEKEY", 16).Param("NUMSTRCT", 3).Param("STARTS", 1).Param("STOPS", 6)
      .Param("TOPS", 4);
  auto* history = Make<TKhiHistoryButton>("OLDHIST", old, panel, 2);
  ASSERT_TRUE(input && history);
  EXPECT_EQ((std::array<int, 2>{history->width, history->height}), (std::array<int, 2>{16, 16}));
  EXPECT_EQ(history->GetKindName(), "OLDHIST");
  ASSERT_EQ(history->List->Count(), 4);
  EXPECT_EQ(history->List->Source->GetAt(1), "e1");
  bool redraw = false;
  ASSERT_EQ(history->SetProperty("TOPS", TPropValue::Num(2), redraw), kPropDone);
  EXPECT_EQ(history->List->Count(), 2);
  ASSERT_EQ(history->SetProperty("ID_INP", TPropValue::Num(1), redraw), kPropDone);
  EXPECT_EQ(history->List->Count(), 2);  // the same structure lines after Rebind
  EXPECT_NE(dynamic_cast<TKhiStructStrings*>(history->List->Source), nullptr);
}

class Buttons : public ListControls {
 protected:
  TKhiCheckButton* Button(std::string_view kind, TStatementBus& cells, std::int32_t y) {
    cells.Param("X", 20).Param("Y", y).Param("SIZEX", 120).Param("SIZEY", 20).Param("CODEID", 90).Param("CAPTION",
                                                                                                          "Option");
    return Make<TKhiCheckButton>(kind, cells);
  }
  std::int32_t Click(TKhiCheckButton* b, std::string_view script) {
    ClickAt(b->ScreenRect.x1 + 5, b->ScreenRect.y1 + 10);
    Steps({});
    platform::SetScriptedInput(script);
    const std::int32_t answer = b->HandleEvent();
    manager->Current = nullptr;
    return answer;
  }
};

TEST_F(Buttons, ClicksAndEnterToggleAndPost) {
  TStatementBus cells;
  cells.Param("FONT", "HELV16ABCDEF");
  TKhiCheckButton* check = Button("IBUTTON", cells, 20);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->FontName, "HELV16AB");  // cut to 8
  EXPECT_EQ(check->TypeCode, 9);
  EXPECT_EQ(Click(check, ""), 1);
  TPropValue v;
  check->GetProperty("STATE", v);
  EXPECT_EQ(v.Number, 1);
  EXPECT_EQ(manager->Queue.Count, 1);
  // Released outside: nothing.
  TShellEvent click;
  click.Kind = 1;
  click.X = check->ScreenRect.x1 + 5;
  click.Y = check->ScreenRect.y1 + 10;
  manager->Current = &click;
  Steps({[&] { MoveTo(400, 400); }, [&] { Release(400, 400); }});
  Press(click.X, click.Y);
  EXPECT_EQ(check->HandleEvent(), 0);
  EXPECT_EQ(check->Checked, 1);
  // Enter on the current button toggles once.
  TShellEvent enter;
  enter.Kind = 2;
  enter.KeyKind = 2;
  enter.KeyCode = 13;
  manager->Current = &enter;
  EXPECT_EQ(check->HandleEvent(), 1);
  EXPECT_EQ(check->Checked, 0);
  EXPECT_EQ(manager->Queue.Count, 2);
  manager->Current = nullptr;
  // Disabled: clicks are ignored.
  check->SetState(kStateDisabled);
  EXPECT_EQ(Click(check, ""), 0);
  EXPECT_EQ(check->Checked, 0);
}

TEST_F(Buttons, LooksOfBothKinds) {
  TStatementBus a;
  TStatementBus b = TStatementBus::At(40);
  TStatementBus c = TStatementBus::At(80);
  TStatementBus d = TStatementBus::At(120);
  TKhiCheckButton* set = Button("IBUTTON", a.Param("STATE", 1), 20);
  TKhiCheckButton* focused = Button("IBUTTON", b, 50);
  TKhiCheckButton* option = Button("DBUTTON", c.Param("STATE", 1), 80);
  TKhiCheckButton* disabled = Button("DBUTTON", d.Param("FLAG", 0), 110);
  ASSERT_TRUE(set && focused && option && disabled);
  focused->SetState(kStateDefault);
  EXPECT_EQ(option->GetKindName(), "DBUTTON");
  Paint();
  EXPECT_TRUE(MatchesGolden(Screen(), "shell_check_buttons.png"));
}

}  // namespace
}  // namespace kv::test
