#pragma once
// The output layer: every drawer and drawing statement puts its geometry out here. Each
// primitive goes, in this order, (1) to a running DXF or XML export, (2) into the shell (the
// bounding box of what was output) while it is gathered, stopping there in shell-only mode,
// (3) into the current view unless drawing is off (the display form shows no drawing, or the
// graphics output is locked).
//
// The shell is the store's current shell (Dog.Shell: x min, y min, x max, y max).
#include <cstdint>
#include <string>
#include <string_view>

#include "core/real48.h"
#include "graphicsdb/format/dog_records.h"

namespace kv {

class TKGRView;

struct TDogOutputState {
  int32_t ExportMode = 0;  // 0 none, 1 DXF, 2 XML
  uint8_t ShellFlag = 0;
  uint8_t ShellOnly = 0;
  uint8_t OutlineText = 0;     // every text as its outline box
  double MinTextPixels = 0;    // texts drawn smaller show as their box
  uint8_t TextFrame = 0;       // a dragged record: its texts as their frames
};
extern TDogOutputState DogOut;

// What a running export receives; the export entry points fill them (null: not called).
struct TDogExportHooks {
  void (*Line)(double x1, double y1, double x2, double y2, int32_t layer, int32_t colour) = nullptr;
  void (*Arc)(double cx, double cy, double startAngle, double endAngle, double radius, int32_t layer,
              int32_t colour) = nullptr;
  void (*Circle)(double cx, double cy, double radius, int32_t layer, int32_t colour) = nullptr;
  void (*Text)(bool oem, std::string_view text, double height, double angle, double x, double y, int32_t layer,
               int32_t colour) = nullptr;
  // The XML export receives whole records of the kinds its filter takes (mode 2).
  void (*XmlRecord)(const uint8_t* record) = nullptr;
  void (*XmlArc)(double cx, double cy, double xs, double ys, double xe, double ye, double radius) = nullptr;
  // The DXF export receives contours as polylines (mode 1).
  void (*PolylineHead)(int32_t colour, int32_t layer) = nullptr;
  void (*Vertex)(double x, double y) = nullptr;
  void (*ArcVertex)(double x, double y, double radius, double cx, double cy, double nextX, double nextY) = nullptr;
  void (*EndSequence)() = nullptr;
};
extern TDogExportHooks DogExport;

// Drawing into the view is on.
bool DogDrawingOn();

// Below 255 a palette index, 255 the view's background (drawing in it erases), above an RGB.
void DogSetColor(int32_t colour);
void DogSetLineStyle(uint8_t style);

void DogOutLine(int32_t layer, double x1, double y1, double x2, double y2);
// By angles (radians); the radius's sign gives the direction.
void DogOutArc(int32_t layer, double cx, double cy, double startAngle, double endAngle, double radius);
// By end points: no export; start and end within 1e-4 draw the whole circle.
void DogOutArcShell(double cx, double cy, double xs, double ys, double xe, double ye, double radius);
// A radius not above 0 is drawn as 0.001.
void DogOutCircle(int32_t layer, int32_t colour, double cx, double cy, double radius);
// One line of text from (x, y) along `angle` (radians); font 1..10 of the base's font table.
// An empty text puts nothing out.
void DogOutText(bool oem, uint8_t font, std::string_view text, double height, double angle, double x, double y,
                uint8_t lineStyle, int32_t colour, int32_t layer);
// "$" separates lines (at most 40 of at most 80 characters); alignment 2 centres them.
void DogOutMultilineText(uint8_t font, uint8_t alignment, std::string_view text, double x, double y, double width,
                         double height, double textHeight, int32_t colour, int32_t layer);
void DogOutRect(int32_t layer, double x, double y, double width, double height);

struct TDogPixelRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// A picture file at (x, y); a missing one draws a 20 x 20 placeholder.
void DogOutBitmap(const std::string& fileName, bool visible, int32_t& width, int32_t& height, bool noScale,
                  bool transparent, int32_t transparentColour, double scale, double x, double y,
                  TDogPixelRect& drawn);
// The size in drawing units of a bitmap record's picture; false when it is hidden or missing.
bool DogBitmapExtent(const TDogBitmap& record, double& width, double& height);
// The file a bitmap record names (path text).
std::string DogBitmapFileName(std::string_view name);

void DogPointShell(double x, double y);
void DogArcShell(double cx, double cy, double xs, double ys, double xe, double ye, double radius);
void DogArcShellAngles(double cx, double cy, double startAngle, double endAngle, double radius);
// The corners of a width x height rectangle whose corner (0, 0) lies at (x, y), turned by
// `degrees` about it.
void DogRectShell(double degrees, double width, double height, double x, double y);

// Text width of font n (1..10) at height h; leaves the view's font, height and slant set.
double DogTextWidth(std::string_view text, uint8_t font, double height);
// The view's vector font in the base's font table, added when new; 0 when the table is full.
uint8_t DogFontNumber();

}  // namespace kv
