#pragma once
// A form application run by a script instead of a person: the events of KV_KEYS (or a test's
// responder) go to the main window, clicks onto the graphic view; once the script is used up
// with no display, the window gets one close request (first its picture is saved to the file
// KV_WINDOW_PICTURE names, when it names one), and a program that keeps it open after that is
// ended with a note on standard error.
#include <functional>
#include <string>

#include "platform/canvas_control.h"
#include "platform/form.h"

namespace kv::launcher {

class TBatchInput {
 public:
  enum class TStep {
    Event,           // a scripted event was delivered
    Waited,          // window events were handled (a display is there)
    CloseRequested,  // the script is used up: the close box was pressed
    GaveUp,          // the window stayed open after the close request
  };
  // One round of the message loop over `form`, with clicks for `view` (may be null) and
  // presses of a caption for `press` (false when nothing shows it).
  TStep Step(platform::TForm& form, platform::TCanvasControl* view,
             const std::function<bool(const std::string& caption)>& press = {});
  // The note written when the run gives up.
  static const std::string& GiveUpNote();

 private:
  bool closeRequested_ = false;
};

}  // namespace kv::launcher
