#include "shell/controls/input_field.h"

#include <algorithm>
#include <cstring>

#include "graphics/kgr_view.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "shell/controls/control_params.h"
#include "shell/controls/history_button.h"
#include "shell/controls/item_source.h"
#include "shell/toolkit/drawing_primitives.h"
#include "shell/toolkit/named_operands.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {
namespace {

// A number property's low byte, truncated as property writes are.
std::int32_t WriteTruncatedByte(const TPropValue& value, std::uint8_t& field, bool& redraw) {
  if (!value.IsNumber()) return kPropWrongType;
  field = static_cast<std::uint8_t>(BusNumberTrunc(value.Number));
  redraw = true;
  return kPropDone;
}

}  // namespace

std::int32_t TKhiInputField::Init(TKhiWindow* window, const TStatementArgs& params) {
  History = nullptr;
  if (TKhiObject::Init(window, params, 30, 10, 100, true, "Sourser") != 0) return -1;
  std::string font, value;
  if (!ReadTextParam(params, "FONT", 80, "", font) || !ReadTextParam(params, "VALUE", 255, "", value))
    return -1;
  if (!SetText(value)) return -1;
  SetFont(font);
  TypeCode = 101;
  double history = 0;
  if (!ReadByteParam(params, "TEXTCOLOR", 0, TextColour) || !ReadByteParam(params, "BKGCOLOR", 7, BkgColour) ||
      !ReadByteParam(params, "BORDERCOLOR", 8, BorderColour))
    return -1;
  const std::int32_t hs = ReadNumberParam(params, "HISTORY", history);
  if (hs == kParamWrongForm) return -1;
  if (hs == kParamFound && window)
    History = dynamic_cast<TKhiHistoryButton*>(window->ObjectByNumber(BusNumberToInt16(history)));
  ValueSize = 256;
  AcceptCheck = ExitCheck = nullptr;
  UpdateHistory = true;
  CursorPos = 1;
  SavedFirst = SavedLast = 0;
  SavedOffset = 0;
  double cursor = 1;
  if (ReadNumberParam(params, "CURCHAR", cursor) != kParamFound) cursor = 1;
  CursorPos = static_cast<std::uint8_t>(BusNumberToInt16(cursor));
  return 0;
}

void TKhiInputField::SetFont(std::string_view name) {
  FontName = std::string(name.substr(0, 80));
  FontIndex = ToolkitFontIndex(FontName);
  ComputeMetrics();
}

void TKhiInputField::ComputeMetrics() {
  ApISelectFont(FontIndex);
  const std::int32_t fh = ApIFontHeight();
  TextMargin = ApITextWidth("A") / 2;
  if (height < fh + 2) TKhiObject::SetBounds(x1, y1, width, fh + 2);
  TextTop = fh < height ? (height - fh) / 2 : 1;
  TextWidth = width - 2 * TextMargin;
}

void TKhiInputField::SetBounds(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  TKhiObject::SetBounds(x, y, w, h);
  ComputeMetrics();
}

void TKhiInputField::Done() {
  if (History && History->Field == this) History->Field = nullptr;
  History = nullptr;
  TKhiObject::Done();
}

void TKhiInputField::PlaceHistoryButton() {
  if (!History) return;
  History->SetBounds(x1 + width, y1, height, height);
  if (Window) Window->PlaceObject(History);
}

// --- the value ---

void TKhiInputField::SetShortString(std::string_view text) {
  const std::size_t n = std::min<std::size_t>(text.size(), 255);
  Value[0] = static_cast<std::uint8_t>(n);
  std::memcpy(Value.data() + 1, text.data(), n);
}

std::string TKhiInputField::ShortString() const {
  return std::string(reinterpret_cast<const char*>(Value.data() + 1), Value[0]);
}

std::string TKhiInputField::GetText() const { return ShortString(); }

bool TKhiInputField::SetText(std::string_view text) {
  SetShortString(text);
  if (!text.empty() && History) History->AddText(ShortString());
  return true;
}

void TKhiInputField::SetValue(const std::uint8_t* bytes) {
  std::memcpy(Value.data(), bytes, std::clamp<std::int16_t>(ValueSize, 0, 256));
}

