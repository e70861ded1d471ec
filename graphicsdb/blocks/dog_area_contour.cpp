/*
 * Builds an outline from line and arc pieces, keeps its bounding box, and tells whether a point
 * lies inside by counting how many pieces a ray to the right crosses. DogContourBuild fills the
 * box, the closed flag and the element copy from scratch, and DogContourContains relies on all
 * three, so it gives a useful answer only between a build and DogContourFree. Both the box and the
 * crossing count reduce an arc to a start angle and a positive counter-clockwise extent.
 * Coordinates stay in Real48 and are decoded at each use.
 */
#include "graphicsdb/blocks/dog_area_contour.h"

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

constexpr double kTolerance = 0.001;
constexpr double kContourTwoPi = 2 * M_PI;

double ContourReal(const Real48& r) { return Real48Decode(r); }

struct TPoint {
  double X, Y;
};

bool SameContourPoint(TPoint a, TPoint b) { return DogNearlyEqual(a.X, b.X) && DogNearlyEqual(a.Y, b.Y); }

// An arc keeps its centre in A1, A2, so its ends sit one pair later than those of a straight
// piece.
TPoint StartOf(const TDogContourPiece& p) { return p.Kind == 3 ? TPoint{ContourReal(p.B1), ContourReal(p.B2)} : TPoint{ContourReal(p.A1), ContourReal(p.A2)}; }
TPoint EndOf(const TDogContourPiece& p) { return p.Kind == 3 ? TPoint{ContourReal(p.C1), ContourReal(p.C2)} : TPoint{ContourReal(p.B1), ContourReal(p.B2)}; }

bool WholeCircle(const TDogContourPiece& p) { return p.Kind == 3 && SameContourPoint(StartOf(p), EndOf(p)); }

// The counter-clockwise sweep of an arc piece: start angle and a positive extent.
void Sweep(const TDogContourPiece& p, double& from, double& extent) {
  const double cx = ContourReal(p.A1), cy = ContourReal(p.A2);
  const TPoint s = StartOf(p), e = EndOf(p);
  from = std::atan2(s.Y - cy, s.X - cx);
  // Tested before the subtraction below: ends that agree only within the tolerance could otherwise
  // give an extent near zero instead of a full turn.
  if (WholeCircle(p)) {
    extent = kContourTwoPi;
    return;
  }
  // Both angles come from atan2, so an arc over the negative x axis gives a negative difference:
  // from 170 to -170 degrees is -340, and one added turn makes it 20.
  extent = std::atan2(e.Y - cy, e.X - cx) - from;
  while (extent <= 0) extent += kContourTwoPi;
  while (extent > kContourTwoPi) extent -= kContourTwoPi;
}

// Whether the counter-clockwise sweep passes the angle.
bool Passes(double from, double extent, double angle) {
  // Brought into [0, 2pi) to compare with the extent: from 135 degrees, the angle -90 gives -225
  // and then 135.
  double d = angle - from;
  while (d < 0) d += kContourTwoPi;
  while (d >= kContourTwoPi) d -= kContourTwoPi;
  return d <= extent;
}

void Widen(double x, double y, double& xMin, double& yMin, double& xMax, double& yMax) {
  xMin = std::min(xMin, x);
  yMin = std::min(yMin, y);
  xMax = std::max(xMax, x);
  yMax = std::max(yMax, y);
}

// Crossings of the horizontal through py to the right of px, counted so that a vertex
// shared by two pieces counts once where the outline passes the line and not at all where
// it only touches it (each piece is taken as half-open in y).
int CrossingsRight(const TDogContourPiece& p, double px, double py) {
  if (p.Kind != 3) {
    const double x1 = ContourReal(p.A1), y1 = ContourReal(p.A2), x2 = ContourReal(p.B1), y2 = ContourReal(p.B2);
    // Also catches horizontal pieces, so y2 - y1 below is never zero.
    if ((y1 > py) == (y2 > py)) return 0;
    return x1 + (py - y1) * (x2 - x1) / (y2 - y1) > px ? 1 : 0;
  }
  const double cx = ContourReal(p.A1), cy = ContourReal(p.A2), r = std::fabs(ContourReal(p.R));
  double from, extent;
  Sweep(p, from, extent);
  // The sweep cut at the circle's top and bottom into pieces monotone in y.
  std::vector<double> cuts{from};
  // Starts at the first top or bottom angle not before the start. With from 0 and extent 3pi/2, k
  // starts at 0, pi/2 is cut, and 3pi/2 ends the loop because it is the end itself.
  for (double k = std::ceil((from - M_PI / 2) / M_PI); ; ++k) {
    const double a = M_PI / 2 + k * M_PI;
    if (a >= from + extent) break;
    if (a > from) cuts.push_back(a);
  }
  cuts.push_back(from + extent);
  const TPoint s = StartOf(p), e = EndOf(p);
  int n = 0;
  for (size_t k = 0; k + 1 < cuts.size(); ++k) {
    // The outermost ends use the stored coordinates, not the sine, so that a neighbour sharing the
    // vertex is compared with py on the same value and the half-open count stays consistent.
    const double y0 = k == 0 ? s.Y : cy + r * std::sin(cuts[k]);
    const double y1 = k + 2 == cuts.size() ? e.Y : cy + r * std::sin(cuts[k + 1]);
    if ((y0 > py) == (y1 > py)) continue;
    // A part monotone in y lies wholly in the right or left half of the circle, and its middle
    // angle tells which.
    const double side = std::cos((cuts[k] + cuts[k + 1]) / 2) >= 0 ? 1 : -1;
    const double dy = py - cy;
    // The clamp keeps rounding from sending a negative value to the root when py is level with the
    // top or bottom.
    const double x = cx + side * std::sqrt(std::max(0.0, r * r - dy * dy));
    if (x > px) ++n;
  }
  return n;
}

}  // namespace

