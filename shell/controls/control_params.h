#pragma once
// What the control classes share beyond the root object: their byte-sized settings read from a
// CREATE group, the border routines chosen by a border type, and property answers by kind.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"
#include "shell/toolkit/khi_rect.h"

namespace kv {

// A number parameter truncated into a byte; the default when absent. False for the wrong form.
bool ReadByteParam(const TStatementArgs& params, std::string_view name, std::uint8_t fallback, std::uint8_t& field);
// A string parameter; the default when absent. False for the wrong form.
bool ReadTextParam(const TStatementArgs& params, std::string_view name, int maxLength, std::string_view fallback,
                   std::string& field);

// A number property written into a byte through the 16-bit conversion.
std::int32_t WriteByteProperty(const TPropValue& value, std::uint8_t& field, bool& redraw);
std::int32_t WriteTextProperty(const TPropValue& value, std::string& field, std::size_t maxLength, bool& redraw);
inline std::int32_t Answer(TPropValue& value, double number) {
  value = TPropValue::Num(number);
  return kPropDone;
}
inline std::int32_t Answer(TPropValue& value, std::string_view text) {
  value = TPropValue::Str(text);
  return kPropDone;
}

// The frame primitives a border type names: 1 raised bevel, 2 sunken bevel, 3 raised band,
// 4 sunken band, 5 plain frame, 6 flat band; none for any other type.
using TBorderRoutine = void (*)(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                std::uint8_t colour, std::uint8_t fillColour, std::uint8_t width, bool fill);
TBorderRoutine BorderRoutineOf(std::uint8_t type);

// The handler list entry of a subroutine name; -1 for an empty name.
std::int32_t HandlerEntry(std::string_view name);

// The window manager's font index of a toolkit font name, its default font for an empty or
// unknown name.
std::int32_t ToolkitFontIndex(std::string_view name);

}  // namespace kv
