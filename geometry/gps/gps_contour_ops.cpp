// Contour record operations: reverse, mirror, a run of elements, a polyline through points,
// rotation with translation, scaling. Each appends a new contour at the write position.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/error_byte.h"
#include "core/plane_geometry.h"
#include "core/real48.h"
#include "errors/gps.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_contour.h"
#include "runtime/vm/opcodes_inline.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

namespace {

constexpr double kOpsEps = 1e-5;

bool OpsNear(double a, double b) { return std::fabs(a - b) < kOpsEps; }

bool SameGeometry(const TGpsElement& a, const TGpsElement& b) {
  return OpsNear(a.P1, b.P1) && OpsNear(a.P2, b.P2) && OpsNear(a.P3, b.P3);
}

// A pattern's copy continues the one before only where it is the same element, up to the
// rounding of the numbers held: neighbouring short chords near an axis are all made axis
// parallel and lie within 1e-5 of each other's lines, yet each is a copy of its own.
bool SameCopiedElement(const TGpsElement& a, const TGpsElement& b) {
  auto same = [](double x, double y) { return std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(x)); };
  return a.Kind == b.Kind && same(a.P1, b.P1) && same(a.P2, b.P2) && same(a.P3, b.P3);
}

// Mapped points of a contour being copied: a line is remade towards the next point, an arc
// keeps its radius and gets its centre mapped.
template <typename Map>
void Copy(Map map, bool scaleRadius, double factor) {
  const int32_t last = GpsK[1].Last;
  // The record's fields are packed: mapped through locals.
  auto mapPoint = [&](TGpsElement& e) {
    double x = e.X, y = e.Y;
    map(x, y);
    e.X = x;
    e.Y = y;
  };
  TGpsElement e2{};
  GpsReadNextRecord(e2);
  mapPoint(e2);
  const bool join = (GpsVariantCode == 8778 || GpsVariantCode == 8748) && GpsArgs.Pos > 0;
  bool first = true;
  while (GpsReadPos <= last && ErrorByte == 0) {
    TGpsElement e1{};
    GpsReadNextRecord(e1);
    mapPoint(e1);
    const int kind = std::abs(e2.Kind);
    if (kind == 2) {
      Geo48MakeLineElement(e2, e1.X, e1.Y);
    } else if (kind == 3) {
      double cx = e2.P1, cy = e2.P2;
      map(cx, cy);
      e2.P1 = cx;
      e2.P2 = cy;
      if (scaleRadius) e2.P3 = e2.P3 * std::fabs(factor);
    }
    if (join && first && GpsWritePos >= 2) {
      // The copy goes on from the one written before: the same element merges with that
      // contour's last one, another one takes the place of its end record.
      TGpsElement prev{};
      const int32_t at = GpsWritePos - 2;
      const int32_t readPos = GpsReadPos;
      GpsReadRecord(prev, at);
      GpsReadPos = readPos;
      if (SameCopiedElement(prev, e2)) {
        e2.X = prev.X;
        e2.Y = prev.Y;
        GpsWritePos = at;
      } else {
        GpsWritePos = at + 1;
      }
    }
    first = false;
    GpsAppendRecord(e2);
    e2 = e1;
  }
  GpsAppendRecord(e2);
}

}  // namespace

void GpsReverseContour() {
  const int32_t first = GpsK[1].First, last = GpsK[1].Last;
  TGpsElement s{};
  GpsReadRecord(s, last);
  for (int32_t n = last - 1; n >= first; --n) {
    TGpsElement r{};
    GpsReadRecord(r, n);
    s.Kind = static_cast<int16_t>(-r.Kind);
    s.P3 = -r.P3;
    if (std::abs(r.Kind) == 3) {
      s.P1 = r.P1;
      s.P2 = r.P2;
    } else {
      s.P1 = -r.P1;
      s.P2 = -r.P2;
    }
    GpsAppendRecord(s);
    s = r;
  }
  s.Kind = 1;
  GpsAppendRecord(s);
}

