// MENU, SHOWMENU and GETMARK: a menu of the table (or of a menu file read for one run) is
// filled from the program's variables or values, run in the menu window and its values are
// handed back.
#include <cmath>
#include <vector>

#include "core/error_byte.h"
#include "core/string_helpers.h"
#include "dialogs/kims/kims_menu_statements.h"
#include "dialogs/kims/kims_menus.h"
#include "dialogs/kims/kims_module.h"
#include "dialogs/kims/kims_operands.h"
#include "dialogs/kims/kims_state.h"
#include "errors/kims.h"
#include "runtime/vm/variables.h"
#include "shell/console/console_state.h"
#include "shell/console/keyboard.h"

namespace kv {

namespace {

// Serves the statements that fill a menu, show it and read its marks. KimsMenu and
// KimsShowMenuStatement find the menu through Find, sort the operands into options and values,
// pair the values with items in item order through Fill, and hand the block to KimsRunMenu. After
// a MENU run, ReturnResults writes the item values back into the operand cells and passes the
// ending key to the HOTKEY variable. KimsGetMark opens no window and reads the marks kept in the
// block. Errors travel in ErrorByte, which each loop tests before going on.
bool IsStringTarget(const TKimsOperands& ops, int i) { return ops.TagAt(i) >= tag::GlobalStringFirst && BusCellIsString(i); }

// The value text of a number for a field of `room` columns; error 35 when it does not fit.
int NumberText(const TKimsMenuItem& it, double v, std::string& text) {
  const int room = std::max(0, it.Room());
  if (it.Kind() == ikInteger) {
    v = std::round(v);
    if (std::fabs(v) >= 32767) return err::kims::ValueNotForField;
    // Zero becomes empty text, and the menu window's Validate reads an empty field as 0, so the
    // value survives the round trip.
    text = v == 0 ? "" : std::to_string(static_cast<long>(v));
    return static_cast<int>(text.size()) > room ? err::kims::NumberDoesNotFit : 0;
  }
  if (v == 0) {
    text.clear();
    return 0;
  }
  FloatToStrTrimmed(11, text, v);
  if (static_cast<int>(text.size()) <= room) return 0;
  const size_t point = text.find('.');
  // The whole part must fit, digits after the point may be cut off without rounding. With
  // "12.345", room 1 is an error, room 2 gives "12" and room 4 gives "12.3". Room 3 would end in a
  // bare point, so it is shortened to "12".
  if (point == std::string::npos || static_cast<int>(point) + 1 > room + 1) return err::kims::NumberDoesNotFit;
  text.resize(static_cast<size_t>(static_cast<int>(point) + 1 == room ? room - 1 : room));
  return 0;
}

// Puts value cell i into input field `it`; the error number.
int Fill(const TKimsOperands& ops, TKimsMenuItem it, int i, bool fromVariables) {
  const int kind = it.Kind();
  if (kind == ikString || kind == ikDate) {
    // MENU writes the field back after the run, so its operand must be a variable; SHOWMENU only
    // displays and accepts plain values too.
    if (fromVariables ? !IsStringTarget(ops, i) : !ops.IsStringAt(i)) return err::kims::ValueTypeNotForField;
    const std::string text = ops.TextAt(i);
    if (static_cast<int>(text.size()) > it.MaxLength()) return err::kims::TextTooLong;
    it.SetValueText(text);
    return 0;
  }
  if (fromVariables ? !ops.IsNumberVariableAt(i) : !BusCellIsNumber(i)) return err::kims::ValueTypeNotForField;
  const double v = ops.NumberAt(i);
  std::string text;
  if (const int error = NumberText(it, v, text); error != 0) return error;
  it.SetValueText(text);
  // The item keeps the uncut number here while its text may be shortened. When a run ends,
  // Validate sets the value again from the text.
  it.SetValue(kind == ikInteger ? std::round(v) : v);
  return 0;
}

// The menu of the module's menu name: its slot, brought into memory; for a menu read from its
// file for this run only, `once` is set. 0 with the error byte set when there is none.
int Find(bool& once) {
  once = false;
  if (const int s = KimsFindMenu(Kims.MenuName); s != 0) {
    // A menu that is found but cannot be brought into memory counts as none; the error byte then
    // already holds the reason.
    KimsTouchMenu(s, true);
    return ErrorByte == 0 ? s : 0;
  }
  KimsLoadMenu();
  if (ErrorByte != 0) {
    // Whatever went wrong while reading the file is reported as one error, menu not found.
    ErrorByte = err::kims::MenuNotFound;
    return 0;
  }
  once = true;
  // The menu just read occupies the last slot, so the count is its slot number.
  return KimsMenus().Count;
}

// Has to run after the last use of the block, because callers hold a reference into the slot that
// is deleted here.
void Forget(int s, bool once) {
  if (once) KimsDeleteMenu(s);
}

// Pairs an operand cell with the item whose value goes back into it. Item is 0 for a choice, since
// the chosen item is known only after the run, from Kims.LastItem.
struct TTarget {
  int Cell;
  int Item;
};

void ReturnResults(const TKimsOperands& ops, TKimsMenuBlock& block, const std::vector<TTarget>& targets, bool selection) {
  const int last = Kims.LastItem;
  // LastItem is 0 when the program was being shut down while the cursor stood on a choice; then
  // neither the variables nor the hot key are touched.
  if (last == 0) return;
  if (selection) {
    for (const TTarget& t : targets) {
      TKimsMenuItem it = block.Item(last);
      if (it.Kind() == ikChoiceNumber) ops.StoreNumberAt(t.Cell, it.Value());
      else if (it.Kind() == ikChoiceString) ops.StoreStringAt(t.Cell, it.ValueText());
    }
  } else {
    for (const TTarget& t : targets) {
      TKimsMenuItem it = block.Item(t.Item);
      if (it.Kind() == ikReal || it.Kind() == ikInteger) ops.StoreNumberAt(t.Cell, it.Value());
      else ops.StoreStringAt(t.Cell, it.ValueText());
    }
  }
  KimsServeHotKey(ApIKeyCode);
}

}  // namespace

// Codes above GlobalNumberLast belong to local variables. Only the first 80 characters of the
// current subroutine's name are compared with the registered name.
void KimsServeHotKey(double value) {
  const TKimsHotKey& h = Kims.HotKey;
  if (h.Code == 0) return;
  if (h.Code > tag::GlobalNumberLast && QelCurrentSubName().substr(0, 80) != h.SubName) return;
  QelStoreNumber(h.Code, h.Address, h.ElementType, value);
}

void KimsMenu() {
  const TKimsOperands ops = KimsStatementOperands();
  bool once;
  const int s = Find(once);
  if (s == 0) return;
  TKimsMenuBlock& block = KimsMenus().Slots[static_cast<size_t>(s)].Block;
  const int n = block.Count();
  TKimsRunOptions o;
  o.Mode = kMenuMode;
  // These settings live in the module state and the window reads them from there, so they are set
  // again before the operands of this statement can change them.
  Kims.KeyBar = true;
  Kims.DrawFrame = true;
  Kims.StartItem = 1;
  // Makes the next GETMARK search from the first item again.
  if (!KimsIsInputKind(block.Item(1).Kind())) block.SetMarkPosition(1);
  std::vector<int> values;
  bool noOut = false;
  for (int i = ops.First() + 1; i <= ops.Count && ErrorByte == 0; ++i) {
    switch (ops.TagAt(i)) {
      case kimsword::Y: {
        const int row = static_cast<int>(std::lround(ops.NumberAt(i)));
        // The window needs at least two rows and must leave the last console row free: with Top 5
        // on 25 rows, 6 to 24 are accepted.
        if (row < block.Top() + 1 || row > ApIRows - 1) ErrorByte = err::kims::LastRowOffScreen;
        o.LastRow = row;
        break;
      }
      case kimsword::Off: o.LeaveOnMove = true; break;
      case kimsword::Save: o.Restore = false; break;
      case kimsword::NoHelp: Kims.KeyBar = false; break;
      case kimsword::CurPos: {
        const int item = static_cast<int>(std::lround(ops.NumberAt(i)));
        if (item < 1 || item > n) ErrorByte = err::kims::StartFieldOutside;
        Kims.StartItem = item;
        break;
      }
      case kimsword::NoProt: break;
      case kimsword::LoadMenu: o.DrawOnly = true; break;
      case kimsword::NoOut: noOut = true; break;
      case kimsword::Border: o.Style = static_cast<int>(std::lround(ops.NumberAt(i))); break;
      // Any operand that is not an option word is a value, kept by its index in the order given.
      default: values.push_back(i); break;
    }
  }
  std::vector<TTarget> targets;
  bool selection = false;
  size_t v = 0;
  for (int k = 1; k <= n && ErrorByte == 0; ++k) {
    TKimsMenuItem it = block.Item(k);
    if (it.Kind() == ikText) continue;
    if (v >= values.size()) {
      // Input fields need a variable each, but a menu of choices may be run without a target.
      if (KimsIsInputKind(it.Kind())) ErrorByte = err::kims::TooFewVariables;
      break;
    }
    const int cell = values[v];
    if (KimsIsChoiceKind(it.Kind())) {
      selection = true;
      // A choice takes exactly one variable, and it must be the last value.
      if (v + 1 != values.size()) {
        ErrorByte = err::kims::ExtraTarget;
      } else if (it.Kind() == ikChoiceString ? !IsStringTarget(ops, cell) : !ops.IsNumberVariableAt(cell)) {
        ErrorByte = err::kims::ValueTypeNotForField;
      } else {
        // Marks from an earlier run are cleared only once the target has proved valid.
        for (int m = 1; m <= n; ++m) block.Item(m).SetMarked(false);
        targets.push_back({cell, 0});
        ++v;
      }
      break;
    }
    if (const int error = Fill(ops, it, cell, true); error != 0) ErrorByte = static_cast<std::uint8_t>(error);
    targets.push_back({cell, k});
    ++v;
  }
  // Three input fields with four variables end with v at 3, below 4, and the menu is not run.
  if (ErrorByte == 0 && v < values.size()) ErrorByte = err::kims::ExtraOperands;
  if (ErrorByte == 0) {
    if (noOut) {
      // With NOOUT the screen already there stays: no frame is drawn, and nothing is put back
      // afterwards.
      Kims.DrawFrame = false;
      o.Restore = false;
    }
    KimsRunMenu(block, o);
    // A menu that was only drawn has no ending item or key, so nothing is stored.
    if (ErrorByte == 0 && !o.DrawOnly) ReturnResults(ops, block, targets, selection);
  }
  Forget(s, once);
  KimsDropOperands();
}

void KimsShowMenuStatement() {
  const TKimsOperands ops = KimsStatementOperands();
  bool once;
  const int s = Find(once);
  if (s == 0) return;
  TKimsMenuBlock& block = KimsMenus().Slots[static_cast<size_t>(s)].Block;
  TKimsRunOptions o;
  o.Restore = false;
  o.DrawOnly = true;
  o.LastRow = ApIRows - 1;
  bool draw = true;
  std::vector<int> values;
  for (int i = ops.First() + 1; i <= ops.Count; ++i) {
    if (ops.TagAt(i) == kimsword::NoOut) draw = false;
    else if (ops.TagAt(i) == kimsword::Border) o.Style = static_cast<int>(std::lround(ops.NumberAt(i)));
    else values.push_back(i);
  }
  size_t v = 0;
  // Looser than MENU: with fewer values the remaining fields keep their text, and surplus values
  // are ignored.
  for (int k = 1; k <= block.Count() && v < values.size() && ErrorByte == 0; ++k) {
    TKimsMenuItem it = block.Item(k);
    if (!KimsIsInputKind(it.Kind())) continue;
    if (const int error = Fill(ops, it, values[v++], false); error != 0) ErrorByte = static_cast<std::uint8_t>(error);
  }
  if (ErrorByte == 0) {
    Kims.DrawFrame = draw;
    Kims.KeyBar = false;
    KimsRunMenu(block, o);
  }
  Forget(s, once);
}

void KimsGetMark() {
  const TKimsOperands ops = KimsStatementOperands();
  const int s = KimsMenuInMemory(Kims.MenuName);
  if (s == 0) return;
  TKimsMenuBlock& block = KimsMenus().Slots[static_cast<size_t>(s)].Block;
  const int target = ops.First() + 1;
  if (target > ops.Count) {
    KimsDropOperands();
    return;
  }
  // The search resumes at the stored position, so repeated calls walk through the marks. With
  // items 2 and 5 marked, the calls yield 2, then 5, then the end value.
  int k = std::max(1, block.MarkPosition());
  while (k <= block.Count() && !(KimsIsChoiceKind(block.Item(k).Kind()) && block.Item(k).Marked())) ++k;
  if (k > block.Count()) {
    // The end of the marks is reported as an empty string or 1e37. The position stays put, so a
    // further call reports the end again.
    if (IsStringTarget(ops, target)) ops.StoreStringAt(target, "");
    else if (ops.IsNumberVariableAt(target)) ops.StoreNumberAt(target, 1e37);
  } else {
    TKimsMenuItem it = block.Item(k);
    if (it.Kind() == ikChoiceNumber && ops.IsNumberVariableAt(target)) ops.StoreNumberAt(target, it.Value());
    else if (IsStringTarget(ops, target)) ops.StoreStringAt(target, it.ValueText());
    block.SetMarkPosition(std::min(k + 1, 255));
  }
  KimsDropOperands();
}

}  // namespace kv
