#pragma once
// TxEdit: a one-line edit that can be held to integer or real numbers between two limits given
// as texts. Refused keys and values out of range show an error hint under the edit for
// ErrHintDelay milliseconds; leaving the edit corrects its text.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/edit_control.h"

namespace kv::planning {

enum TxTextType { xttInteger = 0, xttReal = 1, xttString = 2 };
enum TxMode { xmAuto = 0, xmCustom = 1 };

class TxEdit : public platform::TEditControl {
 public:
  TxEdit();

  TxTextType TextType() const { return textType_; }
  void SetTextType(TxTextType type);
  const std::string& minValue() const { return minValue_; }
  const std::string& maxValue() const { return maxValue_; }
  void SetminValue(const std::string& text);
  void SetmaxValue(const std::string& text);
  char GetSeparator() const;
  char Separator = '.';
  TxMode SeparatorMode = xmAuto;
  bool ShowErrHint = true;
  int ErrHintDelay = 500;
  std::string ErrHint;
  TxMode ErrHintMode = xmAuto;

  bool IsValidText(const std::string& text) const;
  // Throws std::invalid_argument for a text that is no number.
  long double TextToFloat(const std::string& text) const;
  // The hint's text as the mode builds it.
  std::string HintText() const;
  void DoShowErrHint();

  // The handlers, as the window system calls them (tests call them directly too).
  // False: the character is refused.
  bool WMChar(char ansi);
  void CMExit();
  void CMTextChanged();

  // The owner's events, after the control's own handling.
  std::function<void()> OnExit, OnChange;
  std::function<void(char& ansi)> OnKeyPress;

  // Every hint shown, for the tests; the hint window's wait can be made zero there.
  int HintsShown = 0;
  std::string LastHint;

 private:
  bool AboveMax(const std::string& text) const;
  bool BelowMin(const std::string& text) const;
  TxTextType textType_ = xttString;
  std::string minValue_ = "0", maxValue_ = "1000";
};

// True once `delay` milliseconds went by from `start` on a 32-bit tick counter, also when the
// counter wrapped around in between.
bool HintWaitOver(uint32_t start, uint32_t now, uint32_t delay);

}  // namespace kv::planning
