#include "planning/common/text_lines.h"

#include <fstream>

#include "platform/paths.h"

namespace kv::planning {

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool ReadTextLines(std::string_view pathText, std::vector<std::string>& lines) {
  std::string bytes;
  if (!platform::ReadNativeFile(platform::NativePath(pathText), bytes)) return false;
  lines = SplitTextLines(bytes);
  return true;
}

bool WriteTextLines(std::string_view pathText, const std::vector<std::string>& lines) {
  std::ofstream file(platform::NativePath(pathText), std::ios::binary | std::ios::trunc);
  if (!file) return false;
  for (const std::string& line : lines) file << line << "\r\n";
  return static_cast<bool>(file.flush());
}

}  // namespace kv::planning
