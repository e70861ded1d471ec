#include "cad/tools/panels_progress.h"

#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_editor.h"
#include "cad/views/tfviewpanel.h"
#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/message_loop.h"
#include "platform/screen_metrics.h"
#include "platform/timer.h"

namespace kv::cad {

namespace {

TFProgres* gProgress = nullptr;
constexpr int kProgressWidth = 324, kProgressHeight = 40;

}  // namespace

TFProgres* KcadProgressWindow() { return gProgress; }

TFProgres::TFProgres() {
  Form.SetFrameless(true);
  Form.SetStayOnTop(true);
  Form.SetScrollBarsVisible(false, false);
  Form.SetBounds(0, 0, kProgressWidth, kProgressHeight);
  Caption = platform::FromUtf8("Генерация штриховок ");
  platform::TNativeWindow* const parent = Form.ScrollBox();
  Panel1.SetParentWindow(parent);
  Panel1.SetBounds(0, 0, kProgressWidth, kProgressHeight);
  ProgressLabel.SetParentWindow(parent);
  ProgressLabel.SetTransparent(true);
  ProgressLabel.Font() = {"DejaVu Sans", -11, 0, 0};
  ProgressLabel.FontChanged();
  ProgressLabel.SetBounds(8, 4, kProgressWidth - 16, 14);
  ProgressBar.SetParentWindow(parent);
  ProgressBar.SetBounds(8, 20, kProgressWidth - 16, 14);
  if (!gProgress) gProgress = this;
}

TFProgres::~TFProgres() {
  platform::KillTimers(this);
  if (gProgress == this) gProgress = nullptr;
  ProgressBar.SetParentWindow(nullptr);
  ProgressLabel.SetParentWindow(nullptr);
  Panel1.SetParentWindow(nullptr);
}

void TFProgres::FormShow() {
  StartPending = true;
  Cancelled = false;
  ProgressLabel.SetCaption(Caption);
  // The main form has no progress panel of its own here: the window shows its bar under the
  // middle of the main form's status bar instead of keeping above the screen.
  KcadSetStatusText(Caption);
  platform::SetTimer(this, 1, kTimerInterval, [this] { Timer1Timer(); });
}

void TFProgres::Run() {
  StartPending = false;
  ProgressBar.Min = 0;
  ProgressBar.SetPosition(0);
  ProgressBar.Max = Job.Count ? std::max(1, Job.Count()) : 1;
  Running = true;
  if (Job.Run) Job.Run();
  Running = false;
}

void TFProgres::Step(int v) {
  if (v >= ProgressBar.Max) {
    // The count was only what the last drawing met: the range moves on with the job.
    ProgressBar.Max = 2 * v;
    ProgressBar.Min = v;
  }
  ProgressBar.SetPosition(v);
}

void TFProgres::Timer1Timer() {
  if (Job.Current && Running) Step(Job.Current());
  tick_ = true;
}

void TFProgres::CancelJob() {
  Cancelled = true;
  if (Running && Job.Cancel) Job.Cancel();
}

void TFProgres::FormClose() {
  platform::KillTimers(this);
  KcadSetStatusText("");
}

int TFProgres::Execute() {
  ModalResult = 0;
  if (const TKcadEditor* e = KcadEditor(); e && e->Main) {
    const platform::TMainWindow& m = e->Main->Window;
    Form.SetBounds(m.Left() + (m.Width() - kProgressWidth) / 2, m.Top() + m.Height() - kProgressHeight - 28, kProgressWidth, kProgressHeight);
  }
  Form.Show();
  FormShow();
  // The window's own modal loop: it waits for no person, only for the job. Each tick of the
  // timer is a message of the window, handed to the application's hook outside the timer's
  // own call, so that the job the hook starts still gets the timer's ticks.
  while (!ModalResult && !platform::ApplicationTerminated()) {
    if (tick_) {
      tick_ = false;
      platform::TMsg m{};
      m.Message = platform::WM_TIMER;
      m.Hwnd = reinterpret_cast<uintptr_t>(Form.Window());
      m.WParam = 1;
      platform::DeliverMessage(m);
      // Nobody started the job (no editor hook): the window does it itself and closes.
      if (StartPending) {
        Run();
        ModalResult = 1;
      }
      continue;
    }
    platform::HandleMessage();
  }
  FormClose();
  Form.Hide();
  return ModalResult;
}

void KcadRunWithProgress(const std::string& caption, TFProgres::TJob job, const std::string& button) {
  TFProgres w;
  w.Caption = caption;
  w.Job = std::move(job);
  w.TriggerButton = button;
  // The command's button stays down while its job runs: that is how the main form's hook knows
  // whose window it is.
  TFViewPanel* p = KcadViewPanel();
  const bool wasDown = p && p->Down(button);
  if (p) p->SetDown(button, true);
  w.Execute();
  if (p && KcadViewPanel() == p) p->SetDown(button, wasDown);
}

}  // namespace kv::cad
