// TURN, MILL and AUTO: a contour machined along its tool-centre path (offset by the tool
// radius and the allowance to the chosen side), with straight or quarter-circle leads, tied
// statements run where the tool passes their points, and for AUTO the approach: over to the
// start, two plunges at their feeds, the contour, over to the end and back up.
#include <algorithm>
#include <cmath>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/nc/cl_store_records.h"
#include "geometry/nc/tps_display.h"
#include "geometry/nc/tps_geometry.h"
#include "geometry/nc/tps_graphics.h"
#include "geometry/nc/tps_modifiers.h"
#include "geometry/nc/tps_motion.h"
#include "geometry/nc/tps_offset_contour.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"

namespace kv::tps {

namespace {

constexpr double kMachiningDegree = 3.14159265358979323846 / 180;

// Value is the length of a straight lead or the radius of an arc lead. Angle is in radians and
// only the arc lead uses it.
struct TLead {
  int Mode = 1;  // 1 none, 2 straight (M), 3 quarter circle (R)
  double Value = 0, Angle = 90 * kMachiningDegree;
};

// The operands of one statement as read. Side scales the offset, LeadSide the leads and CUTCOM:
// RGT sets both to -1, while NOECV sets only Side to 0, so the path then stays on the contour and
// the leads still bend to a side.
struct TMachining {
  int Code = 0;
  int32_t First = 0, Last = 0;
  bool HaveContour = false;
  int Side = 1, LeadSide = 1;
  double Allowance = 0;
  TLead In, Out;
  double Feed[2] = {0, 0};
  int Feeds = 0;
  double Px[2] = {0, 0}, Py[2] = {0, 0};
  int Points = 0;
  double Z[2] = {0, 0};
  int Zs = 0;
  bool CutCom = false, Roll = false;
  int Int = 1;
  int16_t Set = 0;
};

bool MachiningFail(int error) {
  ErrorByte = static_cast<uint8_t>(error);
  return false;
}

double MachiningCurX() { return Tps().Current.X.Get(); }
double MachiningCurY() { return Tps().Current.Y.Get(); }
double MachiningCurZ() { return Tps().Current.Z.Get(); }

void MachiningStraight(double x, double y, double z) { TpsStraightMove(x, y, z); }

void Circular(const TGpsElement& arc, double x, double y) {
  TpsShowArc(arc.P3, arc.P1, arc.P2, x, y);
  TpsArcTo(arc.P3, arc.P1, arc.P2, x, y);
}

// A point or contour takes four cells, any other operand one. The first failure sets ErrorByte and
// ends the reading, but words already met, such as POCK or NOLOOP, have changed the shared state
// by then.
bool MachiningReadOperands(TTpsStatement& st, TMachining& m) {
  TTpsState& s = Tps();
  while (st.Has()) {
    const TOperandCell& c = st.Cell(st.Pos);
    const int t = std::abs(c.Tag);
    const double sigma = c.Tag < 0 ? -1 : 1;
    if (t == kPoint || t == kContour) {
      if (!st.HasAt(st.Pos + 3)) return MachiningFail(err::tps::BadOperand);
      const double a = st.Cell(st.Pos + 1).Number(), b = st.Cell(st.Pos + 2).Number();
      if (t == kPoint) {
        if (m.Points == 2) return MachiningFail(err::tps::ThirdPoint);
        m.Px[m.Points] = a;
        m.Py[m.Points++] = b;
      } else {
        m.First = static_cast<int32_t>(std::lrint(a));
        m.Last = static_cast<int32_t>(std::lrint(b));
        if (c.Tag < 0) TpsReversedCopy(m.First, m.Last);
        m.HaveContour = true;
      }
      st.Pos += 4;
      continue;
    }
    // Leads read before the contour belong to the way in, those after it to the way out: M5 ahead
    // of the contour and R3 behind it give a straight lead-in of 5 and an arc lead-out of radius
    // 3.
    TLead& lead = m.HaveContour ? m.Out : m.In;
    switch (t) {
      case kA: lead.Angle = c.Number() * sigma * kMachiningDegree; break;
      case kM: lead.Mode = 2, lead.Value = c.Number() * sigma; break;
      case kR:
        // After ROLL an R no longer sets a lead; one read before ROLL stands, so the operand order
        // matters.
        if (!m.Roll) lead.Mode = 3, lead.Value = c.Number() * sigma;
        break;
      case kZ:
        if (m.Zs == 2) return MachiningFail(err::tps::ThirdZ);
        m.Z[m.Zs++] = std::abs(c.Number());
        break;
      case kWordCutCom: m.CutCom = true; break;
      case kWordSpindl:
        if (!TpsAxisModifier(c)) return false;
        break;
      case kWordOvs: m.Allowance = c.Number(); break;
      case kWordRgt: m.Side = m.LeadSide = -1; break;
      case kWordFr:
        if (m.Feeds < 2) m.Feed[m.Feeds++] = std::abs(c.Number());
        break;
      case kWordNoEcv: m.Side = 0; break;
      case kWordSph:
        if (!TpsLimitModifier(c)) return false;
        break;
      case kWordOut: s.Reg.Sphere.Side = 1; break;
      case kWordRoll: m.Roll = true; break;
      case kWordPock: s.Pocketing = 1; break;
      case kWordInt:
        if (m.Code == kCodeTurn) m.Int = -1;
        break;
      case kWordSet: m.Set = static_cast<int16_t>(c.Number()); break;
      case kWordNoLoop: s.NoLoop = 1; break;
      default: return MachiningFail(err::tps::BadOperand);
    }
    ++st.Pos;
  }
  return true;
}

// The direction of travel and the left normal of element e at (x, y).
void Direction(const TGpsElement& e, const TGpsElement& next, double x, double y, double& ux, double& uy) {
  // The tangent is the radius turned by a quarter, the sign of P3 giving the sense: centre (0, 0),
  // point (5, 0) and P3 = 5 give (0, 1), counter-clockwise.
  if (std::abs(e.Kind) == 3) {
    const double r = std::hypot(x - e.P1, y - e.P2), dir = e.P3 > 0 ? 1 : -1;
    ux = -(y - e.P2) / r * dir;
    uy = (x - e.P1) / r * dir;
    return;
  }
  const double len = std::hypot(next.X - e.X, next.Y - e.Y);
  ux = len > 0 ? (next.X - e.X) / len : e.P2;
  uy = len > 0 ? (next.Y - e.Y) / len : -e.P1;
}

// Here (a, b) is the unit normal to the left of travel, and c makes a*x + b*y + c zero on the
// line: (0, 0) to (10, 0) gives the normal (0, 1). Equal end points get that same normal instead
// of a division by zero.
TGpsElement LineFrom(double x, double y, double tx, double ty) {
  const double len = std::hypot(tx - x, ty - y);
  const double a = len > 0 ? -(ty - y) / len : 0, b = len > 0 ? (tx - x) / len : 1;
  return {2, 0, x, y, a, b, -(a * x + b * y)};
}

TGpsElement ArcFrom(double x, double y, double cx, double cy, double r) {
  return {static_cast<int16_t>(r < 0 ? -3 : 3), 0, x, y, cx, cy, r};
}

// A record holds its start and ends where the next one starts, so a lead-in goes in front, while a
// lead-out overwrites the last record and appends a new end of kind 1. With several contours in
// the list, only the first gets a lead-in and only the last a lead-out.
void TpsAddLeadInOut(const TMachining& m) {
  std::vector<TGpsElement>& w = Tps().WorkingContour;
  if (w.size() < 2) return;
  const double s = m.LeadSide;
  if (m.In.Mode != 1) {
    const double px = w[0].X, py = w[0].Y;
    double ux = 0, uy = 0;
    Direction(w[0], w[1], px, py, ux, uy);
    const double nx = -uy, ny = ux, v = m.In.Value;
    if (m.In.Mode == 2) {
      const double qx = px - v * ux, qy = py - v * uy;
      w.insert(w.begin(), LineFrom(qx, qy, px, py));
    } else {
      // With the start at (0, 0), travel along +X, side 1 and R5, the centre is (0, 5) and 90
      // degrees puts the arc's start at (-5, 5).
      const double cx = px + s * v * nx, cy = py + s * v * ny;
      const double q0x = cx - v * ux, q0y = cy - v * uy;
      const double c = std::cos(m.In.Angle), sn = std::sin(m.In.Angle);
      const double qx = cx + (px - cx) * c + (q0x - cx) * sn, qy = cy + (py - cy) * c + (q0y - cy) * sn;
      w.insert(w.begin(), ArcFrom(qx, qy, cx, cy, s * v));
      // Inserted after the arc so that it ends up ahead of it: the tool starts at the centre and
      // runs out along the radius.
      w.insert(w.begin(), LineFrom(cx, cy, qx, qy));
    }
  }
  if (m.Out.Mode != 1) {
    const size_t last = w.size() - 1;
    const double ex = w[last].X, ey = w[last].Y;
    double ux = 0, uy = 0;
    Direction(w[last - 1], w[last], ex, ey, ux, uy);
    const double nx = -uy, ny = ux, v = m.Out.Value;
    if (m.Out.Mode == 2) {
      const double qx = ex + v * ux, qy = ey + v * uy;
      w[last] = LineFrom(ex, ey, qx, qy);
      w.push_back({1, 0, qx, qy, 0, 0, 0});
    } else {
      const double cx = ex + s * v * nx, cy = ey + s * v * ny;
      const double q0x = cx + v * ux, q0y = cy + v * uy;
      const double c = std::cos(m.Out.Angle), sn = std::sin(m.Out.Angle);
      const double qx = cx + (ex - cx) * c + (q0x - cx) * sn, qy = cy + (ey - cy) * c + (q0y - cy) * sn;
      w[last] = ArcFrom(ex, ey, cx, cy, s * v);
      w.push_back(LineFrom(qx, qy, cx, cy));
      w.push_back({1, 0, cx, cy, 0, 0, 0});
    }
  }
}

// The CUTCOM record the leads ask for: on or off, to the left or the right.
void TpsCutcomRecord(bool on, bool left) {
  TTpsState& s = Tps();
  double* w = s.Buffer.W;
  std::fill(w, w + 12, 0.0);
  w[0] = 12;
  w[1] = 1007;
  w[2] = on ? 71 : 72;
  if (left) w[3] = 23;
  else w[11] = 24;
  if (s.Store) TcldWriteWords(*s.Store, w);
  TpsWriteRecord();
}

// The tie points on the working contour: each pending one where it first lies on the
// programmed contour, moved sideways by d as the element is.
struct TMapped {
  double X = 0, Y = 0;
  bool Set = false;
};

// Looks for the pending ties on the elements first to last - 1, since last only gives the end of
// the one before. The result is indexed like the tie table, and RunTies hands these indexes to
// TpsRunTie, so the two must stay in step.
std::vector<TMapped> MapTies(int32_t first, int32_t last, double d) {
  TTpsState& s = Tps();
  std::vector<TMapped> mapped(s.Ties.size());
  TGpsElement e{}, r{};
  GpsReadElement(e, first);
  for (int32_t k = first; k < last; ++k) {
    GpsReadElement(r, k + 1);
    for (size_t t = 0; t < s.Ties.size(); ++t) {
      TTpsTie& tie = s.Ties[t];
      if (!tie.Pending) continue;
      const double x = tie.X.Get(), y = tie.Y.Get();
      s.Reg.K[2].X = x;
      s.Reg.K[2].Y = y;
      const bool arc = std::abs(e.Kind) == 3;
      if (!(arc ? TpsPointOnArc(e, r.X, r.Y) : std::abs(e.Kind) == 2 && TpsPointOnLine(e, r.X, r.Y))) continue;
      if (arc) {
        // The centre of a counter-clockwise arc lies to its left, so radius 10 and d = 2 put the
        // tie at radius 8; on a clockwise arc it goes to 12.
        const double dist = std::hypot(x - e.P1, y - e.P2), to = std::abs(e.P3) - TpsSign(e.Kind) * d;
        mapped[t] = {e.P1 + (x - e.P1) * to / dist, e.P2 + (y - e.P2) * to / dist, true};
      } else {
        mapped[t] = {x + d * e.P1, y + d * e.P2, true};
      }
      // A tie on the joint of two elements, or passed twice by the contour, is thus mapped once,
      // on the earlier element.
      tie.Pending = 0;
    }
    e = r;
  }
  return mapped;
}

bool SameWhole(double ax, double ay, double bx, double by) {
  return std::lrint(ax) == std::lrint(bx) && std::lrint(ay) == std::lrint(by);
}

// The ties on the record the tool has just reached: those at its start now, those inside it
// in their order along it, the tool moved to each.
void RunTies(const TGpsElement& e, const TGpsElement& next, std::vector<TMapped>& mapped) {
  TTpsRegisters& g = Tps().Reg;
  std::vector<size_t> inside;
  for (size_t k = 0; k < mapped.size(); ++k) {
    if (!mapped[k].Set) continue;
    if (SameWhole(mapped[k].X, mapped[k].Y, e.X, e.Y)) {
      mapped[k].Set = false;
      TpsRunTie(k);
      continue;
    }
    if (std::abs(e.Kind) != 2 && std::abs(e.Kind) != 3) continue;
    g.K[2].X = mapped[k].X;
    g.K[2].Y = mapped[k].Y;
    const bool on = std::abs(e.Kind) == 3 ? TpsPointOnArc(e, next.X, next.Y) : TpsPointOnLine(e, next.X, next.Y);
    if (on && !SameWhole(mapped[k].X, mapped[k].Y, next.X, next.Y)) inside.push_back(k);
  }
  auto along = [&](size_t k) {
    if (std::abs(e.Kind) == 2) return std::hypot(mapped[k].X - e.X, mapped[k].Y - e.Y);
    double sweep = 0;
    TpsArcSweep(sweep, e.P1, e.P2, e.P3, e.X, e.Y, mapped[k].X, mapped[k].Y);
    return sweep;
  };
  std::stable_sort(inside.begin(), inside.end(), [&](size_t a, size_t b) { return along(a) < along(b); });
  for (size_t k : inside) {
    // The element is output in pieces, each from where the last one stopped; the rest up to its
    // end follows when the caller's loop takes the next record.
    if (std::abs(e.Kind) == 3) Circular(e, mapped[k].X, mapped[k].Y);
    else MachiningStraight(mapped[k].X, mapped[k].Y, MachiningCurZ());
    mapped[k].Set = false;
    TpsRunTie(k);
  }
}

void TpsTraverseWorkingContour(const TMachining& m, double d) {
  TTpsState& s = Tps();
  TpsFlushMotion(3);
  std::vector<TMapped> mapped;
  if (!s.Ties.empty()) mapped = MapTies(m.First, m.Last, d);
  // The loop keeps references into the contour, so it walks a copy that a tied statement cannot
  // change.
  const std::vector<TGpsElement> w = s.WorkingContour;
  const bool autoCutcom = m.Code == 74 && m.CutCom;
  // The move to a record's start is shaped by the record before it. Kind 2 here makes the first
  // move, up to the contour's start, a straight one.
  TGpsElement prev{2, 0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < w.size(); ++i) {
    const TGpsElement& cur = w[i];
    if (autoCutcom && i == 0) TpsFlushMotion(3), TpsCutcomRecord(true, m.LeadSide != -1);
    // After an arc lead-out the final move is the straight to the centre, and CUTCOM goes off
    // ahead of it; for other lead-outs Machine writes that record after the traverse.
    if (autoCutcom && i + 1 == w.size() && m.Out.Mode == 3) TpsFlushMotion(3), TpsCutcomRecord(false, m.LeadSide != -1);
    if (std::abs(prev.Kind) == 3) {
      Circular(prev, cur.X, cur.Y);
    } else if (std::abs(prev.Kind) == 1) {
      // A further contour: up to the clearance height at the rapid feed, over, and down again.
      const uint8_t plane = s.PlaneFlag, sphere = s.SphereFlag;
      // The plane and sphere flags are off for the way up and over, and back on before the tool
      // goes down.
      s.PlaneFlag = s.SphereFlag = 0;
      const double height = MachiningCurZ();
      const double clearance = TpsIsUndefined(s.SafePlane.Get()) ? s.Home.Z.Get() : s.SafePlane.Get();
      const double feed = s.Feed.Get();
      TpsSetFeed(s.RapidThreshold.Get());
      MachiningStraight(MachiningCurX(), MachiningCurY(), clearance);
      MachiningStraight(cur.X, cur.Y, MachiningCurZ());
      s.PlaneFlag = plane;
      s.SphereFlag = sphere;
      TpsSetFeed(m.Feed[0] > 0 ? m.Feed[0] : feed);
      MachiningStraight(cur.X, cur.Y, height);
    } else {
      MachiningStraight(cur.X, cur.Y, MachiningCurZ());
    }
    if (!mapped.empty() && i + 1 < w.size()) RunTies(cur, w[i + 1], mapped);
    prev = cur;
  }
  TpsFlushMotion(3);
  s.WorkingContour.clear();
  if (!s.Ties.empty()) TpsFreeTieTable();
}

// The steps build on each other: offset, corner links, tool angle, SET, leads, traverse. SET comes
// ahead of the leads, so the contours it lists have none. An error returns early, and
// TpsContourMachining still ends the graphics.
void Machine(TTpsStatement& st, int code) {
  TTpsState& s = Tps();
  TMachining m;
  m.Code = code;
  s.Pocketing = 0;
  if (!MachiningReadOperands(st, m)) return;
  if (!m.HaveContour) return void(MachiningFail(err::tps::NoContour));
  if (code == 74 && m.Zs < 2) return void(MachiningFail(err::tps::TooFewZ));
  if (code == 74 && m.Feeds < 2) return void(MachiningFail(err::tps::TooFewFeeds));
  // Positive is left of travel: allowance 1 and tool radius 5 give 6, with RGT -6, and with NOECV
  // 0.
  const double d = TpsSign(m.Side) * (m.Allowance + s.ToolRadius.Get());
  TpsOffsetContour(m.First, m.Last, d);
  if (ErrorByte != 0) return;
  if (!m.Roll) TpsTrimCornerLinks(d);
  if (code == kCodeTurn && s.AngleGiven) TpsToolAngleAdapt(m.Int, 1, m.Allowance);
  if (m.Set != 0) {
    TpsWorkingContourToSet(m.Set);
    if (ErrorByte != 0) return;
  }
  if (code != 74) {
    if (m.Feed[0] > 0) TpsSetFeed(m.Feed[0]);
    if (s.PlaneFlag || s.SphereFlag) MachiningStraight(MachiningCurX(), MachiningCurY(), MachiningCurZ());
    TpsAddLeadInOut(m);
    TpsTraverseWorkingContour(m, d);
    return;
  }
  TpsAddLeadInOut(m);
  const std::vector<TGpsElement>& w = s.WorkingContour;
  // Taken after the leads were added, so a missing point means the first or last point of the path
  // with its leads. A single given point is the start. Both must be read before the traverse,
  // which clears the contour.
  if (m.Points < 2) m.Px[1] = w.back().X, m.Py[1] = w.back().Y;
  if (m.Points < 1) m.Px[0] = w.front().X, m.Py[0] = w.front().Y;
  const uint8_t plane = s.PlaneFlag, sphere = s.SphereFlag;
  s.PlaneFlag = s.SphereFlag = 0;
  const double top = MachiningCurZ();
  TpsSetFeed(m.Feed[0]);
  MachiningStraight(m.Px[0], m.Py[0], MachiningCurZ());
  // Both depths are steps down from where the tool stands: from height 100, Z80 and Z25 lead to 20
  // and then to -5, and the last move returns to 100.
  MachiningStraight(MachiningCurX(), MachiningCurY(), MachiningCurZ() - m.Z[0]);
  TpsSetFeed(m.Feed[1]);
  MachiningStraight(MachiningCurX(), MachiningCurY(), MachiningCurZ() - m.Z[1]);
  s.Reg.Sphere.SavedZ = MachiningCurZ();
  s.PlaneFlag = plane;
  s.SphereFlag = sphere;
  if (plane || sphere) MachiningStraight(MachiningCurX(), MachiningCurY(), MachiningCurZ());
  TpsTraverseWorkingContour(m, d);
  TpsShowMove(MachiningCurX(), MachiningCurY(), MachiningCurZ(), m.Px[1], m.Py[1], MachiningCurZ());
  if (m.CutCom && m.Out.Mode != 3) TpsFlushMotion(3), TpsCutcomRecord(false, m.LeadSide != -1);
  TpsMoveTo(m.Px[1], m.Py[1], MachiningCurZ());
  s.PlaneFlag = s.SphereFlag = 0;
  TpsSetFeed(m.Feed[0]);
  MachiningStraight(MachiningCurX(), MachiningCurY(), top);
}

}  // namespace

void TpsContourMachining(TTpsStatement& st, int code) {
  TTpsState& s = Tps();
  if (code == 74) s.AutoMachining = 1;
  Machine(st, code);
  TpsGraphicsEnd();
  Tps().AutoMachining = 0;
}

}  // namespace kv::tps
