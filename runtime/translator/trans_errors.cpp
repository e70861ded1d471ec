/*
 * Builds one error line by appending its parts in order and cutting the finished text to the
 * limit.
 */
#include "runtime/translator/trans_errors.h"

#include "core/file_names.h"

namespace kv {
namespace {

// "[Ошибка] " in Windows-1251.
constexpr std::string_view kErrorMark = "[\xCE\xF8\xE8\xE1\xEA\xE0] ";
constexpr std::string_view kIndent = "     ";

}  // namespace

std::string FormatTransError(std::string_view unitName, std::string_view context,
                             std::string_view fileName, int32_t lineNo, std::string_view message,
                             std::string_view extra) {
  std::string s;
  s.reserve(96 + message.size());
  const std::string line = std::to_string(lineNo);
  if (!fileName.empty()) {
    s += kIndent;
    s += kErrorMark;
    s += unitName;
    // The context is shown just along with a file name; without a file it is dropped.
    if (!context.empty()) {
      s += context;
      s += ':';
    }
    s += fname::ExtractFileName(fileName);
  } else {
    s += kErrorMark;
    s += unitName;
  }
  s += '(';
  s += line;
  s += "): ";
  s += message;
  if (!extra.empty()) {
    s += " (";
    s += extra;
    s += ')';
  }
  // The cut comes last, so an overlong line loses its tail, the closing bracket of the extra text
  // included.
  if (s.size() > TransErrorLineMax) s.resize(TransErrorLineMax);
  return s;
}

}  // namespace kv
