// POCK: the statement's operands, the contour table (the boundary first, then the islands,
// each as its tool-centre path written to the element file), the test that no two contours
// cross, the start point and the sweep.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/gps/gps_contour_analysis.h"
#include "geometry/nc/tps_geometry.h"
#include "geometry/nc/tps_graphics.h"
#include "geometry/nc/tps_modifiers.h"
#include "geometry/nc/tps_offset_contour.h"
#include "geometry/nc/tps_pocket.h"
#include "geometry/nc/tps_range_boxes.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"

namespace kv::tps {

namespace {

struct TPocketOperands {
  int Side = 1;
  double Allowance = 0;
  bool NoOffset = false;
  double Step = kTpsUndefined, Angle = kTpsUndefined;
  TPocketPlunge Plunge;
  bool PointGiven = false;
  double Px = 0, Py = 0;
  std::vector<int> Contours;  // the cells of the K operands
};

bool PocketFail(int error) {
  ErrorByte = static_cast<uint8_t>(error);
  return false;
}

// The first pass: everything but the contours.
bool PocketReadOperands(TTpsStatement& st, TPocketOperands& o) {
  TTpsState& s = Tps();
  while (st.Has()) {
    const TOperandCell& c = st.Cell(st.Pos);
    const int t = std::abs(c.Tag);
    const double sigma = c.Tag < 0 ? -1 : 1;
    if (t == kPoint || t == kContour) {
      if (!st.HasAt(st.Pos + 3)) return PocketFail(err::tps::BadOperand);
      if (t == kPoint) {
        o.PointGiven = true;
        o.Px = st.Cell(st.Pos + 1).Number();
        o.Py = st.Cell(st.Pos + 2).Number();
      } else {
        o.Contours.push_back(st.Pos);
      }
      st.Pos += 4;
      continue;
    }
    switch (t) {
      case kA: o.Angle = c.Number() * sigma * std::numbers::pi / 180; break;
      case kZ:
        if (o.Plunge.Zs == 2) return PocketFail(err::tps::ThirdZ);
        o.Plunge.Z[o.Plunge.Zs++] = std::abs(c.Number());
        break;
      case kStep: o.Step = c.Number(); break;
      case kWordSpindl:
        if (!TpsAxisModifier(c)) return false;
        break;
      case kWordOvs: o.Allowance = c.Number(); break;
      case kWordRgt: o.Side = -o.Side; break;
      case kWordFr:
        if (o.Plunge.Feeds == 2) return PocketFail(err::tps::ThirdFeed);
        o.Plunge.Feed[o.Plunge.Feeds++] = std::abs(c.Number());
        break;
      case kWordNoEcv: o.NoOffset = true; break;
      case kWordOvt: o.Step = 2 * (s.ToolRadius.Get() - c.Number()); break;
      case kWordSph:
        if (!TpsLimitModifier(c)) return false;
        break;
      case kWordOut: s.Reg.Sphere.Side = 1; break;
      default: return PocketFail(err::tps::BadOperand);
    }
    ++st.Pos;
  }
  return true;
}

// The second pass: each contour's tool-centre path, written to the element file after
// everything stored (over its reversed copy, for -K), into the table.
bool BuildContours(TTpsStatement& st, const TPocketOperands& o, std::vector<TPocketContour>& table) {
  TTpsState& s = Tps();
  if (o.Contours.size() > static_cast<size_t>(kPocketMostContours)) return PocketFail(err::tps::TooManyContours);
  const double d = o.NoOffset ? 0 : TpsSign(o.Side) * (s.ToolRadius.Get() + o.Allowance);
  for (int at : o.Contours) {
    int32_t first = static_cast<int32_t>(std::lrint(st.Cell(at + 1).Number()));
    int32_t last = static_cast<int32_t>(std::lrint(st.Cell(at + 2).Number()));
    // The path is written after everything stored, over the reversed copy for -K.
    GpsWritePos = std::max(GpsWritePos, GpsHighWater);
    const int32_t writeAt = GpsWritePos;
    if (st.Cell(at).Tag < 0) TpsReversedCopy(first, last);
    TGpsElement a{}, b{};
    GpsReadElement(a, first);
    GpsReadElement(b, last);
    if (last <= first || std::abs(a.X - b.X) >= kTpsEpsilon || std::abs(a.Y - b.Y) >= kTpsEpsilon)
      return PocketFail(err::tps::ContourNotClosed);
    s.CameApart = 0;
    TpsOffsetContour(first, last, d);
    if (ErrorByte != 0) return false;
    if (s.CameApart) return PocketFail(err::tps::OffsetApart);
    TPocketContour c;
    c.R = std::move(s.WorkingContour);
    s.WorkingContour.clear();
    if (c.R.size() < 2) return PocketFail(err::tps::OffsetOffSide);
    c.First = writeAt;
    c.Last = writeAt + static_cast<int32_t>(c.R.size()) - 1;
    GpsWriteElements(c.R.data(), writeAt, static_cast<int32_t>(c.R.size()));
    TpsPocketMeasure(c);
    table.push_back(std::move(c));
  }
  return true;
}

// Two contours whose boxes overlap must not cross.
bool Apart(const std::vector<TPocketContour>& table) {
  for (size_t i = 0; i < table.size(); ++i)
    for (size_t j = i + 1; j < table.size(); ++j) {
      if (!TpsRangeBoxesOverlap(table[i].First, table[i].Last, table[j].First, table[j].Last)) continue;
      GpsK[1] = {0, table[i].First, table[i].Last};
      GpsK[2] = {0, table[j].First, table[j].Last};
      GpsN = 1;
      ErrorByte = 0;
      const int32_t found = GpsContourContourIntersections();
      const bool cross = ErrorByte == 0 && found > 0;
      ErrorByte = 0;
      if (cross) return PocketFail(err::tps::ContoursIntersect);
    }
  return true;
}

void Pocket(TTpsStatement& st) {
  TTpsState& s = Tps();
  TPocketOperands o;
  if (!PocketReadOperands(st, o)) return;
  std::vector<TPocketContour> table;
  if (!BuildContours(st, o, table) || !Apart(table)) return;
  if (table.empty()) {
    ErrorByte = err::tps::NoContour;
    return;
  }
  TPocketSweep sweep;
  // Without P the lines run through the boundary path's first point.
  sweep.StartGiven = o.PointGiven;
  sweep.StartX = o.PointGiven ? o.Px : table[0].R[0].X;
  sweep.StartY = o.PointGiven ? o.Py : table[0].R[0].Y;
  const double angle = TpsIsUndefined(o.Angle) ? 0 : o.Angle;
  const double step = TpsIsUndefined(o.Step) ? 2 * s.ToolRadius.Get() : o.Step;
  if (step <= 0) {
    ErrorByte = err::tps::StepNotPositive;
    return;
  }
  sweep.A = -std::sin(angle);
  sweep.B = std::cos(angle);
  if (!TpsPocketStrokes(table, step, sweep)) return;
  TpsPocketTraverse(table, sweep, o.Plunge);
  TpsGraphicsEnd();
}

}  // namespace

void TpsPocket(TTpsStatement& st) {
  // The offset builder closes open contours while this flag is up; it is down again however
  // the statement ends.
  struct TFlag {
    TFlag() { Tps().Pocketing = 1; }
    ~TFlag() { Tps().Pocketing = 0; }
  } flag;
  Pocket(st);
}

}  // namespace kv::tps
