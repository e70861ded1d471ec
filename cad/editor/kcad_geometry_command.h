#pragma once
// The run-time's command 6: a stream of typed geometry records (points, lines, circles)
// becomes definitions of the drawing's program, each one added as a program line by the
// debugger and interpreted into the geometry tables at once.
//
// Records, little-endian and packed, each after an int16 kind word:
//   1 point   int16 number, 6 bytes, float64 X, Y            (24 bytes)
//   2 line    int16 number, 6 bytes, float64 A, B, C         (32 bytes)
//   3 circle  int16 number, 6 bytes, float64 X, Y, R         (32 bytes)
//   12 contour header (16 bytes) and its 44-byte elements: read past
// Any other kind word carries nothing further.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv::cad {

// The debugger's line operations, registered by the debugger form; without them the command
// changes nothing.
struct TKcadDebuggerLines {
  // Before the records: the run-time's GPS position of this interaction, the program marked
  // as the drawing's and as changed by code, run again.
  std::function<void()> BeginGeometry;
  // One program line defining element `value` of kind `kind` (7 point, 8 line, 9 circle).
  std::function<void(const std::string& text, int kind, int32_t value)> AddDefinitionLine;
  // After the records: the mark cleared, the program run again, the caret at the last line.
  std::function<void()> EndGeometry;

  // The drawing panel's constructions. A finished one: the named definitions it made on the
  // way and then its element's own line (kind 7, 8 or 9, and its number).
  std::function<void(const std::vector<std::string>& lines, int kind, int32_t number)> AddConstruction;
  // A line appended to the program; its index.
  std::function<int32_t(const std::string& text)> AddProgramLine;
  // A finished contour of the contour table.
  std::function<void(int32_t contour)> AddKontDefinition;
  // A contour of the run-time's command 6: its elements as the command carries them (44 bytes
  // each) become a contour of the table and its definition line.
  std::function<void(const uint8_t* elements, int32_t count)> AddContourRecords;
  // The definition of an element removed from the program.
  std::function<void(int kind, int32_t number)> DeleteElementDefinition;
  std::function<void()> RunProgram;
  // A point typed by coordinates in the value editor while one waits: its definition text
  // ("X5,Y7") and values.
  std::function<bool(std::string& text, double& x, double& y)> TypedPoint;
};
TKcadDebuggerLines& KcadDebuggerLines();

// A number as program text: `digits` after the point, trailing zeros and point removed.
std::string KcadFloatToStr(double v, int digits);

// The definition texts of the three kinds.
std::string KcadPointDefinition(int32_t n, double x, double y, int digits);
std::string KcadLineDefinition(int32_t n, double a, double b, double c, int digits);
std::string KcadCircleDefinition(int32_t n, double x, double y, double r, int digits);

// Command 6 over `length` bytes; numbers written with 8 digits whatever the precision setting.
void KcadGeometryIntoProgram(const void* data, int32_t length);

}  // namespace kv::cad
