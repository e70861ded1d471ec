// Crossings of two contours, element of the first against element of the second. Pairs
// whose boxes do not meet cannot give a point, so only the pairs the two box trees find
// together are tried, in contour order: the list comes out as trying every pair would make
// it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/error_byte.h"
#include "core/real48.h"
#include "errors/gps.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_contour_analysis.h"
#include "geometry/gps/gps_crossing_list.h"
#include "geometry/gps/gps_element_boxes.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

namespace {

// Lists where elements of one contour meet elements of another and hands back the crossing
// numbered by GpsN, or as many as fit when GpsN is -1. Run groups the candidate pairs by element
// of the first contour, and Try sends each group to the line or the arc routine. These talk to the
// Geo48 calls through shared globals: GpsLine, GpsX, GpsY, GpsR and GpsSide go in, GpsRes and
// ErrorByte come out. So the inputs are set just before each call, and a result counts only while
// ErrorByte is 0 and the point lies on both elements.
constexpr double kIntersectEps = 1e-5;

bool IntersectNear(double a, double b) { return std::fabs(a - b) < kIntersectEps; }

int Dir(const TGpsElement& e) { return e.Kind > 0 ? 1 : -1; }

// Geo48PointInSegment takes the tested point from GpsRes, so this overwrites whatever crossing
// stood there.
bool InSegment(const TGpsElement& e, const TGpsElement& f, double x, double y) {
  GpsRes[1] = x;
  GpsRes[2] = y;
  return Geo48PointInSegment(e.X, e.Y, f.X, f.Y);
}

bool InArc(const TGpsElement& e, const TGpsElement& f, double x, double y) {
  return Geo48PointInArc(Dir(e), e.X, e.Y, f.X, f.Y, x, y);
}

class TContourCrossings {
 public:
  TContourCrossings(const TGpsElementBoxes& k1, const TGpsElementBoxes& k2)
      : b1_(k1), b2_(k2), k1_(k1.Records()), k2_(k2.Records()) {}

  // Good for one call per object, since the list is moved out at the end.
  std::vector<TGpsCrossing> Run() {
    b1_.Pairs(b2_, pairs_);
    // Only the elements of contour 1 with candidates are tried; of those between, a line
    // would only have left its line in GpsLine[1], which the last of them does here.
    size_t next = 0, settled = 0;
    while (next < pairs_.size()) {
      const size_t i = pairs_[next].first;
      candidates_.clear();
      // Needs pairs with equal first index to stand together: (3,5), (3,9), (7,2) give element 3
      // the candidates 5 and 9, then element 7 the candidate 2.
      for (; next < pairs_.size() && pairs_[next].first == i; ++next) candidates_.push_back(pairs_[next].second);
      LastLineOf(settled, i);
      Try(i);
      settled = i + 1;
    }
    // The last record only ends the last element, hence size - 1; on an empty contour that would
    // wrap around.
    if (!k1_.empty()) LastLineOf(settled, k1_.size() - 1);
    return std::move(points_);
  }

 private:
  void Try(size_t i) {
    const TGpsElement& a = k1_[i];
    const TGpsElement& b = k1_[i + 1];
    const int kind = std::abs(a.Kind);
    if (kind != 2 && kind != 3) return;
    // Keep stores this record number with every crossing, so it must be set before either routine
    // runs.
    record_ = GpsK[1].First + static_cast<int32_t>(i);
    if (kind == 2) LineAgainst(a, b);
    else ArcAgainst(a, b);
  }

  // GpsLine[1] := the line of the last line element among elements from .. to - 1.
  void LastLineOf(size_t from, size_t to) const {
    // Counts down from one past the index, so the unsigned j cannot wrap when from is 0.
    for (size_t j = to; j > from; --j) {
      const TGpsElement& e = k1_[j - 1];
      if (std::abs(e.Kind) != 2) continue;
      GpsLine[1] = TGpsLine{e.P1, e.P2, e.P3};
      return;
    }
  }

