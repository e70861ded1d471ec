// A running library model takes its parameters' values from the editor: each value text as
// the inspector shows it, put into the run-time's variables in the order of the parameters.
#include <algorithm>
#include <charconv>

#include "cad/base/xb_program_text.h"
#include "cad/views/kigi_debugger.h"

namespace kv::cad {

namespace {

// A value text as a number, "." the decimal point; "", "-" and "+" are 0.
bool ReadValue(std::string_view text, double& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty() || text == "-" || text == "+") {
    value = 0;
    return true;
  }
  if (text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

void TFKigiDeb::FillVarTab() {
  if (Tracing || !RunningModel) return;
  const TKigiRunTime& rt = KigiRunTime();
  int32_t strings = 1101, numbers = 1601;
  for (const TKigiModelParameter& p : RunningModel->Parameters) {
    if (IsStringVarName(p.Name)) {
      const size_t n = std::min<size_t>(p.Value.size(), 255);
      uint8_t text[256];
      text[0] = static_cast<uint8_t>(n);
      std::copy_n(p.Value.data(), n, text + 1);
      if (rt.KCAD_PutStr) rt.KCAD_PutStr(strings, text);
      ++strings;
      continue;
    }
    double value = 0;
    // A value that is no number leaves its variable as the model has it.
    if (ReadValue(p.Value, value)) {
      if (p.Type == 201) value += RunningModel->OriginX;
      if (p.Type == 202) value += RunningModel->OriginY;
      if (rt.KCAD_PutVar) rt.KCAD_PutVar(numbers, Real48Encode(value));
    }
    ++numbers;
  }
}

}  // namespace kv::cad
