// GOTO, GOON and GOPAST with a contour: to the nearest point of a contour, along a line or a
// circle until the contour, or along the contour until a point, line, circle, second contour
// or length. Every form works on the working contour: the contour offset so that the tool
// centre runs on it (the tool's side, the contour itself or the far side for the target
// forms; the parallel through the current point for the forms that drive along it).
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/nc/tps_display.h"
#include "geometry/nc/tps_geometry.h"
#include "geometry/nc/tps_goto.h"
#include "geometry/nc/tps_motion.h"
#include "geometry/nc/tps_offset_contour.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"

namespace kv::tps {

namespace {

using TWork = std::vector<TGpsElement>;

// Crossings kept along a drive contour, and along a drive line.
constexpr size_t kMostContourCrossings = 19;
constexpr size_t kMostLineCrossings = 20;

struct TCrossing {
  size_t Element = 0;
  double X = 0, Y = 0;
};

TTpsRegisters& ContourReg() { return Tps().Reg; }
double ContourCurX() { return Tps().Current.X.Get(); }
double ContourCurY() { return Tps().Current.Y.Get(); }

bool ContourFail(int error) {
  ErrorByte = static_cast<uint8_t>(error);
  return false;
}

bool ContourIsLine(const TGpsElement& e) { return std::abs(e.Kind) == 2; }
bool ContourIsArc(const TGpsElement& e) { return std::abs(e.Kind) == 3; }
bool IsElement(const TGpsElement& e) { return ContourIsLine(e) || ContourIsArc(e); }
bool ContourCoincide(double ax, double ay, double bx, double by) {
  return std::abs(ax - bx) < kTpsEpsilon && std::abs(ay - by) < kTpsEpsilon;
}

// The records of the contour operand; for -K its reversed copy, appended after everything
// stored.
TGoContour Records(const TGoContour& k) {
  if (!k.Reversed) return k;
  TGoContour copy{k.First, k.Last, false};
  TpsReversedCopy(copy.First, copy.Last);
  return copy;
}

// The signed offset that puts the parallel of the contour through the current point, and the
// side of the current point.
double ThroughCurrent(const TGoContour& k, int& side) {
  const uint8_t before = ErrorByte;
  TpsContourDistance(k.First, k.Last, ContourCurX(), ContourCurY());
  ErrorByte = before;
  side = ContourReg().Side;
  return ContourReg().Distance * side;
}

// The working contour of the records at offset d, taken from the module (which keeps none
// after the statement).
bool ContourBuild(const TGoContour& k, double d, TWork& w) {
  TpsOffsetContour(k.First, k.Last, d);
  w = std::move(Tps().WorkingContour);
  Tps().WorkingContour.clear();
  if (ErrorByte != 0) w.clear();
  return ErrorByte == 0;
}

// Element i (records i and i + 1) holds (x, y): the point is left in P2.
bool Holds(const TWork& w, size_t i, double x, double y) {
  TTpsRegisters& g = ContourReg();
  g.Slot[1][0] = w[i];
  g.Slot[1][1] = w[i + 1];
  g.K[2].X = x;
  g.K[2].Y = y;
  return ContourIsLine(w[i]) ? TpsSlotPointOnLine(1) : TpsSlotPointOnArc(1);
}

// P2 lies on element i.
bool HoldsResult(const TWork& w, size_t i) { return Holds(w, i, ContourReg().K[2].X, ContourReg().K[2].Y); }

// Where (x, y) lies along element i from its start: a length for a line, a sweep for an arc.
double ContourAlong(const TWork& w, size_t i, double x, double y) {
  const TGpsElement& e = w[i];
  if (ContourCoincide(e.X, e.Y, x, y)) return 0;
  if (ContourIsLine(e)) return (x - e.X) * e.P2 - (y - e.Y) * e.P1;
  double sweep = 0;
  TpsArcSweep(sweep, e.P1, e.P2, e.P3, e.X, e.Y, x, y);
  return sweep;
}

// The points where element i meets the line, each on the element (the error byte is left
// clear).
std::vector<TCrossing> MeetLine(const TWork& w, size_t i, const TTpsLineRegister& line) {
  std::vector<TCrossing> out;
  TTpsRegisters& g = ContourReg();
  const TGpsElement& e = w[i];
  auto keep = [&] {
    if (ErrorByte == 0 && HoldsResult(w, i)) out.push_back({i, g.K[2].X, g.K[2].Y});
    ErrorByte = 0;
  };
  if (ContourIsLine(e)) {
    g.L[1] = line;
    TpsSetLine(2, e.P1, e.P2, e.P3);
    TpsIntersectLines();
    keep();
    return out;
  }
  for (int root : {1, -1}) {
    g.L[1] = line;
    TpsSetCircle(1, e.P1, e.P2, std::abs(e.P3));
    g.Root = root;
    TpsIntersectLineCircle();
    keep();
  }
  return out;
}

// The points where element i meets the circle; K1 is the circle afterwards.
std::vector<TCrossing> MeetCircle(const TWork& w, size_t i, const TTpsCircleRegister& circle) {
  std::vector<TCrossing> out;
  TTpsRegisters& g = ContourReg();
  const TGpsElement& e = w[i];
  for (int root : {1, -1}) {
    g.K[1] = circle;
    g.Root = root;
    if (ContourIsLine(e)) {
      TpsSetLine(1, e.P1, e.P2, e.P3);
      TpsIntersectLineCircle();
    } else {
      TpsSetCircle(2, e.P1, e.P2, std::abs(e.P3));
      TpsIntersectCircles();
    }
    if (ErrorByte == 0 && HoldsResult(w, i)) out.push_back({i, g.K[2].X, g.K[2].Y});
    ErrorByte = 0;
  }
  g.K[1] = circle;
  return out;
}

// The points where element i of w meets element j of the check contour c, each on both; two
// elements on one carrier meet at the check element's end.
std::vector<TCrossing> MeetElement(const TWork& w, size_t i, const TWork& c, size_t j) {
  const TGpsElement& e = w[i];
  const TGpsElement& f = c[j];
  std::vector<TCrossing> out;
  if (ContourIsLine(f)) {
    const TTpsLineRegister line{f.P1, f.P2, f.P3};
    for (const TCrossing& x : MeetLine(w, i, line))
      if (Holds(c, j, x.X, x.Y)) out.push_back(x);
  } else {
    const TTpsCircleRegister circle{f.P1, f.P2, std::abs(f.P3)};
    for (const TCrossing& x : MeetCircle(w, i, circle))
      if (Holds(c, j, x.X, x.Y)) out.push_back(x);
  }
  if (out.empty() && ContourIsLine(e) == ContourIsLine(f) && TpsSameCarrier(e, f)) {
    const double ex = c[j + 1].X, ey = c[j + 1].Y;
    if (Holds(w, i, ex, ey)) out.push_back({i, ex, ey});
  }
  ErrorByte = 0;
  return out;
}

// Appends the crossings of one element in their order along it, without repeating the point
// kept last (a vertex, a tangent's double root); at most `most`.
void ContourAppend(std::vector<TCrossing>& list, std::vector<TCrossing> found, const TWork& w, size_t most) {
  std::stable_sort(found.begin(), found.end(), [&](const TCrossing& a, const TCrossing& b) {
    return ContourAlong(w, a.Element, a.X, a.Y) < ContourAlong(w, b.Element, b.X, b.Y);
  });
  for (const TCrossing& x : found) {
    if (list.size() >= most) return;
    if (!list.empty() && ContourCoincide(list.back().X, list.back().Y, x.X, x.Y)) continue;
    list.push_back(x);
  }
}

// The first element that holds the current point: where the tool enters the contour.
bool Entry(const TWork& w, size_t& entry) {
  for (size_t i = 0; i + 1 < w.size(); ++i)
    if (IsElement(w[i]) && Holds(w, i, ContourCurX(), ContourCurY())) {
      entry = i;
      return true;
    }
  return false;
}

// The move from the current point to (x, y) along element e at the current height.
void Follow(const TGpsElement& e, double x, double y) {
  if (ContourCoincide(ContourCurX(), ContourCurY(), x, y)) return;
  if (ContourIsArc(e)) {
    TpsShowArc(e.P3, e.P1, e.P2, x, y);
    TpsArcTo(e.P3, e.P1, e.P2, x, y);
    return;
  }
  const double z = Tps().Current.Z.Get();
  TpsShowMove(ContourCurX(), ContourCurY(), z, x, y, z);
  TpsMoveTo(x, y, z);
}

// The element operands as the statement gave them, taken before the register work of the
// offset and distance routines overwrites the registers.
struct TGiven {
  TTpsLineRegister Line;      // L2
  TTpsCircleRegister Circle;  // K1
  double X = 0, Y = 0;        // P2
  static TGiven Take() {
    const TTpsRegisters& g = Tps().Reg;
    return {g.L[2], g.K[1], g.K[2].X, g.K[2].Y};
  }
};

// Forms 81 and 18: the point of the working contour nearest to (qx, qy) into P2.
bool TpsGoContourPoint(const TWork& w, double qx, double qy, int error) {
  TTpsRegisters& g = ContourReg();
  double best = 1e37, bx = 0, by = 0;
  auto offer = [&](size_t i) {
    if (ErrorByte == 0 && HoldsResult(w, i)) {
      const double d = Distance2D(qx, qy, g.K[2].X, g.K[2].Y);
      if (d < best) best = d, bx = g.K[2].X, by = g.K[2].Y;
    }
    ErrorByte = 0;
  };
  for (size_t i = 0; i + 1 < w.size(); ++i) {
    const TGpsElement& e = w[i];
    if (ContourIsLine(e)) {
      TpsSetLine(2, e.P1, e.P2, e.P3);
      TpsSetLine(1, -e.P2, e.P1, e.P2 * qx - e.P1 * qy);
      TpsIntersectLines();
      offer(i);
    } else if (ContourIsArc(e)) {
      const bool atCentre = ContourCoincide(qx, qy, e.P1, e.P2);
      for (int root : {1, -1}) {
        TpsSetLineThroughPoints(e.P1, e.P2, atCentre ? e.X : qx, atCentre ? e.Y : qy);
        TpsSetCircle(1, e.P1, e.P2, std::abs(e.P3));
        g.Root = root;
        TpsIntersectLineCircle();
        offer(i);
      }
    }
  }
  if (best == 1e37) return ContourFail(error);
  g.K[2].X = bx;
  g.K[2].Y = by;
  return true;
}

// Form 8: the point nearest to the tool.
bool TpsGoNearestOnContour(const TWork& w) { return TpsGoContourPoint(w, ContourCurX(), ContourCurY(), err::tps::NoCandidate); }

// Forms 82 and 87: crossing n of the drive line through the current point, counted along the
// line (for 87 only those ahead of the tool).
bool TpsGoContourLine(const TWork& w, const TGoOperands& o, const TGiven& given, bool angle) {
  TTpsRegisters& g = ContourReg();
  const double a = angle ? -std::sin(o.Alpha) : double(given.Line.A);
  const double b = angle ? std::cos(o.Alpha) : double(given.Line.B);
  const TTpsLineRegister drive{a, b, -a * ContourCurX() - b * ContourCurY()};
  const bool backwards = b < 0 || (std::abs(b) < kTpsEpsilon && a > 0);
  std::vector<TCrossing> list;
  for (size_t i = 0; i + 1 < w.size(); ++i)
    if (IsElement(w[i])) ContourAppend(list, MeetLine(w, i, drive), w, kMostLineCrossings);
  if (list.size() >= 2) {
    if (angle) list.push_back({0, ContourCurX(), ContourCurY()});
    const bool byX = std::abs(b) >= kTpsEpsilon;
    const double sign = backwards ? -1 : 1;
    std::stable_sort(list.begin(), list.end(), [&](const TCrossing& p, const TCrossing& q) {
      return sign * (byX ? p.X : p.Y) < sign * (byX ? q.X : q.Y);
    });
    if (angle) {
      const auto here = std::find_if(list.begin(), list.end(), [](const TCrossing& p) {
        return p.X == ContourCurX() && p.Y == ContourCurY();
      });
      if (here != list.end()) list.erase(list.begin(), here + 1);
    }
  }
  if (list.empty()) return ContourFail(err::tps::NoCrossing);
  if (o.Number < 1 || static_cast<size_t>(o.Number) > list.size()) return ContourFail(err::tps::TooFewCrossings);
  g.K[2].X = list[o.Number - 1].X;
  g.K[2].Y = list[o.Number - 1].Y;
  return true;
}

// Form 83: crossing n of the circle about the operand's centre through the current point, in
// contour order; the move is an arc about that centre.
bool TpsGoContourCircle(const TWork& w, const TGoOperands& o, const TGiven& given) {
  TTpsRegisters& g = ContourReg();
  const TTpsCircleRegister& c = given.Circle;
  const TTpsCircleRegister drive{c.X, c.Y, Distance2D(ContourCurX(), ContourCurY(), c.X, c.Y)};
  std::vector<TCrossing> list;
  for (size_t i = 0; i + 1 < w.size() && list.size() < static_cast<size_t>(std::max(o.Number, 1)); ++i)
    if (IsElement(w[i])) ContourAppend(list, MeetCircle(w, i, drive), w, static_cast<size_t>(std::max(o.Number, 1)));
  g.K[1] = drive;
  if (list.empty()) return ContourFail(err::tps::CircleMissesContour);
  if (o.Number < 1 || static_cast<size_t>(o.Number) > list.size()) return ContourFail(err::tps::TooFewCrossings);
  g.K[2].X = list[o.Number - 1].X;
  g.K[2].Y = list[o.Number - 1].Y;
  return true;
}

// What the drive contour is checked against.
struct TCheck {
  enum { kLine, kCircle, kContour } Kind = kLine;
  TTpsLineRegister Line;
  TTpsCircleRegister Circle;
  TWork Contour;
};

std::vector<TCrossing> ContourMeet(const TWork& w, size_t i, const TCheck& check) {
  if (check.Kind == TCheck::kLine) return MeetLine(w, i, check.Line);
  if (check.Kind == TCheck::kCircle) return MeetCircle(w, i, check.Circle);
  std::vector<TCrossing> out;
  for (size_t j = 0; j + 1 < check.Contour.size(); ++j)
    if (IsElement(check.Contour[j])) {
      std::vector<TCrossing> found = MeetElement(w, i, check.Contour, j);
      out.insert(out.end(), found.begin(), found.end());
    }
  return out;
}

// The crossings of the drive working contour with the check element ahead of the tool: from
// the entry element on, and on the entry element beyond the current point.
std::vector<TCrossing> CrossingsAhead(const TWork& w, size_t entry, const TCheck& check) {
  std::vector<TCrossing> list;
  const double here = ContourAlong(w, entry, ContourCurX(), ContourCurY());
  for (size_t i = entry; i + 1 < w.size() && list.size() < kMostContourCrossings; ++i) {
    if (!IsElement(w[i])) continue;
    std::vector<TCrossing> found = ContourMeet(w, i, check);
    if (i == entry)
      std::erase_if(found, [&](const TCrossing& x) {
        return ContourCoincide(x.X, x.Y, ContourCurX(), ContourCurY()) || ContourAlong(w, i, x.X, x.Y) < here;
      });
    ContourAppend(list, std::move(found), w, kMostContourCrossings);
  }
  return list;
}

// ContourAlong the working contour from the entry to the crossing.
void DriveTo(TWork& w, size_t entry, const TCrossing& to, const TGoOperands& o) {
  TpsSetFeed(o.Feed);
  TpsModifierMove(o);
  w[entry].X = ContourCurX();
  w[entry].Y = ContourCurY();
  for (size_t i = entry + 1; i <= to.Element + 1; ++i) {
    if (i == to.Element + 1) w[i].X = to.X, w[i].Y = to.Y;
    if (IsElement(w[i - 1])) Follow(w[i - 1], w[i].X, w[i].Y);
  }
  TpsFlushMotion(3);
}

// Forms 48 and 84: along the working contour for the length m (the end of the contour at
// the latest).
void TpsGoAlongContour(const TWork& w, size_t entry, double m) {
  for (size_t i = entry; i + 1 < w.size(); ++i) {
    const TGpsElement& e = w[i];
    if (!IsElement(e)) break;  // the end of the run the tool is on
    const double ex = w[i + 1].X, ey = w[i + 1].Y;
    double len = 0, tx = ex, ty = ey;
    if (ContourIsLine(e)) {
      len = Distance2D(ContourCurX(), ContourCurY(), ex, ey);
      if (m < len) tx = ContourCurX() + m * e.P2, ty = ContourCurY() - m * e.P1;
    } else {
      double sweep = 0;
      if (!ContourCoincide(ContourCurX(), ContourCurY(), ex, ey)) TpsArcSweep(sweep, e.P1, e.P2, e.P3, ContourCurX(), ContourCurY(), ex, ey);
      len = std::abs(e.P3) * sweep;
      if (m < len) {
        const double phi = m / e.P3, dx = ContourCurX() - e.P1, dy = ContourCurY() - e.P2;
        tx = e.P1 + dx * std::cos(phi) - dy * std::sin(phi);
        ty = e.P2 + dx * std::sin(phi) + dy * std::cos(phi);
      }
    }
    Follow(e, tx, ty);
    if (m <= len) return;
    m -= len;
  }
}

bool DriveCheck(const TGoOperands& o, const TGiven& given, int statement, double rt, TCheck& check, TWork& drive,
                double& px, double& py) {
  TTpsRegisters& g = ContourReg();
  const int k = statement - 2;
  const double rtk = rt * k;
  const int code = o.Code;
  const TGoContour driveRange = Records(o.K[code == 88 ? 1 : 0]);
  int side = 1;
  if (code == 88) {
    const TGoContour checkRange = Records(o.K[0]);
    ThroughCurrent(checkRange, side);
    check.Kind = TCheck::kContour;
    if (!ContourBuild(checkRange, -rtk * side, check.Contour)) return false;
  }
  if (code == 18) px = given.X, py = given.Y;
  if (!ContourBuild(driveRange, ThroughCurrent(driveRange, side), drive)) return false;
  if (code == 28 || code == 18) {
    if (code == 18) {
      if (!TpsGoContourPoint(drive, px, py, err::tps::NoNearestPoint)) return false;
      TpsSetLineThroughPoints(px, py, g.K[2].X, g.K[2].Y);
      if (ErrorByte != 0) return false;
      g.L[2] = g.L[1];
    } else {
      g.L[2] = given.Line;
    }
    const TTpsLineRegister& l = g.L[2];
    g.L[2].C = l.C + TpsSign(l.A * ContourCurX() + l.B * ContourCurY() + l.C) * rtk;
    TpsDrawCheckLine(2);
    check.Kind = TCheck::kLine;
    check.Line = g.L[2];
  } else if (code == 38) {
    g.K[1] = given.Circle;
    const TTpsCircleRegister& c = g.K[1];
    g.K[1].R = c.R - TpsSign(Distance2D(ContourCurX(), ContourCurY(), c.X, c.Y) - c.R) * rtk;
    TpsDrawCheckCircle(1);
    check.Kind = TCheck::kCircle;
    check.Circle = g.K[1];
  }
  return true;
}

}  // namespace

bool TpsIsContourTarget(int code) { return code == 8 || code == 81 || code == 82 || code == 83 || code == 87; }
bool TpsIsContourDrive(int code) {
  return code == 18 || code == 28 || code == 38 || code == 48 || code == 84 || code == 88;
}

bool TpsContourTarget(const TGoOperands& o, int statement, double rt, bool& arc) {
  const TGiven given = TGiven::Take();
  const TGoContour range = Records(o.K[0]);
  int side = 1;
  ThroughCurrent(range, side);
  TWork w;
  if (!ContourBuild(range, TpsSign(2 - statement) * rt * side, w)) return false;
  switch (o.Code) {
    case 8: return TpsGoNearestOnContour(w);
    case 81: return TpsGoContourPoint(w, given.X, given.Y, err::tps::NoNearestPoint);
    case 82: return TpsGoContourLine(w, o, given, false);
    case 87: return TpsGoContourLine(w, o, given, true);
    default:
      if (!TpsGoContourCircle(w, o, given)) return false;
      arc = true;
      return true;
  }
}

bool TpsDriveAlongContour(const TGoOperands& o, int statement, double rt) {
  const TGiven given = TGiven::Take();
  const int k = statement - 2;
  TWork drive;
  size_t entry = 0;
  if (o.Code == 48 || o.Code == 84) {
    double m = TpsSign(o.M) * (std::abs(o.M) + rt * k);
    TGoContour range = o.K[0];
    if (m < 0) range.Reversed = !range.Reversed, m = -m;
    range = Records(range);
    int side = 1;
    if (!ContourBuild(range, ThroughCurrent(range, side), drive)) return false;
    // Without an element under the tool the walk has no start.
    if (!Entry(drive, entry)) return ContourFail(err::tps::NoCrossing);
    TpsSetFeed(o.Feed);
    TpsModifierMove(o);
    TpsGoAlongContour(drive, entry, m);
    return ErrorByte == 0;
  }
  TCheck check;
  double px = 0, py = 0;
  if (!DriveCheck(o, given, statement, rt, check, drive, px, py)) return false;
  if (!Entry(drive, entry)) return ContourFail(err::tps::NoCrossing);
  const std::vector<TCrossing> list = CrossingsAhead(drive, entry, check);
  if (list.empty()) return ContourFail(err::tps::NoCrossing);
  size_t n = static_cast<size_t>(std::max(o.Number, 0));
  if (o.Code == 18) {
    double best = 1e37;
    for (size_t i = 0; i < list.size(); ++i) {
      const double d = Distance2D(px, py, list[i].X, list[i].Y);
      if (d < best) best = d, n = i + 1;
    }
  }
  if (n < 1 || n > list.size()) return ContourFail(err::tps::TooFewCrossings);
  DriveTo(drive, entry, list[n - 1], o);
  return ErrorByte == 0;
}

}  // namespace kv::tps
