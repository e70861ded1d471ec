#pragma once
// The one application object of the process. Windows, canvases with text and the message
// pump need it; it is made on first use (headless when QT_QPA_PLATFORM says so).
#include <string_view>

namespace kv::platform {

class TForm;

void EnsureApplication();
// Whether the application object has been made (it never goes again).
bool ApplicationMade();
// True when windows are drawn off screen: the application's platform once it is made, before
// that the one the environment chooses for it (QT_QPA_PLATFORM, else off screen without a
// display). Asking makes nothing.
bool DrawsOffscreen();
// Windows made from now on stay off screen even where a display exists (batch runners);
// call before the application object is made.
void PreferOffscreen();
// Whether a window-system platform of that name draws off screen ("offscreen", "minimal").
bool IsOffscreenPlatform(std::string_view name);
// Told by EnsureApplication once the application object exists, with what its platform is.
// These answers live outside the window-system code, so that asking them loads none of it.
void NoteApplicationMade(bool offscreen);
// Handles the window messages that are waiting, then returns.
void ProcessMessages();
// Waits for the next window event, at most `milliseconds` (negative: as long as it takes),
// and handles what came.
void WaitForEvents(int milliseconds);

// The application's main form, null when there is none. The dialogs and modal forms shown
// while there is one are owned by it (on a screen they stay above it), and closing it ends
// the application: ApplicationTerminated turns true and the message loops stop. A freed form
// stops being the main form. Each library of the system keeps its own main form; the closing
// of a form reaches all of them.
void SetMainForm(TForm* form);
TForm* MainForm();

}  // namespace kv::platform
