#pragma once
// The export entry points: the current segment drawn through the drawers with the output
// layer in an export mode, its primitives taken by the line senders, filtered by the kind of
// the record being drawn, and written as DXF. And the editor's switch of drawing output.
#include <array>
#include <cstdint>
#include <string>

namespace kv {

// Flag 1..17 of a record code (0: never sent).
int DogExportKind(uint8_t code);
// The DXF colour of a colour index.
int32_t DogDxfColour(int32_t colour);

struct TDogDxfExport {
  std::string File, Template;  // an empty template: "stub.dxf" of the library folder
  bool UseWindow = false;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int32_t Decimals = 2;
  std::array<uint8_t, 17> Kinds{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // The editor's own points, circles and contours, each kind with the colour it takes.
  bool Points = false, Circles = false, Contours = false;
  int32_t PointsColour = 0, CirclesColour = 0, ContoursColour = 0;
};
// 0, 137 (the file could not be made or written) or 138 (the template is not usable).
int32_t DogExportDxf(const TDogDxfExport& request);

void DogLockGraphOutput();
void DogRestoreGraphOutput();

}  // namespace kv
