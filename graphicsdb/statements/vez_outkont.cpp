// OUTKONT: contours of the geometric processor written as a contour record (20) with one
// element record per span and a last point, drawn, and recorded as points, lines, circles
// and the contour that joins them.
#include <cmath>
#include <cstring>
#include <string>

#include "core/error_byte.h"
#include "core/plane_geometry.h"
#include "core/unaligned.h"
#include "errors/vez.h"
#include "geometry/kernel/plane/intersections.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_recording.h"
#include "graphicsdb/store/dog_base_start.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

using namespace vez;

// Points, lines and circles each count up from 11 in the recorded text. The counters start over
// with each contour, so a second contour defines p.11, l.11 and k.11 anew.
constexpr int kFirstNumber = 11;

bool IsLine(const TGpsElement& e) { return e.Kind == 2; }
// Both signs of the kind are arcs; the contour text takes the direction from the sign of P3
// instead.
bool IsArc(const TGpsElement& e) { return e.Kind == 3 || e.Kind == -3; }

std::string PointLine(int n, double x, double y) {
  return "p." + std::to_string(n) + "=x(" + XbFloatToText(x) + "), y(" + XbFloatToText(y) + ")";
}

// The line through two points with a unit normal; false for one point.
bool LineThrough(double x1, double y1, double x2, double y2, Real48& a, Real48& b, Real48& c) {
  // The points (0, 2) and (10, 2) give a = 0, b = 1, c = -2, the line y - 2 = 0. The negated test
  // also turns away a length that is not a number.
  const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
  if (!(len > 1e-12)) return false;
  const double na = -dy / len, nb = dx / len;
  a = Real48Encode(na);
  b = Real48Encode(nb);
  c = Real48Encode(-(na * x1 + nb * y1));
  return true;
}

// The span from (x1, y1) to (x2, y2) of element e and the span of f that follows it meet in
// two points, the second of which is (x2, y2): the contour text names that crossing.
bool JoinsAtSecondCrossing(const TGpsElement& e, double x1, double y1, double x2, double y2, const TGpsElement& f,
                           double fx2, double fy2) {
  // Two straight lines cross at most once, so there is no second crossing to name.
  if (IsLine(e) && IsLine(f)) return false;
  double px[2] = {}, py[2] = {};
  for (int k = 0; k < 2; ++k) {
    const int32_t side = k == 0 ? 1 : -1;
    if (IsArc(e) && IsArc(f)) {
      CircleCircleIntersect(Real48Encode(e.P1), Real48Encode(e.P2), Real48Encode(std::fabs(e.P3)),
                            Real48Encode(f.P1), Real48Encode(f.P2), Real48Encode(std::fabs(f.P3)), side, px[k], py[k]);
    } else {
      const TGpsElement& arc = IsArc(e) ? e : f;
      Real48 a, b, c;
      // The line comes from whichever span is straight, built from that span's end points; f
      // starts where e ends, at (x2, y2).
      const bool ok = IsLine(e) ? LineThrough(x1, y1, x2, y2, a, b, c) : LineThrough(x2, y2, fx2, fy2, a, b, c);
      if (!ok) return false;
      LineCircleIntersect(a, b, c, Real48Encode(arc.P1), Real48Encode(arc.P2), Real48Encode(std::fabs(arc.P3)), side,
                          px[k], py[k]);
    }
    // With no crossing computed there is nothing to compare, and the text stays without a crossing
    // mark.
    if (GeoState != 0) return false;
  }
  // At a tangency both sides give the same point within 1e-7, which counts as one crossing.
  const bool two = std::fabs(px[0] - px[1]) > 1e-7 || std::fabs(py[0] - py[1]) > 1e-7;
  return two && std::fabs(px[1] - x2) < 1e-7 && std::fabs(py[1] - y2) < 1e-7;
}

// A processor element as a contour element record of `code`.
void AppendElement(uint8_t code, const TGpsElement& e) {
  if (!DogNewRecord(code)) return;
  uint8_t* r = DogRecordPtr();
  TDogContourElementEdit(r).SetKind(e.Kind);
  TDogContourElementEdit(r).SetWord2(e.Word2);
  TDogContourElementEdit(r).SetXRaw(R48(e.X));
  TDogContourElementEdit(r).SetYRaw(R48(e.Y));
  TDogContourElementEdit(r).SetARaw(R48(e.P1));
  TDogContourElementEdit(r).SetBRaw(R48(e.P2));
  TDogContourElementEdit(r).SetCRaw(R48(e.P3));
  Dog.Dirty = 1;
}

