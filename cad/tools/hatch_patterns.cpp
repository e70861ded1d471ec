#include "cad/tools/hatch_patterns.h"

#include <cstdio>
#include <fstream>

#include "platform/ansi_text.h"

namespace kv::cad {

std::optional<std::string> KcadHatchPatternName(std::string_view line) {
  const std::string s = platform::AnsiUpperCase(line);
  const size_t open = s.find('[');
  if (open == std::string::npos) return std::nullopt;
  const size_t bang = s.find('!', open + 1), close = s.find(']', open + 1);
  if (bang == std::string::npos || close == std::string::npos) return std::nullopt;
  const size_t length = close - open - 1;
  // A record holds 8 characters; an empty name names nothing the run-time could find.
  if (length == 0 || length > 8) return std::nullopt;
  std::string name = s.substr(open + 1, length);
  // The name goes into program text between double quotes: one that would end the literal
  // there is offered nowhere.
  for (const char c : name)
    if (c == '"' || static_cast<unsigned char>(c) < ' ') return std::nullopt;
  return name;
}

void KcadLoadHatchPatterns(THatchPatterns& patterns, const std::filesystem::path& file) {
  patterns.Count = 0;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::optional<std::string> name = KcadHatchPatternName(line);
    if (!name) continue;
    if (patterns.Count == THatchPatterns::kCapacity) {
      std::fprintf(stderr, "hatch.pat: more than %d pattern names, the rest are not offered\n",
                   THatchPatterns::kCapacity);
      break;
    }
    patterns.Names[patterns.Count].Assign(*name);
    patterns.Codes[patterns.Count].Assign(*name);
    ++patterns.Count;
  }
}

}  // namespace kv::cad
