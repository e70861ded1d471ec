/*
 * Keeps the console's table of font names, registers the font resource file, and measures and
 * draws text in the current view's viewFont. RegisterConsoleFonts remembers the file it added so
 * that RemoveConsoleFonts can release it. ApISelectFont sets viewFont and the measuring and
 * drawing calls work from it, so a selection counts for the calls after it. Without a view,
 * measures are 0 and the rest does nothing.
 */
#include "shell/console/console_fonts.h"

#include <cstdlib>
#include <string>

#include "core/file_helpers.h"
#include "core/library_folder.h"
#include "core/string_helpers.h"
#include "graphics/kgr_view.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/terminator.h"
#include "shell/console/console_state.h"

namespace kv {
namespace {

// The order is the index callers use, so a name put in the middle would shift those after it.
constexpr const char* kNames[kConsoleFontCount] = {
    "KTW_COURE13", "KTW_COURE16", "KTW_COURE20",  "KTW_DIACAD",   "KTW_HELV13",  "KTW_HELV16",
    "KTW_HELV20",  "KTW_HELV24",  "KTW_HELV29",   "KTW_SYSTEM16", "KTW_TIMES13", "KTW_TIMES16",
    "KTW_TIMES19", "KTW_TIMES21", "KTW_VGAFIX15", "KTW_VGASYS16", "KT_SYSTEM16",
};

// Empty as long as no file was added, which RemoveConsoleFonts tests.
std::string& RegisteredFile() {
  static std::string file;
  return file;
}

}  // namespace

std::string ApIFontName(int index) {
  return index >= 1 && index <= kConsoleFontCount ? kNames[index - 1] : std::string();
}

void RegisterConsoleFonts() {
  const std::string folder = GetDllPath(kFontResourceFile);
  const std::string file = platform::NativePath(folder + kFontResourceFile);
  if (platform::AddFontResource(file) > 0) {
    RegisteredFile() = file;
    return;
  }
  // "InitFNR. Font resource file KTW.FON not found", the folder and the file name.
  const std::string text = std::string("InitFNR. \xcd\xe5 \xed\xe0\xe9\xe4\xe5\xed \xf4\xe0\xe9\xeb "
                                       "\xf0\xe5\xf1\xf3\xf0\xf1\xee\xe2 KTW.FON  ") +
                           folder + kFontResourceFile;
  // Any answer but Abort carries on without the fonts.
  if (platform::MessageBox(text, "", platform::MB_ABORTIGNORE | platform::MB_ICONERROR) == platform::IDABORT)
    platform::EndProcess(1);
}

void RemoveConsoleFonts() {
  if (!RegisteredFile().empty()) platform::RemoveFontResource(RegisteredFile());
  RegisteredFile().clear();
}

int ApIFontIndexByName(std::string_view fileName) {
  std::string dir, name, ext;
  // Upper case first, as the table is: "times16.fon" becomes KTW_TIMES16, found at i = 11 and
  // returned as 12.
  SplitFileName(StrUpper(fileName), dir, name, ext);
  const std::string wanted = "KTW_" + name;
  for (int i = 0; i < kConsoleFontCount; ++i)
    if (wanted == kNames[i]) return i + 1;
  return 0;
}

int FontHeightOfName(std::string_view name) {
  if (name.size() < 2) return 16;
  const char a = name[name.size() - 2], b = name.back();
  // KTW_HELV29 gives 2 * 10 + 9 = 29; KTW_DIACAD ends in letters and gets 16.
  if (a < '0' || a > '9' || b < '0' || b > '9') return 16;
  return (a - '0') * 10 + (b - '0');
}

void ApISelectFont(int index) {
  TKGRView* view = ApICurrentView();
  if (!view) return;
  if (index < 1 || index > kConsoleFontCount) index = 11;
  // Starting from the view's own font drops the earlier selection; only name and height are then
  // replaced.
  view->viewFont = view->Font();
  view->viewFont.name = kNames[index - 1];
  view->viewFont.height = FontHeightOfName(kNames[index - 1]);
}

std::int32_t ApITextWidth(std::string_view text) {
  TKGRView* view = ApICurrentView();
  if (!view) return 0;
  // The canvas may hold another font, so viewFont goes in before measuring.
  view->Canvas().Font() = view->viewFont;
  return view->Canvas().TextWidth(text);
}

std::int32_t ApICharWidth(char c) { return ApITextWidth(std::string_view(&c, 1)); }

std::int32_t ApIFontHeight() {
  TKGRView* view = ApICurrentView();
  return view ? std::abs(view->viewFont.height) : 0;
}

void ApIFontTextOut(std::string_view text, std::int32_t x, std::int32_t y, std::uint16_t colour) {
  if (TKGRView* view = ApICurrentView()) view->ViewFontTextOut(text, x, y, ApIPalette(colour & 15));
}

}  // namespace kv
