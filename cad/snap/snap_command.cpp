// The statements that define a snapped point by the relations the user saw: a distance along
// a tracking line from an existing point, the crossing of two auxiliary lines or circles, a
// point on a circle at an angle, a node of a contour. Points, circles and contours drawn by
// program lines are referred to by their numbers (the program-line map), others by their
// coordinates.
#include <cmath>

#include "cad/base/geo2d_analytic.h"
#include "cad/base/prog_lines.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_tables.h"
#include "cad/snap/smart_snap.h"
#include "cad/snap/snap_drawing.h"
#include "cad/snap/snap_records.h"
#include "cad/views/kigi_debugger.h"
#include "graphics/kgr_view.h"

namespace kv::cad {

namespace {

constexpr const char* kEol = "\r\n";

// Every number in the generated text passes through here, so the ZNum setting decides how exactly
// a literal coordinate, angle or distance repeats the one on screen.
std::string Num(double v) { return KcadFloatToStr(v, KcadSetUp().ZNum); }
std::string Int(int32_t n) { return std::to_string(n); }
std::string Xy(double x, double y) { return "[x(" + Num(x) + "), y(" + Num(y) + ")]"; }
bool IsPoint(const TProgLineRef& r) { return r.Code == 101; }
bool IsCircle(const TProgLineRef& r) { return r.Code == 103; }
bool IsKont(const TProgLineRef& r) { return r.Code == 120; }
// A referenced point at (x, y): the run-time's coordinates and those of the graphics record
// differ by the 6-byte rounding of the record.
bool RefAt(const TProgLineRef& r, double x, double y) { return IsPoint(r) && Geo2dSamePoint(r.X, r.Y, x, y); }

// The caller writes the leading "p". Number 5 then gives "p.5", while 0 or -1, meaning there is no
// numbered point, gives "p[x(..), y(..)]".
std::string WritePointRef(int32_t n, double x, double y) { return n <= 0 ? Xy(x, y) : "." + Int(n); }

// A definition piece: the statements it needs (each ending with a line break) and the name
// of what it defines.
struct TDefined {
  std::string Text, Name;
};

// The order of the pair and a minus sign tell which of two possible crossings is meant. With side
// -1 the pair stays as given. With another side two circles are swapped, and otherwise the minus
// goes to the member that is not a circle: "l.1, c.2" becomes "-l.1, c.2", and "c.2, l.2" becomes
// "c.2, -l.2". The test looks at the first letter of each name, so names must start with the
// letter of their kind.
std::string WriteCrossPair(const std::string& a, const std::string& b, int32_t side) {
  if (a[0] == 'c' && b[0] == 'c') return side == -1 ? a + ", " + b : b + ", " + a;
  if (side != -1) return a + ", " + b;
  if (a[0] != 'c') return "-" + a + ", " + b;
  return a + ", -" + b;
}

// Walks the chain once and keeps its state in the members. Build sets the current entry, direction
// and selected point, then one writer per element kind turns them into text. The names l.1 to l.3,
// c.1, c.2 and p.1 are working names that later entries define again, so a statement may rely only
// on those written earlier for the same entry. The exception is p.1 while it serves as the base
// point. An object serves one Build call.
class TSnapCommand {
 public:
  // `n`: the number of the point being defined.
  TSnapCommand(tSmartSnap& s, int32_t page, int32_t n) : smart_(s), redefine_(page > 0), n_(n) {}

  // The text; in `n` the number of the point it defines last.
  std::string Build(int32_t& n);

 private:
  // Line stays null when no program line is found for the element, and R1 and R2 are then not
  // filled in. Callers fall back to coordinates.
  struct TRefs {
    TProgLineRef R1, R2;
    tProgLine* Line = nullptr;
  };
  TRefs RefsOf(int32_t recA, int32_t recB, bool second) const;
  double Dist() const { return smart_.View ? SnapRoundToPixels(*smart_.View, 1, Geo2dDistance(bx_, by_, px_, py_)) : Geo2dDistance(bx_, by_, px_, py_); }
  double Ang() const { return Geo2dVectorAngleDeg(bx_, by_, px_, py_); }
  // The side comes from the selected special point; without one it is 1. The text defines p.n_, so
  // any step of n_ past a helper point must come before this call.
  std::string Cross(const std::string& first, const std::string& second) const {
    return "p." + Int(n_) + "=" + WriteCrossPair(first, second, s_ ? s_->Side : 1);
  }
  int32_t ExistingPointNumber(const tSnapObject& e) const;
  std::string WriteAngleArg(int kind) const;
  std::string WriteLineEndRef(int end) const;
  std::string WriteRefPoint(const tAdditionalPoint& p, const TProgLineRef& r1, const TProgLineRef& r2) const;
  std::string WriteHistoryRef(const tAdditionalPoint& p) const;
  TDefined WriteHistoryElement(const std::string& s, const tAdditionalPoint& p) const;
  TDefined WriteCrossedElement(const std::string& s, const tAdditionalPoint& p) const;
  TDefined WriteCircleDef(const std::string& s, const TRefs& l, double cx, double cy, double r) const;
  std::string WriteSegmentLine(const std::string& s, const TRefs& l, double x1, double y1, double x2, double y2) const;
  std::string WriteBoxSideLine(const std::string& s, const TRefs& l, double x1, double y1, double x2, double y2) const;
  std::string WriteCircleRef(const TProgLineRef& r, double dist, double x, double y) const;
  std::string AppendPointRef(const TProgLineRef& r, double x, double y) const;
  std::string WriteCircleThrough(double cx, double cy) const;
  std::string WritePointIfUndefined();
  std::string WriteSignedRadius(const tAdditionalPoint& p) const;
  std::string WriteRadialLine(const tAdditionalPoint& p) const;
  std::string WriteArcAxisLine(const std::string& s, const tAdditionalPoint& p, int axis) const;
  std::string StartPoint() const { return "p" + WritePointRef(cN_, bx_, by_); }