  void Keep(double x, double y) {
    GpsKeepCrossing(points_, kGpsMaxContourCrossings, Through48(x), Through48(y), record_);
  }

  void LineAgainst(const TGpsElement& a, const TGpsElement& b) {
    GpsLine[1] = TGpsLine{a.P1, a.P2, a.P3};
    const size_t start = points_.size();
    // P2 carries the sign of the X step: an element from (5,0) to (1,0) has P2 = -1, and its
    // crossings are sorted by falling X.
    const bool descending = a.P2 < 0 || (a.P2 == 0 && a.P1 > 0);
    for (size_t j : candidates_) {
      const TGpsElement& c = k2_[j];
      const TGpsElement& d = k2_[j + 1];
      const int kind = std::abs(c.Kind);
      if (kind == 2) {
        GpsLine[2] = TGpsLine{c.P1, c.P2, c.P3};
        // One line has no single crossing with itself, so the ends lying within the other element
        // stand for the overlap. Spans 0..10 and 4..12 keep 10, then 4; the sort below puts them
        // in order.
        if (IntersectNear(a.P1, c.P1) && IntersectNear(a.P2, c.P2) && IntersectNear(a.P3, c.P3)) {
          if (InSegment(c, d, a.X, a.Y)) Keep(a.X, a.Y);
          if (InSegment(c, d, b.X, b.Y)) Keep(b.X, b.Y);
          if (InSegment(a, b, c.X, c.Y)) Keep(c.X, c.Y);
          if (InSegment(a, b, d.X, d.Y)) Keep(d.X, d.Y);
        } else {
          Geo48CrossLines();
          if (ErrorByte == 0) {
            const double x = GpsRes[1], y = GpsRes[2];
            if (InSegment(a, b, x, y) && InSegment(c, d, x, y)) Keep(x, y);
          }
        }
      } else if (kind == 3) {
        GpsX[1] = c.P1;
        GpsY[1] = c.P2;
        GpsR[1] = std::fabs(c.P3);
        GpsSide = Geo48SignTol(c.Kind);
        // A line can cut a circle twice; GpsSide picks the solution, and the second flip restores
        // its starting value.
        for (int pass = 0; pass < 2; ++pass) {
          ErrorByte = 0;
          Geo48CrossLineCircle();
          if (ErrorByte == 0) {
            const double x = GpsRes[1], y = GpsRes[2];
            if (InSegment(a, b, x, y) && InArc(c, d, x, y)) Keep(x, y);
          }
          GpsSide = -GpsSide;
        }
      }
      // A miss is no failure of the search, and the line test of the next candidate does not clear
      // the byte itself.
      ErrorByte = 0;
    }
    if (points_.size() >= start + 2) {
      // On a vertical line X does not tell the points apart, so Y has to order them.
      const bool byY = std::fabs(a.P2) < kIntersectEps && std::fabs(1 - std::fabs(a.P1)) < kIntersectEps;
      GpsSortCrossings(points_, start, byY, descending);
    }
  }

