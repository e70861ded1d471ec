// INPUTFLD, one input field anywhere on the console (in cells or in pixels), and CHECKKEY,
// one look at the keyboard and the mouse.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include <algorithm>

#include "core/error_byte.h"
#include "core/string_helpers.h"
#include "dialogs/kims/kims_field_editing.h"
#include "dialogs/kims/kims_menu_statements.h"
#include "dialogs/kims/kims_module.h"
#include "dialogs/kims/kims_operands.h"
#include "dialogs/kims/kims_state.h"
#include "errors/kims.h"
#include "graphics/kgr_view.h"
#include "platform/colors.h"
#include "platform/virtual_keys.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "shell/console/line_edit.h"

namespace kv {

namespace {

enum TFieldKind { fkText = 1, fkReal = 2, fkInteger = 3, fkDate = 4 };
constexpr double kNumberLimit = 1e37;

int RoundFieldNumber(double v) { return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9))); }

std::string GeneralText(double v) {
  if (v == 0) return "";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.12G", v);
  return buf;
}

// The hot-key value of the console key code: kind x 1000 + code; Escape, Enter, Backspace
// and Ctrl+Enter by their code alone.
int HotKeyValue(int kind, int code) {
  return kind == 1 || kind == 2 || kind == 8 || kind == 9 ? code : kind * 1000 + code;
}

platform::TColor Rgb(double r, double g, double b) {
  auto c = [](double v) { return static_cast<unsigned>(RoundFieldNumber(v)) & 255u; };
  return platform::RGB(static_cast<std::uint8_t>(c(r)), static_cast<std::uint8_t>(c(g)), static_cast<std::uint8_t>(c(b)));
}

struct TField {
  int Cell = 0;
  int Kind = 0;
  int Column = 1, Row = 1, Width = 0;
  std::uint8_t Attribute = 0;
  bool MaxGiven = false, MinGiven = false;
  double Max = 0, Min = 0;
  bool Pixel = false, Off = false;
  bool TextColourGiven = false, BackColourGiven = false;
  platform::TColor TextColour = 0, BackColour = 0;
  std::string Font;
};

// Reads the operands after the variable; the error number.
int ReadOperands(TField& f, const TKimsOperands& ops, bool numeric, std::string& text) {
  for (int i = ops.First() + 1; i <= ops.Count; ++i) {
    const int t = ops.TagAt(i);
    auto next = [&](double& v) {
      if (i + 1 <= ops.Count && ops.IsTagAt(i + 1, tag::Number)) {
        v = ops.NumberAt(++i);
        return true;
      }
      return false;
    };
    double v = 0;
    switch (t) {
      case kimsword::Lit: f.Kind = fkText; break;
      case kimsword::Val: f.Kind = fkReal; break;
      case kimsword::Int:
        f.Kind = fkInteger;
        if (numeric) {
          const double value = std::round(ops.NumberAt(ops.First()));
          text = value == 0 ? "" : std::to_string(static_cast<long long>(value));
        }
        break;
      case kimsword::Date: f.Kind = fkDate; break;
      case kimsword::X:
        f.Column = std::max(1, RoundFieldNumber(ops.NumberAt(i)));
        if (next(v)) f.Width = RoundFieldNumber(v);
        break;
      case kimsword::Y:
        f.Row = std::max(1, RoundFieldNumber(ops.NumberAt(i)));
        next(v);
        break;
      case kimsword::MenuCol: {
        const int text = RoundFieldNumber(ops.NumberAt(i));
        double back = 0;
        next(back);
        f.Attribute = static_cast<std::uint8_t>(text + 16 * RoundFieldNumber(back));
        break;
      }
      case kimsword::Max: f.MaxGiven = true; f.Max = ops.NumberAt(i); break;
      case kimsword::Min: f.MinGiven = true; f.Min = ops.NumberAt(i); break;
      case kimsword::CheckBut: {
        double g = 0, b = 0;
        const double r = ops.NumberAt(i);
        next(g);
        next(b);
        f.TextColour = Rgb(r, g, b);
        f.TextColourGiven = true;
        double r2 = 0, g2 = 0, b2 = 0;
        if (i + 3 <= ops.Count && ops.IsTagAt(i + 1, tag::Number) && ops.IsTagAt(i + 2, tag::Number) && ops.IsTagAt(i + 3, tag::Number)) {
          next(r2);
          next(g2);
          next(b2);
          f.BackColour = Rgb(r2, g2, b2);
          f.BackColourGiven = true;
        }
        break;
      }
      case kimsword::Font:
        if (i + 1 <= ops.Count && ops.IsStringAt(i + 1)) f.Font = ops.TextAt(++i);
        break;
      case kimsword::Pixel: f.Pixel = true; break;
      case kimsword::Off: f.Off = true; break;
      default: break;
    }
  }
  return 0;
}

