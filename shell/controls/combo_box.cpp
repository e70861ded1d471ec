#include "shell/controls/combo_box.h"

#include <algorithm>

#include "core/string_helpers.h"
#include "graphics/kgr_view.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "shell/controls/control_params.h"
#include "shell/controls/struct_strings.h"
#include "shell/toolkit/drawing_primitives.h"
#include "shell/toolkit/named_operands.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {

void TKhiComboBox::InitBox(std::int32_t x, std::int32_t y, std::int32_t font, std::int32_t rows,
                           std::int32_t buttonWidth, std::int32_t height, std::int32_t textAreaWidth) {
  SetBounds(x, y, textAreaWidth + buttonWidth, height);
  FontIndex = font;
  ApISelectFont(font);
  const std::int32_t fh = ApIFontHeight();
  TextMargin = ApITextWidth("A") / 2;
  TextTop = fh < height ? (height - fh) / 2 : 0;
  TextWidth = std::max(0, textAreaWidth - 2 * TextMargin);
  ButtonWidth = buttonWidth;
  List = std::make_unique<TKhiDropList>(this, font, 0, height, width, rows, 2, true);
}

std::int32_t TKhiComboBox::Init(TKhiWindow* window, const TStatementArgs& params) {
  double x = 0, y = 0, w = 50, h = 10, rows = 10;
  for (auto [name, field] : {std::pair{"X", &x}, {"Y", &y}, {"SIZEX", &w}, {"SIZEY", &h}, {"MAXV", &rows}})
    if (ReadNumberParam(params, name, *field) == kParamWrongForm) return -1;
  std::string font;
  if (!ReadTextParam(params, "FONT", 80, "", font)) return -1;
  if (TKhiObject::Init(window, params, 30, 10, 7, true, "ComboBox") != 0) return -1;
  FontName = font;
  const std::int32_t size = BusNumberToInt16(h);
  InitBox(BusNumberToInt16(x), BusNumberToInt16(y), ToolkitFontIndex(font), BusNumberToInt16(rows), size, size,
          BusNumberToInt16(w) - size);
  if (!List->ReadCreateProperties(params, false)) return -1;
  ReadStructSource(*List, params);
  Text.clear();
  List->MayOpenUp = true;
  return 0;
}

void TKhiComboBox::Done() { List.reset(); }

void TKhiComboBox::SetSource(TKhiItemSource* source, bool redraw, bool owns) {
  if (List) List->SetSource(source, redraw, owns);
}

void TKhiComboBox::SetText(std::string_view text) {
  Text = std::string(text.substr(0, 255));
  if (!Text.empty() && List) List->AddText(Text);
}

std::string TKhiComboBox::GetSelectedItem() const { return List ? List->GetSelectedItem() : std::string(); }

bool TKhiComboBox::OnButton(std::int32_t x, std::int32_t y) const {
  return x >= ScreenRect.x2 - ButtonWidth + 1 && x <= ScreenRect.x2 && y >= ScreenRect.y1 &&
         y <= ScreenRect.y1 + ButtonWidth - 1;
}

void TKhiComboBox::DrawButton(bool pressed) {
  const TShRect& s = ScreenRect;
  const std::int32_t x1 = s.x2 - ButtonWidth + 1, y2 = s.y1 + ButtonWidth - 1;
  if (pressed) {
    DrawButtonDown(x1, s.y1, s.x2, y2, 7, 7, 2, true);
    DrawDropGlyph(x1, s.y1 + 1, s.x2, y2 + 1, 7);
  } else {
    DrawButtonUp(x1, s.y1, s.x2, y2, 7, 7, 2, true);
    DrawDropGlyph(x1, s.y1, s.x2, y2, 7);
  }
}

