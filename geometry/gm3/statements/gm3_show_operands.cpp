/*
 * Turns operand cells into checked object numbers and line counts, and turns a body into the iso
 * lines of its faces. Gm3BodyOperandToLines reads the body's number and counts, then
 * Gm3BodyToLines walks the face chain and opens, draws and closes one surface at a time. Failures
 * go to ErrorByte and leave the outputs as they were. The cell index moves only over cells that
 * were consumed, so the caller's loop can go on from it.
 */
#include "geometry/gm3/statements/gm3_show_operands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/error_byte.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_display_file.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/statements/gm3_show.h"
#include "geometry/gm3/statements/gm3_solid_faces.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/surfaces/gm3_surface_types.h"

namespace kv {

bool Gm3ShowSurfaceOperand(double value, uint8_t& number, TGm3SurfaceHeader& header) {
  const int32_t n = value > 0 && value <= 250 ? static_cast<int32_t>(std::lround(value)) : 0;
  TGm3IndexEntry entry{};
  // A value below one half rounds to 0, which the store would take for surface 1.
  if (n >= 1) Gm3GetObject(gm3kind::SurfaceIndex, static_cast<uint16_t>(n), &entry);
  if (n < 1 || entry.State < 2) {
    ErrorByte = err::gm3::SurfaceUndefined;
    return false;
  }
  number = static_cast<uint8_t>(n);
  Gm3GetSurface(number, header);
  return true;
}

uint8_t Gm3ShowCurveOperand(double value, int32_t& number) {
  // The bound lets 65535.4 round down to 65535, the largest number the 16-bit object calls below
  // can take.
  const int32_t n = value > 0 && value < 65535.5 ? static_cast<int32_t>(std::lround(value)) : 0;
  TGm3IndexEntry entry{};
  if (n >= 1) Gm3GetObject(gm3kind::CurveIndex, static_cast<uint16_t>(n), &entry);
  if (n < 1 || entry.State == 0) {
    ErrorByte = err::gm3::CurveUndefined;
    return 0;
  }
  number = n;
  return entry.State;
}

bool Gm3TakeCount(int32_t& i, int32_t& count) {
  const TStatementArgs& a = Gm3.Args;
  if (!a.IsNumberAt(i + 1) || !(a.NumberAt(i + 1) > 0)) return false;
  ++i;
  // A count in (0, 1) would leave the lines without a step.
  count = static_cast<int32_t>(std::clamp(std::trunc(a.NumberAt(i)), 1.0, 1e6));
  return true;
}

void Gm3ShdOpenForGrid(const TGm3SurfaceHeader& header) {
  const int64_t records = static_cast<int64_t>(header.ShdNext) - header.ShdFirst;
  const int64_t points = static_cast<int64_t>(header.LastRecord) - header.FirstRecord + 1;
  // ShdNext is one past the last record while LastRecord is inclusive: grid records 10 to 19 are
  // 10 points and fit display records 5 up to 15.
  if (records == points) Gm3ShdOpenWrite(header.ShdFirst, header.ShdNext);
  else Gm3ShdOpenWrite(0, 0);
}

namespace {

// The cells a face's own step gives, times the density factor, at least 1.
int32_t OwnCount(double step, double factor) {
  // Step 0.3 gives trunc(3.33) = 3 cells, and a factor of 2 makes them 6. A factor of 0 still
  // leaves one cell.
  const double cells = step > 0 ? std::trunc(std::min(1.0 / step, 1e6)) : 1;
  return static_cast<int32_t>(std::clamp(std::nearbyint(cells * factor), 1.0, 1e6));
}

}  // namespace

bool Gm3BodyToLines(bool as, int32_t number, int32_t c1, int32_t c2, bool explicitCounts, double factor) {
  std::vector<TGm3Face> faces;
  if (!Gm3ReadFaceChain(as, number, faces)) {
    ErrorByte = err::gm3::PointOrLineUndefined;
    return false;
  }
  for (const TGm3Face& f : faces) {
    if (!Gm3OpenSurfaceByType(f.Type, f.Number)) continue;
    const int32_t u = explicitCounts ? c1 : OwnCount(f.StepU, factor);
    const int32_t v = explicitCounts ? c2 : OwnCount(f.StepV, factor);
    if (f.Whole == 0) Gm3CellsToBase(f.Type, f.Number, f.Cells, u, v);
    else Gm3SurfaceIsoToBase(f.Type, f.Number, u, v);
    Gm3CloseSurfaceByType(f.Type, f.Number);
  }
  return true;
}

void Gm3BodyOperandToLines(bool as, int32_t& i, double factor) {
  if (Gm3.Args.NumberAt(i) <= 0) {
    ErrorByte = err::gm3::SurfaceUndefined;
    return;
  }
  const int32_t n = Gm3RoundedAt(i);
  int32_t c1 = 5, c2 = 5;
  const bool explicitCounts = Gm3TakeCount(i, c1);
  // Counts 8 and 4 give 8 x 4, and a lone 8 gives 8 x 8. With no count the 5 x 5 goes unused,
  // because each face then takes its own steps.
  if (!explicitCounts || !Gm3TakeCount(i, c2)) c2 = c1;
  Gm3BodyToLines(as, n, c1, c2, explicitCounts, factor);
}

}  // namespace kv
