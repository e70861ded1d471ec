#include "shell/controls/drop_list.h"

#include <algorithm>
#include <cmath>

#include "graphics/kgr_view.h"
#include "platform/scripted_input.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "shell/controls/control_params.h"
#include "shell/toolkit/drawing_primitives.h"
#include "shell/toolkit/named_operands.h"
#include "shell/windows/event_loop.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {
namespace {

constexpr std::int32_t kDropBar = 20;  // scroll bar width, arrow and thumb height
constexpr double kFirstRepeatMs = 150, kRepeatMs = 70;

enum TAction { aNone, aEnd, aPageUp = 2, aPageDown, aFirst, aLast, aLineDown, aLineUp, aPick, aDrag, aTrack };

void SelectListFont(std::int32_t font) {
  TKhiWindowManager* m = ShellManager();
  ApISelectFont(font != 0 ? font : m ? m->DefaultFont : 0);
}


std::uint8_t HeldButtons() { return Mouse().Held ? ApIMouseButtons : Mouse().PressButtons; }
// The press has been taken; what follows is the button's holding.
void TakePress() { Mouse().Pressed = Mouse().Clicked = false; }
// One round of input while the button may still be held; false once it is released. When no
// input can come any more the release is taken as given.
bool StillHeld() {
  static int emptyRounds = 0;
  if (!Mouse().Held || EndOfWork) return false;
  if (ConsolePump() || Mouse().Moved) {
    emptyRounds = 0;
  } else if (!platform::ScriptedInputMayCome() || ++emptyRounds > 1000) {
    emptyRounds = 0;
    Mouse().Held = false;
    ApIMouseButtons = 0;
  }
  return Mouse().Held && !EndOfWork;
}

void PostKey(TKhiWindowManager& m, std::uint8_t code, std::uint8_t kind, std::uint16_t shift) {
  TShellEvent e;
  e.Kind = 2;
  e.KeyCode = code;
  e.KeyKind = kind;
  e.ShiftWord = shift;
  m.Queue.PostEvent(e);
}

}  // namespace

TShRect FirstWindowClient() {
  TKhiWindowManager* m = ShellManager();
  TKhiWindow* first = m ? m->FirstWindow() : nullptr;
  return first ? first->Client : TShRect{0, 0, ApIWindowWidth - 1, ApIWindowHeight - 1};
}

TKhiDropList::TKhiDropList(TKhiListOwner* owner, TKhiItemSource* source, bool ownsSource, std::int32_t font,
                           std::int32_t offsetX, std::int32_t offsetY, std::int32_t width, std::int32_t rows,
                           std::uint8_t highlightStyle, bool mayOpenUp)
    : OwnsSource(ownsSource), Source(source), Font(font), HighlightStyle(highlightStyle), Owner(owner),
      MayOpenUp(mayOpenUp) {
  SetGeometry(offsetX, offsetY, width, rows);
}

TKhiDropList::TKhiDropList(TKhiListOwner* owner, std::int32_t font, std::int32_t offsetX, std::int32_t offsetY,
                           std::int32_t width, std::int32_t rows, std::uint8_t highlightStyle, bool mayOpenUp)
    : TKhiDropList(owner, new TKhiStringHistory, true, font, offsetX, offsetY, width, rows, highlightStyle,
                   mayOpenUp) {}

TKhiDropList::~TKhiDropList() { FreeSource(); }

void TKhiDropList::FreeSource() {
  if (OwnsSource && Source) {
    Source->Release();
    delete Source;
  }
  Source = nullptr;
}

void TKhiDropList::SetGeometry(std::int32_t offsetX, std::int32_t offsetY, std::int32_t width, std::int32_t rows) {
  OffsetX = offsetX;
  OffsetY = offsetY;
  Width = width;
  Rows = static_cast<std::uint8_t>(std::clamp(rows, 3, 255));
}

