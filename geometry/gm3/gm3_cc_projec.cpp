// The space curve of two plane projections: each point lies on the line through a point of
// the first curve across the first plane, where its projection onto the second plane falls on
// the second curve.
#include <cmath>

#include "core/error_byte.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cc_members.h"
#include "geometry/gm3/gm3_cc_walker.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/gm3_vec_ops.h"

namespace kv {

namespace {

class TProjection {
 public:
  // False (error 71) when the two planes give no frame.
  bool Open(int16_t first, int16_t second) {
    if (!c1_.Open(first) || !c2_.Open(second)) return false;
    x2_ = c2_.ToSpace(1, 0, 0, 0), y2_ = c2_.ToSpace(0, 1, 0, 0);
    n1_ = space::Unit(space::Cross(c1_.ToSpace(1, 0, 0, 0), c1_.ToSpace(0, 1, 0, 0)));
    const TGm3Vec3 n2 = space::Unit(space::Cross(x2_, y2_));
    l_ = space::Unit(space::Cross(n1_, n2));
    w_ = space::Unit(space::Cross(n2, l_));
    if (std::fabs(space::Dot(w_, n1_)) < 1e-9) {
      ErrorByte = err::gm3::BadStretch;
      return false;
    }
    x0_ = c2_.X(), y0_ = c2_.Y();
    o2_ = c2_.ToSpace(x0_, y0_, 0, 1);
    return true;
  }
  TGm3CurveWalker& First() { return c1_; }
  const TGm3Vec3& Normal() const { return n1_; }
  // The point above the first curve's current point; false when the second curve has none.
  bool Sample(TGm3Vec3& s) {
    const TGm3Vec3 q = c1_.Point();
    const double d = space::Dot(l_, q - o2_);
    const double wx = space::Dot(w_, x2_), wy = space::Dot(w_, y2_);
    if (!c2_.CrossLine(-wy, wx, d + wy * x0_ - wx * y0_)) return false;
    const TGm3Vec3 c2 = c2_.Point();
    s = q + n1_ * (space::Dot(c2 - q, w_) / space::Dot(w_, n1_));
    return true;
  }

 private:
  TGm3CurveWalker c1_, c2_;
  TGm3Vec3 x2_{}, y2_{}, n1_{}, l_{}, w_{}, o2_{};
  double x0_ = 0, y0_ = 0;
};

}  // namespace

void Gm3CcProjec33(TGm3CcMemberCall& call) {
  int32_t count = GpsWritePos;
  call.First = call.Last = count;
  Gm3.WalkDirection = 1;
  Gm3.WalkReversed = 0;
  Gm3.CrossArc = 0;
  Gm3.CrossLastAngle = -1.0;
  const double stepValue = Gm3CcThrough48(call.Step);
  TProjection p;
  if (!p.Open(Gm3.Cc.CurveList[0], Gm3.Cc.CurveList[1])) return;
  TGm3CurveWalker& c1 = p.First();
  auto stopped = [&] {
    ErrorByte = err::gm3::ConstructionStopped;
    call.Last = count;
  };
  const int nodes = c1.Sections();
  for (int j = 0; j < nodes; ++j) {
    const double len = c1.SectionLength(j);
    const int points = Gm3CcSectionPoints(len, stepValue) + 1;
    const double step = len / (points - 1), h = 0.00333 * step;
    double at = 0;
    c1.MoveInSection(j, 0);
    for (int i = 1; i <= points; ++i) {
      // Three samples a little apart give the point and the curve's first two derivatives.
      TGm3Vec3 s1, s2, s3;
      if (!p.Sample(s1)) return stopped();
      c1.MoveInSection(j, at + h);
      if (!p.Sample(s2)) return stopped();
      c1.MoveInSection(j, at + 2 * h);
      if (!p.Sample(s3)) return stopped();
      const TGm3Vec3 d1 = (s2 - s1) * 30, d2 = (s3 - s2 * 2 + s1) * 900;
      const TGm3Vec3 dir = call.Shade ? p.Normal() : space::Cross(d1, d2);
      Gm3CcWritePoint(i == 1 ? s1 : s3, dir, i == points, count);
      if (i == points) break;
      at += i == 1 ? step - 2 * h : step;
      c1.MoveInSection(j, at);
    }
  }
  call.Last = count - 1;
}

}  // namespace kv
