#pragma once
// Keys and mouse clicks for the console's waits when nobody sits at the screen: a responder
// installed by a test, else a script (set by a test or read once from KV_KEYS).
//
// A script is UTF-8 text; every character is one key typed, and braces name the rest:
//   {Enter} {Esc} {Tab} {Backspace} {Space} {Up} {Down} {Left} {Right} {Home} {End}
//   {PgUp} {PgDn} {Ins} {Del} {F1}..{F12}, with prefixes Shift+ Alt+ Ctrl+ ({Shift+Tab},
//   {Alt+X}); {Click x y}, {RClick x y}, {MClick x y} press and release a mouse button at
//   view pixel (x, y); {Press Caption} presses the control of a form application that shows
//   that caption; {{} and {}} type a brace.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas_control.h"

namespace kv::platform {

struct TInputEvent {
  enum TKind { ieKey, ieClick, iePress } Kind = ieKey;
  std::uint16_t Key = 0;  // virtual-key code; 0 for a character with no key of its own
  unsigned Shift = 0;     // ssShift, ssAlt, ssCtrl
  char Char = 0;          // Windows-1251 character the key types, 0 for none
  int X = 0, Y = 0;       // a click's position
  TMouseButton Button = mbLeft;
  std::string Text{};     // a press's caption (Windows-1251)
  bool operator==(const TInputEvent&) const = default;
};

// The events of a script; false (with the offending text in `error`) when a brace names
// nothing known. Events before the fault are kept.
bool ParseInputScript(std::string_view utf8, std::vector<TInputEvent>& events, std::string* error = nullptr);

// Returns the next event, or nullopt when the responder or script has no more.
using TInputResponder = std::function<std::optional<TInputEvent>()>;
TInputResponder SetInputResponder(TInputResponder responder);

// Replaces the queued script (KV_KEYS is then not read any more).
void SetScriptedInput(std::string_view utf8);
// The next scripted event: the responder's, else the script's.
std::optional<TInputEvent> NextScriptedInput();
// A responder is installed or the script has events left (KV_KEYS not read yet counts).
bool ScriptedInputMayCome();

}  // namespace kv::platform