TKhiDropList::TGeometry TKhiDropList::Geometry() const {
  TGeometry g;
  SelectListFont(Font);
  g.RowHeight = static_cast<std::int32_t>(std::lround(1.2 * ApIFontHeight()));
  g.Height = g.RowHeight * Rows + 3;
  const std::int32_t ownerLeft = Owner ? Owner->ScreenRect.x1 : 0, ownerTop = Owner ? Owner->ScreenRect.y1 : 0;
  g.Left = ownerLeft + OffsetX;
  g.Right = g.Left + Width - 1;
  g.ScrollBar = ScrollBar && Count() > Rows;
  g.TextRight = g.ScrollBar ? g.Right - kDropBar : g.Right;
  g.Top = ownerTop + OffsetY;
  if (MayOpenUp && g.Top + g.Height - 1 > FirstWindowClient().y2) g.Top = ownerTop - g.Height;
  g.Bottom = g.Top + g.Height - 1;
  return g;
}

std::int32_t TKhiDropList::ThumbTop(const TGeometry& g) const {
  const std::int32_t count = Count();
  if (Selected > 0 && count > 1) return g.Top + kDropBar + (Selected - 1) * (g.Height - 61) / (count - 1);
  const std::int32_t first = std::max(FirstVisible, 1);
  return count > Rows ? g.Top + kDropBar + (first - 1) * (g.Height - 61) / (count - Rows) : g.Top + kDropBar;
}

void TKhiDropList::PaintRow(const TGeometry& g, std::int32_t row, bool highlighted) {
  const std::int32_t index = row - FirstVisible;
  if (index < 0 || index >= Rows) return;
  const std::int32_t top = g.Top + 1 + index * g.RowHeight;
  const std::int32_t x1 = g.Left + 3, x2 = g.TextRight - 2, y2 = top + g.RowHeight - 1;
  std::uint8_t textColour = TextColour;
  if (!highlighted) {
    FillRectClipped(x1, top, x2, y2, FillColour);
  } else {
    switch (HighlightStyle) {
      case 0: FillRectClipped(x1, top, x2, y2, BorderColour); break;
      case 1: DrawSunkenBevel(x1, top, x2, y2, BorderColour, FillColour, 1, true); break;
      default:
        DrawSunkenBevel(x1, top, x2, y2, BorderColour, HighFillColour, 1, true);
        textColour = HighTextColour;
        break;
    }
  }
  if (row < 1 || row > Count()) return;
  TClipScope scope;
  if (!scope.Narrow({x1, top, g.TextRight - 5, y2})) return;
  ApIFontTextOut(Source->GetAt(row), g.Left + 5,
                 top + static_cast<std::int32_t>(std::lround(0.2 * ApIFontHeight())), textColour);
}

void TKhiDropList::PaintRows(const TGeometry& g) {
  const std::int32_t count = Count();
  if (count == 0) {
    if (HighlightStyle != 0 && FirstVisible >= 1) PaintRow(g, FirstVisible, true);
    return;
  }
  const std::int32_t last = std::min(count, FirstVisible + Rows - 1);
  for (std::int32_t r = FirstVisible; r <= last; ++r)
    if (r != Selected) PaintRow(g, r, false);
  if (Selected >= 1) PaintRow(g, Selected, true);
}

void TKhiDropList::PaintScrollBar(const TGeometry& g, int pressedArrow) {
  if (!g.ScrollBar) return;
  const std::int32_t x1 = g.TextRight + 1, x2 = g.Right;
  auto arrow = [&](std::int32_t y1, std::int32_t y2, bool up) {
    if (pressedArrow == (up ? 1 : 2))
      DrawButtonDown(x1, y1, x2, y2, FillColour, FillColour, 1, true);
    else
      DrawButtonUp(x1, y1, x2, y2, FillColour, FillColour, 1, true);
    if (up)
      DrawUpArrow(x1, y1, x2, y2, TextColour);
    else
      DrawDownArrow(x1, y1, x2, y2, TextColour);
  };
  arrow(g.Top, g.Top + kDropBar - 1, true);
  arrow(g.Bottom - kDropBar + 1, g.Bottom, false);
  DrawPlainFrame(x1, g.Top + kDropBar, x2, g.Bottom - kDropBar, HighFillColour, HighFillColour, 1, false);
  FillRectBlend(x1 + 1, g.Top + kDropBar + 1, x2 - 1, g.Bottom - kDropBar - 1, FillColour, FillColour, HighFillColour);
  const std::int32_t thumb = ThumbTop(g);
  DrawButtonUp(x1, thumb, x2, thumb + kDropBar - 1, FillColour, FillColour, 1, true);
}

