// The generator's handlers of lines, circles, arcs, points, construction lines, solids and
// splines, and the records of vertex lists.
#include <cmath>
#include <cstdint>
#include <functional>

#include "cad/exchange/curve126.h"
#include "cad/exchange/kvr_file.h"

namespace kv::cad {

namespace {

std::string GeometryPointName(int32_t n) { return "P" + KvrFormatInt(n); }

bool ProgramText() { return KvrOptions.ProgramText; }

constexpr int kMaxSplineDepth = 16;

}  // namespace

// PointText and CircleText take the entity's own coordinates, but a radius or a record's centre
// has to be passed through the INSERT transforms here. After PointText, NextP - 1 is the number of
// the point just defined, so the drawing line must follow it directly.
void TKVRFile::DoCircle(TDXFContainer& e, TDXFContainer&) {
  const double x = KvrReal(e, "10"), y = KvrReal(e, "20"), r = KvrReal(e, "40");
  const TKvrAttrs a = Attributes(e);
  if (KvrOptions.ContoursOnly) {
    CircleText(x, y, r);
  } else if (ProgramText()) {
    WriteAttributes(a);
    PointText(x, y);
    AddLine("Crk " + GeometryPointName(KvrOptions.NextP - 1) + "," + KvrFormatReal(TransformRadius(r)));
  } else {
    double cx = x, cy = y;
    TransformPoint(cx, cy);
    CircleRecord(a, cx, cy, TransformRadius(r));
  }
}

void TKVRFile::DoArc(TDXFContainer& e, TDXFContainer&) {
  double x = KvrReal(e, "10");
  const double y = KvrReal(e, "20"), r = KvrReal(e, "40");
  double start = KvrReal(e, "50"), end = KvrReal(e, "51");
  // An extrusion of -1 mirrors the arc in x, which turns an angle a into 180 - a and reverses the
  // direction, so start and end change places; the extra 360 changes no direction. Angles 30 and
  // 90 become 450 and 510, the arc from 90 to 150 degrees.
  if (KvrHas(e, "230") && std::lround(KvrReal(e, "230")) == -1) {
    x = -x;
    const double s = start;
    start = 540 - end;
    end = 540 - s;
  }
  const TKvrAttrs a = Attributes(e);
  TKvrOptions& o = KvrOptions;
  if (o.ContoursOnly) {
    // The contour line counts its names back from the counters, so the circle comes first, then
    // the start point (NextP - 2), then the end point (NextP - 1).
    CircleText(x, y, r);
    const double s = start * M_PI / 180, f = end * M_PI / 180;
    PointText(x + r * std::cos(s), y + r * std::sin(s));
    PointText(x + r * std::cos(f), y + r * std::sin(f));
    AddLine("K" + KvrFormatInt(o.NextK++) + "=" + GeometryPointName(o.NextP - 2) + ", C" + KvrFormatInt(o.NextC - 1) + ", " +
            GeometryPointName(o.NextP - 1));
  } else if (ProgramText()) {
    WriteAttributes(a);
    PointText(x, y);
    AddLine("Arc " + GeometryPointName(o.NextP - 1) + "," + KvrFormatReal(TransformRadius(r)) + ",A" +
            KvrFormatReal(TransformAngle(start)) + ",A" + KvrFormatReal(TransformAngle(end)));
  } else {
    double cx = x, cy = y;
    TransformPoint(cx, cy);
    // ArcRecord takes radians, while the DXF angles and TransformAngle are in degrees.
    ArcRecord(a, TransformAngle(start) * M_PI / 180, TransformAngle(end) * M_PI / 180, cx, cy, TransformRadius(r));
  }
}

void TKVRFile::DoLine(TDXFContainer& e, TDXFContainer&) {
  const double x1 = KvrReal(e, "10"), y1 = KvrReal(e, "20"), x2 = KvrReal(e, "11"), y2 = KvrReal(e, "21");
  const TKvrAttrs a = Attributes(e);
  TKvrOptions& o = KvrOptions;
  if (o.ContoursOnly) {
    PointText(x1, y1);
    PointText(x2, y2);
    AddLine("K" + KvrFormatInt(o.NextK++) + "=" + GeometryPointName(o.NextP - 2) + "," + GeometryPointName(o.NextP - 1));
  } else if (ProgramText()) {
    WriteAttributes(a);
    PointText(x1, y1);
    PointText(x2, y2);
    AddLine("Cut " + GeometryPointName(o.NextP - 2) + "," + GeometryPointName(o.NextP - 1));
  } else {
    double ax = x1, ay = y1, bx = x2, by = y2;
    TransformPoint(ax, ay);
    TransformPoint(bx, by);
    LineRecord(a, ax, ay, bx, by);
  }
}

// Looks for the first known plane whose distance from the point along its normal is within
// Tolerance and defines the point there in local coordinates. Only when none fits is a plane made
// through the point itself.
void TKVRFile::DoPoint(TDXFContainer& e, TDXFContainer&) {
  TKvrVec3 p{KvrReal(e, "10"), KvrReal(e, "20"), KvrRealOr(e, "30", 0)};
  for (size_t i = 0; i < Planes.size(); ++i) {
    const TOCS& plane = Planes[i];
    const double d = plane.Normal[0] * p[0] + plane.Normal[1] * p[1] + plane.Normal[2] * p[2];
    if (std::fabs(d - plane.Elevation) <= Tolerance) {
      p = plane.ToLocal(p);
      CurrentPlane = static_cast<int32_t>(i);
      PointText(p[0], p[1]);
      return;
    }
  }
  TKvrVec3 n{0, 0, 1};
  // With no extrusion code the normal is the z axis; once one code is present, the absent ones
  // count as 0.
  if (KvrHas(e, "210") || KvrHas(e, "220") || KvrHas(e, "230"))
    n = {KvrRealOr(e, "210", 0), KvrRealOr(e, "220", 0), KvrRealOr(e, "230", 0)};
  const double d = n[0] * p[0] + n[1] * p[1] + n[2] * p[2];
  TOCS plane = MakePlane(e, false);
  // The plane's origin is moved along the normal to the point's distance. For a normal (0, 0, 1)
  // and a point (2, 3, 5), d is 5 and the origin row becomes (0, 0, 5, 1).
  plane.Matrix[3] = {d * n[0], d * n[1], d * n[2], 1};
  plane.Elevation = d;
  // The local point must be taken before the plane is moved into UsePlane.
  p = plane.ToLocal(p);
  UsePlane(std::move(plane));
  PointText(p[0], p[1]);
}

void TKVRFile::DoXLine(TDXFContainer& e, TDXFContainer&) {
  PointText(KvrReal(e, "10"), KvrReal(e, "20"));
  // Codes 11 and 21 are read as a direction, not as a second point: (0, 1) gives 90 degrees.
  const double angle = std::atan2(KvrReal(e, "21"), KvrReal(e, "11")) * 180 / M_PI;
  AddLine("L" + KvrFormatInt(KvrOptions.NextL++) + "=" + GeometryPointName(KvrOptions.NextP - 1) + ",A" +
          KvrFormatReal(TransformAngle(angle)));
}

void TKVRFile::DoSolid(TDXFContainer& e, TDXFContainer&) {
  std::vector<TKvrVertex> corners;
  for (const char* c : {"0", "1", "2", "3"})
    corners.push_back({KvrReal(e, std::string("1") + c), KvrReal(e, std::string("2") + c), 0});
  // A fourth corner equal to the third within 1e-6 marks a triangle and is dropped. Otherwise the
  // last two are swapped, because a SOLID lists its corners crosswise: (0,0), (1,0), (0,1), (1,1)
  // becomes the outline (0,0), (1,0), (1,1), (0,1).
  const bool four = std::fabs(corners[2].X - corners[3].X) > 1e-6 || std::fabs(corners[2].Y - corners[3].Y) > 1e-6;
  if (four)
    std::swap(corners[2], corners[3]);
  else
    corners.pop_back();
  PolyAttr = Attributes(e);
  TKvrOptions& o = KvrOptions;
  if (ProgramText()) WriteAttributes(PolyAttr);
  if (o.DirectPolylines) {
    // SegmentsToRecords joins neighbours only, so the first corner is repeated to get the closing
    // side.
    corners.push_back(corners.front());
    PolygonToRecords(corners);
    return;
  }
  // The first corner's number is kept because the corners get consecutive numbers: with NextP at
  // 7, four corners give P7,P8,P9,P10 and P7 again to close the contour.
  const int32_t h = o.NextP;
  for (const TKvrVertex& v : corners) PointText(v.X, v.Y);
  std::string k = "K" + KvrFormatInt(o.NextK++) + "=";
  for (size_t i = 0; i < corners.size(); ++i) k += GeometryPointName(h + static_cast<int32_t>(i)) + ",";
  AddLine(k + GeometryPointName(h));
  if (o.ContoursOnly) return;
  if (ProgramText())
    AddLine("OutKont K" + KvrFormatInt(o.NextK - 1));
  else {
    // The contour number and its attributes are parallel entries of two lists, so both must be
    // added together.
    ContourList.push_back(o.NextK - 1);
    ContourAttrs.push_back(PolyAttr);
  }
}

// ---------------------------------------------------------------- SPLINE

namespace {

// The values of every parameter of that code, in order.
std::vector<double> Reals(TDXFContainer& e, std::string_view code) {
  std::vector<double> v;
  // A code may repeat within the entity, once per knot or control point. Parameters that are not
  // reals are passed over, so the caller has to compare the sizes with the declared counts.
  for (const auto& item : e.Items)
    if (item->Name == code)
      if (const auto* p = dynamic_cast<const TDXFReParam*>(item.get())) v.push_back(p->Value);
  return v;
}

}  // namespace

void TKVRFile::DoSpline(TDXFContainer& e, TDXFContainer&) {
  TakePolyAttributes(e);
  const int32_t flags = KvrIntOr(e, "70", 0);
  const int32_t degree = KvrInt(e, "71"), knotCount = KvrInt(e, "72"), count = KvrInt(e, "73");
  if (degree < 1 || degree > kPoly15MaxDegree) throw EKVRGeneratorError("Spline degree out of range");
  // A B-spline needs control points + degree + 1 knots, so a cubic with 4 points has 8. The sum is
  // taken in 64 bits so that a huge count from the file cannot overflow it.
  if (count < degree + 1 || int64_t{knotCount} != int64_t{count} + degree + 1)
    throw EKVRGeneratorError("Spline counts do not agree");
  const bool rational = (flags & 4) != 0;
  const std::vector<double> knots = Reals(e, "40"), weights = Reals(e, "41");
  const std::vector<double> xs = Reals(e, "10"), ys = Reals(e, "20"), zs = Reals(e, "30");
  // These checks keep the indexing below in range. Weights are required only of a rational spline,
  // and missing z values are taken as 0.
  if (static_cast<int32_t>(knots.size()) < knotCount || (rational && static_cast<int32_t>(weights.size()) < count) ||
      static_cast<int32_t>(xs.size()) < count || static_cast<int32_t>(ys.size()) < count)
    throw EKVRGeneratorError("Spline data fall short of its counts");
  TCurve126 c;
  c.Closed = flags & 1;
  c.Periodic = flags & 2;
  c.Polynomial = !rational;
  c.Planar = flags & 8;
  c.p = degree;
  c.n = count - 1;
  c.Knots.Set(degree, c.n);
  // Knot indices start at -degree: the 8 knots of a cubic with 4 points go to -3 through 4.
  for (int32_t i = 0; i < knotCount; ++i) c.Knots.SetKnot(i - degree, knots[static_cast<size_t>(i)]);
  for (int32_t i = 0; i < count; ++i) {
    c.Points.push_back({xs[static_cast<size_t>(i)], ys[static_cast<size_t>(i)],
                        i < static_cast<int32_t>(zs.size()) ? zs[static_cast<size_t>(i)] : 0.0});
    c.Weights.push_back(rational ? weights[static_cast<size_t>(i)] : 1.0);
  }
  TMyCurve126 curve = TMyCurve126::CreateFrom(c, 3);
  curve.SetContinuityDegree(curve.Degree());

  TKvrOptions& o = KvrOptions;
  // An entity that failed halfway may have left vertices here, and they would be joined to this
  // curve.
  buffer_.clear();
  TKTPoint3 p0{};
  double t0 = 0;
  // p0 and t0 hold the last emitted point and its parameter, from which refine measures the next
  // chord. Points stay in entity coordinates, since PointText or SegmentsToRecords applies the
  // INSERT transforms later.
  auto emit = [&](const TKTPoint3& p, double t, bool first) {
    p0 = p;
    t0 = t;
    if (o.DirectPolylines) {
      buffer_.push_back({p[0], p[1], 0});
      return;
    }
    PointText(p[0], p[1]);
    ContourItem(first ? 0 : 12, GeometryPointName(o.NextP - 1) + ",");
  };
  auto at = [&](double t) {
    curve.SetGlobalParam(t);
    return curve.Point();
  };
  // Halves the arc from the last emitted point to p until every chord lies within ApproxTol;
  // a curve far larger than the tolerance stops being halved after 2^16 chords a range.
  std::function<void(const TKTPoint3&, double, int)> refine = [&](const TKTPoint3& p, double t, int depth) {
    const double cx = p[0] - p0[0], cy = p[1] - p0[1];
    // A chord shorter than the tolerance in x and y is taken as it is. The negated comparison also
    // sends a NaN here, which ends the recursion.
    if (!(std::hypot(cx, cy) >= o.ApproxTol) || depth >= kMaxSplineDepth) {
      emit(p, t, false);
      return;
    }
    const double tm = (t + t0) / 2;
    const TKTPoint3 q = at(tm);
    TKvrVec3 d{p[0] - p0[0], p[1] - p0[1], p[2] - p0[2]};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A chord of zero length has no direction to measure against, so it is halved.
    bool split = true;
    if (len > 0) {
      for (double& v : d) v /= len;
      // a and b are the midpoint's positions along the chord, counted from its start and from its
      // end. Equal signs mean that it lies past an end, where the distance to the line says
      // nothing. For a chord from 0 to 10 on the x axis, (5, 1) gives 5 and -5 and is 1 off, while
      // (12, 0) gives 12 and 2 and is split although it lies on the line.
      const double a = (q[0] - p0[0]) * d[0] + (q[1] - p0[1]) * d[1] + (q[2] - p0[2]) * d[2];
      const double b = (q[0] - p[0]) * d[0] + (q[1] - p[1]) * d[1] + (q[2] - p[2]) * d[2];
      const bool beyond = (a > 0 && b > 0) || (a < 0 && b < 0);
      const double ox = q[0] - p0[0] - a * d[0], oy = q[1] - p0[1] - a * d[1], oz = q[2] - p0[2] - a * d[2];
      split = beyond || std::sqrt(ox * ox + oy * oy + oz * oz) >= o.ApproxTol;
    }
    if (split) {
      // The first half must go first: it ends by emitting q, which makes q the start of the second
      // half.
      refine(q, tm, depth + 1);
      refine(p, t, depth + 1);
    } else {
      emit(p, t, false);
    }
  };
  emit(at(curve.ParamMin()), curve.ParamMin(), true);
  // Each refine ends by emitting its target, so the end of every range becomes a vertex.
  for (int32_t i = 1; i <= curve.RangeCount(); ++i) {
    const double t = curve.BreakValue(i);
    refine(at(t), t, 0);
  }
  if (o.DirectPolylines) {
    SegmentsToRecords(buffer_);
    buffer_.clear();
  } else {
    ContourItem(22, "");
  }
}

// ---------------------------------------------------------------- records of vertex lists

void TKVRFile::SegmentsToRecords(const std::vector<TKvrVertex>& v) {
  std::vector<std::array<double, 5>> arcs;
  std::vector<std::array<double, 4>> lines;
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    const double b = v[i].Bulge;
    double ax = v[i].X, ay = v[i].Y, bx = v[i + 1].X, by = v[i + 1].Y;
    if (b != 0) {
      // A negative bulge runs clockwise; with its ends swapped, the same arc runs
      // counter-clockwise from a to b.
      if (b < 0) {
        std::swap(ax, bx);
        std::swap(ay, by);
      }
      TransformPoint(ax, ay);
      TransformPoint(bx, by);
      const double c = std::hypot(bx - ax, by - ay);
      // The bulge is the tangent of a quarter of the arc's angle, so 2 * atan gives half the
      // angle. A chord of 2 with bulge 1 is a half circle of radius 1. Chord and radius are
      // measured after the transforms.
      const double r = std::fabs(c / 2 / std::sin(2 * std::atan(std::fabs(b))));
      if (r > KvrOptions.ApproxTol && c > 1e-5) {
        // The centre to the left of the chord for an arc of less than half a turn.
        const double mx = (ax + bx) / 2, my = (ay + by) / 2;
        // Rounding can bring the difference slightly below zero for a half circle, hence the max.
        // Past half a turn the centre lies on the other side of the chord.
        const double h = std::sqrt(std::max(0.0, r * r - c * c / 4)) * (std::fabs(b) > 1 ? -1 : 1);
        const double nx = -(by - ay) / c, ny = (bx - ax) / c;
        const double cx = mx + h * nx, cy = my + h * ny;
        arcs.push_back({std::atan2(ay - cy, ax - cx), std::atan2(by - cy, bx - cx), cx, cy, r});
      } else {
        // An arc too small to compute a centre for is kept as an arc of radius 0 at its first end.
        arcs.push_back({0, 0, ax, ay, 0});
      }
    } else {
      TransformPoint(ax, ay);
      TransformPoint(bx, by);
      lines.push_back({ax, ay, bx, by});
    }
  }
  for (const auto& a : arcs) ArcRecord(PolyAttr, a[0], a[1], a[2], a[3], a[4]);
  for (const auto& l : lines) LineRecord(PolyAttr, l[0], l[1], l[2], l[3]);
}

// Works on a copy, so the caller's bulges survive. The outline is not closed here: the caller
// repeats the first corner.
void TKVRFile::PolygonToRecords(const std::vector<TKvrVertex>& corners) {
  std::vector<TKvrVertex> straight = corners;
  for (TKvrVertex& v : straight) v.Bulge = 0;
  SegmentsToRecords(straight);
}

}  // namespace kv::cad