void TKhiComboBox::Draw() {
  ApISelectFont(FontIndex);
  std::string line = GetSelectedItem();
  while (!line.empty() && ApITextWidth(line) >= TextWidth) line.pop_back();
  const TShRect& s = ScreenRect;
  const TShRect box{s.x1, s.y1, s.x2 - ButtonWidth, s.y2};
  std::uint8_t textColour = 0;
  switch (State) {
    case kStateDisabled:
      DrawSunkenBevel(box.x1, box.y1, box.x2, box.y2, 7, 7, 1, false);
      FillRectBlend(box.x1 + 2, box.y1 + 2, box.x2 - 2, box.y2 - 2, 7, 7, 8);
      break;
    case kStateUsual: DrawSunkenBevel(box.x1, box.y1, box.x2, box.y2, 7, 7, 1, true); break;
    default:
      DrawSunkenBevel(box.x1, box.y1, box.x2, box.y2, 7, 8, 1, true);
      textColour = 15;
      break;
  }
  DrawButton(false);
  const std::int32_t tx = s.x1 + TextMargin, ty = s.y1 + TextTop;
  if (!line.empty()) {
    TClipScope scope;
    if (scope.Narrow(box)) ApIFontTextOut(line, tx, ty, textColour);
  } else if (State >= kStateDefault) {
    if (TKGRView* v = ApICurrentView()) {
      v->SetLineStyle(2);
      DrawRectOutline(tx, ty, tx + TextWidth - 1, ty + ApIFontHeight() - 1, 8);
      v->SetLineStyle(1);
    }
  }
}

bool TKhiComboBox::TakeAnswer(std::int32_t answer) {
  if (answer == 0 || !List) return false;
  Text = List->GetSelectedText();
  TShellEvent e = TShellEvent::Message(nullptr, TargetWindow, nullptr, TargetObject, CodeId);
  PostEvent(e);
  return true;
}

std::int32_t TKhiComboBox::HandleEvent() {
  TKhiWindowManager* m = ShellManager();
  if (!m || !m->Current || !List) return 0;
  TShellEvent* e = m->Current;
  bool taken = false;
  if (e->Kind == 1) {
    if (Window && Window->Current != this) {
      if (Window->Current) Window->Current->Unfocus();
      Window->Current = this;
    }
    State = kStateDefault;
    Redraw();
    if (e->Buttons != 1 || e->X <= ScreenRect.x2 - ButtonWidth) return 0;
    auto onButton = [this] { return OnButton(ApIMouseX, ApIMouseY); };
    DrawButton(true);
    while (!EndOfWork && ApIMouseButtons != 0 && onButton()) ApIMouseMoved();
    DrawButton(false);
    bool waitRelease = true;
    if (ApIMouseButtons == 0 && onButton() && !EndOfWork) {
      e->Kind = 0;
      List->Draw();
      const std::int32_t answer = List->Run();
      taken = TakeAnswer(answer);
      List->Hide();
      // A press elsewhere that left the list is still held: the button answers it, and the
      // press is waited out as one that slid off the button.
      waitRelease = answer != 0 && ApIMouseButtons != 0 && !onButton();
      if (waitRelease) {
        DrawButton(true);
        DrawButton(false);
      }
    }
    // Left while held: the list stays shut.
    if (waitRelease)
      while (!EndOfWork && ApIMouseButtons != 0 && !onButton()) ApIMouseMoved();
  } else if (e->Kind == 2) {
    if ((e->ShiftWord & 3) == 0 || e->KeyCode != 80 || State != kStateDefault) return 0;
    DrawButton(true);
    SleepMs(200);
    DrawButton(false);
    List->Draw();
    e->Kind = 0;
    taken = TakeAnswer(List->Run());
    if (taken) Redraw();
    List->Hide();
  } else {
    return 0;
  }
  State = kStateDefault;
  Redraw();
  return taken ? 1 : 0;
}

std::int32_t TKhiComboBox::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t s = GetListControlProperty(*this, *List, name, value);
  if (s != kPropUnknown) return s;
  return List->Source ? List->Source->GetProperty(name, value) : kPropUnknown;
}

std::int32_t TKhiComboBox::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  if (name == "MAXV") return List->SetProperty(name, value, redraw);
  std::int32_t s = SetListControlProperty(*this, *List, false, name, value, redraw);
  if (s == kPropDone && name == "SIZEX") {
    List->Width = width;
    TextWidth = std::max(0, width - 2 * TextMargin);
  }
  if (s == kPropDone && name == "SIZEY") ButtonWidth = height;
  if (s == kPropDone && name == "CURS") Text = List->GetSelectedText();
  if (s != kPropUnknown) return s;
  s = List->Source ? List->Source->SetProperty(name, value, redraw) : kPropUnknown;
  if (s == kPropDone) Text = List->GetSelectedText();
  return s;
}

}  // namespace kv
