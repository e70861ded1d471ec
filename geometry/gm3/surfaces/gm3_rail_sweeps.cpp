#include "geometry/gm3/surfaces/gm3_rail_sweeps.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/gm3/gm3_cc_walker.h"
#include "geometry/gm3/gm3_curve_walk.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/surfaces/gm3_sweep_rows.h"

namespace kv {

namespace {

using TRailStatus = TGm3SweepStatus;

// The profile's anchor: the header's pair when it has one, else the end of its first section.
void RailProfileAnchor(const TGm3CurveWalker& b, double& g, double& h) {
  if (b.Header().ContrCount != 0) {
    g = b.Header().Contr[0], h = b.Header().Contr[1];
    return;
  }
  TGm3CurveNode node{};
  Gm3GetObject(gm3kind::CurveNode, static_cast<uint16_t>(b.Header().FirstNode), &node);
  g = node.X, h = node.Y;
}

struct TRailAxes {
  TGm3Vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
};

TRailAxes RailPlaneAxes(const TGm3CurveWalker& w) {
  if (!w.Plane()) return {};
  TRailAxes a;
  a.X = space::Unit(w.ToSpace(1, 0, 0, 0)), a.Y = space::Unit(w.ToSpace(0, 1, 0, 0));
  a.Z = space::Unit(space::Cross(a.X, a.Y));
  return a;
}

// Rail 2 walked on to its crossing with the plane through `at` of normal n.
bool RailCrossSection(TGm3CurveWalker& r, const TGm3Vec3& n, const TGm3Vec3& at) {
  const double e = -space::Dot(n, at);
  if (!r.Plane()) return r.CrossPlane(n, e);
  return r.CrossLine(space::Dot(n, r.ToSpace(1, 0, 0, 0)), space::Dot(n, r.ToSpace(0, 1, 0, 0)),
                     space::Dot(n, r.ToSpace(0, 0, 0, 1)) + e);
}

// Where the crossing search of an arc stands: crossings count beyond the last one found.
struct TRailCrossState {
  int32_t Arc = 0;
  double End = 0, Last = 0;
  static TRailCrossState Now() { return {Gm3.CrossArc, Gm3.CrossEndAngle, Gm3.CrossLastAngle}; }
  void Restore() const { Gm3.CrossArc = Arc, Gm3.CrossEndAngle = End, Gm3.CrossLastAngle = Last; }
};

// One section: the rail points, the section plane's normal and the profile's frame in it.
struct TRailSection {
  TGm3Vec3 PA, TA, N, PG, TG, D, E1, E2;
  double R = 0;        // 212: PA's distance from the z axis
  double X = 0;        // the scale (with SHADE the sum of both stretches)
  double Zs = 0, Ys = 0;  // SHADE: the stretches along the profile's axes
  bool Pole = false;
};

// One point of a row's profile: raw in the profile's own coordinates (P, T), and in chord
// coordinates (A along the chord, B across it; TA, TB of the tangent).
struct TRailColumn {
  TGm3Vec3 P, T;
  double A = 0, B = 0, TA = 0, TB = 0;
};

class TRailSweep {
 public:
  // 221 to 223 section as 211 to 213 do.
  TRailSweep(const TGm3SurfaceHeader& h, bool shade)
      : Method_(210 + h.Method % 10), Shade_(shade && h.Method == 211) {}

  // The anchor is the profile's; with `chord` (generatrices) the drive's kept end point or else
  // the end of its last element.
  // A `second` drive only shapes the profile: its plane is not checked against rail 2.
  TRailStatus Open(int16_t rail1, int16_t rail2, int16_t profile, bool chord = false, bool second = false) {
    if (!A_.Open(rail1) || !G_.Open(rail2) || !B_.Open(profile)) return TRailStatus::CurveUndefined;
    RailProfileAnchor(B_, Gx_, Gy_);
    if (chord && B_.Header().ContrCount == 0) {
      const TGpsElement e = Gm3ReadElementAlt(B_.Header().Last);
      Gx_ = e.X, Gy_ = e.Y;
    }
    if (Shade_) {
      if (std::fabs(Gx_) < 1e-9 || std::fabs(Gy_) < 1e-9) return TRailStatus::ShortAnchor;
    } else {
      M_ = std::hypot(Gx_, Gy_);
      if (M_ < 1e-9) return TRailStatus::ShortAnchor;
      Gx_ /= M_, Gy_ /= M_;
    }
    Axes_ = RailPlaneAxes(B_);
    if (Method_ == 211 && !second && G_.Plane() && std::fabs(space::Dot(RailPlaneAxes(G_).Z, Axes_.Z)) > 0.999999999)
      return TRailStatus::RailEnded;
    return TRailStatus::Ok;
  }

