#pragma once
// The texts of the technology properties' and technology curves' exceptions, in Windows-1251 as
// the system shows them, each under its Russian reading.
namespace kv::tech_text {

// "св-во не определено"
inline constexpr char kRangePropUndefined[] = "\xF1\xE2-\xE2\xEE \xED\xE5 \xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xEE";
// "не могу добавить свойство"
inline constexpr char kCannotAppendProp[] = "\xED\xE5 \xEC\xEE\xE3\xF3 \xE4\xEE\xE1\xE0\xE2\xE8\xF2\xFC \xF1\xE2\xEE\xE9\xF1\xF2\xE2\xEE";
// "свойство не определено"
inline constexpr char kArcPropUndefined[] = "\xF1\xE2\xEE\xE9\xF1\xF2\xE2\xEE \xED\xE5 \xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xEE";
// "Неизвестный тип кривой"
inline constexpr char kUnknownCurveKind[] = "\xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xFB\xE9 \xF2\xE8\xEF \xEA\xF0\xE8\xE2\xEE\xE9";

}  // namespace kv::tech_text