void TKhiDropList::Draw() {
  const TGeometry g = Geometry();
  TClipScope scope;
  if (!scope.Narrow(FirstWindowClient())) return;
  if (!scope.Narrow({g.Left, g.Top, g.Right, g.Bottom})) return;
  SelectListFont(Font);
  DrawRaisedBand(g.Left, g.Top, g.TextRight, g.Bottom, BorderColour, FillColour, 1, true);
  if (FirstVisible == 0 && Count() > 0) FirstVisible = 1;
  PaintRows(g);
  PaintScrollBar(g, 0);
}

void TKhiDropList::Hide() {
  TKhiWindowManager* m = ShellManager();
  if (!m) return;
  const TGeometry g = Geometry();
  const TShRect saved = CurrentClipRect();
  SetClipRect(FirstWindowClient());
  m->RepaintScreenArea({g.Left, g.Top, g.Right, g.Bottom});
  SetClipRect(saved);
}

void TKhiDropList::SelectRow(std::int32_t row) {
  const std::int32_t count = Count();
  Selected = std::clamp(row, 0, count);
  if (Selected == 0) return;
  if (FirstVisible < 1) FirstVisible = 1;
  if (Selected < FirstVisible) FirstVisible = Selected;
  if (Selected > FirstVisible + Rows - 1) FirstVisible = Selected - Rows + 1;
}

