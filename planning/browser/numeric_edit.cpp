/*
 * Holds a one-line edit to integer or real text between two limits that are themselves kept as
 * text. The constructor routes the base control's key, change and exit events to WMChar,
 * CMTextChanged and CMExit, and the owner's callbacks run after these. A key is judged by the text
 * it would produce: a wrong character is refused, while an out-of-range result only raises the
 * hint and is clamped on exit. textType_ steers the checks, and it falls back to xttString once
 * the text stops being a number, which turns them off.
 */
#include "planning/browser/numeric_edit.h"

#include <chrono>
#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/hint_window.h"

namespace kv::planning {

namespace {

constexpr char kSystemSeparator = '.';  // the module sets the process's separator to "."

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An overflowing text saturates at the 64-bit end of its sign, so a 30-digit entry still compares
// as above the maximum. Text that does not start with a number gives 0.
long long AsInteger(const std::string& text) {
  long long v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec == std::errc::result_out_of_range) return text.starts_with('-') ? INT64_MIN : INT64_MAX;
  return v;
}

// The count is cut to 32 bits, so it wraps after about 49.7 days; HintWaitOver is written for
// that.
uint32_t Tick() {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

}  // namespace

// Across a wrap, start 4294967290 and now 10 give a difference of 16, so a delay of 16 is over and
// one of 17 is not.
bool HintWaitOver(uint32_t start, uint32_t now, uint32_t delay) {
  // Unsigned difference: the wrap of the counter between the two readings cancels out.
  return static_cast<uint32_t>(now - start) >= delay;
}

TxEdit::TxEdit() {
  // Built once from the default limits and used only when ErrHintMode is xmCustom; in the
  // automatic mode HintText builds the text anew from the current limits.
  ErrHint = platform::FromUtf8("Введите целое число от ") + minValue_ + platform::FromUtf8(" до ") + maxValue_;
  Events.KeyPress = [this](char& c) {
    if (!WMChar(c)) {
      c = 0;
      return;
    }
    if (OnKeyPress) OnKeyPress(c);
  };
  Events.Change = [this] { CMTextChanged(); };
  Events.Exit = [this] { CMExit(); };
}

char TxEdit::GetSeparator() const { return SeparatorMode == xmCustom ? Separator : kSystemSeparator; }

// With '.' as the separator, "-1.5" passes as real and fails as integer, and "1.2.3" fails at the
// second dot. The blank test only catches empty or all-space text; a space beside digits is
// refused in the loop.
bool TxEdit::IsValidText(const std::string& text) const {
  if (textType_ == xttString) return true;
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const char sep = GetSeparator();
  bool seenSeparator = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) continue;
    if (c == '-' && i == 0) continue;
    if (textType_ == xttReal && c == sep && !seenSeparator) {
      seenSeparator = true;
      continue;
    }
    return false;
  }
  return true;
}

// from_chars reads only '.', so a custom separator is mapped first: with ',' the text "2,5"
// becomes "2.5". The whole text must be used up, so "2x" throws. The value passes through a double
// and has no more than its precision.
long double TxEdit::TextToFloat(const std::string& text) const {
  std::string t = text;
  if (SeparatorMode == xmCustom)
    for (char& c : t)
      if (c == Separator) c = kSystemSeparator;
  double v = 0;
  const char* begin = t.data();
  const auto r = std::from_chars(begin, begin + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != begin + t.size())
    throw std::invalid_argument(platform::FromUtf8("'") + text + platform::FromUtf8("' - недопустимое вещественное число"));
  return v;
}

// A real text that cannot be read counts as within the limit, as does anything in string mode, so
// callers need no validity check of their own.
bool TxEdit::AboveMax(const std::string& text) const {
  try {
    if (textType_ == xttInteger) return AsInteger(text) > AsInteger(maxValue_);
    if (textType_ == xttReal) return TextToFloat(text) > TextToFloat(maxValue_);
  } catch (const std::invalid_argument&) {
  }
  return false;
}

bool TxEdit::BelowMin(const std::string& text) const {
  try {
    if (textType_ == xttInteger) return AsInteger(text) < AsInteger(minValue_);
    if (textType_ == xttReal) return TextToFloat(text) < TextToFloat(minValue_);
  } catch (const std::invalid_argument&) {
  }
  return false;
}

void TxEdit::SetTextType(TxTextType type) {
  if (type == textType_) return;
  textType_ = type;
  if (type == xttString) return;
  const std::string zero = type == xttInteger ? std::string("0") : std::string("0") + GetSeparator() + "0";
  if (!IsValidText(Text())) SetText(zero);
  textType_ = type;  // the text set above is valid, so the type stays
  // A limit that does not read in the new type takes the edit's text, then the maximum takes the
  // minimum: limits "a" and "b" with text "7" both become "7".
  if (!IsValidText(minValue_)) minValue_ = Text();
  if (!IsValidText(maxValue_)) maxValue_ = minValue_;
}

