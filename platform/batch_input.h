#pragma once
// A window run by a script instead of a person: the events of KV_KEYS (or a test's
// responder) go to the window, clicks onto its graphic view, "{Press X}" to what shows the
// caption X; once the script is used up with no display, the window gets one close request
// (first its picture is saved to the file KV_WINDOW_PICTURE names, when it names one), and a
// program that keeps it open after that is ended with a note on standard error. On a display
// the loop waits for the person.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/canvas_control.h"
#include "platform/form.h"

namespace kv::platform {

// What the loop needs of the window it drives.
struct TBatchTarget {
  std::function<void(std::uint16_t vk, unsigned shift, char ansi)> SendKey;
  std::function<TBitmap()> Picture;
  std::function<void()> CloseBox;
};

class TBatchInput {
 public:
  // `program` names the program in the notes on standard error.
  explicit TBatchInput(std::string program = "kavrox") : program_(std::move(program)) {}

  enum class TStep {
    Event,           // a scripted event was delivered
    Waited,          // window events were handled (a display is there)
    CloseRequested,  // the script is used up: the close box was pressed
    GaveUp,          // the window stayed open after the close request
  };
  // One round of the message loop over the window, with clicks for `view` (may be null) and
  // presses of a caption for `press` (false when nothing shows it).
  TStep Step(const TBatchTarget& target, TCanvasControl* view,
             const std::function<bool(const std::string& caption)>& press = {});
  TStep Step(TForm& form, TCanvasControl* view, const std::function<bool(const std::string& caption)>& press = {});
  // The note written when the run gives up.
  static std::string GiveUpNote(std::string_view program = "kavrox");

 private:
  std::string program_;
  bool closeRequested_ = false;
};

}  // namespace kv::platform
