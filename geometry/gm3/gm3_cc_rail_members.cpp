// Curves on a surface swept between two rails: at each point of the profile (x along the rails,
// y along the section curves, both fractions) a section plane is set through the first rail,
// cut with the second, and the section curve's point, scaled to the distance between the
// rails, set into that plane. One section curve, or two blended from the rails' start to
// their end. The plane is parallel to the first section curve's plane (PARALL), through the z
// axis (RADIAL) or normal to the first rail (NORMAL); PERPEN takes the second rail's point at
// the same fraction of its length.
#include <cmath>

#include "core/error_byte.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cc_members.h"
#include "geometry/gm3/gm3_cc_walker.h"
#include "geometry/gm3/gm3_curve_walk.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/gm3_vec_ops.h"

namespace kv {

namespace {

constexpr int kRailProfileOutside = err::gm3::KindUndeclared;  // 51

enum class TPlane { Parall, Radial, Normal, Perpen };

// A section curve and its reference vector: its local origin goes onto the first rail and the
// end of the vector onto the second.
struct TSection {
  TGm3CurveWalker Curve;
  double Rx = 1, Ry = 0, R = 1;
  // Local (x, y) in the reference frame.
  void Frame(double x, double y, double& a, double& b) const {
    a = x * Rx + y * Ry;
    b = -x * Ry + y * Rx;
  }
};

// The section plane at one place of the rails.
struct TFrame {
  TGm3Vec3 B1, N, S, T;
  double D = 0;
};

class TRailMember {
 public:
  TRailMember(TGm3CcMemberCall& call, TPlane plane, bool blended) : call_(call), plane_(plane), blended_(blended) {}
  void Run();

 private:
  bool Open();
  bool OpenSection(int16_t number, TSection& s);
  // The frame at the fraction xc of the rails, the walkers moved there.
  bool FrameAt(TGm3CurveWalker& r1, TGm3CurveWalker& r2, double xc, bool joint, TFrame& f);
  bool Recompute(double xc, bool joint);
  bool Point(double x, double y, int node, bool recompute, bool last);

