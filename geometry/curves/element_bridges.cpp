/*
 * Turns curves, point lists and stored element ranges into line and arc records in the element
 * file. The routes meet in TechCurveToElements, which approximates the curve, has
 * InterpolatedContour turn the result into elements and writes them as one contour. The calls
 * share the file's write position, GpsWritePos: Guarded notes it before a step and puts it back
 * when the step throws. An exception inside a guarded step therefore reaches the caller as false,
 * and as 0 from the exported functions.
 */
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
#include "runtime/io/gps_contour_file.h"

namespace kv {

namespace {

TKTPointD2 BridgePlan(TKTCurve& c, double t) {
  TKTPointD3 p;
  c.PointAt(p, t);
  return {p.x, p.y};
}

// Lines from vertex `from` to vertex `to` of r, one per step of some length.
void AddLines(TKTCurve& r, double from, double to, plane::TContour& out) {
  TKTPointD2 p = BridgePlan(r, from);
  // The first stop is the whole parameter after `from`, so a fractional start gives a shortened
  // first line: from 2.5 to 4 the lines run 2.5 to 3 and 3 to 4.
  for (double v = std::floor(from) + 1; v <= to; v += 1) {
    const TKTPointD2 q = BridgePlan(r, v);
    TKTPlaneLine line;
    // Two coincident points define no line, so such a step adds no element. p still moves on
    // below, which keeps the next start point right.
    if (LineThrough2D(p, q, line)) {
      plane::TContourElement e;
      e.form = plane::TContourForm::Line;
      e.start = {p.x, p.y};
      e.line = {line.A, line.B, line.C};
      out.elements.push_back(e);
    }
    p = q;
  }
}

}  // namespace

plane::TContour InterpolatedContour(TKTTechCurve& r) {
  plane::TContour out;
  // Row 0 says which stretches are arcs. Without entries the whole curve is written as lines.
  const TPropsRow* row = r.Row(0);
  const double last = r.ParamMax();
  if (!row || row->Count() == 0) {
    AddLines(r, 0, last, out);
  } else {
    double t = 0;
    for (int32_t i = 0; i < row->Count(); ++i) {
      const TPropEntry& entry = row->At(i);
      // An entry reaches up to the Param of the next one, the last entry up to the curve's end.
      // With Params 0, 3 and 7 on a curve ending at 9 the pieces are 0 to 3, 3 to 7 and 7 to 9.
      const double end = i + 1 < row->Count() ? row->At(i + 1).Param : last;
      // An entry that covers nothing is passed over without moving t, so the pieces stay joined.
      if (end <= t) continue;
      // A Value outside the arc table marks a stretch without an arc; the check also guards the
      // ArcPtr call.
      if (entry.Value >= 0 && entry.Value <= r.ArcHigh()) {
        const TTechArc& arc = r.ArcPtr(entry.Value);
        const TKTPointD2 s = BridgePlan(r, t);
        plane::TContourElement e;
        e.form = plane::TContourForm::Arc;
        // The sign of the radius carries the direction of travel, and the signed radius itself
        // goes into the circle as well.
        e.reversed = arc.Radius < 0;
        e.start = {s.x, s.y};
        e.circle = {{arc.CenterX, arc.CenterY}, arc.Radius};
        out.elements.push_back(e);
      } else {
        AddLines(r, t, end, out);
      }
      t = end;
    }
  }
  // An element holds only its start, so the last one gets its end from the contour's end point.
  TKTPointD3 v;
  r.GetVertex(r.SpanCount(), v);
  out.end = {v.x, v.y};
  return out;
}

namespace {

// Runs the write, the write position back where it began when anything fails.
template <class F>
bool Guarded(F&& body) {
  // Must be read before the body runs, since each record written moves it.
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
    // These objects are destroyed in reverse order: the result first, then the interpolator, and
    // last the former it was given.
    Owned<TKTTechCurveFormer> former(new TKTTechCurveFormer());
    former->SetDimension(2);
    former->SetTolerance(tol / 2);
    Owned<TCircleInterpolator> interp(new TCircleInterpolator(former.get()));
    interp->Tolerance = tol;
    interp->MaxRadius = maxRadius;
    interp->MinArcLength = minArcLength;
    Owned<TKTCurve> result(interp->Interpolate(curve, 0, curve->SpanCount()));
    // The cast gives null both for a missing result and for a curve of another class; either one
    // fails the call before anything is written.
    auto* r = dynamic_cast<TKTTechCurve*>(result.get());
    if (!r) throw std::runtime_error("no result");
    if (!GpsWriteContour(InterpolatedContour(*r))) throw std::runtime_error("element file");
  });
}

