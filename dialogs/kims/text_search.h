#pragma once
// Find and replace of the text editor window over plain lines, so that it runs without a
// window: places are (line, column) from 0; a caret position counts each line as its length
// + 2 (the line end).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct TSearchOptions {
  bool Down = true;
  bool MatchCase = false;
  bool WholeWord = false;
};

struct TTextPlace {
  int Line = 0, Column = 0;
  bool operator==(const TTextPlace&) const = default;
};

// The line and column of a caret position.
TTextPlace CaretPlace(const std::vector<std::string>& lines, int position);
int CaretPosition(const std::vector<std::string>& lines, TTextPlace place);

// The next occurrence of `pattern` from the caret: downwards from the caret's column on, then
// the following lines; upwards the last one before the caret's column, then the lines before.
// A whole-word search takes a line's occurrence only when it stands between separators.
std::optional<TTextPlace> FindInLines(const std::vector<std::string>& lines, TTextPlace caret,
                                      std::string_view pattern, const TSearchOptions& options);

enum TReplaceAnswer { raYes, raNo, raCancel, raAll };
struct TReplaceRequest {
  std::string Pattern, Replacement;
  TSearchOptions Options;
  bool All = false;  // on to the text's end (or start), else only the first occurrence
  bool Ask = false;  // a question before each replacement
};

// Replaces from the caret; `ask` answers the question for an occurrence. Returns the number of
// occurrences found (0: the pattern is not in the text); `selection` gets the last inserted
// text's place; `replaced` hears of each replacement (at its place) as it is made, so that a
// window's text can follow.
int ReplaceInLines(std::vector<std::string>& lines, TTextPlace caret, const TReplaceRequest& request,
                   const std::function<TReplaceAnswer(TTextPlace)>& ask, TTextPlace* selection = nullptr,
                   const std::function<void(TTextPlace)>& replaced = nullptr);

// A combo box's list of patterns: the text goes to the top (moved when it is there), at most
// ten are kept.
void RememberPattern(std::vector<std::string>& list, const std::string& text);

}  // namespace kv
