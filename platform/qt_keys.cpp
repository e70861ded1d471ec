#include "platform/qt_keys.h"

#include <QCoreApplication>
#include <QPointer>

#include "platform/canvas_control.h"
#include "platform/codepage.h"
#include "platform/virtual_keys.h"

namespace kv::platform {

namespace {

struct TKeyPair {
  int qt;
  std::uint16_t vk;
};

// Keys that are neither letters, digits nor function keys. Where two Qt keys share a code the
// first one is the one a code types back.
constexpr TKeyPair kKeys[] = {
    {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Tab, VK_TAB},          {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},    {Qt::Key_Home, VK_HOME},
    {Qt::Key_End, VK_END},         {Qt::Key_Left, VK_LEFT},        {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},        {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},   {Qt::Key_Shift, VK_SHIFT},      {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},        {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_Semicolon, 0xBA},     {Qt::Key_Equal, 0xBB},          {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},         {Qt::Key_Minus, 0xBD},          {Qt::Key_Period, 0xBE},
    {Qt::Key_Slash, 0xBF},         {Qt::Key_QuoteLeft, 0xC0},      {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},     {Qt::Key_BracketRight, 0xDD},   {Qt::Key_Apostrophe, 0xDE},
};

// A Cyrillic layout's letters by the key they lie on (the Russian typewriter layout, as on
// Windows): Ф gives A, Ы gives S. The first row is А..Я in code point order.
constexpr std::uint16_t kCyrillicKeys[32] = {
    'F', 0xBC, 'D', 'U', 'L', 'T', 0xBA, 'P', 'B', 'Q', 'R', 'K', 'V', 'Y', 'J', 'G',  // А..П
    'H', 'C',  'N', 'E', 'A', 0xDB, 'W', 'X', 'I', 'O', 0xDD, 'S', 'M', 0xDE, 0xBE, 'Z',  // Р..Я
};

}  // namespace

unsigned QtShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
  unsigned s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (b & Qt::LeftButton) s |= ssLeft;
  if (b & Qt::RightButton) s |= ssRight;
  if (b & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

Qt::KeyboardModifiers QtModifiersOf(unsigned shift) {
  Qt::KeyboardModifiers m;
  if (shift & ssShift) m |= Qt::ShiftModifier;
  if (shift & ssAlt) m |= Qt::AltModifier;
  if (shift & ssCtrl) m |= Qt::ControlModifier;
  return m;
}

std::uint16_t VirtualKeyOf(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return static_cast<std::uint16_t>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<std::uint16_t>(VK_F1 + (key - Qt::Key_F1));
  // A letter of a Cyrillic layout (Qt names it by its upper-case code point).
  if (key >= 0x0410 && key <= 0x042F) return kCyrillicKeys[key - 0x0410];
  if (key == 0x0401) return 0xC0;  // Ё lies on the key of `
  for (const TKeyPair& k : kKeys)
    if (k.qt == key) return k.vk;
  return 0;
}

std::pair<int, QString> QtKeyOf(std::uint16_t vk, unsigned shift, char ansi) {
  const QString text = ansi && static_cast<unsigned char>(ansi) >= 0x20 && ansi != 0x7F
                           ? QString::fromStdString(ToUtf8(std::string(1, ansi)))
                           : (ansi == '\r' || ansi == '\t' || ansi == 0x08 || ansi == 0x1B
                                  ? QString(QChar(static_cast<ushort>(ansi)))
                                  : QString());
  if (vk == VK_TAB && (shift & ssShift)) return {Qt::Key_Backtab, text};
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return {vk, text};
  if (vk >= VK_F1 && vk < VK_F1 + 24) return {Qt::Key_F1 + (vk - VK_F1), text};
  for (const TKeyPair& k : kKeys)
    if (k.vk == vk) return {k.qt, text};
  // A character with no key of its own (a Cyrillic letter): its upper-case code point.
  return {text.isEmpty() ? 0 : static_cast<int>(text.at(0).toUpper().unicode()), text};
}

void SendKeyStroke(QWidget* widget, std::uint16_t vk, unsigned shift, char ansi) {
  const auto [key, text] = QtKeyOf(vk, shift, ansi);
  const QPointer<QWidget> alive(widget);
  QKeyEvent press(QEvent::KeyPress, key, QtModifiersOf(shift), text);
  QCoreApplication::sendEvent(widget, &press);
  if (!alive) return;
  QKeyEvent release(QEvent::KeyRelease, key, QtModifiersOf(shift), text);
  QCoreApplication::sendEvent(widget, &release);
}

}  // namespace kv::platform
