// What the text editor window does the same whatever shows it: closing and the answerable
// modal showing.
#include "platform/text_editor_window.h"

#include <cstdio>
#include <utility>

#include "platform/codepage.h"
#include "platform/form.h"

namespace kv::platform {

namespace {

// Empty until one is set, which ShowModal tests for.
TTextEditorResponder& Responder() {
  static TTextEditorResponder responder;
  return responder;
}

}  // namespace

// A handler that clears canClose leaves the window open and closed_ untouched.
bool TTextEditorWindow::Close() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(canClose);
  if (!canClose) return false;
  closed_ = true;
  EndModal(1);
  return true;
}

// Gives 1 when the window was closed through Close, otherwise 2. A responder takes precedence over
// a display.
int TTextEditorWindow::ShowModal() {
  closed_ = false;
  showing_ = true;
  int result = 2;
  if (Responder()) {
    Responder()(*this);
    result = closed_ ? 1 : 2;
  } else if (DisplayPresent()) {
    // Either sign of closing is enough: the modal result or the flag set by Close.
    result = ExecModal() == 1 || closed_ ? 1 : 2;
  } else {
    std::fprintf(stderr, "[text editor] %s: closed at once, nobody can edit\n", ToUtf8(Caption()).c_str());
  }
  showing_ = false;
  return result;
}

// Hands back the previous responder, so a caller can restore it.
TTextEditorResponder SetTextEditorResponder(TTextEditorResponder responder) {
  return std::exchange(Responder(), std::move(responder));
}

}  // namespace kv::platform
