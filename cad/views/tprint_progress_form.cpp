/*
 * Runs a print job while a small window reports its progress and offers to cancel it. Run
 * publishes the object through PrintProgressWindow() and calls Job on the caller's stack.
 * ShowProgress handles pending window messages as the bar moves, which lets a click reach
 * cancelBtnClick in the middle of the job; the click only raises a flag on the current print view.
 */
#include "cad/views/tprint_progress_form.h"

#include "cad/views/kcad_print_job.h"
#include "graphics/gradient_painters.h"
#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/colors.h"

namespace kv::cad {

namespace {

using platform::FromUtf8;

constexpr int kProgressFormWidth = 313, kProgressFormHeight = 72;

}  // namespace

TPrintProgress::TPrintProgress() {
  Form.SetCaption(FromUtf8("Идет отправка на печать..."));
  Form.SetScrollBarsVisible(false, false);
  Form.SetScreenCentred(true);
  Form.SetBounds(0, 0, kProgressFormWidth, kProgressFormHeight);
  ProgressBar.SetParentWindow(Form.ScrollBox());
  ProgressBar.SetBounds(8, 8, kProgressFormWidth - 16, 18);
  ProgressBar.SetProgressColorBegin(ColorScale(platform::ColorToRGB(platform::clHighlight), 0.8));
  ProgressBar.SetProgressColorEnd(platform::RGB(72, 255, 255));
  ProgressBar.Min = 0;
  ProgressBar.Max = 0;
  cancelBtn.SetParentWindow(Form.ScrollBox());
  cancelBtn.SetBounds((kProgressFormWidth - 90) / 2, 36, 90, 26);
  cancelBtn.SetCaption(FromUtf8("Отменить"));
  cancelBtn.OnClick = [this] { cancelBtnClick(); };
}

// The shared pointer is cleared only if it still names this object, so another window's
// registration survives.
TPrintProgress::~TPrintProgress() {
  if (PrintProgressWindow() == this) PrintProgressWindow() = nullptr;
  cancelBtn.SetParentWindow(nullptr);
  ProgressBar.SetParentWindow(nullptr);
}

void TPrintProgress::ShowProgress(const std::string& percent, int position, int total) {
  const std::string caption = FromUtf8("Идет отправка на печать... ") + percent + "%";
  if (caption != Form.Caption()) {
    Form.SetCaption(caption);
    ++captionChanges_;
  }
  ProgressBar.Max = total;
  // The bar is touched only when its filled part grows by a column.
  const int columns = total > 0 ? static_cast<int>(static_cast<long long>(ProgressBar.Width()) * position / total) : 0;
  if (columns != barColumns_) {
    barColumns_ = columns;
    ProgressBar.SetPosition(position);
    ++barChanges_;
    // The bar painted and "Отменить" heard while the job goes on.
    if (running_ && platform::DisplayPresent()) platform::ProcessMessages();
  }
  hint_ = std::to_string(position) + "/" + std::to_string(total);
}

void TPrintProgress::Run() {
  PrintProgressWindow() = this;
  running_ = true;
  const bool shown = platform::DisplayPresent();
  if (shown) {
    Form.Show();
    platform::ProcessMessages();
  }
  if (Job) Job();
  running_ = false;
  if (shown) Form.Hide();
  PrintProgressWindow() = nullptr;
}

void TPrintProgress::cancelBtnClick() {
  if (TKGRViewPr* view = PrintView()) view->OutputCancelled = true;
}

}  // namespace kv::cad
