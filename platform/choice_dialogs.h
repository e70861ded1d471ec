#pragma once
// The colour dialog and the folder dialog. Both are answerable without a person: a responder
// installed by a test, else a scripted answer (KV_ANSWERS: the colour as a decimal
// 0x00BBGGRR number, or the folder; an empty item cancels), else on a screen the toolkit's
// dialog, else they are cancelled (the question goes to standard error).
#include <functional>
#include <optional>
#include <string>

#include "platform/canvas.h"

namespace kv::platform {

struct TChoiceRequest {
  enum TKind { ckColor, ckFolder } Kind = ckColor;
  TColor Color = 0;       // the colour shown first
  std::string Folder;     // the folder shown first (Windows-1251)
  std::string Title;      // Windows-1251
};
// The answer as a scripted one reads: the colour's number or the folder; nullopt cancels.
using TChoiceResponder = std::function<std::optional<std::string>(const TChoiceRequest&)>;
TChoiceResponder SetChoiceDialogResponder(TChoiceResponder responder);

std::optional<TColor> RunColorDialog(TColor initial);
std::optional<std::string> RunFolderDialog(const std::string& title, const std::string& initialFolder);

}  // namespace kv::platform
