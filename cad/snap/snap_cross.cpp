// Crossings of a tracking line with the element under the cursor.
#include <cmath>

#include "cad/base/geo2d_analytic.h"
#include "cad/snap/direction.h"
#include "cad/snap/snap_object.h"
#include "cad/snap/snap_records.h"

namespace kv::cad {

namespace {

// A crossing candidate: the point, its side and what it crossed.
struct TCandidate {
  bool Found = false;
  double X = 0, Y = 0, GX = 0, GY = 0;
  int32_t Side = 1, End1 = 0, End2 = 0;
  double Distance = 1e300;
  // Keeps the offer nearest to the cursor (cx, cy); Distance starts at 1e300, so the first real
  // crossing is taken.
  void Offer(double x, double y, int32_t side, double gx, double gy, int32_t end1, int32_t end2, double cx,
             double cy) {
    const double d = Geo2dDistance(x, y, cx, cy);
    // On an exact tie the earlier offer stays, so the order in which sides or elements are offered
    // decides.
    if (d >= Distance) return;
    *this = {true, x, y, gx, gy, side, end1, end2, d};
  }
};

// The crossing of the tracking line with the line (a, b, c), nearest to (x, y).
bool WithLine(const tDirection& d, double a, double b, double c, double x, double y, double& ox, double& oy,
              int32_t& side) {
  side = 1;
  // Two straight lines cross at one point at most, so the cursor position plays no part here and
  // side stays 1.
  if (d.Straight()) {
    Geo2dSolve2x2R4(ox, oy, d.A, d.B, d.C, a, b, c);
    // The solver reports through the shared Geo2dError, which has to be read before another Geo2d
    // call can change it.
    return Geo2dError == 0;
  }
  // For an arc or circle tracking line the roles swap: the element supplies the line and the
  // tracking line the circle.
  return Geo2dLineCircleCrossNearestSide(ox, oy, side, a, b, c, d.CX, d.CY, d.R, x, y);
}

// The crossing of the tracking line with the circle, nearest to (x, y).
bool WithCircle(const tDirection& d, double cx, double cy, double r, double x, double y, double& ox, double& oy,
                int32_t& side) {
  if (d.Straight()) return Geo2dLineCircleCrossNearestSide(ox, oy, side, d.A, d.B, d.C, cx, cy, r, x, y);
  return Geo2dCircleCircleCrossNearestSide(ox, oy, side, d.CX, d.CY, d.R, cx, cy, r, x, y);
}

// Turns the winning candidate into a special point of the tracking line and selects it. Without a
// candidate it returns false and leaves px and py untouched.
bool Take(tDirection& d, const TCandidate& c, int32_t recA, int32_t recB, double& px, double& py) {
  if (!c.Found) return false;
  tAdditionalPoint* p = d.AddPointRef(kSpElement, recA, c.X, c.Y, c.GX, c.GY, recB, c.End1, c.End2);
  p->Side = c.Side;
  d.SelectPoint(p);
  px = c.X, py = c.Y;
  return true;
}

}  // namespace

// The segment is crossed as its whole line, so the point found may lie beyond either end.
bool tDirection::CrossCut(int32_t recA, int32_t recB, double x, double y, double& px, double& py) {
  TDogCut r{};
  if (SnapRecords().Cut) SnapRecords().Cut(&r, recA, recB);
  // The record starts zeroed, so an unset reader, or one that fills nothing in, fails this test as
  // well as a record of another kind.
  if (r.Head.Code != kElemCut) return false;
  const double x1 = Real48Decode(r.X1), y1 = Real48Decode(r.Y1), x2 = Real48Decode(r.X2), y2 = Real48Decode(r.Y2);
  double a, b, c;
  Geo2dLineByPoints(a, b, c, x1, y1, x2, y2);
  if (Geo2dError) return false;
  TCandidate best;
  double ox = 0, oy = 0;
  int32_t side = 1;
  // The guide starts at the segment's first end, and 1 and 2 number the two ends.
  if (WithLine(*this, a, b, c, x, y, ox, oy, side)) best.Offer(ox, oy, side, x1, y1, 1, 2, x, y);
  return Take(*this, best, recA, recB, px, py);
}

// An arc is crossed as its full circle, since its start and end angles are not consulted. The
// radius may be stored negative, so its magnitude is used.
bool tDirection::CrossCircle(int32_t code, int32_t recA, int32_t recB, double x, double y, double& px, double& py) {
  double cx = 0, cy = 0, r = 0;
  if (code == kElemCircle) {
    TDogCrk rec{};
    if (SnapRecords().Circle) SnapRecords().Circle(&rec, recA, recB);
    if (rec.Head.Code != kElemCircle) return false;
    cx = Real48Decode(rec.CX), cy = Real48Decode(rec.CY), r = std::fabs(Real48Decode(rec.Radius));
  } else if (code == kElemArc) {
    TDogArc rec{};
    if (SnapRecords().Arc) SnapRecords().Arc(&rec, recA, recB);
    if (rec.Head.Code != kElemArc) return false;
    cx = Real48Decode(rec.CX), cy = Real48Decode(rec.CY), r = std::fabs(Real48Decode(rec.Radius));
  } else {
    return false;
  }
  TCandidate best;
  double ox = 0, oy = 0;
  int32_t side = 1;
  if (WithCircle(*this, cx, cy, r, x, y, ox, oy, side)) best.Offer(ox, oy, side, cx, cy, 0, 0, x, y);
  return Take(*this, best, recA, recB, px, py);
}

bool tDirection::CrossBox(int32_t recA, int32_t recB, double x, double y, double& px, double& py) {
  TDogBox r{};
  if (SnapRecords().Box) SnapRecords().Box(&r, recA, recB);
  if (r.Head.Code != kElemBox) return false;
  double p[18];
  Geo2dBoxPoints(p, Real48Decode(r.X), Real48Decode(r.Y), Real48Decode(r.Width), Real48Decode(r.Height),
                 Real48Decode(r.Angle));
  TCandidate best;
  for (int s = 0; s < 4; ++s) {
    // The fourth side closes the box: s = 3 gives t = 0, so it runs from corner 4 back to corner 1
    // and is offered with ends 4 and 1.
    const int t = (s + 1) % 4;
    double a, b, c, ox = 0, oy = 0;
    int32_t side = 1;
    Geo2dLineByPoints(a, b, c, p[2 * s], p[2 * s + 1], p[2 * t], p[2 * t + 1]);
    // A side that yields no line is passed over, and the remaining sides can still give a
    // crossing.
    if (Geo2dError) continue;
    // The guide runs from the first corner of the side crossed.
    if (WithLine(*this, a, b, c, x, y, ox, oy, side)) best.Offer(ox, oy, side, p[2 * s], p[2 * s + 1], s + 1, t + 1, x, y);
  }
  return Take(*this, best, recA, recB, px, py);
}

bool tDirection::CrossKont(int32_t recA, int32_t recB, double x, double y, double& px, double& py) {
  const std::vector<TSnapKontElem> k =
      SnapRecords().Kont ? SnapRecords().Kont(recA, recB) : std::vector<TSnapKontElem>{};
  TCandidate best;
  // An element ends where the next record starts, so the last record serves only as an end point:
  // four records give three elements. Writing i + 1 < size keeps an empty contour from wrapping
  // the unsigned size.
  for (size_t i = 0; i + 1 < k.size(); ++i) {
    const TSnapKontElem &e = k[i], &next = k[i + 1];
    double ox = 0, oy = 0;
    int32_t side = 1;
    const int32_t n = static_cast<int32_t>(i) + 1;
    if (e.Kind == 2) {
      // WithLine works on the endless line, so the point must also fall between this element's
      // start and the next one's.
      if (WithLine(*this, e.A, e.B, e.C, x, y, ox, oy, side) && Geo2dInSegmentSpan(e.X, e.Y, next.X, next.Y, ox, oy))
        best.Offer(ox, oy, side, e.X, e.Y, n, 0, x, y);
    } else if (e.Kind == 3) {
      // The crossing is sought on the full circle with the radius's magnitude, then accepted only
      // within 1e-5 of the arc itself. That second test gets the signed radius, because the sign
      // tells which way the arc runs.
      if (WithCircle(*this, e.A, e.B, std::fabs(e.C), x, y, ox, oy, side) &&
          Geo2dPointArcDistance(ox, oy, e.A, e.B, e.X, e.Y, next.X, next.Y, e.C) < 1e-5)
        best.Offer(ox, oy, side, e.A, e.B, n, 0, x, y);
    }
  }
  return Take(*this, best, recA, recB, px, py);
}

}  // namespace kv::cad