bool ElementsToElements(int32_t first, int32_t last, double tol, double maxRadius, double minArcLength) {
  // Declared outside the guarded step because the curve must outlive it and be passed on for
  // writing.
  Owned<TKTCurve> built;
  const bool read = Guarded([&] {
    Owned<TKTTechCurveFormer> former(new TKTTechCurveFormer());
    former->SetDimension(2);
    former->SetTolerance(tol / 2);
    former->SetOption(0);
    plane::TContour k;
    if (!GpsReadContour(first, last, k)) throw std::runtime_error("element file");
    former->NewCurve();
    // A contour without elements has only its end point to start from.
    const plane::TPoint<double> begin = k.Empty() ? k.end : k.elements.front().start;
    former->MoveTo({begin.x, begin.y, 0});
    for (size_t i = 0; i < k.elements.size(); ++i) {
      const plane::TContourElement& prev = k.elements[i];
      const plane::TPoint<double> end = k.EndOf(i);
      const TKTPointD3 q{end.x, end.y, 0};
      const TKTPointD2 s{prev.start.x, prev.start.y};
      if (prev.form == plane::TContourForm::Point || prev.form == plane::TContourForm::Line) {
        former->LineTo(q);
      } else if (prev.form == plane::TContourForm::Arc) {
        const TKTPointD2 c{prev.circle.centre.x, prev.circle.centre.y};
        const double r = prev.circle.r;
        if (q.x != s.x || q.y != s.y) {
          // The cross product of the chord and the vector from start to centre: true when the
          // centre lies left of the chord. For start (0, 0), end (2, 0) and centre (1, 1) it is 2
          // * 1 - 0 * 1 = 2, so true.
          const bool side = (q.x - s.x) * (c.y - s.y) - (q.y - s.y) * (c.x - s.x) > 0;
          // A half circle's chord may round to a little more than the diameter; a radius that
          // truly cannot join the ends is a damaged record.
          const double chord = std::hypot(q.x - s.x, q.y - s.y);
          // The radius may be negative, hence fabs. For a radius of 5 the longest accepted chord
          // is about 10.00001.
          if (chord > 2 * std::fabs(r) * (1 + 1e-6) + 1e-9) throw std::runtime_error("arc radius");
          former->ArcToRadiusSafe(q, side, r);
        } else {
          // Coinciding ends give no chord to tell the side by, so the circle is made of two halves
          // through the point opposite the start: start (5, 0) and centre (0, 0) give (-5, 0).
          former->ArcToRadiusSafe({2 * c.x - s.x, 2 * c.y - s.y, 0}, true, r);
          former->ArcToRadiusSafe(q, true, r);
        }
      } else {
        throw std::runtime_error("element kind");
      }
    }
    built.reset(former->FinishCurve(false));
  });
  // A failed read must stop here: built would still be null, which TechCurveToElements takes as
  // success.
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
    // Fewer than two distinct points leave no span, and Finish then gives null.
    // TechCurveToElements counts that as nothing to write, so the call succeeds.
    polyline.reset(former->Finish(false));
  });
  if (!built) return false;
  return TechCurveToElements(polyline.get(), tol, maxRadius, minArcLength);
}

bool PolylineToElements(TKTCurve* curve, double tol, double maxRadius, double minArcLength) {
  // The cast of a null curve is null too, so null fails here although TechCurveToElements accepts
  // it.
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
  // A null xy or a count of zero or less leaves the list empty, and the call then answers 1
  // without writing.
  for (int32_t i = 0; xy && i < count; ++i) points.push_back({xy[2 * i], xy[2 * i + 1]});
  return kv::PointsToElements(points, tol, maxRadius, minArcLength) ? 1 : 0;
}
