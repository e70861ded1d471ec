#pragma once
// The drawing panel's view of the geometry tables (the tables themselves are the geometric
// processor's): clearing and re-making them, the lower bounds of free element numbers, the
// searches the run-time asks for (KCADFind, KCADFindFreeInd, kcadSetFreeInd), the
// fixed-layout element records and the diagnostic dump. Every search looks at entries 11 to
// the top only: entries 1 to 10 hold a construction under way.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "core/dma.h"
#include "core/short_string.h"

namespace kv::cad {

// A named value of the definition interpreter ("A=5*2"): name and value text.
struct TKigiVariable {
  TShortStr<8> Name;
  TShortStr<20> Value;
};
static_assert(sizeof(TKigiVariable) == 30);
// Entries 0 .. top, made with the geometry tables.
extern std::unique_ptr<TDMA> KigiVariableTable;

// A 37-byte element record in the layout of a contour element record (TDogContourElement).
using TKigiElemRecord = std::array<uint8_t, 37>;

// The type codes of the run-time's element types.
enum : int32_t { kKigiPoint = 1, kKigiLine = 2, kKigiCircle = 3, kKigiContour = 12 };

// The lower bounds of free numbers (-1: none), points, lines, circles, contours.
struct TKigiFreeBounds {
  int32_t Point = -1, Line = -1, Circle = -1, Contour = -1;
  int32_t* Of(int32_t type);
};
TKigiFreeBounds& KigiFreeBounds();

// The world length of the catch zone; the drawing panel sets it from its scale.
double& KigiCatchTolerance();

// Services of the layers above, registered when they load: the program line whose graphics
// address is (page, offset), -1 for none (the debugger); the next number of a statement
// counter 14-17 (the view panel).
struct TKigiServices {
  std::function<int32_t(int32_t page, int32_t offset)> LineAtAddress;
  std::function<int32_t(int32_t type)> NextCounter;
};
TKigiServices& KigiServices();

// The tables with their reserved entries, the work file in `workFolder` (the scratch folder
// when empty).
void KigiCreateGeometryTables(const std::filesystem::path& workFolder = {});
void KigiDestroyGeometryTables();
// The geometry handed over anew: every table destroyed and made again.
void KigiResetGeometry();
// Every entry of points, lines, circles and contours free, their tops 10; the fourth table
// and the contour list stay.
void KigiClearGeometryTables();
// Any entry from 11 in use in points, lines, circles or contours.
bool KigiHasGeometry();

int32_t KigiFindFreeInd(int32_t type, int32_t& index);
void KigiSetFreeInd(int32_t type, int32_t index);
bool KigiFind(int32_t type, double& x, double& y, double& third, int32_t& index, int32_t page, int32_t offset,
              int32_t& line);

double KigiPointX(int32_t n);
double KigiPointY(int32_t n);
TKigiElemRecord KigiPointAsElem(int32_t n);
TKigiElemRecord KigiLineAsElem(int32_t n);
TKigiElemRecord KigiCircleAsElem(int32_t n);
std::vector<TKigiElemRecord> KigiKontAsElems(int32_t n);

// "KCAD.gps" (the contour list, unless the list keeps pages in that very file) and
// "KCADPF.gps" (contours 11 to the top) in `folder`.
void KigiDumpGeometryLists(const std::filesystem::path& folder);

}  // namespace kv::cad