  TGm3CurveWalker& Rail1() { return A_; }
  TGm3CurveWalker& Rail2() { return G_; }
  TGm3CurveWalker& Profile() { return B_; }

  // The section at rail 1's walker; rail 2 stands at its start in the first row, else walks on
  // to the crossing.
  TRailStatus SectionAt(TGm3CurveWalker& a, TGm3CurveWalker& g, bool first, TRailSection& s) const {
    s.PA = a.Point(), s.TA = a.Tangent(false);
    switch (Method_) {
      case 211: s.N = Axes_.Z; break;
      case 212:
        s.R = std::hypot(s.PA.x, s.PA.y);
        if (s.R < 1e-9) return TRailStatus::OnAxis;
        s.N = {-s.PA.y / s.R, s.PA.x / s.R, 0};
        break;
      default: s.N = s.TA; break;
    }
    if (first) g.Start(), Gm3.CrossArc = 0;  // a crossing of an earlier statement's arc is no bound
    else if (!RailCrossSection(g, s.N, s.PA)) return TRailStatus::RailEnded;
    s.PG = g.Point(), s.TG = g.Tangent(true);
    s.D = s.PG - s.PA;
    if (Shade_) {
      s.Zs = space::Dot(s.D, Axes_.X) / Gx_, s.Ys = space::Dot(s.D, Axes_.Y) / Gy_;
      s.X = std::fabs(s.Zs) + std::fabs(s.Ys);
    } else {
      const double l = space::Length(s.D);
      s.X = l / M_;
      if (l > 0) {
        s.E1 = s.D * (1 / l);
        const TGm3Vec3 w = space::Cross(s.N, s.E1);
        s.E2 = space::Length(w) > 1e-12 ? space::Unit(w) : TGm3Vec3{0, 0, 0};
      }
    }
    s.Pole = s.X <= 1e-5;
    return TRailStatus::Ok;
  }

  double ChordLength() const { return M_; }
  // The raw point p with tangent t of the profile in its chord coordinates.
  TRailColumn Column(const TGm3Vec3& p, const TGm3Vec3& t) const {
    return {p, t, p.x * Gx_ + p.y * Gy_, -p.x * Gy_ + p.y * Gx_, t.x * Gx_ + t.y * Gy_, -t.x * Gy_ + t.y * Gx_};
  }

  // The placed point of a profile point and its derivative along the profile.
  void Place(const TRailSection& s, const TRailColumn& c, TGm3Vec3& at, TGm3Vec3& sv) const {
    const TGm3Vec3 &p = c.P, &t = c.T;
    if (s.Pole) {
      at = s.PA, sv = Axes_.X * t.x + Axes_.Y * t.y;
    } else if (Shade_) {
      at = s.PA + Axes_.X * (s.Zs * p.x) + Axes_.Y * (s.Ys * p.y);
      sv = Axes_.X * (s.Zs * t.x) + Axes_.Y * (s.Ys * t.y);
    } else {
      at = s.PA + (s.E1 * c.A + s.E2 * c.B) * s.X;
      sv = s.E1 * c.TA + s.E2 * c.TB;
    }
  }

