#include "platform/search_dialogs.h"

#include <cstdio>
#include <utility>

#include "platform/form.h"

namespace kv::platform {

namespace {

template <typename T>
T& Slot() {
  static T responder;
  return responder;
}

}  // namespace

std::optional<TFindRequest> QtFindDialog(const TFindRequest& request);
int QtReplaceDialog(TReplaceDialogState& state);
std::optional<char> QtSymbolDialog(const std::string& symbols, const std::string& font,
                                   const std::vector<TBitmap>& cells, const TSymbolGrid& grid);
std::optional<TFontRequest> QtFontDialog(const TFontRequest& request);

TFindResponder SetFindDialogResponder(TFindResponder responder) {
  return std::exchange(Slot<TFindResponder>(), std::move(responder));
}

std::optional<TFindRequest> RunFindDialog(const TFindRequest& request) {
  if (Slot<TFindResponder>()) return Slot<TFindResponder>()(request);
  if (DisplayPresent()) return QtFindDialog(request);
  std::fprintf(stderr, "[find dialog] cancelled\n");
  return std::nullopt;
}

TReplaceResponder SetReplaceDialogResponder(TReplaceResponder responder) {
  return std::exchange(Slot<TReplaceResponder>(), std::move(responder));
}

int RunReplaceDialog(TReplaceDialogState& state) {
  if (Slot<TReplaceResponder>()) return Slot<TReplaceResponder>()(state);
  if (DisplayPresent()) return QtReplaceDialog(state);
  std::fprintf(stderr, "[replace dialog] cancelled\n");
  return 2;
}

TSymbolResponder SetSymbolDialogResponder(TSymbolResponder responder) {
  return std::exchange(Slot<TSymbolResponder>(), std::move(responder));
}

std::optional<char> RunSymbolDialog(const std::string& symbols, const std::string& font,
                                    const std::vector<TBitmap>& cells, const TSymbolGrid& grid) {
  if (Slot<TSymbolResponder>()) return Slot<TSymbolResponder>()(symbols, font, cells, grid);
  if (DisplayPresent()) return QtSymbolDialog(symbols, font, cells, grid);
  std::fprintf(stderr, "[special symbols] cancelled\n");
  return std::nullopt;
}

TFontResponder SetFontDialogResponder(TFontResponder responder) {
  return std::exchange(Slot<TFontResponder>(), std::move(responder));
}

std::optional<TFontRequest> RunFontDialog(const TFontRequest& request) {
  if (Slot<TFontResponder>()) return Slot<TFontResponder>()(request);
  if (DisplayPresent()) return QtFontDialog(request);
  std::fprintf(stderr, "[font dialog] cancelled\n");
  return std::nullopt;
}

}  // namespace kv::platform
