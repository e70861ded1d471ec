#pragma once
// The window "Идет отправка на печать...": the bar of elements sent to the printer and
// "Отменить". Its caption and bar are repainted only when their text or position changes,
// so a drawing of many elements costs no window work per element.
#include <functional>
#include <string>

#include "cad/base/kt_progress_bar.h"
#include "platform/button_control.h"
#include "platform/form.h"

namespace kv::cad {

class TPrintProgress {
 public:
  TPrintProgress();
  ~TPrintProgress();
  TPrintProgress(const TPrintProgress&) = delete;
  TPrintProgress& operator=(const TPrintProgress&) = delete;

  platform::TForm Form;
  TKtProgressBar ProgressBar;
  platform::TButtonControl cancelBtn;
  // The job Run runs (the print dialog's PrintList).
  std::function<void()> Job;

  // The bar's hint, "drawn/total".
  const std::string& Hint() const { return hint_; }
  // The caption's percentage and the bar's position and hint after an element.
  void ShowProgress(const std::string& percent, int position, int total);
  // How often the caption and the bar were changed (the window system's work).
  int CaptionChanges() const { return captionChanges_; }
  int BarChanges() const { return barChanges_; }

  // Shows the window, runs the job from the caller (no message loop of its own waits for
  // it to start), closes the window. The window's messages are handled as the bar moves.
  void Run();
  // "Отменить": the surface stops drawing and the printer drops the page.
  void cancelBtnClick();
  bool Running() const { return running_; }

 private:
  std::string hint_;
  int captionChanges_ = 0, barChanges_ = 0, barColumns_ = -1;
  bool running_ = false;
};

}  // namespace kv::cad
