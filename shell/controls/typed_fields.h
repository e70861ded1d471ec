#pragma once
// The input fields whose value is not a free string: INPINT (a 16-bit whole number), INPREAL
// (a double), INPDATE (a packed date) and INPNAME (a name starting with a letter), with the
// entry checks the line editor asks while the user types and before the user leaves. Also the
// file-name character check of the file input field.
//
// Packed date, 16 bits:  15......9 8....5 4....0
//                        year-1900  month   day     (0: no date)
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"
#include "shell/controls/input_field.h"

namespace kv {

// Leading blanks, an optional sign, then decimal digits or a hexadecimal number after "$" or
// "0x", and nothing after; within 32 bits.
bool ReadWholeNumber(std::string_view text, std::int32_t& value);
// Leading blanks, then a decimal number with "." and an optional exponent, and nothing after.
bool ReadRealNumber(std::string_view text, double& value);

// The checks, each given the candidate text.
bool WholeNumberAccepted(std::string_view text);
bool RealNumberAccepted(std::string_view text);
bool PartialDateAccepted(std::string_view text);
bool FullDateAccepted(std::string_view text);
bool NameAccepted(std::string_view text);
bool FileNameAccepted(std::string_view text);

// The packed date of a text; false when it gives none (a piece that is no number, a day,
// month or year that does not fit its bits). The empty text is 0.
bool PackDate(std::string_view text, std::uint16_t& date);
std::string DateText(std::uint16_t date);

// The editor forms of the checks.
bool WholeNumberCheck(TKhiObject* owner, TKhiLineEditor& editor);
bool RealNumberCheck(TKhiObject* owner, TKhiLineEditor& editor);
bool PartialDateCheck(TKhiObject* owner, TKhiLineEditor& editor);
bool FullDateCheck(TKhiObject* owner, TKhiLineEditor& editor);
bool NameCheck(TKhiObject* owner, TKhiLineEditor& editor);
bool FileNameCheck(TKhiObject* owner, TKhiLineEditor& editor);

class TKhiIntField : public TKhiInputField {
 public:
  std::string GetKindName() const override { return "INPINT"; }
  std::string GetText() const override;
  bool SetText(std::string_view text) override;
  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
  std::int16_t Number() const;
};

class TKhiRealField : public TKhiInputField {
 public:
  std::string GetKindName() const override { return "INPREAL"; }
  std::string GetText() const override;
  bool SetText(std::string_view text) override;
  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
  double Number() const;
};

class TKhiDateField : public TKhiInputField {
 public:
  std::string GetKindName() const override { return "INPDATE"; }
  std::string GetText() const override;
  bool SetText(std::string_view text) override;
  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
  std::uint16_t Date() const;
};

class TKhiNameField : public TKhiInputField {
 public:
  std::string GetKindName() const override { return "INPNAME"; }
  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
};

}  // namespace kv