void TKhiInputField::GetValue(std::uint8_t* bytes) const {
  std::memcpy(bytes, Value.data(), std::clamp<std::int16_t>(ValueSize, 0, 256));
}

// --- properties ---

std::int32_t TKhiInputField::GetProperty(std::string_view name, TPropValue& value) {
  if (name == "FONT") return Answer(value, FontName);
  if (name == "VALUE") return Answer(value, GetText());
  if (name == "TEXTCOLOR") return Answer(value, TextColour);
  if (name == "BKGCOLOR") return Answer(value, BkgColour);
  if (name == "BORDERCOLOR") return Answer(value, BorderColour);
  if (name == "CURCHAR") return Answer(value, CursorPos);
  return TKhiObject::GetProperty(name, value);
}

std::int32_t TKhiInputField::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = TKhiObject::SetProperty(name, value, redraw);
  if (s != kPropUnknown) {
    if (s == kPropDone && (name == "X" || name == "Y" || name == "SIZEX" || name == "SIZEY")) PlaceHistoryButton();
    return s;
  }
  if (name == "FONT") {
    if (!value.IsString()) return kPropWrongType;
    SetFont(value.Text);
    redraw = true;
    return kPropDone;
  }
  if (name == "VALUE") {
    if (!value.IsString()) return kPropWrongType;
    if (!SetText(value.Text)) return kPropWrongType;
    CursorPos = 1;
    SavedFirst = 1;
    SavedLast = 0;
    SavedOffset = 0;
    redraw = true;
    return kPropDone;
  }
  if (name == "TEXTCOLOR") return WriteTruncatedByte(value, TextColour, redraw);
  if (name == "BKGCOLOR") return WriteTruncatedByte(value, BkgColour, redraw);
  if (name == "BORDERCOLOR") return WriteTruncatedByte(value, BorderColour, redraw);
  if (name == "CURCHAR") return WriteTruncatedByte(value, CursorPos, redraw);
  return kPropUnknown;
}

// --- the editor ---

bool TKhiInputField::BuildEditor(TKhiLineEditor& editor) {
  TShRect clip{ScreenRect.x1 + 1, ScreenRect.y1 + 1, ScreenRect.x2 - 1, ScreenRect.y2 - 1};
  if (Window) clip = Intersection(clip, Window->Client);
  ApISelectFont(FontIndex);
  const std::int32_t fh = ApIFontHeight();
  if (clip.x2 - 2 * TextMargin < clip.x1 + TextMargin || clip.y1 > clip.y2) return false;
  const std::int32_t textY = ScreenRect.y1 + TextTop;
  if (textY + fh - 1 < clip.y1 || textY > clip.y2) return false;
  const std::int32_t x = clip.x1 + TextMargin - 1;
  editor.InitInPlace(this, x, textY, clip.x2 - TextMargin - x, BkgColour, TextColour, 15, clip, Window, FontIndex);
  editor.SetAcceptCheck(AcceptCheck);
  editor.SetExitCheck(ExitCheck);
  return true;
}

void TKhiInputField::RememberView(const TKhiLineEditor& editor) {
  CursorPos = editor.Cursor;
  SavedOffset = editor.CursorOffset;
  SavedFirst = editor.FirstVisible;
  SavedLast = editor.LastVisible;
}

void TKhiInputField::RestoreView(TKhiLineEditor& editor) {
  editor.SetView(CursorPos, SavedOffset, SavedLast, SavedFirst);
  if (SavedFirst == 0) RememberView(editor);
}

