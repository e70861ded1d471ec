#include "shell/controls/custom_input.h"

#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_fonts.h"
#include "shell/controls/control_params.h"
#include "shell/toolkit/shell_handlers.h"
#include "shell/windows/event_loop.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {
namespace {

constexpr std::int32_t kValInp = 20022, kValExit = 20023;

bool CallInputHandler(TKhiObject* owner, TKhiLineEditor& editor) {
  auto* field = static_cast<TKhiCustomInput*>(owner);
  return field->CallCheck(editor, field->InputHandler, kValInp);
}

bool CallExitHandler(TKhiObject* owner, TKhiLineEditor& editor) {
  auto* field = static_cast<TKhiCustomInput*>(owner);
  return field->CallCheck(editor, field->ExitHandler, kValExit);
}

}  // namespace

std::int32_t TKhiCustomInput::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiInputField::Init(window, params) != 0) return -1;
  std::string onInput, onExit;
  if (!ReadTextParam(params, "ONINP", 80, "", onInput) || !ReadTextParam(params, "ONEXIT", 80, "", onExit))
    return -1;
  InputHandler = HandlerEntry(onInput);
  ExitHandler = HandlerEntry(onExit);
  AcceptCheck = CallInputHandler;
  ExitCheck = CallExitHandler;
  return 0;
}

bool TKhiCustomInput::CallCheck(TKhiLineEditor& editor, std::int32_t handler, std::int32_t code) {
  EditedText = editor.Text;
  TKhiWindowManager* m = ShellManager();
  TShellMessage& message = ShellMessage();
  const std::int32_t w = m && Window ? m->WindowNumberOf(Window) : -1;
  const std::int32_t o = Window ? Window->ObjectNumber(this) : -1;
  message.SetByNumbers(w, o, w, o, code);
  bool accepted = true;
  if (handler >= 0 && ShellCallHandler(ShellHandlers(), m, Window, this, handler))
    accepted = (message.Ret & 0xFF) != 0;
  if (EndOfWork && m) ShellPostExit(*m);
  message.Pop();
  ApISelectFont(FontIndex);
  return accepted;
}

std::int32_t TKhiCustomInput::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t s = TKhiInputField::GetProperty(name, value);
  if (s != kPropUnknown) return s;
  if (name == "ONINP") return Answer(value, ShellHandlerName(ShellHandlers(), InputHandler));
  if (name == "ONEXIT") return Answer(value, ShellHandlerName(ShellHandlers(), ExitHandler));
  return kPropUnknown;
}

std::int32_t TKhiCustomInput::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = TKhiInputField::SetProperty(name, value, redraw);
  if (s != kPropUnknown) return s;
  if (name != "ONINP" && name != "ONEXIT") return kPropUnknown;
  if (!value.IsString()) return kPropWrongType;
  (name == "ONINP" ? InputHandler : ExitHandler) = HandlerEntry(value.Text);
  redraw = false;
  return kPropDone;
}

std::int32_t TKhiCustomInput::GetMessageProperty(std::string_view name, TPropValue& value) {
  if (name == "STREDIT") return Answer(value, EditedText);
  return TKhiInputField::GetMessageProperty(name, value);
}

std::int32_t TKhiCustomInput::SetMessageProperty(std::string_view name, const TPropValue& value) {
  if (name != "STREDIT") return TKhiInputField::SetMessageProperty(name, value);
  if (!value.IsString()) return kPropWrongType;
  EditedText = value.Text;
  return kPropDone;
}

}  // namespace kv
