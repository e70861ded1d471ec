/*
 * Keeps a drop list permanently open as a control of its window. Init builds the list and takes
 * the control's height from it; drawing, item sources and most property requests are then handed
 * on to the list. HandleEvent runs the list until the user is done and posts CodeId to the target
 * if a row was chosen, while SelectionChanged reports a change of row to the program's handler.
 */
#include "shell/controls/list_box.h"

#include <cmath>

#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_fonts.h"
#include "shell/controls/control_params.h"
#include "shell/controls/struct_strings.h"
#include "shell/toolkit/named_operands.h"
#include "shell/toolkit/shell_handlers.h"
#include "shell/windows/event_loop.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {

std::int32_t TKhiListBox::InitList(std::int32_t font, std::int32_t rows, std::int32_t width) {
  FontIndex = font;
  ApISelectFont(font);
  List = std::make_unique<TKhiDropList>(this, font, 0, 0, width, rows, 0, false);
  LastPick = 0;
  // A line is 1.2 font heights, rounded before it is multiplied: a 16-pixel font gives 19, so 10
  // rows need 193 pixels. The font must be selected first, since the height is read from the
  // current one.
  return static_cast<std::int32_t>(std::lround(1.2 * ApIFontHeight())) * List->Rows + 3;
}

std::int32_t TKhiListBox::Init(TKhiWindow* window, const TStatementArgs& params) {
  double x = 0, y = 0, w = 50, rows = 10;
  for (auto [name, field] : {std::pair{"X", &x}, {"Y", &y}, {"SIZEX", &w}, {"MAXV", &rows}})
    if (ReadNumberParam(params, name, *field) == kParamWrongForm) return -1;
  std::string font;
  if (!ReadTextParam(params, "FONT", 80, "", font)) return -1;
  if (TKhiObject::Init(window, params, 30, 10, 8, true, "ComboBox") != 0) return -1;
  FontName = font;
  const std::int32_t width = BusNumberToInt16(w);
  const std::int32_t h = InitList(ToolkitFontIndex(font), BusNumberToInt16(rows), width);
  SetBounds(BusNumberToInt16(x), BusNumberToInt16(y), width, h);
  if (!List->ReadCreateProperties(params, false)) return -1;
  ReadStructSource(*List, params);
  // Sets the state again because the list did not exist before InitList and still needs the
  // highlight style that goes with it.
  SetState(State);
  return 0;
}

void TKhiListBox::Done() { List.reset(); }

void TKhiListBox::Draw() {
  ApISelectFont(FontIndex);
  if (List) List->Draw();
}

void TKhiListBox::SetState(std::uint8_t s) {
  // A state of 4 or more is ignored, which also keeps the index inside kStyles.
  if (s >= 4) return;
  State = s;
  static const std::uint8_t kStyles[4] = {0, 1, 3, 3};
  if (List) List->HighlightStyle = kStyles[s];
}

void TKhiListBox::SetSource(TKhiItemSource* source, bool redraw, bool owns) {
  if (List) List->SetSource(source, redraw, owns);
}

void TKhiListBox::AddText(std::string_view text) {
  if (List) List->AddText(text);
}

std::string TKhiListBox::GetSelectedItem() const { return List ? List->GetSelectedItem() : std::string(); }

void TKhiListBox::SelectionChanged(std::string_view) {
  TKhiWindowManager* m = ShellManager();
  if (HandlerIndex < 0 || !m) return;
  TShellMessage& message = ShellMessage();
  message.SetByObjects(Window, this, Window, this, SH_LISTCHANGE);
  ShellCallHandler(ShellHandlers(), m, Window, this, HandlerIndex);
  if (EndOfWork) ShellPostExit(*m);
  // Takes the message off again after the handler returns, also when the program is ending, so no
  // return may come between.
  message.Pop();
}

std::int32_t TKhiListBox::HandleEvent() {
  TKhiWindowManager* m = ShellManager();
  if (!m || !m->Current || !List) return 0;
  if (Window && Window->Current && Window->Current != this) Window->Current->Unfocus();
  const TShellEvent& e = *m->Current;
  // A click works in any state and takes the focus; a key counts only while the box is in the
  // default state.
  if (e.Kind == 1)
    Focus();
  else if (e.Kind != 2 || State != kStateDefault)
    return 0;
  SetState(kStatePressed);
  Redraw();
  const std::int32_t answer = List->Run();
  LastAnswer = answer;
  std::int32_t result = 0;
  // A row number posts the message and returns 1, -1 returns 1 without a message, and 0 leaves the
  // event unanswered.
  if (answer >= 1) {
    LastPick = 3;
    TShellEvent posted = TShellEvent::Message(nullptr, TargetWindow, nullptr, TargetObject, CodeId);
    PostEvent(posted);
    result = 1;
  } else if (answer == -1) {
    result = 1;
  }
  SetState(kStateDefault);
  Redraw();
  return result;
}

std::int32_t TKhiListBox::GetProperty(std::string_view name, TPropValue& value) {
  std::int32_t s = GetListControlProperty(*this, *List, name, value);
  if (s != kPropUnknown) return s;
  // The source is asked only for names the list does not know, and FIRSTNUM only after both.
  if (List->Source) s = List->Source->GetProperty(name, value);
  if (s != kPropUnknown) return s;
  if (name == "FIRSTNUM") return Answer(value, List->FirstVisible);
  return kPropUnknown;
}

std::int32_t TKhiListBox::SetListBoxProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  if (name == "SIZEY") return 1;  // a list box is as high as its rows
  std::int32_t s = SetListControlProperty(*this, *List, true, name, value, redraw);
  if (s == kPropUnknown && List->Source) s = List->Source->SetProperty(name, value, redraw);
  // Choosing a row through CURS wakes a disabled box.
  if (s == kPropDone && name == "CURS" && value.Number > 0 && State == kStateDisabled) SetState(kStateUsual);
  return s;
}

std::int32_t TKhiListBox::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  return SetListBoxProperty(name, value, redraw);
}

}  // namespace kv
