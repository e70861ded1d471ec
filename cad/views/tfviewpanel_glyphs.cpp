// The pictures of the view panel's buttons: 16 x 16 line drawings on magenta, the
// transparent colour, looked up by the button's component name.
#include <map>
#include <string>
#include <string_view>

#include "cad/views/tfviewpanel_glyphs.h"
#include "platform/canvas.h"
#include "platform/colors.h"

namespace kv::cad {

namespace {

using platform::RGB;
using platform::TBrushStyle;
using platform::TCanvas;
using platform::TColor;
using platform::TPoint;

// Draws a button picture by looking the name up in a table of small drawing functions and running
// the one found on a fresh 16 x 16 bitmap. The table's functions are built from a few helpers that
// set the canvas's pen, brush or font and then draw. That canvas state is shared and is not put
// back, so each helper leaves its settings to whatever draws next, and the order of calls inside a
// picture matters. Later shapes cover earlier ones. None of the colours here equals the magenta
// background, which keeps drawn pixels apart from transparent ones.
const TColor kInk = RGB(0, 0, 128), kRed = RGB(200, 0, 0), kGreen = RGB(0, 128, 0), kGrey = RGB(110, 110, 110),
             kPaper = RGB(255, 255, 255), kYellow = RGB(230, 190, 40), kBlue = RGB(0, 90, 200);

// Sets colour and width together, so a call without a width also ends an earlier thick pen. Line
// draws with whatever pen was set last.
void Pen(TCanvas& c, TColor colour, int width = 1) { c.Pen() = {colour, width}; }
void Line(TCanvas& c, int x1, int y1, int x2, int y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}
// Fills and outlines in one step, hiding what lies below. It leaves a solid brush and a pen of
// width 1, so a thick pen has to be set after it.
void Box(TCanvas& c, int x1, int y1, int x2, int y2, TColor frame, TColor fill) {
  c.Brush() = {fill, TBrushStyle::bsSolid};
  Pen(c, frame);
  c.Rectangle(x1, y1, x2, y2);
}
// The clear brush keeps what is already drawn inside the frame visible, unlike Box.
void Frame(TCanvas& c, int x1, int y1, int x2, int y2, TColor frame) {
  c.Brush().style = TBrushStyle::bsClear;
  Pen(c, frame);
  c.Rectangle(x1, y1, x2, y2);
}
// The added 1 makes the bounding box an odd 2r + 1 wide, so the ring is centred on the pixel x, y:
// centre 8 and radius 5 give the bounds 3 and 14.
void Ring(TCanvas& c, int x, int y, int r, TColor colour) {
  c.Brush().style = TBrushStyle::bsClear;
  Pen(c, colour);
  c.Ellipse(x - r, y - r, x + r + 1, y + r + 1);
}
// A filled square of 2r + 1 pixels a side: 3 x 3 by default, one single pixel for r = 0. It uses
// the brush alone, so the current pen survives it.
void Dot(TCanvas& c, int x, int y, TColor colour, int r = 1) {
  c.Brush() = {colour, TBrushStyle::bsSolid};
  c.FillRect({x - r, y - r, x + r + 1, y + r + 1});
}
// The line stays open unless the caller repeats the first point at the end, as the closed shapes
// in the table do.
void Poly(TCanvas& c, std::initializer_list<TPoint> points, TColor colour) {
  Pen(c, colour);
  c.Polyline(std::vector<TPoint>(points));
}
// The clear brush lets the drawing under the text show between the strokes. The position may lie
// outside the bitmap, as with the y of -2 that lifts a plus sign to the top edge.
void Letter(TCanvas& c, int x, int y, const char* text, TColor colour) {
  c.Brush().style = TBrushStyle::bsClear;
  c.Font() = {"DejaVu Sans", -10, platform::fsBold, colour};
  c.TextOut(x, y, text);
}
void Arrow(TCanvas& c, int x1, int y1, int x2, int y2, TColor colour) {
  Pen(c, colour);
  Line(c, x1, y1, x2, y2);
  // dx and dy step 3 pixels back from the tip, against the arrow's direction, and are 0 along an
  // axis on which it does not move. The head lines spread by 3 along that idle axis: from 8, 8 to
  // 8, 1 the steps are 0 and 3, so the head ends at 11, 4 and 5, 4.
  const int dx = x2 > x1 ? -3 : x2 < x1 ? 3 : 0, dy = y2 > y1 ? -3 : y2 < y1 ? 3 : 0;
  Line(c, x2, y2, x2 + dx + (dx ? 0 : 3), y2 + dy + (dy ? 0 : 3));
  Line(c, x2, y2, x2 + dx - (dx ? 0 : 3), y2 + dy - (dy ? 0 : 3));
}
// A sheet with a line across its top right corner. It leaves an ink pen of width 1, so pictures
// that add thick strokes set their pen after it.
void Page(TCanvas& c) {
  Box(c, 3, 1, 12, 15, kInk, kPaper);
  Poly(c, {{9, 1}, {12, 4}}, kInk);
}
void Magnifier(TCanvas& c) {
  Ring(c, 6, 6, 4, kInk);
  // The thick pen for the handle has to follow Ring, which sets width 1. It is still set when the
  // function returns.
  Pen(c, kInk, 2);
  Line(c, 9, 9, 14, 14);
}
void Hatch(TCanvas& c) {
  Frame(c, 2, 3, 14, 13, kInk);
  Pen(c, kGrey);
  // Four parallel slanted strokes, each 3 pixels right of the one before: k = 1 runs from 6, 12 to
  // 9, 4.
  for (int k = 0; k < 4; ++k) Line(c, 3 + 3 * k, 12, 6 + 3 * k, 4);
}

using TDraw = void (*)(TCanvas&);
// The table is built on the first call and kept for the rest of the program, so the returned
// reference stays valid. The std::less<> comparison lets a string_view be looked up without making
// a std::string. Names match exactly, case included, and of two entries with the same name only
// the first would be kept. The entries capture nothing, which is what lets them be stored as plain
// function pointers.
const std::map<std::string, TDraw, std::less<>>& Glyphs() {
  static const std::map<std::string, TDraw, std::less<>> glyphs = {
      // Project.
      {"NewBtn", [](TCanvas& c) { Page(c); Letter(c, 5, 3, "+", kGreen); }},
      {"TB_NewModel", [](TCanvas& c) { Page(c); Letter(c, 5, 3, "M", kRed); }},
      {"OpenBtn", [](TCanvas& c) {
         Box(c, 1, 4, 14, 14, kInk, kYellow);
         Poly(c, {{1, 4}, {4, 2}, {8, 2}, {9, 4}}, kInk);
       }},
      {"saveToolButton", [](TCanvas& c) {
         Box(c, 1, 1, 15, 15, kInk, kBlue);
         Box(c, 4, 2, 12, 7, kInk, kPaper);
         Box(c, 5, 10, 11, 15, kInk, kGrey);
       }},
      {"saveAllToolButton", [](TCanvas& c) {
         // The rear disk goes first, so that the front one, shifted left and down, covers part of
         // it.
         Box(c, 3, 0, 15, 12, kInk, kBlue);
         Box(c, 0, 4, 12, 16, kInk, kBlue);
         Box(c, 3, 5, 9, 9, kInk, kPaper);
       }},
      {"ClosePageBtn", [](TCanvas& c) {
         Page(c);
         Pen(c, kRed, 2);
         Line(c, 5, 6, 11, 12);
         Line(c, 11, 6, 5, 12);
       }},
      // Confirm, cancel, steps.
      {"confirmationButton", [](TCanvas& c) { Poly(c, {{2, 8}, {6, 12}, {14, 3}}, kGreen); Poly(c, {{2, 9}, {6, 13}, {14, 4}}, kGreen); }},
      {"AbortButton", [](TCanvas& c) {
         Pen(c, kRed, 2);
         Line(c, 3, 3, 13, 13);
         Line(c, 13, 3, 3, 13);
       }},
      {"SB_BackStep", [](TCanvas& c) {
         Poly(c, {{13, 12}, {13, 6}, {4, 6}}, kInk);
         Arrow(c, 9, 6, 3, 6, kInk);
       }},
      {"SB_ForwStep", [](TCanvas& c) {
         Poly(c, {{3, 12}, {3, 6}, {12, 6}}, kInk);
         Arrow(c, 7, 6, 13, 6, kInk);
       }},
      // Tool windows.
      {"SBTree", [](TCanvas& c) {
         Box(c, 1, 1, 6, 5, kInk, kYellow);
         // The branches are drawn before the two right-hand boxes, whose left edges at x = 8 then
         // cover the ends of the lines.
         Poly(c, {{3, 5}, {3, 12}, {8, 12}}, kInk);
         Poly(c, {{3, 8}, {8, 8}}, kInk);
         Box(c, 8, 6, 14, 10, kInk, kPaper);
         Box(c, 8, 10, 14, 14, kInk, kPaper);
       }},
      {"SB_Models", [](TCanvas& c) {
         Box(c, 1, 2, 5, 14, kInk, kRed);
         Box(c, 6, 2, 10, 14, kInk, kGreen);
         Box(c, 11, 2, 15, 14, kInk, kBlue);
       }},
      {"SBDebug", [](TCanvas& c) {
         Box(c, 1, 1, 15, 15, kInk, kPaper);
         Pen(c, kGrey);
         // Rows at y = 4, 7, 10 and 13; the red dot sits at the start of the second one.
         for (int y = 4; y < 14; y += 3) Line(c, 4, y, 13, y);
         Dot(c, 3, 7, kRed);
       }},
      {"SB_Inspect", [](TCanvas& c) {
         Box(c, 1, 1, 15, 15, kInk, kPaper);
         Pen(c, kInk);
         Line(c, 7, 1, 7, 15);
         for (int y = 5; y < 15; y += 4) Line(c, 1, y, 15, y);
       }},
      {"SB_InspectG", [](TCanvas& c) {
         Ring(c, 8, 8, 5, kRed);
         Poly(c, {{1, 14}, {15, 2}}, kRed);
         Dot(c, 8, 8, kInk);
       }},
      {"SBParam", [](TCanvas& c) { Letter(c, 2, 1, "P", kInk); Letter(c, 9, 4, "=", kRed); }},
      {"SB_Layer", [](TCanvas& c) {
         // Three unfilled rhombi from the bottom up, each 4 pixels higher: they span y from 8 to
         // 14, 4 to 10 and 0 to 6. The first point is repeated to close each outline.
         for (int k = 0; k < 3; ++k) Poly(c, {{1, 11 - 4 * k}, {8, 14 - 4 * k}, {15, 11 - 4 * k}, {8, 8 - 4 * k}, {1, 11 - 4 * k}}, kInk);
       }},
      // The view.
      {"MoveButton", [](TCanvas& c) {
         Arrow(c, 8, 8, 8, 1, kInk);
         Arrow(c, 8, 8, 8, 15, kInk);
         Arrow(c, 8, 8, 1, 8, kInk);
         Arrow(c, 8, 8, 15, 8, kInk);
       }},
      {"IncDecButton", [](TCanvas& c) { Magnifier(c); Letter(c, 3, 0, "±", kRed); }},
      {"ZoomButton", [](TCanvas& c) {
         Pen(c, kGrey);
         c.Brush().style = TBrushStyle::bsClear;
         c.Rectangle(1, 1, 11, 11);
         Magnifier(c);
       }},
      {"ShowAllBtn", [](TCanvas& c) {
         Frame(c, 3, 3, 13, 13, kInk);
         Arrow(c, 3, 3, 0, 0, kRed);
         Arrow(c, 12, 12, 15, 15, kRed);
       }},
      {"ButtonRefresh", [](TCanvas& c) {
         c.Brush().style = TBrushStyle::bsClear;
         Pen(c, kGreen, 2);
         c.Arc(2, 2, 14, 14, 14, 8, 8, 2);
         // Arrow sets its own pen of width 1, so the thick arc has to be drawn before it.
         Arrow(c, 8, 14, 11, 14, kGreen);
       }},
      {"SB_UpdateHatch", [](TCanvas& c) { Hatch(c); Dot(c, 13, 3, kGreen, 2); }},
      {"SaveParBtn", [](TCanvas& c) { Frame(c, 1, 2, 15, 14, kInk); Letter(c, 4, 2, "S", kGreen); }},
      {"RestoreParBtn", [](TCanvas& c) { Frame(c, 1, 2, 15, 14, kInk); Letter(c, 4, 2, "R", kRed); }},
      {"SB_BasePoint", [](TCanvas& c) {
         Arrow(c, 4, 12, 4, 1, kBlue);
         Arrow(c, 4, 12, 15, 12, kBlue);
         // Drawn last, so that the box covers the point 4, 12 where both arrows start.
         Box(c, 2, 10, 7, 15, kRed, kYellow);
       }},
      // Settings, calculator, print.
      {"SetUpBtn", [](TCanvas& c) {
         Ring(c, 8, 8, 5, kInk);
         Ring(c, 8, 8, 2, kInk);
         // The rings set width 1 themselves, so the thick pen for the four teeth comes after them.
         Pen(c, kInk, 2);
         Line(c, 8, 0, 8, 3);
         Line(c, 8, 13, 8, 16);
         Line(c, 0, 8, 3, 8);
         Line(c, 13, 8, 16, 8);
       }},
      {"CalcBtn", [](TCanvas& c) {
         Box(c, 2, 1, 14, 15, kInk, kPaper);
         Box(c, 4, 3, 12, 6, kInk, kGreen);
         // Two rows, y = 8 and 11, of three single-pixel keys at x = 5, 8 and 11.
         for (int y = 8; y < 14; y += 3)
           for (int x = 5; x < 13; x += 3) Dot(c, x, y, kInk, 0);
       }},
      {"PrintBtn", [](TCanvas& c) {
         Box(c, 4, 1, 12, 6, kInk, kPaper);
         Box(c, 1, 6, 15, 12, kInk, kGrey);
         // The lower sheet comes last because it overlaps the body between y = 10 and 12.
         Box(c, 4, 10, 12, 15, kInk, kPaper);
       }},
      // Visibility.
      {"SBShowGeom", [](TCanvas& c) { Ring(c, 8, 8, 5, kRed); Line(c, 1, 14, 15, 2); }},
      {"SBShowGraph", [](TCanvas& c) {
         Pen(c, kBlue, 2);
         Line(c, 1, 12, 9, 3);
         Line(c, 9, 3, 15, 12);
       }},
      // Snaps.
      {"SB_Catch3", [](TCanvas& c) {
         Pen(c, kRed);
         Line(c, 8, 2, 8, 14);
         Line(c, 2, 8, 14, 8);
         Dot(c, 8, 8, kRed, 2);
       }},
      {"SB_Catch1", [](TCanvas& c) {
         Pen(c, kInk);
         Line(c, 2, 14, 11, 5);
         Frame(c, 9, 2, 15, 8, kRed);
       }},
      {"SB_Catch2", [](TCanvas& c) {
         Pen(c, kInk);
         Line(c, 1, 14, 15, 2);
         Frame(c, 5, 5, 11, 11, kRed);
       }},
      {"SB_Catch5", [](TCanvas& c) {
         Pen(c, kInk);
         Line(c, 1, 12, 15, 12);
         Poly(c, {{8, 12}, {5, 6}, {11, 6}, {8, 12}}, kRed);
       }},
      {"SB_Catch6", [](TCanvas& c) {
         Pen(c, kInk);
         Line(c, 1, 1, 15, 15);
         Line(c, 15, 1, 1, 15);
         Frame(c, 5, 5, 12, 12, kRed);
       }},
      {"SB_Catch4", [](TCanvas& c) {
         for (int y = 2; y < 16; y += 4)
           for (int x = 2; x < 16; x += 4) Dot(c, x, y, kInk, 0);
         // The point 10, 6 belongs to the grid of dots at 2, 6, 10 and 14, so the red square
         // covers one of them.
         Dot(c, 10, 6, kRed, 1);
       }},
      {"smartSnapToolButton", [](TCanvas& c) {
         Pen(c, kGreen);
         for (int x = 1; x < 16; x += 3) Line(c, x, 9, x + 1, 9);
         for (int y = 1; y < 16; y += 3) Line(c, 6, y, 6, y + 1);
         Frame(c, 4, 7, 9, 12, kRed);
       }},
      // Cursor moves.
      {"SB_Orto1", [](TCanvas& c) { Arrow(c, 3, 13, 13, 3, kInk); }},
      {"SB_Orto2", [](TCanvas& c) { Poly(c, {{3, 3}, {3, 13}, {13, 13}}, kInk); }},
      // Drawing settings.
      {"filterToolButton", [](TCanvas& c) { Poly(c, {{1, 2}, {15, 2}, {9, 8}, {9, 14}, {7, 14}, {7, 8}, {1, 2}}, kInk); }},
      {"autoLockToolButton", [](TCanvas& c) {
         Box(c, 3, 7, 13, 15, kInk, kYellow);
         c.Brush().style = TBrushStyle::bsClear;
         Pen(c, kInk, 2);
         c.Arc(5, 1, 12, 11, 12, 7, 5, 7);
       }},
      // Hatches.
      {"SB_SelBlock", [](TCanvas& c) { Frame(c, 2, 2, 14, 14, kRed); Dot(c, 2, 2, kRed); Dot(c, 14, 14, kRed); }},
      {"SB_EditStroke", [](TCanvas& c) { Hatch(c); Pen(c, kRed, 2); Line(c, 9, 14, 15, 8); }},
      {"SB_EraseStroke", [](TCanvas& c) { Hatch(c); Pen(c, kRed, 2); Line(c, 4, 4, 12, 12); }},
      {"SB_StrokeBlock", [](TCanvas& c) { Hatch(c); }},
      {"SB_StrokeUBlock", [](TCanvas& c) { Hatch(c); Letter(c, 9, 5, "U", kRed); }},
      {"SB_FillBlock", [](TCanvas& c) { Box(c, 2, 3, 14, 13, kInk, kBlue); }},
      // The layers form.
      {"TB_SelectedView", [](TCanvas& c) {
         // The same stack of rhombi as in SB_Layer, with only the middle one, k = 1, in red.
         for (int k = 0; k < 3; ++k) Poly(c, {{1, 11 - 4 * k}, {8, 14 - 4 * k}, {15, 11 - 4 * k}, {8, 8 - 4 * k}, {1, 11 - 4 * k}}, k == 1 ? kRed : kGrey);
       }},
      {"addLayerToolButton", [](TCanvas& c) {
         Poly(c, {{1, 11}, {8, 14}, {15, 11}, {8, 8}, {1, 11}}, kInk);
         Letter(c, 4, -2, "+", kGreen);
       }},
      {"TB_LayerClear", [](TCanvas& c) {
         Poly(c, {{1, 11}, {8, 14}, {15, 11}, {8, 8}, {1, 11}}, kInk);
         Pen(c, kRed, 2);
         Line(c, 4, 1, 12, 7);
         Line(c, 12, 1, 4, 7);
       }},
      {"TB_LayerFreeze", [](TCanvas& c) {
         Pen(c, kBlue);
         Line(c, 8, 1, 8, 15);
         Line(c, 2, 4, 14, 12);
         Line(c, 14, 4, 2, 12);
       }},
      {"TB_UnFreeze", [](TCanvas& c) {
         Ring(c, 8, 8, 3, kYellow);
         Pen(c, kYellow);
         // Even k gives a horizontal ray and odd k a vertical one, while k / 2 picks the side: the
         // rays start at 15, 8, then 8, 15, then 1, 8 and 8, 1, and all end in the centre.
         for (int k = 0; k < 4; ++k) Line(c, 8 + (k % 2 ? 0 : 7 - 14 * (k / 2)), 8 + (k % 2 ? 7 - 14 * (k / 2) : 0), 8, 8);
       }},
      {"TB_Paint", [](TCanvas& c) {
         Box(c, 2, 2, 8, 8, kInk, kRed);
         Box(c, 8, 2, 14, 8, kInk, kGreen);
         Box(c, 2, 8, 8, 14, kInk, kBlue);
         Box(c, 8, 8, 14, 14, kInk, kYellow);
       }},
      {"TB_LIne", [](TCanvas& c) {
         Pen(c, kInk);
         Line(c, 1, 4, 15, 4);
         for (int x = 1; x < 15; x += 4) Line(c, x, 8, x + 2, 8);
         // Dashes 4 long from x = 1, 7 and 13; the last one runs past the right edge of the
         // bitmap.
         for (int x = 1; x < 15; x += 6) Line(c, x, 12, x + 4, 12);
       }},
      {"TB_AddLayers", [](TCanvas& c) {
         for (int k = 0; k < 2; ++k) Poly(c, {{1, 13 - 3 * k}, {8, 15 - 3 * k}, {15, 13 - 3 * k}}, kInk);
         Arrow(c, 8, 1, 8, 9, kGreen);
       }},
      // Programs.
      {"SB_RunKAVRO", [](TCanvas& c) {
         // Brush and pen share one colour, so the filled triangle shows no separate outline.
         c.Brush() = {kGreen, TBrushStyle::bsSolid};
         Pen(c, kGreen);
         c.Polygon({{4, 2}, {13, 8}, {4, 14}});
       }},
  };
  return glyphs;
}

}  // namespace

platform::TBitmap DrawViewPanelGlyph(std::string_view button) {
  platform::TBitmap b(16, 16);
  TCanvas& c = b.Canvas();
  // The whole bitmap gets the background first, so every pixel a picture leaves alone stays
  // transparent.
  c.Brush() = {kViewGlyphBackground, TBrushStyle::bsSolid};
  c.FillRect({0, 0, 16, 16});
  const auto& glyphs = Glyphs();
  // A name that is not in the table still gives a visible picture, the grey frame, so a button
  // without a drawing of its own does not look empty.
  if (const auto it = glyphs.find(button); it != glyphs.end()) it->second(c);
  else Frame(c, 1, 1, 15, 15, kGrey);
  return b;
}

}  // namespace kv::cad
