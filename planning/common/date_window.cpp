/*
 * Does day arithmetic and draws a one-month calendar with it inside a modal date picker. Adding
 * days and finding weekdays go through a serial day number, while adding months works on the year
 * and month fields. The calendar's Date is both the selected day and the choice of the month
 * shown, so keys, header clicks and day clicks end in SetDate, which stores the day and asks for a
 * repaint. Painting and hit testing take their cells from the same DayRect, so a day is clicked
 * where it is drawn.
 */
#include "planning/common/date_window.h"

#include <chrono>
#include <cstdio>

#include "core/date_time.h"
#include "planning/common/date_texts.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/local_clock.h"
#include "platform/virtual_keys.h"

namespace kv::planning {

namespace {

// A month needs at most six rows, when its first day falls late in the week: 22 + 18 + 6 * 19 =
// 154, which fits the control's height of 160.
constexpr int kHeader = 22, kWeekRow = 18, kCellW = 32, kCellH = 19;

const char* const kMonths[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                               "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
const char* const kWeekdays[] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};

double ValueOf(const TDay& d) {
  double v = 0;
  EncodeDateTime({d.Year, d.Month, d.Day, 0, 0, 0}, v);
  return v;
}

// Drops the time of day, so any moment of a day gives the same TDay.
TDay DayOf(double v) {
  TDateTimeParts p;
  DecodeDateTime(v, p);
  return {p.Year, p.Month, p.Day};
}

}  // namespace

// The month must be 1 to 12, because it indexes the table unchecked. By the leap rule February has
// 29 days in 2000 but 28 in 1900.
int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// Day 2 of the count (1 January 1900) was a Monday.
int WeekdayOf(const TDay& day) { return ((static_cast<long long>(ValueOf(day)) - 2) % 7 + 7) % 7; }

// Going through the day number carries over month and year ends: 31 December plus 1 gives 1
// January of the next year.
TDay AddDays(const TDay& day, int days) { return DayOf(ValueOf(day) + days); }

// The month is counted from 0 here. January 2024 minus 1 gives m = -1, and since division and
// remainder round toward zero, the year moves back only in the correction below, to December 2023.
// The day is cut to the target month's length, so 31 January 2024 plus 1 gives 29 February.
TDay AddMonths(const TDay& day, int months) {
  int m = day.Month - 1 + months, y = day.Year + m / 12;
  m %= 12;
  if (m < 0) m += 12, --y;
  return {y, m + 1, std::min(day.Day, DaysInMonth(y, m + 1))};
}

std::string DayText(const TDay& day) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", day.Day, day.Month, day.Year);
  return text;
}

TDay Today() { return DayOf(platform::LocalNow()); }

TMonthCalendar::TMonthCalendar() {
  SetColor(platform::ColorToRGB(platform::clWindow));
  SetOpaque(true);
  Date = Today();
}

void TMonthCalendar::SetDate(const TDay& day) {
  Date = day;
  Invalidate();
}

// Cells are counted from the Monday of the first row. If the 1st is a Wednesday (2), the 15th is
// cell 16, which is column 2 of row 2, at left 66 and top 78.
platform::TRect TMonthCalendar::DayRect(int day) const {
  const int cell = WeekdayOf({Date.Year, Date.Month, 1}) + day - 1;
  const int left = 2 + (cell % 7) * kCellW, top = kHeader + kWeekRow + (cell / 7) * kCellH;
  return {left, top, left + kCellW, top + kCellH};
}

// Answers true only for a key it used; TfrmDate::SendKey relies on the false to go on to Enter and
// Esc. Up and Down move by 7 because a row is one week.
bool TMonthCalendar::HandleKey(std::uint16_t vk) {
  switch (vk) {
    case platform::VK_LEFT: SetDate(AddDays(Date, -1)); return true;
    case platform::VK_RIGHT: SetDate(AddDays(Date, 1)); return true;
    case platform::VK_UP: SetDate(AddDays(Date, -7)); return true;
    case platform::VK_DOWN: SetDate(AddDays(Date, 7)); return true;
    case platform::VK_PRIOR: SetDate(AddMonths(Date, -1)); return true;
    case platform::VK_NEXT: SetDate(AddMonths(Date, 1)); return true;
    default: return false;
  }
}

