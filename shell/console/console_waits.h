#pragma once
// The console's waits for keys and clicks. Input reaches them from the windows (the display
// form, the console surfaces, a host's panel) and, when nobody sits at the screen, from a test
// or batch script (platform/scripted_input.h: a responder, else KV_KEYS), one event per round
// of the message loop; keys go into the line editor's edit while an editing runs. Nothing
// waits for a person who cannot come: with no window on a screen and the script used up, a
// wait ends at once with its default (Enter for a key or a line, a left click where the mouse
// is) and says so in the debug output (platform/debug_output.h), and a program that keeps
// waiting or polling for input that can never come is ended: one line on standard error names
// the wait, and the run's outcome says that its input ran out (InputRanOut). A wait that finds nothing while input can
// come waits for the next window event, so it does not spin: at most 1 ms while a responder or
// script may still answer, else until the event comes (a 50 ms tick keeps the loop's checks).
#include <cstdint>
#include <functional>

#include "platform/scripted_input.h"

namespace kv {

// While set, a scripted event goes to it first: an editor or grid over the surface that has
// the keyboard. It answers whether it took the event; the previous taker comes back.
using TScriptedInputTaker = std::function<bool(const platform::TInputEvent& event)>;
TScriptedInputTaker SetScriptedInputTaker(TScriptedInputTaker taker);

// One round: the window's waiting messages, and when they brought nothing, the next scripted
// event, else (input can come) a wait as above. False when no input can come any more.
bool ConsolePump();
// True after a round found that no input can come: a polling loop then takes its default.
bool ApIInputExhausted();
// Says that the default `taken` (may be null) answered the wait `what` (the first few times,
// in the debug output) and counts towards ending the run.
void ConsoleDefaultTaken(const char* what, const char* taken);
// Ends the run because no input can come for `what` (a wait: "a key", "the SHELL event wait")
// any more; the display form's picture goes to the file KV_WINDOW_PICTURE names, if any.
void ConsoleInputRanOut(const char* what);
// A new console: no rounds without input counted, the defaults said again.
void ResetConsoleDefaults();
// Input can come although no window is on a screen (benchmarks of the idle wait).
void SetConsoleInputExpected(bool expected);

// A question answered by the next key or click: false for Esc or a right click.
bool ApIConfirmInput();

bool ApIKeyPressed();
void ApIReadKey();
void ApIWaitAnyInput();
bool ApIMouseDown();
bool ApIMouseMoved();
// A press arrived since the last call (polling click waits).
bool ApIMouseClicked();
void ApIWaitMouseClick();
void ApIWaitMouseDown();
void ApISetMousePos(std::int32_t x, std::int32_t y);
void ApIShowPointer();
void ApIHidePointer();
// The keyboard state in the PC BIOS flag layout: 3 Shift, 0x104 Ctrl, 8 Alt, 0x10 Scroll
// Lock, 0x20 Num Lock, 0x40 Caps Lock, 0x80 Insert.
// The lock states toggle with their keys as a PC keyboard's do.
std::uint16_t ApIShiftFlags();

}  // namespace kv
