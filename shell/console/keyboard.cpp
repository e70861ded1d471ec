#include "shell/console/keyboard.h"

#include <algorithm>

#include "platform/virtual_keys.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/display_form.h"
#include "shell/console/line_edit.h"

namespace kv {

std::uint8_t ApIKeyCode = 0;
std::uint8_t ApIKeyKind = 255;
std::uint16_t ApIMouseX = 0, ApIMouseY = 0;
std::uint8_t ApIMouseColumn = 1, ApIMouseRow = 1;
std::uint8_t ApIMouseButtons = 0;

namespace {

using namespace platform;

std::uint64_t gEvents = 0;

std::uint8_t ButtonMask(unsigned shift) {
  return static_cast<std::uint8_t>(((shift & ssLeft) ? 1 : 0) | ((shift & ssRight) ? 2 : 0) |
                                   ((shift & ssMiddle) ? 4 : 0));
}

unsigned ShiftOfButton(TMouseButton b) { return b == mbRight ? ssRight : b == mbMiddle ? ssMiddle : ssLeft; }

void StorePosition(int x, int y) {
  x = std::clamp(x, 0, 0xFFFF);
  y = std::clamp(y, 0, 0xFFFF);
  ApIMouseX = static_cast<std::uint16_t>(x);
  ApIMouseY = static_cast<std::uint16_t>(y);
  const int cw = ApICellWidth ? ApICellWidth : 8, ch = ApICellHeight ? ApICellHeight : 16;
  ApIMouseColumn = static_cast<std::uint8_t>(std::min(x / cw + 1, 255));
  ApIMouseRow = static_cast<std::uint8_t>(std::min(y / ch + 1, 255));
}

// Alt codes of the keys without a row of their own: the PC keyboard's scan codes.
std::uint8_t AltCode(std::uint8_t key) {
  static const std::uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                            0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (key == '0') return 0x81;
  if (key >= '1' && key <= '9') return static_cast<std::uint8_t>(0x78 + (key - '1'));
  if (key >= 'A' && key <= 'Z') return kLetters[key - 'A'];
  static const std::uint8_t kPunctKeys[] = {0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xDB, 0xDC, 0xDD, 0xDE};
  static const std::uint8_t kPunctCodes[] = {0x27, 0x83, 0x33, 0x82, 0x34, 0x35, 0x29, 0x1A, 0x2B, 0x1B, 0x28};
  for (std::size_t i = 0; i < sizeof kPunctKeys; ++i)
    if (key == kPunctKeys[i]) return kPunctCodes[i];
  return 0;
}

struct TNavKey {
  std::uint8_t key, scan, ctrl;
};
constexpr TNavKey kNavKeys[] = {
    {VK_PRIOR, 0x49, 0x84}, {VK_NEXT, 0x51, 0x76},  {VK_END, 0x4F, 0x75},   {VK_HOME, 0x47, 0x77},
    {VK_LEFT, 0x4B, 0x73},  {platform::VK_UP, 0x48, 0x8D},    {VK_RIGHT, 0x4D, 0x74}, {VK_DOWN, 0x50, 0x91},
    {VK_INSERT, 0x52, 0x92}, {VK_DELETE, 0x53, 0x93},
};

}  // namespace

TKeyboard& Keyboard() {
  static TKeyboard keyboard;
  return keyboard;
}

TMouse& Mouse() {
  static TMouse mouse;
  return mouse;
}

std::uint64_t ConsoleInputEvents() { return gEvents; }

void TKeyboard::KeyDown(std::uint16_t key, unsigned shift) {
  ++gEvents;
  Key = static_cast<std::uint8_t>(key);
  Shift = static_cast<std::uint8_t>(shift);
  switch (key) {
    case VK_INSERT: Insert = !Insert; break;
    case VK_CAPITAL: CapsLock = !CapsLock; break;
    case 0x90: NumLock = !NumLock; break;
    case 0x91: ScrollLock = !ScrollLock; break;
    default: break;
  }
  if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU && key != VK_CAPITAL) KeyWaiting = true;
  TLineEdit& edit = LineEdit();
  if (!edit.Finished) edit.SetFinished(key <= 255 && edit.ExitKeys.test(key));
}

