// CONIC n ; groups: a conic arc from its end points and end conditions (points, tangent
// lines, circles, passing points, a shape number), or a copy, reversal or join of conics.
#include <cmath>
#include <optional>

#include "core/error_byte.h"
#include "geometry/gm3/gm3_conics.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_conic_construction.h"
#include "errors/gm3.h"

namespace kv {

namespace {

namespace e = err::gm3;

// The first three values are compared directly with the tag that opens an element group, so they
// must stay equal to those tags; ConicFromElements also tests them as the range 1 to 3. Zero lies
// outside that range and marks a group without an element.
constexpr int kConicPoint = 1, kConicLine = 2, kConicCircle = 3, kConicNone = 0;
constexpr double kConicUndefined = 1e37;

// One element group: its kind (kConicNone when its last value is the undefined number) and values.
struct TConicGroup {
  int Kind = kConicNone;
  double V[3] = {0, 0, 0};
  TGm3P2 Point() const { return {V[0], V[1]}; }
  TGm3Line2 Line() const { return {V[0], V[1], V[2]}; }
  TGm3Circle2 Circle() const { return {{V[0], V[1]}, V[2]}; }
};

// The group at cell `at`; none when it runs past the statement or a value cell holds a word.
std::optional<TConicGroup> ConicGroupAt(int at) {
  // A group takes four cells, its kind tag and then three values, so the last one must exist
  // before any is read. With at = 10 the kind is in cell 10 and the values are in 11 to 13.
  const TStatementArgs& a = Gm3.Args;
  if (!a.HasAt(at + 3)) return std::nullopt;
  TConicGroup g;
  for (int i = 0; i < 3; ++i) {
    const int16_t t = a.TagAt(at + 1 + i);
    if (t != tag::ElementValue && t != tag::Number) return std::nullopt;
    g.V[i] = a.NumberAt(at + 1 + i);
  }
  // An undefined element still yields a group, so the caller can tell it (kConicNone) from a
  // malformed one (nullopt).
  g.Kind = g.V[2] >= kConicUndefined ? kConicNone : a.TagAt(at);
  return g;
}

bool ConicDefined(int32_t conic) {
  TGm3IndexEntry entry{};
  // The range test comes before the cast: 65537 would otherwise wrap to conic 1. An index entry
  // without pieces counts as undefined.
  return conic > 0 && conic <= 250 && Gm3GetObjectDefined(gm3kind::ConicIndex, static_cast<uint16_t>(conic), &entry) &&
         entry.State > 0;
}

// A conic number in 0 .. 250 (rounded); false outside.
bool ConicNumberAt(int i, int32_t& n) {
  int64_t v = 0;
  // Takes the magnitude; the direction is read by ConicFromConics from the sign of the tag. Zero
  // passes here and is refused by ConicDefined.
  if (!RoundedIn(std::fabs(Gm3.Args.NumberAt(i)), 0, 250, v)) return false;
  n = static_cast<int32_t>(v);
  return true;
}

int ConicFromConics(uint16_t target) {
  const TStatementArgs& a = Gm3.Args;
  const int w = a.Word;
  int32_t first = 0;
  if (!ConicNumberAt(w + 3, first)) return e::NumberNotPositive;
  if (!ConicDefined(first)) return e::PointOrLineUndefined;
  const bool reversed = a.TagAt(w + 3) < 0;
  // With no cell after the first conic the target becomes its reversal or its copy; the copy is a
  // join whose second conic number is 0.
  if (!a.HasAt(w + 4)) {
    if (reversed) Gm3ReverseConic(target, static_cast<uint16_t>(first));
    else Gm3JoinConics(target, static_cast<uint16_t>(first), 0);
    return 0;
  }
  if (a.TagAt(w + 4) != gm3word::Conic) return e::WrongOperands;
  // Reversal belongs to the form with one conic, so a negative first word is refused before the
  // second number is read.
  if (reversed) return e::NumberNotPositive;
  int32_t second = 0;
  if (!ConicNumberAt(w + 4, second)) return e::NumberNotPositive;
  if (!ConicDefined(second)) return e::PointOrLineUndefined;
  if (!Gm3JoinConics(target, static_cast<uint16_t>(first), static_cast<uint16_t>(second))) return e::CurvesNotJoined;
  return 0;
}

// Form 1: G1 start, G2 start condition, G3 end, G4 end condition, G5 or a trailing shape number.
// Form 2 (a number at the fifth cell): G1 start, the number, G2 end, G3 end condition, G4.
int ConicFromElements(TGm3Arc2& arc) {
  const TStatementArgs& a = Gm3.Args;
  const int w = a.Word, cells = a.Count - (w + 2);
  // A group takes four cells and a shape number one: 13 is three groups and a number, 16 four
  // groups, 17 four groups and a number, 20 five groups.
  if (cells != 13 && cells != 16 && cells != 17 && cells != 20) return e::BadMethodWord;
  // Cell w + 7 decides the form: in form 1 it holds the tag of G2, in form 2 a number, which puts
  // the end point at w + 8 instead of w + 11.
  const bool form2 = a.IsNumberAt(w + 7);
  const int endAt = form2 ? w + 8 : w + 11;
  const auto g1 = ConicGroupAt(w + 3), end = ConicGroupAt(endAt);
  if (!g1 || !end || g1->Kind != kConicPoint || end->Kind != kConicPoint) return e::PointOrLineUndefined;
  std::optional<TConicGroup> groups[5];
  const int starts[2][5] = {{w + 3, w + 7, w + 11, w + 15, w + 19}, {w + 3, w + 8, w + 12, w + 16, 0}};
  // In form 1 the integer division drops a trailing number, 17 / 4 = 4 groups; in form 2 the inner
  // number is taken off first, (17 - 1) / 4 = 4.
  const int count = form2 ? (cells - 1) / 4 : cells / 4;
  for (int i = 0; i < count; ++i) {
    groups[i] = ConicGroupAt(starts[form2][i]);
    // An undefined group passes, because the switch below treats kConicNone as a case of its own;
    // a tag outside 1 to 3 does not.
    if (!groups[i] || (groups[i]->Kind != kConicNone && (groups[i]->Kind < kConicPoint || groups[i]->Kind > kConicCircle)))
      return i == 1 && !form2 ? e::WrongOperands : e::PointOrLineUndefined;
  }
  const bool odd = cells % 2 == 1;
  if (odd && !form2 && !a.IsNumberAt(a.Count)) return e::NotVariable;
  arc.P0 = g1->Point();
  arc.P2 = end->Point();
  // End points that agree within 1e-5 in both coordinates leave no chord to build on; a difference
  // in one coordinate is enough to go on.
  if (std::fabs(arc.P0.x - arc.P2.x) < 1e-5 && std::fabs(arc.P0.y - arc.P2.y) < 1e-5) return e::PointOrLineUndefined;
  const auto built = [](bool ok) { return ok ? 0 : static_cast<int>(e::PointOrLineUndefined); };
  // Every result but Failed counts as built.
  const auto buildOf = [](TGm3ConicBuild b) { return b == TGm3ConicBuild::Failed ? static_cast<int>(e::PointOrLineUndefined) : 0; };

  if (form2) {
    const double lambda = a.NumberAt(w + 7);
    const TConicGroup& cond = *groups[2];
    // The bool given to the constructions tells which end the condition belongs to: false for the
    // end point, as here, true for the start point.
    if (cond.Kind == kConicLine && count >= 4 && groups[3]->Kind == kConicPoint)
      return built(Gm3ConicTangentThroughPoint(arc, cond.Line(), false, groups[3]->Point(), lambda));
    if (cond.Kind == kConicCircle && count == 3) return built(Gm3ConicControlFromCircle(arc, cond.Circle(), false, lambda));
    return e::WrongOperands;
  }

  const TConicGroup& g2 = *groups[1];
  // kConicNone covers an absent fourth group and one given as undefined, so 13 cells and 17 cells
  // with an undefined G4 take the same branches.
  const int k4 = count >= 4 ? groups[3]->Kind : kConicNone;
  const TConicGroup g5v = count >= 5 ? *groups[4] : TConicGroup{};
  const TConicGroup* g5 = &g5v;
  const bool hasLambda = odd;
  const double lambdaValue = odd ? a.NumberAt(a.Count) : 0;
  const double* lambda = hasLambda ? &lambdaValue : nullptr;
  const bool fifthPoint = count >= 5 && g5->Kind == kConicPoint;
  switch (g2.Kind) {
    case kConicPoint:
      // With 16 cells G2 is the control point P1 and G4 a point to pass through; with 20 cells G2,
      // G4 and G5 are all points on the conic.
      if (k4 == kConicPoint && cells == 16) {
        arc.P1 = g2.Point();
        return built(Gm3ConicWeightsThroughPoint(arc, groups[3]->Point()));
      }
      if (k4 == kConicPoint && fifthPoint) return built(Gm3ConicThroughFivePoints(arc, g2.Point(), groups[3]->Point(), g5->Point()));
      if (k4 == kConicLine && fifthPoint)
        return built(Gm3ConicTangentTwoPoints(arc, groups[3]->Line(), false, g2.Point(), g5->Point()));
      if (k4 == kConicCircle && cells == 16) return built(Gm3ConicOsculateThroughPoint(arc, groups[3]->Circle(), false, g2.Point()));
      if (k4 == kConicNone && cells != 20) {
        if (!lambda) return e::WrongOperands;
        arc.P1 = g2.Point();
        if (Gm3ConicWeightsFromShape(arc, *lambda)) return 0;
        // A shape below 1e-7 is accepted when both weights are zero: that is the straight piece,
        // which Gm3DrawConic draws as its chord.
        return arc.W0 == 0 && arc.W2 == 0 && *lambda < 1e-7 ? 0 : static_cast<int>(e::PointOrLineUndefined);
      }
      return e::PointOrLineUndefined;
    case kConicLine:
      if (k4 == kConicPoint && fifthPoint)
        return built(Gm3ConicTangentTwoPoints(arc, g2.Line(), true, groups[3]->Point(), g5->Point()));
      if (k4 == kConicPoint && lambda && cells == 17)
        return built(Gm3ConicTangentThroughPoint(arc, g2.Line(), true, groups[3]->Point(), *lambda));
      if (k4 == kConicLine && lambda && cells == 17) return buildOf(Gm3ConicTwoTangents(arc, g2.Line(), groups[3]->Line(), *lambda));
      if (k4 == kConicLine && fifthPoint)
        return buildOf(Gm3ConicTwoTangentsThroughPoint(arc, g2.Line(), groups[3]->Line(), g5->Point()));
      if (k4 == kConicCircle && cells == 16) return built(Gm3ConicCircleAndTangent(arc, groups[3]->Circle(), false, g2.Line()));
      return e::PointOrLineUndefined;
    case kConicCircle:
      if (k4 == kConicPoint && cells == 16) return built(Gm3ConicOsculateThroughPoint(arc, g2.Circle(), true, groups[3]->Point()));
      if (k4 == kConicLine && cells == 16) return built(Gm3ConicCircleAndTangent(arc, g2.Circle(), true, groups[3]->Line()));
      if (k4 == kConicNone && cells != 20) {
        if (!lambda) return e::WrongOperands;
        return built(Gm3ConicControlFromCircle(arc, g2.Circle(), true, *lambda));
      }
      return e::PointOrLineUndefined;
    default: return e::WrongOperands;
  }
}

}  // namespace

void Gm3DrawConic(uint16_t conic) {
  TGm3IndexEntry entry{};
  if (!Gm3GetObjectDefined(gm3kind::ConicIndex, conic, &entry) || entry.State == 0) return;
  Gm3BeginDraw();
  int32_t at = entry.Number;
  // The walk ends at the piece count, at a zero link or when drawing is switched off, and
  // Gm3EndDraw runs after each of these.
  for (int k = 0; k < entry.State && at > 0 && Gm3.DrawingOn; ++k) {
    TGm3ConicSegment s{};
    Gm3GetObject(gm3kind::ConicSegment, static_cast<uint16_t>(at), &s);
    // Lifting the pen keeps a line from being drawn between the end of the previous piece and this
    // start.
    Gm3.PenUp = true;
    Gm3DrawProjected(s.P0[0], s.P0[1], false);
    if (s.W0 != 0 || s.W2 != 0) {
      double t = 0;
      for (int i = 1; i <= 20; ++i) {
        t += 1.0 / 20;
        double p[3];
        Gm3ConicPointAt(s, t, p);
        Gm3DrawProjected(p[0], p[1], false);
      }
    }
    // Twenty additions of 0.05 reach 1 only up to rounding, so the piece is closed on its stored
    // end point. For a straight piece this is its whole line.
    Gm3DrawProjected(s.P2[0], s.P2[1], false);
    at = s.Next;
  }
  Gm3EndDraw();
}

void Gm3ConicStatement() {
  const TStatementArgs& a = Gm3.Args;
  const int w = a.Word;
  int32_t n = 0;
  if (!a.IsNumberAt(w + 1) || a.NumberAt(w + 1) <= 0 || !Gm3ObjectNumber(a.NumberAt(w + 1), 250, n)) {
    ErrorByte = e::NumberNotPositive;
    return;
  }
  if (!a.IsTagAt(w + 2, gm3word::Semicolon)) {
    ErrorByte = e::BadMethodWord;
    return;
  }
  const uint16_t target = static_cast<uint16_t>(n);
  // The absolute value lets a negative conic word, which asks for a reversal, take this branch
  // too.
  if (std::abs(a.TagAt(w + 3)) == gm3word::Conic) {
    if (const int error = ConicFromConics(target)) {
      ErrorByte = static_cast<uint8_t>(error);
      return;
    }
    Gm3DrawConic(target);
    return;
  }
  // The arc is built locally and stored after success, so a refused construction leaves conic n as
  // it was.
  TGm3Arc2 arc;
  if (const int error = ConicFromElements(arc)) {
    ErrorByte = static_cast<uint8_t>(error);
    return;
  }
  Gm3PutConic(target, Gm3SegmentOf(arc));
  Gm3DrawConic(target);
}

}  // namespace kv