  TGm3CcMemberCall& call_;
  TPlane plane_;
  bool blended_;
  TGm3CurveWalker rail1_, rail2_, profile_;
  TSection sec1_, sec2_;
  TGm3Vec3 fixedN_{};
  TFrame frame_;
  // Rates of the frame along the first rail's length: of B1, D S and D T.
  TGm3Vec3 dB1_{}, dS_{}, dT_{};
  double prevXc_ = 0;
  uint8_t fillet_ = 0;
  int32_t count_ = 0;
};

bool TRailMember::OpenSection(int16_t number, TSection& s) {
  if (!s.Curve.Open(number)) return false;
  const TGm3CurveHeader& h = s.Curve.Header();
  double rx, ry;
  if (h.ContrCount >= 1) {
    rx = h.Contr[0], ry = h.Contr[1];
  } else {
    TGm3CurveNode node{};
    Gm3GetObject(gm3kind::CurveNode, static_cast<uint16_t>(h.FirstNode), &node);
    rx = node.X, ry = node.Y;
  }
  s.R = std::hypot(rx, ry);
  if (s.R < 1e-9) {
    ErrorByte = err::gm3::SectionReferenceShort;
    return false;
  }
  s.Rx = rx / s.R, s.Ry = ry / s.R;
  return true;
}

bool TRailMember::Open() {
  const TGm3CcState& cc = Gm3.Cc;
  // Two rails, and one or two section curves: a further curve is no part of the construction.
  if (cc.BaseCount != 2 || cc.DriveCount != (blended_ ? 2 : 1)) {
    ErrorByte = err::gm3::DriveCountMismatch;
    return false;
  }
  if (!rail1_.Open(cc.CurveList[0]) || !rail2_.Open(cc.CurveList[1])) return false;
  if (!OpenSection(cc.CurveList[2], sec1_)) return false;
  if (blended_ && !OpenSection(cc.CurveList[3], sec2_)) return false;
  if (!profile_.Open(cc.CurveList[2 + cc.DriveCount])) return false;
  if (plane_ == TPlane::Parall) {
    const TGm3CurveWalker& c = sec1_.Curve;
    fixedN_ = space::Unit(space::Cross(c.ToSpace(1, 0, 0, 0), c.ToSpace(0, 1, 0, 0)));
    if (rail2_.Plane()) {
      const TGm3Vec3 n2 = space::Unit(space::Cross(rail2_.ToSpace(1, 0, 0, 0), rail2_.ToSpace(0, 1, 0, 0)));
      if (std::fabs(space::Dot(fixedN_, n2)) > 0.999999999) {
        ErrorByte = err::gm3::ConstructionStopped;
        return false;
      }
    }
  }
  return true;
}

bool TRailMember::FrameAt(TGm3CurveWalker& r1, TGm3CurveWalker& r2, double xc, bool joint, TFrame& f) {
  r1.MoveInSection(0, xc * r1.FirstLength());
  f.B1 = r1.Point();
  TGm3Vec3 b2;
  if (plane_ == TPlane::Perpen) {
    r2.MoveInSection(0, xc * r2.FirstLength());
    b2 = r2.Point();
  } else {
    switch (plane_) {
      case TPlane::Parall: f.N = fixedN_; break;
      case TPlane::Radial: {
        const double rho = std::hypot(f.B1.x, f.B1.y);
        if (rho < 1e-9) {
          ErrorByte = err::gm3::RailOnAxis;
          return false;
        }
        f.N = {-f.B1.y / rho, f.B1.x / rho, 0};
        break;
      }
      default: f.N = r1.Tangent(joint); break;
    }
    const double e = -space::Dot(f.N, f.B1);
    bool found;
    if (r2.Plane()) {
      const TGm3Vec3 o = r2.ToSpace(0, 0, 0, 1);
      found = r2.CrossLine(space::Dot(f.N, r2.ToSpace(1, 0, 0, 0)), space::Dot(f.N, r2.ToSpace(0, 1, 0, 0)), space::Dot(f.N, o) + e);
    } else {
      found = r2.CrossPlane(f.N, e);
    }
    if (!found) {
      ErrorByte = err::gm3::ConstructionStopped;
      return false;
    }
    b2 = r2.Point();
  }
  const TGm3Vec3 d = b2 - f.B1;
  f.D = space::Length(d);
  if (f.D > 1e-12) {
    f.S = d * (1 / f.D);
    if (plane_ == TPlane::Perpen) {
      // The plane across the rails' mean direction.
      const TGm3Vec3 m = r1.Tangent(joint) + r2.Tangent(joint);
      f.N = space::Unit(m - f.S * space::Dot(m, f.S));
    }
    f.T = space::Cross(f.N, f.S);
  } else {
    f.S = f.T = {0, 0, 0};
  }
  return true;
}

bool TRailMember::Recompute(double xc, bool joint) {
  if (!FrameAt(rail1_, rail2_, xc, joint, frame_)) return false;
  // The rates along the rails from a second frame a short way on (behind near the end).
  const double l1 = rail1_.FirstLength();
  const double h = 1e-4;
  const double sign = xc + h < 0.999999 ? 1 : -1;
  TGm3CurveWalker r1 = rail1_, r2 = rail2_;
  const int32_t arc = Gm3.CrossArc;
  const double arcEnd = Gm3.CrossEndAngle, arcLast = Gm3.CrossLastAngle;
  TFrame g;
  const uint8_t error = ErrorByte;
  const bool ok = FrameAt(r1, r2, xc + sign * h, false, g);
  Gm3.CrossArc = arc, Gm3.CrossEndAngle = arcEnd, Gm3.CrossLastAngle = arcLast;
  ErrorByte = error;
  const double k = l1 > 0 ? 1 / (sign * h * l1) : 0;
  if (ok) {
    const double r = sec1_.R;
    dB1_ = (g.B1 - frame_.B1) * k;
    dS_ = (g.S * (g.D / r) - frame_.S * (frame_.D / r)) * k;
    dT_ = (g.T * (g.D / r) - frame_.T * (frame_.D / r)) * k;
  } else {
    dB1_ = rail1_.Tangent(joint);
    dS_ = dT_ = {0, 0, 0};
  }
  return true;
}

bool TRailMember::Point(double x, double y, int node, bool recompute, bool last) {
  const bool fine = plane_ == TPlane::Normal || plane_ == TPlane::Perpen;
  const double hi = fine ? 1.0000001 : 1.00001, clamp = fine ? 0.9999999 : 0.99999;
  if (x < -1e-6 || x > hi || y < -1e-6 || y > hi) {
    ErrorByte = kRailProfileOutside;
    return false;
  }
  auto clamped = [&](double v) { return v > clamp ? clamp : (v < 0 ? 0 : v); };
  const double xc = clamped(x), yc = clamped(y);
  if (recompute || std::fabs((xc - prevXc_) * rail1_.FirstLength()) > 1e-6) {
    if (!Recompute(xc, x > clamp)) return false;
  }
  prevXc_ = xc;
  // The section curves at the fraction yc.
  sec1_.Curve.MoveInSection(0, yc * sec1_.Curve.FirstLength());
  if (blended_) sec2_.Curve.MoveInSection(0, yc * sec2_.Curve.FirstLength());
  const bool joint = y > clamp;
  double a1, b1, ta1, tb1;
  sec1_.Frame(sec1_.Curve.X(), sec1_.Curve.Y(), a1, b1);
  const TGm3Vec3 t1 = sec1_.Curve.LocalTangent(joint);
  sec1_.Frame(t1.x, t1.y, ta1, tb1);
  double a = a1, b = b1, ta = ta1, tb = tb1;
  if (blended_) {
    double f = xc;
    if (fillet_ == 2) {
      double v = 0;
      uint8_t constant = 1;
      Gm3LawValueAt(static_cast<uint16_t>(node), v, constant, xc);
      if (constant) fillet_ = 1;
      else f = v;
    }
    if (fillet_ == 1) f = f * f * (3 - 2 * f);
    double a2, b2, ta2, tb2;
    sec2_.Frame(sec2_.Curve.X(), sec2_.Curve.Y(), a2, b2);
    const TGm3Vec3 t2 = sec2_.Curve.LocalTangent(joint);
    sec2_.Frame(t2.x, t2.y, ta2, tb2);
    const double q = sec1_.R / sec2_.R;
    a = a1 + (q * a2 - a1) * f, b = b1 + (q * b2 - b1) * f;
    ta = ta1 + (ta2 - ta1) * f, tb = tb1 + (tb2 - tb1) * f;
  }
  const double s = frame_.D / sec1_.R;
  TGm3Vec3 p = frame_.B1, u, v = dB1_;
  if (s > 1e-6) {
    p = frame_.B1 + (frame_.S * a + frame_.T * b) * s;
    u = frame_.S * ta + frame_.T * tb;
    v = dB1_ + dS_ * a + dT_ * b;
  } else {
    u = sec1_.Curve.ToSpace(t1.x, t1.y, 0, 0);
  }
  Gm3CcWritePoint(p, call_.Shade ? u : space::Cross(v, u), last, count_);
  return true;
}

void TRailMember::Run() {
  call_.First = call_.Last = count_ = GpsWritePos;
  Gm3.WalkDirection = 1;
  Gm3.WalkReversed = 0;
  Gm3.CrossArc = 0;
  Gm3.CrossLastAngle = -1.0;
  fillet_ = blended_ ? call_.FilletMode : 0;
  if (!Open()) return;
  const int nodes = profile_.Sections();
  for (int i = 0; i < nodes; ++i) {
    const double l = profile_.SectionLength(i);
    int n = Gm3CcSectionPoints(l, call_.Step);
    const double step = l / n;
    const bool lastNode = i + 1 == nodes;
    if (lastNode) ++n;
    for (int k = 0; k < n; ++k) {
      const bool last = k + 1 == n;
      // Each node recomputes its section at its first point.
      if (!Point(profile_.X(), profile_.Y(), i + 1, k == 0, last)) {
        call_.Last = count_;
        return;
      }
      if (!(lastNode && last)) profile_.MoveInSection(i + (last ? 1 : 0), last ? 0 : (k + 1) * step);
    }
  }
  call_.Last = count_ - 1;
}

void RunRails(TGm3CcMemberCall& call, TPlane plane, bool blended) {
  if (!blended) call.Step = Gm3CcThrough48(call.Step);
  TRailMember(call, plane, blended).Run();
}

}  // namespace

void Gm3CcRailMember211(TGm3CcMemberCall& call) { RunRails(call, TPlane::Parall, false); }
void Gm3CcRailMember212(TGm3CcMemberCall& call) { RunRails(call, TPlane::Radial, false); }
void Gm3CcRailMember213(TGm3CcMemberCall& call) { RunRails(call, TPlane::Normal, false); }
void Gm3CcRailMember214(TGm3CcMemberCall& call) { RunRails(call, TPlane::Perpen, false); }
void Gm3CcRailMember221(TGm3CcMemberCall& call) { RunRails(call, TPlane::Parall, true); }
void Gm3CcRailMember222(TGm3CcMemberCall& call) { RunRails(call, TPlane::Radial, true); }
void Gm3CcRailMember223(TGm3CcMemberCall& call) { RunRails(call, TPlane::Normal, true); }
void Gm3CcRailMember224(TGm3CcMemberCall& call) { RunRails(call, TPlane::Perpen, true); }

}  // namespace kv