void GpsMirrorContour() {
  const int32_t first = GpsK[1].First, last = GpsK[1].Last;
  auto mirrored = [](TGpsElement& e) {
    double x = e.X, y = e.Y;
    Geo48ReflectPoint(x, y);
    e.X = x;
    e.Y = y;
  };
  TGpsElement s{};
  GpsReadRecord(s, last);
  mirrored(s);
  for (int32_t n = last - 1; n >= first; --n) {
    TGpsElement r{};
    GpsReadRecord(r, n);
    mirrored(r);
    if (std::abs(r.Kind) == 2) {
      Geo48MakeLineElement(s, r.X, r.Y);
    } else if (std::abs(r.Kind) == 3) {
      double cx = r.P1, cy = r.P2;
      Geo48ReflectPoint(cx, cy);
      r.P1 = cx;
      r.P2 = cy;
      s.Kind = r.Kind;
      s.P1 = r.P1;
      s.P2 = r.P2;
      s.P3 = r.P3;
    }
    GpsAppendRecord(s);
    s = r;
  }
  s.Kind = 1;
  GpsAppendRecord(s);
}

void GpsSubContour() {
  const TGpsContourRef& k = GpsK[1];
  const int32_t s = std::abs(QelRoundInt(OperandBus.Cells[OperandBus.ArgBase() + 8].Number()));
  const int64_t start = int64_t{k.First} + s - 1, end = int64_t{k.First} + GpsN;
  if (!(start < end && start >= k.First && end <= k.Last)) {
    ErrorByte = err::gps::FilletImpossible;
    return;
  }
  for (int64_t n = start; n <= end; ++n) {
    TGpsElement e{};
    GpsReadRecord(e, static_cast<int32_t>(n));
    if (n == end) e.Kind = 1;
    GpsAppendRecord(e);
  }
}

void GpsPolylineContour() {
  TGpsElement e{};
  e.X = GpsArgs.Cell(GpsArgs.Pos + 1).Number();
  e.Y = GpsArgs.Cell(GpsArgs.Pos + 2).Number();
  TGpsElement previous{};
  previous.P1 = 1000;  // the first line never matches it
  for (GpsArgs.Pos += 4; GpsArgs.Pos + 3 <= GpsArgs.Count; GpsArgs.Pos += 4) {
    if (GpsArgs.Cell(GpsArgs.Pos).Tag != 1) {
      ErrorByte = err::gps::BadCombination;
      return;
    }
    GpsX[1] = GpsArgs.Cell(GpsArgs.Pos + 1).Number();
    GpsY[1] = GpsArgs.Cell(GpsArgs.Pos + 2).Number();
    Geo48MakeLineElement(e, GpsX[1], GpsY[1]);
    if (ErrorByte != 0) return;
    if (!(SameGeometry(e, previous))) {
      GpsAppendRecord(e);
      previous = e;
    }
    e.X = GpsX[1];
    e.Y = GpsY[1];
  }
  e.Kind = 1;
  GpsAppendRecord(e);
}

void GpsTransformContour(double tx, double ty, double cx, double cy, double angle) {
  tx = Through48(tx);
  ty = Through48(ty);
  cx = Through48(cx);
  cy = Through48(cy);
  angle = Through48(angle);
  const double c = std::cos(angle), s = std::sin(angle);
  Copy(
      [&](double& x, double& y) {
        const double dx = x - cx, dy = y - cy;
        x = tx + cx + c * dx - s * dy;
        y = ty + cy + s * dx + c * dy;
      },
      false, 1);
}

void GpsScaleContour() {
  const double zx = GpsX[1], zy = GpsY[1], f = GpsM;
  Copy(
      [&](double& x, double& y) {
        const double d = std::hypot(x - zx, y - zy);
        const double phi = Geo48DirectionAngle(x, y, zx, zy);
        GpsRes[1] = zx + f * d * std::cos(phi);
        GpsRes[2] = zy + f * d * std::sin(phi);
        x = GpsRes[1];
        y = GpsRes[2];
      },
      true, f);
}

}  // namespace kv
