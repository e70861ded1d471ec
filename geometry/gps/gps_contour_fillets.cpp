// Contours rebuilt at their corners: a fillet arc at one vertex (K(K, N, R)), and contours
// laid one after another with their joints trimmed, extended or filleted (K(K, [R,] K, ...)).
// GpsElemBuf2 is the element before the corner (prev), GpsElemBuf the one after it (next).
#include <cmath>
#include <cstdlib>

#include "core/error_byte.h"
#include "core/real48.h"
#include "errors/gps.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_contour.h"
#include "runtime/vm/opcodes_inline.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

namespace {

constexpr double kFilletEps = 1e-5;

bool FilletSamePoint(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) < kFilletEps && std::fabs(y1 - y2) < kFilletEps;
}

void LineFrom(int slot, const TGpsElement& e) { GpsLine[slot] = {e.P1, e.P2, e.P3}; }
void CircleFrom(int slot, const TGpsElement& e) {
  GpsX[slot] = e.P1;
  GpsY[slot] = e.P2;
  GpsR[slot] = e.P3;
}
void CircleFromResult(int slot) {
  GpsX[slot] = GpsRes[1];
  GpsY[slot] = GpsRes[2];
  GpsR[slot] = GpsRes[3];
}

// How often line 1 meets circle 1, and circles 1 and 2: a proper corner needs 2.
int LineCircleCount() {
  if (ErrorByte != 0) return 0;
  const TGpsLine& l = GpsLine[1];
  const double d = Through48((l.A * GpsX[1] + l.B * GpsY[1] + l.C) / std::sqrt(l.A * l.A + l.B * l.B));
  return std::fabs(std::fabs(d) - std::fabs(GpsR[1])) < kFilletEps ? 1 : 2;
}
int CircleCircleCount() {
  if (ErrorByte != 0) return 0;
  const double d = Through48(std::hypot(GpsX[2] - GpsX[1], GpsY[2] - GpsY[1]));
  return std::fabs(d - GpsR[1] - GpsR[2]) < kFilletEps ? 1 : 2;
}

// The fillet arc record from the construction's result (centre, radius in GpsRes).
TGpsElement Fillet(double rho) {
  TGpsElement e{};
  e.Kind = static_cast<int16_t>(3 * Geo48SignTol(rho));
  e.P1 = GpsRes[1];
  e.P2 = GpsRes[2];
  e.P3 = GpsRes[3];
  return e;
}

