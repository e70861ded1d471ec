/*
 * Holds the message record that handlers read and write by name, and the queue that feeds events
 * to the toolkit. Setting a message pushes the one before it, and Pop brings that one back.
 * Property access asks the sending window or object through the directory, with the record's own
 * fields as the fallback for reading.
 */
#include "shell/toolkit/shell_message.h"

#include <cstring>

#include "shell/toolkit/named_operands.h"

namespace kv {

bool TShellEventQueue::PostEvent(const TShellEvent& event) {
  if (Count >= kSlots) return false;
  // Shifts the waiting events up by one to free slot 1, the end taken last; going from the top
  // down keeps a slot from being overwritten before it is copied.
  for (int i = Count; i >= 1; --i) Slots[i + 1] = Slots[i];
  Slots[1] = event;
  ++Count;
  return true;
}

bool TShellEventQueue::PutEvent(const TShellEvent& event) {
  if (Count >= kSlots) return false;
  // The new top slot is the one TakeEvent reads, so this event overtakes those already waiting.
  Slots[++Count] = event;
  return true;
}

bool TShellEventQueue::TakeEvent(TShellEvent& event) {
  if (Count == 0) return false;
  event = Slots[Count];
  // Clearing the freed slot drops its window and object pointers.
  Slots[Count--] = TShellEvent{};
  return true;
}

std::int32_t ShellKeyStatus(std::uint16_t w) {
  std::int32_t s = 0;
  if (w & 0x0002) s += 2;
  if (w & 0x0100) s += 4;
  // Bits 3 to 7 keep their own values, while Shift and Ctrl are moved: 0x0108 gives 4 + 8 = 12.
  for (int bit = 3; bit <= 7; ++bit)
    if (w & (1u << bit)) s += 1 << bit;
  return s;
}

TShellMessage::TShellMessage(TShellDirectory* directory)
    : Directory(directory), saved_(sizeof(TShellMessageFields), 4, 4, true) {}

// Depth starts at -1, so the first push only raises it to 0 and saves nothing; the second saves
// the first message in slot 1.
void TShellMessage::Push() {
  ++Depth;
  if (Depth > 0) saved_.PutItem(Depth, static_cast<TShellMessageFields*>(this));
}

void TShellMessage::Pop() {
  // Loading comes before the decrement because Depth names the slot that the matching Push filled.
  // At depth 0 the fields stay as they are, and at -1 nothing changes.
  if (Depth > 0) saved_.GetItem(Depth, static_cast<TShellMessageFields*>(this));
  if (Depth >= 0) --Depth;
}

void TShellMessage::SetByNumbers(std::int32_t fromWindow, std::int32_t fromObject, std::int32_t toWindow,
                                 std::int32_t toObject, std::int32_t code) {
  Push();
  FromWin = FromObj = ToWin = ToObj = -1;
  // An unused window number leaves both the window and the object at -1. A number counted as used
  // is kept even when no window is found for it, hence the test of win before the object is looked
  // up.
  auto pick = [this](std::int32_t window, std::int32_t object, std::int32_t& w, std::int32_t& o) {
    if (window < 0 || !Directory || !Directory->WindowNumberUsed(window)) return;
    w = window;
    TKhiRect* win = Directory->WindowByNumber(window);
    if (object >= 0 && win && Directory->ObjectOf(win, object)) o = object;
  };
  pick(fromWindow, fromObject, FromWin, FromObj);
  pick(toWindow, toObject, ToWin, ToObj);
  Code = code;
  Ret = 0;
}

void TShellMessage::SetByObjects(TKhiRect* fromWindow, TKhiRect* fromObject, TKhiRect* toWindow,
                                 TKhiRect* toObject, std::int32_t code) {
  Push();
  auto window = [this](TKhiRect* w) { return w && Directory ? Directory->NumberOfWindow(w) : -1; };
  auto object = [this](TKhiRect* w, TKhiRect* o) { return w && o && Directory ? Directory->NumberOfObject(w, o) : -1; };
  FromWin = window(fromWindow);
  FromObj = object(fromWindow, fromObject);
  ToWin = window(toWindow);
  ToObj = object(toWindow, toObject);
  Code = code;
  Ret = 0;
}

std::int32_t TShellMessage::GetProperty(std::string_view name, TPropValue& value) {
  name = name.substr(0, 80);
  std::int32_t result = kPropUnknown;
  if (FromWin >= 0 && Directory) {
    if (TKhiRect* w = Directory->WindowByNumber(FromWin)) {
      // The sender is asked before the built-in names, so its answer wins. With a sending object
      // only that object is asked, not its window.
      if (FromObj == -1)
        result = w->GetMessageProperty(name, value);
      else if (TKhiRect* o = Directory->ObjectOf(w, FromObj))
        result = o->GetMessageProperty(name, value);
    }
  }
  // A wrong type ends the search too; only an unknown name goes on to the fields below.
  if (result != kPropUnknown) return result;
  double v = 0;
  if (name == "FROMWIN") v = FromWin;
  else if (name == "FROMOBJ") v = FromObj;
  else if (name == "TOWIN") v = ToWin;
  else if (name == "TOOBJ") v = ToObj;
  else if (name == "CODE") v = Code;
  else if (name == "KEYCODE") v = KeyCode;
  else if (name == "KEYFLAG") v = KeyFlag;
  else if (name == "KEYSTATUS") v = ShellKeyStatus(Directory ? Directory->CurrentShiftWord() : ShiftWord);
  else if (name == "XMOUSE") v = Directory ? Directory->MouseX() : 0;
  else if (name == "YMOUSE") v = Directory ? Directory->MouseY() : 0;
  else if (name == "BUTTONMOUSESTATE") v = Directory ? Directory->MouseButtons() : 0;
  else return kPropUnknown;
  value = TPropValue::Num(v);
  return kPropDone;
}

std::int32_t TShellMessage::SetProperty(std::string_view name, const TPropValue& value) {
  name = name.substr(0, 80);
  if (name == "RET") {
    if (!value.IsNumber()) return kPropWrongType;
    // A fraction is cut and the result held to the 16-bit range, although Ret itself has 32 bits.
    Ret = BusNumberToInt16(value.Number);
    return kPropDone;
  }
  // RET is dealt with above, so it can be set without a directory.
  if (!Directory) return kPropUnknown;
  if (FromWin < 0) {
    TKhiRect* w = Directory->WindowByNumber(ToWin);
    return w ? w->SetMessageProperty(name, value) : kPropUnknown;
  }
  TKhiRect* w = Directory->WindowByNumber(FromWin);
  if (!w) return kPropUnknown;
  if (FromObj >= 0)
    if (TKhiRect* o = Directory->ObjectOf(w, FromObj)) {
      const std::int32_t r = o->SetMessageProperty(name, value);
      // Unlike reading, a write the object does not know falls through to its window.
      if (r != kPropUnknown) return r;
    }
  return w->SetMessageProperty(name, value);
}

}  // namespace kv
