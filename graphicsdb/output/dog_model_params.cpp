/*
 * Cuts a model's program text into lines, finds the first line of each marker and turns what lies
 * between them into numbered names in DogModelParams. DogReadModelParams gets the text through the
 * model folder rules and leaves the rest to DogParseModelParams. Both clear the shared list first,
 * so a failed call leaves it empty instead of holding the previous model's names.
 */
#include "graphicsdb/output/dog_model_params.h"

#include "graphicsdb/output/dog_model_folders.h"
#include "platform/paths.h"

namespace kv {

std::vector<TDogModelParam> DogModelParams;

namespace {

// The results are views into `text`, which must outlive them. A final line break adds no empty
// line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Only the line is folded to upper case, so `marker` must be passed in upper case; blanks around a
// marker make it an ordinary line.
bool IsMarker(std::string_view line, std::string_view marker) {
  if (line.size() != marker.size()) return false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char a = line[i] >= 'a' && line[i] <= 'z' ? static_cast<char>(line[i] - 32) : line[i];
    if (a != marker[i]) return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool DogParseModelParams(std::string_view programText) {
  DogModelParams.clear();
  const std::vector<std::string_view> lines = Lines(programText);
  size_t start = lines.size(), end = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (start == lines.size() && IsMarker(lines[i], "{$DEFVAR}")) start = i;
    if (end == lines.size() && IsMarker(lines[i], "{$ENDDEF}")) end = i;
  }
  if (start == lines.size() || end == lines.size() || end < start) return false;
  int32_t number = 0;
  for (size_t i = start + 1; i < end; ++i) {
    const std::string_view line = lines[i];
    // Without "=" find gives npos and the whole line is the name; "H = 20" gives "H". A blank line
    // takes a number too.
    DogModelParams.push_back({std::string(TrimBlanks(line.substr(0, line.find('=')))), ++number});
  }
  return true;
}

bool DogReadModelParams(std::string_view storedName) {
  DogModelParams.clear();
  if (storedName.empty()) return false;
  const std::string file = DogModelFileName(storedName);
  std::string text;
  if (file.empty() || !platform::FileExists(file) || !platform::ReadNativeFile(platform::NativePath(file), text))
    return false;
  return DogParseModelParams(text);
}

}  // namespace kv
