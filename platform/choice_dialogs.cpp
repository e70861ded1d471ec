#include "platform/choice_dialogs.h"

#include <charconv>
#include <cstdio>
#include <utility>

#include "platform/codepage.h"
#include "platform/form.h"
#include "platform/scripted_answers.h"

namespace kv::platform {

std::optional<std::string> QtChoiceDialog(const TChoiceRequest& request);

namespace {

TChoiceResponder& Responder() {
  static TChoiceResponder responder;
  return responder;
}

std::optional<std::string> Ask(const TChoiceRequest& request) {
  if (Responder()) return Responder()(request);
  if (std::optional<std::string> scripted = NextScriptedText()) {
    if (scripted->empty()) return std::nullopt;
    return scripted;
  }
  if (DisplayPresent()) return QtChoiceDialog(request);
  std::fprintf(stderr, "[%s dialog] %s: cancelled\n", request.Kind == TChoiceRequest::ckColor ? "colour" : "folder",
               ToUtf8(request.Title).c_str());
  return std::nullopt;
}

}  // namespace

TChoiceResponder SetChoiceDialogResponder(TChoiceResponder responder) {
  return std::exchange(Responder(), std::move(responder));
}

std::optional<TColor> RunColorDialog(TColor initial) {
  TChoiceRequest r;
  r.Color = initial;
  const std::optional<std::string> answer = Ask(r);
  if (!answer) return std::nullopt;
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(answer->data(), answer->data() + answer->size(), value);
  if (ec != std::errc() || end != answer->data() + answer->size() || value > 0xFFFFFF) return std::nullopt;
  return static_cast<TColor>(value);
}

std::optional<std::string> RunFolderDialog(const std::string& title, const std::string& initialFolder) {
  TChoiceRequest r;
  r.Kind = TChoiceRequest::ckFolder;
  r.Folder = initialFolder;
  r.Title = title;
  return Ask(r);
}

}  // namespace kv::platform
