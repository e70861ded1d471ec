// Input fields: construction and metrics, properties, drawing by state, the editing run's
// start by click and key, and the history button linked to a field.
#include <gtest/gtest.h>

#include "shell/controls/custom_input.h"
#include "shell/controls/history_button.h"
#include "shell/controls/tests/inputs_fixture.h"

namespace kv::test {
namespace {

using InputFields = InputsTest;

TEST_F(InputFields, ConstructionMetricsAndProperties) {
  TStatementBus cells;
  // SIZEY is left out so that the height has to come from the font.
  cells.Param("FONT", "HELV16").Param("SIZEX", 120).Param("VALUE", "abc");
  auto* field = Make<TKhiInputField>("INPSTR", cells);
  ASSERT_NE(field, nullptr);
  // Height and text width are measured in the selected font, so the field's own must be selected
  // before the expected values are worked out.
  ApISelectFont(field->FontIndex);
  ASSERT_EQ(ApIFontHeight(), 16);
  EXPECT_EQ(field->height, 18);  // a 16-pixel font needs 18 pixels
  EXPECT_EQ(field->TypeCode, 101);
  EXPECT_EQ(field->Caption, "Sourser");
  EXPECT_EQ(field->CursorPos, 1);
  EXPECT_EQ(field->TextMargin, ApITextWidth("A") / 2);
  // The margin is taken off both ends: were "A" 10 pixels wide, the margin would be 5 and the text
  // width 110.
  EXPECT_EQ(field->TextWidth, 120 - 2 * field->TextMargin);
  bool redraw = false;
  ASSERT_EQ(field->SetProperty("CURCHAR", TPropValue::Num(3), redraw), kPropDone);
  // Cursor and first shown character are both moved off 1, otherwise the reset by VALUE could not
  // be seen.
  field->SavedFirst = 2;
  ASSERT_EQ(field->SetProperty("VALUE", TPropValue::Str("xyz"), redraw), kPropDone);
  EXPECT_EQ(field->CursorPos, 1);  // the view starts again
  EXPECT_EQ(field->SavedFirst, 1);
  TPropValue v;
  ASSERT_EQ(field->GetProperty("VALUE", v), kPropDone);
  EXPECT_EQ(v.Text, "xyz");
  EXPECT_EQ(field->SetProperty("VALUE", TPropValue::Num(1), redraw), kPropWrongType);
  EXPECT_EQ(field->SetProperty("BKGCOLOR", TPropValue::Num(14), redraw), kPropDone);
  EXPECT_EQ(field->BkgColour, 14);
  // The field does not take its history from a property. The link is made from the other side, by
  // the button's ID_INP.
  EXPECT_EQ(field->SetProperty("HISTORY", TPropValue::Num(1), redraw), kPropUnknown);
  TStatementBus bad = TStatementBus::At(40);
  // As with the other controls, a wrong type in the parameters gives no field instead of a default
  // colour.
  bad.Param("TEXTCOLOR", "red");
  EXPECT_EQ(Make("INPSTR", bad), nullptr);
}

TEST_F(InputFields, DrawnByState) {
  TKhiInputField* fields[4];
  for (int i = 0; i < 4; ++i) {
    fields[i] = Field("INPSTR", i == 2 ? "" : "Text");
    // The loop index is the state number, so fields[0] is the disabled one and fields[1] the usual
    // one. The third is left empty to get an empty field into the picture as well.
    fields[i]->SetState(static_cast<std::uint8_t>(i));
  }
  Paint();
  const TShRect& usual = fields[1]->ScreenRect;
  EXPECT_EQ(At(usual.x1 + 5, usual.y1 + 2), C(7));  // filled with the background
  const TShRect& disabled = fields[0]->ScreenRect;
  EXPECT_NE(At(disabled.x1 + 5, disabled.y1 + 2), C(7));  // the mixed fill
  EXPECT_TRUE(MatchesGolden(Screen(), "shell_input_fields.png"));
}

TEST_F(InputFields, AFieldWithNoVisibleLineDoesNotEdit) {
  TStatementBus cells;
  // Y 700 puts the field below the visible screen, so there is no line to edit on: the script's
  // "zz" must not reach the text, and no message may be posted.
  cells.Param("X", 10).Param("Y", 700).Param("SIZEX", 100).Param("VALUE", "keep");
  auto* field = Make<TKhiInputField>("INPSTR", cells);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(Edit(field, "zz{Enter}"), 0);
  EXPECT_EQ(field->GetText(), "keep");
  EXPECT_EQ(manager->Queue.Count, 0);
}

TEST_F(InputFields, AKeyOnTheCurrentFieldStartsTheEditWithIt) {
  TKhiInputField* field = Field("INPSTR", "ab");
  TShellEvent key;
  key.Kind = 2;
  key.KeyKind = 0;
  key.KeyCode = 'Q';
  manager->Current = &key;
  // Should an editing run start against expectation, this Enter would end it, and the test would
  // fail on its checks.
  platform::SetScriptedInput("{Enter}");
  field->SetState(kStateUsual);
  field->HandleEvent();
  EXPECT_EQ(field->GetText(), "ab");  // not current: not edited
  field->SetState(kStateDefault);
  // Position 3 is just after "ab". The key in the event is the run's first input, giving "abQ",
  // and the scripted Enter then closes the run.
  field->CursorPos = 3;
  platform::SetScriptedInput("{Enter}");
  field->HandleEvent();
  EXPECT_EQ(field->GetText(), "abQ");
  manager->Current = nullptr;
}

// Adds the linked pair of field and button to the input fixture. Either object holds a pointer to
// the other, so these tests look at both ends.
class HistoryButtons : public InputsTest {
 protected:
  // A field and its HIST, the field's texts entered one after another.
  TKhiHistoryButton* Hist(TKhiInputField* field, std::int32_t number = 0) {
    // The bus is kept in cells_ so that it lives on after this helper returns. It also counts as
    // one of the fixture's buses, so a field made later lands one row lower.
    TStatementBus& cells = *cells_.emplace_back(std::make_unique<TStatementBus>(TStatementBus::At(200)));
    // ID_INP is the field's number in the panel, so the field has to be there before its button is
    // made.
    cells.Param("ID_INP", panel->ObjectNumber(field)).Param("MAXV", 5).Param("CODEID", 77);
    return Make<TKhiHistoryButton>("HIST", cells, nullptr, number);
  }
};

TEST_F(HistoryButtons, TheButtonSitsRightOfItsFieldWithTheFieldsText) {
  TKhiInputField* field = Field("INPSTR", "first");
  TKhiHistoryButton* button = Hist(field);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(field->History, button);
  EXPECT_EQ(button->Field, field);
  // One pixel right of the field and level with its top. The field is 22 high, and the button is a
  // square of that side.
  EXPECT_EQ((std::array<int, 4>{button->x1, button->y1, button->width, button->height}),
            (std::array<int, 4>{field->x2 + 1, field->y1, 22, 22}));
  EXPECT_EQ(button->CodeId, 0);  // the CREATE statement's CODEID is not kept
  // Linking enters the field's present text, so the list is not empty even before the first edit.
  EXPECT_EQ(button->List->Count(), 1);
  // The list spans field and button, right below them.
  const auto g = button->List->Geometry();
  EXPECT_EQ(g.Left, field->ScreenRect.x1);
  EXPECT_EQ(g.Right, button->ScreenRect.x2);
  EXPECT_EQ(g.Top, field->ScreenRect.y2 + 1);
  // Freeing either side clears the other's link.
  panel->RemoveObject(panel->ObjectNumber(button), false);
  EXPECT_EQ(field->History, nullptr);
  TStatementBus none = TStatementBus::At(300);
  // No object has the number 99, and creation reports this with a status of its own.
  none.Param("ID_INP", 99);
  std::int32_t status = 0;
  const auto refused = MakeControl("HIST", panel, none.Params(), status);
  EXPECT_EQ(status, kCreateNoField);
}

TEST_F(HistoryButtons, APickBecomesTheFirstLineAndPostsTheFieldsMessage) {
  TStatementBus cells;
  cells.Param("CODEID", 500);
  TKhiInputField* field = Field("INPSTR", cells);
  TKhiHistoryButton* button = Hist(field);
  for (const char* text : {"one", "two", "three"}) {
    // The keys before the text empty the field, so each run enters one word alone and not a word
    // joined to the last one.
    Edit(field, "{Ctrl+Del}{Home}{Ctrl+Del}" + std::string(text) + "{Enter}");
    // Clears the shift state so that the Ctrl keys of one script cannot colour the next run.
    Keyboard().Shift = 0;
  }
  EXPECT_EQ(button->List->Source->GetAt(1), "three");
  // The three edits posted messages too. They are dropped so that the one taken below is surely
  // from the pick.
  while (manager->Queue.Count) {
    TShellEvent drop;
    manager->Queue.TakeEvent(drop);
  }
  // Opening puts the field's text on top first; the list starts on the second line.
  bool redraw = false;
  // Set as a property, "four" has not been entered in the list yet. Opening makes it four, three,
  // two, one with the second line selected, so a bare Enter takes "three". The pick then moves to
  // the top, giving three, four, two, one.
  field->SetProperty("VALUE", TPropValue::Str("four"), redraw);
  const TShRect& b = button->ScreenRect;
  TShellEvent click;
  click.Kind = 1;
  click.Buttons = 1;
  ApIMouseX = static_cast<std::uint16_t>(b.x1 + 5);
  ApIMouseY = static_cast<std::uint16_t>(b.y1 + 5);
  manager->Current = &click;
  // The list runs inside HandleEvent until a key closes it, so its keys must be ready before the
  // call.
  platform::SetScriptedInput("{Enter}");
  EXPECT_EQ(button->HandleEvent(), 1);
  EXPECT_EQ(field->GetText(), "three");
  EXPECT_EQ(button->List->Source->GetAt(1), "three");
  EXPECT_EQ(button->List->Source->GetAt(2), "four");
  TShellEvent posted;
  ASSERT_TRUE(manager->Queue.TakeEvent(posted));
  EXPECT_EQ(posted.Kind, 3);
  EXPECT_EQ(posted.Code, 500);
  // Sender and code are the field's. To the program a pick looks like an edit of the field, and
  // the button's own 77 plays no part.
  EXPECT_EQ(posted.FromObject, field);
  // Shift+Down in the current field opens it from the keyboard.
  field->SetState(kStateDefault);
  TShellEvent key;
  key.Kind = 2;
  key.KeyKind = 3;
  key.KeyCode = 80;
  key.ShiftWord = 3;
  manager->Current = &key;
  // The list now opens as three, four, two, one on its second line, and Down leads to "two".
  platform::SetScriptedInput("{Down}{Enter}");
  field->HandleEvent();
  EXPECT_EQ(field->GetText(), "two");
  manager->Current = nullptr;
}

TEST_F(HistoryButtons, OnAFileInputAPickIsTheHistorysOwnMessage) {
  TStatementBus cells;
  cells.Param("CODEID", 500);
  TKhiInputField* field = Field("FILEINP", cells);
  // HIST on a FILEINP yields a type of its own; a plain history button would make this cast null.
  auto* button = dynamic_cast<TKhiFileHistory*>(Hist(field));
  ASSERT_NE(button, nullptr);
  bool redraw = false;
  // Set after creation because the CODEID given to the constructor is dropped. This later value is
  // the one that counts.
  ASSERT_EQ(button->SetProperty("CODEID", TPropValue::Num(640), redraw), kPropDone);
  // Each text goes on top, so the list reads C, B, A. Opening adds D above them and starts on the
  // second line, C.
  for (const char* text : {"A.DXF", "B.DXF", "C.DXF"}) button->AddText(text);
  // A click opens it as any history; the field's text goes on top first.
  field->SetShortString("D.DXF");
  const TShRect& b = button->ScreenRect;
  TShellEvent click;
  click.Kind = 1;
  click.Buttons = 1;
  ApIMouseX = static_cast<std::uint16_t>(b.x1 + 5);
  ApIMouseY = static_cast<std::uint16_t>(b.y1 + 5);
  manager->Current = &click;
  platform::SetScriptedInput("{Enter}");
  EXPECT_EQ(button->HandleEvent(), 1);
  EXPECT_EQ(field->GetText(), "C.DXF");
  TShellEvent posted;
  ASSERT_TRUE(manager->Queue.TakeEvent(posted));
  EXPECT_EQ(posted.Code, 640);
  EXPECT_EQ(posted.FromObject, button);
  EXPECT_EQ(manager->Queue.Count, 0);  // nothing from the field
  // Shift+Down on the current field opens it too; Alt+Down does not.
  field->SetState(kStateDefault);
  TShellEvent key;
  key.Kind = 2;
  key.KeyKind = 3;
  key.KeyCode = 80;
  // The refused key leaves the script unread, and the accepted call below uses it. By then the
  // list is C, D, B, A: it starts on D, and Down leads to B.
  key.ShiftWord = 8;
  manager->Current = &key;
  platform::SetScriptedInput("{Down}{Enter}");
  EXPECT_EQ(button->HandleEvent(), 0);
  key.ShiftWord = 1;
  // The key is given to the button, yet it is the field's state that decides; the field was made
  // current above for this reason.
  EXPECT_EQ(button->HandleEvent(), 1);
  EXPECT_EQ(field->GetText(), "B.DXF");
  ASSERT_TRUE(manager->Queue.TakeEvent(posted));
  EXPECT_EQ(posted.Code, 640);
  manager->Current = nullptr;
}

TEST_F(HistoryButtons, ReleasedOutsideTheListStaysShut) {
  TKhiInputField* field = Field("INPSTR", "x");
  TKhiHistoryButton* button = Hist(field);
  const TShRect& b = button->ScreenRect;
  TShellEvent click;
  click.Kind = 1;
  manager->Current = &click;
  Steps({[&] { Press(b.x1 + 5, b.y1 + 5); }, [&] { MoveTo(b.x1 + 100, b.y1 + 50); },
         [&] { Release(b.x1 + 100, b.y1 + 50); }});
  // HandleEvent is called directly here, so the press is made by hand before it.
  Press(b.x1 + 5, b.y1 + 5);
  EXPECT_EQ(button->HandleEvent(), 0);
  EXPECT_EQ(button->List->Count(), 1);
  // The handler writes the place of the release over the event it was given, which lets the caller
  // see where the mouse ended up.
  EXPECT_EQ(click.X, b.x1 + 100);  // the release is left in the event
  manager->Current = nullptr;
}

TEST_F(HistoryButtons, RebindKeepsOnlyTheFieldsText) {
  TKhiInputField* field = Field("INPSTR", "now");
  TKhiHistoryButton* button = Hist(field);
  button->AddText("a");
  button->AddText("b");
  bool redraw = false;
  // Binding again to the very same field is enough to clear "a" and "b"; the list starts afresh
  // with the field's text.
  ASSERT_EQ(button->SetProperty("ID_INP", TPropValue::Num(panel->ObjectNumber(field)), redraw), kPropDone);
  ASSERT_EQ(button->List->Count(), 1);
  EXPECT_EQ(button->List->Source->GetAt(1), "now");
  // -1 unlinks, and the field's pointer is cleared along with the button's.
  ASSERT_EQ(button->SetProperty("ID_INP", TPropValue::Num(-1), redraw), kPropDone);
  TPropValue v;
  button->GetProperty("ID_INP", v);
  EXPECT_EQ(v.Number, -1);
  EXPECT_EQ(field->History, nullptr);
}

TEST_F(HistoryButtons, TheOpenListAndTheButtonAsDrawn) {
  TKhiInputField* field = Field("INPSTR", "current");
  TKhiHistoryButton* button = Hist(field);
  // Eight entries go past the MAXV of 5 that Hist sets, so the picture shows a list that was given
  // more than that.
  for (int i = 1; i <= 8; ++i) button->AddText("entry " + std::to_string(i));
  field->SetState(kStateDefault);
  Paint();
  // Drawn directly, not opened, so no key loop runs. It comes after Paint, which would otherwise
  // cover it.
  button->List->Draw();
  EXPECT_TRUE(MatchesGolden(Screen(), "shell_history_list.png"));
}

}  // namespace
}  // namespace kv::test
