#pragma once
// The one application object of the process. Windows, canvases with text and the message
// pump need it; it is made on first use (headless when QT_QPA_PLATFORM says so).
namespace kv::platform {

void EnsureApplication();
// Windows made from now on stay off screen even where a display exists (batch runners);
// call before the application object is made.
void PreferOffscreen();
// Handles the window messages that are waiting, then returns.
void ProcessMessages();
// Waits for the next window event, at most `milliseconds` (negative: as long as it takes),
// and handles what came.
void WaitForEvents(int milliseconds);

}  // namespace kv::platform
