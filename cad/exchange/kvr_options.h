#pragma once
// The options and counters of one DXF import (one import at a time), the number formats of
// the program text it writes, and the mapping of DXF layers, colours and line types onto the
// system's.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv::cad {

struct TKvrOptions {
  int32_t ColourIndex = 0;
  int32_t Precision = 6;
  bool ProgramText = true;
  double ApproxTol = 0.05;
  bool DirectPolylines = false;
  int32_t RecAddr = -1, RecAddr2 = -1;
  bool ContoursOnly = false;
  bool DimsAsSets = false;
  bool DosText = false;
  int32_t NextP = 1, NextL = 1, NextC = 1, NextK = 1;
  int32_t CurLayer = -1, CurColour = -1, CurStyle = -1;
  int32_t FontNo = 1;
  // The kind of the editor page imported into (3: a project page of an XML base).
  int32_t PageKind = 0;
  std::string EntityName, SectionName;
};
extern TKvrOptions KvrOptions;

struct TKvrLayer {
  int32_t Id = 0;
  std::string Name;
  int32_t Colour = 0;
  std::string LineType;
};
extern std::vector<TKvrLayer> KvrLayerTable;

// Fixed with Precision decimals, '.' as the point, trailing zeros and a trailing point
// dropped ("-0" stays).
std::string KvrFormatReal(double x);
std::string KvrFormatInt(int64_t n);

// The 1-based position of the layer name in the table (1 when absent); on a project page the
// entry's layer id.
int32_t KvrLayerNumber(std::string_view name);
// The system colour of a DXF colour, 256 (BYLAYER) resolved through the layer's entry.
int32_t KvrColour(int32_t dxfColour, std::string_view layerName);
// The system line style (1 solid, 2 thin, 3 dashed, 4 dash-dot) of a line type name (Windows-1251),
// "BYLAYER" resolved through the layer's entry.
int32_t KvrLineStyle(std::string_view lineType, std::string_view layerName);

}  // namespace kv::cad
