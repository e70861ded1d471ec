/*
 * Answers a host's questions about windows, their objects and the current message as
 * length-prefixed texts. The two exports unpack the name, ask GetWin or MessageField and store the
 * answer through Put; an exception becomes an empty answer and does not reach the host. Failures
 * are ordinary texts too, so a host can tell them only by their content. GetWin puts the window
 * manager's LookupError back after its lookups, so that looking in does not disturb the running
 * program.
 */
#include "shell/module/inspection_exports.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/vm/module_table.h"
#include "shell/module/shell_module.h"
#include "shell/toolkit/khi_rect.h"
#include "shell/windows/khi_object.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {
namespace {

// "*Ошибка: Подсистема SHELL не загружена*", "*Ошибка*", "*Ошибка: нет окна*",
// "*Ошибка: нет объекта*", "*Ошибка: не найдено свойсто*", "*Ошибка: не найдено свойства*"
constexpr char kError[] = "*\xce\xf8\xe8\xe1\xea\xe0";
// A hexadecimal escape swallows every hexadecimal digit after it, so a letter from A to F or a
// digit must not directly follow one in these texts.
const std::string kNotLoaded = std::string(kError) + ": \xcf\xee\xe4\xf1\xe8\xf1\xf2\xe5\xec\xe0 SHELL \xed\xe5 \xe7\xe0\xe3\xf0\xf3\xe6\xe5\xed\xe0*";
const std::string kBare = std::string(kError) + "*";
const std::string kInspectNoWindow = std::string(kError) + ": \xed\xe5\xf2 \xee\xea\xed\xe0*";
const std::string kInspectNoObject = std::string(kError) + ": \xed\xe5\xf2 \xee\xe1\xfa\xe5\xea\xf2\xe0*";
const std::string kNoWinProperty =
    std::string(kError) + ": \xed\xe5 \xed\xe0\xe9\xe4\xe5\xed\xee \xf1\xe2\xee\xe9\xf1\xf2\xee*";
const std::string kNoMessageField =
    std::string(kError) + ": \xed\xe5 \xed\xe0\xe9\xe4\xe5\xed\xee \xf1\xe2\xee\xe9\xf1\xf2\xe2\xe0*";

// Rounds to a whole number, so 2.7 becomes "3"; a fraction never reaches the host.
std::string Number(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", v);
  return text;
}

// Cuts at 255 bytes so that the length fits its byte and 1 + 255 fills the buffer exactly: a text
// of 300 bytes is stored as 255. No terminating zero is written.
void Put(std::uint8_t* result, std::string_view text) {
  text = text.substr(0, 255);
  result[0] = static_cast<std::uint8_t>(text.size());
  std::memcpy(result + 1, text.data(), text.size());
}

// The view points into the host's own bytes and holds only for the call; a null name reads as
// empty.
std::string_view ShortText(const std::uint8_t* s) {
  return s ? std::string_view(reinterpret_cast<const char*>(s + 1), s[0]) : std::string_view();
}

bool Running() { return ModuleTable[kShellModuleIndex].Running && ShellManager(); }

std::string Property(TKhiRect& target, std::string_view name, const std::string& missing) {
  TPropValue value;
  if (target.GetProperty(name, value) != kPropDone) return missing;
  return value.IsString() ? value.Text : Number(value.Number);
}

// The object number doubles as a selector: -1 asks for the child count, -2 for the window's kind,
// -3 for the window's own properties, and 0 or more for an object. Anything below -3 is an error.
std::string GetWin(std::int32_t w, std::int32_t o, std::string_view name) {
  if (!Running()) return kNotLoaded;
  if (w < 0) return kBare;
  TKhiWindowManager& m = *ShellManager();
  const std::int16_t lookup = m.LookupError;
  TKhiWindow* window = m.ShellFindWindow(w);
  m.LookupError = lookup;
  if (!window) return kInspectNoWindow;
  if (o == -1) return Number(window->ChildCount);
  if (o == -2) return window->GetKindName();
  if (o == -3) {
    // Here the window number serves as a table index: with a Count of 3, window 2 answers its
    // entry's Number and window 4 answers "-1".
    if (name.empty()) return Number(w >= 1 && w <= m.Count ? m.Table[w].Number : -1);
    return Property(*window, name, kNoWinProperty);
  }
  if (o < -3) return kBare;
  // Answered before the object lookup, so a number without an object does not give the "no object"
  // text here.
  if (name.empty()) return Number(window->PositionOfNumber(o));
  TKhiObject* object = window->ObjectByNumber(o);
  m.LookupError = lookup;
  if (!object) return kInspectNoObject;
  // Compared as given, without a change of letter case, and ahead of the object's own properties.
  if (name == "TYPE") return object->GetKindName();
  return Property(*object, name, kNoWinProperty);
}

std::string MessageField(std::string_view name) {
  if (!Running()) return kNotLoaded;
  TPropValue value;
  if (ShellMessage().GetProperty(name, value) != kPropDone) return kNoMessageField;
  return value.IsString() ? value.Text : Number(value.Number);
}

}  // namespace
}  // namespace kv

KV_EXPORT void KV_GetWin(std::uint8_t result[256], std::int32_t window, std::int32_t object, const std::uint8_t* name) {
  if (!result) return;
  // Set before any work, so the host finds a valid empty string whatever happens next.
  result[0] = 0;
  try {
    kv::Put(result, kv::GetWin(window, object, kv::ShortText(name)));
  } catch (...) {
    result[0] = 0;
  }
}

KV_EXPORT void KV_Message(std::uint8_t result[256], const std::uint8_t* name) {
  if (!result) return;
  result[0] = 0;
  try {
    kv::Put(result, kv::MessageField(kv::ShortText(name)));
  } catch (...) {
    result[0] = 0;
  }
}