void TKeyboard::KeyUp(std::uint16_t key, unsigned shift) {
  Key = static_cast<std::uint8_t>(key);
  Shift = static_cast<std::uint8_t>(shift);
}

void TKeyboard::KeyPress(char ch) {
  ++gEvents;
  Char = static_cast<std::uint8_t>(ch);
  KeyWaiting = true;
}

void TMouse::MouseDown(TMouseButton button, unsigned shift, int x, int y) {
  ++gEvents;
  StorePosition(x, y);
  Held = true;
  ApIMouseButtons = ButtonMask(shift | ShiftOfButton(button));
  PressButtons = ApIMouseButtons;
  Pressed = Clicked = true;
  LineEdit().SetFinished(true);
  if (TDisp* d = ApIDisp(); d && d->Visible()) d->Form().ClearActiveControl();
}

void TMouse::MouseUp(TMouseButton, unsigned, int x, int y) {
  ++gEvents;
  StorePosition(x, y);
  Held = false;
  ApIMouseButtons = 0;
}

void TMouse::MouseMove(unsigned shift, int x, int y) {
  ++gEvents;
  Moved = std::clamp(x, 0, 0xFFFF) != ApIMouseX || std::clamp(y, 0, 0xFFFF) != ApIMouseY;
  StorePosition(x, y);
  Held = (shift & ~static_cast<unsigned>(ssShift | ssAlt | ssCtrl)) != 0;
  ApIMouseButtons = ButtonMask(shift);
}

TKeyCode TranslateKey(std::uint8_t key, std::uint8_t shift, std::uint8_t ch, TKeyCode keep) {
  shift &= ssShift | ssAlt | ssCtrl;
  const bool none = shift == 0, sh = shift == ssShift, alt = shift == ssAlt, ctrl = shift == ssCtrl;
  const bool many = !none && !sh && !alt && !ctrl;
  switch (key) {
    case VK_ESCAPE: return {0x01, 0x1B};
    case VK_BACK: return {0x08, ch};
    case VK_SHIFT: return {0x0B, 0x10};
    case VK_TAB:
      if (none) return {0x00, 0x09};
      if (sh) return {0x03, 0x0F};
      return keep;
    case platform::VK_RETURN:
      if (none) return {0x02, 0x0D};
      if ((ctrl || many) && (shift & ssCtrl)) return {0x09, 0x0A};
      return keep;
    default: break;
  }
  for (const TNavKey& k : kNavKeys)
    if (key == k.key) {
      if (none || sh) return {0x03, k.scan};
      if (ctrl) return {0x03, k.ctrl};
      return {0x03, keep.Code};
    }
  if (key >= VK_F1 && key <= VK_F12) {
    const int i = key - VK_F1;
    if (none) return {0x04, static_cast<std::uint8_t>(i < 10 ? 0x3B + i : 0x85 + (i - 10))};
    if (alt) return {0x03, static_cast<std::uint8_t>(i < 10 ? 0x68 + i : 0x8B + (i - 10))};
    if (ctrl) return {0x03, static_cast<std::uint8_t>(i < 10 ? 0x5E + i : 0x89 + (i - 10))};
    return {0x04, keep.Code};
  }
  if (alt) return {0x03, AltCode(key)};
  return {0x00, ch};
}

void ResetConsoleInput() {
  Keyboard().KeyWaiting = false;
  TMouse& m = Mouse();
  m.Held = m.Moved = m.Clicked = m.Pressed = false;
  m.PressButtons = 0;
  ApIMouseButtons = 0;
  ApIKeyKind = 255;
  ApIKeyCode = 0;
  ResetConsoleDefaults();
}

void ReleaseConsoleWaits() {
  LineEdit().SetFinished(true);
  Keyboard().KeyWaiting = true;
  Mouse().Held = true;
}

}  // namespace kv