std::int32_t TKhiDropList::Run() {
  TKhiWindowManager* m = ShellManager();
  if (!m || !Source) return 0;
  const TShRect savedClip = CurrentClipRect();
  SetClipRect(FirstWindowClient());
  const std::int32_t count = Count();
  TGeometry g = Geometry();
  TShRect input{g.Left, g.Top, g.Right, g.Bottom};
  if (Owner && Owner->Window) input = Intersection(input, Owner->Window->Client);
  std::int32_t answer = 0;
  bool done = false;
  bool fromMouse = false;
  std::int32_t mouseX = 0, mouseY = 0;

  // Every change of the selection tells the owner and repaints what changed.
  auto change = [&](std::int32_t selected, std::int32_t first) {
    selected = std::clamp(selected, count > 0 ? 1 : 0, count);
    first = std::clamp(first, 1, std::max(1, count));
    if (selected == Selected && first == FirstVisible) return;
    const std::int32_t old = Selected;
    const bool scrolled = first != FirstVisible;
    Selected = selected;
    FirstVisible = first;
    if (Owner) {
      const TShRect around = CurrentClipRect();
      Owner->SelectionChanged(Source->GetText(Selected));
      SetClipRect(around);
    }
    SelectListFont(Font);
    TClipScope scope;
    if (!scope.Narrow({g.Left, g.Top, g.Right, g.Bottom})) return;
    if (scrolled) {
      PaintRows(g);
    } else {
      if (old >= 1) PaintRow(g, old, false);
      PaintRow(g, Selected, true);
    }
    PaintScrollBar(g, 0);
  };
  const auto bottomRow = [&] { return FirstVisible + Rows - 1; };
  const auto lastFirst = [&] { return std::max(1, count - Rows + 1); };
  auto lineUp = [&] {
    if (Selected < 2) return;
    if (Selected > bottomRow())
      change(bottomRow(), FirstVisible);
    else if (Selected > FirstVisible)
      change(Selected - 1, FirstVisible);
    else
      change(Selected - 1, Selected - 1);
  };
  auto lineDown = [&] {
    if (Selected >= count) return;
    if (Selected == 0 || Selected < FirstVisible)
      change(std::max(FirstVisible, 1), FirstVisible);
    else if (Selected < bottomRow())
      change(Selected + 1, FirstVisible);
    else
      change(Selected + 1, Selected + 1 - Rows + 1);
  };
  auto rowAt = [&](std::int32_t y) {
    const std::int32_t r = (y - g.Top - 2) / g.RowHeight + FirstVisible;
    return std::clamp(r, FirstVisible, std::min(count, bottomRow()));
  };
  auto rowOfThumb = [&](std::int32_t thumbTop) {
    if (g.Height <= 60) return 1;
    const double r = static_cast<double>(thumbTop - g.Top - kDropBar) * (count - 1) / (g.Height - 60);
    return static_cast<std::int32_t>(std::lround(r)) + 1;
  };
  auto thumbTo = [&](std::int32_t thumbTop) {
    thumbTop = std::clamp(thumbTop, g.Top + kDropBar, g.Bottom - 2 * kDropBar);
    const std::int32_t row = std::clamp(rowOfThumb(thumbTop), 1, count);
    std::int32_t first = FirstVisible;
    if (row < first) first = row;
    if (row > first + Rows - 1) first = row - Rows + 1;
    change(row, first);
  };
  // A step of an arrow, repeated while the button stays held over it.
  auto arrowSteps = [&](bool up) {
    auto step = [&] { up ? lineUp() : lineDown(); };
    step();
    if (!fromMouse) return;
    PaintScrollBar(g, up ? 1 : 2);
    double last = ShellNow(), delay = kFirstRepeatMs;
    while (StillHeld()) {
      if (ShellNow() - last >= delay) {
        step();
        PaintScrollBar(g, up ? 1 : 2);
        last = ShellNow();
        delay = kRepeatMs;
      }
    }
    PaintScrollBar(g, 0);
  };

  auto classifyKey = [&](std::uint8_t code, std::uint8_t kind, std::uint16_t shift) -> TAction {
    if (kind == 3) {
      switch (code) {
        case 80: case 77: return aLineDown;
        case 72: case 75: return aLineUp;
        case 81: return aPageDown;
        case 73: return aPageUp;
        case 71: return aFirst;
        case 79: return aLast;
        default: break;
      }
    } else if (kind == 1) {
      done = true;
      return aEnd;
    } else if (kind == 2) {
      answer = Selected;
      done = true;
      return aEnd;
    }
    PostKey(*m, code, kind, shift);
    answer = -1;
    done = true;
    return aEnd;
  };
  auto classifyMouse = [&](std::int32_t x, std::int32_t y, std::uint8_t buttons) -> TAction {
    fromMouse = true;
    mouseX = x;
    mouseY = y;
    if (!(TShRect{g.Left, g.Top, g.Right, g.Bottom}).Contains(x, y)) {
      TShellEvent e;
      e.Kind = 1;
      e.X = x;
      e.Y = y;
      e.Buttons = buttons;
      m->Queue.PostEvent(e);
      answer = -1;
      done = true;
      return aEnd;
    }
    if (x < g.TextRight - 2 || !g.ScrollBar) return aPick;
    const std::int32_t thumb = ThumbTop(g);
    if (y < g.Top + kDropBar) return aLineUp;
    if (y < thumb) return aTrack;
    if (y < thumb + kDropBar) return aDrag;
    if (y < g.Bottom - kDropBar + 1) return aTrack;
    return aLineDown;
  };

  TAction action = aNone;
  if (const TShellEvent* e = m->Current) {
    if (e->Kind == 1) {
      action = classifyMouse(e->X, e->Y, e->Buttons);
    } else if (e->Kind == 2) {
      const bool listKey = e->KeyKind == 2 || (e->KeyKind == 3 && (e->KeyCode == 71 || e->KeyCode == 72 ||
                                                                   e->KeyCode == 73 || e->KeyCode == 75 ||
                                                                   e->KeyCode == 77 || e->KeyCode == 79 ||
                                                                   e->KeyCode == 80 || e->KeyCode == 81));
      if (listKey)
        action = classifyKey(e->KeyCode, e->KeyKind, e->ShiftWord);
      else
        done = true;
    } else if (e->Kind == 3) {
      done = true;
    }
  }

  while (!done && !EndOfWork) {
    if (action == aNone) {
      const TShRect around = CurrentClipRect();
      const std::uint8_t got = ShellWaitInput(*m, input);
      SetClipRect(around);
      if (EndOfWork) break;
      fromMouse = false;
      if (got == 2) {
        ApIReadKey();
        TShellMessage& message = ShellMessage();
        message.KeyCode = ApIKeyCode;
        message.KeyFlag = ApIKeyKind;
        message.ShiftWord = ApIShiftFlags();
        action = classifyKey(ApIKeyCode, ApIKeyKind, message.ShiftWord);
      } else if (got == 1) {
        const std::uint8_t buttons = HeldButtons();
        TakePress();
        action = classifyMouse(ApIMouseX, ApIMouseY, buttons);
      } else if (got == 3) {
        const std::uint16_t shift = ApIShiftFlags();
        if (shift & 0x104) PostKey(*m, ApIKeyCode, ApIKeyKind, shift);
        answer = -1;
        break;
      } else {
        // Another button: its press is let go by, and the list waits on.
        TakePress();
        while (StillHeld()) {
        }
        continue;
      }
      if (done) break;
    }
    switch (action) {
      case aLineUp: arrowSteps(true); break;
      case aLineDown: arrowSteps(false); break;
      case aPageUp:
        if (Selected > FirstVisible)
          change(FirstVisible, FirstVisible);
        else
          change(std::max(1, FirstVisible - Rows), std::max(1, FirstVisible - Rows));
        break;
      case aPageDown:
        if (FirstVisible >= lastFirst())
          change(count, FirstVisible);
        else if (Selected >= bottomRow())
          change(std::min(Selected + Rows, count), std::min(FirstVisible + Rows, lastFirst()));
        else
          change(bottomRow(), FirstVisible);
        break;
      case aFirst: change(1, 1); break;
      case aLast: change(count, lastFirst()); break;
      case aPick: {
        const std::int32_t before = Selected;
        std::int32_t row = 0;
        do {
          mouseY = ApIMouseY;
          if (count > 0) {
            row = rowAt(mouseY);
            change(row, FirstVisible);
            if (mouseY < g.Top + 5 && FirstVisible > 1)
              change(Selected, FirstVisible - 1);
            else if (mouseY > g.Bottom - 5 && bottomRow() < count)
              change(Selected, FirstVisible + 1);
          }
        } while (StillHeld());
        if (row >= 1 && row == before) {
          answer = row;
          done = true;
        }
        break;
      }
      case aDrag:
      case aTrack: {
        if (count == 0) break;
        const std::int32_t grab = action == aDrag ? mouseY - ThumbTop(g) : kDropBar / 2;
        do {
          thumbTo(ApIMouseY - grab);
        } while (StillHeld());
        break;
      }
      default: break;
    }
    action = aNone;
  }
  SetClipRect(savedClip);
  return answer;
}

