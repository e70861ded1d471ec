/*
 * Builds sweep surfaces as rows of points: a base curve or a pair of rails sets the rows, and
 * drive curves set the points within a row. Curves are read through walkers that keep a position,
 * so Start comes first and each Move counts from where the last one ended. For a grid point the
 * code finds the point S and the directions Su (along the base) and Sv (along the row); the row
 * writer crosses them, applies the offset and emits. Points go straight to the stream, so a
 * failure in mid-grid leaves the earlier rows there.
 */
#include "geometry/gm3/surfaces/gm3_sweeps.h"

#include "geometry/gm3/surfaces/gm3_sweep_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/gm3_cc_walker.h"
#include "geometry/gm3/gm3_curve_walk.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/gm3_state.h"

namespace kv {

namespace {

using TSweepStatus = TGm3SweepStatus;

using TSweepSample = TGm3SweepSample;
using TSweepRowWriter = TGm3SweepRowWriter;

// The unit tangent in the curve's own coordinates.
TGm3Vec3 SweepLocalTangent(const TGm3CurveWalker& w) { return space::Unit(w.LocalTangent(false)); }

std::vector<TSweepSample> SweepSamples(TGm3CurveWalker& w, int32_t n, bool local) { return Gm3SweepSamples(w, n, local); }

// The vertices of a polyline curve, one a record, each with the curve's tangent there.
std::vector<TSweepSample> SweepVertices(uint16_t curve) {
  TGm3CurveWalker w;
  std::vector<TSweepSample> out;
  if (!w.Open(static_cast<int16_t>(curve))) return out;
  const TGm3CurveHeader& h = w.Header();
  // The walk direction and reversal are global. They are forced to plain forward for the loop and
  // put back after it, so a return added in between would leave them changed.
  const int16_t dir = Gm3.WalkDirection;
  const uint8_t rev = Gm3.WalkReversed;
  Gm3.WalkDirection = 1, Gm3.WalkReversed = 0;
  for (int32_t e = h.First; e <= h.Last; ++e) {
    const TGpsElement r = Gm3ReadElementAlt(e);
    double d[3] = {0, 0, 0};
    // No segment starts at the last vertex, so its tangent is asked of the element before it.
    Gm3CurveTangent(e == h.Last ? e - 1 : e, h.Last, d, false, r.X, r.Y);
    const TGm3Vec3 t = w.Plane() ? w.ToSpace(d[0], d[1], d[2], 0) : TGm3Vec3{d[0], d[1], d[2]};
    const TGm3Vec3 p = w.Plane() ? w.ToSpace(r.X, r.Y, 0, 1) : TGm3Vec3{r.X, r.Y, r.P1};
    out.push_back({p, space::Length(t) > 0 ? space::Unit(t) : t});
  }
  Gm3.WalkDirection = dir, Gm3.WalkReversed = rev;
  return out;
}

// Row after row over the base samples; `point` gives S, Su and Sv of base sample i and drive
// sample j with the drive tangent as the row runs. False from `point` stops the grid.
template <class Point>
TSweepStatus SweepGrid(TSweepRowWriter& out, int32_t rows, const std::vector<TSweepSample>& drive, Point point) {
  const int32_t columns = static_cast<int32_t>(drive.size());
  bool forward = true;
  for (int32_t i = 0; i < rows; ++i) {
    // A backward row negates the drive tangent, which flips Su x Sv. The sign -1 flips it again,
    // so both kinds of row are offset to the same side.
    const double sigma = forward ? 1 : -1;
    for (int32_t k = 0; k < columns; ++k) {
      const int32_t j = forward ? k : columns - 1 - k;
      TSweepSample b = drive[static_cast<size_t>(j)];
      if (!forward) b.T = -b.T;
      TGm3Vec3 s, su, sv;
      const TSweepStatus st = point(i, b, s, su, sv);
      if (st != TSweepStatus::Ok) return st;
      out.Emit(s, su, sv, sigma, k == columns - 1);
    }
    if (out.Serpentine()) forward = !forward;
  }
  return TSweepStatus::Ok;
}

bool OpenSweepCurves(TGm3CurveWalker& a, TGm3CurveWalker& b, int16_t base, int16_t drive) {
  return a.Open(base) && b.Open(drive);
}

// The base unit normal at the walker: a plane curve's tangent turned +90 degrees in its plane;
// a spatial curve's vertex normals interpolated over the span walked.
bool SweepBaseNormal(const TGm3CurveWalker& w, TGm3Vec3& n) {
  // (tx, ty) turned by +90 degrees is (-ty, tx): the tangent (1, 0) gives the normal (0, 1), which
  // the plane's matrix then takes into space as a direction.
  if (w.Plane()) {
    const TGm3Vec3 t = SweepLocalTangent(w);
    n = space::Unit(w.ToSpace(-t.y, t.x, 0, 0));
    return true;
  }
  // A vertex record keeps x and y of its unit normal in P2 and P3 and the sign of z in the sign of
  // Kind. P2 = 0.6, P3 = 0 and a negative Kind give (0.6, 0, -0.8). Where rounding pushes the
  // squares past 1, z is 0 instead of the root of a negative number.
  const auto normalOf = [](const TGpsElement& r) {
    const double q = 1 - r.P2 * r.P2 - r.P3 * r.P3;
    const double z = q < 0 ? 0 : std::sqrt(q);
    return TGm3Vec3{r.P2, r.P3, r.Kind < 0 ? -z : z};
  };
  const TGpsElement cur = Gm3ReadElementAlt(w.Element());
  // A component of a unit normal cannot exceed 1, so a value above 2 means the vertex has no
  // normal; the callers turn the false into NoVertexNormals.
  if (cur.P2 > 2 || cur.P3 > 2) return false;
  const int32_t nextNumber = w.Element() < w.Header().Last ? w.Element() + 1 : w.Element();
  const TGpsElement next = Gm3ReadElementAlt(nextNumber);
  if (next.P2 > 2 || next.P3 > 2) return false;
  const TGm3Vec3 a{cur.X, cur.Y, cur.P1}, b{next.X, next.Y, next.P1};
  const double span = space::Length(b - a);
  const double f = span > 0 ? space::Length(TGm3Vec3{w.X(), w.Y(), w.Z()} - a) / span : 0;
  const TGm3Vec3 na = normalOf(cur), nb = normalOf(next);
  TGm3Vec3 m = na + (nb - na) * f;
  if (f < -1e-9) m.z = na.z;
  const double l = space::Length(m);
  // Opposite normals can cancel, as halfway between (0, 0, 1) and (0, 0, -1); the normal at the
  // start of the span is used then.
  n = l < 1e-9 ? na : m * (1 / l);
  return true;
}

// Every drive section's samples over its segment positions: g steps a segment, the last
// position's end included; 121 turns a plane section's points by its plane's rotation.
std::vector<TSweepSample> SectionSamples(TGm3CurveWalker& w, int32_t g, bool turned) {
  std::vector<TSweepSample> out;
  w.Start();
  for (int l = 0; l < w.Sections(); ++l) {
    const double step = w.SectionLength(l) / g;
    // The end of a section is the start of the next, so only the last section adds its end point.
    // Three sections with g = 4 give 4 + 4 + 5 = 13 samples.
    const int32_t last = l + 1 == w.Sections() ? g : g - 1;
    for (int32_t q = 0; q <= last; ++q) {
      // A section too short to step through puts all its samples at its start. The sample count
      // stays the same, so columns of neighbouring drives still pair up.
      w.MoveInSection(l, step > 1e-9 ? q * step : 0);
      TGm3Vec3 p{w.X(), w.Y(), w.Plane() ? 0 : w.Z()}, t = SweepLocalTangent(w);
      if (turned && w.Plane()) p = w.ToSpace(p.x, p.y, 0, 0), t = space::Unit(w.ToSpace(t.x, t.y, 0, 0));
      out.push_back({p, t});
    }
  }
  return out;
}

struct TSectionRow {
  double At;       // distance along the base
  double Half;     // half the row spacing of its section
  int32_t Section; // base section, 0-based
  double Blend;    // s in [0, 1]
};

// The rows of every base section: round(L / h) + 1 intervals; serpentine grids give every
// section an even number of rows so each starts in the same direction.
std::vector<TSectionRow> SectionRows(const TGm3CurveWalker& a, double step, bool serpentine) {
  std::vector<TSectionRow> rows;
  const int k = a.Sections();
  for (int h = 0; h < k; ++h) {
    const double length = a.SectionLength(h), start = a.SectionStart(h);
    // Here w is the number of intervals and i is one less. A section before the last leaves its
    // end row to the next section, which emits it as its first, and so has w rows; the last
    // section has w + 1.
    const int32_t i = Gm3SweepIntervals(length, step) - 1, w = i + 1;
    const bool last = h + 1 == k;
    int32_t count = last ? w + 1 : i + 1;
    double spacing = length / w;
    // An odd row count is made even by adding a row and shrinking the spacing. A last section of
    // length 10 with w = 4 would have 5 rows, so it gets 6 at spacing 2: 0, 2, 4, 6, 8, 10. An
    // earlier section with w = 3 gets 4 rows a quarter of its length apart.
    if (serpentine && !last && i % 2 == 0) count = i + 2, spacing = length / (i + 2);
    if (serpentine && last && w % 2 == 0) count = w + 2, spacing = length / (w + 1);
    for (int32_t e = 0; e < count; ++e) {
      // The blend reaches 1 only on the very last row. Elsewhere it stops short, since the next
      // section begins with that same drive at blend 0.
      const double s = last ? static_cast<double>(e) / (count - 1) : static_cast<double>(e) / count;
      rows.push_back({start + e * spacing, spacing / 2, h, s});
    }
  }
  return rows;
}

}  // namespace

// Keeps 0 and 1 in place and has zero slope at both, so the profile changes slowest next to each
// drive. 0.25 becomes 0.0625 * 2.5 = 0.15625.
double Gm3SweepSmoothBlend(double s) { return s * s * (3 - 2 * s); }

// Samples all drives first, then takes the rows one by one, mixing sample j of a section's first
// drive with sample j of its second and placing the result at the base point. That pairing is why
// a single step count g serves every drive.
TGm3SweepStatus Gm3SweepSections(const TGm3SurfaceHeader& h, int16_t base, const std::vector<int16_t>& drives,
                                 uint8_t filletMode) {
  TGm3CurveWalker a;
  if (!a.Open(base)) return TSweepStatus::CurveUndefined;
  const int k = a.Sections();
  if (drives.size() != static_cast<size_t>(k) + 1) return TSweepStatus::CurveUndefined;
  std::vector<TGm3CurveWalker> d(drives.size());
  for (size_t c = 0; c < drives.size(); ++c)
    if (!d[c].Open(drives[c])) return TSweepStatus::CurveUndefined;
  // Drive steps from the longest segment at each position of the first k sections.
  int32_t g = 1;
  for (int l = 0; l < d[0].Sections(); ++l) {
    double longest = 0;
    for (int c = 0; c < k; ++c) longest = std::max(longest, d[static_cast<size_t>(c)].SectionLength(l));
    // The step comes out shorter than Step2: a longest segment of 10 with Step2 = 3 gives 4 steps
    // of 2.5, and one of exactly 9 also gives 4.
    g = std::max(g, static_cast<int32_t>(std::trunc(longest / h.Step2)) + 1);
  }
  std::vector<std::vector<TSweepSample>> samples;
  for (auto& w : d) samples.push_back(SectionSamples(w, g, h.Method == 121));
  const std::vector<TSectionRow> rows = SectionRows(a, h.Step1, h.GridKind != 'w');
  double zAxis[16];
  std::memcpy(zAxis, a.Header().Matrix, sizeof zAxis);
  double walked = 0;
  a.Start();
  // Rows are given as distances from the start but Move is relative, so `walked` remembers where
  // the walker stands. A move of `a` that bypassed this would shift all later rows.
  const auto moveTo = [&](double at) {
    a.Move(at - walked);
    walked = at;
  };
  struct TBaseFrame {
    TGm3Vec3 P, T, N, B;
  };
  const auto frameHere = [&](TBaseFrame& f) {
    f.P = a.Point(), f.T = a.Tangent(false);
    if (h.Method != 123) return true;
    if (!SweepBaseNormal(a, f.N)) return false;
    f.B = a.Plane() ? TGm3Vec3{zAxis[8], zAxis[9], zAxis[10]} : space::Cross(f.T, f.N);
    return true;
  };
  TSweepRowWriter out(h);
  bool forward = true;
  for (size_t r = 0; r < rows.size(); ++r) {
    const TSectionRow& row = rows[r];
    const bool lastRow = r + 1 == rows.size();
    TBaseFrame f{}, g2{};
    moveTo(row.At);
    if (!frameHere(f)) return TSweepStatus::NoVertexNormals;
    if (h.Method == 123) {
      // Method 123 gets Su as the difference to the same profile point in a second frame half a
      // row away. The last row has no base ahead of it, so it looks back and the sign is turned
      // below.
      moveTo(lastRow ? row.At - row.Half : row.At + row.Half);
      if (!frameHere(g2)) return TSweepStatus::NoVertexNormals;
    }
    double s = row.Blend;
    if (filletMode == 1) s = Gm3SweepSmoothBlend(s);
    if (filletMode == 2) {
      double value = 0;
      // Starting at 1 means that a law which writes nothing falls back to the smooth form. Laws
      // count from 1 here, sections from 0.
      uint8_t constant = 1;
      Gm3LawValueAt(static_cast<uint16_t>(row.Section + 1), value, constant, s);
      s = constant ? Gm3SweepSmoothBlend(s) : value;
    }
    const auto& s1 = samples[static_cast<size_t>(row.Section)];
    const auto& s2 = samples[static_cast<size_t>(row.Section) + 1];
    const double sigma = forward ? 1 : -1;
    const size_t columns = s1.size();
    for (size_t c = 0; c < columns; ++c) {
      const size_t j = forward ? c : columns - 1 - c;
      const TGm3Vec3 p = s1[j].P + (s2[j].P - s1[j].P) * s;
      TGm3Vec3 t = s1[j].T + (s2[j].T - s1[j].T) * s;
      if (!forward) t = -t;
      TGm3Vec3 sp, su, sv;
      if (h.Method == 121) {
        sp = f.P + p, su = f.T, sv = t;
      } else if (h.Method == 122) {
        const double rr = std::hypot(f.P.x, f.P.y);
        if (rr < 1e-9) return TSweepStatus::OnAxis;
        // -kk is the rate at which the base point's polar angle grows, so Su is the base tangent
        // plus the turning of the profile. For P = (2, 0, 0) and T = (0, 1, 0), kk is -0.5, and
        // p.x = 1 gives Su = (0, 1.5, 0): at radius 3 the point moves 1.5 times as fast as the
        // base.
        const double cs = f.P.x / rr, sn = f.P.y / rr, kk = (sn * f.T.x - cs * f.T.y) / rr;
        sp = f.P + TGm3Vec3{p.x * cs, p.x * sn, p.y};
        su = {f.T.x + kk * p.x * sn, f.T.y - kk * p.x * cs, f.T.z};
        // A profile point that lands on the z axis may stand still while the profile turns. The
        // base tangent replaces the vanished Su so that a normal can still be formed.
        if (std::abs(su.x) + std::abs(su.y) + std::abs(su.z) < 1e-9) su = f.T;
        sv = {t.x * cs, t.x * sn, t.y};
      } else {
        sp = f.P + f.N * p.x + f.B * p.y;
        su = (g2.P + g2.N * p.x + g2.B * p.y) - sp;
        if (lastRow) su = -su;
        sv = f.N * t.x + f.B * t.y;
      }
      out.Emit(sp, su, sv, sigma, c + 1 == columns);
    }
    if (out.Serpentine()) forward = !forward;
  }
  return TSweepStatus::Ok;
}

namespace {

// The rows between two rails walked by equal fractions, the profile of row i (in chord
// coordinates: along the chord from rail 1 to rail 2, then across) from `profile(i)`, scaled by
// the rails' distance over `chord`.
template <class Profile>
TSweepStatus PerpendicularRows(const TGm3SurfaceHeader& h, TGm3CurveWalker& a, TGm3CurveWalker& g, double m,
                               Profile profile) {
  // The longer rail sets the number of intervals and both rails are divided into that many. Rails
  // of 12 and 6 with c = 4 are walked in steps of 3 and 1.5.
  const int32_t c = Gm3SweepIntervals(std::max(a.FirstLength(), g.FirstLength()), h.Step1);
  const double s1 = a.FirstLength() / c, s2 = g.FirstLength() / c;
  double rm[16];
  std::memcpy(rm, g.Header().Matrix, sizeof rm);
  const TGm3Vec3 zr = space::Cross({rm[0], rm[1], rm[2]}, {rm[4], rm[5], rm[6]});
  g.Start();
  const double dr = -space::Dot(zr, g.Point());
  double at1 = 0, at2 = 0;
  a.Start();
  const auto pointsAt = [&](double d1, double d2, TGm3Vec3& pa, TGm3Vec3& pg) {
    a.Move(d1 - at1), g.Move(d2 - at2);
    at1 = d1, at2 = d2;
    pa = a.Point(), pg = g.Point();
  };
  struct TRowFrame {
    TGm3Vec3 P, E1, E2;
    double X;
  };
  // E1 runs along the chord between the rail points. q is rail 1's point dropped onto rail 2's
  // plane, and w stands at right angles to the plane through the chord and q, so E2 lies in that
  // plane across the chord. Where w vanishes, as when rail 1's point is already in rail 2's plane,
  // zr serves as E2. Rails that meet leave E1, E2 and X at 0, which puts the whole row on one
  // point.
  const auto frame = [&](const TGm3Vec3& pa, const TGm3Vec3& pg) {
    TRowFrame f{pa, {}, {}, 0};
    const TGm3Vec3 q = pa - zr * (space::Dot(zr, pa) + dr);
    const double c1 = space::Length(pg - pa);
    if (c1 > 0) {
      f.E1 = (pg - pa) * (1 / c1);
      const TGm3Vec3 w = space::Cross(f.E1, pg - q);
      f.E2 = space::Length(w) > 1e-12 ? space::Unit(space::Cross(f.E1, space::Unit(w))) : zr;
    }
    // m is the profile's chord length, so X brings the anchor onto rail 2. With m = 2 and rail
    // points 6 apart X is 3, and the profile point (1, 0.5) lands 3 along the chord and 1.5 across
    // it.
    f.X = c1 / m;
    return f;
  };
  TSweepRowWriter out(h);
  bool forward = true;
  for (int32_t i = 0; i <= c; ++i) {
    // The reference is used for this row only, because a blended profile is rewritten in place by
    // the next call.
    const std::vector<TSweepSample>& prof = profile(i, c);
    const size_t columns = prof.size();
    const bool lastRow = i == c;
    // Rows by distance from the rails' starts, and the pair a small step on (back on the last).
    const double d1 = i * s1, d2 = i * s2, e = lastRow ? -1 : 1;
    TGm3Vec3 pa, pg, pa2, pg2;
    pointsAt(d1 + e * s1 / 133.13, d2 + e * s2 / 133.13, pa2, pg2);
    pointsAt(d1, d2, pa, pg);
    const TRowFrame f = frame(pa, pg), f2 = frame(pa2, pg2);
    const bool pole = f.X <= 1e-5;
    const double sigma = forward ? 1 : -1;
    for (size_t k = 0; k < columns; ++k) {
      const size_t j = forward ? k : columns - 1 - k;
      const TGm3Vec3 p = prof[j].P, t = forward ? prof[j].T : -prof[j].T;
      const TGm3Vec3 sp = f.P + (f.E1 * p.x + f.E2 * p.y) * f.X;
      TGm3Vec3 su = f2.P + (f2.E1 * p.x + f2.E2 * p.y) * f2.X - sp;
      if (lastRow) su = -su;  // the step went back: the normal stays unit(Su x Sv) of the rows before
      const TGm3Vec3 sv = f.E1 * t.x + f.E2 * t.y;
      out.Emit(sp, su, sv, sigma, k + 1 == columns, pole && k > 0 ? 1 : 0);
    }
    if (out.Serpentine()) forward = !forward;
  }
  return TSweepStatus::Ok;
}

// The chord end of a drive: its kept end point, else the end of its last element.
void DriveChord(const TGm3CurveWalker& w, double& x, double& y) {
  if (w.Header().ContrCount != 0) {
    x = w.Header().Contr[0], y = w.Header().Contr[1];
    return;
  }
  const TGpsElement e = Gm3ReadElementAlt(w.Header().Last);
  x = e.X, y = e.Y;
}

// Samples turned into the chord's coordinates, the chord (gx, gy) of length 1.
void ToChord(std::vector<TSweepSample>& samples, double gx, double gy) {
  // A rotation that lays the chord on the x axis: with the chord (0, 1), the point (0, 3) becomes
  // (3, 0) and (1, 0) becomes (0, -1). A chord not of length 1 would scale the samples as well.
  for (TSweepSample& q : samples) {
    q.P = {q.P.x * gx + q.P.y * gy, -q.P.x * gy + q.P.y * gx, 0};
    q.T = {q.T.x * gx + q.T.y * gy, -q.T.x * gy + q.T.y * gx, 0};
  }
}

}  // namespace

TGm3SweepStatus Gm3SweepPerpendicular(const TGm3SurfaceHeader& h, int16_t rail1, int16_t rail2, int16_t profile) {
  TGm3CurveWalker a, g, b;
  if (!a.Open(rail1) || !g.Open(rail2) || !b.Open(profile)) return TSweepStatus::CurveUndefined;
  // The anchor: the header's pair when it has one, else the end of the first section.
  double ax = 0, ay = 0;
  if (b.Header().ContrCount != 0) {
    ax = b.Header().Contr[0], ay = b.Header().Contr[1];
  } else {
    TGm3CurveNode node{};
    Gm3GetObject(gm3kind::CurveNode, static_cast<uint16_t>(b.Header().FirstNode), &node);
    ax = node.X, ay = node.Y;
  }
  const double m = std::hypot(ax, ay);
  if (m < 1e-9) return TSweepStatus::ShortAnchor;
  std::vector<TSweepSample> prof = SweepSamples(b, Gm3SweepIntervals(b.FirstLength(), h.Step2), true);
  ToChord(prof, ax / m, ay / m);
  return PerpendicularRows(h, a, g, m, [&](int32_t, int32_t) -> const std::vector<TSweepSample>& { return prof; });
}

TGm3SweepStatus Gm3SweepPerpendicularBlend(const TGm3SurfaceHeader& h, int16_t rail1, int16_t rail2, int16_t drive1,
                                           int16_t drive2, uint8_t filletMode) {
  TGm3CurveWalker a, g, b1, b2;
  if (!a.Open(rail1) || !g.Open(rail2) || !b1.Open(drive1) || !b2.Open(drive2)) return TSweepStatus::CurveUndefined;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  DriveChord(b1, x1, y1), DriveChord(b2, x2, y2);
  const double m1 = std::hypot(x1, y1), m2 = std::hypot(x2, y2);
  if (m1 < 1e-9 || m2 < 1e-9) return TSweepStatus::ShortAnchor;
  // Both drives in as many intervals as the finer needs, over their first sections.
  const int32_t n = std::max(Gm3SweepIntervals(b1.FirstLength(), h.Step2), Gm3SweepIntervals(b2.FirstLength(), h.Step2));
  std::vector<TSweepSample> p1 = SweepSamples(b1, n, true), p2 = SweepSamples(b2, n, true);
  ToChord(p1, x1 / m1, y1 / m1), ToChord(p2, x2 / m2, y2 / m2);
  // PerpendicularRows scales by m1 alone, so drive 2 is first brought to the same chord length.
  // With m1 = 4 and m2 = 2 the ratio is 2 and its chord end moves from 2 to 4, which keeps the
  // mixed chord end on rail 2 at every blend.
  const double ratio = m1 / m2;
  bool smooth = filletMode == 1;
  std::vector<TSweepSample> row(p1.size());
  return PerpendicularRows(h, a, g, m1, [&](int32_t i, int32_t c) -> const std::vector<TSweepSample>& {
    const double t = Gm3SweepRowBlend(static_cast<double>(i) / c, filletMode, smooth);
    for (size_t k = 0; k < row.size(); ++k) {
      row[k].P = p1[k].P + (p2[k].P * ratio - p1[k].P) * t;
      row[k].T = p1[k].T + (p2[k].T - p1[k].T) * t;
    }
    return row;
  });
}

// Mode 1 is not tested here: the caller passes `smooth` already true for it. In mode 2 a constant
// law sets `smooth`, and the law is not asked again, so one variable must serve all rows of a
// grid, taken in order.
double Gm3SweepRowBlend(double t, uint8_t filletMode, bool& smooth) {
  if (filletMode == 2 && !smooth) {
    double value = 0;
    uint8_t constant = 1;
    Gm3LawValueAt(1, value, constant, t);
    if (!constant) return value;
    smooth = true;  // a constant law blends smoothly from this row on
  }
  return smooth ? Gm3SweepSmoothBlend(t) : t;
}

// Takes n equal relative moves from the start and leaves the walker at the end of the first
// section. n divides the length, so it must be at least 1.
std::vector<TGm3SweepSample> Gm3SweepSamples(TGm3CurveWalker& w, int32_t n, bool local) {
  std::vector<TGm3SweepSample> out;
  out.reserve(static_cast<size_t>(n) + 1);
  const double spacing = w.FirstLength() / n;
  w.Start();
  for (int32_t j = 0; j <= n; ++j) {
    if (j > 0) w.Move(spacing);
    if (local) out.push_back({{w.X(), w.Y(), w.Plane() ? 0 : w.Z()}, space::Unit(w.LocalTangent(false))});
    else out.push_back({w.Point(), w.Tangent(false)});
  }
  return out;
}

int32_t Gm3SweepIntervals(double length, double step) { return Gm3CcSectionPoints(length, step); }

TGm3SweepStatus Gm3SweepParall(const TGm3SurfaceHeader& h, int16_t base, int16_t drive, bool accuracyGiven) {
  TGm3CurveWalker a, b;
  if (!OpenSweepCurves(a, b, base, drive)) return TSweepStatus::CurveUndefined;
  const int32_t rows = Gm3SweepIntervals(a.FirstLength(), h.Step1) + 1;
  std::vector<TSweepSample> d;
  if (accuracyGiven) {
    // Always from this statement's drive: the scratch curve holds the previous one's.
    Gm3CurveToPolyline(kGm3SweepScratchCurve, static_cast<uint16_t>(drive), h.Accuracy);
    // The columns are now the polyline's vertices instead of equal steps. Fewer than two means the
    // scratch curve did not open or has no segment.
    d = SweepVertices(kGm3SweepScratchCurve);
    if (d.size() < 2) return TSweepStatus::CurveUndefined;
  } else {
    d = SweepSamples(b, Gm3SweepIntervals(b.FirstLength(), h.Step2), false);
  }
  const std::vector<TSweepSample> rowsAt = SweepSamples(a, rows - 1, false);
  TSweepRowWriter out(h);
  return SweepGrid(out, rows, d, [&](int32_t i, const TSweepSample& pb, TGm3Vec3& s, TGm3Vec3& su, TGm3Vec3& sv) {
    const TSweepSample& pa = rowsAt[static_cast<size_t>(i)];
    // The drive point is added as a vector, so a drive that starts away from the origin shifts the
    // grid: (10, 0, 0) and (0, 5, 2) give (10, 5, 2).
    s = pa.P + pb.P, su = pa.T, sv = pb.T;
    return TSweepStatus::Ok;
  });
}

TGm3SweepStatus Gm3SweepRadial(const TGm3SurfaceHeader& h, int16_t base, int16_t drive) {
  TGm3CurveWalker a, b;
  if (!OpenSweepCurves(a, b, base, drive)) return TSweepStatus::CurveUndefined;
  const int32_t rows = Gm3SweepIntervals(a.FirstLength(), h.Step1) + 1;
  const std::vector<TSweepSample> d = SweepSamples(b, Gm3SweepIntervals(b.FirstLength(), h.Step2), true);
  const std::vector<TSweepSample> rowsAt = SweepSamples(a, rows - 1, false);
  TSweepRowWriter out(h);
  return SweepGrid(out, rows, d, [&](int32_t i, const TSweepSample& pb, TGm3Vec3& s, TGm3Vec3& su, TGm3Vec3& sv) {
    const TSweepSample& pa = rowsAt[static_cast<size_t>(i)];
    const double r = std::hypot(pa.P.x, pa.P.y);
    // A point on the axis has no polar angle, and r is a divisor below. The status stops SweepGrid
    // with the rows before this one already emitted.
    if (r < 1e-9) return TSweepStatus::OnAxis;
    const double c = pa.P.x / r, sn = pa.P.y / r, k = (sn * pa.T.x - c * pa.T.y) / r;
    const double rho = pb.P.x, hh = pb.P.y;
    s = pa.P + TGm3Vec3{rho * c, rho * sn, hh};
    su = {pa.T.x + k * rho * sn, pa.T.y - k * rho * c, pa.T.z};
    sv = {pb.T.x * c, pb.T.x * sn, pb.T.y};
    return TSweepStatus::Ok;
  });
}

// Works out all frames before the first point, so a base without vertex normals fails with nothing
// emitted.
TGm3SweepStatus Gm3SweepNormal(const TGm3SurfaceHeader& h, int16_t base, int16_t drive) {
  TGm3CurveWalker a, b;
  if (!OpenSweepCurves(a, b, base, drive)) return TSweepStatus::CurveUndefined;
  const int32_t n = Gm3SweepIntervals(a.FirstLength(), h.Step1);
  const std::vector<TSweepSample> d = SweepSamples(b, Gm3SweepIntervals(b.FirstLength(), h.Step2), true);
  struct TFrameAt {
    TGm3Vec3 P, N, B;
  };
  // Frames at every half spacing: 2n + 1 of them, the samples at the even ones.
  std::vector<TFrameAt> frames;
  const double half = a.FirstLength() / (2.0 * n);
  a.Start();
  double zAxis[16];
  std::memcpy(zAxis, a.Header().Matrix, sizeof zAxis);
  for (int32_t q = 0; q <= 2 * n; ++q) {
    if (q > 0) a.Move(half);
    TFrameAt f{a.Point(), {}, {}};
    if (!SweepBaseNormal(a, f.N)) return TSweepStatus::NoVertexNormals;
    f.B = a.Plane() ? TGm3Vec3{zAxis[8], zAxis[9], zAxis[10]} : space::Cross(a.Tangent(false), f.N);
    frames.push_back(f);
  }
  TSweepRowWriter out(h);
  return SweepGrid(out, n + 1, d, [&](int32_t i, const TSweepSample& pb, TGm3Vec3& s, TGm3Vec3& su, TGm3Vec3& sv) {
    const TFrameAt& f = frames[static_cast<size_t>(2 * i)];
    const bool lastRow = i == n;
    // With n = 4 the frames are 0 to 8: row 2 takes frame 4 and looks ahead to 5, while the last
    // row takes 8 and looks back to 7.
    const TFrameAt& g = frames[static_cast<size_t>(lastRow ? 2 * i - 1 : 2 * i + 1)];
    const double rho = pb.P.x, hh = pb.P.y;
    s = f.P + f.N * rho + f.B * hh;
    su = (g.P + g.N * rho + g.B * hh) - s;
    if (lastRow) su = -su;
    sv = f.N * pb.T.x + f.B * pb.T.y;
    return TSweepStatus::Ok;
  });
}

}  // namespace kv
