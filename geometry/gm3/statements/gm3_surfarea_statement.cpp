// SURFAREA: the area of a surface grid, a curve's length (to a point of it), the angle of three
// points or of two lines, and a closed contour's area, signed area, centroid and second
// moments, as the statement's value.
#include <cmath>
#include <numbers>

#include "core/error_byte.h"
#include "core/real48.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_vectors.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_contour_properties.h"
#include "geometry/gm3/surfaces/gm3_surface_area.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

namespace e = err::gm3;
// Tags as they stand in the operand cells; the point's tag is also the one put on a result of two
// values.
constexpr int16_t kPointWord = 1, kLineWord = 2, kContourWord = 12;
constexpr double kDegrees = 180 / std::numbers::pi;

// The undefined check comes before the area is asked for: an index entry with a State below 2 ends
// here with SurfaceUndefined. An empty result from the area calculation becomes the NotOpen
// status, and no value is put on the bus.
int SurfaceArea() {
  const TStatementArgs& a = Gm3.Args;
  int32_t n = 0;
  TGm3IndexEntry entry{};
  // Written as a negated comparison so that a NaN in the cell fails too.
  if (!(a.NumberAt(a.Word + 1) > 0) || !Gm3ObjectNumber(a.NumberAt(a.Word + 1), kGm3SurfaceCount, n)) return e::SurfaceUndefined;
  Gm3GetObject(gm3kind::SurfaceIndex, static_cast<uint16_t>(n), &entry);
  if (entry.State < 2) return e::SurfaceUndefined;
  const auto area = Gm3SurfaceArea(n);
  if (!area) return static_cast<int>(TGm3SurfaceStatus::NotOpen);
  Gm3ReturnNumber(*area);
  return 0;
}

// The contour word is at w + 1, its first and last record numbers at w + 2 and w + 3, and an
// optional selector at w + 5. With w = 1 the records are in cells 3 and 4 and the selector in cell
// 6. Both the open-contour check and each property work on that record range.
int ContourValue() {
  const TStatementArgs& a = Gm3.Args;
  const int w = a.Word;
  // A value of 1e37 or more in the third cell marks the contour as undefined, so the test precedes
  // the rounding of the record numbers.
  if (a.NumberAt(w + 4) >= 1e37) return e::ContourUndefined;
  const auto first = static_cast<int32_t>(std::lround(a.NumberAt(w + 2)));
  const auto last = static_cast<int32_t>(std::lround(a.NumberAt(w + 3)));
  if (!Gm3ContourIsClosed(first, last)) return e::ContourOpen;
  const int next = w + 5;
  double x = 0, y = 0;
  if (!a.HasAt(next)) {
    Gm3ReturnNumber(std::fabs(Gm3ContourArea(first, last)));
    return 0;
  }
  switch (a.TagAt(next)) {
    // Here the area keeps its sign; without a selector, or with one not listed, its absolute value
    // is returned.
    case gm3word::Pnt: Gm3ReturnNumber(Gm3ContourArea(first, last)); return 0;
    case gm3word::Centre: Gm3ContourCentroid(first, last, x, y, 0, 0); break;
    case gm3word::Inerc: Gm3ContourInertia(first, last, x, y, 0, 0); break;
    // The point takes four cells, so the word choosing the property is at next + 4: a point at
    // cell 6 has x in 7, y in 8 and the word in 10. Volume gives the centroid and Inerc the
    // moments, both passed this point in place of (0, 0). Another word returns 0 without an error.
    case kPointWord: {
      const double px = a.NumberAt(next + 1), py = a.NumberAt(next + 2);
      const int16_t word = a.TagAt(next + 4);
      if (word == gm3word::Inerc) Gm3ContourInertia(first, last, x, y, px, py);
      else if (word == gm3word::Volume) Gm3ContourCentroid(first, last, x, y, px, py);
      else {
        Gm3ReturnNumber(0);
        return 0;
      }
      break;
    }
    case kLineWord: {
      const double la = a.NumberAt(next + 1), lb = a.NumberAt(next + 2), lc = a.NumberAt(next + 3);
      // In a line with a unit normal neither a nor b exceeds 1 in size; the extra 0.001 leaves
      // room for rounding. The third coefficient is a distance and has no such bound.
      if (std::fabs(la) > 1.001 || std::fabs(lb) > 1.001) return e::PointOrLineUndefined;
      double j = 0;
      Gm3ContourAxisInertia(first, last, j, la, lb, lc);
      Gm3ReturnNumber(j);
      return 0;
    }
    default: Gm3ReturnNumber(std::fabs(Gm3ContourArea(first, last))); return 0;
  }
  // Centroids and pairs of moments share this exit: the two numbers travel as the x and y of a
  // point, with 0 in its third cell.
  Gm3ReturnElement(kPointWord, x, y, 0);
  return 0;
}

// A curve record's point: space records (kinds 4 and 5) keep z in P1, plane ones lie at z 0.
TGm3Vec3 SpacePoint(const TGpsElement& e) {
  const int kind = std::abs(e.Kind);
  return {e.X, e.Y, kind == 4 || kind == 5 ? e.P1 : 0};
}