void TKhiDropList::AddText(std::string_view text) {
  if (!Source || IsBlankText(text)) return;
  if (Count() >= TKhiStringHistory::kCapacity && Selected == TKhiStringHistory::kCapacity) Selected = 0;
  if (Count() == 0) FirstVisible = 1;
  Source->AddRecent(text);
}

std::string TKhiDropList::GetSelectedText() const {
  return Source && Selected >= 1 ? Source->GetText(Selected) : std::string();
}

std::string TKhiDropList::GetSelectedItem() const {
  return Source && Selected >= 1 ? Source->GetAt(Selected) : std::string();
}

void TKhiDropList::SetSource(TKhiItemSource* source, bool redraw, bool owns) {
  const std::string selected = GetSelectedText();
  const bool hadSelection = Selected >= 1;
  const bool oldHadLines = Count() > 0;
  if (source != Source) FreeSource();
  Source = source;
  OwnsSource = owns;
  FirstVisible = Selected = 0;
  if (Count() > 0) FirstVisible = 1;
  if (hadSelection) {
    for (std::int32_t i = 1; i <= Count(); ++i)
      if (Source->GetText(i) == selected) {
        SelectRow(i);
        return;
      }
  }
  if (redraw && (oldHadLines || Count() > 0)) {
    Hide();
    Draw();
  }
}

bool TKhiDropList::ReadCreateProperties(const TStatementArgs& params, bool mayOpenUp) {
  std::uint8_t scrollBar = 1;
  if (!ReadByteParam(params, "BORDERCOLOR", 7, BorderColour) ||
      !ReadByteParam(params, "FILLCOLOR", 7, FillColour) ||
      !ReadByteParam(params, "BORDERSIZE", 1, BorderSize) ||
      !ReadByteParam(params, "TEXTCOLOR", 0, TextColour) ||
      !ReadByteParam(params, "HIGHCHARCOLOR", 15, HighTextColour) ||
      !ReadByteParam(params, "HIGHFILLCOLOR", 8, HighFillColour) ||
      !ReadByteParam(params, "FLAGSB", 1, scrollBar))
    return false;
  ScrollBar = scrollBar != 0;
  MayOpenUp = mayOpenUp;
  return true;
}

