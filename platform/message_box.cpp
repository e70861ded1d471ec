#include "platform/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/codepage.h"
#include "platform/scripted_answers.h"

namespace kv::platform {
namespace {

MessageBoxResponder& Responder() {
  static MessageBoxResponder responder;
  return responder;
}

MessageBoxResponder& Display() {
  static MessageBoxResponder display;
  return display;
}

}  // namespace

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder) {
  return std::exchange(Responder(), std::move(responder));
}

MessageBoxResponder SetMessageBoxDisplay(MessageBoxResponder display) {
  return std::exchange(Display(), std::move(display));
}

int DefaultMessageBoxResult(unsigned flags) {
  static const int kButtons[][3] = {
      {IDOK, IDOK, IDOK},          {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL},     {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
      {IDOK, IDOK, IDOK},          {IDABORT, IDIGNORE, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
      {IDABORT, IDABORT, IDABORT},
  };
  const unsigned set = flags & 0xF;
  const unsigned def = (flags >> 8) & 0xF;
  if (set > 9) return IDOK;
  return kButtons[set][def > 2 ? 0 : def];
}

int MessageBox(std::string_view text, std::string_view caption, unsigned flags) {
  MessageBoxRequest request{std::string(text), std::string(caption), flags};
  if (Responder()) return Responder()(request);
  if (auto scripted = NextScriptedAnswer()) return *scripted;
  if (Display()) return Display()(request);
  std::fprintf(stderr, "[%s] %s\n", ToUtf8(caption).c_str(), ToUtf8(text).c_str());
  return DefaultMessageBoxResult(flags);
}

}  // namespace kv::platform
