/*
 * Turns a key script into a queue of input events and hands them out one at a time.
 * ParseInputScript splits the text into plain runs and braced items, and ParseBraced reads the
 * latter. The queue is filled by SetScriptedInput, or from KV_KEYS when the first event is asked
 * for. A responder, while one is set, answers in place of the queue and leaves it untouched.
 */
#include "platform/scripted_input.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <utility>

#include "platform/codepage.h"
#include "platform/virtual_keys.h"

namespace kv::platform {
namespace {

struct NamedKey {
  const char* name;
  std::uint16_t key;
  char ch;
};

// Names here must be upper case, since ParseBraced compares them with an upper-cased word. A
// character of 0 marks a key that types nothing.
constexpr NamedKey kNamedKeys[] = {
    {"ENTER", VK_RETURN, '\r'}, {"ESC", VK_ESCAPE, 0x1B}, {"TAB", VK_TAB, '\t'},
    {"BACKSPACE", VK_BACK, 0x08}, {"BS", VK_BACK, 0x08}, {"SPACE", VK_SPACE, ' '},
    {"UP", VK_UP, 0},           {"DOWN", VK_DOWN, 0},     {"LEFT", VK_LEFT, 0},
    {"RIGHT", VK_RIGHT, 0},     {"HOME", VK_HOME, 0},     {"END", VK_END, 0},
    {"PGUP", VK_PRIOR, 0},      {"PGDN", VK_NEXT, 0},     {"INS", VK_INSERT, 0},
    {"DEL", VK_DELETE, 0},
};

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The key a plain character is typed with (letters and digits have their own).
std::uint16_t KeyOfChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<std::uint16_t>(u - 'a' + 'A');
  if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ') return u;
  // Other characters, punctuation and Cyrillic letters among them, have no key code here; the
  // event's Char alone tells them.
  return 0;
}

// True only when the whole text is a number that fits an int: "-5" passes, while "+5", "5x" and an
// empty text do not.
bool ParseInt(std::string_view s, int& value) {
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && ptr == s.data() + s.size();
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Fills the event from the text between the braces. On false the event may be partly filled, with
// modifiers already set for instance, so the caller must drop it.
bool ParseBraced(std::string_view inner, TInputEvent& ev) {
  const std::vector<std::string_view> words = Words(inner);
  if (words.empty()) return false;
  const std::string head = Upper(words[0]);
  if (head == "CLICK" || head == "RCLICK" || head == "MCLICK") {
    if (words.size() != 3 || !ParseInt(words[1], ev.X) || !ParseInt(words[2], ev.Y)) return false;
    ev.Kind = TInputEvent::ieClick;
    ev.Button = head == "CLICK" ? mbLeft : head == "RCLICK" ? mbRight : mbMiddle;
    return true;
  }
  if (head == "PRESS") {
    // The caption as written, trimmed; UTF-8 here, Windows-1251 for the controls.
    std::string_view caption = inner.substr(inner.find_first_not_of(' ') + 5);
    // The search starts after the five letters of PRESS; a caption that is missing or all spaces
    // refuses the item.
    const std::size_t from = caption.find_first_not_of(' ');
    if (from == std::string_view::npos) return false;
    caption = caption.substr(from, caption.find_last_not_of(' ') - from + 1);
    ev.Kind = TInputEvent::iePress;
    ev.Text = FromUtf8(caption);
    return true;
  }
  if (words.size() != 1) return false;
  std::string name = head;
  // Strips modifiers from the front in whatever order they come: "CTRL+SHIFT+F5" leaves "F5" with
  // both bits set.
  for (;;) {
    if (name.rfind("SHIFT+", 0) == 0) {
      ev.Shift |= ssShift;
      name.erase(0, 6);
    } else if (name.rfind("CTRL+", 0) == 0) {
      ev.Shift |= ssCtrl;
      name.erase(0, 5);
    } else if (name.rfind("ALT+", 0) == 0) {
      ev.Shift |= ssAlt;
      name.erase(0, 4);
    } else {
      break;
    }
  }
  for (const NamedKey& k : kNamedKeys)
    if (name == k.name) {
      ev.Key = k.key;
      ev.Char = k.ch;
      return true;
    }
  int n = 0;
  if (name.size() >= 2 && name[0] == 'F' && ParseInt(std::string_view(name).substr(1), n) && n >= 1 && n <= 12) {
    ev.Key = static_cast<std::uint16_t>(VK_F1 + n - 1);
    return true;
  }
  // A modified plain key: {Alt+X}, {Ctrl+A}.
  if (name.size() == 1 && ev.Shift && KeyOfChar(name[0])) {
    ev.Key = KeyOfChar(name[0]);
    // With Ctrl or Alt held the key types no character. {Shift+a} gives key 65 and 'A', as the
    // name was upper-cased above.
    ev.Char = (ev.Shift & (ssAlt | ssCtrl)) ? 0 : name[0];
    return true;
  }
  // A modified letter of a Cyrillic layout, {Ctrl+Ы}: the key as that layout delivers it
  // (the letter, no key code of its own); the window system's translation finds its key.
  if (const std::string ansi = FromUtf8(name); ansi.size() == 1 && ev.Shift) {
    const unsigned char u = static_cast<unsigned char>(ansi[0]);
    if (u >= 0xC0 || u == 0xA8 || u == 0xB8) {
      ev.Key = 0;
      // Lower-case letters become capitals in Windows-1251: 0xE0 to 0xFF lie 0x20 above theirs, so
      // 0xE9 gives 0xC9, while 0xB8 has its capital apart at 0xA8.
      ev.Char = static_cast<char>(u >= 0xE0 ? u - 0x20 : u == 0xB8 ? 0xA8 : u);
      return true;
    }
  }
  return false;
}

struct Script {
  std::deque<TInputEvent> events;
  bool loaded = false;
};

Script& TheScript() {
  static Script script;
  return script;
}

TInputResponder& Responder() {
  static TInputResponder responder;
  return responder;
}

// Replaces whatever was queued. After a bad item the events parsed before it are still kept and
// played.
void Load(Script& s, std::string_view utf8) {
  std::vector<TInputEvent> events;
  std::string error;
  if (!ParseInputScript(utf8, events, &error))
    std::fprintf(stderr, "input script: unknown key \"%s\" ignored with the rest\n", error.c_str());
  s.events.assign(events.begin(), events.end());
  s.loaded = true;
}

}  // namespace

// Appends to the events without clearing them. At the first item it cannot read it stops with
// false and puts that item's text, without its opening brace, in the error.
bool ParseInputScript(std::string_view utf8, std::vector<TInputEvent>& events, std::string* error) {
  std::size_t i = 0;
  std::string plain;
  // Plain text is gathered and converted as one run, because a UTF-8 letter takes several bytes
  // and cannot be converted byte by byte.
  auto flushPlain = [&] {
    for (char c : FromUtf8(plain)) {
      if (c == 0) continue;  // a NUL types nothing
      TInputEvent ev;
      ev.Key = KeyOfChar(c);
      ev.Char = c;
      // 'b' and 'B' share key 66; Shift tells the capital.
      if (c >= 'A' && c <= 'Z') ev.Shift = ssShift;
      events.push_back(ev);
    }
    plain.clear();
  };
  while (i < utf8.size()) {
    if (utf8[i] != '{') {
      plain += utf8[i++];
      continue;
    }
    // "{{}" and "{}}" are the braces themselves.
    if (utf8.substr(i, 3) == "{{}" || utf8.substr(i, 3) == "{}}") {
      plain += utf8[i + 1];
      i += 3;
      continue;
    }
    // Text typed before the braced item must be queued first to keep the script's order.
    flushPlain();
    const std::size_t close = utf8.find('}', i);
    const std::string_view inner = close == std::string_view::npos ? utf8.substr(i + 1) : utf8.substr(i + 1, close - i - 1);
    TInputEvent ev;
    if (close == std::string_view::npos || !ParseBraced(inner, ev)) {
      if (error) *error = std::string(inner);
      return false;
    }
    events.push_back(ev);
    i = close + 1;
  }
  flushPlain();
  return true;
}

TInputResponder SetInputResponder(TInputResponder responder) {
  // Returns the previous responder, so that a caller can put it back afterwards.
  return std::exchange(Responder(), std::move(responder));
}

// Marks the script as loaded even when the text is empty, so KV_KEYS is not read afterwards.
void SetScriptedInput(std::string_view utf8) { Load(TheScript(), utf8); }

bool ScriptedInputMayCome() {
  if (Responder()) return true;
  const Script& s = TheScript();
  // Before loading, only the presence of KV_KEYS is looked at; an empty value gives true here, and
  // the next event is still nullopt.
  return !s.loaded ? std::getenv("KV_KEYS") != nullptr : !s.events.empty();
}

std::optional<TInputEvent> NextScriptedInput() {
  if (Responder()) return Responder()();
  Script& s = TheScript();
  if (!s.loaded) {
    const char* env = std::getenv("KV_KEYS");
    Load(s, env ? env : "");
  }
  if (s.events.empty()) return std::nullopt;
  TInputEvent ev = s.events.front();
  s.events.pop_front();
  return ev;
}

}  // namespace kv::platform
