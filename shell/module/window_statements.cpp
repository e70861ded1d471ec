// The statements that build and manage windows and controls: CREATE, REMOVE, SHOWALL,
// REFRESH, SETFOCUS, DISPATCH, WIN, WIN$, TABNUM, FREEID and CONST.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/error_byte.h"
#include "core/real48.h"
#include "core/string_helpers.h"
#include "graphics/kgr_view.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_args.h"
#include "shell/console/console_state.h"
#include "shell/controls/control_kinds.h"
#include "shell/module/shell_module.h"
#include "shell/toolkit/named_operands.h"
#include "shell/toolkit/shell_constants.h"
#include "shell/windows/event_loop.h"
#include "shell/windows/khi_object.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/obj_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"
#include "errors/shell.h"

namespace kv {
namespace {

// Needs a live manager: the pointer is dereferenced as it stands.
TKhiWindowManager& WindowsManager() { return *ShellManager(); }

// Numbers carried by WIN and OBJ cells of CREATE, REMOVE, REFRESH and FREEID: truncated,
// without tolerance or limits.
std::int32_t Truncated(const TStatementArgs& st, int i) {
  // Cuts towards zero, so 2.9 gives 2 and -2.9 gives -2.
  const double v = std::trunc(st.NumberAt(i));
  // NaN, the one value unequal to itself, becomes 0. The clamp has to come before the cast, since
  // converting a double outside the 32-bit range is undefined.
  return v != v ? 0 : static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// Kinds are compared in upper case and by their first eight letters, so "borderline" becomes
// BORDERLI. A longer kind name in a comparison would not match.
std::string KindName(TStatementArgs& st, int i) {
  std::string kind = StrUpper(st.TakeStringAt(i)).substr(0, 8);
  return kind;
}

// Both ends are included; an empty range gives false.
bool AnyTagged(const TStatementArgs& st, int from, int to, int tag) {
  for (int i = from; i <= to; ++i)
    if (st.KindAt(i) == tag) return true;
  return false;
}

// Error 16 for the first parameter nobody took.
void CheckParamsUsed(const TStatementArgs& st, int first, int last) {
  // Parameters lie in threes: name, separator, value. A name cell that still holds its heap string
  // was not taken, so whoever reads a parameter must take its name. With cells 5 to 10 the names
  // tested are 5 and 8.
  for (int i = first; i < last; i += 3)
    if (st.IsStringAt(i) && st.Cell(i).HeapStr()) {
      Fail(err::shell::ParameterUnused);
      return;
    }
}

// Expects WIN with the number at first + 1, TYPE at first + 2, the kind at first + 3 and
// parameters from first + 4. The window is built in full before its number is checked, and it
// reaches the manager as the last step, so a failure leaves the window table as it was.
void CreateWindow(TStatementArgs& st) {
  const int first = st.Word, last = st.Count;
  const std::int32_t number = Truncated(st, first + 1);
  if (!st.IsStringAt(first + 3)) {
    Fail(err::shell::BadWindowOperands);
    return;
  }
  const std::string kind = KindName(st, first + 3);
  // NOSHOW counts wherever it stands after the kind.
  const bool shown = !AnyTagged(st, first + 4, last, shw::NoShow);
  std::unique_ptr<TKhiWindow> window;
  std::int32_t status = -1;
  if (kind == "OBJWIND") {
    // The typed pointer is kept for Construct, while the unique_ptr owns the window from the next
    // line on and deletes it on every failing return.
    auto* w = new TKhiObjWindow;
    window.reset(w);
    status = w->Construct(ParamCells(first + 4, last));
  } else if (kind == "OBJPANEL") {
    auto* w = new TKhiObjPanel;
    window.reset(w);
    status = w->Construct(ParamCells(first + 4, last));
  } else if (kind == "SYSWIND") {
    auto* w = new TKhiSysWindow;
    window.reset(w);
    status = w->Construct(ParamCells(first + 4, last));
  } else {
    Fail(err::shell::UnknownKind);
    return;
  }
  // A leftover parameter is reported, but the window is still made.
  CheckParamsUsed(st, first + 4, last);
  // Status -2 is accepted just like 0; other values drop the window.
  if (status != 0 && status != -2) {
    Fail(err::shell::UnknownKind);
    return;
  }
  // A number in use keeps its window; the new one goes, as an object number in use does.
  if (!WindowsManager().WindowNumberFree(number)) {
    Fail(err::shell::NumberTaken);
    return;
  }
  // Ownership leaves this function here, after the last check that could fail.
  WindowsManager().AddWindow(number, window.release(), shown);
}

// Works through the OBJ groups from left to right. A failure ends the statement at that group, and
// the controls made by earlier groups stay.
void CreateControls(TStatementArgs& st) {
  const int first = st.Word, last = st.Count;
  TKhiWindow* window = WindowsManager().ShellFindWindow(BusNumberToInt16(Truncated(st, first + 1)));
  if (!window) {
    // A failed find leaves its mark in LookupError. If it stayed, the test after MakeControl in a
    // later statement would take it for a failure of that constructor.
    WindowsManager().LookupError = 0;
    Fail(err::shell::WindowNotFound);
    return;
  }
  // One NOSHOW anywhere in the statement holds for all its groups.
  const bool shown = !AnyTagged(st, first + 2, last, shw::NoShow);
  for (int i = first + 2; i <= last;) {
    if (st.KindAt(i) != shw::Obj) {
      ++i;
      continue;
    }
    // Finds the next OBJ cell or the end. With OBJ at 5, TYPE at 6, the kind at 7, parameters at 8
    // to 10 and the next OBJ at 11, end is 11, params is 8 and groupLast is 10.
    int end = i + 1;
    while (end <= last && st.KindAt(end) != shw::Obj) ++end;
    const std::int32_t n = Truncated(st, i);
    // Tested before TYPE, so a group without TYPE also fails when its number is in use.
    if (window->NumberUsed(n)) {
      Fail(err::shell::NumberTaken);
      return;
    }
    if (st.KindAt(i + 1) == shw::Type) {
      if (!st.IsStringAt(i + 2)) {
        Fail(err::shell::BadWindowOperands);
        return;
      }
      const std::string kind = KindName(st, i + 2);
      const int params = i + 3, groupLast = end - 1;
      std::int32_t status = -1;
      std::unique_ptr<TKhiObject> control = MakeControl(kind, window, ParamCells(params, groupLast), status);
      if (!control || status != 0) {
        // A missing field has an error of its own; a null control and other bad statuses count as
        // an unknown kind.
        Fail(status == kCreateNoField ? err::shell::ChangedItemNotFound : err::shell::UnknownKind);
        return;
      }
      // The constructor may have failed to find a window or object named in its parameters. That
      // is reported and the flag cleared, yet the control is still added.
      if (WindowsManager().LookupError == kNoWindow || WindowsManager().LookupError == kNoObject) {
        Fail(WindowsManager().LookupError == kNoWindow ? err::shell::WindowNotFound : err::shell::ItemNotFound);
        WindowsManager().LookupError = 0;
      }
      // The window receives the bare pointer, and it is kept here because drawing needs it after
      // the release.
      TKhiObject* made = control.release();
      window->AddObject(made, n);
      CheckParamsUsed(st, params, groupLast);
      if (shown) WindowsManager().DrawObjectWithOverlap(window, made);
    }
    i = end;
  }
}

// The cell after WIN decides between a window and controls. Both helpers return early on errors,
// so the statement is ended here once for all paths.
void Create(TStatementArgs& st) {
  const int first = st.Word;
  if (st.KindAt(first + 1) != shw::Win) {
    Fail(err::shell::BadWindowOperands);
  } else if (st.KindAt(first + 2) == shw::Type) {
    CreateWindow(st);
  } else if (st.KindAt(first + 2) == shw::Obj) {
    CreateControls(st);
  } else {
    Fail(err::shell::BadWindowOperands);
  }
  EndStatement();
}

// Takes any number of WIN groups. A group with OBJ cells removes those controls at once; a WIN
// alone asks for the window to be closed.
void Remove(TStatementArgs& st) {
  const int first = st.Word, last = st.Count;
  const bool noShow = AnyTagged(st, first + 1, last, shw::NoShow);
  int i = first + 1;
  if (st.KindAt(i) == shw::NoShow) ++i;
  bool anyGroup = false;
  while (i <= last) {
    if (st.KindAt(i) != shw::Win) {
      // Reports the stray cell, then goes on with the next WIN, so later groups are still carried
      // out.
      Fail(err::shell::BadWindowOperands);
      while (i <= last && st.KindAt(i) != shw::Win) ++i;
      continue;
    }
    anyGroup = true;
    const std::int32_t w = Truncated(st, i);
    int j = i + 1;
    bool objects = false;
    for (; j <= last && st.KindAt(j) != shw::Win; ++j) {
      if (st.KindAt(j) != shw::Obj) continue;
      objects = true;
      WindowsManager().RemoveWindowObject(w, Truncated(st, j), !noShow);
    }
    if (!objects) {
      if (w == 0) {
        Fail(err::shell::WindowZeroStays);
      } else if (TKhiWindow* window = WindowsManager().ShellFindWindow(w)) {
        // Only posts the request. The window remains valid until Dispatch receives the message and
        // removes it.
        WindowsManager().Queue.PostEvent(TShellEvent::Message(nullptr, window, nullptr, nullptr, SH_CLOSEWIND));
      } else {
        // A window that is not there is no error; just the mark of the failed find is wiped.
        WindowsManager().LookupError = 0;
      }
    }
    i = j;
  }
  // Reached with no WIN cell at all, as when REMOVE stands alone.
  if (!anyGroup) Fail(err::shell::WindowNotFound);
  EndStatement();
}

void ShowAll(TStatementArgs&) {
  WindowsManager().ShowAllWindows();
  WindowsManager().RepaintScreenArea(WindowsManager().Screen());
  EndStatement();
}

// The operands choose the area: a control, a range within a window, a whole window, or without WIN
// a range of the screen.
void Refresh(TStatementArgs& st) {
  const int first = st.Word, last = st.Count;
  TKhiWindowManager& m = WindowsManager();
  if (st.KindAt(first + 1) == shw::Win) {
    TKhiWindow* w = m.ShellFindWindow(BusNumberToInt16(Truncated(st, first + 1)));
    if (!w) {
      m.LookupError = 0;
      Fail(err::shell::WindowNotFound);
    } else if (st.KindAt(first + 2) == shw::Obj) {
      // A control that does not exist is passed over without an error.
      if (TKhiObject* o = w->ObjectByNumber(BusNumberToInt16(st.NumberAt(first + 2))))
        m.DrawObjectWithOverlap(w, o);
      m.LookupError = 0;
    } else if (first + 2 <= last) {
      std::int32_t x1, x2, y1, y2;
      // The range is read as x1, x2, y1, y2 but the rectangle wants x1, y1, x2, y2, so the order
      // changes here. If no range can be read, nothing is drawn.
      if (ReadRangePair(ParamCells(first + 2, last), x1, x2, y1, y2)) m.DrawWindowArea(w, {x1, y1, x2, y2});
    } else {
      m.DrawWindowArea(w, w->Rect());
    }
  } else {
    std::int32_t x1, x2, y1, y2;
    if (ReadRangePair(ParamCells(first + 1, last), x1, x2, y1, y2)) m.RepaintScreenArea({x1, y1, x2, y2});
  }
  EndStatement();
}

void SetFocusStatement(TStatementArgs& st) {
  const int first = st.Word, last = st.Count;
  TKhiWindowManager& m = WindowsManager();
  if (st.KindAt(first + 1) != shw::Win || (first + 2 <= last && st.KindAt(first + 2) != shw::Obj)) {
    Fail(err::shell::BadWindowOperands);
  } else {
    TKhiWindow* w = m.ShellFindWindow(BusNumberToInt16(st.NumberAt(first + 1)));
    // Without OBJ the window itself is activated.
    if (first + 2 > last) {
      if (w)
        m.ActivateWindow(w);
      else
        Fail(err::shell::WindowNotFound);
    } else {
      // In this form a missing window is reported as a missing item, like a missing control.
      TKhiObject* o = w ? w->ObjectByNumber(BusNumberToInt16(st.NumberAt(first + 2))) : nullptr;
      if (o)
        w->SetFocus(o, true);
      else
        Fail(err::shell::ItemNotFound);
    }
    m.LookupError = 0;
  }
  EndStatement();
}

// Waits in the event loop and returns the code of the event that ended it. Handlers may run
// statements meanwhile, even another DISPATCH, so the flag, the current event and the operand
// cells are saved and put back.
void Dispatch(TStatementArgs& st) {
  TKhiWindowManager& m = WindowsManager();
  const std::uint8_t inDispatch = ShellInDispatch;
  ShellInDispatch = 1;
  const TShellEvent savedEvent = *m.Current;
  double value = 0;
  // With windows present but all hidden, no wait is started and the program's work is ended. An
  // empty window table does not count as this case.
  if (m.Count > 0 && !m.AnyWindowVisible()) {
    Fail(err::shell::NothingToWaitFor);
    EndOfWork = 1;
  } else {
    const int first = st.Word, last = st.Count;
    // Copies cells first to last inclusive, hence the + 1 on the end pointer.
    std::vector<TOperandCell> saved(OperandBus.Cells + first, OperandBus.Cells + last + 1);
    const std::int32_t top = OperandBus.BusTop;
    ShellDispatchEvents(m, true);
    const TShellEvent& e = *m.Current;
    // The close that REMOVE posted is carried out here, once the loop has handed it over.
    if (e.Kind == 3 && e.Code == SH_CLOSEWIND && e.ToWindow) {
      auto* w = dynamic_cast<TKhiWindow*>(e.ToWindow);
      // Stays -1 when the target is not a window, and then nothing is removed.
      const std::int32_t number = w ? m.WindowNumberOf(w) : -1;
      m.LookupError = 0;
      if (number >= 0)
        m.RemoveWindow(number, dynamic_cast<TKhiWindow*>(e.FromWindow), dynamic_cast<TKhiObject*>(e.FromObject));
    }
    // The cells and argument limits must be this statement's own again before its result is
    // delivered.
    std::copy(saved.begin(), saved.end(), OperandBus.Cells + first);
    OperandBus.SetArgBase(first);
    OperandBus.SetArgEnd(last);
    OperandBus.BusTop = top;
    // Read while Current still holds the event; the restore below would replace it with the older
    // one.
    value = m.CurrentEventCode();
  }
  ResultNumber(value);
  *m.Current = savedEvent;
  // Goes back to the former value rather than 0, so an outer DISPATCH still counts as running.
  ShellInDispatch = inDispatch;
}

// --- WIN and WIN$ ---

void ResultProperty(const TPropValue& v) {
  if (v.IsString())
    ResultString(v.Text);
  else
    ResultNumber(v.Number);
}

// A null object means the window's own properties are set. The triples are applied in order and
// the first bad one stops the loop; those before it keep their effect.
void SetProperties(TStatementArgs& st, TKhiRect* target, TKhiWindow* window, TKhiObject* object, int from, bool noShow) {
  const int last = st.Count;
  TKhiWindowManager& m = WindowsManager();
  // Taken before any property changes, because the repaint at the end needs the former place.
  const TShRect old = object ? object->ScreenRect : window->Rect();
  bool changed = false;
  for (int i = from; i < last; i += 3) {
    if (!st.IsStringAt(i) || st.KindAt(i + 1) != shw::Semicolon) {
      Fail(err::shell::BadWindowOperands);
      break;
    }
    const std::string name = StrUpper(st.TakeStringAt(i)).substr(0, 80);
    TPropValue value;
    const int v = i + 2;
    if (st.IsStringAt(v)) {
      // Numbers are also read from cells of kinds 5 to 11, and any other kind of value is refused.
      value = TPropValue::Str(st.TextAt(v));
    } else if (st.IsNumberAt(v) || (st.KindAt(v) >= 5 && st.KindAt(v) <= 11)) {
      value = TPropValue::Num(st.NumberAt(v));
    } else {
      Fail(err::shell::PropertyRefused);
      break;
    }
    bool one = false;
    const std::int32_t status = target->SetProperty(name, value, one);
    if (status == kPropUnknown || status == kPropWrongType) {
      Fail(err::shell::PropertyRefused);
      break;
    }
    if (status != 0) {
      Fail(status == kCreateNoField ? err::shell::ChangedItemNotFound : err::shell::BadWindowOperands);
      break;
    }
    // One real change among the properties is enough for a repaint.
    changed |= one;
  }
  // Runs after a failed property too, so that a position or size already set takes effect.
  if (object) window->PlaceObject(object);
  if (!noShow && changed) {
    const TShRect now = object ? object->ScreenRect : window->Rect();
    m.RepaintDifference(old, now);
    if (object)
      m.DrawObjectWithOverlap(window, object);
    else
      m.DrawWindowArea(window, window->Rect());
  }
}

// Serves both WIN and WIN$. One or two leading numbers choose a window or a control; what follows
// makes it a position query, a setting or a reading. Each path ends once, with a result or with
// EndStatement.
void WinStatement(TStatementArgs& st, bool textual) {
  const int first = st.Word, last = st.Count;
  TKhiWindowManager& m = WindowsManager();
  if (!st.IsNumberAt(first + 1)) {
    Fail(err::shell::BadWindowOperands);
    EndStatement();
    return;
  }
  const std::int32_t w = BusNumberToInt16(st.NumberAt(first + 1));
  TKhiWindow* window = m.ShellFindWindow(w);
  // From here on a missing window is recognised by the null pointer, so the flag is not needed.
  m.LookupError = 0;
  int next = first + 2;
  TKhiObject* object = nullptr;
  bool hasObject = false;
  std::int32_t o = 0;
  if (next <= last && st.IsNumberAt(next)) {
    hasObject = true;
    o = BusNumberToInt16(st.NumberAt(next));
    ++next;
  }
  if (next > last) {
    if (textual) {
      Fail(err::shell::BadWindowOperands);
      EndStatement();
    } else if (!hasObject) {
      // Gives the window's position, or 0 if it is missing. A negative number asks for the count
      // of windows, but gives 0 when none is active.
      ResultNumber(window ? m.WindowIndexOfNumber(w) : (w < 0 && m.Active ? m.Count : 0));
    } else if (!window) {
      Fail(err::shell::WindowNotFound);
      EndStatement();
    } else {
      ResultNumber(o < 0 ? window->ChildCount : window->PositionOfNumber(o));
    }
    return;
  }
  if (!window) {
    Fail(err::shell::WindowNotFound);
    EndStatement();
    return;
  }
  if (hasObject) {
    object = window->ObjectByNumber(o);
    m.LookupError = 0;
  }
  // The cast gives both branches one pointer type. The target is null for a missing control, so
  // both the setting and the reading path test object before using it.
  TKhiRect* target = hasObject ? static_cast<TKhiRect*>(object) : window;
  const int tag = st.KindAt(next);
  if (tag == shw::NoShow || tag == shw::Colon) {
    const bool noShow = tag == shw::NoShow;
    if (noShow && st.KindAt(next + 1) != shw::Colon) {
      Fail(err::shell::BadWindowOperands);
    } else if (hasObject && !object) {
      Fail(err::shell::ChangedItemNotFound);
    } else {
      // The first property name follows the colon, one cell on, or two when NOSHOW stands before
      // it.
      SetProperties(st, target, window, object, next + (noShow ? 2 : 1), noShow);
    }
    EndStatement();
    return;
  }
  if (hasObject && !object) {
    Fail(err::shell::ItemNotFound);
    EndStatement();
    return;
  }
  // TYPE is understood by WIN$ alone; WIN falls through to the operand error.
  if (textual && tag == shw::Type) {
    ResultString(target->GetKindName());
    return;
  }
  if (!st.IsStringAt(next)) {
    Fail(err::shell::BadWindowOperands);
    EndStatement();
    return;
  }
  const std::string name = StrUpper(st.TextAt(next)).substr(0, 80);
  TPropValue value;
  if (target->GetProperty(name, value) != kPropDone) {
    Fail(err::shell::BadWindowOperands);
    EndStatement();
    return;
  }
  ResultProperty(value);
}

void Win(TStatementArgs& st) { WinStatement(st, false); }
void WinS(TStatementArgs& st) { WinStatement(st, true); }

void TabNum(TStatementArgs& st) {
  const int first = st.Word, last = st.Count;
  TKhiWindowManager& m = WindowsManager();
  const int count = last - first;
  if (count < 1 || count > 2 || !st.IsNumberAt(first + 1) || (count == 2 && !st.IsNumberAt(first + 2))) {
    Fail(err::shell::BadWindowOperands);
    EndStatement();
    return;
  }
  const std::int32_t a = BusNumberToInt16(st.NumberAt(first + 1));
  if (count == 1) {
    double v = -1;
    if (m.Count > 0) {
      // The table counts from 1 and its last entry is at Count. With windows 0, 1, 2, 4, position
      // 3 gives 2 and -1 gives 4, while position 0 or 5 leaves -1.
      if (a >= 1 && a <= m.Count) v = m.Table[a].Number;
      else if (a < 0) v = m.Table[m.Count].Number;
    }
    ResultNumber(v);
    return;
  }
  TKhiWindow* w = m.ShellFindWindow(a);
  m.LookupError = 0;
  if (!w) {
    Fail(err::shell::WindowNotFound);
    EndStatement();
    return;
  }
  const std::int32_t p = BusNumberToInt16(st.NumberAt(first + 2));
  double v = -1;
  if (p >= 1 && p <= w->ChildCount) {
    TKhiWindow::TNode* node = w->First;
    // Position 1 is First itself, so p - 1 steps are taken; the range test above keeps the walk
    // inside the list.
    for (std::int32_t i = 1; i < p; ++i) node = node->Next;
    v = node->Number;
  } else if (p < 0) {
    // A negative position asks for the window's current control.
    v = w->Current ? w->ObjectNumber(w->Current) : -1;
  }
  ResultNumber(v);
}

void FreeId(TStatementArgs& st) {
  const int first = st.Word, last = st.Count;
  TKhiWindowManager& m = WindowsManager();
  if (last == first) {
    ResultNumber(m.FreeWindowNumber());
    return;
  }
  if (st.KindAt(first + 1) == shw::Win && last == first + 1) {
    TKhiWindow* w = m.ShellFindWindow(BusNumberToInt16(Truncated(st, first + 1)));
    m.LookupError = 0;
    if (!w) Fail(err::shell::WindowNotFound);
    ResultNumber(w ? w->FreeObjectNumber() : 0);
    return;
  }
  // Wrong operands still return a free window number along with the error.
  Fail(err::shell::BadWindowOperands);
  ResultNumber(m.FreeWindowNumber());
}

// One operand looks a name up; otherwise name, separator and value triples define constants.
// Definitions made before a bad triple stay.
void Const(TStatementArgs& st) {
  const int first = st.Word, last = st.Count;
  TShConst& table = *ShellConstants();
  if (last == first + 1) {
    if (!st.IsStringAt(first + 1)) {
      Fail(err::shell::BadConstantOperands);
      EndStatement();
      return;
    }
    std::int32_t status = 0;
    const double v = table.Find(st.TextAt(first + 1), status);
    if (status != 0) Fail(err::shell::ConstantUndefined);
    ResultNumber(status == 0 ? v : 0);
    return;
  }
  for (int i = first + 1; i <= last; i += 3) {
    if (!st.IsStringAt(i) || st.KindAt(i + 1) != shw::Semicolon || i + 2 > last || !st.IsNumberAt(i + 2)) {
      Fail(err::shell::BadConstantOperands);
      break;
    }
    std::int32_t status = 0;
    const std::string name = st.TextAt(i);
    // The value is ignored: status 0 means the name exists, and an existing constant is not
    // redefined.
    table.Find(name, status);
    if (status == 0) {
      Fail(err::shell::ConstantDefined);
      break;
    }
    // Values are kept as 48-bit reals, so a double loses its lowest digits here.
    table.Add(name, Real48Encode(st.NumberAt(i + 2)));
  }
  EndStatement();
}

}  // namespace

// Ties each word to its handler; it has to run before these words are dispatched.
void InstallWindowStatements() {
  SetShellStatement(shw::Create, Create);
  SetShellStatement(shw::Win, Win);
  SetShellStatement(shw::ShowAll, ShowAll);
  SetShellStatement(shw::SetFocus, SetFocusStatement);
  SetShellStatement(shw::Dispatch, Dispatch);
  SetShellStatement(shw::Remove, Remove);
  SetShellStatement(shw::TabNum, TabNum);
  SetShellStatement(shw::FreeId, FreeId);
  SetShellStatement(shw::Const, Const);
  SetShellStatement(shw::WinS, WinS);
  SetShellStatement(shw::Refresh, Refresh);
}

}  // namespace kv
