// The distance on the graphics window from a point to the drawing of a curve or a surface
// grid, in world coordinates of the window: the statement's value. A surface's projected grid
// is read from "GM3.SHD" while the view has not turned, else projected and recorded anew as
// SHOW does.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/error_byte.h"
#include "core/view3d.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_display_file.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/statements/gm3_show.h"
#include "geometry/gm3/statements/gm3_show_operands.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gps/gps_contour_analysis.h"
#include "runtime/io/gps_file.h"

namespace kv {

namespace {

namespace e = err::gm3;

constexpr int16_t kPointWord = 1;
constexpr double kUndefinedNumber = 1e37;

// The search over the projected points of one object, in drawing order.
struct TSearch {
  double Qx = 0, Qy = 0;
  TGm3ShdRecord Current{};
  double PrevX = 0, PrevY = 0;
  uint8_t PrevFlag = 0;
  bool First = true;
  double Min = kUndefinedNumber;
};
TSearch search;

void StartSearch(double qx, double qy) {
  search = TSearch{};
  search.Qx = qx, search.Qy = qy;
}

bool Between(double q, double a, double b) { return (q >= a) != (q >= b); }

// The segment from the previous point to the current one, unless the previous point ended a
// row or the segment's box lies farther off than the nearest point found.
void Update() {
  TSearch& s = search;
  if (s.PrevFlag & kGm3EndOfRun) return;
  const double x1 = s.PrevX, y1 = s.PrevY, x2 = s.Current.X, y2 = s.Current.Y;
  if (!Between(s.Qx, x2, x1) && std::fabs(s.Qx - x2) > s.Min && std::fabs(s.Qx - x1) > s.Min) return;
  if (!Between(s.Qy, y2, y1) && std::fabs(s.Qy - y2) > s.Min && std::fabs(s.Qy - y1) > s.Min) return;
  s.Min = std::min(s.Min, Gm3ScreenDistSegment(s.Qx, s.Qy, x1, y1, x2, y2));
}

void Step() {
  TSearch& s = search;
  if (s.First) {
    s.Min = std::hypot(s.Qx - s.Current.X, s.Qy - s.Current.Y);
    s.First = false;
  } else {
    Update();
  }
  s.PrevX = s.Current.X, s.PrevY = s.Current.Y;
  s.PrevFlag = s.Current.Flag;
}

void ProjectInto(double x, double y, double z, uint8_t flag) {
  TVec4 p{{x, y, z, 1}};
  double px = 0, py = 0;  // the record is packed: no references into it
  View3DProject(p, px, py);
  search.Current = {flag, px, py};
}

}  // namespace

double Gm3ScreenDistSegment(double qx, double qy, double x1, double y1, double x2, double y2) {
  if (std::fabs(x1 - x2) < 1e-5) {
    if (Between(qy, y2, y1)) return std::fabs(qx - x2);
    return std::hypot(qx - x2, std::min(std::fabs(qy - y2), std::fabs(qy - y1)));
  }
  if (std::fabs(y1 - y2) < 1e-5) {
    if (Between(qx, x2, x1)) return std::fabs(qy - y2);
    return std::hypot(qy - y2, std::min(std::fabs(qx - x2), std::fabs(qx - x1)));
  }
  const double l = std::hypot(x1 - x2, y1 - y2);
  const double c = (x1 - x2) / l, g = (y2 - y1) / l;
  const double b = -(g * x2 + c * y2);
  const double footX = c * c * qx - c * g * qy - g * b;
  if ((x2 <= footX) != (x1 <= footX)) return std::fabs(g * qx + c * qy + b);
  // Beyond the segment the nearer end is nearest; the nearer x and the nearer y of two
  // different ends would make a point nearer than either.
  return std::min(std::hypot(qx - x1, qy - y1), std::hypot(qx - x2, qy - y2));
}

double Gm3ScreenDistSpaceCurve(int32_t curve, double qx, double qy) {
  StartSearch(qx, qy);
  TGm3CurveHeader h{};
  Gm3GetCurve(static_cast<uint16_t>(curve), h);
  const int32_t first = h.First, last = h.Last;
  for (int32_t r = first; r <= last; ++r) {
    TGpsElement g{};
    GpsReadElement(g, r);
    ProjectInto(g.X, g.Y, g.P1, 0);
    Step();
  }
  return search.Min;
}

double Gm3ScreenDistPlanarCurve(int32_t curve, double qx, double qy) {
  TGm3CurveHeader h{};
  Gm3GetCurve(static_cast<uint16_t>(curve), h);
  TMat4 placement;
  std::memcpy(&placement, reinterpret_cast<const uint8_t*>(&h) + offsetof(TGm3CurveHeader, Matrix), sizeof placement);
  View3DPushMatrix(placement);
  const TMat4& m = View3DMatrix;
  const double det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  const double x = ((qx - m[3][0]) * m[1][1] - (qy - m[3][1]) * m[1][0]) / det;
  const double y = ((qy - m[3][1]) * m[0][0] - (qx - m[3][0]) * m[0][1]) / det;
  // The contour registers are the geometric processor's: what its statements left stays.
  const double savedX = GpsX[1], savedY = GpsY[1];
  const TGpsContourRef savedK = GpsK[1];
  GpsX[1] = x, GpsY[1] = y;
  GpsK[1] = {curve, h.First, h.Last};
  GpsContourPointDistance();
  const double d = std::fabs(GpsR[3] * m[2][2]);
  GpsX[1] = savedX, GpsY[1] = savedY, GpsK[1] = savedK;
  View3DPopMatrix();
  return d;
}

double Gm3ScreenDistSurfaceRecorded(const TGm3SurfaceHeader& header, double qx, double qy) {
  StartSearch(qx, qy);
  Gm3ShdStartRead = true;
  const int32_t first = header.ShdFirst, end = header.ShdNext;
  for (bool last = first >= end; !last;) {
    TGm3ShdRecord r{0, std::numeric_limits<double>::quiet_NaN(), 0};
    last = Gm3ShdReadRecord(r, first, end);
    if (std::isnan(r.X)) break;  // a run the file does not hold delivers nothing
    search.Current = r;
    Step();
  }
  Gm3ShdCloseRead();
  return search.Min;
}

double Gm3ScreenDistSurfaceProject(uint8_t surface, TGm3SurfaceHeader& header, double qx, double qy) {
  StartSearch(qx, qy);
  Gm3ShdOpenForGrid(header);
  for (int32_t i = header.FirstRecord; i <= header.LastRecord; ++i) {
    TGm3StreamPoint p{};
    Gm3StreamRead(i, p);
    ProjectInto(p.X, p.Y, p.Z, p.Flag);
    Gm3ShdAppend(search.Current);
    Step();
  }
  int32_t first = 0, next = 0;  // the header is packed: no references into it
  Gm3ShdCloseWrite(first, next);
  header.ShdFirst = first, header.ShdNext = next;
  Gm3SaveView(header);
  Gm3PutSurface(surface, header);
  return search.Min;
}

void Gm3ScreenDistance() {
  TStatementArgs& a = Gm3.Args;
  enum class TObject { None, Curve, Surface } object = TObject::None;
  bool hasPoint = false;
  double qx = 0, qy = 0;
  int32_t number = 0;
  uint8_t curveKind = 0;
  while (a.Pos < a.Count) {
    const int i = ++a.Pos;
    const double v = a.NumberAt(i);
    switch (a.TagAt(i)) {
      case kPointWord:
        if (!a.HasAt(i + 3) || a.NumberAt(i + 3) >= kUndefinedNumber) {
          ErrorByte = e::PointValueUndefined;
          return;
        }
        qx = a.NumberAt(i + 1), qy = a.NumberAt(i + 2), hasPoint = true;
        a.Pos = i + 3;
        break;
      case gm3word::CC: {
        object = TObject::Curve;
        number = std::fabs(v) < 65536 ? static_cast<int32_t>(std::trunc(v)) : 0;
        TGm3IndexEntry entry{};
        if (number >= 1) Gm3GetObject(gm3kind::CurveIndex, static_cast<uint16_t>(number), &entry);
        if (entry.State == 0) {
          ErrorByte = e::CurveUndefined;
          return;
        }
        curveKind = entry.State;
        break;
      }
      case gm3word::SS: {
        object = TObject::Surface;
        number = std::fabs(v) < 256 ? static_cast<int32_t>(std::trunc(v)) : 0;
        TGm3IndexEntry entry{};
        if (number >= 1 && number <= 250) Gm3GetObject(gm3kind::SurfaceIndex, static_cast<uint16_t>(number), &entry);
        if (entry.State == 0) {
          ErrorByte = e::SurfaceUndefined;
          return;
        }
        break;
      }
      default: break;
    }
  }
  // Without a point or an object there is nothing to measure.
  if (!hasPoint || object == TObject::None) {
    ErrorByte = e::OperandMissing;
    return;
  }
  double d = 0;
  if (object == TObject::Curve) {
    d = curveKind == 2 ? Gm3ScreenDistSpaceCurve(number, qx, qy) : Gm3ScreenDistPlanarCurve(number, qx, qy);
  } else {
    TGm3SurfaceHeader h{};
    const uint8_t s = static_cast<uint8_t>(number);
    Gm3GetSurface(s, h);
    d = Gm3ViewUnchanged(h) ? Gm3ScreenDistSurfaceRecorded(h, qx, qy) : Gm3ScreenDistSurfaceProject(s, h, qx, qy);
  }
  a.Pos = a.Word;
  Gm3ReturnNumber(d);
}

}  // namespace kv
