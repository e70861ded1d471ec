#include "cad/views/tprint_progress_form.h"

#include "cad/views/kcad_print_job.h"
#include "graphics/gradient_painters.h"
#include "platform/application_events.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/message_box.h"
#include "platform/modal_form.h"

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
  }
  hint_ = std::to_string(position) + "/" + std::to_string(total);
}

void TPrintProgress::Run() {
  StartPending = false;
  if (Job) Job();
  ModalResult = platform::IDOK;
  Form.Hide();
}

void TPrintProgress::ApplicationMessage() {
  if (StartPending) Run();
  else ModalResult = platform::IDOK;
}

void TPrintProgress::cancelBtnClick() {
  if (TKGRViewPr* view = PrintView()) view->OutputCancelled = true;
}

int TPrintProgress::ShowModal() {
  PrintProgressWindow() = this;
  // Answered in a batch run or by a test: the job runs as the first message would start it.
  if (!platform::DisplayPresent() || platform::ModalFormResponderInstalled()) {
    const auto old = platform::SetModalFormResponder([this](platform::TForm&, int& result) {
      ApplicationMessage();
      result = ModalResult;
    });
    platform::ShowModalForm(Form, ModalResult);
    platform::SetModalFormResponder(old);
  } else {
    // The first message after the window shows starts the job.
    platform::TApplicationEvents events;
    events.OnMessage = [this](platform::TMsg&, bool&) { ApplicationMessage(); };
    platform::ShowModalForm(Form, ModalResult);
  }
  PrintProgressWindow() = nullptr;
  return ModalResult;
}

}  // namespace kv::cad
