#pragma once
// The module's windows as their golden pictures show them, made the same way offscreen and on
// an X server.
#include <memory>
#include <string>
#include <vector>

#include "planning/common/modal_window.h"

namespace kv::planning::test {

// The sketch-import settings read from a file with a few keys set, the Kompas panel shown.
std::unique_ptr<TModalWindow> EskizImportScene();

}  // namespace kv::planning::test

namespace kv::planning::test {

// The print dialog over five rows (one of them not listed), two entries ticked, the second
// selected, "Прервать" enabled.
std::unique_ptr<TModalWindow> PrintPrjScene();
// The PDF options for separate files into a folder, fitted with the blank's margins.
std::unique_ptr<TModalWindow> PdfOptionsScene();

}  // namespace kv::planning::test

namespace kv::planning::test {

// The style file of the style manager's tests (Windows-1251): the default style, "Заголовок"
// (bold, red, centred) and "Без цвета" (no colours).
std::string StyleFileText();
// Fonts that every machine of the tests has.
std::vector<std::string> StyleFonts();
// The style manager over that file, "Заголовок" shown, the scope "всем строкам(шапкам) данного типа".
std::unique_ptr<TModalWindow> StyleManagerScene(const std::string& iniFile);

}  // namespace kv::planning::test
