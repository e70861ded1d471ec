// The statements of messages, pixel drawing and the timer: MESSAGE, MESSAGE$, RETVAL, SEND,
// POST, SLINE, SCIRCLE, STEXT and SETTIMER.
#include <optional>

#include "core/string_helpers.h"
#include "graphics/kgr_view.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_args.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_state.h"
#include "shell/module/shell_module.h"
#include "shell/toolkit/named_operands.h"
#include "shell/windows/event_loop.h"
#include "shell/windows/khi_object.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"
#include "errors/shell.h"

namespace kv {
namespace {

// Dereferences without a check, so a manager must exist before any of these statements runs.
TKhiWindowManager& MessagesManager() { return *ShellManager(); }

// Serves two forms. A colon after the word starts name and value triples that set message
// properties; otherwise one name is read back as the statement's result. `textual` marks MESSAGE$,
// which can only read. A successful read ends in ResultString or ResultNumber and does not call
// EndStatement.
void ReadMessage(TStatementArgs& st, bool textual) {
  const int first = st.Word, last = st.Count;
  if (st.KindAt(first + 1) == shw::Colon) {
    if (textual) {
      Fail(err::shell::BadWindowOperands);
      EndStatement();
      return;
    }
    // Each triple is a name, a semicolon and a value: with the word at 1 and the colon at 2, names
    // stand at 3, 6 and so on. Properties are set as they are read, so an error in the third
    // triple leaves the first two in force.
    for (int i = first + 2; i < last; i += 3) {
      if (!st.IsStringAt(i) || st.KindAt(i + 1) != shw::Semicolon) {
        Fail(err::shell::BadWindowOperands);
        break;
      }
      const std::string name = StrUpper(st.TakeStringAt(i)).substr(0, 80);
      TPropValue value;
      if (st.IsStringAt(i + 2)) {
        value = TPropValue::Str(st.TextAt(i + 2));
      } else if (st.IsNumberAt(i + 2)) {
        value = TPropValue::Num(st.NumberAt(i + 2));
      } else {
        Fail(err::shell::BadWindowOperands);
        break;
      }
      if (ShellMessage().SetProperty(name, value) != kPropDone) {
        Fail(err::shell::BadWindowOperands);
        break;
      }
    }
    EndStatement();
    return;
  }
  if (!st.IsStringAt(first + 1)) {
    // Only MESSAGE$ reports a missing name. The plain form returns without an error and without
    // ending the statement.
    if (textual) {
      Fail(err::shell::BadWindowOperands);
      EndStatement();
    }
    return;
  }
  const std::string name = StrUpper(st.TakeStringAt(first + 1)).substr(0, 80);
  TPropValue value;
  if (ShellMessage().GetProperty(name, value) != kPropDone) {
    Fail(err::shell::BadWindowOperands);
    EndStatement();
    return;
  }
  if (value.IsString())
    ResultString(value.Text);
  else
    ResultNumber(value.Number);
}

void Message(TStatementArgs& st) { ReadMessage(st, false); }
void MessageS(TStatementArgs& st) { ReadMessage(st, true); }

void RetVal(TStatementArgs& st) {
  const int first = st.Word;
  // With a colon this sets message properties exactly as MESSAGE does; without one it does nothing
  // and leaves the statement open.
  if (st.KindAt(first + 1) == shw::Colon) ReadMessage(st, false);
}

// The message of SEND and POST from its triples; nullopt after an error.
std::optional<TShellEvent> BuildMessage(TStatementArgs& st) {
  const int first = st.Word, last = st.Count;
  // The operands must open with MESSAGE and a colon; with the statement word at 1, the first
  // triple starts at 4.
  if (st.KindAt(first + 1) != shw::Message || st.KindAt(first + 2) != shw::Colon || last < first + 3) {
    Fail(err::shell::BadWindowOperands);
    return std::nullopt;
  }
  // Optional, so that "not given" differs from a negative number and a second TOWIN or TOOBJ can
  // be refused.
  std::optional<std::int32_t> toWin, toObj;
  std::int32_t code = 0;
  for (int i = first + 3; i + 2 <= last; i += 3) {
    if (!st.IsStringAt(i) || st.KindAt(i + 1) != shw::Semicolon || !st.IsNumberAt(i + 2)) {
      Fail(err::shell::BadWindowOperands);
      return std::nullopt;
    }
    const std::string name = StrUpper(st.TakeStringAt(i)).substr(0, 8);
    std::int32_t v = BusNumberToInt16(st.NumberAt(i + 2));
    if (name == "TOWIN" || name == "TOOBJ") {
      std::optional<std::int32_t>& field = name == "TOWIN" ? toWin : toObj;
      if (field) {
        Fail(err::shell::BadMessageParameters);
        return std::nullopt;
      }
      // All negative numbers become -1, meaning "no receiver", so the lookups below need only test
      // for 0 or more.
      field = v < 0 ? -1 : v;
    } else if (name == "CODE") {
      code = v;
    } else {
      Fail(err::shell::BadWindowOperands);
      return std::nullopt;
    }
  }
  TKhiWindowManager& m = MessagesManager();
  TShellEvent e = TShellEvent::Message(m.HandlerWindow, nullptr, m.HandlerObject, nullptr, code);
  // An omitted TOWIN means the window whose handler is running. A negative one matches neither
  // branch and keeps the null receiver set above.
  if (!toWin) {
    e.ToWindow = m.HandlerWindow;
  } else if (*toWin >= 0) {
    e.ToWindow = m.ShellFindWindow(*toWin);
    // A miss is reported through Fail, so the manager's own error mark must not linger for the
    // program to find.
    m.LookupError = 0;
    if (!e.ToWindow) {
      Fail(err::shell::WindowNotFound);
      return std::nullopt;
    }
  }
  if (toObj && *toObj >= 0) {
    // The object is looked up inside the receiving window. With no such window the cast gives
    // null, and a TOOBJ of 0 or more ends in "item not found".
    auto* w = dynamic_cast<TKhiWindow*>(e.ToWindow);
    e.ToObject = w ? w->ObjectByNumber(*toObj) : nullptr;
    m.LookupError = 0;
    if (!e.ToObject) {
      Fail(err::shell::ItemNotFound);
      return std::nullopt;
    }
  }
  // A code that is 0 or was not given is replaced by the CodeId of the handler's object; without
  // such an object there is nothing to take it from, and the message is refused.
  if (e.Code == 0) {
    if (!m.HandlerObject) {
      Fail(err::shell::BadMessageParameters);
      return std::nullopt;
    }
    e.Code = m.HandlerObject->CodeId;
  }
  return e;
}

void Send(TStatementArgs& st) {
  if (std::optional<TShellEvent> e = BuildMessage(st)) ShellSendEvent(MessagesManager(), *e);
  EndStatement();
}

void Post(TStatementArgs& st) {
  // The code can still be 0 when the handler object's CodeId is 0. Such an event is not queued,
  // whereas SEND passes it on.
  if (std::optional<TShellEvent> e = BuildMessage(st); e && e->Code != 0) MessagesManager().Queue.PostEvent(*e);
  EndStatement();
}

void SLine(TStatementArgs& st) {
  const int first = st.Word;
  TKGRView* v = ApICurrentView();
  bool numbers = true;
  // All four coordinates are checked before the view is, so bad operands are an error even when
  // there is nothing to draw on.
  for (int i = 1; i <= 4; ++i) numbers &= st.IsNumberAt(first + i);
  if (!numbers) {
    Fail(err::shell::BadWindowOperands);
  } else if (v) {
    const TKhiWindowManager& m = MessagesManager();
    // The colour counts only as the fifth operand; otherwise 15 is used.
    const int colour = st.KindAt(first + 5) == shw::SColor ? BusNumberToInt16(st.NumberAt(first + 5)) : 15;
    v->SetPenColorIndex(static_cast<std::uint8_t>(colour));
    // Coordinates are relative to the manager's origin: with OriginX at 100, an x of 5 is drawn at
    // 105.
    v->PixelLine(BusNumberToInt16(st.NumberAt(first + 1)) + m.OriginX, BusNumberToInt16(st.NumberAt(first + 2)) + m.OriginY,
                 BusNumberToInt16(st.NumberAt(first + 3)) + m.OriginX, BusNumberToInt16(st.NumberAt(first + 4)) + m.OriginY);
  }
  EndStatement();
}

void SCircle(TStatementArgs& st) {
  const int first = st.Word, last = st.Count;
  std::int32_t x = 0, y = 0, r = 10, colour = 15;
  bool ok = last > first;
  // Colour and the x, y, r triple may come in either order, and a later one replaces an earlier
  // one. A colour alone draws the default circle, radius 10 at the origin.
  for (int i = first + 1; ok && i <= last; ++i) {
    if (st.KindAt(i) == shw::SColor) {
      colour = BusNumberToInt16(st.NumberAt(i));
    } else if (st.IsNumberAt(i) && st.IsNumberAt(i + 1) && st.IsNumberAt(i + 2) && i + 2 <= last) {
      x = BusNumberToInt16(st.NumberAt(i));
      y = BusNumberToInt16(st.NumberAt(i + 1));
      r = BusNumberToInt16(st.NumberAt(i + 2));
      // Together with the loop's own step this passes the whole triple: from 2 the next operand
      // read is 5.
      i += 2;
    } else {
      ok = false;
    }
  }
  if (!ok) {
    Fail(err::shell::BadWindowOperands);
  } else if (TKGRView* v = ApICurrentView()) {
    const TKhiWindowManager& m = MessagesManager();
    v->SetPenColorIndex(static_cast<std::uint8_t>(colour));
    v->PixelCircle(x + m.OriginX, y + m.OriginY, r);
  }
  EndStatement();
}

void SText(TStatementArgs& st) {
  const int first = st.Word, last = st.Count;
  std::string text, font = "System";
  std::int32_t x = 0, y = 0, colour = 15;
  // Operands are told apart by kind, so their order is free and the last of a kind wins. A number
  // without a second one after it is an error, and then nothing is drawn.
  for (int i = first + 1; i <= last; ++i) {
    if (st.KindAt(i) == shw::SColor) {
      colour = BusNumberToInt16(st.NumberAt(i));
    } else if (st.KindAt(i) == shw::SFont) {
      font = st.TakeStringAt(i);
    } else if (st.IsStringAt(i)) {
      text = st.TakeStringAt(i);
    } else if (st.IsNumberAt(i) && i + 1 <= last && st.IsNumberAt(i + 1)) {
      x = BusNumberToInt16(st.NumberAt(i));
      y = BusNumberToInt16(st.NumberAt(++i));
    } else {
      Fail(err::shell::BadWindowOperands);
      EndStatement();
      return;
    }
  }
  if (TKGRView* v = ApICurrentView()) {
    // Index 0 selects nothing, so the text comes out in the font already in use.
    if (const int index = ApIFontIndexByName(font)) ApISelectFont(index);
    const TKhiWindowManager& m = MessagesManager();
    v->SetPenColorIndex(static_cast<std::uint8_t>(colour));
    // The palette takes only the low four bits, so colour 17 draws the text with entry 1.
    v->ViewFontTextOut(text, x + m.OriginX, y + m.OriginY, ApIPalette(colour & 15));
  }
  // Operands left on the bus would reach the next statement.
  EndStatement();
}

void SetTimer(TStatementArgs& st) {
  const int first = st.Word, last = st.Count;
  TKhiWindowManager& m = MessagesManager();
  // Operands take effect one by one, so those before a faulty one stay in force.
  for (int i = first + 1; i <= last; ++i) {
    if (st.KindAt(i) == shw::Win) {
      m.TimerWindow = m.ShellFindWindow(BusNumberToInt16(st.NumberAt(i)));
      m.LookupError = 0;
    } else if (st.KindAt(i) == shw::Obj) {
      // The object is sought in the timer's window as it stands now, so WIN has to come before
      // OBJ. With OBJ alone, the window of an earlier SETTIMER is used.
      m.TimerObject = m.TimerWindow ? m.TimerWindow->ObjectByNumber(BusNumberToInt16(st.NumberAt(i))) : nullptr;
      m.LookupError = 0;
    } else if (st.IsNumberAt(i)) {
      const double v = st.NumberAt(i);
      // The period is stored halved: 100 gives 50. Zero or a negative number keeps the old period
      // but still restarts the timer from now.
      if (v > 0) m.TimerPeriod = BusNumberToInt16(v) / 2;
      m.TimerStart = ShellNow();
    } else {
      Fail(err::shell::BadWindowOperands);
      break;
    }
  }
  EndStatement();
}

}  // namespace

// MESSAGE, MESSAGE$ and RETVAL all end up in ReadMessage, and SEND and POST share BuildMessage, so
// a change to either helper reaches several statements.
void InstallMessageStatements() {
  SetShellStatement(shw::Message, Message);
  SetShellStatement(shw::MessageS, MessageS);
  SetShellStatement(shw::RetVal, RetVal);
  SetShellStatement(shw::Send, Send);
  SetShellStatement(shw::Post, Post);
  SetShellStatement(shw::SLine, SLine);
  SetShellStatement(shw::SCircle, SCircle);
  SetShellStatement(shw::SText, SText);
  SetShellStatement(shw::SetTimer, SetTimer);
}

}  // namespace kv
