// Corner links of the working contour taken out where the contour converges: the neighbours
// of such a link are cut at their intersection, so that the tool path keeps a sharp corner
// there; at diverging corners the link stays.
#include <cstdlib>

#include "core/error_byte.h"
#include "geometry/nc/tps_geometry.h"
#include "geometry/nc/tps_offset_contour.h"
#include "geometry/nc/tps_state.h"

namespace kv {

namespace {

bool CornerIsStart(const TGpsElement& e) { return std::abs(e.Kind) == 1; }
bool IsLink(const TGpsElement& e) { return e.Word2 == kTpsCornerLink; }

}  // namespace

void TpsTrimCornerLinks(double side) {
  std::vector<TGpsElement>& w = Tps().WorkingContour;
  TTpsRegisters& g = Tps().Reg;
  for (size_t j = 1; j + 2 < w.size(); ++j) {
    const TGpsElement r0 = w[j - 1], r1 = w[j], r2 = w[j + 1], r3 = w[j + 2];
    if (!IsLink(r1) || CornerIsStart(r0) || IsLink(r0) || CornerIsStart(r2) || IsLink(r2)) continue;
    double ux = 0, uy = 0, vx = 0, vy = 0;
    TpsTangentAtPoint(r0, ux, uy, r1.X, r1.Y);
    TpsTangentAtStart(r2, vx, vy, r3.X, r3.Y);
    TpsCornerAngle(ux, uy, vx, vy, side);
    if (g.Diverging) continue;
    if (std::abs(r2.Kind) == 2) TpsIntersectWithLine(r0, r2, r1.X, r1.Y);
    else TpsIntersectWithArc(r0, r2, r1.X, r1.Y);
    if (ErrorByte != 0) continue;
    w[j + 1].X = g.NX;
    w[j + 1].Y = g.NY;
    w.erase(w.begin() + static_cast<std::ptrdiff_t>(j));
    --j;
  }
  ErrorByte = 0;
}

}  // namespace kv
