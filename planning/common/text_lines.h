#pragma once
// Text files as lines, the way the family reads and writes them: a line ends at CR LF, LF or
// a lone CR; lines are written ended by CR LF. File names are path texts (platform/paths.h).
#include <string>
#include <string_view>
#include <vector>

namespace kv::planning {

std::vector<std::string> SplitTextLines(std::string_view text);
// False when the file cannot be read.
bool ReadTextLines(std::string_view pathText, std::vector<std::string>& lines);
// False when the file cannot be written.
bool WriteTextLines(std::string_view pathText, const std::vector<std::string>& lines);

}  // namespace kv::planning
