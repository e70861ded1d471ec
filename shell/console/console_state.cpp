#include "shell/console/console_state.h"

#include <memory>

#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphics/text_panel.h"
#include "platform/application.h"
#include "runtime/api/api.h"
#include "runtime/events/action_manager.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_surfaces.h"
#include "shell/console/keyboard.h"
#include "shell/console/resource_library.h"

namespace kv {

std::int32_t ApIHostKind = hkOwnForm;
TTextPanel* ApICurrentTextPanel = nullptr;
TKGRView* ApISavedView = nullptr;
std::uint8_t ApIScreenMode = 0;
std::uint8_t ApIRows = 0;
std::uint16_t ApIColumns = 0;
std::uint8_t ApICellHeight = 16, ApICellWidth = 8;
// A program that names no size gets this console.
std::uint16_t ApIWindowWidth = 640, ApIWindowHeight = 480;
std::int32_t ApISavedLeft = -1, ApISavedTop = -1, ApISavedWidth = -1, ApISavedHeight = -1;
std::int32_t ApIDisplayClosed = 0;
std::uint8_t ApIPointerVisible = 1;
std::uint8_t ApIMousePresent = 1;
double ApINoLimit = 1e37;
std::uint8_t ApITextColour = 14, ApIBackColour = 0;

namespace {

constexpr platform::TColor kPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                           0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                           0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

bool gReady = false;
// The console's state was set up ahead of its surfaces (ConsoleUnitStart).
bool gStarted = false;

// The flags every new console starts from.
void ResetConsoleFlags() {
  ApINoLimit = 1e37;
  ApIPointerVisible = 1;
  ApIMousePresent = 1;
  ApIInsideCad = 0;
  EditorCallActive = 0;
  ApIHostKind = hkOwnForm;
  ApICadInspector = 0;
  ApISavedLeft = ApISavedTop = ApISavedWidth = ApISavedHeight = -1;
}

}  // namespace

platform::TColor ApIPalette(int index) { return kPalette[index & 15]; }

TKGRView* ApICurrentView() { return GR(); }
void SetApICurrentView(TKGRView* view) { SetGR(view); }

bool ConsoleUnitReady() { return gReady; }

void ConsoleUnitStart() {
  if (gReady || gStarted) return;
  gStarted = true;
  CheckResourceLibrary();
  ApIDisplayClosed = 0;
  EventPending = 0;  // the close box's flag: the event queue is served after the next statement
  ResetConsoleInput();
  ResetConsoleFlags();
}

void ConsoleUnitInit() {
  if (gReady) return;
  // Started ahead, the state is the program's by now and ConsoleUnitStart leaves it: only the
  // objects are made.
  ConsoleUnitStart();
  gReady = true;
  gStarted = false;
  platform::EnsureApplication();
  MakeConsoleSurfaces();
  RegisterConsoleFonts();
}

void ConsoleUnitDone() {
  gStarted = false;
  if (!gReady) return;
  gReady = false;
  FreeConsoleSurfaces();
  RemoveConsoleFonts();
}

}  // namespace kv