// A maximum below the minimum is silently ignored, which keeps the limits in order. To move from
// 0..1000 to -20..-10, set the minimum first, or -10 is refused as below 0.
void TxEdit::SetmaxValue(const std::string& value) {
  std::string text = value;
  if (textType_ != xttString && text.empty()) text = "2147483647";
  if (text == maxValue_) return;
  if (textType_ == xttString) {
    maxValue_ = text;
    return;
  }
  if (!IsValidText(text) || BelowMin(text)) return;
  maxValue_ = text;
}

// Mirrors SetmaxValue: to move from 0..1000 to 2000..3000, set the maximum first.
void TxEdit::SetminValue(const std::string& value) {
  std::string text = value;
  if (textType_ != xttString && text.empty()) text = "-2147483648";
  if (text == minValue_) return;
  if (textType_ == xttString) {
    minValue_ = text;
    return;
  }
  if (!IsValidText(text) || AboveMax(text)) return;
  minValue_ = text;
}

std::string TxEdit::HintText() const {
  if (ErrHintMode == xmCustom) return ErrHint;
  if (textType_ == xttInteger)
    return platform::FromUtf8("Введите целое число от ") + minValue_ + platform::FromUtf8(" до ") + maxValue_;
  if (textType_ == xttReal)
    return platform::FromUtf8("Введите вещественное число от ") + minValue_ + platform::FromUtf8(" до ") + maxValue_;
  return {};
}

void TxEdit::DoShowErrHint() {
  if (!ShowErrHint) return;
  LastHint = HintText();
  ++HintsShown;
  platform::THintWindow hint;
  hint.SetColor(platform::ColorToRGB(platform::clWindow));
  const int width = static_cast<int>(LastHint.size()) * 7 + 10;
  const int left = Left(), top = Top() + Height();
  hint.ActivateHint({left, top, left + width, top + 18}, LastHint);
  const uint32_t start = Tick();
  // The caller is held here until the delay is over, but messages keep being handled, so other
  // handlers may run meanwhile. A negative delay counts as 0 and ends the wait at the first check.
  while (!HintWaitOver(start, Tick(), static_cast<uint32_t>(ErrHintDelay < 0 ? 0 : ErrHintDelay))) {
    platform::ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  hint.ReleaseHandle();
}

// Works out the text the key would give before judging the key. With limits 0..1000, text "100"
// and the caret at 1, a '5' gives "1500": the hint shows, yet the key passes, because CMExit
// corrects the value later.
bool TxEdit::WMChar(char c) {
  if (textType_ == xttString) return true;
  const std::string text = Text();
  std::string next;
  if (HasSelection()) {
    // The edit tells whether text is selected, not which: a typed key replaces a whole
    // selection, as after the selection on entry.
    next = c == '\b' ? std::string() : std::string(1, c);
  } else {
    const size_t at = static_cast<size_t>(std::min<int>(CaretPosition(), static_cast<int>(text.size())));
    next = text;
    if (c == '\b') {
      if (at > 0) next.erase(at - 1, 1);
    } else {
      next.insert(at, 1, c);
    }
  }
  if (next == "-") next = "-0";
  if (next.empty()) next = "0";
  // Backspace, Enter and Esc pass without a character or range check.
  if (c == '\b' || c == '\r' || c == 27) return true;
  const bool caretAtStart = HasSelection() || CaretPosition() == 0;
  const char sep = GetSeparator();
  const bool passed = IsDigit(c) || (c == '-' && caretAtStart) ||
                      (textType_ == xttReal && c == sep && text.find(sep) == std::string::npos);
  if (!passed) {
    DoShowErrHint();
    return false;
  }
  if (AboveMax(next) || BelowMin(next)) DoShowErrHint();
  return true;
}

void TxEdit::CMExit() {
  if (textType_ != xttString) {
    std::string text = Text();
    const bool onlySeparator = textType_ == xttReal && text == std::string(1, GetSeparator());
    // Unfinished input becomes 0 before the limits are applied, so an empty box with limits 5..10
    // ends as "5". OnExit runs after this and finds the corrected text.
    if (text == "-" || text.empty() || onlySeparator) text = "0";
    if (AboveMax(text)) text = maxValue_;
    if (BelowMin(text)) text = minValue_;
    if (text != Text()) SetText(text);
  }
  if (OnExit) OnExit();
}

void TxEdit::CMTextChanged() {
  // An emptied box, or one holding only what begins a number, is still being typed into: it
  // stays a number box (leaving it makes it 0).
  const std::string text = Text();
  const bool typing = text.empty() || text == "-" || (textType_ == xttReal && text == std::string(1, GetSeparator()));
  // A text such as "12a" set from outside the key filter turns the edit into a string box; only
  // SetTextType makes it a number box again.
  if (!typing && !IsValidText(text)) textType_ = xttString;
  if (OnChange) OnChange();
}

}  // namespace kv::planning
