/*
 * Decides whether shapes touch the search box and runs the competition for the nearest candidate.
 * A record's kind calls back through the probe into the tests for points, segments, arcs and
 * contours, which read the box and pick from DogFind. A winning candidate is put in CandX, CandY
 * and CandDist and then taken, which makes it the new best and records its address. Contour
 * functions step the store's position through the elements, so callers must heed which of them put
 * it back.
 */
#include "graphicsdb/search/dog_hit_tests.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/plane_geometry.h"
#include "core/unaligned.h"
#include "geometry/kernel/plane/intersections.h"
#include "graphicsdb/annotations/dog_dimension_layout.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/search/dog_find_probe.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {

namespace {

using Ext = long double;

Real48 HitStored(double v) { return Real48Encode(v); }
// Rounds an extended value straight to the 6-byte form, without rounding to double in between.
double Round48(Ext v) { return Real48Decode(Real48EncodeExt(v)); }

// The open box, unlike PointInFindBox, which includes the border; a shape that only ends on the
// border is left to the edge and corner tests.
bool StrictlyInside(double x, double y) {
  const TDogFindState& f = DogFind;
  return f.BoxXMin() < x && x < f.BoxXMax() && f.BoxYMin() < y && y < f.BoxYMax();
}

// Ends within 1e-5 of each other in x and y mean a whole circle, so a very short arc is treated as
// one too.
bool FullCircle(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) <= 1e-5 && std::fabs(y1 - y2) <= 1e-5;
}

// The nearest point of the arc to the pick position; a full circle's is along the direction.
void NearestOnArc(double xc, double yc, double x1, double y1, double x2, double y2, double r, double& x,
                  double& y, double& dist) {
  if (FullCircle(x1, y1, x2, y2)) {
    const Ext dx = static_cast<Ext>(DogFind.FindX) - xc, dy = static_cast<Ext>(DogFind.FindY) - yc;
    const Ext d = std::hypot(dx, dy), radius = std::fabs(static_cast<Ext>(r));
    // At the centre there is no direction to follow, so the rightmost point is chosen, which also
    // avoids dividing by zero. Elsewhere, with centre (0, 0), radius 5 and pick (6, 8), d is 10,
    // the point is (3, 4) and the distance 5.
    if (d == 0) {
      x = xc + static_cast<double>(radius);
      y = yc;
    } else {
      x = static_cast<double>(xc + dx * radius / d);
      y = static_cast<double>(yc + dy * radius / d);
    }
    dist = static_cast<double>(std::fabs(d - radius));
    return;
  }
  ArcNearestPoint(HitStored(xc), HitStored(yc), HitStored(x1), HitStored(y1), HitStored(x2), HitStored(y2), HitStored(r), HitStored(DogFind.FindX), HitStored(DogFind.FindY), x, y, dist);
}

// A contour span by span: fn(previous element, current element) for n - 1 spans, reading with
// the store's steps; false from fn stops. Returns false for an empty contour.
template <typename Fn>
bool EachKontSpan(Fn fn) {
  // An element's code and data describe the span that starts at it, so the last element makes no
  // span. It is passed as both arguments, and callbacks recognise it by the equal addresses. The
  // elements are copied because stepping on moves the record pointer. The position is left where
  // the reading stopped.
  const uint16_t n = TDogKontView(DogRecordPtr()).Count();
  if (n == 0) return false;
  uint8_t code = DogStep();
  if (code < 1 || code > 3) return true;
  TDogContourElement prev;
  std::memcpy(&prev, DogRecordPtr(), sizeof prev);
  for (uint16_t i = 1; i < n; ++i) {
    code = DogStep();
    // A record that is no contour element ends the contour early, whatever its count says; the
    // last element read still gets its call.
    if (code < 1 || code > 3) break;
    TDogContourElement cur;
    std::memcpy(&cur, DogRecordPtr(), sizeof cur);
    if (!fn(prev, cur)) return true;
    prev = cur;
  }
  fn(prev, prev);  // the last element on its own (a span of nothing)
  return true;
}

double HitReal(const Real48& r) { return Real48Decode(r); }

}  // namespace

bool PointInFindBox(double x, double y) {
  const TDogFindState& f = DogFind;
  return f.BoxXMin() <= x && x <= f.BoxXMax() && f.BoxYMin() <= y && y <= f.BoxYMax();
}