void TKhiInputField::Draw() {
  const std::string text = DisplayText();
  ApISelectFont(FontIndex);
  TKhiLineEditor editor;
  if (!BuildEditor(editor)) return;
  editor.SetText(text);
  RestoreView(editor);
  const TShRect& s = ScreenRect;
  switch (State) {
    case kStateDisabled: {
      DrawSunkenBevel(s.x1, s.y1, s.x2, s.y2, BorderColour, BkgColour, 1, false);
      std::uint8_t light, dark;
      SplitColour(TextColour, light, dark);
      FillRectBlend(s.x1 + 1, s.y1 + 1, s.x2 - 1, s.y2 - 1, BkgColour, BkgColour, light);
      editor.DrawText(editor.FirstVisible, false);
      break;
    }
    case kStateDefault:
      DrawSunkenBevel(s.x1, s.y1, s.x2, s.y2, BorderColour, BkgColour, 1, true);
      if (text.empty()) {
        if (TKGRView* v = ApICurrentView()) {
          v->SetLineStyle(2);
          DrawRectOutline(s.x1 + TextMargin, s.y1 + TextTop, s.x1 + TextMargin + TextWidth - 1,
                          s.y1 + TextTop + ApIFontHeight() - 1, BkgColour);
          v->SetLineStyle(1);
        }
      }
      editor.DrawText(editor.FirstVisible, false);
      editor.ShowCursor();
      break;
    default:
      DrawSunkenBevel(s.x1, s.y1, s.x2, s.y2, BorderColour, BkgColour, 1, true);
      editor.DrawText(editor.FirstVisible, false);
      break;
  }
}

namespace {

// The cursor under the pointer: right while the pointer lies beyond it, then left while it
// lies before it, never left of the first visible character.
void PlaceCursorAt(TKhiLineEditor& editor, std::int32_t px) {
  while (px - editor.Clip.x1 > editor.CursorOffset && editor.Cursor <= editor.Length()) {
    editor.CursorOffset = static_cast<std::int16_t>(editor.CursorOffset + editor.CharWidthAt(editor.Cursor));
    ++editor.Cursor;
  }
  while (px - editor.X < editor.CursorOffset && editor.Cursor > editor.FirstVisible) {
    --editor.Cursor;
    editor.CursorOffset = static_cast<std::int16_t>(editor.CursorOffset - editor.CharWidthAt(editor.Cursor));
  }
  editor.ComputeLastVisible();
}

}  // namespace

void TKhiInputField::SendEndOfEdit() {
  TShellMessage& message = ShellMessage();
  message.KeyCode = ApIKeyCode;
  message.KeyFlag = ApIKeyKind;
  message.ShiftWord = ApIShiftFlags();
  TShellEvent e = TShellEvent::Message(nullptr, TargetWindow, nullptr, TargetObject, CodeId);
  SendEvent(e);
  Redraw();
}

std::int32_t TKhiInputField::HandleEvent() {
  TKhiWindowManager* m = ShellManager();
  if (!m) return 0;
  ApISelectFont(FontIndex);
  KhiCursorBlinkMs = 300;
  KhiCursorShape = 0;
  TKhiLineEditor editor;
  // A field with nothing of its text line visible does not edit and sends nothing.
  if (!BuildEditor(editor)) return 0;
  m->ControlShape = kPointerText;
  m->UpdatePointerShape(editor.Clip);
  editor.SetText(GetText());
  RestoreView(editor);
  const TShellEvent* e = m->Current;
  bool edit = false;
  if (e && e->Kind == 1) {
    Focus();
    ApISelectFont(FontIndex);
    State = kStateDefault;
    ApIKeyKind = 10;
    edit = true;
  } else if (e && e->Kind == 2 && (State == kStateDefault || State == kStatePressed)) {
    if ((e->ShiftWord & 3) != 0 && e->KeyCode == 80 && History && State == kStateDefault) {
      m->ControlShape = 0;
      History->HandleEvent();
      editor.SetText(GetText());
      RestoreView(editor);
    } else {
      ApIKeyCode = e->KeyCode;
      ApIKeyKind = e->KeyKind;
      edit = true;
    }
  }
  if (edit) {
    auto clickInside = [&] { return ApIKeyKind == 10 && editor.Clip.Contains(ApIMouseX, ApIMouseY); };
    for (;;) {
      if (clickInside()) {
        PlaceCursorAt(editor, ApIMouseX);
        ApIKeyKind = 255;
        RememberView(editor);
      }
      const std::uint8_t ended = editor.Run();
      if (ended != 255 || !clickInside() || EndOfWork) break;
    }
  }
  m->ControlShape = 0;
  const std::string text = editor.GetText();
  RememberView(editor);
  SetText(text);
  if (UpdateHistory && History && !IsBlankText(text)) History->AddText(text);
  SendEndOfEdit();
  return 1;
}

}  // namespace kv
