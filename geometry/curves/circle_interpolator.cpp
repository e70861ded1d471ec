/*
 * Walks a polyline whose whole parameters are its vertices and writes it back through a shared
 * former as fewer pieces. In the plan, each step grows a straight run with IsStraight and, with
 * UseArcs set, tries to stretch past it with FitArc, which solves for a circle and has VerifyArc
 * accept or refuse it. The 3-D path finds runs lying in a coordinate plane, turns them flat and
 * feeds them to the same planar code, while simplification splits recursively at a far vertex.
 * Source, the fit sums and the last accepted circle are member state shared by these steps, so one
 * object can serve one run at a time. The former's curves are stacked around each run, so nested
 * runs must unwind in order.
 */
#include "geometry/curves/circle_interpolator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/homo_matrix.h"
#include "geometry/curves/curve.h"
#include "geometry/curves/curve_former.h"
#include "geometry/curves/nurbs_messages.h"
#include "geometry/curves/tech_curve.h"

namespace kv {

namespace {

double Dist(const TKTPointD2& a, const TKTPointD2& b) { return std::hypot(a.x - b.x, a.y - b.y); }
// Twice the signed area of the triangle o, a, b: positive when b lies left of the direction from o
// to a. For (0,0), (1,0), (0,1) it gives 1.
double Cross(const TKTPointD2& o, const TKTPointD2& a, const TKTPointD2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}
int32_t InterpSign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The former's curve set aside for a run of its own and given back after it, whatever happens.
class SetAside {
 public:
  explicit SetAside(TKTCurveFormer& f) : f_(f) { f_.PushCurve(); }
  ~SetAside() {
    // Anything still in the former after the run, such as a half-built curve when an exception
    // passes through, comes off here and is freed before the earlier curve is current again.
    TKTCurve* left = f_.PopCurve();
    if (left) FreeMapper(left);
  }
  SetAside(const SetAside&) = delete;
  SetAside& operator=(const SetAside&) = delete;