// Rejects segments wholly beyond one side, accepts an end strictly inside, and otherwise checks on
// which side of the segment's line the four corners lie. For the box 0..10 and the segment (-5, 5)
// to (5, 25) the values are -150, -50, -350 and -250: one sign, so it misses.
bool SegmentInFindBox(double x1, double y1, double x2, double y2) {
  const TDogFindState& f = DogFind;
  const double xMin = f.BoxXMin(), yMin = f.BoxYMin(), xMax = f.BoxXMax(), yMax = f.BoxYMax();
  if ((x1 < xMin && x2 < xMin) || (x1 > xMax && x2 > xMax) || (y1 < yMin && y2 < yMin) || (y1 > yMax && y2 > yMax))
    return false;
  if (StrictlyInside(x1, y1) || StrictlyInside(x2, y2)) return true;
  const Ext a = Round48(static_cast<Ext>(y1) - y2), b = Round48(static_cast<Ext>(x2) - x1);
  const double corners[4][2] = {{xMin, yMin}, {xMin, yMax}, {xMax, yMin}, {xMax, yMax}};
  bool firstNegative = false;
  for (int k = 0; k < 4; ++k) {
    const Ext fk = Round48(a * (corners[k][0] - static_cast<Ext>(x1)) + b * (corners[k][1] - static_cast<Ext>(y1)));
    // The line passes through this corner, or nearly. A segment of zero length that got this far
    // lies in the closed box; its value is 0 and it counts as a hit.
    if (std::fabs(fk) < 0.001L) return true;
    if (k == 0) firstNegative = fk < 0;
    else if ((fk < 0) != firstNegative) return true;
  }
  return false;
}

bool ArcInFindBox(double xc, double yc, double x1, double y1, double x2, double y2, double r) {
  const TDogFindState& f = DogFind;
  const double xMin = f.BoxXMin(), yMin = f.BoxYMin(), xMax = f.BoxXMax(), yMax = f.BoxYMax();
  // The sign of r is only the direction of the arc. The quick rejection uses the whole circle, so
  // it may let through an arc that a later test refuses.
  const double ar = std::fabs(r);
  if (xc + ar < xMin || xc - ar > xMax || yc + ar < yMin || yc - ar > yMax) return false;
  if (StrictlyInside(x1, y1) || StrictlyInside(x2, y2)) return true;
  // An arc lying wholly inside the box was caught by its ends, so only crossings with the top,
  // bottom, left and right edges remain. A circle that surrounds the box without crossing an edge
  // is no hit.
  const double edges[4][4] = {
      {xMin, yMax, xMax, yMax}, {xMin, yMin, xMax, yMin}, {xMin, yMin, xMin, yMax}, {xMax, yMin, xMax, yMax}};
  for (const auto& e : edges) {
    double px1, py1, px2, py2;
    bool ok1 = false, ok2 = false;
    SegmentArcCrossing(HitStored(e[0]), HitStored(e[1]), HitStored(e[2]), HitStored(e[3]), HitStored(xc), HitStored(yc), HitStored(x1), HitStored(y1), HitStored(x2), HitStored(y2), HitStored(r), px1, py1,
                       px2, py2, ok1, ok2);
    if (GeoState == 0 && (ok1 || ok2)) return true;
  }
  return false;
}

bool KontInFindBox(bool restore) {
  const int32_t page = Dog.CurrentPage, offset = Dog.Offset;
  bool hit = false;
  EachKontSpan([&](const TDogContourElement& p, const TDogContourElement& c) {
    // The closing call with the last element tests nothing, so a contour of a single element never
    // hits.
    if (&p == &c) return true;
    const uint8_t kind = p.Code;
    // Code 2 starts a straight span and code 3 an arc with centre A, B and signed radius C. An arc
    // also counts when only its centre lies in the box. The walk stops at the first hit, so
    // without `restore` the position stays inside the contour.
    if (kind == 2) hit = SegmentInFindBox(HitReal(p.X), HitReal(p.Y), HitReal(c.X), HitReal(c.Y));
    else if (kind == 3)
      hit = ArcInFindBox(HitReal(p.A), HitReal(p.B), HitReal(p.X), HitReal(p.Y), HitReal(c.X), HitReal(c.Y), HitReal(p.C)) || PointInFindBox(HitReal(p.A), HitReal(p.B));
    return !hit;
  });
  if (restore) DogSetPointer(page, offset);
  return hit;
}

// Only widens box, so the caller must fill it with starting values. An arc adds its whole circle:
// a quarter from (5, 0) to (0, 5) about the origin grows the box to -5..5 in both directions.
void KontFindExtent(double box[4]) {
  const int32_t page = Dog.CurrentPage, offset = Dog.Offset;
  auto grow = [box](double x0, double y0, double x1, double y1) {
    box[0] = std::min(box[0], x0), box[1] = std::min(box[1], y0);
    box[2] = std::max(box[2], x1), box[3] = std::max(box[3], y1);
  };
  EachKontSpan([&](const TDogContourElement& p, const TDogContourElement& c) {
    if (&p == &c) return true;
    grow(HitReal(p.X), HitReal(p.Y), HitReal(p.X), HitReal(p.Y));
    grow(HitReal(c.X), HitReal(c.Y), HitReal(c.X), HitReal(c.Y));
    if (p.Code == 3) {
      const double xc = HitReal(p.A), yc = HitReal(p.B), r = std::fabs(HitReal(p.C));
      grow(xc - r, yc - r, xc + r, yc + r);
      grow(xc, yc, xc, yc);
    }
    return true;
  });
  DogSetPointer(page, offset);
}

