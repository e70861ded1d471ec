#include "planning/common/progress_window.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/date_time.h"
#include "planning/common/form_position.h"
#include "planning/common/text_lines.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/file_dialog.h"
#include "platform/local_clock.h"
#include "platform/paths.h"
#include "platform/pending_messages.h"
#include "platform/timer.h"

namespace kv::planning {

namespace {

// The short date and the long time of the user's formats.
std::string ClockText() {
  TDateTimeParts p;
  DecodeDateTime(platform::LocalNow(), p);
  char text[40];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %d:%02d:%02d", p.Day, p.Month, p.Year, p.Hour, p.Minute, p.Second);
  return text;
}

constexpr int kMarqueeBlock = 60;

}  // namespace

// ---------------------------------------------------------------- the bar

TProgressBarControl::TProgressBarControl() {
  SetColor(platform::ColorToRGB(platform::clBtnFace));
  SetOpaque(true);
}

TProgressBarControl::~TProgressBarControl() { platform::KillTimers(this); }

void TProgressBarControl::SetMax(int max) {
  max_ = std::max(0, max);
  position_ = std::min(position_, max_);
  Invalidate();
}

void TProgressBarControl::SetPosition(int position) {
  position_ = std::clamp(position, 0, max_);
  Invalidate();
}

void TProgressBarControl::SetMarquee(bool on, int intervalMs) {
  marquee_ = on;
  step_ = 0;
  platform::KillTimer(this, 1);
  if (on && intervalMs > 0) platform::SetTimer(this, 1, intervalMs, [this] { StepMarquee(); });
  Invalidate();
}

void TProgressBarControl::StepMarquee() {
  step_ = (step_ + 8) % std::max(1, Width() + kMarqueeBlock);
  Invalidate();
}

void TProgressBarControl::Paint() {
  platform::TCanvas& c = Canvas();
  c.Brush() = {0xFFFFFF, platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  c.Pen() = {platform::ColorToRGB(platform::clBtnShadow), 1, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
  c.Brush().style = platform::TBrushStyle::bsClear;
  c.Rectangle(0, 0, Width(), Height());
  const platform::TColor fill = 0x2DB806;  // green blocks
  c.Brush() = {fill, platform::TBrushStyle::bsSolid};
  const int inner = Width() - 4;
  if (marquee_) {
    const int left = step_ - kMarqueeBlock;
    for (int x = std::max(2, left + 2); x < std::min(Width() - 2, step_ + 2); x += 9)
      c.FillRect({x, 2, std::min(x + 7, Width() - 2), Height() - 2});
    return;
  }
  if (max_ <= 0) return;
  const int filled = static_cast<int>(static_cast<long long>(inner) * position_ / max_);
  for (int x = 2; x < 2 + filled; x += 9) c.FillRect({x, 2, std::min(x + 7, 2 + filled), Height() - 2});
}

// ---------------------------------------------------------------- the window

TfrmProgressBar::TfrmProgressBar() {
  Now = ClockText;
  form_.SetBounds(0, 0, kClientWidth, kPanel1Height + kPanel2Height);
  platform::TNativeWindow* box = form_.ScrollBox();
  bar_.SetParentWindow(box);
  bar_.SetBounds(8, 5, kClientWidth - 16, 24);
  status_.SetParentWindow(box);
  status_.SetBounds(8, 31, kClientWidth - 16, 22);
  status_.SetReadOnly(true);
  status_.SetBorder(false);
  status_.SetWordWrap(false);
  status_.SetColor(platform::ColorToRGB(platform::clBtnFace));
  status_.SetLines({" ", " "});
  status_.Show();
  memLog_.SetParentWindow(box);
  memLog_.SetReadOnly(true);
  memLog_.SetScrollBars(2);  // vertical
  memLog_.SetWordWrap(false);
  memLog_.SetBounds(8, kPanel1Height + 8, kClientWidth - 16, kPanel2Height - 16);
  memLog_.Show();
  const int buttonsTop = kPanel1Height + kPanel2Height - 33;
  AddButton(platform::FromUtf8("Закрыть"), kClientWidth - 83, buttonsTop, 75, 25, mrCancel);
  AddButton(platform::FromUtf8("Сохранить журнал в файл"), 8, buttonsTop, 170, 25, mrNone).OnClick = [this] {
    if (SaveLog()) SetModalResult(mrOk);
  };
  AddButton(platform::FromUtf8("Очистить"), 186, buttonsTop, 75, 25, mrNone).OnClick = [this] { ClearLog(); };
  ShowLogPanel(true, false, false);
}

// Panel 3 holds the buttons; the log leaves them room while they show.
void TfrmProgressBar::ShowLogPanel(bool panel1, bool panel2, bool panel3) {
  bar_.SetVisible(panel1);
  if (panel1) status_.Show(); else status_.Hide();
  const int top = panel1 ? kPanel1Height : 0;
  memLog_.SetBounds(8, top + 8, kClientWidth - 16, kPanel2Height - 16 - (panel3 ? 33 : 0));
  if (panel2) memLog_.Show(); else memLog_.Hide();
  for (const auto& b : buttons_) {
    b->SetBounds(b->Left(), top + kPanel2Height - 33, b->Width(), b->Height());
    b->SetVisible(panel3);
  }
  panel2Visible_ = panel2;
}

std::string TfrmProgressBar::Status() const {
  const std::vector<std::string> lines = status_.Lines();
  return lines.empty() ? std::string() : lines.front();
}

void TfrmProgressBar::Init(int max, const std::string& caption, bool withLog) {
  bar_.SetMarquee(false);
  bar_.SetMax(max);
  bar_.SetPosition(0);
  status_.SetLines({" "});
  form_.SetCaption(caption);
  logFlag_ = false;
  const bool wasVisible = panel2Visible_;
  ShowLogPanel(true, false, false);
  if (wasVisible || form_.Height() != kPanel1Height) form_.SetBounds(form_.Left(), form_.Top(), kClientWidth, kPanel1Height);
  if (withLog) {
    logFlag_ = true;
    form_.SetBounds(form_.Left(), form_.Top(), kClientWidth, kPanel1Height + kPanel2Height);
    ShowLogPanel(true, true, false);
    log_.clear();
    log_.push_back(Now() + ": " + caption);
    memLog_.SetLines(log_);
  }
  SetFormPosition(form_);
  form_.Show();
}

void TfrmProgressBar::InitMarquee(const std::string& caption) {
  Init(0, caption, false);
  bar_.SetMarquee(true, 100);
}

void TfrmProgressBar::LogLine(const std::string& text) {
  log_.push_back((log_.empty() ? "" : "  ") + Now() + ": " + text);
  memLog_.SetLines(log_);
}

void TfrmProgressBar::Update(int position, const std::string& text) {
  if (position != -1) bar_.SetPosition(position > bar_.Max() ? bar_.Max() : position);
  status_.SetLines({text});
  if (logFlag_) LogLine(text);
  if (form_.Visible()) form_.Focus();
  platform::PumpPendingMessages();
}

void TfrmProgressBar::AddToLog(const std::string& text) { LogLine(text); }

void TfrmProgressBar::ClearLog() {
  log_.clear();
  memLog_.SetLines(log_);
}

bool TfrmProgressBar::SaveLog() {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  platform::TFileDialogRequest r;
  r.Save = true;
  r.Title = platform::FromUtf8("Сохранить журнал в файл");
  r.Filter = platform::FromUtf8("Текстовый файл|*.txt");
  r.DefaultExt = "txt";
  r.Options |= platform::OFN_OVERWRITEPROMPT;
  const std::optional<std::string> file = platform::RunFileDialog(r);
  if (!folder.empty()) std::filesystem::current_path(folder, ec);
  if (!file || file->empty()) return false;
  return WriteTextLines(*file, log_);
}

int TfrmProgressBar::ShowLogDialog() {
  ShowLogPanel(false, true, true);
  form_.SetBounds(form_.Left(), form_.Top(), kClientWidth, kPanel2Height);
  memLog_.SetLines(log_);
  const int result = ShowModal();
  log_.clear();
  memLog_.SetLines(log_);
  return result;
}

}  // namespace kv::planning
