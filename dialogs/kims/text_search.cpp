/*
 * Searches and edits a caller's list of lines, where a place is a zero-based line and a byte
 * column. ReplaceInLines repeats FindInLines, moving the caret after each match so that the next
 * search starts beyond it. CaretPlace and CaretPosition convert between such places and one
 * running position that counts two characters for each line end. Nothing is kept between calls.
 */
#include "dialogs/kims/text_search.h"

#include <algorithm>

#include "platform/ansi_text.h"

namespace kv {

namespace {

// Characters not listed here, such as digits and the underscore, count as parts of a word.
constexpr std::string_view kSeparators = " !\"'()*+,-./:;<=>[]^{}";

bool IsSeparator(char c) { return kSeparators.find(c) != std::string_view::npos; }

// The line's start and end bound a word too. In "xab ab" the "ab" at column 1 fails because x
// precedes it.
bool StandsAlone(const std::string& line, size_t at, size_t length) {
  return (at == 0 || IsSeparator(line[at - 1])) && (at + length >= line.size() || IsSeparator(line[at + length]));
}

// An occurrence in line[from, to) (downwards the first, upwards the last), or npos.
size_t FindInLine(const std::string& line, const std::string& pattern, size_t from, size_t to, bool down,
                  bool wholeWord) {
  if (to > line.size()) to = line.size();
  // A caret beyond the line's end gives from > to; testing that first keeps the unsigned to - from
  // from wrapping round.
  if (from > to || pattern.empty() || to - from < pattern.size()) return std::string::npos;
  const std::string_view part = std::string_view(line).substr(from, to - from);
  const size_t found = down ? part.find(pattern) : part.rfind(pattern);
  if (found == std::string_view::npos) return std::string::npos;
  const size_t at = from + found;
  // The first occurrence that is no whole word leaves the line without one.
  if (wholeWord && !StandsAlone(line, at, pattern.size())) return std::string::npos;
  return at;
}

}  // namespace

TTextPlace CaretPlace(const std::vector<std::string>& lines, int position) {
  int line = 0;
  while (line + 1 < static_cast<int>(lines.size()) &&
         position >= static_cast<int>(lines[static_cast<size_t>(line)].size()) + 2) {
    position -= static_cast<int>(lines[static_cast<size_t>(line)].size()) + 2;
    ++line;
  }
  return {line, std::max(position, 0)};
}

int CaretPosition(const std::vector<std::string>& lines, TTextPlace place) {
  int position = 0;
  for (int i = 0; i < place.Line && i < static_cast<int>(lines.size()); ++i)
    position += static_cast<int>(lines[static_cast<size_t>(i)].size()) + 2;
  return position + place.Column;
}

std::optional<TTextPlace> FindInLines(const std::vector<std::string>& lines, TTextPlace caret,
                                      std::string_view pattern, const TSearchOptions& options) {
  if (pattern.empty() || lines.empty()) return std::nullopt;
  // Both sides are upper-cased, and the column found is then used on the original line, so
  // upper-casing must keep the length.
  const std::string wanted = options.MatchCase ? std::string(pattern) : platform::AnsiUpperCase(pattern);
  auto text = [&](int i) {
    const std::string& l = lines[static_cast<size_t>(i)];
    return options.MatchCase ? l : platform::AnsiUpperCase(l);
  };
  const int count = static_cast<int>(lines.size());
  const int start = std::clamp(caret.Line, 0, count - 1);
  for (int i = start; options.Down ? i < count : i >= 0; i += options.Down ? 1 : -1) {
    const std::string line = text(i);
    size_t from = 0, to = line.size();
    // Only the caret's line is cut. Going up, a match must end at or before the caret.
    if (i == start) (options.Down ? from : to) = static_cast<size_t>(std::max(caret.Column, 0));
    const size_t at = FindInLine(line, wanted, from, to, options.Down, options.WholeWord);
    if (at != std::string::npos) return TTextPlace{i, static_cast<int>(at)};
  }
  return std::nullopt;
}

// Returns the matches met, including those answered No or Cancel. Without `ask`, each match is
// replaced.
int ReplaceInLines(std::vector<std::string>& lines, TTextPlace caret, const TReplaceRequest& request,
                   const std::function<TReplaceAnswer(TTextPlace)>& ask, TTextPlace* selection,
                   const std::function<void(TTextPlace)>& replaced) {
  int found = 0;
  bool asking = request.Ask;
  const int patternLength = static_cast<int>(request.Pattern.size());
  for (;;) {
    const std::optional<TTextPlace> at = FindInLines(lines, caret, request.Pattern, request.Options);
    if (!at) break;
    ++found;
    TReplaceAnswer answer = raYes;
    if (asking && ask) answer = ask(*at);
    if (answer == raCancel) break;
    if (answer == raAll) asking = false;
    std::string& line = lines[static_cast<size_t>(at->Line)];
    if (answer == raNo) {
      caret = request.Options.Down ? TTextPlace{at->Line, at->Column + patternLength} : *at;
    } else {
      line.replace(static_cast<size_t>(at->Column), static_cast<size_t>(patternLength), request.Replacement);
      if (selection) *selection = *at;
      if (replaced) replaced(*at);
      // Skipping the replacement stops endless growth: "aa" with "a" to "aa" continues at column 2
      // and ends as "aaaa" after two matches.
      caret = request.Options.Down ? TTextPlace{at->Line, at->Column + static_cast<int>(request.Replacement.size())}
                                   : *at;
    }
    if (!request.All) break;
  }
  return found;
}

void RememberPattern(std::vector<std::string>& list, const std::string& text) {
  if (text.empty()) return;
  // Removing the old copy first moves a repeated pattern to the front without a duplicate.
  list.erase(std::remove(list.begin(), list.end(), text), list.end());
  list.insert(list.begin(), text);
  if (list.size() > 10) list.resize(10);
}

}  // namespace kv