  // Crossings on an arc are not sorted; they stay in candidate order, then pass order.
  void ArcAgainst(const TGpsElement& a, const TGpsElement& b) {
    for (size_t j : candidates_) {
      const TGpsElement& c = k2_[j];
      const TGpsElement& d = k2_[j + 1];
      const int kind = std::abs(c.Kind);
      GpsX[1] = a.P1;
      GpsY[1] = a.P2;
      GpsR[1] = std::fabs(a.P3);
      if (kind == 2) {
        GpsLine[1] = TGpsLine{c.P1, c.P2, c.P3};
        GpsSide = Geo48SignTol(a.Kind);
        for (int pass = 0; pass < 2; ++pass) {
          ErrorByte = 0;
          Geo48CrossLineCircle();
          if (ErrorByte == 0) {
            const double x = GpsRes[1], y = GpsRes[2];
            if (InSegment(c, d, x, y) && InArc(a, b, x, y)) Keep(x, y);
          }
          GpsSide = -GpsSide;
        }
      } else if (kind == 3) {
        GpsX[2] = c.P1;
        GpsY[2] = c.P2;
        GpsR[2] = std::fabs(c.P3);
        // Radii are compared without sign, so arcs run in opposite directions on one circle still
        // count as overlapping.
        if (IntersectNear(a.P1, c.P1) && IntersectNear(a.P2, c.P2) && IntersectNear(std::fabs(a.P3), std::fabs(c.P3))) {
          for (const TGpsElement* p : {&a, &b, &c, &d}) {
            if (InArc(c, d, p->X, p->Y) && InArc(a, b, p->X, p->Y)) Keep(p->X, p->Y);
          }
        } else {
          // Arcs of like direction start with side 1 (3 * 3 = 9), unlike ones with -1 (3 * -3 =
          // -9).
          GpsSide = Geo48SignTol(double(a.Kind) * c.Kind);
          for (int pass = 0; pass < 2; ++pass) {
            ErrorByte = 0;
            Geo48CrossCircles();
            if (ErrorByte == 0) {
              const double x = GpsRes[1], y = GpsRes[2];
              if (InArc(c, d, x, y) && InArc(a, b, x, y)) Keep(x, y);
            }
            GpsSide = -GpsSide;
          }
        }
      }
      ErrorByte = 0;
    }
  }

  // Borrowed: the boxes and their records must outlive this object.
  const TGpsElementBoxes& b1_;
  const TGpsElementBoxes& b2_;
  const TGpsRecords& k1_;
  const TGpsRecords& k2_;
  std::vector<std::pair<size_t, size_t>> pairs_;
  std::vector<size_t> candidates_;
  std::vector<TGpsCrossing> points_;
  int32_t record_ = 0;
};

// Clamped because the word is 16 bits: 40000 is stored as 32767 instead of wrapping negative.
void SetWord2(int32_t v) { OperandBus.Cells[0].SetWord(1, static_cast<int16_t>(std::min<int32_t>(v, INT16_MAX))); }

}  // namespace

int32_t GpsContourContourIntersections() {
  const int32_t n = std::abs(GpsN);
  const bool all = GpsN == -1;
  if (n < 1) {
    SetWord2(0);
    ErrorByte = err::gps::CrossingOutOfRange;
    return 0;
  }
  const TGpsElementBoxes& k1 = GpsContourBoxes(GpsK[1]);
  const TGpsElementBoxes& k2 = GpsContourBoxes(GpsK[2]);
  const std::vector<TGpsCrossing> points = TContourCrossings(k1, k2).Run();
  const int32_t count = static_cast<int32_t>(points.size());
  SetWord2(0);
  // Word 2 stays 0 here, but the true count is still returned.
  if (count < n) {
    ErrorByte = err::gps::CrossingOutOfRange;
    return count;
  }
  GpsRes[1] = points[n - 1].X;
  GpsRes[2] = points[n - 1].Y;
  GpsRes[3] = 0;
  SetWord2(count);
  if (!all) return count;
  // The further points after the statement cell, as far as the bus reaches; word 2 counts
  // the points given back.
  const int w0 = OperandBus.ArgBase();
  int32_t given = 1;
  for (int32_t i = 1; i < count; ++i) {
    // Point i takes cells cell - 1 and cell: with w0 = 1, point 1 goes to 6 and 7, point 2 to 10
    // and 11. Testing the higher one covers both.
    const int64_t cell = int64_t{w0} + 4 * int64_t{i} + 2;
    if (w0 < 1 || cell >= BusCells) break;
    OperandBus.Cells[cell - 1].SetNumber(points[i].X);
    OperandBus.Cells[cell].SetNumber(points[i].Y);
    ++given;
  }
  // Replaces the full count: if 5 were found and 3 fitted, word 2 says 3 while the function
  // returns 5.
  SetWord2(given);
  return count;
}

}  // namespace kv
