#pragma once
// The console of a running program: three pairs of surfaces (a drawing surface and a text
// panel each), of which one pair is the console, the host that shows it, and the sizes and
// flags the other console routines share. One console per process.
//
//   pair 1  the CAD editor's windows
//   pair 2  the display form, or a host's panel
//   pair 3  printing and metafiles
//
// The surfaces live from the console's first use to the end of the process (or
// ConsoleUnitDone); renewing one replaces the object (console_surfaces.h).
#include <cstdint>

#include "platform/canvas.h"
#include "runtime/vm/console.h"

namespace kv {

class TKGRView;
class TTextPanel;
class TDisp;

// Who shows the console.
enum TQelHostKind : std::int32_t {
  hkOwnForm = 1,  // the display form TDisp
  hkCadEditor = 2,
  hkLauncher = 3,
  hkJex = 4,      // the document library
  hkUnused = 5,   // no host uses it
  hkJex3r = 6,    // the report library
};

extern std::int32_t ApIHostKind;

// Pair 1, 2 or 3; nullptr for any other number. These and the current view, asked while the
// display form waits for its first need (console_setup.h), make it.
TKGRView* ApIView(int pair);
TTextPanel* ApITextPanel(int pair);
// The console's surfaces. The current view is the run-time's GR (graphics/current_view.h).
TKGRView* ApICurrentView();
void SetApICurrentView(TKGRView* view);
extern TTextPanel* ApICurrentTextPanel;
// What SetGRtoPrinter replaced.
extern TKGRView* ApISavedView;

inline constexpr std::uint8_t kTextScreen = 3;
inline constexpr std::uint8_t kGraphicScreen = 16;
extern std::uint8_t ApIScreenMode;  // kTextScreen or kGraphicScreen (0 before any set-up)
extern std::uint8_t ApIRows;
extern std::uint16_t ApIColumns;
extern std::uint8_t ApICellHeight, ApICellWidth;
// Console size in pixels; a width of 0 means the console has no window.
extern std::uint16_t ApIWindowWidth, ApIWindowHeight;
// Where the display form was when it last closed; -1 each for none.
extern std::int32_t ApISavedLeft, ApISavedTop, ApISavedWidth, ApISavedHeight;
extern std::int32_t ApIDisplayClosed;
// ApIInsideCad and ApICadInspector (the CAD editor's flags) are the run-time's
// (runtime/vm/console.h): the graphics base below reads them.
extern std::uint8_t ApIPointerVisible;
extern std::uint8_t ApIMousePresent;
// The value input dialogs take for an absent limit.
extern double ApINoLimit;
// The console's text colour and background (palette indexes).
extern std::uint8_t ApITextColour, ApIBackColour;

// The display form, nullptr while there is none (one that waits for its first need is made).
TDisp* ApIDisp();
// The same, without making a waiting one.
TDisp* ApIDispIfMade();

// The console's 16 colours, index & 15.
platform::TColor ApIPalette(int index);

// Makes the surfaces, input objects and fonts (once; later calls do nothing) and gives
// the load's message when the resource library cannot be read.
void ConsoleUnitInit();
// The state part of ConsoleUnitInit alone (the resource library's check, the input and the
// flags), for a console whose surfaces come later: ConsoleUnitInit then only makes the
// objects. Nothing once either has run.
void ConsoleUnitStart();
// The surfaces are made.
bool ConsoleUnitReady();
// Frees what ConsoleUnitInit made; the next use makes it again.
void ConsoleUnitDone();

// The font every surface takes when it is made.
inline constexpr char kConsoleFont[] = "KTW_SYSTEM16";

}  // namespace kv
