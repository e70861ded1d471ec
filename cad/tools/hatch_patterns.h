#pragma once
// The pattern names of the library folder's "hatch.pat", as the view panel offers them for
// pattern hatching: headers "[NAME]!description", NAME at most 8 characters, upper case.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/short_string.h"

namespace kv::cad {

// The name a line of the file gives; none unless it holds "[", a "!" after it and a "]" after
// the "[", and the text between "[" and the first "]" is 1 to 8 characters, none of them a
// double quote or a control character.
std::optional<std::string> KcadHatchPatternName(std::string_view line);

struct THatchPatterns {
  static constexpr int32_t kCapacity = 1025;
  int32_t Count = 0;
  // Both hold the same names; the first gives a new pattern hatch its pattern.
  std::array<TShortStr<20>, kCapacity> Names{}, Codes{};
  std::string Name(int32_t i) const { return i >= 0 && i < Count ? std::string(Names[i].View()) : std::string(); }
};

// The names of `file` (none when it is missing), to its end or its first read error. Names
// past the tables' 1025 are dropped with one note on standard error.
void KcadLoadHatchPatterns(THatchPatterns& patterns, const std::filesystem::path& file);

}  // namespace kv::cad