std::int32_t TKhiDropList::GetProperty(std::string_view name, TPropValue& value) {
  if (name == "BORDERCOLOR") return Answer(value, BorderColour);
  if (name == "FILLCOLOR") return Answer(value, FillColour);
  if (name == "BORDERSIZE") return Answer(value, BorderSize);
  if (name == "TEXTCOLOR") return Answer(value, TextColour);
  if (name == "HIGHTCHARCOLOR") return Answer(value, HighTextColour);
  if (name == "HIGHTFILLCOLOR") return Answer(value, HighFillColour);
  if (name == "MAXV") return Answer(value, Rows);
  if (name == "CURS") return Answer(value, Selected);
  if (name == "FLAGSB") return Answer(value, ScrollBar ? 1 : 0);
  return kPropUnknown;
}

std::int32_t TKhiDropList::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  if (name == "BORDERCOLOR") return WriteByteProperty(value, BorderColour, redraw);
  if (name == "FILLCOLOR") return WriteByteProperty(value, FillColour, redraw);
  if (name == "BORDERSIZE") return WriteByteProperty(value, BorderSize, redraw);
  if (name == "TEXTCOLOR") return WriteByteProperty(value, TextColour, redraw);
  if (name == "HIGHTCHARCOLOR") return WriteByteProperty(value, HighTextColour, redraw);
  if (name == "HIGHTFILLCOLOR") return WriteByteProperty(value, HighFillColour, redraw);
  const bool known = name == "MAXV" || name == "CURS" || name == "FLAGSB";
  if (!known) return kPropUnknown;
  if (!value.IsNumber()) return kPropWrongType;
  const std::int64_t n = BusNumberTrunc(value.Number);
  if (name == "MAXV") {
    Rows = static_cast<std::uint8_t>(std::clamp<std::int64_t>(n, 3, 255));
    if (Selected >= 1) SelectRow(Selected);
  } else if (name == "CURS") {
    SelectRow(static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, Count())));
  } else {
    ScrollBar = n != 0;
  }
  redraw = true;
  return kPropDone;
}

// --- the history variant ---

void TKhiHistoryList::Draw() {
  if (Count() > 0) {
    Selected = std::min(Count(), 2);
    FirstVisible = 1;
  }
  TKhiDropList::Draw();
}

std::int32_t TKhiHistoryList::Run() {
  const std::int32_t row = TKhiDropList::Run();
  if (row < 1 || !Source) return 0;
  Source->InsertAt(Source->GetAt(row), 1);
  FirstVisible = 1;
  Selected = std::min(Count(), 2);
  return 1;
}

void TKhiHistoryList::AddText(std::string_view text) {
  if (Source) Source->InsertAt(text, 1);
}

std::string TKhiHistoryList::GetSelectedItem() const {
  return Source && Count() > 0 && Selected >= 1 ? Source->GetAt(1) : std::string();
}

}  // namespace kv

namespace kv {

std::int32_t GetListControlProperty(TKhiObject& control, TKhiDropList& list, std::string_view name,
                                    TPropValue& value) {
  if (control.TKhiObject::GetProperty(name, value) == kPropDone) return kPropDone;
  if (name == "CURS") return Answer(value, list.Selected);
  if (name == "STR") return Answer(value, list.GetSelectedItem());
  return list.GetProperty(name, value);
}

std::int32_t SetListControlProperty(TKhiObject& control, TKhiDropList& list, bool listIsBody, std::string_view name,
                                    const TPropValue& value, bool& redraw) {
  std::int32_t s = control.TKhiObject::SetProperty(name, value, redraw);
  if (s != kPropUnknown) {
    if (s == kPropDone && listIsBody && name == "SIZEX") list.Width = control.width;
    return s;
  }
  s = list.SetProperty(name, value, redraw);
  if (s == kPropDone && listIsBody && name == "MAXV") {
    const TKhiDropList::TGeometry g = list.Geometry();
    control.SetBounds(control.x1, control.y1, control.width, g.Height);
  }
  return s;
}

}  // namespace kv
