#include "geometry/curves/element_bridges.h"

#include <cmath>
#include <stdexcept>

#include "geometry/curves/circle_interpolator.h"
#include "geometry/curves/icurve_former.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/owned_mapper.h"
#include "geometry/curves/polyline_geometry.h"
#include "geometry/curves/tech_curve.h"
#include "geometry/curves/tech_curve_former.h"
#include "runtime/io/gps_file.h"

namespace kv {

namespace {

void Write(const TGpsElement& e) {
  if (!GpsWriteElement(e, GpsWritePos)) throw std::runtime_error("element file");
}

TKTPointD2 BridgePlan(TKTCurve& c, double t) {
  TKTPointD3 p;
  c.PointAt(p, t);
  return {p.x, p.y};
}

// Line records from vertex `from` to vertex `to` of r, one per step of some length.
void WriteLines(TKTCurve& r, double from, double to) {
  TKTPointD2 p = BridgePlan(r, from);
  for (double v = std::floor(from) + 1; v <= to; v += 1) {
    const TKTPointD2 q = BridgePlan(r, v);
    TKTPlaneLine line;
    if (LineThrough2D(p, q, line)) {
      TGpsElement e{};
      e.Kind = 2;
      e.X = p.x;
      e.Y = p.y;
      e.P1 = line.A;
      e.P2 = line.B;
      e.P3 = line.C;
      Write(e);
    }
    p = q;
  }
}

// The records of the interpolated curve: its arc row's pieces, then the end record.
void WriteCurve(TKTTechCurve& r) {
  const TPropsRow* row = r.Row(0);
  const double last = r.ParamMax();
  if (!row || row->Count() == 0) {
    WriteLines(r, 0, last);
  } else {
    double t = 0;
    for (int32_t i = 0; i < row->Count(); ++i) {
      const TPropEntry& entry = row->At(i);
      const double end = i + 1 < row->Count() ? row->At(i + 1).Param : last;
      if (end <= t) continue;
      if (entry.Value >= 0 && entry.Value <= r.ArcHigh()) {
        const TTechArc& arc = r.ArcPtr(entry.Value);
        const TKTPointD2 s = BridgePlan(r, t);
        TGpsElement e{};
        e.Kind = arc.Radius < 0 ? -3 : 3;
        e.X = s.x;
        e.Y = s.y;
        e.P1 = arc.CenterX;
        e.P2 = arc.CenterY;
        e.P3 = arc.Radius;
        Write(e);
      } else {
        WriteLines(r, t, end);
      }
      t = end;
    }
  }
  TKTPointD3 v;
  r.GetVertex(r.SpanCount(), v);
  TGpsElement e{};
  e.Kind = 1;
  e.X = v.x;
  e.Y = v.y;
  Write(e);
}

// Runs the write, the write position back where it began when anything fails.
template <class F>
bool Guarded(F&& body) {
  const int32_t start = GpsWritePos;
  try {
    body();
    return true;
  } catch (const std::exception&) {
  } catch (...) {
  }
  GpsWritePos = start;
  return false;
}

}  // namespace

bool TechCurveToElements(TKTCurve* curve, double tol, double maxRadius, double minArcLength) {
  if (!curve || curve->SpanCount() < 1) return true;
  return Guarded([&] {
    Owned<TKTTechCurveFormer> former(new TKTTechCurveFormer());
    former->SetDimension(2);
    former->SetTolerance(tol / 2);
    Owned<TCircleInterpolator> interp(new TCircleInterpolator(former.get()));
    interp->Tolerance = tol;
    interp->MaxRadius = maxRadius;
    interp->MinArcLength = minArcLength;
    Owned<TKTCurve> result(interp->Interpolate(curve, 0, curve->SpanCount()));
    auto* r = dynamic_cast<TKTTechCurve*>(result.get());
    if (!r) throw std::runtime_error("no result");
    WriteCurve(*r);
  });
}

bool ElementsToElements(int32_t first, int32_t last, double tol, double maxRadius, double minArcLength) {
  Owned<TKTCurve> built;
  const bool read = Guarded([&] {
    Owned<TKTTechCurveFormer> former(new TKTTechCurveFormer());
    former->SetDimension(2);
    former->SetTolerance(tol / 2);
    former->SetOption(0);
    TGpsElement cur{};
    if (!GpsReadElement(cur, first)) throw std::runtime_error("element file");
    former->NewCurve();
    former->MoveTo({cur.X, cur.Y, 0});
    while (GpsReadPos <= last) {
      const TGpsElement prev = cur;
      if (!GpsReadElement(cur, GpsReadPos)) throw std::runtime_error("element file");
      const TKTPointD3 q{cur.X, cur.Y, 0};
      const int32_t kind = std::abs(prev.Kind);
      if (kind == 1 || kind == 2) {
        former->LineTo(q);
      } else if (kind == 3) {
        const TKTPointD2 c{prev.P1, prev.P2};
        const double r = prev.P3;
        if (q.x != prev.X || q.y != prev.Y) {
          const bool side = (q.x - prev.X) * (c.y - prev.Y) - (q.y - prev.Y) * (c.x - prev.X) > 0;
          // A half circle's chord may round to a little more than the diameter; a radius that
          // truly cannot join the ends is a damaged record.
          const double chord = std::hypot(q.x - prev.X, q.y - prev.Y);
          if (chord > 2 * std::fabs(r) * (1 + 1e-6) + 1e-9) throw std::runtime_error("arc radius");
          former->ArcToRadiusSafe(q, side, r);
        } else {
          former->ArcToRadiusSafe({2 * c.x - prev.X, 2 * c.y - prev.Y, 0}, true, r);
          former->ArcToRadiusSafe(q, true, r);
        }
      } else {
        throw std::runtime_error("element kind");
      }
    }
    built.reset(former->FinishCurve(false));
  });
  if (!read) return false;
  return TechCurveToElements(built.get(), tol, maxRadius, minArcLength);
}

bool PointsToElements(const T2DPointArray& points, double tol, double maxRadius, double minArcLength) {
  if (points.empty()) return true;
  Owned<TKTCurve> polyline;
  const bool built = Guarded([&] {
    Owned<TKTICurveFormer> former(new TKTICurveFormer());
    former->SetDimension(2);
    former->SetTolerance(tol / 2);
    former->NewCurve();
    former->MoveTo({points[0].x, points[0].y, 0});
    for (size_t i = 1; i < points.size(); ++i) former->LineTo({points[i].x, points[i].y, 0});
    polyline.reset(former->Finish(false));
  });
  if (!built) return false;
  return TechCurveToElements(polyline.get(), tol, maxRadius, minArcLength);
}

bool PolylineToElements(TKTCurve* curve, double tol, double maxRadius, double minArcLength) {
  if (!dynamic_cast<TKTIntCurve*>(curve)) return false;
  return TechCurveToElements(curve, tol, maxRadius, minArcLength);
}

}  // namespace kv

KV_EXPORT int32_t CurveToGps(kv::TKTCurve* curve, double tol, double maxRadius, double minArcLength) {
  return kv::TechCurveToElements(curve, tol, maxRadius, minArcLength) ? 1 : 0;
}

KV_EXPORT int32_t GpsToCurveToGps(int32_t first, int32_t last, double tol, double maxRadius, double minArcLength) {
  return kv::ElementsToElements(first, last, tol, maxRadius, minArcLength) ? 1 : 0;
}

KV_EXPORT int32_t PointsToGps(const double* xy, int32_t count, double tol, double maxRadius, double minArcLength) {
  kv::T2DPointArray points;
  for (int32_t i = 0; xy && i < count; ++i) points.push_back({xy[2 * i], xy[2 * i + 1]});
  return kv::PointsToElements(points, tol, maxRadius, minArcLength) ? 1 : 0;
}
