#include "platform/modal_form.h"

#include <cstdio>
#include <utility>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/scripted_answers.h"

namespace kv::platform {

namespace {

TModalFormResponder& Responder() {
  static TModalFormResponder responder;
  return responder;
}

}  // namespace

TModalFormResponder SetModalFormResponder(TModalFormResponder responder) {
  return std::exchange(Responder(), std::move(responder));
}

bool ModalFormResponderInstalled() { return static_cast<bool>(Responder()); }

int ShowModalForm(TForm& form, int& result) {
  result = 0;
  OwnByMainForm(form);
  form.Show();
  if (Responder()) {
    Responder()(form, result);
  } else if (std::optional<int> scripted = NextScriptedAnswer()) {
    result = *scripted;
  } else if (DisplayPresent()) {
    while (result == 0 && form.Visible()) WaitForEvents(100);
  } else {
    std::fprintf(stderr, "[window] %s: cancelled, nobody can answer\n", ToUtf8(form.Caption()).c_str());
  }
  // Closed otherwise: cancel.
  if (result == 0) result = 2;
  form.Hide();
  return result;
}

}  // namespace kv::platform
