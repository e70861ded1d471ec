#pragma once
// TfrmProgressBar: the one non-modal progress window of the library: a bar, a status line and,
// when started with one, a time-stamped log that becomes a modal log viewer with buttons to
// close it, save the log to a file and empty it.
#include <functional>
#include <string>
#include <vector>

#include "planning/common/modal_window.h"
#include "platform/canvas_control.h"
#include "platform/memo_control.h"

namespace kv::planning {

// The bar: blocks up to the position, or in marquee style a block running along it.
class TProgressBarControl : public platform::TCanvasControl {
 public:
  TProgressBarControl();
  ~TProgressBarControl() override;
  int Max() const { return max_; }
  void SetMax(int max);
  int Position() const { return position_; }
  void SetPosition(int position);
  bool Marquee() const { return marquee_; }
  // The marquee moves one step every `intervalMs`; 0 stops it.
  void SetMarquee(bool on, int intervalMs = 100);
  int MarqueeStep() const { return step_; }
  void StepMarquee();

 protected:
  void Paint() override;

 private:
  int max_ = 100, position_ = 0, step_ = 0;
  bool marquee_ = false;
};

class TfrmProgressBar : public TModalWindow {
 public:
  TfrmProgressBar();
  static constexpr int kPanel1Height = 56, kPanel2Height = 216, kClientWidth = 396;

  void Init(int max, const std::string& caption, bool withLog);
  void InitMarquee(const std::string& caption);
  void Update(int position, const std::string& text);
  void AddToLog(const std::string& text);
  void ClearLog();
  // The modal log viewer; the log is emptied afterwards.
  int ShowLogDialog();
  bool LogFlag() const { return logFlag_; }
  const std::vector<std::string>& Log() const { return log_; }
  std::string Status() const;
  TProgressBarControl& Bar() { return bar_; }
  // The time stamp of log lines (the clock by default; tests fix it).
  std::function<std::string()> Now;
  bool SaveLog();

 private:
  void ShowLogPanel(bool panel1, bool panel2, bool panel3);
  void LogLine(const std::string& text);
  TProgressBarControl bar_;
  platform::TMemoControl status_, memLog_;
  bool logFlag_ = false;
  bool panel2Visible_ = false;
  std::vector<std::string> log_;
};

}  // namespace kv::planning
