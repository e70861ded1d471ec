#pragma once
// The tool drawn at the ends of each move: its profile from the tool values, its wireframe
// captured once as line elements of the element file, and the image those lines make, shifted
// to each tool point. In XOR mode the image drawn twice at one place is gone again.
#include <cstdint>

namespace kv {

// The profile of the current tool radius, corner radius, angle and length; the corner is cut
// into steps that suit the window's scale (at most 89 of them).
void TpsComputeToolProfile();
// The corner step in radians for corner radius r: finer the larger the corner shows.
double TpsCornerStep(double r);
// Builds the image again: the wireframe is drawn through the 3-D view with the line capture
// on, and the captured elements are read back relative to the projected tool point.
void TpsBuildToolImage();
// The tool at (x, y, z) in view coordinates in the given colour (XOR mode: the tool colour),
// when the tool is shown and has a size; the image is rebuilt when the view has changed.
void TpsDrawTool(int32_t colour, double x, double y, double z);

// What a tool change (LOADTL, its replay) gives the tool.
struct TTpsToolValues {
  double Radius = 0, Corner = 0, Angle = 0, Length = 0;  // the angle in radians
  uint8_t Plane = 0;  // the display axis order the tool stands in
  bool Outline = false;
  int32_t OutlineFirst = 0, OutlineLast = 0;
  int32_t Colour = 0, SecondColour = 0;  // 0: the colour stays
};
// The tool changed at the current point: the previous one erased (drawn in the second tool
// colour) unless no tool was drawn yet, the values taken, the profile and the image built,
// the new tool drawn in the tool colour.
void TpsChangeTool(const TTpsToolValues& v);

}  // namespace kv