// The fillet of radius rho between prev and next at the corner (cx, cy) into e; next's start
// moves to where the fillet ends. Error 24 when there is none, 99 when it lies on the wrong
// side of prev (the callers try the other sign then).
void CornerFillet(double rho, double cx, double cy, TGpsElement& e) {
  ErrorByte = 0;
  const TGpsElement& prev = GpsElemBuf2;
  const TGpsElement& next = GpsElemBuf;
  const int pk = std::abs(prev.Kind), nk = std::abs(next.Kind);
  const bool prevLine = pk == 2, nextLine = nk == 2;
  if (!((pk == 2 || pk == 3) && (nk == 2 || nk == 3))) return;
  if (prevLine) LineFrom(1, prev);
  else CircleFrom(1, prev);
  auto failed = [] {
    if (ErrorByte == 0) return false;
    ErrorByte = err::gps::FilletImpossible;
    return true;
  };
  // Whether the first tangent point (GpsRes) lies on prev.
  auto onPrev = [&] {
    const bool on = prevLine ? Geo48PointInSegment(prev.X, prev.Y, cx, cy)
                             : Geo48PointInArc(Geo48SignTol(prev.Kind), prev.X, prev.Y, cx, cy, GpsRes[1], GpsRes[2]);
    if (!on) ErrorByte = err::gps::FilletOtherSide;
    return on;
  };
  if (prevLine && nextLine) {
    LineFrom(2, next);
    GpsR[1] = rho;
    Geo48CrossOffsetLines();
    if (failed()) return;
    e = Fillet(rho);
    CircleFromResult(1);
    Geo48CrossLineCircle();
    if (!onPrev()) return;
    e.X = GpsRes[1], e.Y = GpsRes[2];
    GpsLine[1] = GpsLine[2];
    Geo48CrossLineCircle();
  } else if (prevLine) {
    CircleFrom(1, next);
    Geo48CrossLineCircle();
    if (LineCircleCount() != 2) return void(ErrorByte = err::gps::FilletImpossible);
    GpsSide = -GpsSide;
    GpsR[2] = rho;
    Geo48TangentCircleLineCircle(0);
    if (failed()) return;
    CircleFrom(2, next);
    e = Fillet(rho);
    CircleFromResult(1);
    Geo48CrossLineCircle();
    if (!onPrev()) return;
    e.X = GpsRes[1], e.Y = GpsRes[2];
    Geo48CrossCircles();
  } else if (nextLine) {
    LineFrom(1, next);
    Geo48CrossLineCircle();
    if (LineCircleCount() != 2) return void(ErrorByte = err::gps::FilletImpossible);
    GpsSide = -GpsSide;
    GpsR[2] = rho;
    Geo48TangentCircleLineCircle(0);
    if (failed()) return;
    e = Fillet(rho);
    CircleFromResult(2);
    GpsLine[2] = GpsLine[1];
    Geo48CrossCircles();
    if (!onPrev()) return;
    e.X = GpsRes[1], e.Y = GpsRes[2];
    GpsX[1] = GpsX[2], GpsY[1] = GpsY[2], GpsR[1] = GpsR[2];
    GpsLine[1] = GpsLine[2];
    Geo48CrossLineCircle();
  } else {
    CircleFrom(2, next);
    Geo48CrossCircles();
    if (CircleCircleCount() != 2) return void(ErrorByte = err::gps::FilletImpossible);
    GpsSide = -GpsSide;
    GpsR[3] = rho;
    Geo48TangentCircleTwoCircles();
    if (failed()) return;
    GpsX[3] = GpsX[2], GpsY[3] = GpsY[2], GpsR[3] = GpsR[2];
    e = Fillet(rho);
    CircleFromResult(2);
    Geo48CrossCircles();
    if (!onPrev()) return;
    e.X = GpsRes[1], e.Y = GpsRes[2];
    GpsX[1] = GpsX[3], GpsY[1] = GpsY[3], GpsR[1] = GpsR[3];
    Geo48CrossCircles();
  }
  if (ErrorByte != 0) return;
  GpsElemBuf.X = GpsRes[1];
  GpsElemBuf.Y = GpsRes[2];
}

// The corner fillet, once more with the other sign when it lay on the wrong side.
void CornerFilletEitherSide(double rho, double cx, double cy, TGpsElement& e) {
  const TGpsElement next = GpsElemBuf;
  CornerFillet(rho, cx, cy, e);
  if (ErrorByte != err::gps::FilletOtherSide) return;
  GpsElemBuf = next;
  CornerFillet(-rho, cx, cy, e);
}

void CopyRecords(int32_t from, int32_t to, TGpsElement& last) {
  for (int32_t n = from; n <= to; ++n) {
    GpsReadRecord(last, n);
    GpsAppendRecord(last);
  }
}

// prev (already written, ending at p) and next (start s, end q) meet without a fillet.
void PlainJoint(double px, double py, double qx, double qy) {
  TGpsElement& prev = GpsElemBuf2;
  TGpsElement& next = GpsElemBuf;
  const double sx = next.X, sy = next.Y;
  if (FilletSamePoint(px, py, sx, sy)) return;
  const int pk = std::abs(prev.Kind), nk = std::abs(next.Kind);
  if (pk == 2) {
    Geo48MakeLineElement(prev, sx, sy);
    --GpsWritePos;
    GpsAppendRecord(prev);
  } else if (pk == 3 && nk == 2) {
    next.X = px;
    next.Y = py;
    Geo48MakeLineElement(next, qx, qy);
  } else if (pk == 3 && nk == 3) {
    CircleFrom(1, prev);
    CircleFrom(2, next);
    Geo48CrossCircles();
    if (ErrorByte != 0) {
      ErrorByte = 0;
      TGpsElement link{};
      link.X = px;
      link.Y = py;
      Geo48MakeLineElement(link, sx, sy);
      GpsAppendRecord(link);
      return;
    }
    const double x1 = GpsRes[1], y1 = GpsRes[2];
    GpsSide = -GpsSide;
    Geo48CrossCircles();
    const double x2 = GpsRes[1], y2 = GpsRes[2];
    if (FilletSamePoint(x1, y1, px, py)) {
      next.X = x1, next.Y = y1;
    } else if (Geo48PointInArc(Geo48SignTol(prev.Kind), prev.X, prev.Y, x1, y1, x2, y2)) {
      next.X = x2, next.Y = y2;
    } else {
      next.X = x1, next.Y = y1;
    }
  }
}

