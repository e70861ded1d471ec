#pragma once
// Whether the tool path can be drawn, and the console's screen around the drawing.
namespace kv {

// True when graphic output is on, the console shows something and the graphics module runs;
// a console on its text screen is switched to the graphic one first.
bool TpsGraphicsBegin();
// A console that was on its text screen goes back to it.
void TpsGraphicsEnd();
// The window's pen in the path colour, when drawing is possible.
void TpsPenToPathColour();

}  // namespace kv
