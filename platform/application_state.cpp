// What is known of the application object without the window-system code: whether it was
// made and where its windows are drawn. A batch run asks before anything is shown, and the
// answer must not load the window system (in kvrun that code is a module loaded on first use).
#include <cstdlib>
#include <string_view>

#include "platform/application.h"
#include "platform/form.h"

namespace kv::platform {
namespace {

bool gMade = false;
bool gOffscreen = false;

}  // namespace

bool IsOffscreenPlatform(std::string_view name) { return name == "offscreen" || name == "minimal"; }

void NoteApplicationMade(bool offscreen) {
  gMade = true;
  gOffscreen = offscreen;
}

bool ApplicationMade() { return gMade; }

bool DrawsOffscreen() {
  if (gMade) return gOffscreen;
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (!chosen || !*chosen) return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
  // "name:options", or a list of names to try in turn: the first is taken when it loads, and
  // these two always do.
  const std::string_view name(chosen);
  return IsOffscreenPlatform(name.substr(0, name.find_first_of(":;")));
}

bool DisplayPresent() {
  // The platform is chosen once, when the application is made; every pump of a running
  // program asks, and off screen by the environment it is known without making it.
  static const bool present = [] {
    if (!gMade && DrawsOffscreen()) return false;
    EnsureApplication();
    return !gOffscreen;
  }();
  return present;
}

void PreferOffscreen() {
  if (!gMade) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace kv::platform
