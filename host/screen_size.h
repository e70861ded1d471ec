#pragma once
// The screen size the host hands the run-time, from its first command-line argument
// ("1024x768"; letter case of the "x" does not matter).
//
//   no argument                      -777 x -777
//   both numbers convert, both 0     -666 x -666
//   both convert                     as given (negative values pass as they are)
//   anything else                    800 x 600
#include <cstdint>
#include <optional>
#include <string_view>

namespace kv {

struct TScreenSize {
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const TScreenSize&) const = default;
};

// The integer text rule of the command line: leading blanks, an optional sign, then decimal
// digits or "$" and hexadecimal digits, up to the end of the text. Decimal values must fit
// in int32; hexadecimal ones in 32 bits, taken as int32 ("$FFFFFFFF" is -1). Empty fails.
bool HostTextToInt(std::string_view text, int32_t& value);

TScreenSize ParseScreenSize(std::optional<std::string_view> firstArgument);

}  // namespace kv
