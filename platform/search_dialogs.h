#pragma once
// The find dialog, the text editor's replace dialog, its picker of special symbols and the
// font dialog. Each
// is answerable: a responder installed by a test answers it, else on a screen the dialog is
// shown, else it is cancelled (the question then goes to standard error).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace kv::platform {

struct TFindRequest {
  std::string Pattern;  // Windows-1251
  bool Down = true, MatchCase = false, WholeWord = false;
};
using TFindResponder = std::function<std::optional<TFindRequest>(const TFindRequest&)>;
TFindResponder SetFindDialogResponder(TFindResponder responder);
// The settings the user confirmed, nullopt when cancelled.
std::optional<TFindRequest> RunFindDialog(const TFindRequest& request);

// What the replace dialog shows and the user changes; Result is its modal result: 1 replace,
// 6 replace all, 2 cancel.
struct TReplaceDialogState {
  std::string Pattern, Replacement;
  std::vector<std::string> Patterns, Replacements;  // the combo boxes' lists
  bool MatchCase = false, WholeWord = false, Ask = false, Down = true;
};
using TReplaceResponder = std::function<int(TReplaceDialogState&)>;
TReplaceResponder SetReplaceDialogResponder(TReplaceResponder responder);
int RunReplaceDialog(TReplaceDialogState& state);

// How the symbols are laid out: row by row, `Columns` to a row, each in an item of
// ItemWidth x ItemHeight pixels with its picture in the middle. The dialog is sized to show
// every row whole.
struct TSymbolGrid {
  int Columns = 12;
  int ItemWidth = 18, ItemHeight = 20;
};
// A choice among single characters, each shown as its picture in `cells` (one per symbol), or
// written in `font` when it has none; the chosen one, nullopt when cancelled.
using TSymbolResponder = std::function<std::optional<char>(const std::string& symbols, const std::string& font,
                                                           const std::vector<TBitmap>& cells,
                                                           const TSymbolGrid& grid)>;
TSymbolResponder SetSymbolDialogResponder(TSymbolResponder responder);
std::optional<char> RunSymbolDialog(const std::string& symbols, const std::string& font,
                                    const std::vector<TBitmap>& cells = {}, const TSymbolGrid& grid = {});

// A font choice: fixed-pitch fonts only when asked, with the effects (strike-out, underline).
struct TFontRequest {
  std::string Family;
  int PointSize = 10;
  bool FixedPitchOnly = true;
};
using TFontResponder = std::function<std::optional<TFontRequest>(const TFontRequest&)>;
TFontResponder SetFontDialogResponder(TFontResponder responder);
std::optional<TFontRequest> RunFontDialog(const TFontRequest& request);

}  // namespace kv::platform