// The limits of the kind with the given ones checked; the error number.
int Limits(TField& f) {
  struct TBounds {
    double Max, Min;
    int AboveMax, BelowMin;
  };
  TBounds b{};
  switch (f.Kind) {
    case fkText: b = {255, 0, 62, 65}; break;
    case fkReal: b = {kNumberLimit, -kNumberLimit, 63, 66}; break;
    case fkInteger: b = {32767, -32768, 64, 67}; break;
    default: return 0;
  }
  if (f.MaxGiven && f.Max > b.Max) return b.AboveMax;
  if (f.MinGiven && f.Min < b.Min) return b.BelowMin;
  if (!f.MaxGiven) f.Max = b.Max;
  if (!f.MinGiven) f.Min = b.Min;
  return 0;
}

bool Acceptable(const TField& f, const std::string& text) {
  switch (f.Kind) {
    case fkText:
      return static_cast<double>(text.size()) >= f.Min && static_cast<double>(text.size()) <= f.Max;
    case fkReal:
    case fkInteger: {
      double v = 0;
      int code;
      if (!text.empty() && !ValReal(text, v, code)) return false;
      if (f.Kind == fkInteger && text.find('.') != std::string::npos) return false;
      return v >= f.Min && v <= f.Max;
    }
    case fkDate: {
      bool complete = false;
      return !CheckDateText(text, complete) && complete;
    }
    default:
      return true;
  }
}

void Edit(TField& f, std::string& text) {
  const TKimsFieldEditing editing = KimsFieldEditing(f.Kind == fkReal      ? TKimsEntry::Real
                                                     : f.Kind == fkInteger ? TKimsEntry::Integer
                                                     : f.Kind == fkDate    ? TKimsEntry::Date
                                                                           : TKimsEntry::Text);
  const TConsoleExitKeys& exits = editing.Exits;
  const TLineTextFilter& textFilter = editing.TextFilter;
  const TLineKeyFilter& keyFilter = editing.KeyFilter;
  if (!f.Pixel) {
    do {
      ApIReadLine(text, f.Column, f.Row, f.Width, f.Attribute & 15, f.Attribute >> 4, exits, textFilter, keyFilter);
    } while (!Acceptable(f, text) && !EndOfWork);
    return;
  }
  TKGRView* view = ApICurrentView();
  const platform::TColor fore = f.TextColourGiven ? f.TextColour : ApIPalette(f.Attribute & 15);
  const platform::TColor back = f.BackColourGiven ? f.BackColour : ApIPalette(f.Attribute >> 4);
  std::int32_t l = 0, t = 0, r = 0, b = 0;
  if (view) {
    view->GetViewportRect(l, t, r, b);
    view->ResetViewport();
  }
  if (Kims.ConsoleFont != 0) ApISelectFont(Kims.ConsoleFont);
  ApIKeyKind = 255;
  const int width = f.Width * (ApICellWidth ? ApICellWidth : 8);
  if (f.Off) {
    LineEdit().ShowText(text, f.Column - 1, f.Row - 1, width, fore, back, f.Font);
  } else {
    do {
      ApIEditAt(text, f.Column - 1, f.Row - 1, width, fore, back, exits, textFilter, keyFilter, f.Font);
      if (!Acceptable(f, text)) ApIKeyKind = 255;
    } while (!Acceptable(f, text) && !EndOfWork);
  }
  if (view) view->SetViewportRect(l, t, r, b);
}

}  // namespace

