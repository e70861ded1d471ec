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
  int ModalResult = 0;
  // Set when made, cleared when the job starts.
  bool StartPending = true;
  // The job Run starts (the print dialog's PrintList).
  std::function<void()> Job;

  // The bar's hint, "drawn/total".
  const std::string& Hint() const { return hint_; }
  // The caption's percentage and the bar's position and hint after an element.
  void ShowProgress(const std::string& percent, int position, int total);
  // How often the caption and the bar were changed (the window system's work).
  int CaptionChanges() const { return captionChanges_; }
  int BarChanges() const { return barChanges_; }

  // Clears StartPending, runs the job, closes the window.
  void Run();
  // The application-message hook's part while "вывод" is down: the first message starts the
  // job, later ones close the window after it.
  void ApplicationMessage();
  // "Отменить": the surface stops drawing and the printer drops the page.
  void cancelBtnClick();
  // Shown modally until the job closes it.
  int ShowModal();

 private:
  std::string hint_;
  int captionChanges_ = 0, barChanges_ = 0, barColumns_ = -1;
};

}  // namespace kv::cad
