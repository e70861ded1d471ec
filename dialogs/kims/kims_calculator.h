#pragma once
// The formula calculator window of CALC (and of F2 in menu windows): the user types a formula,
// the calculator asks for each of its variables on the lines below, then shows the formula
// with "=" and its value for editing again, until Escape, Ctrl+Enter or a click.
#include <string>

namespace kv {

// `value` is the calculator memory on entry and the last computed value on return (1e37 when
// the last line failed); `text` is the formula to start with on entry (emptied), and the last
// value as text when the user left with Ctrl+Enter or a left click (the key kind is then 9).
void KimsCalculator(double& value, std::string& text);

}  // namespace kv
