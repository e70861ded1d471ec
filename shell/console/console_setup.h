#pragma once
// Setting the console up for its host, placing and closing the display form.
#include <cstdint>

namespace kv {

namespace platform {
class TPopupMenu;
}
class TKGRView;
class TTextGrid;
class TTextPanel;

// The set-up for the current host kind (the display form is made when there is none).
// A runner that asks for it (TConsoleRunner::DeferDisplay) gets its own display form later:
// the first set-up of the console then puts the console on a plain grid of cells, and the
// form, the surfaces and the application are made on the first need of them.
void ApIInit();
// The display form waits for its first need.
bool DisplayPending();
// Makes the waiting display form (nothing when none waits) in the set-up ApIInit would have
// given it, then puts back what the program did to the console meanwhile: its text,
// colours, cursor and last key. Every use of the form, the surfaces or the current view
// calls it first.
void EnsureDisplay();
// Where the console's text goes: the current text panel, or the grid of a waiting display
// form; nullptr without either.
TTextGrid* ConsoleText();
// Closes the display form (not inside the CAD editor, not twice); host kind 1 again.
void ApIClose();
// A new host kind sets the console up again at once.
void SetKGRView(std::int32_t kind);
// Records the host and its kind for the next ApIInit (launcher 3, documents 4, reports 6).
void SetQelHost(void* window, std::int32_t kind);
void SetWindSize(std::int32_t width, std::int32_t height);
// Moves the display form and fits its size to the console.
void ApIPlaceWindow(std::int32_t left, std::int32_t top);
void ApIFocusWindow();
// The run-time's ellipse line callback: a segment on the console's view.
void ApIDrawSegment(double x1, double y1, double x2, double y2);
// Pair 2 for a host to place, and a new pop-up menu of the view (the caller's to keep).
void GetKavroPanel(TKGRView*& view, TTextPanel*& panel, platform::TPopupMenu*& menu);

// Inside the CAD editor: pair 1 is the console, on the graphic screen, without grid hooks.
void ApIInit_KCAD();
// Printing and metafiles: pair 3 is the console.
void ApIInit_Print();

// The CAD editor hands the console to its own windows: pair 1 or 2 becomes the current view
// and text panel, the display form is hidden and the console takes the view's client size.
// Any other pair, or a pair without surfaces, changes nothing.
void ApIUseViewPair(int pair);

}  // namespace kv
