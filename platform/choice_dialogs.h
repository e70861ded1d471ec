#pragma once
// The colour dialog, the folder dialog and the font dialog. Both are answerable without a person: a responder
// installed by a test, else a scripted answer (KV_ANSWERS: the colour as a decimal
// 0x00BBGGRR number, the folder, or the font as "Face;Points;Styles;Colour" with the
// styles letters of b, i, u, s and the colour optional; an empty item cancels), else on a screen the toolkit's
// dialog, else they are cancelled (the question goes to standard error).
#include <functional>
#include <optional>
#include <string>

#include "platform/canvas.h"

namespace kv::platform {

struct TChoiceRequest {
  enum TKind { ckColor, ckFolder, ckFont } Kind = ckColor;
  TColor Color = 0;       // the colour shown first
  std::string Folder;     // the folder shown first (Windows-1251)
  std::string Title;      // Windows-1251
  // The font shown first: its face (UTF-8), points and styles (TFontStyle bits).
  std::string FontFace;
  int FontPoints = 8;
  unsigned FontStyle = 0;
};

struct TFontChoice {
  std::string Face;  // UTF-8
  int Points = 8;
  unsigned Style = 0;
  TColor Color = 0;
};
// The answer as a scripted one reads: the colour's number or the folder; nullopt cancels.
using TChoiceResponder = std::function<std::optional<std::string>(const TChoiceRequest&)>;
TChoiceResponder SetChoiceDialogResponder(TChoiceResponder responder);

std::optional<TColor> RunColorDialog(TColor initial);
std::optional<std::string> RunFolderDialog(const std::string& title, const std::string& initialFolder);
std::optional<TFontChoice> RunFontDialog(const TFontChoice& initial);

}  // namespace kv::platform