  std::string Segment();
  std::string Circle(const tSnapObject& e);
  std::string Kont(const tSnapObject& e);
  std::string GeomPoint();
  std::string KontAngleArg(int kind) const;
  std::string LineToHistory(const tAdditionalPoint& p, int kind) const;
  // "l.2" through the reference point of a foot, a perpendicular's crossing or an axis
  // crossing (kinds 1, 2, 4, 5), with the definitions it needs.
  std::string ReferenceLine() const;

  tSmartSnap& smart_;
  bool redefine_;
  // cN_ is the number of the base point, -1 while it can be given only by coordinates. cP_ and cQ_
  // are the numbered ends of the taken segment, with cP_ at the base when the base is one of them.
  // They are set at entry 0 and stay in force for later entries, whose directions may still be
  // relative to that segment.
  int32_t n_, cN_ = -1, cP_ = -1, cQ_ = -1;
  // Coordinates of the point cQ_, valid only when cQ_ is not -1.
  double qX_ = 0, qY_ = 0;
  size_t i_ = 0;
  const tSnapObject* e_ = nullptr;
  const tDirection* d_ = nullptr;
  const tAdditionalPoint* s_ = nullptr;
  double bx_ = 0, by_ = 0, px_ = 0, py_ = 0;
  TRefs refs_;  // of the line that drew the taken element
};

TSnapCommand::TRefs TSnapCommand::RefsOf(int32_t recA, int32_t recB, bool second) const {
  TRefs r;
  tProgLines* lines = smart_.Lines();
  if (!lines) return r;
  r.Line = lines->FindByRecords(recA, recB);
  if (!r.Line) return r;
  r.Line->FindRefByOrdinal(1, r.R1);
  // Callers ask for the second reference only for a segment, whose two ends may both be program
  // points.
  if (second) r.Line->FindRefByOrdinal(2, r.R2);
  return r;
}

// A number is returned only when the base point is that very point. For a segment from p.4 at (0,
// 0) to p.7 at (10, 0) with the base at (10, 0), the first test fails on the position and the
// second returns 7. A base in the middle of the segment gives -1.
int32_t TSnapCommand::ExistingPointNumber(const tSnapObject& e) const {
  switch (e.Code) {
    case kElemCut:
      if (RefAt(refs_.R1, e.LineX1, e.LineY1) && Geo2dSamePoint(e.BaseX, e.BaseY, e.LineX1, e.LineY1))
        return refs_.R1.Number;
      if (RefAt(refs_.R2, e.LineX2, e.LineY2) && Geo2dSamePoint(e.BaseX, e.BaseY, e.LineX2, e.LineY2))
        return refs_.R2.Number;
      return -1;
    case kElemBox:
      return IsPoint(refs_.R1) && Geo2dSamePoint(e.BaseX, e.BaseY, e.BoxX, e.BoxY) ? refs_.R1.Number : -1;
    case kElemGeomPoint:
      // For a geometric point the first record field is itself the point number, so no program
      // line is needed.
      return e.RecA;
    default:
      return -1;
  }
}

// The kind selects the direction wanted: 0 from the base to the snapped point, 1 square to the
// tracking line, 3 along the tracking line. The result starts with a comma, ready to follow a
// point.
std::string TSnapCommand::WriteAngleArg(int kind) const {
  const uint8_t type = d_->Type;
  // Without two numbered ends there is nothing to refer to, and a horizontal or vertical line does
  // not depend on the segment, so the measured angle is written as a number.
  if (cQ_ == -1 || type == kTrHorizontal || type == kTrVertical) return ", a(" + Num(Ang() + (kind == 1 ? 90 : 0)) + ")";
  // The angle is expressed through the numbers of the segment's ends rather than as a literal.
  // With the base at p.7 and the other end p.4 it begins ", a(a[p.4, p.7]"; each return below
  // closes the bracket.
  const std::string pair = ", a(a[p." + Int(cQ_) + ", p." + Int(cP_) + "]";
  if (type == kTrPerpendicular && kind == 3) return pair + "+90)";
  if (type == kTrPerpendicular && kind == 1) return pair + ")";
  if (type != kTrOwn && type != kTrParallel && type != kTrPerpendicular) return {};
  if (kind == 1) return pair + "+90)";
  if (kind == 3) return pair + ")";
  // The taken segment's direction seen from its end at (qX, qY).
  const tSnapObject& taken = *smart_.Objects[0];
  const bool qIsFirst = Geo2dSamePoint(qX_, qY_, taken.LineX1, taken.LineY1);
  const double segment = qIsFirst ? Geo2dVectorAngleDeg(taken.LineX1, taken.LineY1, taken.LineX2, taken.LineY2)
                                  : Geo2dVectorAngleDeg(taken.LineX2, taken.LineY2, taken.LineX1, taken.LineY1);
  // A parallel line can be followed both ways. If the cursor went against the segment's direction,
  // half a turn is added, because the distance written after the angle is positive.
  if (type == kTrParallel) return pair + (std::fabs(segment - Ang()) > 1e-5 ? "+180)" : ")");
  const double d = Ang() - (type == kTrPerpendicular ? segment : Geo2dVectorAngleDeg(bx_, by_, qX_, qY_));
  if (std::fabs(d) <= 1e-5) return pair + ")";
  // A negative difference brings its own minus sign, so only the other case needs a "+" in the
  // expression.
  return pair + (d < 0 ? Num(d) : "+" + Num(d)) + ")";
}

// Ends that are not program points are read from SavedLine, whose coordinates are stored as 6-byte
// reals and must be decoded first.
std::string TSnapCommand::WriteLineEndRef(int end) const {
  const TDogCut& s = smart_.SavedLine;
  const TProgLineRef& r = end == 1 ? refs_.R1 : refs_.R2;
  if (IsPoint(r)) return "." + Int(r.Number);
  return end == 1 ? Xy(Real48Decode(s.X1), Real48Decode(s.Y1)) : Xy(Real48Decode(s.X2), Real48Decode(s.Y2));
}

// Prefers a numbered point lying exactly at the relation's point, then a contour node, and last
// plain coordinates. The position test matters because an element's references need not be where
// the relation starts.
std::string TSnapCommand::WriteRefPoint(const tAdditionalPoint& p, const TProgLineRef& r1,
                                        const TProgLineRef& r2) const {
  if (RefAt(r1, p.GX, p.GY)) return "." + Int(r1.Number);
  if (RefAt(r2, p.GX, p.GY)) return "." + Int(r2.Number);
  if (IsKont(r1)) return "[k." + Int(r1.Number) + ", n." + Int(p.End1) + "]";
  return Xy(p.GX, p.GY);
}

// Writes a point of a circle in polar form from its centre. With the centre p.3 at (0, 0) and the
// point at (0, 5) this is p.3, angle 90, distance 5. If the program line refers to a circle, its
// own radius is named instead and dist is not used.
std::string TSnapCommand::WriteCircleRef(const TProgLineRef& r, double dist, double x, double y) const {
  if (IsPoint(r))
    return "[p." + Int(r.Number) + ", a(" + Num(Geo2dVectorAngleDeg(r.X, r.Y, x, y)) + "), m(" + Num(dist) + ")]";
  if (IsCircle(r))
    return "[p[c." + Int(r.Number) + "], a(" + Num(Geo2dVectorAngleDeg(r.X, r.Y, x, y)) + "), m(r[c." +
           Int(r.Number) + "])]";
  return Xy(x, y);
}

// Meant for a centre and follows a "p" written by the caller: "p.3" when the reference is a point,
// "p[c.4]" when it is a circle, otherwise coordinates.
std::string TSnapCommand::AppendPointRef(const TProgLineRef& r, double x, double y) const {
  if (IsPoint(r)) return "." + Int(r.Number);
  if (IsCircle(r)) return "[c." + Int(r.Number) + "]";
  return Xy(x, y);
}

std::string TSnapCommand::WriteHistoryRef(const tAdditionalPoint& p) const {
  const tSnapObject* h = p.RefIndex >= 0 && p.RefIndex < 3 ? smart_.History[p.RefIndex].get() : nullptr;
  if (!h) return Xy(p.GX, p.GY);
  const TRefs l = RefsOf(h->RecA, h->RecB, h->Code == kElemCut);
  // A geometric point needs no line, since its record field is its number. Anything else without a
  // program line can be given only by coordinates.
  if (!l.Line) return h->Code == kElemGeomPoint ? "." + Int(h->RecA) : Xy(p.GX, p.GY);
  if (l.Line->ElemCode == kElemCircle || l.Line->ElemCode == kElemArc)
    return WriteCircleRef(l.R1, Geo2dDistance(l.R1.X, l.R1.Y, p.GX, p.GY), p.GX, p.GY);
  return WriteRefPoint(p, l.R1, l.R2);
}

// Takes the references as the ends in order, the first for (x1, y1) and the second for (x2, y2),
// without comparing positions.
std::string TSnapCommand::WriteSegmentLine(const std::string& s, const TRefs& l, double x1, double y1, double x2,
                                           double y2) const {
  return "l." + s + "=p" + WritePointRef(IsPoint(l.R1) ? l.R1.Number : 0, x1, y1) + ", p" +
         WritePointRef(IsPoint(l.R2) ? l.R2.Number : 0, x2, y2) + kEol;
}

// A box has one reference point, and either end of the side may lie on it, so each end is compared
// by position before the number is used.
std::string TSnapCommand::WriteBoxSideLine(const std::string& s, const TRefs& l, double x1, double y1, double x2,
                                           double y2) const {
  auto refOrXy = [&](double x, double y) { return RefAt(l.R1, x, y) ? "." + Int(l.R1.Number) : Xy(x, y); };
  return "l." + s + "=p" + refOrXy(x1, y1) + ", p" + refOrXy(x2, y2) + kEol;
}

// A circle that already has a number needs no statement: the text is empty and the name is that
// number. Callers must therefore use the returned name and not assume "c." plus their suffix.
TDefined TSnapCommand::WriteCircleDef(const std::string& s, const TRefs& l, double cx, double cy, double r) const {
  if (IsCircle(l.R1)) return {"", "c." + Int(l.R1.Number)};
  return {"c." + s + "=p" + WritePointRef(IsPoint(l.R1) ? l.R1.Number : 0, cx, cy) + ", r(" + Num(r) + ")" + kEol,
          "c." + s};
}

// An index from 0 to 2 picks an element of the history and -1 the taken element itself. Any other
// index, an empty slot or a kind not handled here gives an empty name, which callers take as
// "cannot be expressed".
TDefined TSnapCommand::WriteHistoryElement(const std::string& s, const tAdditionalPoint& p) const {
  const tSnapObject* h = p.RefIndex >= 0 && p.RefIndex < 3 ? smart_.History[p.RefIndex].get()
                                                           : (p.RefIndex == -1 ? smart_.Objects[0].get() : nullptr);
  if (!h) return {};
  const TRefs l = RefsOf(h->RecA, h->RecB, h->Code == kElemCut);
  switch (h->Code) {
    case kElemCut:
      return {WriteSegmentLine(s, l, h->LineX1, h->LineY1, h->LineX2, h->LineY2), "l." + s};
    case kElemCircle:
    case kElemArc:
      return WriteCircleDef(s, l, h->CircleX, h->CircleY, h->Radius);
    case kElemBox: {
      // BoxPoints is indexed from 1 to 9; the clamp keeps an unset end number inside the array.
      const int a = std::clamp(p.End1, 1, 9), b = std::clamp(p.End2, 1, 9);
      return {WriteBoxSideLine(s, l, h->BoxPoints[a][0], h->BoxPoints[a][1], h->BoxPoints[b][0], h->BoxPoints[b][1]),
              "l." + s};
    }
    case kElemKont: {
      const std::string k = Int(l.R1.Number), e = Int(p.End1);
      // A contour's link is copied under a working name with the letter of its shape, for example
      // "l.2=l[k.5, n.3]" for a straight link and "c.2=c[k.5, n.3]" for an arc. The letter matters
      // later, as it decides where the crossing puts its minus sign.
      const std::string prefix = p.Variant == kSpVariantKontArc ? "c" : "l";
      return {prefix + "." + s + "=" + prefix + "[k." + k + ", n." + e + "]" + kEol, prefix + "." + s};
    }
    default:
      return {};
  }
}

// The counterpart of WriteHistoryElement for an element that is known only by its record numbers,
// so its geometry is read from the graphics records. Without a record reader for the code, 99
// leads to the empty result.
TDefined TSnapCommand::WriteCrossedElement(const std::string& s, const tAdditionalPoint& p) const {
  const TSnapRecords& records = SnapRecords();
  const int32_t code = records.ElemCode ? records.ElemCode(p.RecA, p.RecB) : 99;
  const TRefs l = RefsOf(p.RecA, p.RecB, code == kElemCut);
  switch (code) {
    case kElemCut: {
      TDogCut r{};
      records.Cut(&r, p.RecA, p.RecB);
      return {WriteSegmentLine(s, l, Real48Decode(r.X1), Real48Decode(r.Y1), Real48Decode(r.X2), Real48Decode(r.Y2)),
              "l." + s};
    }
    case kElemCircle: {
      TDogCrk r{};
      records.Circle(&r, p.RecA, p.RecB);
      // The stored radius may be negative; the statement needs its size.
      return WriteCircleDef(s, l, Real48Decode(r.CX), Real48Decode(r.CY), std::fabs(Real48Decode(r.Radius)));
    }
    case kElemArc: {
      TDogArc r{};
      records.Arc(&r, p.RecA, p.RecB);
      return WriteCircleDef(s, l, Real48Decode(r.CX), Real48Decode(r.CY), std::fabs(Real48Decode(r.Radius)));
    }
    case kElemBox: {
      TDogBox r{};
      records.Box(&r, p.RecA, p.RecB);
      double pts[18];
      Geo2dBoxPoints(pts, Real48Decode(r.X), Real48Decode(r.Y), Real48Decode(r.Width), Real48Decode(r.Height),
                     Real48Decode(r.Angle));
      // Here the points lie as packed x, y pairs counted from 0, unlike BoxPoints: point 3 is at
      // pts[4] and pts[5].
      const int a = std::clamp(p.End1, 1, 9) - 1, b = std::clamp(p.End2, 1, 9) - 1;
      return {WriteBoxSideLine(s, l, pts[2 * a], pts[2 * a + 1], pts[2 * b], pts[2 * b + 1]), "l." + s};
    }
    case kElemKont:
      // No statement is needed, as the link is named directly. The name starts with "k", so a
      // crossing treats it as a line and not as a circle.
      return {"", "k." + Int(l.R1.Number) + ", n." + Int(p.End1)};
    default:
      return {};
  }
}

// A circle about the element's centre whose radius is the distance to the base point, such as
// "p[c.4], r(m[p[c.4], p.1])". The base is written by number, so cN_ must be a real point number
// by the time this text is made.
std::string TSnapCommand::WriteCircleThrough(double cx, double cy) const {
  return "p" + AppendPointRef(refs_.R1, cx, cy) + ", r(m[p" + AppendPointRef(refs_.R1, cx, cy) + ", p." + Int(cN_) + "])";
}

// Gives a base point known only by coordinates the working number 1, so that later statements can
// name it. When the base already has a number the text is empty and nothing changes, so repeated
// calls are harmless.
std::string TSnapCommand::WritePointIfUndefined() {
  if (cN_ >= 0) return {};
  const std::string t = "p.1=p" + WritePointRef(cN_, bx_, by_) + kEol;
  cN_ = 1;
  return t;
}

// The sign selects the side of the centre, and side 0 means a line through the centre itself. A
// numbered circle is referred to by its radius, so the value is not copied.
std::string TSnapCommand::WriteSignedRadius(const tAdditionalPoint& p) const {
  if (p.Side == 0) return "0";
  return (p.Side == -1 ? "-" : "") + (IsCircle(refs_.R1) ? "r[c." + Int(refs_.R1.Number) + "]" : Num(e_->Radius));
}

std::string TSnapCommand::WriteRadialLine(const tAdditionalPoint& p) const {
  // When the relation does not name an arc end, the end lying on the tracking line is taken, by
  // putting it into A*x + B*y + C. For the line x = 5 (A 1, B 0, C -5) an end at (5, 3) gives 0
  // and matches. If the first end does not match, the second is used.
  const bool first = p.End1 == 1 || (p.End1 != 2 && d_->Straight() &&
                                     std::fabs(d_->A * e_->ArcX1 + d_->B * e_->ArcY1 + d_->C) < 1e-5);
  const double ex = first ? e_->ArcX1 : e_->ArcX2, ey = first ? e_->ArcY1 : e_->ArcY2;
  return AppendPointRef(refs_.R1, e_->CircleX, e_->CircleY) + ", a(" +
         Num(Geo2dVectorAngleDeg(e_->CircleX, e_->CircleY, ex, ey)) + ")";
}

std::string TSnapCommand::WriteArcAxisLine(const std::string& s, const tAdditionalPoint& p, int axis) const {
  const std::string a1 = axis == kTrHorizontal ? "0" : "90", a2 = axis == kTrHorizontal ? "90" : "0";
  std::string t = "l." + s + "=p";
  if (p.End1 == 1 || p.End1 == 2) {
    const double ex = p.End1 == 1 ? e_->ArcX1 : e_->ArcX2, ey = p.End1 == 1 ? e_->ArcY1 : e_->ArcY2;
    return t + WritePointRef(cN_, ex, ey) + ", a(" + a1 + ")" + kEol;
  }
  return t + "[p" + AppendPointRef(refs_.R1, e_->CircleX, e_->CircleY) + ", a(" + a1 + "), m(" + WriteSignedRadius(p) +
         ")], a(" + a2 + ")" + kEol;
}

std::string TSnapCommand::LineToHistory(const tAdditionalPoint& p, int kind) const {
  // Refers to l.1 by name, so the caller must have written the tracking line before this text.
  if (kind == kSpFoot) return "l.2=p" + WriteHistoryRef(p) + ", a(a[l.1]+90)" + kEol;
  return {};
}

// Callers append this after their own l.1 and then cross the two lines.
std::string TSnapCommand::ReferenceLine() const {
  const bool history = s_->RefIndex >= 0;
  switch (s_->Kind) {
    case kSpFoot:
      return history ? LineToHistory(*s_, kSpFoot)
                     : "l.2=p" + WriteRefPoint(*s_, refs_.R1, refs_.R2) + WriteAngleArg(1) + kEol;
    case kSpPerpCross:
      // The referenced element is first defined as l.3, because the perpendicular takes its angle
      // from it.
      return WriteHistoryElement("3", *s_).Text + "l.2=p" + WriteHistoryRef(*s_) + ", a(a[l.3]+90)" + kEol;
    case kSpHorizontal:
    case kSpVertical:
      return "l.2=p" + (history ? WriteHistoryRef(*s_) : WriteRefPoint(*s_, refs_.R1, refs_.R2)) + ", a(" +
             (s_->Kind == kSpHorizontal ? "0" : "90") + ")" + kEol;
    default:
      return {};
  }
}

std::string TSnapCommand::Segment() {
  // Only the taken element has these references. For ends p.4 and p.7 with the base at p.7, cP_
  // becomes 7 and cQ_ 4. A base that is not the first end counts as the second.
  if (i_ == 0 && refs_.Line && IsPoint(refs_.R1) && IsPoint(refs_.R2)) {
    const bool first = refs_.R1.Number == cN_;
    const TProgLineRef& p = first ? refs_.R1 : refs_.R2;
    const TProgLineRef& q = first ? refs_.R2 : refs_.R1;
    cP_ = p.Number, cQ_ = q.Number, qX_ = q.X, qY_ = q.Y;
  }
  const std::string start = cN_ == -1 ? "p" + Xy(bx_, by_) : "p." + Int(cN_);
  // Without a special point the snapped point is simply an angle and a distance from the base.
  if (!s_) return "p." + Int(n_) + "=" + start + WriteAngleArg(0) + ", m(" + Num(Dist()) + ")";
  const bool history = s_->RefIndex >= 0;
  const std::string l1 = "l.1=" + StartPoint() + WriteAngleArg(3) + kEol;
  switch (s_->Kind) {
    case kSpFoot:
    case kSpPerpCross:
    case kSpHorizontal:
    case kSpVertical:
      return l1 + ReferenceLine() + Cross("l.1", "l.2");
    case kSpElement: {
      std::string first;
      switch (d_->Type) {
        case kTrOwn:
          // On its own extension the tracking line is the segment's line, so it is written through
          // both ends and stays tied to them.
          first = "l.1=p" + WriteLineEndRef(1) + ", p" + WriteLineEndRef(2) + kEol;
          break;
        case kTrParallel:
        case kTrBoxSide:
          first = l1;
          break;
        case kTrHorizontal:
        case kTrVertical:
          first = "l.1=" + StartPoint() + ", a(" + (d_->Type == kTrHorizontal ? "0" : "90") + ")" + kEol;
          break;
        case kTrPerpendicular:
          // The tracking line itself: through the base point along its own direction.
          first = "l.1=" + StartPoint() + ", a(" + Num(Geo2dVectorAngleDeg(0, 0, d_->B, -d_->A)) + ")" + kEol;
          break;
        default:
          break;
      }
      // The other element comes from the history, from a crossed record, or, when neither is
      // given, is the taken segment itself.
      TDefined second;
      if (history) second = WriteHistoryElement("2", *s_);
      else if (s_->RecA > 0) second = WriteCrossedElement("2", *s_);
      else second = {"l.2=p" + WriteLineEndRef(1) + ", p" + WriteLineEndRef(2) + kEol, "l.2"};
      // A crossing with an undefined name would be meaningless, so the whole statement is dropped.
      if (second.Name.empty()) return {};
      return first + second.Text + Cross("l.1", second.Name);
    }
    default:
      // A merged box point has no relation of its own; the final crossing stands alone.
      return Cross("l.1", "l.2");
  }
}

std::string TSnapCommand::Circle(const tSnapObject& e) {
  std::string t;
  // True when the special point is a relation of the circle to itself. Otherwise, and also when no
  // special point is selected, a point at the measured position is written first.
  const bool plainOwn = s_ && s_->RefIndex == -1 && s_->RecA <= 0;
  const double cx = e.CircleX, cy = e.CircleY;
  const std::string axisAngle = d_->Type == kTrHorizontal ? "0" : "90";
  if (!plainOwn) {
    if (!d_->Straight()) {
      t += WritePointIfUndefined();
      const double angle = smart_.View ? SnapRoundToPixels(*smart_.View, 0.5, Geo2dVectorAngleDeg(cx, cy, px_, py_))
                                       : Geo2dVectorAngleDeg(cx, cy, px_, py_);
      t += "p." + Int(n_) + "=c[" + WriteCircleThrough(cx, cy) + "], a(" + Num(angle) + ")";
    } else {
      // After the first entry the base is the point of the previous entry; on the first it lies on
      // the taken circle and is given from its centre.
      t += "p." + Int(n_) + "=" + (i_ > 0 ? "p." + Int(cN_) : "p" + WriteCircleRef(refs_.R1, e.Radius, bx_, by_)) +
           ", a(" + Num(Ang()) + "), m(" + Num(Dist()) + ")";
    }
    if (s_) t += kEol;
  }
  if (!s_) return t;
  const bool history = s_->RefIndex >= 0;
  switch (s_->Kind) {
    case kSpFoot:
      t += "l.1=p." + Int(n_) + ", a(" + axisAngle + ")" + kEol + LineToHistory(*s_, kSpFoot);
      // The point written first now serves only to carry l.1, so the crossing takes the next
      // number: with n_ 12, p.12 is the helper and p.13 the result.
      ++n_;
      return t + Cross("l.1", "l.2");
    case kSpHorizontal:
    case kSpVertical: {
      const bool h = s_->Kind == kSpHorizontal;
      if (history) {
        t += "l.1=p" + WriteHistoryRef(*s_) + ", a(" + (h ? "0" : "90") + ")" + kEol;
        if (d_->Type == kTrCircle) {
          t += WritePointIfUndefined() + "c.2=" + WriteCircleThrough(cx, cy) + kEol;
          return t + Cross("l.1", "c.2");
        }
        // l.1 runs through the history element's point and l.2 is square to it through the helper
        // point.
        t += "l.2=p." + Int(n_) + ", a(" + (h ? "90" : "0") + ")" + kEol;
        ++n_;
        return t + Cross("l.1", "l.2");
      }
      t += WritePointIfUndefined();
      if (d_->Straight()) t += "l.1=p." + Int(cN_) + ", a(" + (h ? "90" : "0") + ")" + kEol;
      t += "l.2=p";
      // A line through an arc end is given by that end's coordinates. Otherwise it touches the
      // circle or passes through its centre: for a horizontal line, radius 5 and side -1, the
      // point is the centre moved by -5 at 90 degrees, and the line through it has angle 0.
      if (s_->End1 == 1 || s_->End1 == 2)
        t += Xy(s_->End1 == 1 ? e.ArcX1 : e.ArcX2, s_->End1 == 1 ? e.ArcY1 : e.ArcY2);
      else
        t += "[p" + AppendPointRef(refs_.R1, cx, cy) + ", a(" + (h ? "90" : "0") + "), m(" + WriteSignedRadius(*s_) + ")]";
      t += ", a(" + std::string(h ? "0" : "90") + ")" + kEol;
      return t + Cross("l.1", "l.2");
    }
    case kSpFixedAngle:
      // The label's text is written as the angle unchanged, so it has to be a plain number.
      t += "l.1=p" + AppendPointRef(refs_.R1, cx, cy) + ", a(" + s_->Label + ")" + kEol;
      t += WritePointIfUndefined() + "c.2=" + WriteCircleThrough(cx, cy) + kEol;
      return t + Cross("l.1", "c.2");
    case kSpRadialArc:
      t += "l.1=p" + WriteRadialLine(*s_) + kEol;
      t += WritePointIfUndefined() + "c.2=" + WriteCircleThrough(cx, cy) + kEol;
      return t + Cross("l.1", "c.2");
    case kSpArcHorizontal:
    case kSpArcVertical:
      t += "l.1=p" + WriteRadialLine(*s_) + kEol +
           WriteArcAxisLine("2", *s_, s_->Kind == kSpArcHorizontal ? kTrVertical : kTrHorizontal);
      return t + Cross("l.1", "l.2");
    case kSpAxisOnArc: {
      t += "l.1=" + StartPoint() + ", a(" + axisAngle + ")" + kEol;
      const TDefined c = WriteCircleDef("2", refs_, cx, cy, e.Radius);
      // The taken circle may already have a number, so the crossing uses the returned name, not
      // "c.2".
      return t + c.Text + Cross("l.1", c.Name);
    }
    case kSpEndRadial:
      t += WritePointIfUndefined() + "c.2=" + WriteCircleThrough(cx, cy) + kEol + "l.2=p" + WriteRadialLine(*s_) + kEol;
      // The circle comes first here, so a minus sign falls on the second name, "c.2, -l.2".
      return t + Cross("c.2", "l.2");
    case kSpEndHorizontal:
    case kSpEndVertical:
      t += WritePointIfUndefined() + "c.2=" + WriteCircleThrough(cx, cy) + kEol +
           WriteArcAxisLine("2", *s_, s_->Kind == kSpEndHorizontal ? kTrHorizontal : kTrVertical);
      return t + Cross("c.2", "l.2");
    case kSpElement: {
      TDefined first;
      if (history) first = WriteHistoryElement("1", *s_);
      else if (s_->RecA > 0) first = WriteCrossedElement("1", *s_);
      // Nothing can be crossed without the other element; the text gathered so far is discarded
      // too.
      if (first.Name.empty()) return {};
      t += first.Text;
      std::string second;
      if (d_->Type == kTrArc || d_->Type == kTrCircle) {
        t += "c.2=" + WriteCircleThrough(cx, cy) + kEol;
        second = "c.2";
      } else if (d_->Type == kTrRadial) {
        t += "l.2=p." + Int(n_) + ", p" + AppendPointRef(refs_.R1, cx, cy) + kEol;
        ++n_;
        second = "l.2";
      } else {
        t += "l.2=p." + Int(n_) + ", a(" + axisAngle + ")" + kEol;
        ++n_;
        second = "l.2";
      }
      return t + Cross(first.Name, second);
    }
    default:
      return t;
  }
}

// Angles refer to the contour's link by its node number where they can.
std::string TSnapCommand::KontAngleArg(int kind) const {
  const std::string k = Int(refs_.R1.Number), index = Int(d_->Index);
  switch (d_->Type) {
    case kTrArc:
      return ", a(" + Num(Geo2dVectorAngleDeg(bx_, by_, px_, py_)) + ")";
    case kTrRadial:
      return ", a(a[l[p" + Xy(bx_, by_) + ", p[c[k." + k + ", n." + index + "]]]])";
    case kTrKontLine:
      return ", a(a[l[k." + k + ", n." + index + "]])";
    case kTrKontPerpendicular:
      return ", a(a[l[k." + k + ", n." + index + "]]+90)";
    case kTrHorizontal:
      // For a crossing only the line matters and 0 is enough. With a distance the way along it
      // counts as well: a point to the left needs the measured 180.
      return kind == kSpElement ? ", a(0)" : ", a(" + Num(Ang()) + ")";
    case kTrVertical:
      return kind == kSpElement ? ", a(90)" : ", a(" + Num(Ang()) + ")";
    default:
      return {};
  }
}

std::string TSnapCommand::Kont(const tSnapObject& e) {
  std::string t;
  if (i_ == 0 && cN_ < 0 && IsKont(refs_.R1)) {
    // A node of the contour at the base point becomes point 1 (the last match wins).
    int32_t node = -1;
    // Links are counted from 0 and nodes from 1, so a base at the start of link 2 becomes n.3.
    for (int r = 0; r <= e.KontHigh(); ++r)
      if (Geo2dSamePoint(e.KontStartX(r), e.KontStartY(r), bx_, by_)) node = r + 1;
    if (node > 0) {
      t += "p.1=k." + Int(refs_.R1.Number) + ", n." + Int(node) + kEol;
      cN_ = 1;
    }
  }
  if (!s_) return t + "p." + Int(n_) + "=" + StartPoint() + KontAngleArg(0) + ", m(" + Num(Dist()) + ")";
  const std::string k = Int(refs_.R1.Number);
  std::string first;
  // Along an arc the tracking line is a circle with the link's centre passing through the start
  // point. In the other case it is a straight line from that point.
  if (!d_->Straight()) {
    const std::string e1 = Int(d_->Index);
    t += "c.1=p[c[k." + k + ", n." + e1 + "]], r(m[p[c[k." + k + ", n." + e1 + "]], " + StartPoint() + "])" + kEol;
    first = "c.1";
  } else {
    t += "l.1=" + StartPoint() + KontAngleArg(s_->Kind) + kEol;
    first = "l.1";
  }
  const bool history = s_->RefIndex >= 0;
  std::string second = "l.2";
  switch (s_->Kind) {
    case kSpFoot:
    case kSpPerpCross:
    case kSpHorizontal:
    case kSpVertical:
      t += ReferenceLine();
      break;
    case kSpFixedAngle:
      t += "l.2=p[c[k." + k + ", n." + Int(d_->Index) + "]], a(" + s_->Label + ")" + kEol;
      break;
    case kSpElement: {
      // With neither a history index nor a crossed record, WriteHistoryElement gets index -1 and
      // writes a link of the taken contour itself.
      const TDefined d = history || s_->RecA <= 0 ? WriteHistoryElement("2", *s_) : WriteCrossedElement("2", *s_);
      if (d.Name.empty()) return {};
      t += d.Text;
      second = d.Name;
      break;
    }
    default:
      return {};
  }
  return t + Cross(first, second);
}

// The point is first placed by measured angle and distance. If a relation was selected, l.1 is
// drawn through the base and that point, and the final crossing defines the same number again,
// replacing the measured position with the exact one.
std::string TSnapCommand::GeomPoint() {
  std::string t = "p." + Int(n_) + "=p." + Int(cN_) + ", a(" + Num(Ang()) + "), m(" + Num(Dist()) + ")";
  if (!s_) return t;
  t += kEol + std::string("l.1=p.") + Int(cN_) + ", p." + Int(n_) + kEol;
  switch (s_->Kind) {
    case kSpFoot:
    case kSpPerpCross:
    case kSpHorizontal:
    case kSpVertical:
      t += ReferenceLine();
      break;
    case kSpElement: {
      const TDefined d = s_->RecA > 0 ? WriteCrossedElement("2", *s_) : WriteHistoryElement("2", *s_);
      if (d.Name.empty()) return {};
      return t + d.Text + Cross("l.1", d.Name);
    }
    default:
      return {};
  }
  return t + Cross("l.1", "l.2");
}

// Writes one group of statements per chain entry, in order, since each entry starts from the point
// of the one before. At the end n receives the last number used, which can be higher than the one
// passed in.
std::string TSnapCommand::Build(int32_t& n) {
  std::string text;
  for (i_ = 0; i_ < smart_.Objects.size(); ++i_) {
    const tSnapObject* e = smart_.Objects[i_].get();
    // The last entry is still following the mouse, so its direction is the one nearest the cursor.
    // Earlier entries were anchored and use their locked direction.
    if (!e) continue;
    tDirection* d = i_ + 1 == smart_.Objects.size() ? const_cast<tSnapObject*>(e)->NearestDirection(smart_.Cursor.X, smart_.Cursor.Y)
                                                    : e->Locked;
    if (!d) continue;
    e_ = e, d_ = d, bx_ = e->BaseX, by_ = e->BaseY, px_ = d->PX, py_ = d->PY;
    // A point that has not left its base has no direction or distance to write, so the entry is
    // skipped and uses no number.
    if (Geo2dSamePoint(px_, py_, bx_, by_)) continue;
    s_ = d->SelectedPoint();
    std::string box;
    if (i_ > 0) {
      // For a new point each entry gets its own number: p.12, then p.13 from p.12. When an
      // existing point is redefined, the number stays the same and each statement moves that point
      // on from its last position.
      cN_ = n_;
      if (!redefine_) ++n_;
    } else {
      refs_ = RefsOf(e->RecA, e->RecB, e->Code == kElemCut);
      cN_ = ExistingPointNumber(*e);
      tProgLine* defining = refs_.Line && smart_.Lines() && cN_ > 0
                                ? smart_.Lines()->FindElementLine(101, cN_, refs_.Line->Number)
                                : nullptr;
      if (defining && defining->Number > smart_.LineLimit) {
        cN_ = -1;
      } else if (e->Code == kElemBox && cN_ < 0 && IsPoint(refs_.R1)) {
        // A box point at the base becomes point 1, by its distance and angle from the base point.
        for (int k = 1; k <= 9; ++k) {
          if (!Geo2dSamePoint(e->BoxPoints[k][0], e->BoxPoints[k][1], bx_, by_)) continue;
          box += "p.1=p." + Int(refs_.R1.Number) + ", a(" + Num(Geo2dVectorAngleDeg(e->BoxX, e->BoxY, bx_, by_)) +
                 "), m(" + Num(Geo2dDistance(e->BoxX, e->BoxY, bx_, by_)) + ")" + kEol;
          cN_ = 1;
        }
      }
    }
    std::string statement;
    switch (e->Code) {
      case kElemCut:
      case kElemBox:
        statement = Segment();
        break;
      case kElemCircle:
      case kElemArc:
        statement = Circle(*e);
        break;
      case kElemKont:
      case kElemGeomKont:
        statement = Kont(*e);
        break;
      case kElemGeomPoint:
        statement = GeomPoint();
        break;
      default:
        break;
    }
    // A box point definition is kept even when no statement follows it.
    if (statement.empty() && box.empty()) continue;
    // The break goes between entries, so a single entry gets none added.
    if (!text.empty()) text += kEol;
    text += box + statement;
  }
  n = n_;
  return text;
}

}  // namespace

// Returns an empty text and number 0 when smart snapping is off or nothing is taken. Otherwise it
// chooses the point number, has the text built, and reports the number the text defines last.
std::string tSmartSnap::BuildSnapCommand(int32_t& number, int32_t ordinal, int32_t page, int32_t offset) {
  number = 0;
  if (!SmartSnapOn() || Objects.empty()) return {};
  // The limit outlives the call, so one left by an earlier redefinition must be cleared first.
  LineLimit = 2147483647;
  int32_t n = -1;
  if (page > 0) {
    int32_t line = -1;
    if (PointOfStatement) {
      n = PointOfStatement(ordinal, page, offset, line);
    } else if (TFKigiDeb* deb = KigiDeb()) {
      std::string text;
      n = deb->GetGeomElemIndex(1, ordinal, page, offset, line, text);
    }
    // The line that defines the redefined point becomes the limit for the base point's number.
    if (n > 10 && Lines())
      if (tProgLine* l = Lines()->FindElementLine(101, n, line)) LineLimit = l->Number;
  }
  // Also reached when the statement's reference is no point (-1). Numbers up to 10 are not
  // redefined; a free one is taken, which keeps the result apart from the working p.1.
  if (n <= 10) {
    int32_t index = 0;
    n = KigiFindFreeInd(1, index);
  }
  std::string text = TSnapCommand(*this, page, n).Build(n);
  number = n;
  // The free bound moves past the last number only when some text was produced, so a failed
  // attempt leaves it alone.
  if (!text.empty())
    if (int32_t* bound = KigiFreeBounds().Of(1)) *bound = n + 1;
  return text;
}

}  // namespace kv::cad

namespace kv::cad {

// A map set by SetProgLines wins over the debugger's. The result is null when there is neither,
// and callers must check for it.
tProgLines* tSmartSnap::Lines() const {
  if (ProgLines) return ProgLines;
  TFKigiDeb* deb = KigiDeb();
  return deb ? &deb->ProgLines : nullptr;
}

}  // namespace kv::cad
