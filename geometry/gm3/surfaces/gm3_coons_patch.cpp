/*
 * Blends four boundary curves into a grid of points and emits it row by row. The curves are all
 * opened first, so a missing one ends the call before anything is emitted. The drives are sampled
 * once into lists, while the bases are walked along with the rows. Each point is the sum of the
 * two blended curve pairs less the blended corners, and an offset adds the partial derivatives
 * needed for a normal.
 */
#include "geometry/gm3/surfaces/gm3_coons_patch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/real48.h"
#include "geometry/gm3/gm3_cc_walker.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"

namespace kv {

namespace {

using TCoonsVec = TGm3Vec3;

struct TBoundary {
  TGm3CurveWalker Walker;
  TCoonsVec Start, End;
  double Length = 0;
};

bool OpenBoundary(TBoundary& b, int16_t curve) {
  if (!b.Walker.Open(curve)) return false;
  b.Walker.Start();
  b.Start = b.Walker.Point();
  TGm3CurveNode node{};
  Gm3GetObject(gm3kind::CurveNode, static_cast<uint16_t>(b.Walker.Header().FirstNode), &node);
  // The end is taken from the stored node instead of walking the curve; a plane curve's node is
  // 2-D and has to be lifted into space first.
  b.End = b.Walker.Plane() ? b.Walker.ToSpace(node.X, node.Y, 0, 1) : TCoonsVec{node.X, node.Y, node.Z};
  b.Length = b.Walker.FirstLength();
  return true;
}

struct TCoonsSample {
  TCoonsVec P, T;
};

}  // namespace

double Gm3CoonsBlend(double x) {
  x = Through48(x);
  // Falls from 1 at x = 0 through 0.5 at 0.5 to 0 at 1, with zero slope at both ends.
  return Through48(x * x * (2 * x - 3) + 1);
}

double Gm3CoonsBlendSlope(double x) {
  x = Through48(x);
  return Through48(6 * x * (x - 1));
}

bool Gm3CoonsPatch(const TGm3SurfaceHeader& h, int16_t base1, int16_t base2, int16_t drive1, int16_t drive2) {
  TBoundary b1, b2, d1, d2;
  if (!OpenBoundary(b1, base1) || !OpenBoundary(b2, base2) || !OpenBoundary(d1, drive1) ||
      !OpenBoundary(d2, drive2))
    return false;
  // The pairing fixes the directions: both bases must run from drive 1 to drive 2, and both drives
  // from base 1 to base 2.
  const TCoonsVec p00 = (b1.Start + d1.Start) * 0.5, p10 = (b1.End + d2.Start) * 0.5;
  const TCoonsVec p01 = (b2.Start + d1.End) * 0.5, p11 = (b2.End + d2.End) * 0.5;
  const int32_t n = Gm3CcSectionPoints(std::min(b1.Length, b2.Length), h.Step1);
  const int32_t m = Gm3CcSectionPoints(std::min(d1.Length, d2.Length), h.Step2);
  // Opposite curves share one count but keep their own step: bases of 10 and 12 in 5 parts advance
  // by 2 and 2.4.
  const double sb1 = Through48(b1.Length / n), sb2 = Through48(b2.Length / n);
  const double sd1 = Through48(d1.Length / m), sd2 = Through48(d2.Length / m);
  // The drives' points and tangents forward; a reversed row reads them back.
  const auto drive = [m](TBoundary& d, double step) {
    std::vector<TCoonsSample> out;
    d.Walker.Start();
    for (int32_t j = 0; j <= m; ++j) {
      // A drive shrunk to a point has no length to walk and repeats its start.
      if (j > 0 && step > 1e-9) d.Walker.Move(step);
      out.push_back({d.Walker.Point(), d.Walker.Tangent(false)});
    }
    return out;
  };
  const std::vector<TCoonsSample> e1 = drive(d1, sd1), e2 = drive(d2, sd2);
  const bool offset = std::abs(h.Offset) > 1e-9;
  const uint8_t pen = h.GridKind == 'w' ? 1 : 0;
  bool forward = true;
  b1.Walker.Start(), b2.Walker.Start();
  for (int32_t i = 0; i <= n; ++i) {
    const double s = Through48(static_cast<double>(i) / n);
    const TCoonsVec pb1 = b1.Walker.Point(), pb2 = b2.Walker.Point();
    const TCoonsVec tb1 = b1.Walker.Tangent(i == n), tb2 = b2.Walker.Tangent(i == n);
    const double q = Gm3CoonsBlend(s), r = 1 - q, qs = Gm3CoonsBlendSlope(s);
    const double sigma = forward ? 1 : -1;
    for (int32_t k = 0; k <= m; ++k) {
      const int32_t j = forward ? k : m - k;
      const double t = Through48(static_cast<double>(j) / m);
      const double v = Gm3CoonsBlend(t), w = 1 - v, z = forward ? Gm3CoonsBlendSlope(t) : -Gm3CoonsBlendSlope(t);
      const TCoonsSample& a = e1[static_cast<size_t>(j)];
      const TCoonsSample& c = e2[static_cast<size_t>(j)];
      // Without the corner terms the corners would count twice. Where curves miss each other, as
      // with starts at 0 and 0.2, the corner is 0 + 0.2 - 0.1 = 0.1, their mean.
      TCoonsVec p = pb1 * v + pb2 * w + a.P * q + c.P * r - (p00 * q + p10 * r) * v - (p01 * q + p11 * r) * w;
      uint8_t flag = k == m ? kGm3EndOfRun : 0;
      if (offset) {
        const TCoonsVec ta = forward ? a.T : -a.T, tc = forward ? c.T : -c.T;
        // Multiplying by the curve length turns a tangent per unit length into a derivative over
        // the 0 to 1 parameter.
        const TCoonsVec ps = tb1 * (v * b1.Length) + tb2 * (w * b2.Length) + (a.P - c.P) * qs -
                      ((p00 - p10) * v + (p01 - p11) * w) * qs;
        const TCoonsVec pt = (pb1 - pb2) * z + ta * (q * d1.Length) + tc * (r * d2.Length) -
                      ((p00 - p01) * q + (p10 - p11) * r) * z;
        const TCoonsVec cr = space::Cross(ps, pt);
        const double l = space::Length(cr);
        if (l <= 1e-8) flag |= 8;
        else p = p + cr * (sigma * h.Offset / l);
      }
      Gm3EmitPoint({flag, p.x, p.y, p.z}, pen);
    }
    forward = pen == 0 ? !forward : true;
    if (i < n) b1.Walker.Move(sb1), b2.Walker.Move(sb2);
  }
  return true;
}

}  // namespace kv