// One contour from the processor's elements first..last.
void OutContour(const TElementOperand& k) {
  // For a contour operand X and Y are not coordinates but the first and last element index in the
  // processor's file.
  const int32_t first = static_cast<int32_t>(std::lround(k.X)), last = static_cast<int32_t>(std::lround(k.Y));
  uint8_t* r = NewElementRecord(kDogKont);
  if (!r) return;
  const int16_t number = ElementNumber(k.Number);
  SetLineTypeAndNumber(r, Vez.LineType, number);
  // The count is known only after the elements are appended, so the place of the head record is
  // kept for writing it back.
  const TDogSavedPosition head = DogSavePositionState();
  if (number) DogCacheAdd(kDogKont, number);
  ReportFirstObject(kDogKont, TDefiningObject{120, number, 0, 0});
  const uint8_t layer = DogBase.CurrentLayer;
  const bool draw = CurrentLayerUsable();
  if (draw) DogSetLineStyle(Vez.LineType);
  // An element holds the start of its span, and the span ends at the X, Y of the next element. The
  // loop therefore emits prev once cur is read: elements 5..8, all lines or arcs, give points
  // p.11..p.14 and three spans.
  TGpsElement prev{};
  GpsReadElement(prev, first);
  int point = kFirstNumber, line = kFirstNumber, circle = kFirstNumber;
  DogRecordText(PointLine(point, prev.X, prev.Y));
  std::string contour = "k." + std::to_string(kFirstNumber) + "=p." + std::to_string(point);
  uint16_t count = 0;
  for (int32_t i = first + 1; i <= last; ++i) {
    TGpsElement cur{};
    GpsReadElement(cur, i);
    ++point;
    DogRecordText(PointLine(point, cur.X, cur.Y));
    if (IsLine(prev)) {
      AppendElement(kDogContourLine, prev);
      ++count;
      if (draw) DogOutLine(layer, prev.X, prev.Y, cur.X, cur.Y);
      DogRecordText("l." + std::to_string(line) + "=p" + std::to_string(point - 1) + ", p" + std::to_string(point));
      contour += ", l." + std::to_string(line++);
    } else if (IsArc(prev)) {
      AppendElement(kDogContourArc, prev);
      ++count;
      if (draw) DogOutArcShell(prev.P1, prev.P2, prev.X, prev.Y, cur.X, cur.Y, prev.P3);
      DogRecordText("c." + std::to_string(circle) + "=p[x(" + XbFloatToText(prev.P1) + "), y(" +
                    XbFloatToText(prev.P2) + ")], r(" + XbFloatToText(std::fabs(prev.P3)) + ")");
      // A positive P3 writes the circle plainly, any other value with a minus; the radius in the
      // text is the absolute value either way.
      contour += (prev.P3 > 0 ? ", c." : ", -c.") + std::to_string(circle++);
    }
    // The test needs the end of the following span as well, so it is made only while element i + 1
    // still belongs to the contour.
    if ((IsLine(prev) || IsArc(prev)) && i < last && (IsLine(cur) || IsArc(cur))) {
      TGpsElement next{};
      GpsReadElement(next, i + 1);
      if (JoinsAtSecondCrossing(prev, prev.X, prev.Y, cur.X, cur.Y, cur, next.X, next.Y)) contour += ", n.2";
    }
    prev = cur;
  }
  // The last element starts no span and is stored for its end point. It is counted too, so three
  // spans give a count of 4.
  AppendElement(kDogContourLast, prev);
  ++count;
  const TDogSavedPosition end = DogSavePositionState();
  // The head is reached by its saved position and not through r, since the appended records may
  // have moved the store to another page. Going back to end afterwards lets later records follow
  // the contour.
  DogRestorePositionState(head);
  TDogKontEdit(DogRecordPtr()).SetCount(count);
  Dog.Dirty = 1;
  DogRestorePositionState(end);
  // Two lines in a row give "k.11=p.11, l.11, l.12, p.13".
  DogRecordText(contour + ", p." + std::to_string(point));
  DogRecordText("outKont k." + std::to_string(kFirstNumber));
}

void OutKont() {
  if (DogRecordingBlocked()) return;
  // Operands take effect in order: a line type applies to the contours after it, and an error
  // leaves the contours before it already written.
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    if (Vez.Cell(i).Tag == kTypl) {
      SetLineType(Vez.NumberAt(i));  // a value outside 1..4 keeps the current line type
      ++i;
      continue;
    }
    TElementOperand k;
    if (Vez.Cell(i).Tag != kK || !ElementAt(i, k)) {
      ErrorByte = err::vez::ContourExpected;
      return;
    }
    if (!k.Defined) {
      ErrorByte = err::vez::ContourUndefined;
      return;
    }
    OutContour(k);
    i += 4;
  }
}

}  // namespace

void InstallVezOutKontStatement() { VezSetHandler(kOutKont, OutKont); }

}  // namespace kv