  // Su of 211 and 212 in closed form: rail 2's point moves along its tangent at the rate that
  // keeps it in the moving section plane.
  TGm3Vec3 SuClosed(const TRailSection& s, const TRailColumn& c) const {
    const TGm3Vec3& p = c.P;
    const double den = space::Dot(s.N, s.TG);
    double lambda = 1;
    if (Method_ == 211) {
      if (std::fabs(den) >= 1e-9) lambda = space::Dot(s.TA, s.N) / den;
    } else {
      // The plane turns about the z axis: rail 2's point, rG from the axis, keeps pace with the
      // turn of PA, r from it.
      const double rg = std::hypot(s.PG.x, s.PG.y);
      lambda = space::Dot(s.N, s.TA) * rg / s.R / (std::fabs(den) < 1e-9 ? 1 : den);
    }
    const TGm3Vec3 dt = s.TG * lambda - s.TA;
    if (Shade_)
      return s.TA + Axes_.X * (space::Dot(dt, Axes_.X) / Gx_ * p.x) + Axes_.Y * (space::Dot(dt, Axes_.Y) / Gy_ * p.y);
    const double a = c.A, b = c.B;
    TGm3Vec3 turn{0, 0, 0};
    if (Method_ == 212) {
      const TGm3Vec3 radial{s.PA.x / s.R, s.PA.y / s.R, 0};
      turn = space::Cross(radial, s.D) * (-space::Dot(s.N, s.TA) / (M_ * s.R));
    }
    return s.TA + dt * (a / M_) + (space::Cross(s.N, dt) * (1 / M_) + turn) * b;
  }

  bool PoleFlagOn(size_t k) const { return Method_ == 211 || k > 0; }