bool SameElement(const TGpsElement& a, const TGpsElement& b) {
  return std::abs(a.Kind) == std::abs(b.Kind) && std::fabs(a.P1 - b.P1) < kFilletEps && std::fabs(a.P2 - b.P2) < kFilletEps &&
         std::fabs(a.P3 - b.P3) < kFilletEps;
}

}  // namespace

void GpsVertexFillet() {
  const int32_t first = GpsK[1].First, last = GpsK[1].Last;
  --GpsN;
  const int32_t m = GpsN;
  if (last - first < 2 || m <= 0 || m >= last - first) {
    ErrorByte = err::gps::FilletImpossible;
    return;
  }
  GpsReadRecord(GpsElemBuf, first + m);
  const double cx = GpsElemBuf.X, cy = GpsElemBuf.Y;
  TGpsElement e{};
  GpsReadRecord(e, first + m + 1);
  GpsReadRecord(GpsElemBuf2, first + m - 1);
  double rho = GpsR[1];
  const bool zero = std::fabs(rho) < kFilletEps;
  if (zero) rho = 2e-5;
  CornerFilletEitherSide(rho, cx, cy, e);
  if (ErrorByte != 0) return;
  if (zero) {
    // An arc of radius 2e-5 that starts and ends at the corner.
    e.X = GpsElemBuf.X = cx;
    e.Y = GpsElemBuf.Y = cy;
  }
  const TGpsElement next = GpsElemBuf;
  TGpsElement r{};
  CopyRecords(first, first + m - 1, r);
  GpsAppendRecord(e);
  GpsAppendRecord(next);
  CopyRecords(first + m + 1, last, r);
}

void GpsJoinContours() {
  const TOperandBus& bus = OperandBus;
  int32_t pos = GpsArgs.Pos;
  auto contourAt = [&](int32_t at, int32_t& first, int32_t& last) {
    first = QelRoundInt(bus.Cells[at + 1].Number());
    last = QelRoundInt(bus.Cells[at + 2].Number());
  };
  int32_t first, last;
  contourAt(pos, first, last);
  TGpsElement r{};
  CopyRecords(first, last - 1, r);
  GpsElemBuf2 = r;
  GpsReadRecord(r, last);
  double px = r.X, py = r.Y;
  for (pos += 4; pos + 3 <= GpsArgs.Count;) {
    bool radius = false;
    double rho = 0;
    if (std::abs(bus.Cells[pos].Tag) == 9) {
      radius = true;
      rho = Geo48SignTol(bus.Cells[pos].Tag) * bus.Cells[pos].Number();
      ++pos;
      if (pos + 3 > GpsArgs.Count) break;
    }
    if (std::abs(bus.Cells[pos].Tag) != 12) {
      ErrorByte = err::gps::BadCombination;
      return;
    }
    contourAt(pos, first, last);
    pos += 4;
    GpsReadRecord(GpsElemBuf, first);
    GpsReadRecord(r, first + 1);
    const double qx = r.X, qy = r.Y;
    const bool more = std::abs(r.Kind) != 1;
    // A first element that goes on along the last one merges with it.
    const bool merged = SameElement(GpsElemBuf2, GpsElemBuf);
    if (!merged) {
      bool filleted = false;
      if (radius) {
        TGpsElement fillet{};
        const TGpsElement next = GpsElemBuf;
        CornerFilletEitherSide(rho, px, py, fillet);
        if (ErrorByte == 0) {
          GpsAppendRecord(fillet);
          filleted = true;
        } else {
          ErrorByte = 0;
          GpsElemBuf = next;
        }
      }
      if (!filleted) PlainJoint(px, py, qx, qy);
      GpsAppendRecord(GpsElemBuf);
    }
    if (more) {
      CopyRecords(first + 1, last - 1, GpsElemBuf2);
      GpsReadRecord(r, last);
    } else if (!merged) {
      GpsElemBuf2 = GpsElemBuf;
    }
    px = r.X;
    py = r.Y;
  }
  GpsAppendRecord(r);
}

}  // namespace kv