void KimsInputField() {
  const TKimsOperands ops = KimsStatementOperands();
  const bool isString =
      ops.Operands() >= 1 && ops.TagAt(ops.First()) >= tag::GlobalStringFirst && BusCellIsString(ops.First());
  const bool numeric = ops.Operands() >= 1 && ops.IsNumberVariableAt(ops.First());
  if (!isString && !numeric) {
    ErrorByte = err::kims::ExpectedInputVariable;
    return;
  }
  TField f;
  f.Cell = ops.First();
  f.Attribute = Kims.MenuColours[3];
  std::string text = numeric ? GeneralText(ops.NumberAt(ops.First())) : ops.TextAt(ops.First());
  ReadOperands(f, ops, numeric, text);
  if (f.Kind == 0) f.Kind = numeric ? fkReal : fkText;
  if ((f.Kind == fkText && numeric) || ((f.Kind == fkReal || f.Kind == fkInteger) && !numeric) ||
      (f.Kind == fkDate && numeric)) {
    ErrorByte = err::kims::ValueTypeNotForField;
    return;
  }
  if (f.Kind == fkDate) {
    bool complete = false;
    if (CheckDateText(text, complete)) {  // true: no date
      ErrorByte = err::kims::ValueTypeNotForField;
      return;
    }
  }
  if (!f.Pixel && (f.Column >= ApIColumns || f.Row >= ApIRows || f.Column + f.Width >= ApIColumns)) {
    ErrorByte = err::kims::InputFieldOffScreen;
    return;
  }
  if (const int error = Limits(f); error != 0) {
    ErrorByte = static_cast<std::uint8_t>(error);
    return;
  }
  const double start = numeric ? ops.NumberAt(ops.First()) : static_cast<double>(text.size());
  if (f.Kind != fkDate && start > f.Max) {
    ErrorByte = err::kims::InitialAboveMax;
    return;
  }
  if (f.Kind != fkDate && start < f.Min) {
    ErrorByte = err::kims::InitialBelowMin;
    return;
  }
  if (f.Width == 0) {
    f.Width = f.Pixel ? 80 : f.Kind == fkText ? static_cast<int>(f.Max) : f.Kind == fkReal ? 38 : f.Kind == fkInteger ? 6 : 10;
    if (!f.Pixel) f.Width = std::min(f.Width, ApIColumns - f.Column);
  }
  Edit(f, text);
  if (!f.Off) {
    if (numeric) {
      double v = 0;
      int code;
      if (!text.empty() && !ValReal(text, v, code)) v = 0;
      ops.StoreNumberAt(f.Cell, f.Kind == fkInteger ? std::round(v) : v);
    } else {
      ops.StoreStringAt(f.Cell, text);
    }
    KimsServeHotKey(HotKeyValue(ApIKeyKind, ApIKeyCode));
  }
  KimsDropOperands();
}

void KimsCheckKey() {
  const TKimsOperands ops = KimsStatementOperands();
  int keyVars[3] = {0, 0, 0};
  int keyCount = 0;
  struct TMouseVar {
    int Cell;
    bool X, Pixel;
  };
  std::vector<TMouseVar> mouse;
  bool pixel = false, off = false, world = false;
  for (int i = ops.First(); i <= ops.Count; ++i) {
    const int t = ops.TagAt(i);
    if (t == kimsword::Pixel) {
      pixel = true;
    } else if (t == kimsword::Off) {
      off = true;
    } else if (t == kimsword::CheckKey) {
      world = true;
    } else if (ops.IsNumberVariableAt(i)) {
      if (i + 2 <= ops.Count && ops.TagAt(i + 1) == kimsword::Separator &&
          (ops.TagAt(i + 2) == kimsword::X || ops.TagAt(i + 2) == kimsword::Y)) {
        mouse.push_back({i, ops.TagAt(i + 2) == kimsword::X, pixel});
        i += 2;
      } else if (!pixel && keyCount < 3 && !(i + 1 <= ops.Count && ops.TagAt(i + 1) == kimsword::Separator)) {
        keyVars[keyCount++] = i;
      }
    }
  }
  if (keyCount == 0) {
    ConsolePump();
    ApIMouseClicked();
    if (!Keyboard().KeyWaiting) ApIMouseDown();
  } else {
    int kind = 0, code = 0;
    TMouse& m = Mouse();
    if (ApIKeyPressed()) {
      ApIReadKey();
      kind = ApIKeyKind;
      code = ApIKeyCode;
      if (kind == 1 || kind == 2 || kind == 8 || kind == 9) kind = 0;
    } else if (!m.Held && !m.Pressed) {
      kind = code = 0;
    } else if (m.Held && off) {
      kind = 10;
      code = ApIMouseButtons;
    } else {
      ApIWaitMouseClick();
      kind = 10;
      code = ApIKeyCode;
    }
    ApIMouseClicked();
    ops.StoreNumberAt(keyVars[0], kind * 1000 + code);
    if (keyCount > 1) ops.StoreNumberAt(keyVars[1], code);
    if (keyCount > 2) ops.StoreNumberAt(keyVars[2], ApIShiftFlags());
  }
  for (const TMouseVar& v : mouse) {
    double value;
    if (v.Pixel) {
      value = (v.X ? ApIMouseX : ApIMouseY) + 1;
    } else if (world) {
      double x = 0, y = 0;
      if (TKGRView* view = ApICurrentView()) view->PixelToWorld(ApIMouseX, ApIMouseY, x, y);
      value = v.X ? x : y;
    } else {
      value = v.X ? ApIMouseColumn : ApIMouseRow;
    }
    ops.StoreNumberAt(v.Cell, value);
  }
  KimsDropOperands();
}

}  // namespace kv
