#pragma once
// The error layer of Tavik: one last error of the process, a code and a text,
// and the fourteen coded texts. An operation records an error and returns, or records it and
// raises a TTavikError with the same text; an export that lets it pass hands the text to the
// caller through the call-failure channel (export_convention.h).
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kv::planning {

class TTavikError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int32_t kNoCodedError = -15;

void ClearError();
void SetErrorText(std::string text);
// Codes -14 .. -1 only; others throw std::out_of_range.
void SetErrorCode(int32_t code);
void SetErrorFmt(int32_t code, std::initializer_list<std::string_view> arguments);
const std::string& GetErrorText(int32_t code);
[[noreturn]] void RaiseErrorFmt(int32_t code, std::initializer_list<std::string_view> arguments);
[[noreturn]] void RaiseError(int32_t code);

int32_t LastErrorCode();
const std::string& LastErrorText();
// Counts every recording of an error, so that a caller can tell whether one was made.
uint64_t ErrorSerial();
// At load the table is there already; at unload the text goes.
void ForgetLastError();

// The platform's format routine for these texts: each "%s" takes the next argument, "%%" is
// "%"; a format with more placeholders than arguments throws std::runtime_error.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> arguments);

}  // namespace kv::planning
