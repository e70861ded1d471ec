/*
 * Paints 16 by 16 button pictures in code, each chosen by the button's name. DrawInspectorGlyph
 * fills the background, looks the name up in the table from Glyphs and runs the drawing function
 * found there on the new bitmap's canvas. The small helpers above the table change the canvas's
 * pen, brush and font and leave them changed, so each drawing step depends on what ran before it.
 */
#include "cad/editor/kcad_inspector_glyphs.h"

#include <map>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/colors.h"

namespace kv::cad {

namespace {

using platform::RGB;
using platform::TCanvas;
using platform::TPoint;

// Broad roles: red for the shape a command makes or works on, dark blue for frames, arrows, marks
// and letters, grey for the starting shape or helper lines and for the fallback picture.
const platform::TColor kInk = RGB(0, 0, 128), kGeometry = RGB(200, 0, 0), kGhost = RGB(120, 120, 120);

// Sets colour and width together, so a call without a width brings a pen of width 2 back to 1. The
// pen stays in force until the next Pen, Contour or Arrow call.
void Pen(TCanvas& c, platform::TColor colour, int width = 1) { c.Pen() = {colour, width}; }
void Line(TCanvas& c, int x1, int y1, int x2, int y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}
// Clears the brush so that the circle does not cover what is under it, and leaves it clear:
// BCircle_E relies on this for the frame it draws next. The + 1 keeps the circle centred on its
// pixel when the right and bottom edges are exclusive: centre 8 and radius 6 give the box 2 to 15,
// that is pixels 2 to 14.
void Ring(TCanvas& c, int x, int y, int r) {
  c.Brush().style = platform::TBrushStyle::bsClear;
  c.Ellipse(x - r, y - r, x + r + 1, y + r + 1);
}
// Takes its colour from the pen, so Pen must come first. Centre (8, 8) fills pixels 7 to 9 both
// ways. The brush stays solid afterwards, which is why BPoint_E clears it before the frame;
// otherwise the frame would be filled over the dot.
void Dot(TCanvas& c, int x, int y) {
  c.Brush() = {c.Pen().color, platform::TBrushStyle::bsSolid};
  c.FillRect({x - 1, y - 1, x + 2, y + 2});
}
// The colour comes from the font set here, not from the current pen.
void Text(TCanvas& c, int x, int y, const char* text) {
  c.Brush().style = platform::TBrushStyle::bsClear;
  c.Font() = {"DejaVu Sans", -10, platform::fsBold, kInk};
  c.TextOut(x, y, text);
}
// The contour of most contour commands: an open four-sided outline.
const std::vector<TPoint> kContour = {{2, 12}, {5, 3}, {12, 3}, {14, 12}};
// Shifts a copy, because SBContByPoint and later calls read the same shared points. The offsets
// let one picture show two positions: SBContEcv draws grey 2 pixels down, then red 1 pixel up. The
// given colour remains in the pen.
void Contour(TCanvas& c, platform::TColor colour, int dx = 0, int dy = 0) {
  std::vector<TPoint> p = kContour;
  for (TPoint& q : p) q = {q.x + dx, q.y + dy};
  Pen(c, colour);
  c.Polyline(p);
}
// Switches the pen to dark blue at width 1, whatever it was before.
void Arrow(TCanvas& c, int x1, int y1, int x2, int y2) {
  Pen(c, kInk);
  Line(c, x1, y1, x2, y2);
  // The step from the tip back along the shaft, 3 pixels on each axis that moves and 0 on one that
  // does not.
  const int dx = x2 > x1 ? -3 : x2 < x1 ? 3 : 0, dy = y2 > y1 ? -3 : y2 < y1 ? 3 : 0;
  // On an axis with no movement the two strokes spread 3 pixels to either side. For (4, 8) to (14,
  // 8) the step is (-3, 0), so they end at (11, 11) and (11, 5).
  Line(c, x2, y2, x2 + dx + (dx ? 0 : 3), y2 + dy + (dy ? 0 : 3));
  Line(c, x2, y2, x2 + dx - (dx ? 0 : 3), y2 + dy - (dy ? 0 : 3));
}

using TDraw = void (*)(TCanvas&);
// The table is built on the first call and kept, so the reference stays valid. std::less<> lets
// find take a string_view without building a string. Names match with letter case: "SBCenter" but
// "sbAutoExport".
const std::map<std::string, TDraw, std::less<>>& Glyphs() {
  // Order inside a row matters, since later strokes cover earlier ones. A row starts with the
  // solid background brush, so a closed shape needs it cleared first, directly or through Ring.
  // Arc takes the corners of its ellipse's box, then the start and end points: in SBContRound, (8,
  // 2) and (2, 8) are where the two straight lines meet the curve.
  static const std::map<std::string, TDraw, std::less<>> glyphs = {
      {"BPoint_E", [](TCanvas& c) { Pen(c, kGeometry); Dot(c, 8, 8); Pen(c, kInk); c.Brush().style = platform::TBrushStyle::bsClear; c.Rectangle(1, 1, 15, 15); }},
      {"BLine_E", [](TCanvas& c) { Pen(c, kGeometry); Line(c, 3, 12, 12, 3); Pen(c, kInk); c.Brush().style = platform::TBrushStyle::bsClear; c.Rectangle(1, 1, 15, 15); }},
      {"BCircle_E", [](TCanvas& c) { Pen(c, kGeometry); Ring(c, 8, 8, 4); Pen(c, kInk); c.Rectangle(1, 1, 15, 15); }},
      {"BKon_E", [](TCanvas& c) { Contour(c, kGeometry); Pen(c, kInk); c.Brush().style = platform::TBrushStyle::bsClear; c.Rectangle(0, 0, 16, 15); }},
      {"BPoint_D", [](TCanvas& c) { Pen(c, kGeometry); Dot(c, 8, 8); Pen(c, kInk); Line(c, 8, 1, 8, 5); Line(c, 8, 11, 8, 15); Line(c, 1, 8, 5, 8); Line(c, 11, 8, 15, 8); }},
      {"BLine_D", [](TCanvas& c) { Pen(c, kGeometry, 2); Line(c, 1, 14, 14, 1); }},
      {"BCircle_D", [](TCanvas& c) { Pen(c, kGeometry, 2); Ring(c, 8, 8, 6); }},
      {"SBCenter", [](TCanvas& c) { Pen(c, kGhost); Ring(c, 8, 8, 6); Pen(c, kGeometry); Line(c, 5, 8, 12, 8); Line(c, 8, 5, 8, 12); }},
      {"SBContBuild", [](TCanvas& c) { Contour(c, kGeometry); Pen(c, kInk); Dot(c, 2, 12); Dot(c, 14, 12); }},
      {"SBContFree", [](TCanvas& c) { Pen(c, kGeometry); c.Polyline({{1, 13}, {4, 6}, {8, 10}, {12, 3}, {15, 7}}); }},
      {"SBContByPoint", [](TCanvas& c) { Contour(c, kGeometry); Pen(c, kInk); for (const TPoint& p : kContour) Dot(c, p.x, p.y); }},
      {"SB_KontInDraw", [](TCanvas& c) { Contour(c, kGhost, 0, -2); Arrow(c, 8, 6, 8, 14); }},
      {"SBLook", [](TCanvas& c) { Pen(c, kInk, 2); Ring(c, 6, 6, 4); Line(c, 9, 9, 14, 14); }},
      {"SBKill", [](TCanvas& c) { Pen(c, kGeometry, 2); Line(c, 3, 3, 13, 13); Line(c, 13, 3, 3, 13); }},
      {"sbAutoExport", [](TCanvas& c) { Pen(c, kGeometry); Ring(c, 5, 5, 3); Arrow(c, 7, 8, 14, 14); }},
      {"SBProfLock", [](TCanvas& c) { Pen(c, kGeometry); c.Brush().style = platform::TBrushStyle::bsClear; c.Polygon({{2, 13}, {5, 3}, {12, 3}, {14, 13}}); }},
      {"SBProfEnd", [](TCanvas& c) { Contour(c, kGeometry); Pen(c, kInk, 2); Line(c, 12, 14, 15, 14); }},
      {"SBCut", [](TCanvas& c) { Pen(c, kGhost); Line(c, 1, 12, 6, 12); Pen(c, kGeometry, 2); Line(c, 6, 12, 14, 4); }},
      {"SBArc", [](TCanvas& c) { Pen(c, kGhost); Line(c, 1, 12, 6, 12); Pen(c, kGeometry, 2); c.Arc(0, 2, 14, 22, 14, 6, 6, 12); }},
      {"SB_2dPoint", [](TCanvas& c) { Pen(c, kGeometry); Dot(c, 3, 12); Dot(c, 8, 4); Dot(c, 13, 11); }},
      {"SB_FreePoint", [](TCanvas& c) { Pen(c, kInk); Line(c, 8, 2, 8, 14); Line(c, 2, 8, 14, 8); }},
      {"SB_PolyLine", [](TCanvas& c) { Pen(c, kGeometry); c.Polyline({{1, 13}, {5, 4}, {10, 11}, {14, 2}}); }},
      {"SB_Spline", [](TCanvas& c) { Pen(c, kGeometry); c.Polyline({{1, 13}, {3, 8}, {5, 5}, {8, 6}, {10, 9}, {12, 8}, {14, 3}}); }},
      {"SB_PolyArc", [](TCanvas& c) { Pen(c, kGeometry); c.Arc(1, 4, 9, 16, 9, 10, 1, 10); c.Arc(8, 0, 16, 12, 8, 6, 16, 6); }},
      {"SBContEcv", [](TCanvas& c) { Contour(c, kGhost, 0, 2); Contour(c, kGeometry, 0, -1); }},
      {"SBContMove", [](TCanvas& c) { Contour(c, kGhost, -1, 0); Arrow(c, 4, 8, 14, 8); }},
      {"SBContRot", [](TCanvas& c) { Contour(c, kGhost); Pen(c, kInk); c.Arc(3, 3, 14, 14, 14, 8, 8, 3); Line(c, 8, 3, 11, 1); }},
      {"SBContMirror", [](TCanvas& c) { Pen(c, kGeometry); c.Polyline({{7, 2}, {2, 13}, {7, 13}}); Pen(c, kGhost); c.Polyline({{9, 2}, {14, 13}, {9, 13}}); Pen(c, kInk); Line(c, 8, 0, 8, 16); }},
      {"SBContAdd", [](TCanvas& c) { Pen(c, kGeometry); c.Brush().style = platform::TBrushStyle::bsClear; c.Rectangle(1, 1, 10, 10); c.Rectangle(6, 6, 15, 15); }},
      {"SBContConvert", [](TCanvas& c) { Contour(c, kGhost); Arrow(c, 13, 8, 3, 8); }},
      {"SBContScale", [](TCanvas& c) { Pen(c, kGhost); c.Brush().style = platform::TBrushStyle::bsClear; c.Rectangle(1, 1, 15, 15); Pen(c, kGeometry); c.Rectangle(4, 4, 10, 10); }},
      {"SBContRound", [](TCanvas& c) { Pen(c, kGeometry); Line(c, 2, 14, 2, 8); c.Arc(2, 2, 15, 15, 8, 2, 2, 8); Line(c, 8, 2, 14, 2); }},
      {"SBContMoveConnect", [](TCanvas& c) { Contour(c, kGeometry); Arrow(c, 2, 14, 12, 14); }},
      {"SBContRotConnect", [](TCanvas& c) { Contour(c, kGeometry); Pen(c, kInk); c.Arc(4, 6, 15, 17, 15, 11, 9, 6); }},
      {"SBContExt2", [](TCanvas& c) { Contour(c, kGhost); Pen(c, kGeometry, 2); Line(c, 5, 3, 12, 3); }},
      {"TB_InsParam", [](TCanvas& c) { Text(c, 2, 1, "P?"); }},
      {"SBCalcX", [](TCanvas& c) { Text(c, 4, 1, "X"); }},
      {"SBCalcY", [](TCanvas& c) { Text(c, 4, 1, "Y"); }},
      {"SBCalcDX", [](TCanvas& c) { Text(c, 0, 1, "dX"); }},
      {"SBCalcDY", [](TCanvas& c) { Text(c, 0, 1, "dY"); }},
      {"SBCalcD", [](TCanvas& c) { Pen(c, kInk); Line(c, 2, 13, 14, 13); Line(c, 2, 10, 2, 15); Line(c, 14, 10, 14, 15); Text(c, 4, -1, "D"); }},
      {"SBCalcA", [](TCanvas& c) { Pen(c, kInk); Line(c, 1, 14, 15, 14); Line(c, 1, 14, 13, 3); c.Arc(-7, 6, 9, 22, 9, 9, 9, 14); }},
      {"SBCalcDA", [](TCanvas& c) { Pen(c, kInk); Line(c, 1, 14, 15, 14); Line(c, 8, 14, 8, 2); c.Brush().style = platform::TBrushStyle::bsClear; c.Rectangle(8, 10, 12, 15); }},
      {"SBCalcR", [](TCanvas& c) { Pen(c, kGhost); Ring(c, 8, 8, 6); Pen(c, kInk); Line(c, 8, 8, 13, 4); Dot(c, 8, 8); }},
  };
  return glyphs;
}

}  // namespace

// Draws a new bitmap on each call and returns it by value; nothing is cached here.
platform::TBitmap DrawInspectorGlyph(std::string_view button) {
  platform::TBitmap b(16, 16);
  TCanvas& c = b.Canvas();
  // This also sets the brush that the glyph function finds when it starts.
  c.Brush() = {kInspectorGlyphBackground, platform::TBrushStyle::bsSolid};
  c.FillRect({0, 0, 16, 16});
  const auto& glyphs = Glyphs();
  if (const auto it = glyphs.find(button); it != glyphs.end()) {
    it->second(c);
  } else {
    // A name not in the table, an empty one included, gets a plain grey frame instead of a blank
    // picture.
    Pen(c, kGhost);
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.Rectangle(2, 2, 14, 14);
  }
  return b;
}

}  // namespace kv::cad