void TMonthCalendar::Paint() {
  platform::TCanvas& c = Canvas();
  c.Brush() = {Color(), platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  const platform::TColor head = platform::ColorToRGB(platform::clHighlight);
  c.Brush() = {head, platform::TBrushStyle::bsSolid};
  c.FillRect({0, 0, Width(), kHeader});
  c.Font() = Font();
  c.Font().color = 0xFFFFFF;
  c.Font().style = platform::fsBold;
  // With a clear brush the texts are drawn without a background box over the filled header.
  c.Brush().style = platform::TBrushStyle::bsClear;
  const std::string title = platform::FromUtf8(kMonths[Date.Month - 1]) + " " + std::to_string(Date.Year);
  c.TextOut((Width() - c.TextWidth(title)) / 2, (kHeader - c.TextHeight(title)) / 2, title);
  c.TextOut(8, (kHeader - c.TextHeight("<")) / 2, "<");
  c.TextOut(Width() - 8 - c.TextWidth(">"), (kHeader - c.TextHeight(">")) / 2, ">");
  // Takes the control's font again to undo the header's white and bold.
  c.Font() = Font();
  for (int i = 0; i < 7; ++i) {
    const std::string w = platform::FromUtf8(kWeekdays[i]);
    // The last two columns, Saturday and Sunday, are red: a colour value holds red in its low
    // byte.
    c.Font().color = i >= 5 ? platform::TColor{0x0000C0} : platform::ColorToRGB(platform::clGrayText);
    c.TextOut(2 + i * kCellW + (kCellW - c.TextWidth(w)) / 2, kHeader + 2, w);
  }
  c.Pen() = {platform::ColorToRGB(platform::clBtnShadow), 1, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
  c.MoveTo(2, kHeader + kWeekRow - 1);
  c.LineTo(Width() - 2, kHeader + kWeekRow - 1);
  // Read once, so that one painting compares all its cells with the same day.
  const TDay today = Today();
  for (int d = 1; d <= DaysInMonth(Date.Year, Date.Month); ++d) {
    const platform::TRect r = DayRect(d);
    const bool selected = d == Date.Day;
    if (selected) {
      c.Brush() = {head, platform::TBrushStyle::bsSolid};
      c.FillRect(r);
    }
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.Font().color = selected ? platform::TColor{0xFFFFFF} : platform::ColorToRGB(platform::clWindowText);
    const std::string t = std::to_string(d);
    c.TextOut(r.left + (kCellW - c.TextWidth(t)) / 2, r.top + (kCellH - c.TextHeight(t)) / 2, t);
    // The frame comes after the fill and the number, so today stays marked even when it is
    // selected; the clear brush keeps the frame from covering the number.
    if (today == TDay{Date.Year, Date.Month, d}) {
      c.Pen() = {0x0000C0, 1, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
      c.Rectangle(r.left, r.top, r.right, r.bottom);
    }
  }
}

void TMonthCalendar::MouseDown(platform::TMouseButton button, unsigned, int x, int y) {
  if (button != platform::mbLeft) return;
  if (y < kHeader) {
    if (x < 30) SetDate(AddMonths(Date, -1));
    if (x > Width() - 30) SetDate(AddMonths(Date, 1));
    return;
  }
  // Cells include their left and top edges but not the right and bottom ones, so a point on a
  // shared border belongs to one day. A click outside the month's days changes nothing.
  for (int d = 1; d <= DaysInMonth(Date.Year, Date.Month); ++d) {
    const platform::TRect r = DayRect(d);
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
    const long long now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // A double click is two presses on the same day number less than 400 ms apart by a clock that
    // never runs backwards. The initial lastDay_ of 0 matches no day.
    const bool twice = d == lastDay_ && now - lastClick_ < 400;
    lastDay_ = d;
    lastClick_ = now;
    // The date is stored before the callback runs, because the callback closes the dialog and the
    // caller then reads Date.
    SetDate({Date.Year, Date.Month, d});
    if (twice && OnDoubleClick) OnDoubleClick();
    return;
  }
}

TfrmDate::TfrmDate() {
  form_.SetCaption(platform::FromUtf8("Выберите дату"));
  form_.SetBounds(0, 0, TMonthCalendar::kWidth, TMonthCalendar::kHeight);
  calendar_.SetParentWindow(form_.ScrollBox());
  calendar_.SetBounds(0, 0, TMonthCalendar::kWidth, TMonthCalendar::kHeight);
  calendar_.OnDoubleClick = [this] { SetModalResult(mrOk); };
}

// Text that does not read as a date leaves the window open and its day unchanged; a readable one
// is selected and confirmed as Enter would do.
bool TfrmDate::Answer(const std::string& text) {
  const std::optional<double> v = ReadDateTime(text);
  if (!v) return false;
  calendar_.SetDate(DayOf(*v));
  SetModalResult(mrOk);
  return true;
}

void TfrmDate::SendKey(std::uint16_t vk, unsigned, char) {
  if (calendar_.HandleKey(vk)) return;
  if (vk == platform::VK_RETURN) SetModalResult(mrOk);
  if (vk == platform::VK_ESCAPE) SetModalResult(mrCancel);
}

}  // namespace kv::planning