// Point m's distance along the curve's element records, or error 93 when no segment holds it.
int CurveLengthTo(const TGm3CurveHeader& header, int at) {
  const TStatementArgs& a = Gm3.Args;
  int32_t m = 0;
  if (!(a.NumberAt(at) > 0) || !Gm3ObjectNumber(a.NumberAt(at), 65535, m)) return e::NumberNotPositive;
  TGm3Vec3 point;
  if (!Gm3ReadPoint(m, point)) return e::PointOrLineUndefined;
  TGpsElement ea{}, eb{};
  if (!GpsReadElement(ea, header.First)) return e::PointNotOnCurve;
  double sum = 0;
  // The end of one segment becomes the start of the next, so each record is read once. A curve of
  // one record never enters the loop, and a failed read leaves it; both end in PointNotOnCurve.
  for (int32_t i = header.First; i < header.Last; ++i, ea = eb) {
    if (!GpsReadElement(eb, i + 1)) break;
    const TGm3Vec3 pa = SpacePoint(ea), pb = SpacePoint(eb);
    const double length = std::sqrt(space::Dot(pb - pa, pb - pa));
    double t = 0;
    if (Gm3CollinearParam(pa, pb, point, t)) {
      // A parameter at or just about 0 means the segment's start, which the sum already reaches; a
      // slightly negative one must not shorten it.
      if (t > 1e-7) sum += t * length;
      Gm3ReturnNumber(sum);
      return 0;
    }
    sum += length;
  }
  return e::PointNotOnCurve;
}

// With no further operand the length comes straight from the curve's header, without walking its
// records. A P3D operand asks for the length up to that point; any other gives 0 and no error.
int CurveValue() {
  const TStatementArgs& a = Gm3.Args;
  const int w = a.Word;
  int32_t n = 0;
  if (!(a.NumberAt(w + 1) > 0) || !Gm3ObjectNumber(a.NumberAt(w + 1), 250, n)) return e::NumberNotPositive;
  TGm3IndexEntry entry{};
  if (!Gm3GetObjectDefined(gm3kind::CurveIndex, static_cast<uint16_t>(n), &entry)) return e::PointOrLineUndefined;
  TGm3CurveHeader header{};
  Gm3GetCurve(static_cast<uint16_t>(n), header);
  if (!a.HasAt(w + 2)) {
    Gm3ReturnNumber(header.Length);
    return 0;
  }
  if (a.IsTagAt(w + 2, gm3word::P3D)) return CurveLengthTo(header, w + 2);
  Gm3ReturnNumber(0);
  return 0;
}

// The second point is the vertex. For (1, 0, 0), (0, 0, 0), (0, 1, 0) the arms are (1, 0, 0) and
// (0, 1, 0), and the value is 90 degrees.
int PointsAngle() {
  const TStatementArgs& a = Gm3.Args;
  TGm3Vec3 p[3];
  for (int k = 0; k < 3; ++k) {
    const int at = a.Word + 1 + k;
    int32_t n = 0;
    if (!a.IsTagAt(at, gm3word::P3D) || !(a.NumberAt(at) > 0) || !Gm3ObjectNumber(a.NumberAt(at), 65535, n)) return e::NumberNotPositive;
    if (!Gm3ReadPoint(n, p[k])) return e::PointOrLineUndefined;
  }
  const TGm3Vec3 u = p[0] - p[1], v = p[2] - p[1];
  const double uu = space::Dot(u, u), vv = space::Dot(v, v);
  // These are squared lengths, so an arm shorter than about 0.0003 counts as none. The value is
  // then 0, and the division by the length below is not reached.
  if (uu <= 1e-7 || vv <= 1e-7) {
    Gm3ReturnNumber(0);
    return 0;
  }
  double angle = 0;
  Gm3AngleBetween(u * (1 / std::sqrt(uu)), v * (1 / std::sqrt(vv)), angle);
  Gm3ReturnNumber(angle * kDegrees);
  return 0;
}

int LinesAngle() {
  const TStatementArgs& a = Gm3.Args;
  TGm3Vec3 d[2];
  for (int k = 0; k < 2; ++k) {
    const int at = a.Word + 1 + k;
    int32_t n = 0;
    if (!a.IsTagAt(at, gm3word::L3D) || !(a.NumberAt(at) > 0) || !Gm3ObjectNumber(a.NumberAt(at), 65535, n)) return e::NumberNotPositive;
    TGm3Line line{};
    if (!Gm3ReadLine(n, line)) return e::PointOrLineUndefined;
    d[k] = {line.D[0], line.D[1], line.D[2]};
    // A line without a direction is an error here, unlike coincident points, and must be caught
    // before the division by its length.
    if (std::fabs(d[k].x) < 1e-7 && std::fabs(d[k].y) < 1e-7 && std::fabs(d[k].z) < 1e-7) return e::PointOrLineUndefined;
    d[k] = d[k] * (1 / std::sqrt(space::Dot(d[k], d[k])));
  }
  double angle = 0;
  Gm3AngleBetween(d[0], d[1], angle);
  Gm3ReturnNumber(angle * kDegrees);
  return 0;
}

// The tag of the first operand selects the calculation. Each one either puts its value on the bus
// and returns 0 or returns an error number.
int SurfAreaValue() {
  switch (Gm3.Args.TagAt(Gm3.Args.Word + 1)) {
    case gm3word::SS: return SurfaceArea();
    case kContourWord: return ContourValue();
    case gm3word::CC: return CurveValue();
    case gm3word::P3D: return PointsAngle();
    case gm3word::L3D: return LinesAngle();
    default: return e::OperandMissing;
  }
}

}  // namespace

void Gm3SurfArea() {
  ErrorByte = 0;
  if (const int error = SurfAreaValue()) ErrorByte = static_cast<uint8_t>(error);
}

}  // namespace kv