bool GTablOutCell(double& x, double& y, double& w, double& h) {
  TDogTableCell cell;
  // Both records are copied out before the position moves, since the record pointer follows it.
  std::memcpy(&cell, DogRecordPtr(), sizeof cell);
  // Row or column 0 would read the word before the sizes; above 30 lies beyond the record.
  if (cell.Row < 1 || cell.Row > 30 || cell.Column < 1 || cell.Column > 30) return false;
  const int32_t page = Dog.CurrentPage, offset = Dog.Offset;
  TDogTable table;
  bool ok = DogSetPointer(cell.OwnerPage, cell.OwnerOffset) && DogCode() == kDogTable;
  if (ok) std::memcpy(&table, DogRecordPtr(), sizeof table);
  DogSetPointer(page, offset);
  if (!ok) return false;
  Ext sx = HitReal(table.X), sy = HitReal(table.Y);
  // Widths of the columns to the left are added, and heights down to and including the cell's own
  // row are subtracted, which gives the lower left corner. With the table at (100, 200), widths
  // 30, 20 and heights 8, 10, the cell in row 2, column 2 is at (130, 182), 20 wide and 10 high.
  for (int j = 0; j + 1 < cell.Column; ++j) sx += table.Width[j];
  for (int k = 0; k < cell.Row; ++k) sy -= table.Height[k];
  x = static_cast<double>(sx);
  y = static_cast<double>(sy);
  w = table.Width[cell.Column - 1];
  h = table.Height[cell.Row - 1];
  return true;
}

// The first byte of a record is its code. A kind without a box test never touches the box, so its
// records drop out of the point searches.
bool ElementInFindBox() {
  const uint8_t* r = DogRecordPtr();
  const TDogKind* kind = DogKind(r[0]);
  return kind && kind->InBox && kind->InBox(r, DogFindProbe());
}

// Makes no comparison: callers decide beforehand that the candidate wins. The point is kept as
// 6-byte reals but the distance as a double. FindedFlag is how FindTryKont learns that something
// was taken.
void FindTakeCandidateAt(int32_t page, int32_t offset) {
  TDogFindState& f = DogFind;
  f.FindedPoint[0] = HitStored(f.CandX);
  f.FindedPoint[1] = HitStored(f.CandY);
  f.FindBestDist = f.CandDist;
  f.FindedModelId = f.FindModelId;
  f.FindedModelName = f.FindModelName;
  f.FindedAdr = {page, offset};
  f.FindedFlag = 1;
}

void FindTakeCandidate() {
  FindTakeCandidateAt(Dog.CurrentPage, Dog.Offset);
  DogFind.Caught.Code = DogCode();
  DogFind.Caught.Page = Dog.CurrentPage;
  DogFind.Caught.Offset = Dog.Offset;
}

bool FindTryPoint(double x, double y) {
  TDogFindState& f = DogFind;
  const Ext d = std::hypot(static_cast<Ext>(x) - f.FindX, static_cast<Ext>(y) - f.FindY);
  // Only a farther point is refused, so an equal distance replaces the earlier candidate.
  if (d > f.FindBestDist) return false;
  f.CandX = x;
  f.CandY = y;
  f.CandDist = static_cast<double>(d);
  FindTakeCandidate();
  return true;
}

void FindTrySegment(double x1, double y1, double x2, double y2) {
  TDogFindState& f = DogFind;
  double x, y, d;
  SegmentNearestPoint(HitStored(x1), HitStored(y1), HitStored(x2), HitStored(y2), HitStored(f.FindX), HitStored(f.FindY), x, y, d);
  if (d > f.FindBestDist) return;
  f.CandX = x;
  f.CandY = y;
  f.CandDist = d;
  FindTakeCandidate();
}

bool FindTryArc(bool testOnly, double xc, double yc, double x1, double y1, double x2, double y2, double r) {
  TDogFindState& f = DogFind;
  double x, y, d;
  NearestOnArc(xc, yc, x1, y1, x2, y2, r, x, y, d);
  if (d > f.FindBestDist) return false;
  // With testOnly the result tells whether the arc would win, and the search state stays
  // unchanged.
  if (!testOnly) {
    f.CandX = x;
    f.CandY = y;
    f.CandDist = d;
    FindTakeCandidate();
  }
  return true;
}