bool DogNearlyEqual(double a, double b) { return std::fabs(a - b) < kTolerance; }

// Only widens, so the caller must start from an inverted box (minimum above maximum) and may add
// pieces one after another.
void DogElementBox(const TDogContourPiece& p, double& xMin, double& yMin, double& xMax, double& yMax) {
  if (p.Kind != 3) {
    Widen(ContourReal(p.A1), ContourReal(p.A2), xMin, yMin, xMax, yMax);
    Widen(ContourReal(p.B1), ContourReal(p.B2), xMin, yMin, xMax, yMax);
    return;
  }
  const double cx = ContourReal(p.A1), cy = ContourReal(p.A2), r = std::fabs(ContourReal(p.R));
  if (WholeCircle(p)) {
    Widen(cx - r, cy - r, xMin, yMin, xMax, yMax);
    Widen(cx + r, cy + r, xMin, yMin, xMax, yMax);
    return;
  }
  const TPoint s = StartOf(p), e = EndOf(p);
  Widen(s.X, s.Y, xMin, yMin, xMax, yMax);
  Widen(e.X, e.Y, xMin, yMin, xMax, yMax);
  double from, extent;
  Sweep(p, from, extent);
  // Each row is an angle and the point of the circle at that angle.
  const double extremes[4][3] = {{0, cx + r, cy}, {M_PI / 2, cx, cy + r}, {M_PI, cx - r, cy}, {-M_PI / 2, cx, cy - r}};
  for (const auto& x : extremes)
    if (Passes(from, extent, x[0])) Widen(x[1], x[2], xMin, yMin, xMax, yMax);
}

void DogContourBuild(TDogAreaContour& c, const TDogContourPiece* pieces, int count) {
  c = TDogAreaContour{};
  if (!pieces || count <= 0) return;
  c.Count = static_cast<uint16_t>(std::min(count, 65535));
  // All pieces but the last; the chain erases what it uses, so no piece can serve twice.
  std::vector<TDogContourPiece> work(pieces, pieces + count - 1);
  for (const TDogContourPiece& p : work) DogElementBox(p, c.XMin, c.YMin, c.XMax, c.YMax);
  const TDogContourPiece& last = pieces[count - 1];
  DogElementBox(last, c.XMin, c.YMin, c.XMax, c.YMax);
  const TPoint start = StartOf(last);
  if (count == 1) {
    c.Closed = WholeCircle(last);
  } else {
    TPoint at = EndOf(last);
    int used = 1;
    bool closed = false;
    for (;;) {
      // Checked before each search, so the chain stops at its first return to the start. Pieces
      // left over then keep used below count and the contour open.
      if (SameContourPoint(at, start)) {
        closed = true;
        break;
      }
      bool found = false;
      for (size_t i = work.size(); i-- > 0;) {
        // A piece may be entered from either end, and the chain goes on from the other one. At
        // (4,0), a piece from (4,3) to (4,0) leads to (4,3).
        const bool fromStart = SameContourPoint(StartOf(work[i]), at);
        if (fromStart || SameContourPoint(EndOf(work[i]), at)) {
          at = fromStart ? EndOf(work[i]) : StartOf(work[i]);
          work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
          ++used;
          found = true;
          break;
        }
      }
      if (!found) break;
    }
    c.Closed = closed && used == count;
  }
  c.Elements.assign(pieces, pieces + count);
}

bool DogContourContains(const TDogAreaContour& c, double x, double y) {
  if (!c.Closed) return false;
  if (!(x > c.XMin + kTolerance && x < c.XMax - kTolerance && y > c.YMin + kTolerance && y < c.YMax - kTolerance))
    return false;
  // A closed contour of one piece can only be a whole circle, so the distance from its centre
  // decides.
  if (c.Elements.size() == 1) {
    const TDogContourPiece& p = c.Elements[0];
    const double dx = x - ContourReal(p.A1), dy = y - ContourReal(p.A2), r = ContourReal(p.R);
    return dx * dx + dy * dy - r * r < kTolerance;
  }
  int crossings = 0;
  for (const TDogContourPiece& p : c.Elements) crossings += CrossingsRight(p, x, y);
  return crossings % 2 == 1;
}

// The closed flag and the box keep their values; without elements the inside test counts no
// crossings and answers false.
void DogContourFree(TDogAreaContour& c) {
  c.Elements.clear();
  c.Elements.shrink_to_fit();
}

}  // namespace kv
