#pragma once
// What every sweep member shares: the samples of a curve walked by equal spacing and the
// writer of a grid's rows, which moves each point by the header's offset along the unit
// normal times the row sign and flags a vanishing normal 8.
#include <cstdint>
#include <vector>

#include "geometry/gm3/gm3_cc_walker.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/gm3_records.h"

namespace kv {

struct TGm3SweepSample {
  TGm3Vec3 P, T;  // point and unit tangent
};

class TGm3SweepRowWriter {
 public:
  explicit TGm3SweepRowWriter(const TGm3SurfaceHeader& h) : Offset_(h.Offset), Pen_(h.GridKind == 'w' ? 1 : 0) {}
  bool Serpentine() const { return Pen_ == 0; }
  // The point s with the normal unit(su x sv); `last` ends the row (flag 2).
  void Emit(const TGm3Vec3& s, const TGm3Vec3& su, const TGm3Vec3& sv, double sigma, bool last,
            uint8_t extra = 0) const {
    const TGm3Vec3 c = space::Cross(su, sv);
    const double l = space::Length(c);
    uint8_t flag = static_cast<uint8_t>((last ? kGm3EndOfRun : 0) | extra);
    TGm3Vec3 p = s;
    if (l <= 1e-8) flag |= 8;
    else p = s + c * (Offset_ * sigma / l);
    Gm3EmitPoint({flag, p.x, p.y, p.z}, Pen_);
  }

 private:
  double Offset_;
  uint8_t Pen_;
};

// n + 1 samples over the curve's first section, in space or in its own coordinates.
std::vector<TGm3SweepSample> Gm3SweepSamples(TGm3CurveWalker& w, int32_t n, bool local);

}  // namespace kv
