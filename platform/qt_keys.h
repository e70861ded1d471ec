#pragma once
// Inside the platform layer only: Qt keys and modifiers as virtual-key codes and shift sets,
// and back, for the windows that hand their input to the system.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <utility>

namespace kv::platform {

// ssShift, ssAlt, ssCtrl, and the held mouse buttons as ssLeft, ssRight, ssMiddle.
unsigned QtShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
Qt::KeyboardModifiers QtModifiersOf(unsigned shift);
// The virtual-key code of a key: letters and digits are their upper-case characters, other
// keys their Windows numbers; a letter of a Cyrillic layout gives the code of the key it lies
// on (Ф: A); 0 for a key with none.
std::uint16_t VirtualKeyOf(int qtKey);
// The Qt key and the text a virtual-key code types (with Shift for letters when `shift` has it);
// `ansi` is the Windows-1251 character that goes with it, 0 for none.
std::pair<int, QString> QtKeyOf(std::uint16_t vk, unsigned shift, char ansi);
// A key pressed and released at the widget, as the window system delivers it (the release
// only while the widget lives on).
void SendKeyStroke(QWidget* widget, std::uint16_t vk, unsigned shift, char ansi);

}  // namespace kv::platform