 private:
  int Method_;
  bool Shade_;
  TGm3CurveWalker A_, G_, B_;
  double Gx_ = 0, Gy_ = 0, M_ = 1;
  TRailAxes Axes_;
};

}  // namespace

namespace {

// The rows of a sweep between two rails: `columns(i, forward)` gives row i's profile in the
// row's direction, tangents reversed on a reversed row.
template <class Columns>
TGm3SweepStatus RailRows(const TGm3SurfaceHeader& h, TRailSweep& sweep, int32_t c, double spacing, Columns columns) {
  TGm3CurveWalker& a = sweep.Rail1();
  TGm3CurveWalker& g = sweep.Rail2();
  const bool differences = h.Method % 10 == 3;
  const TGm3SweepRowWriter out(h);
  a.Start();
  bool forward = true;
  for (int32_t i = 0; i <= c; ++i) {
    const bool lastRow = i == c;
    TRailSection s;
    const TGm3CurveWalker before = g;
    const TRailCrossState crossBefore = TRailCrossState::Now();
    if (const TRailStatus st = sweep.SectionAt(a, g, i == 0, s); st != TRailStatus::Ok) return st;
    // NORMAL: a second section a small step on gives Su by difference. In the last row it
    // steps back, and rail 2 walks to it from the row before, as its walker only goes forward.
    TRailSection s2;
    if (differences) {
      TGm3CurveWalker a2 = a, g2 = lastRow ? before : g;
      const TRailCrossState crossNow = TRailCrossState::Now();
      if (lastRow) crossBefore.Restore();
      a2.Move((lastRow ? -spacing : spacing) / 133.1333);
      const TRailStatus st = sweep.SectionAt(a2, g2, false, s2);
      crossNow.Restore();
      if (st != TRailStatus::Ok) return st;
    }
    const double sigma = forward ? 1 : -1;
    const std::vector<TRailColumn> row = columns(i, forward);
    for (size_t k = 0; k < row.size(); ++k) {
      TGm3Vec3 sp, sv, su;
      sweep.Place(s, row[k], sp, sv);
      if (differences) {
        TGm3Vec3 sp2, sv2;
        sweep.Place(s2, row[k], sp2, sv2);
        su = sp2 - sp;
        if (lastRow) su = -su;  // the step went back: the normal keeps the side of the rows before
      } else {
        su = sweep.SuClosed(s, row[k]);
      }
      const uint8_t pole = s.Pole && sweep.PoleFlagOn(k) ? 1 : 0;
      out.Emit(sp, su, sv, sigma, k + 1 == row.size(), pole);
    }
    if (out.Serpentine()) forward = !forward;
    if (!lastRow) a.Move(spacing);
  }
  return TRailStatus::Ok;
}

// A drive's samples segment by segment, c[k] a segment, in its own coordinates.
std::vector<TGm3SweepSample> DriveSamples(TGm3CurveWalker& w, const std::vector<int32_t>& counts) {
  std::vector<TGm3SweepSample> out;
  w.Start();
  out.push_back({{w.X(), w.Y(), 0}, space::Unit(w.LocalTangent(false))});
  for (size_t k = 0; k < counts.size(); ++k)
    for (int32_t j = 1; j <= counts[k]; ++j) {
      w.MoveInSection(static_cast<int>(k), w.SectionLength(static_cast<int>(k)) * j / counts[k]);
      const bool last = k + 1 == counts.size() && j == counts[k];
      out.push_back({{w.X(), w.Y(), 0}, space::Unit(w.LocalTangent(last))});
    }
  return out;
}

}  // namespace

TGm3SweepStatus Gm3SweepRails(const TGm3SurfaceHeader& h, int16_t rail1, int16_t rail2, int16_t profile, bool shade) {
  TRailSweep sweep(h, shade);
  if (const TRailStatus st = sweep.Open(rail1, rail2, profile); st != TRailStatus::Ok) return st;
  // The profile computed once and replayed by every row.
  std::vector<TRailColumn> prof;
  for (const TGm3SweepSample& q :
       Gm3SweepSamples(sweep.Profile(), Gm3SweepIntervals(sweep.Profile().FirstLength(), h.Step2), true))
    prof.push_back(sweep.Column(q.P, q.T));
  std::vector<TRailColumn> back(prof.rbegin(), prof.rend());
  for (TRailColumn& c : back) c = sweep.Column(c.P, -c.T);
  const int32_t c = Gm3SweepIntervals(sweep.Rail1().FirstLength(), h.Step1);
  return RailRows(h, sweep, c, sweep.Rail1().FirstLength() / c,
                  [&](int32_t, bool forward) -> const std::vector<TRailColumn>& { return forward ? prof : back; });
}

TGm3SweepStatus Gm3SweepGeneratrices(const TGm3SurfaceHeader& h, int16_t base1, int16_t base2, int16_t drive1,
                                     int16_t drive2, uint8_t filletMode) {
  TRailSweep sweep(h, false), second(h, false);
  if (const TRailStatus st = sweep.Open(base1, base2, drive1, true); st != TRailStatus::Ok) return st;
  if (const TRailStatus st = second.Open(base1, base2, drive2, true, true); st != TRailStatus::Ok) return st;
  TGm3CurveWalker d1 = sweep.Profile(), d2 = second.Profile();
  // Segment k of both drives in as many samples as the finer of them needs.
  std::vector<int32_t> counts;
  for (int k = 0; k < d1.Sections(); ++k) {
    const auto need = [&](const TGm3CurveWalker& w) {
      return static_cast<int32_t>(std::trunc(w.SectionLength(k) / h.Step2)) + 1;
    };
    counts.push_back(std::max(need(d1), k < d2.Sections() ? need(d2) : 1));
  }
  std::vector<TGm3SweepSample> s1 = DriveSamples(d1, counts), s2 = DriveSamples(d2, counts);
  const int32_t c = Gm3SweepIntervals(sweep.Rail1().FirstLength(), h.Step1);
  const double ratio = sweep.ChordLength() / second.ChordLength();
  bool smooth = filletMode == 1;
  std::vector<TRailColumn> row;
  return RailRows(h, sweep, c, sweep.Rail1().FirstLength() / c, [&](int32_t i, bool forward) -> const std::vector<TRailColumn>& {
    const double t = Gm3SweepRowBlend(static_cast<double>(i) / c, filletMode, smooth);
    row.clear();
    const size_t n = s1.size();
    for (size_t k = 0; k < n; ++k) {
      const size_t j = forward ? k : n - 1 - k;
      const double dir = forward ? 1 : -1;
      const TRailColumn p = sweep.Column(s1[j].P, s1[j].T * dir), q = second.Column(s2[j].P, s2[j].T * dir);
      TRailColumn m = p;
      m.A = p.A + t * (ratio * q.A - p.A), m.B = p.B + t * (ratio * q.B - p.B);
      m.TA = p.TA + t * (q.TA - p.TA), m.TB = p.TB + t * (q.TB - p.TB);
      row.push_back(m);
    }
    return row;
  });
}

}  // namespace kv
