// SS n = ADDUP, SS k ..., STEP s [, A a] [, TOOL = R ...]: the operands are read here, the
// envelope built by the surfaces.
#include <cmath>
#include <vector>

#include "core/error_byte.h"
#include "core/real48.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/statements/gm3_derived_statements.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/surfaces/gm3_addup.h"

namespace kv {

namespace {

constexpr size_t kMostAddupSurfaces = 250;

}  // namespace

void Gm3SsAddup() {
  namespace e = err::gm3;
  const int w = Gm3.Args.Word, count = Gm3.Args.Count;
  int32_t n = 0;
  if (!Gm3.Args.IsNumberAt(w + 1) || !(Gm3.Args.NumberAt(w + 1) > 0) || !Gm3ObjectNumber(Gm3.Args.NumberAt(w + 1), 250, n)) {
    ErrorByte = e::SurfaceNumberInvalid;
    return;
  }
  std::vector<int32_t> surfaces;
  bool stepGiven = false, tool = false;
  double step = 0, angle = 90;
  TGm3ToolShape shape;
  for (int i = w + 4; i <= count; ++i) {
    const int16_t t = Gm3.Args.TagAt(i);
    if (t == gm3word::SS || t == gm3word::As) {
      const double v = Gm3.Args.NumberAt(i);
      int32_t k = 0;
      if (t == gm3word::SS) {
        TGm3IndexEntry entry{};
        if (v > 0 && Gm3ObjectNumber(v, 250, k)) Gm3GetObject(gm3kind::SurfaceIndex, static_cast<uint16_t>(k), &entry);
        if (entry.State < 2) {
          ErrorByte = e::SurfaceUndefined;
          return;
        }
      } else {
        // A body's first face takes part once bodies of surface faces are kept; until then
        // there is no body to find.
        ErrorByte = v > 0 ? e::PointOrLineUndefined : e::SurfaceUndefined;
        return;
      }
      if (surfaces.size() == kMostAddupSurfaces) {
        ErrorByte = e::TooManySurfaces;
        return;
      }
      surfaces.push_back(k);
    } else if (t == gm3word::Step) {
      step = Through48(Gm3.Args.NumberAt(i));
      stepGiven = true;
    } else if (t == gm3word::A) {
      angle = Through48(Gm3.Args.NumberAt(i));
    } else if (t == gm3word::Tool) {
      if (const int error = Gm3ToolReadShape(shape, i, count)) {
        ErrorByte = static_cast<uint8_t>(error);
        return;
      }
      tool = true;
    }  // any other cell is passed over
  }
  if (!stepGiven || std::abs(step) < 0.01) {
    ErrorByte = e::NoStep;
    return;
  }
  if (surfaces.empty()) return;
  const TGm3AddupStatus s = Gm3AddupBuild(surfaces, static_cast<uint8_t>(n), tool ? &shape : nullptr, step, angle);
  if (s == TGm3AddupStatus::NotOpen) ErrorByte = e::CurveSpanMismatch;  // 54: the sampler could not open it
  else if (s != TGm3AddupStatus::Ok) ErrorByte = static_cast<uint8_t>(s);
}

}  // namespace kv
