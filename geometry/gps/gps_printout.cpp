/*
 * Builds one trace line for a newly defined element, from a header, the target's number and
 * labelled values, and writes it to the console.
 */
#include <charconv>
#include <cmath>
#include <string>

#include "core/error_byte.h"
#include "geometry/gps/gps_handlers.h"
#include "runtime/vm/console.h"
#include "runtime/vm/interpreter_state.h"

namespace kv {

namespace {

// The value right-aligned in `width` columns with `decimals` decimals ("." separator).
void AppendFixed(std::string& line, double v, int width, int decimals) {
  if (v == 0) v = 0;  // no "-0.000"
  char digits[400];  // room for any double in fixed notation
  const auto r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, decimals);
  const std::string_view text(digits, r.ec == std::errc() ? static_cast<size_t>(r.ptr - digits) : 0);
  if (static_cast<int>(text.size()) < width) line.append(static_cast<size_t>(width) - text.size(), ' ');
  line += text;
}

}  // namespace

// Callers need not test for errors first, as that is done here. The negated comparison also stops
// a NaN number. Widths are minimums: 12.5 prints as 12.500 after one space, and 1234.5 as
// 1234.500, uncut.
void GpsPrintOut(std::string_view header, std::initializer_list<std::pair<std::string_view, double>> values) {
  const double number = GpsTargetNumber();
  if (!TraceOn || ScreenMode == 1 || ErrorByte != 0 || !(number > 0.5)) return;
  std::string line(header);
  AppendFixed(line, number, 3, 0);
  for (const auto& [label, value] : values) {
    line += label;
    AppendFixed(line, value, 7, 3);
  }
  Console().ApIWriteLn(line);
}

}  // namespace kv
