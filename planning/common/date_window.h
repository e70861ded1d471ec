#pragma once
// TfrmDate: the date window, a month calendar that starts at today. A double click on a day
// or Enter confirms, Esc cancels; the arrows move the day, PgUp and PgDn the month, and the
// header's arrows turn the month.
#include <string>

#include "planning/common/modal_window.h"
#include "platform/canvas_control.h"

namespace kv::planning {

struct TDay {
  int Year = 2000, Month = 1, Day = 1;
  bool operator==(const TDay&) const = default;
};

int DaysInMonth(int year, int month);
// Monday 0 .. Sunday 6.
int WeekdayOf(const TDay& day);
TDay AddDays(const TDay& day, int days);
TDay AddMonths(const TDay& day, int months);
// dd.mm.yyyy, the short date format.
std::string DayText(const TDay& day);

class TMonthCalendar : public platform::TCanvasControl {
 public:
  TMonthCalendar();
  static constexpr int kWidth = 225, kHeight = 160;
  TDay Date;
  void SetDate(const TDay& day);
  bool HandleKey(std::uint16_t vk);
  std::function<void()> OnDoubleClick;
  // The cell of a day of the shown month.
  platform::TRect DayRect(int day) const;

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;

 private:
  long long lastClick_ = -1000;
  int lastDay_ = 0;
};

class TfrmDate : public TModalWindow {
 public:
  TfrmDate();
  TMonthCalendar& Calendar() { return calendar_; }

 protected:
  bool Answer(const std::string& text) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;
  platform::TCanvasControl* ClickView() override { return &calendar_; }

 private:
  TMonthCalendar calendar_;
};

// Today by the local clock.
TDay Today();

}  // namespace kv::planning
