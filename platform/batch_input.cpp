/*
 * Drives a window one round per Step call, taking the first of these that applies: deliver the
 * next scripted event, wait on a display, ask the window to close, or give up. The caller repeats
 * Step and acts on the value returned; nothing here ends the program itself. closeRequested_
 * carries over between calls and is not reset, so one object makes a single close request.
 */
#include "platform/batch_input.h"

#include <cstdio>
#include <cstdlib>

#include "platform/application.h"
#include "platform/scripted_input.h"

namespace kv::platform {

std::string TBatchInput::GiveUpNote(std::string_view program) {
  return std::string(program) + ": the program kept its window open after the close request; run ended\n";
}

TBatchInput::TStep TBatchInput::Step(TForm& form, TCanvasControl* view,
                                     const std::function<bool(const std::string& caption)>& press) {
  // The lambdas hold the form by reference, which is enough because the target lives only for this
  // call.
  const TBatchTarget target{[&form](std::uint16_t vk, unsigned shift, char ansi) { form.SendKey(vk, shift, ansi); },
                            [&form] { return form.Picture(); }, [&form] { form.CloseBox(); }};
  return Step(target, view, press);
}

TBatchInput::TStep TBatchInput::Step(const TBatchTarget& target, TCanvasControl* view,
                                     const std::function<bool(const std::string& caption)>& press) {
  ProcessMessages();
  if (std::optional<TInputEvent> ev = NextScriptedInput()) {
    if (ev->Kind == TInputEvent::ieClick) {
      if (view) {
        const unsigned held = ev->Button == mbRight ? ssRight : ev->Button == mbMiddle ? ssMiddle : ssLeft;
        view->DispatchMouseDown(ev->Button, held, ev->X, ev->Y);
        view->DispatchMouseUp(ev->Button, 0, ev->X, ev->Y);
      }
    } else if (ev->Kind == TInputEvent::iePress) {
      if (!press || !press(ev->Text))
        std::fprintf(stderr, "%s: nothing to press shows \"%s\"\n", program_.c_str(), ev->Text.c_str());
    } else if (target.SendKey) {
      target.SendKey(ev->Key, ev->Shift, ev->Char);
    }
    ProcessMessages();
    return TStep::Event;
  }
  if (DisplayPresent()) {
    WaitForEvents(-1);
    return TStep::Waited;
  }
  if (!closeRequested_) {
    // Set before the picture and CloseBox run, so a Step made from inside them, or after one of
    // them throws, does not ask a second time.
    closeRequested_ = true;
    // The window as the script left it, for whoever asked to see it.
    if (const char* picture = std::getenv("KV_WINDOW_PICTURE"); picture && *picture && target.Picture)
      if (!target.Picture().SaveToFile(picture)) std::fprintf(stderr, "%s: cannot write %s\n", program_.c_str(), picture);
    if (target.CloseBox) target.CloseBox();
    return TStep::CloseRequested;
  }
  std::fputs(GiveUpNote(program_).c_str(), stderr);
  return TStep::GaveUp;
}

}  // namespace kv::platform
