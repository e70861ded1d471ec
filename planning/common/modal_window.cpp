/*
 * Runs a window modally and ends it with a result number, whether it is driven by a scripted
 * answer or by batch input. The modal result and the form's visibility are the shared state:
 * buttons and the close event set the result, and the loop in ShowModal stops once the result is
 * set or the form is hidden. A scripted answer is tried first, and the input loop runs if there
 * was none or it left the window open.
 */
#include "planning/common/modal_window.h"

#include <cstdio>
#include <cstdlib>

#include "platform/batch_input.h"
#include "platform/scripted_answers.h"
#include "platform/scripted_input.h"
#include "platform/screen_metrics.h"

namespace kv::planning {

TModalWindow::TModalWindow() {
  form_.SetScrollBarsVisible(false, false);
  // A result that was already set survives the close; only a window closed without one counts as
  // cancelled.
  form_.Events.Close = [this] {
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
  };
}

TModalWindow::~TModalWindow() = default;

void TModalWindow::SetModalResult(int result) {
  modalResult_ = result;
  if (result != mrNone) form_.Hide();
}

platform::TButtonControl& TModalWindow::AddButton(const std::string& caption, int left, int top, int width, int height,
                                                  int result) {
  auto button = std::make_unique<platform::TButtonControl>();
  button->SetParentWindow(form_.ScrollBox());
  button->SetCaption(caption);
  button->SetBounds(left, top, width, height);
  // With mrNone the button gets no handler here, and the caller sets OnClick on the returned
  // reference.
  if (result != mrNone) button->OnClick = [this, result] { SetModalResult(result); };
  buttons_.push_back(std::move(button));
  // The buttons are held by pointer, so this reference stays valid when more are added.
  return *buttons_.back();
}

std::string TModalWindow::ButtonHint(const std::string& caption) const {
  for (const auto& b : buttons_)
    if (b->Caption() == caption) return b->Hint();
  return {};
}

bool TModalWindow::Press(const std::string& caption) {
  // Hidden and disabled buttons are passed over, and the search goes on to the window's own items.
  for (const auto& b : buttons_)
    if (b->Visible() && b->Enabled() && b->Caption() == caption) {
      b->DispatchClick();
      return true;
    }
  return PressOwn(caption);
}

// True means an answer was used up, not that the window has closed. Captions and the window's own
// values are tried before numbers, so a button captioned "2" is pressed rather than 2 being taken
// as the result.
bool TModalWindow::TakeScriptedAnswer() {
  if (platform::ScriptedInputMayCome()) return false;
  const std::optional<std::string> answer = platform::NextScriptedText();
  if (!answer) return false;
  if (answer->empty()) {
    SetModalResult(mrCancel);
    return true;
  }
  if (Press(*answer) || Answer(*answer)) return true;
  char* end = nullptr;
  const long number = std::strtol(answer->c_str(), &end, 10);
  // The whole text must be a positive number: "12" sets result 12, while "12a" and "0" fall
  // through to the cancel below.
  if (end && *end == 0 && number > 0) {
    SetModalResult(static_cast<int>(number));
    return true;
  }
  std::fprintf(stderr, "KavCommon: the answer \"%s\" fits no choice of \"%s\"\n", answer->c_str(),
               form_.Caption().c_str());
  SetModalResult(mrCancel);
  return true;
}

int TModalWindow::ShowModal() {
  // Reset so that the same window can be shown again without its last result ending the loop at
  // once.
  modalResult_ = mrNone;
  form_.Show();
  Shown();
  if (!TakeScriptedAnswer() || (modalResult_ == mrNone && form_.Visible())) {
    platform::TBatchInput batch("KavCommon");
    const platform::TBatchTarget target{[this](std::uint16_t vk, unsigned shift, char ansi) { SendKey(vk, shift, ansi); },
                                        [this] { return form_.Picture(); }, [this] { form_.CloseBox(); }};
    // When the batch input gives up, the result is still mrNone and becomes mrCancel below.
    while (modalResult_ == mrNone && form_.Visible())
      if (batch.Step(target, ClickView(), [this](const std::string& c) { return Press(c); }) ==
          platform::TBatchInput::TStep::GaveUp)
        break;
  }
  if (modalResult_ == mrNone) modalResult_ = mrCancel;
  form_.Hide();
  return modalResult_;
}

void OwnByHostWindow(platform::TForm& form) { platform::OwnByMainForm(form); }

// With the mouse at 1900, 1000, a 300 by 200 form and a work area ending at 1920, 1080, the corner
// 1890, 1010 is pulled back to 1610, 875. Without a monitor only negative positions are corrected.
void PlaceAtMouse(platform::TForm& form, bool keepOnScreen) {
  const platform::TPoint mouse = platform::MousePosition();
  int left = mouse.x - 10, top = mouse.y + 10;
  if (keepOnScreen) {
    const std::vector<platform::TMonitor> monitors = platform::Monitors();
    const platform::TRect work = monitors.empty() ? platform::TRect{} : monitors.front().WorkArea;
    if (left < 0) left = 10;
    if (top < 0) top = 10;
    if (!monitors.empty()) {
      if (top + form.Height() > work.bottom) top = work.bottom - form.Height() - 5;
      if (left + form.Width() > work.right) left = work.right - form.Width() - 10;
    }
  }
  form.SetScreenCentred(false);
  form.SetBounds(left, top, form.Width(), form.Height());
}

}  // namespace kv::planning
