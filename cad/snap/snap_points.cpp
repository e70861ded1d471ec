// The special points of the tracking lines: those a new line gets from its own element, and
// those related to the three recently taken elements.
#include <cmath>
#include <numbers>

#include "cad/base/geo2d_analytic.h"
#include "cad/snap/snap_object.h"

namespace kv::cad {

namespace {

// Radians and degree labels share one index, so both arrays must keep the same order. Half a turn
// is enough: each angle gives a line through the centre, which meets the circle at both ends of a
// diameter.
constexpr double kFixedAngles[4] = {0, 0.7853981633974483, 1.5707963267948966, 2.356194490192345};
constexpr const char* kFixedLabels[4] = {"0", "45", "90", "135"};

// Writes the three line coefficients, so the caller's array must hold at least three doubles.
void AxisLine(bool vertical, double x, double y, double* line) {
  SnapLineAt(vertical ? std::numbers::pi / 2 : 0, x, y, line[0], line[1], line[2]);
}

// The crossing of a straight tracking line with a line; false when parallel.
bool CrossLine(const tDirection& d, const double* line, double& x, double& y) {
  // The solver reports failure through the shared Geo2dError, so it has to be read before the next
  // Geo2d call. When the result is false, x and y must not be used.
  Geo2dSolve2x2R4(x, y, d.A, d.B, d.C, line[0], line[1], line[2]);
  return Geo2dError == 0;
}

}  // namespace

// Adds to d the points that follow from this object's own element, chosen by the element's code
// and the direction's type. The -1 given with each point marks the own element; RelatePoints gives
// the history index 0 to 2 in the same place.
void tSnapObject::AddLinePoints(tDirection& d) {
  double line[3], x = 0, y = 0;
  switch (Code) {
    case kElemCut: {
      const double e[2][2] = {{LineX1, LineY1}, {LineX2, LineY2}};
      const double seg[3] = {segA_, segB_, segC_};
      // The crossing with the segment's line, when it lies beyond the segment.
      auto beyond = [&](uint8_t kind) {
        // On a segment from (0, 0) to (100, 0) a crossing at x = 50 is dropped, while one at x =
        // 130 is kept and guided from (100, 0) as end 2.
        if (!CrossLine(d, seg, x, y) || Geo2dInSegmentSpan(LineX1, LineY1, LineX2, LineY2, x, y)) return;
        double gx, gy;
        Geo2dNearerPoint(gx, gy, x, y, LineX1, LineY1, LineX2, LineY2);
        // The exact comparison relies on Geo2dNearerPoint giving back one end's coordinates
        // unchanged; whatever is not end 1 is numbered 2.
        d.AddPoint(kind, -1, x, y, gx, gy, gx == LineX1 && gy == LineY1 ? 1 : 2, 0);
      };
      if (d.Type == kTrOwn || d.Type == kTrParallel) {
        if (Kind == kSnapFromRunTime) return;
        // Own and parallel are decided again from the geometry, whichever of the two the direction
        // came with. A line that coincides with the segment becomes own and gets no points, as its
        // crossings with the segment are not single points.
        if (Geo2dSameLine(d.A, d.B, d.C, segA_, segB_, segC_)) {
          d.Type = kTrOwn;
          return;
        }
        d.Type = kTrParallel;
        for (int k = 0; k < 2; ++k) {
          double fx, fy;
          Geo2dProjectPointOnLine(fx, fy, d.A, d.B, d.C, e[k][0], e[k][1]);
          // A foot on the taken point itself would mark no new place on the line.
          if (Geo2dPointsDiffer(fx, fy, X, Y)) d.AddPoint(kSpFoot, -1, fx, fy, e[k][0], e[k][1], k + 1, 0);
        }
        for (int k = 0; k < 2; ++k) d.CrossWithAxis(kSpHorizontal, -1, e[k][0], e[k][1], k + 1, 0);
        for (int k = 0; k < 2; ++k) d.CrossWithAxis(kSpVertical, -1, e[k][0], e[k][1], k + 1, 0);
      } else if (d.Type == kTrPerpendicular) {
        for (int k = 0; k < 2; ++k) {
          double h[3], v[3], hx = 0, hy = 0, vx = 0, vy = 0;
          AxisLine(false, e[k][0], e[k][1], h);
          AxisLine(true, e[k][0], e[k][1], v);
          const bool hOk = CrossLine(d, h, hx, hy);
          const bool vOk = CrossLine(d, v, vx, vy);
          // The horizontal and the vertical through an end meet only in that end, so equal
          // crossings mean that the perpendicular passes through it and there is nothing to add.
          // For the segment (0, 0) to (100, 50) with the perpendicular at the first end, the
          // second end gives (-25, 50) and (100, -200). An axial perpendicular is parallel to one
          // of the two lines, and then neither point is added.
          if (!hOk || !vOk || !Geo2dPointsDiffer(hx, hy, vx, vy)) continue;
          d.AddPoint(kSpHorizontal, -1, hx, hy, e[k][0], e[k][1], k + 1, 0);
          d.AddPoint(kSpVertical, -1, vx, vy, e[k][0], e[k][1], k + 1, 0);
        }
        beyond(kSpFoot);
      } else if (d.Type == kTrHorizontal || d.Type == kTrVertical) {
        // Tells the direction of the line laid through the ends, not of the tracking line: a
        // horizontal tracking line is crossed by verticals, since horizontals would be parallel to
        // it.
        const bool vertical = d.Type == kTrHorizontal;
        for (int k = 0; k < 2; ++k) {
          AxisLine(vertical, e[k][0], e[k][1], line);
          if (CrossLine(d, line, x, y) && Geo2dPointsDiffer(x, y, e[k][0], e[k][1]))
            d.AddPoint(vertical ? kSpVertical : kSpHorizontal, -1, x, y, e[k][0], e[k][1], k + 1, 0);
        }
        beyond(kSpElement);
      }
      break;
    }
    case kElemCircle:
    case kElemGeomCircle: {
      // Set for each direction type, before the test below leaves the case for those that are not
      // axial.
      d.SetCircleGuide(CircleX, CircleY, Radius);
      if (d.Type != kTrHorizontal && d.Type != kTrVertical) break;
      const bool vertical = d.Type == kTrHorizontal;
      // Side 0 is the centre, -1 and 1 the ends of the diameter across the tracking line. With
      // centre (60, 30), radius 10 and the horizontal y = 5, the points are (60, 5), (50, 5) and
      // (70, 5).
      for (int side : {0, -1, 1}) {
        const double rx = vertical ? CircleX + side * Radius : CircleX;
        const double ry = vertical ? CircleY : CircleY + side * Radius;
        AxisLine(vertical, rx, ry, line);
        if (CrossLine(d, line, x, y)) d.AddPoint(vertical ? kSpVertical : kSpHorizontal, -1, x, y, rx, ry, 0, 0)->Side = side;
      }
      break;
    }
    case kElemArc: {
      d.SetArcGuide(CircleX, CircleY, Radius, Angle1, Angle2);
      const double ends[2][2] = {{ArcX1, ArcY1}, {ArcX2, ArcY2}};
      auto offEnds = [&](double px, double py) {
        return Geo2dPointsDiffer(px, py, ArcX1, ArcY1) && Geo2dPointsDiffer(px, py, ArcX2, ArcY2);
      };
      if (d.Type == kTrRadial) {
        // A radial line passes through the centre and so meets the full circle twice; Side keeps
        // which of the two solutions the point is.
        for (int side : {-1, 1}) {
          Geo2dLineCircleCross(x, y, side, d.A, d.B, d.C, CircleX, CircleY, Radius);
          if (!Geo2dError) d.AddPoint(kSpRadialArc, -1, x, y, CircleX, CircleY, 0, 0)->Side = side;
        }
        // These are the tangents at the circle's lowest, highest, leftmost and rightmost points.
        // With centre (0, 0), radius 10 and a radial line at 45 degrees, the upper tangent y = 10
        // is crossed at (10, 10).
        for (bool vertical : {false, true})
          for (int side : {-1, 1}) {
            const double rx = vertical ? CircleX + side * Radius : CircleX;
            const double ry = vertical ? CircleY : CircleY + side * Radius;
            // Where such a point is also an end of the arc, the loop over the ends below adds the
            // same crossing with its end number, so it is left out here.
            if (!offEnds(rx, ry)) continue;
            AxisLine(vertical, rx, ry, line);
            if (CrossLine(d, line, x, y))
              d.AddPoint(vertical ? kSpArcVertical : kSpArcHorizontal, -1, x, y, rx, ry, 0, 0)->Side = side;
          }
        for (int k = 0; k < 2; ++k)
          for (bool vertical : {false, true}) {
            AxisLine(vertical, ends[k][0], ends[k][1], line);
            if (CrossLine(d, line, x, y))
              d.AddPoint(vertical ? kSpArcVertical : kSpArcHorizontal, -1, x, y, ends[k][0], ends[k][1], k + 1, 0);
          }
      } else if (d.Type == kTrHorizontal || d.Type == kTrVertical) {
        for (int side : {-1, 1}) {
          Geo2dLineCircleCross(x, y, side, d.A, d.B, d.C, CircleX, CircleY, Radius);
          if (!Geo2dError) d.AddPoint(kSpAxisOnArc, -1, x, y, CircleX, CircleY, 0, 0)->Side = side;
        }
        const bool vertical = d.Type == kTrHorizontal;
        const uint8_t kind = vertical ? kSpVertical : kSpHorizontal;
        for (int side : {0, -1, 1}) {
          const double rx = vertical ? CircleX + side * Radius : CircleX;
          const double ry = vertical ? CircleY : CircleY + side * Radius;
          AxisLine(vertical, rx, ry, line);
          if (CrossLine(d, line, x, y)) d.AddPoint(kind, -1, x, y, rx, ry, 0, 0)->Side = side;
        }
        for (int k = 0; k < 2; ++k) {
          AxisLine(vertical, ends[k][0], ends[k][1], line);
          if (CrossLine(d, line, x, y)) d.AddPoint(kind, -1, x, y, ends[k][0], ends[k][1], k + 1, 0);
        }
      }
      break;
    }
    case kElemBox: {
      // On an axial line the foot of a point is already its crossing with the horizontal or
      // vertical through it, and the other axis is parallel. For the line y = 5 and the point (40,
      // 20) both the foot and the vertical crossing are (40, 5).
      const bool axial = Geo2dLineIsAxial(d.A, d.B);
      for (int k = 1; k <= 9; ++k) {
        const double px = BoxPoints[k][0], py = BoxPoints[k][1];
        d.AddFoot(-1, px, py, k, 0);
        if (axial) continue;
        d.CrossWithAxis(kSpHorizontal, -1, px, py, k, 0);
        d.CrossWithAxis(kSpVertical, -1, px, py, k, 0);
      }
      break;
    }
    case kElemKont:
    case kElemGeomKont: {
      const bool axial = Geo2dLineIsAxial(d.A, d.B);
      const int last = KontHigh();
      for (int r = 0; r <= last; ++r) {
        const TSnapKontElem& e = KontElems[r];
        // Nodes are numbered from 1, because 0 is passed where a point belongs to no end.
        d.AddFoot(-1, e.X, e.Y, r + 1, 0);
        if (!axial) {
          d.CrossWithAxis(kSpHorizontal, -1, e.X, e.Y, r + 1, 0);
          d.CrossWithAxis(kSpVertical, -1, e.X, e.Y, r + 1, 0);
        }
        // An element runs to the next one's point, so the last one gives only its node; going on
        // would read KontElems past its end.
        if (r == last) continue;
        if (e.Kind == 2 && !Geo2dSameLine(e.A, e.B, e.C, d.A, d.B, d.C)) {
          const double l[3] = {e.A, e.B, e.C};
          // When the crossing is the element's own start, the foot added above is already that
          // point.
          if (CrossLine(d, l, x, y) && Geo2dPointsDiffer(x, y, e.X, e.Y))
            d.AddPoint(kSpElement, -1, x, y, e.X, e.Y, r + 1, 0);
        } else if (e.Kind == 3) {
          double a1, a2, radius;
          SnapKontArcAngles(e, KontElems[r + 1], a1, a2, radius);
          for (int side : {-1, 1}) {
            Geo2dLineCircleCross(x, y, side, d.A, d.B, d.C, e.A, e.B, radius);
            if (Geo2dError || !Geo2dPointsDiffer(x, y, e.X, e.Y)) continue;
            tAdditionalPoint* p = d.AddPoint(kSpElement, -1, x, y, e.A, e.B, r + 1, 0);
            // The variant goes with the arc's centre, radius and angles, so that the point carries
            // the whole arc as its guide and not only the centre in its guide point.
            p->Variant = kSpVariantKontArc, p->Side = side;
            p->CX = e.A, p->CY = e.B, p->R = radius, p->Angle1 = a1, p->Angle2 = a2;
          }
        }
      }
      break;
    }
    default:
      break;
  }
}

// Adds the two crossings of a line with the direction's circle, each guided from the other. Both
// are computed before either is added, so a line that misses the circle adds nothing.
void tSnapObject::AddCrossPair(tDirection& d, const double* line, uint8_t kind, int32_t end, const char* label) {
  double p[2][2];
  for (int k = 0; k < 2; ++k) {
    Geo2dLineCircleCross(p[k][0], p[k][1], k == 0 ? -1 : 1, line[0], line[1], line[2], d.CX, d.CY, d.R);
    if (Geo2dError) return;
  }
  for (int k = 0; k < 2; ++k) {
    // A crossing on either end of the arc is skipped, but still guides its partner. On a circle of
    // radius 10 about (0, 0) with an end at (10, 0), the radial line through that end adds only
    // (-10, 0), guided from (10, 0).
    if (!Geo2dPointsDiffer(p[k][0], p[k][1], d.EndX1, d.EndY1) || !Geo2dPointsDiffer(p[k][0], p[k][1], d.EndX2, d.EndY2))
      continue;
    tAdditionalPoint* a = d.AddPoint(kind, -1, p[k][0], p[k][1], p[1 - k][0], p[1 - k][1], end, 0);
    a->Side = k == 0 ? -1 : 1;
    a->Label = label;
  }
}

// Takes centre, radius, ends and angles from the direction d, not from this object, so they must
// be set in d beforehand.
void tSnapObject::AddArcPoints(tDirection& d) {
  double line[3];
  const double ends[2][2] = {{d.EndX1, d.EndY1}, {d.EndX2, d.EndY2}};
  const double angles[2] = {d.Angle1, d.Angle2};
  for (int k = 0; k < 2; ++k) {
    SnapLineAt(angles[k], d.CX, d.CY, line[0], line[1], line[2]);
    AddCrossPair(d, line, kSpEndRadial, k + 1, "");
  }
  for (int k = 0; k < 2; ++k) {
    AxisLine(false, ends[k][0], ends[k][1], line);
    AddCrossPair(d, line, kSpEndHorizontal, k + 1, "");
    AxisLine(true, ends[k][0], ends[k][1], line);
    AddCrossPair(d, line, kSpEndVertical, k + 1, "");
  }
  for (int k = 0; k < 4; ++k) {
    SnapLineAt(kFixedAngles[k], d.CX, d.CY, line[0], line[1], line[2]);
    AddCrossPair(d, line, kSpFixedAngle, 0, kFixedLabels[k]);
  }
}

// Works like AddArcPoints, but keeps crossings that fall on the ends and guides the end-related
// ones from the end itself.
void tSnapObject::AddCirclePoints(tDirection& d) {
  double line[3];
  // Both crossings with the line, the first on side -1, each guided from `gx, gy` or (no
  // guide point) from the other crossing.
  auto pair = [&](uint8_t kind, int32_t end, const char* label, const double* guide) {
    double p[2][2];
    for (int k = 0; k < 2; ++k) {
      Geo2dLineCircleCross(p[k][0], p[k][1], k == 0 ? -1 : 1, line[0], line[1], line[2], d.CX, d.CY, d.R);
      if (Geo2dError) return;
    }
    for (int k = 0; k < 2; ++k) {
      const double gx = guide ? guide[0] : p[1 - k][0], gy = guide ? guide[1] : p[1 - k][1];
      tAdditionalPoint* a = d.AddPoint(kind, -1, p[k][0], p[k][1], gx, gy, end, 0);
      a->Side = k == 0 ? -1 : 1;
      a->Label = label;
    }
  };
  // With equal angles there is no arc with ends of its own, and only the fixed angles below apply.
  if (std::fabs(d.Angle2 - d.Angle1) > 1e-5 && (Code == kElemArc || Code == kElemKont || Code == kElemGeomKont)) {
    // The own arc's ends: the radial lines through them, their horizontals and verticals.
    const double ends[2][2] = {{ArcX1, ArcY1}, {ArcX2, ArcY2}};
    for (int k = 0; k < 2; ++k) {
      Geo2dLineByPoints(line[0], line[1], line[2], d.CX, d.CY, ends[k][0], ends[k][1]);
      // An end on the centre gives no radial line, but its horizontal and vertical still exist.
      if (!Geo2dError) pair(kSpEndRadial, k + 1, "", ends[k]);
      AxisLine(false, ends[k][0], ends[k][1], line);
      pair(kSpEndHorizontal, k + 1, "", ends[k]);
      AxisLine(true, ends[k][0], ends[k][1], line);
      pair(kSpEndVertical, k + 1, "", ends[k]);
    }
  }
  for (int k = 0; k < 4; ++k) {
    SnapLineAt(kFixedAngles[k], d.CX, d.CY, line[0], line[1], line[2]);
    pair(kSpFixedAngle, 0, kFixedLabels[k], nullptr);
  }
}

// Empty history slots are skipped without shifting the others: the index i is stored with the
// points and has to keep naming the same slot.
void tSnapObject::BuildRelations(const std::array<tSnapObject*, 3>& history) {
  for (const auto& d : Directions)
    for (int32_t i = 0; i < 3; ++i)
      if (history[i]) RelatePoints(*d, *history[i], i);
}

// Adds to d the points where it meets the geometry of h and the lines derived from it; h itself is
// not changed. Feet are added only to straight directions, while the crossings are requested for
// curved ones too.
void tSnapObject::RelatePoints(tDirection& d, const tSnapObject& h, int32_t i) {
  const bool straight = d.Straight();
  double line[3];
  // Horizontal and vertical through a reference point.
  auto axes = [&](double x, double y, int32_t end) {
    d.CrossWithAxis(kSpHorizontal, i, x, y, end, 0);
    d.CrossWithAxis(kSpVertical, i, x, y, end, 0);
  };
  // The crossings with a line, each guided from the nearer of two points.
  auto crossNearer = [&](const double* l, double x1, double y1, double x2, double y2, int32_t end1, int32_t end2) {
    // The call may add no point, or more than one, so the high index from before it marks where
    // the new points begin. Only those get their guide replaced; earlier points keep theirs.
    const int first = d.PointHigh() + 1;
    d.CrossWithLine(kSpElement, i, l[0], l[1], l[2], x1, y1, end1, end2);
    for (int k = first; k <= d.PointHigh(); ++k) {
      tAdditionalPoint* p = d.GetPoint(k);
      Geo2dNearerPoint(p->GX, p->GY, p->PX, p->PY, x1, y1, x2, y2);
    }
  };
  // Both crossings with a circle, the circle drawn as their guide.
  auto crossArc = [&](double cx, double cy, double r, double a1, double a2, int32_t end) {
    const int first = d.PointHigh() + 1;
    d.CrossWithCircle(kSpElement, i, cx, cy, r, cx, cy, end, 0);
    for (int k = first; k <= d.PointHigh(); ++k) {
      tAdditionalPoint* p = d.GetPoint(k);
      p->Variant = kSpVariantKontArc;
      p->CX = cx, p->CY = cy, p->R = r, p->Angle1 = a1, p->Angle2 = a2;
    }
  };
  switch (h.Code) {
    case kElemCut: {
      const double e[2][2] = {{h.LineX1, h.LineY1}, {h.LineX2, h.LineY2}};
      // A segment whose two ends coincide has no line and is left out altogether.
      Geo2dLineByPoints(line[0], line[1], line[2], h.LineX1, h.LineY1, h.LineX2, h.LineY2);
      if (Geo2dError) break;
      // Kept apart because the perpendiculars below overwrite line, while the second of them still
      // needs the segment's own coefficients.
      const double own[3] = {line[0], line[1], line[2]};
      crossNearer(own, h.LineX1, h.LineY1, h.LineX2, h.LineY2, 0, 0);
      if (straight)
        for (int k = 0; k < 2; ++k) d.AddFoot(i, e[k][0], e[k][1], k + 1, 0);
      for (int k = 0; k < 2; ++k) {
        SnapPerpendicular(own[0], own[1], e[k][0], e[k][1], line[0], line[1], line[2]);
        d.CrossWithLine(kSpPerpCross, i, line[0], line[1], line[2], e[k][0], e[k][1], k + 1, 0);
      }
      for (int k = 0; k < 2; ++k) d.CrossWithAxis(kSpHorizontal, i, e[k][0], e[k][1], k + 1, 0);
      for (int k = 0; k < 2; ++k) d.CrossWithAxis(kSpVertical, i, e[k][0], e[k][1], k + 1, 0);
      break;
    }
    case kElemCircle:
      for (bool vertical : {false, true})
        for (int side : {0, -1, 1}) {
          const double rx = vertical ? h.CircleX + side * h.Radius : h.CircleX;
          const double ry = vertical ? h.CircleY : h.CircleY + side * h.Radius;
          d.CrossWithAxis(vertical ? kSpVertical : kSpHorizontal, i, rx, ry, 0, 0);
        }
      break;
    case kElemArc: {
      crossArc(h.CircleX, h.CircleY, h.Radius, h.Angle1, h.Angle2, 0);
      // The order sets the end number passed on: 0 for the centre, 1 and 2 for the ends.
      const double p[3][2] = {{h.CircleX, h.CircleY}, {h.ArcX1, h.ArcY1}, {h.ArcX2, h.ArcY2}};
      if (straight)
        for (int k = 0; k < 3; ++k) d.AddFoot(i, p[k][0], p[k][1], k, 0);
      for (int k = 0; k < 3; ++k) axes(p[k][0], p[k][1], k);
      break;
    }
    case kElemBox: {
      for (int s = 1; s <= 4; ++s) {
        // Points 1 to 4 are joined in a ring: 1 goes with 2, and 4 goes back to 1.
        const int t = s % 4 + 1;
        Geo2dLineByPoints(line[0], line[1], line[2], h.BoxPoints[s][0], h.BoxPoints[s][1], h.BoxPoints[t][0],
                          h.BoxPoints[t][1]);
        // A side without length is skipped, the remaining sides still count.
        if (Geo2dError) continue;
        const double side[3] = {line[0], line[1], line[2]};
        crossNearer(side, h.BoxPoints[s][0], h.BoxPoints[s][1], h.BoxPoints[t][0], h.BoxPoints[t][1], s, t);
      }
      // Entry 0 holds no point; its second value is used as the box's angle. In an axis-parallel
      // box the horizontals and verticals through the corners run along the sides, which are
      // crossed above, so they are not added again.
      SnapLineAt(h.BoxPoints[0][1], 0, 0, line[0], line[1], line[2]);
      const bool axisParallel = Geo2dLineIsAxial(line[0], line[1]);
      for (int k = 1; k <= 9; ++k) {
        if (straight) d.AddFoot(i, h.BoxPoints[k][0], h.BoxPoints[k][1], k, 0);
        if (!axisParallel) axes(h.BoxPoints[k][0], h.BoxPoints[k][1], k);
      }
      break;
    }
    case kElemKont: {
      const int last = h.KontHigh();
      for (int r = 0; r <= last; ++r) {
        const TSnapKontElem& e = h.KontElems[r];
        // The test r < last must come first, as both branches read element r + 1.
        if (r < last && e.Kind == 2) {
          const double l[3] = {e.A, e.B, e.C};
          const TSnapKontElem& next = h.KontElems[r + 1];
          crossNearer(l, e.X, e.Y, next.X, next.Y, r + 1, 0);
        } else if (r < last && e.Kind == 3) {
          double a1, a2, radius;
          SnapKontArcAngles(e, h.KontElems[r + 1], a1, a2, radius);
          crossArc(e.A, e.B, radius, a1, a2, r + 1);
        }
        if (straight) d.AddFoot(i, e.X, e.Y, r + 1, 0);
        axes(e.X, e.Y, r + 1);
      }
      break;
    }
    case kElemGeomPoint:
      // A geometric point keeps its coordinates in the first line end.
      axes(h.LineX1, h.LineY1, 0);
      break;
    default:
      break;
  }
}

}  // namespace kv::cad
