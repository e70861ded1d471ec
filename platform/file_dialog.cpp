#include "platform/file_dialog.h"

#include <cstdio>
#include <utility>

#include "platform/codepage.h"
#include "platform/form.h"

namespace kv::platform {
namespace {

TFileDialogResponder& Responder() {
  static TFileDialogResponder responder;
  return responder;
}

TFileDialogResponder& Display() {
  static TFileDialogResponder display;
  return display;
}

}  // namespace

std::optional<std::string> QtFileDialog(const TFileDialogRequest& request);

TFileDialogResponder SetFileDialogResponder(TFileDialogResponder responder) {
  return std::exchange(Responder(), std::move(responder));
}

TFileDialogResponder SetFileDialogDisplay(TFileDialogResponder display) {
  return std::exchange(Display(), std::move(display));
}

std::optional<std::string> RunFileDialog(const TFileDialogRequest& request) {
  if (Responder()) return Responder()(request);
  if (Display()) return Display()(request);
  if (DisplayPresent()) return QtFileDialog(request);
  std::fprintf(stderr, "[%s dialog] %s: cancelled\n", request.Save ? "save" : "open", ToUtf8(request.Title).c_str());
  return std::nullopt;
}

}  // namespace kv::platform