void FindTryKont(bool onCurve, bool special) {
  TDogFindState& f = DogFind;
  const int32_t page = Dog.CurrentPage, offset = Dog.Offset;
  // Cleared so that, after the walk, a set flag means that this contour supplied a candidate.
  f.FindedFlag = 0;
  EachKontSpan([&](const TDogContourElement& p, const TDogContourElement& c) {
    if (&p == &c) {
      // Each span offers its starting point, so the contour's end point has to be offered here.
      if (!onCurve) FindTryPoint(HitReal(p.X), HitReal(p.Y));
      return true;
    }
    if (p.Code == 2) {
      // The special mode offers the middle of a straight span instead of its nearest point, (5, 2)
      // for (0, 0) to (10, 4), and only if it lies in the box.
      if (onCurve && special) {
        const double mx = (HitReal(p.X) + HitReal(c.X)) / 2, my = (HitReal(p.Y) + HitReal(c.Y)) / 2;
        if (PointInFindBox(mx, my)) FindTryPoint(mx, my);
      } else if (onCurve) {
        FindTrySegment(HitReal(p.X), HitReal(p.Y), HitReal(c.X), HitReal(c.Y));
      } else {
        FindTryPoint(HitReal(p.X), HitReal(p.Y));
      }
    } else if (p.Code == 3) {
      if (onCurve) {
        FindTryArc(false, HitReal(p.A), HitReal(p.B), HitReal(p.X), HitReal(p.Y), HitReal(c.X), HitReal(c.Y), HitReal(p.C));
        // The centre comes after the arc's own nearest point and replaces it only if it is at
        // least as near to the pick.
        if (special && PointInFindBox(HitReal(p.A), HitReal(p.B))) FindTryPoint(HitReal(p.A), HitReal(p.B));
      } else {
        FindTryPoint(HitReal(p.X), HitReal(p.Y));
      }
    }
    return true;
  });
  // Candidates were taken while the position stood on single elements; the find is now readdressed
  // to the contour record. The position itself is not put back.
  if (f.FindedFlag) {
    f.FindedAdr = {page, offset};
    f.Caught = {f.Caught.Kind, kDogKont, page, offset};
  }
}

// True tells only that the kind has reference points, not that one of them won.
bool FindTryReferencePoints(uint8_t code) {
  const TDogKind* kind = DogKind(code);
  if (!kind || !kind->ReferencePoints) return false;
  kind->ReferencePoints(DogRecordPtr(), DogFindProbe());
  return true;
}

void FindTryTextBox(double x0, double y0, double h, double angle, double w) {
  TDogFindState& f = DogFind;
  // Turns the pick back by the text's angle about (x0, y0), so the box can be tested as an upright
  // one. For a box at (10, 10), 20 wide, 5 high and turned by 90°, the pick (8, 15) becomes (15,
  // 12), which is inside. The border does not count.
  const Ext c = std::cos(static_cast<Ext>(angle)), s = std::sin(static_cast<Ext>(angle));
  const Ext dx = static_cast<Ext>(f.FindX) - x0, dy = static_cast<Ext>(f.FindY) - y0;
  const Ext u = x0 + dx * c + dy * s, v = y0 - dx * s + dy * c;
  if (!(x0 < u && u < x0 + static_cast<Ext>(w) && y0 < v && v < y0 + static_cast<Ext>(h))) return;
  f.CandX = static_cast<double>(u);
  f.CandY = static_cast<double>(v);
  // A pick inside the text has distance 0, so it beats or ties with every other candidate.
  f.CandDist = 0;
  if (0 <= f.FindBestDist) FindTakeCandidate();
}

bool FindTextPickBox(const uint8_t* r, double& x, double& y, double& h, double& angle, double& w) {
  const uint8_t code = r[0];
  if (code == kDogString) {
    TDogString t;
    std::memcpy(&t, r, sizeof t);
    x = Real48Decode(t.X), y = Real48Decode(t.Y), h = Real48Decode(t.Height), angle = Real48Decode(t.Angle);
    w = DogTextWidth(t.Text.Str(), t.Head.FontSlot, h);
    return true;
  }
  // The comma sets h first and then returns the layout function's result, so h is written even
  // when that result is false.
  if (code == kDogSizeL) return h = TDogSizeLView(r).Height(), SizeLTextBox(r, x, y, w, angle);
  if (code == kDogSizeR) return h = TDogSizeRView(r).Height(), SizeRTextBox(r, x, y, w, angle);
  if (code == kDogSizeA) return h = TDogSizeAView(r).Height(), SizeATextBox(r, x, y, w, angle);
  return false;
}

}  // namespace kv
