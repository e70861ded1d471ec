/*
 * Runs one round of a window's message loop on scripted input. A scripted event goes first; when
 * there is none, a machine with a display waits for real events, and one without sends a single
 * close request and then gives up. The close request is the one thing remembered between rounds,
 * so a run keeps one object and calls Step on it repeatedly. GaveUp is only reported: ending the
 * loop is left to the caller.
 */
#include "launcher/batch_input.h"

#include <cstdio>
#include <cstdlib>

#include "platform/application.h"
#include "platform/scripted_input.h"

namespace kv::launcher {

const std::string& TBatchInput::GiveUpNote() {
  static const std::string note = "kavrox: the program kept its window open after the close request; run ended\n";
  return note;
}

TBatchInput::TStep TBatchInput::Step(platform::TForm& form, platform::TCanvasControl* view,
                                     const std::function<bool(const std::string& caption)>& press) {
  platform::ProcessMessages();
  if (std::optional<platform::TInputEvent> ev = platform::NextScriptedInput()) {
    if (ev->Kind == platform::TInputEvent::ieClick) {
      if (view) {
        const unsigned held = ev->Button == platform::mbRight  ? platform::ssRight
                              : ev->Button == platform::mbMiddle ? platform::ssMiddle
                                                                  : platform::ssLeft;
        view->DispatchMouseDown(ev->Button, held, ev->X, ev->Y);
        view->DispatchMouseUp(ev->Button, 0, ev->X, ev->Y);
      }
    } else if (ev->Kind == platform::TInputEvent::iePress) {
      // An empty `press` is tested first, because calling an empty std::function throws.
      if (!press || !press(ev->Text)) std::fprintf(stderr, "kavrox: nothing to press shows \"%s\"\n", ev->Text.c_str());
    } else {
      form.SendKey(ev->Key, ev->Shift, ev->Char);
    }
    platform::ProcessMessages();
    return TStep::Event;
  }
  if (platform::DisplayPresent()) {
    platform::WaitForEvents(-1);
    return TStep::Waited;
  }
  if (!closeRequested_) {
    // Set before the close box is pressed, so a nested Step made while the window closes does not
    // press it again.
    closeRequested_ = true;
    // The window as the script left it, for whoever asked to see it.
    if (const char* picture = std::getenv("KV_WINDOW_PICTURE"); picture && *picture)
      if (!form.Picture().SaveToFile(picture)) std::fprintf(stderr, "kavrox: cannot write %s\n", picture);
    form.CloseBox();
    return TStep::CloseRequested;
  }
  std::fputs(GiveUpNote().c_str(), stderr);
  return TStep::GaveUp;
}

}  // namespace kv::launcher
