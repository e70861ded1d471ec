#pragma once
// TFProgres (UProgres): the modal window behind which a long job runs (the regeneration of all
// hatches). The application-message hook starts the job on the first message after the window
// is shown (Run) and closes the window on the next one; meanwhile the job pumps messages, so
// the 10 ms timer moves the progress bar from the job's current position and Esc can ask the
// job to stop.
#include <functional>
#include <string>

#include "cad/base/kt_progress_bar.h"
#include "platform/form.h"
#include "platform/label_control.h"
#include "platform/panel_control.h"

namespace kv::cad {

class TFProgres {
 public:
  // What a long job gives the window.
  struct TJob {
    // The count the bar starts with (its maximum); the job may pass it.
    std::function<int()> Count;
    // Runs the whole job; it pumps messages while it works and returns when done or cancelled.
    std::function<void()> Run;
    // The number of the item being worked on now.
    std::function<int()> Current;
    // Asked to stop (Esc); the job returns from Run as soon as it can.
    std::function<void()> Cancel;
  };

  TFProgres();
  ~TFProgres();
  TFProgres(const TFProgres&) = delete;
  TFProgres& operator=(const TFProgres&) = delete;

  platform::TForm Form;
  platform::TPanelControl Panel1;
  platform::TLabelControl ProgressLabel;
  TKtProgressBar ProgressBar;
  static constexpr int kTimerInterval = 10;

  TJob Job;
  // The label shown while the job runs.
  std::string Caption;
  // The view panel's button that is down while the job is asked for.
  std::string TriggerButton = "SB_UpdateHatch";
  bool StartPending = false;
  bool Running = false, Cancelled = false;
  int ModalResult = 0;

  // The handlers.
  void FormShow();
  void Run();
  void Timer1Timer();
  void FormClose();

  // The job's own report of its position (as the timer reads it).
  void Step(int current);
  // Esc while the job runs.
  void CancelJob();

  // Shown modally until the job has run; the window exists only meanwhile.
  int Execute();

 private:
  bool tick_ = false;
};

// The progress window while one is shown; null otherwise.
TFProgres* KcadProgressWindow();

// A long job behind the progress window ("Обновить штриховки" and the like): the window is
// made, shown modally while the job runs with the view panel's `button` held down, and freed.
void KcadRunWithProgress(const std::string& caption, TFProgres::TJob job,
                         const std::string& button = "SB_UpdateHatch");

}  // namespace kv::cad