 private:
  TKTCurveFormer& f_;
};

}  // namespace

// The tolerance is copied once, so a later change in the former does not reach this object. With a
// null former, Interpolate, Interpolate3D and Simplify3D all return null.
TCircleInterpolator::TCircleInterpolator(TKTCurveFormer* former) : Former(former) {
  if (Former) {
    Former->AddRef();
    Tolerance = Former->Tolerance();
  }
}

TCircleInterpolator::~TCircleInterpolator() {
  if (Former) Former->Release();
}

// Hook for derived classes; it may throw, and the run then unwinds with the former's curve
// restored. Interpolate has already raised ArcCount when it reports an arc, but raises LineCount
// after reporting a line.
void TCircleInterpolator::PieceDone(double, double) {}

TKTPointD2 TCircleInterpolator::At(double t) const {
  TKTPointD3 p;
  Source->PointAt(p, t);
  return {p.x, p.y};
}

// Rounding to single precision makes ends that differ by mere noise compare equal in IsStraight,
// which would otherwise divide by a meaningless chord length.
TKTPointD2 TCircleInterpolator::AtS(double t) const {
  const TKTPointD2 p = At(t);
  return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

void TCircleInterpolator::FitSums::Add(const TKTPointD2& p) {
  // Trapezoid sum for twice the signed area under the path, positive for counter-clockwise travel
  // once closed. FitArc closes it through the centre to learn the direction of the arc.
  if (n > 0) area += (last.x - p.x) * (last.y + p.y);
  x += p.x, y += p.y;
  xx += p.x * p.x, yy += p.y * p.y;
  xxx += p.x * p.x * p.x, yyy += p.y * p.y * p.y;
  xy += p.x * p.y, xxy += p.x * p.x * p.y, xyy += p.x * p.y * p.y;
  n += 1;
  last = p;
}

// A point and the midpoint of the chord to it from the last one.
void TCircleInterpolator::AddFitPoint(const TKTPointD2& p) {
  if (sums_.n > 0) sums_.Add({(sums_.last.x + p.x) / 2, (sums_.last.y + p.y) / 2});
  sums_.Add(p);
}

// True when the vertices strictly between a and b stay within Tolerance of the chord. Both ends
// are first clamped to the range being interpolated, so callers may ask for one vertex too many; a
// run within a single span is straight by definition.
bool TCircleInterpolator::IsStraight(double a, double b) {
  a = std::max(a, rangeStart_);
  b = std::min(b, rangeEnd_);
  if (b - std::floor(a) <= 1) return true;
  const TKTPointD2 s = AtS(a), e = AtS(b);
  if (s.x == e.x && s.y == e.y) return true;
  const double len = Dist(s, e);
  const TKTPointD2 n{-(e.y - s.y) / len, (e.x - s.x) / len};
  auto fits = [&](const TKTPointD2& p) {
    // The perpendicular distance alone would let a vertex lie on the chord's line but beyond its
    // ends. Requiring it to be no farther than len from both ends refuses such an overshoot.
    return std::fabs(n.x * (p.x - s.x) + n.y * (p.y - s.y)) <= Tolerance && Dist(p, s) <= len && Dist(p, e) <= len;
  };
  if (!fits(s) || !fits(e)) return false;
  for (double v = std::floor(a) + 1; v <= std::floor(b); v += 1)
    if (v < b && !fits(At(v))) return false;
  return true;
}

// Fits a circle by algebraic least squares, then moves its centre so that the arc meets both ends
// exactly. The outputs may be overwritten even when the result is false, so a caller must keep its
// own copy of the last good values.
bool TCircleInterpolator::FitArc(double a, double b, TKTPointD2& centre, double& r, bool& side) {
  a = std::max(a, rangeStart_);
  b = std::min(b, rangeEnd_);
  if (b - std::floor(a) < 2) return false;
  const TKTPointD2 s = At(a), e = At(b);
  // With the same start and a later end the sums are extended rather than rebuilt. Going from [0,
  // 3] to [0, 4] adds just the midpoint of the last chord and vertex 4.
  if (a == fitStart_ && b > fitEnd_ && sums_.n > 0) {
    for (double v = std::floor(fitEnd_) + 1; v < b; v += 1) AddFitPoint(At(v));
  } else {
    sums_ = FitSums{};
    AddFitPoint(s);
    for (double v = std::floor(a) + 1; v < b; v += 1) AddFitPoint(At(v));
  }
  AddFitPoint(e);
  fitStart_ = a;
  fitEnd_ = b;
  // E is only the run's end for now: the next, longer run adds its vertex anew.
  FitSums kept = sums_;
  const FitSums& q = sums_;
  const double N = q.n;
  // Solves the normal equations of x² + y² - 2ux - 2vy + w = 0 for the centre (u, v). For the
  // points (2,0), (0,0), (1,1), (1,-1): k1 = 0, l = 8, d = -64, m = 0, which gives u = 1, v = 0, w
  // = 0 and r2 = 1.
  const double k1 = N * q.xy - q.x * q.y;
  const double l = N * q.yy - q.y * q.y;
  const double d = k1 * k1 - (N * q.xx - q.x * q.x) * l;
  const double m = N * (q.xxy + q.yyy) - (q.xx + q.yy) * q.y;
  bool fitted = false;
  // Points on one line make d zero, and points of equal y make l zero; neither determines a
  // circle, and both would divide by zero.
  if (d != 0 && l != 0) {
    const double u = (k1 * m - l * (N * (q.xxx + q.xyy) - (q.xx + q.yy) * q.x)) / (2 * d);
    const double v = (m / 2 - k1 * u) / l;
    const double w = 2 * (u * q.x + v * q.y - (q.xx + q.yy) / 2) / N;
    const double r2 = u * u + v * v - w;
    if (r2 > 0) {
      TKTPointD2 c{u, v};
      // Ends closer than Tolerance on both axes mean a closed run. Its chord has no usable
      // direction, so the centre is left as fitted.
      const bool longChord = std::fabs(e.x - s.x) >= Tolerance || std::fabs(e.y - s.y) >= Tolerance;
      if (longChord) {
        const double len = Dist(s, e);
        const TKTPointD2 dir{(e.x - s.x) / len, (e.y - s.y) / len};
        const TKTPointD2 mid{(s.x + e.x) / 2, (s.y + e.y) / 2};
        // Signed distance of the fitted centre from the chord's midpoint along the left normal.
        // Keeping this part alone puts the centre on the perpendicular bisector, so both ends are
        // equally far from it and one radius serves both.
        const double across = -dir.y * (c.x - mid.x) + dir.x * (c.y - mid.y);
        c = {mid.x - dir.y * across, mid.y + dir.x * across};
        side = Cross(s, e, c) > 0;
      }
      r = Dist(s, c);
      // Adds the edges from the end to the centre and from the centre to the start, closing the
      // path into a sector. A sector area that is not positive means clockwise travel, recorded as
      // a negative radius.
      const double area = q.area + (c.x - s.x) * (c.y + s.y) + (e.x - c.x) * (e.y + c.y);
      if (area <= 0) r = -r;
      if (!longChord) side = r < 0;
      centre = c;
      fitted = VerifyArc(c, r, a, b);
    }
  }
  // The sums end at E's vertex only when E is one: a fractional end is taken again next time.
  sums_ = kept;
  if (b != std::floor(b)) fitStart_ = fitEnd_ = -1;
  return fitted;
}

// Checks vertex distances from the centre, the direction in which chords turn about it, and how
// far chords cut inside the circle. A circle that has barely moved since the last full check needs
// just its newest span tested.
bool TCircleInterpolator::VerifyArc(const TKTPointD2& c, double r, double a, double b) {
  if (b - std::floor(a) <= 1) return true;
  const double ar = std::fabs(r);
  const bool whole = b == std::floor(b);
  const bool same = prevValid_ && std::hypot(c.x - prevCentre_.x, c.y - prevCentre_.y) + std::fabs(r - prevRadius_) <
                                      Tolerance / 10;
  double from = a;
  int32_t orient = 0;
  if (same) {
    // For a whole b of 5 the newest span starts at 4; for b = 5.5 it starts at 5, and the loop
    // over whole vertices then has nothing to do. The clamp to a keeps a fractional start from
    // being passed.
    from = whole ? std::floor(b) - 1 : std::floor(b);
    from = std::max(from, a);
    orient = prevOrient_;
  }
  auto chordOk = [&](const TKTPointD2& p, const TKTPointD2& q) {
    const int32_t o = InterpSign(Cross(c, p, q));
    if (o != 0) {
      // The first chord with a definite turn sets the direction, and a later one turning the other
      // way means the path doubles back on the circle. Chords in line with the centre have sign 0
      // and decide nothing.
      if (orient == 0) orient = o;
      else if (o != orient) return false;
    }
    const double len = Dist(p, q);
    if (len > 0) {
      const double along = ((c.x - p.x) * (q.x - p.x) + (c.y - p.y) * (q.y - p.y)) / len;
      // The chord comes nearest to the centre between its ends only when the foot of the
      // perpendicular falls there. With radius 10 and Tolerance 0.01, a chord of 2 passes at 9.950
      // and is refused, while one of 0.8 passes at 9.992 and is kept.
      if (along > 0 && along < len) {
        const double off = std::fabs(Cross(p, q, c)) / len;
        if (std::fabs(ar - off) > Tolerance) return false;
      }
    }
    return true;
  };
  TKTPointD2 prev = At(from);
  for (double v = std::floor(from) + 1; v <= std::floor(b); v += 1) {
    const TKTPointD2 p = At(v);
    if (std::fabs(Dist(p, c) - ar) > Tolerance) return false;
    if (!chordOk(prev, p)) return false;
    prev = p;
  }
  if (!whole && !chordOk(prev, At(b))) return false;
  prevValid_ = true;
  // The stored circle changes only after a full check. Small shifts are therefore measured against
  // a circle tested on all its vertices and cannot add up unnoticed from one extension to the
  // next.
  if (!same) {
    prevCentre_ = {static_cast<float>(c.x), static_cast<float>(c.y)};
    prevRadius_ = r;
    prevOrient_ = orient;
  }
  return true;
}

// The result belongs to the caller; Interpolate3D frees the ones it gets. Source is cleared on
// return, so a caller that still needs it must set it again.
TKTCurve* TCircleInterpolator::Interpolate(TKTCurve* curve, double t0, double t1) {
  if (!curve || curve->SpanCount() < 1 || t0 >= t1 || !Former) return nullptr;
  Source = curve;
  rangeStart_ = t0;
  rangeEnd_ = t1;
  SetAside aside(*Former);
  Former->NewCurve();
  {
    const TKTPointD2 s = At(t0);
    Former->MoveTo({s.x, s.y, 0});
  }
  prevValid_ = false;
  ArcCount = LineCount = 0;
  fitStart_ = fitEnd_ = -1;
  try {
    double t = t0;
    while (t < t1) {
      // The first candidate end is the next vertex, even from a fractional start: t = 2.5 gives 3.
      // One span is thus always available as a line, which guarantees progress.
      double e1 = std::floor(t) + 1;
      while (e1 < t1 && IsStraight(t, e1 + 1)) e1 += 1;
      e1 = std::min(e1, t1);
      double e2 = e1;
      TKTPointD2 centre{0, 0};
      double radius = 0;
      bool side = false;
      if (UseArcs) {
        TKTPointD2 c{0, 0};
        double r = 0;
        bool sd = false;
        // The arc must reach beyond the straight run to be considered. The fit works in c, r and
        // sd, and these are copied out on success, so the attempt that ends the growth cannot
        // spoil the accepted arc.
        while (e2 < t1 && FitArc(t, e2 + 1, c, r, sd)) {
          e2 += 1;
          centre = c, radius = r, side = sd;
        }
        if (e2 < t1) prevValid_ = false;
        e2 = std::min(e2, t1);
      }
      if (e2 > e1 && std::fabs(radius) <= MaxRadius && !curve->IsShorter(t, e2, MinArcLength)) {
        const TKTPointD2 e = At(e2);
        TKTPointD3 s3;
        // The start is taken from the former, where the last piece actually ended, rather than
        // from the source curve.
        Former->EndPoint(0, s3);
        const TKTPointD2 s{s3.x, s3.y};
        // Start and end nearly meeting can mean a full circle or a tiny arc. The point at the
        // middle parameter tells them apart: if it is also near the end the run is tiny and one
        // arc will do.
        if (Dist(s, e) >= Tolerance || Dist(At((t + e2) / 2), e) <= Tolerance) {
          // Safe: a half circle whose chord rounds to a little more than its diameter is still one.
          Former->ArcToRadiusSafe({e.x, e.y, 0}, side, radius);
        } else {
          // A closed run: two half circles, through the point opposite its end.
          Former->ArcToRadiusSafe({2 * centre.x - e.x, 2 * centre.y - e.y, 0}, side, radius);
          Former->ArcToRadiusSafe({e.x, e.y, 0}, side, radius);
        }
        ++ArcCount;
        PieceDone(e2, t);
        t = e2;
        // The next piece starts elsewhere, so neither the accepted circle nor the sums may carry
        // over.
        prevValid_ = false;
        fitStart_ = fitEnd_ = -1;
      } else {
        const TKTPointD2 e = At(e1);
        Former->LineTo({e.x, e.y, 0});
        PieceDone(e1, t);
        ++LineCount;
        t = e1;
      }
    }
  } catch (...) {
    Source = nullptr;
    throw;
  }
  TKTCurve* result = Former->Finish(false);
  Source = nullptr;
  return result;
}

// The end of the run from t whose vertices share a coordinate with the vertex at floor(t);
// code 1, 2, 3 for the plane x, y or z constant, 4, 5, 6 for a line of two equal coordinates.
double TCircleInterpolator::PlaneRunEnd(double t, double t1, int32_t& code) {
  TKTPointD3 ref;
  Source->PointAt(ref, std::floor(t));
  const TKTPointS3 r{static_cast<float>(ref.x), static_cast<float>(ref.y), static_cast<float>(ref.z)};
  auto codeOf = [&](double v) {
    TKTPointD3 p;
    Source->PointAt(p, v);
    const bool ex = static_cast<float>(p.x) == r.x, ey = static_cast<float>(p.y) == r.y,
               ez = static_cast<float>(p.z) == r.z;
    int32_t c = 0;
    if (ex) c = 1;
    if (ey) c = 2;
    if (ez) c = 3;
    if (ex && ey) c = 4;
    if (ex && ez) c = 5;
    if (ey && ez) c = 6;
    return c;
  };
  // A run along a line may narrow to one of its two planes, but a plane never widens back. From
  // (0,0,0) through (5,0,0) the code is 6, and (5,3,0) then makes it 3; a later vertex of code 6
  // leaves it at 3.
  auto continues = [](int32_t run, int32_t c) -> int32_t {  // the run's new code, 0 when it ends
    switch (c) {
      case 1: return (run == 1 || run == 4 || run == 5) ? 1 : 0;
      case 2: return (run == 2 || run == 4 || run == 6) ? 2 : 0;
      case 3: return (run == 3 || run == 5 || run == 6) ? 3 : 0;
      case 4: return (run == 1 || run == 2 || run == 4) ? run : 0;
      case 5: return (run == 1 || run == 3 || run == 5) ? run : 0;
      case 6: return (run == 2 || run == 3 || run == 6) ? run : 0;
      default: return 0;
    }
  };
  double v = std::floor(t) + 1;
  code = codeOf(std::min(v, t1));
  if (code == 0 || v >= t1) return std::min(v, t1);
  double end = v;
  for (v += 1; v <= t1; v += 1) {
    const int32_t next = continues(code, codeOf(v));
    if (next == 0) return end;
    code = next;
    end = v;
  }
  // A fractional t1 is not visited by the loop, so the last partial span is tested separately.
  return end < t1 && continues(code, codeOf(t1)) ? t1 : end;
}

TKTCurve* TCircleInterpolator::Interpolate3D(TKTCurve* curve, double t0, double t1) {
  if (!curve || curve->SpanCount() < 1 || t0 >= t1 || !Former) return nullptr;
  Source = curve;
  SetAside aside(*Former);
  Former->NewCurve();
  TKTPointD3 p0;
  curve->PointAt(p0, t0);
  Former->AddPoint(p0);
  // RunStart and RunEnd stay in the parameters of the whole curve, while PieceDone calls made
  // during a nested Interpolate carry those of the extracted piece.
  RunStart = t0;
  int32_t arcs = 0, lines = 0;
  RunEnd = t1;
  try {
    while (RunStart < RunEnd) {
      const double t = RunStart;
      int32_t code = 0;
      Source = curve;
      // The lower bound makes the loop advance whatever PlaneRunEnd returns.
      const double te = std::max(PlaneRunEnd(t, RunEnd, code), std::min(t + 1, RunEnd));
      TKTCurve* flat = nullptr;
      // Straight runs, codes 4 to 6, and runs shorter than three parameter units are copied as
      // they are.
      if (code >= 1 && code <= 3 && te - t >= 3) {
        static const THomoMatrix* const kTo[] = {&HomoRotY90, &HomoRotX90, &HomoIdentity};
        static const THomoMatrix* const kBack[] = {&HomoRotYMinus90, &HomoRotXMinus90, &HomoIdentity};
        const TMat4& to = kTo[code - 1]->M;
        TKTCurve* piece = nullptr;
        {
          SetAside inner(*Former);
          Former->NewCurve();
          Former->AddCurvePart(curve, t, te);
          piece = Former->Finish(false);
        }
        try {
          if (piece) {
            piece->Transform(to);
            TKTPointD3 q;
            piece->PointAt(q, piece->ParamMin());
            // The height is read before flattening, because the way back needs it.
            const double level = q.z;
            piece->MakePlanar();
            const int32_t dim = Former->Dimension();
            Former->SetDimension(2);
            try {
              flat = Interpolate(piece, piece->ParamMin(), piece->ParamMax());
              // The nested call resets both counters, so the totals are kept in locals and stored
              // at the end. Copied runs add nothing to them.
              arcs += ArcCount;
              lines += LineCount;
            } catch (const EProcessStoped&) {
              Former->SetDimension(dim);
              throw;
            } catch (...) {
              flat = nullptr;
            }
            Former->SetDimension(dim);
            if (flat) {
              TMat4 back = kBack[code - 1]->M;
              // With points as row vectors, adding level times row 2 to the translation row lifts
              // the flat result to its old height before the turn back.
              for (int k = 0; k < 3; ++k) back[3][k] = level * back[2][k] + back[3][k];
              flat->SetDimension(3);
              flat->Transform(back);
            }
          }
        } catch (...) {
          if (piece) FreeMapper(piece);
          throw;
        }
        if (piece) FreeMapper(piece);
        // The nested Interpolate cleared Source, and PlaneRunEnd reads through it.
        Source = curve;
      }
      if (flat) {
        Former->AddCurvePart(flat, flat->ParamMin(), flat->ParamMax());
        FreeMapper(flat);
      } else {
        Former->AddCurvePart(curve, t, te);
      }
      RunStart = te;
    }
  } catch (...) {
    Source = nullptr;
    throw;
  }
  Source = nullptr;
  ArcCount = arcs;
  LineCount = lines;
  return Former->Finish(false);
}

// Writes the end point of each accepted chord but never the start, which the caller must already
// have added. The left half is handled before the right, so points arrive in order.
void TCircleInterpolator::SplitRun(double s, double e) {
  TKTPointD3 a, b;
  Source->PointAt(a, s);
  Source->PointAt(b, e);
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const double len2 = dx * dx + dy * dy + dz * dz;
  if (len2 == 0) {
    if (e - s > 1) {
      // Coinciding ends give no chord to measure from. With e - s above 1 the rounded middle lies
      // strictly between them, so the recursion ends: [0, 4] becomes [0, 2] and [2, 4].
      const double m = std::round((s + e) / 2);
      SplitRun(s, m);
      SplitRun(m, e);
    } else {
      PieceDone(e, s);
    }
    return;
  }
  double worst = -1, at = -1;
  for (double v = std::floor(s) + 1; v <= std::floor(e) - 1; v += 1) {
    TKTPointD3 p;
    Source->PointAt(p, v);
    const double px = p.x - a.x, py = p.y - a.y, pz = p.z - a.z;
    const double along = (px * dx + py * dy + pz * dz) / len2;
    // A vertex that projects outside the chord forces a split there whatever its distance. On a
    // chord from 0 to 10, a vertex at 12 on the same line has distance 0 but would otherwise be
    // lost.
    if (along < 0 || along > 1) {
      at = v;
      worst = Tolerance + 1;
      break;
    }
    const double cx = py * dz - pz * dy, cy = pz * dx - px * dz, cz = px * dy - py * dx;
    const double d = std::sqrt((cx * cx + cy * cy + cz * cz) / len2);
    if (d > worst) worst = d, at = v;
  }
  // With no vertex to test, worst is still -1 and the chord is accepted.
  if (worst < Tolerance) {
    Former->AddPoint(b);  // a space segment: LineTo keeps the height
    PieceDone(e, s);
    return;
  }
  SplitRun(s, at);
  SplitRun(at, e);
}

TKTCurve* TCircleInterpolator::Simplify3D(TKTCurve* curve, double t0, double t1) {
  if (!curve || !Former) return nullptr;
  auto copy = [&]() -> TKTCurve* {
    try {
      return Former->Adopt(curve);
    } catch (...) {
      return nullptr;
    }
  };
  if (curve->SpanCount() < 2) return copy();
  Source = curve;
  try {
    SetAside aside(*Former);
    Former->NewCurve();
    TKTPointD3 p0;
    curve->PointAt(p0, t0);
    Former->AddPoint(p0);
    SplitRun(t0, t1);
    Source = nullptr;
    return Former->Finish(curve->IsClosed());
  } catch (const EProcessStoped&) {
    Source = nullptr;
    throw;
  } catch (...) {
    Source = nullptr;
    // By now unwinding has destroyed the guard, so the former has its own curve back before the
    // copy is made.
    return copy();
  }
}

// The exceptions thrown inside serve as a jump to the failure result; their texts are dropped.
// Curves that are not both technology curves also give 1.
int32_t TCircleInterpolator::VerifyTechProps(TKTCurve* result, TKTCurve* source, double t0, double t1, double tol1,
                                             double tol2) {
  auto* r = dynamic_cast<TKTTechCurve*>(result);
  auto* k = dynamic_cast<TKTTechCurve*>(source);
  if (!r || !k) return 1;
  try {
    for (int32_t i = 0; i <= r->PropHigh(); ++i) {
      const TPropsRow* rr = r->Row(i);
      const TPropsRow* kr = k->Row(i);
      const int32_t rn = rr ? rr->Count() : 0;
      std::vector<int32_t> picked;
      if (kr) {
        int32_t first = -1, last = -1;
        for (int32_t e = 0; e < kr->Count(); ++e) {
          const double p = kr->At(e).Param;
          if (p >= t0 && p <= t1) {
            if (first < 0) first = e;
            last = e;
          }
        }
        // The entry in force at t0 may stand before it, so it is picked too; this relies on rows
        // ordered by Param. For entries at 0, 2, 5 and the range [3, 6], those at 2 and 5 are
        // picked; for [3, 4], just the one at 2.
        if (first < 0) {
          for (int32_t e = 0; e < kr->Count(); ++e)
            if (kr->At(e).Param < t0) first = last = e;
        } else if (kr->At(first).Param > t0 && first > 0) {
          --first;
        }
        for (int32_t e = first; first >= 0 && e <= last; ++e) picked.push_back(e);
      }
      if (static_cast<int32_t>(picked.size()) != rn)
        throw std::runtime_error(nurbs_text::kInterpCountsDiffer);
      for (int32_t j = 0; j < rn; ++j) {
        const TPropEntry& ke = kr->At(picked[j]);
        const TPropEntry& re = rr->At(j);
        TKTPointD3 a, b;
        // An entry picked from before t0 is compared at t0, where the result begins.
        k->PointAt(a, std::clamp(ke.Param, t0, t1));
        r->PointAt(b, re.Param);
        if (std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) > tol1 + tol2)
          throw std::runtime_error(nurbs_text::kInterpPointsApart);
        if (ke.Value != re.Value)
          throw std::runtime_error(nurbs_text::kInterpValuesDiffer);
      }
    }
  } catch (const std::exception&) {
    return 1;
  }
  return 0;
}

}  // namespace kv
