#pragma once
// Web and mail addresses opened by the desktop's own service (the user's browser or mail
// program), never through a shell command. Only "http:", "https:" and "mailto:" addresses
// are taken.
#include <functional>
#include <string_view>

namespace kv::platform {

// True for an address of one of the three schemes (letter case ignored) with something after
// the colon, no control characters and no blanks.
bool AcceptableUrl(std::string_view url);
// Opens the address (UTF-8); false when it is refused or the desktop could not open it.
bool OpenDesktopUrl(std::string_view url);
// A test's own opener in place of the desktop's (nullptr: the desktop's again); returns the
// previous one.
using TUrlOpener = std::function<bool(std::string_view url)>;
TUrlOpener SetUrlOpener(TUrlOpener opener);

}  // namespace kv::platform
