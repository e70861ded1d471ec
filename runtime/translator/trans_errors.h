#pragma once
// The translator's error list: one line per message, each with the column of the error as
// its associated value, in the order reported.
//
// Line forms (Windows-1251, cut to 255 characters):
//   file and context:  5 blanks "[Ошибка] " unit context ":" file "(" line "): " message
//   file, no context:  5 blanks "[Ошибка] " unit file "(" line "): " message
//   no file:           "[Ошибка] " unit "(" line "): " message
// followed by " (" extra ")" when there is an extra text. `file` is the file-name part only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct TTransErrorLine {
  std::string Text;
  int32_t Column = 0;
  int32_t Line = 0;  // of the text, from 1
};

class TTransErrorList {
 public:
  void Add(std::string text, int32_t column, int32_t line = 0) { lines_.push_back({std::move(text), column, line}); }
  void Clear() { lines_.clear(); }
  int32_t Count() const { return static_cast<int32_t>(lines_.size()); }
  const TTransErrorLine& operator[](int32_t i) const { return lines_[static_cast<size_t>(i)]; }
  const std::vector<TTransErrorLine>& Lines() const { return lines_; }

 private:
  std::vector<TTransErrorLine> lines_;
};

inline constexpr size_t TransErrorLineMax = 255;

// One error line in the forms above. `fileName` may carry a folder; only its name is shown.
std::string FormatTransError(std::string_view unitName, std::string_view context,
                             std::string_view fileName, int32_t lineNo, std::string_view message,
                             std::string_view extra);

}  // namespace kv
