// K from a chain of elements: the operands name, in travel order, the points, lines, circles,
// segment variables and fillet radii the contour follows; it runs along each element from its
// crossing with the element before to its crossing with the element after. The first operand
// fixes only where the contour starts, the last one where it ends.
//
// GpsElemBuf holds the element just begun (its start known), GpsElemBuf2 the one before it,
// whose end becomes known when the next one begins.
#include <cmath>
#include <cstdlib>

#include "core/error_byte.h"
#include "core/real48.h"
#include "errors/gps.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_handlers.h"
#include "runtime/vm/opcodes_inline.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {

namespace {

constexpr double kChainEps = 1e-5;
constexpr int kPoint = 1, kLine = 2, kCircle = 3, kRadius = 9, kSegment = 103, kArc = 104;

struct TOperand {
  int Kind = 0;
  int32_t Number = 0;
  int Dir = 1;
  double V1 = 0, V2 = 0, V3 = 0;
  TGpsSegment Segment{};  // as the chain uses it: its points possibly exchanged
};

bool ChainNear(double a, double b) { return std::fabs(a - b) < kChainEps; }
bool ChainSamePoint(double x1, double y1, double x2, double y2) { return ChainNear(x1, x2) && ChainNear(y1, y2); }

class TChain {
 public:
  void Run() {
    GpsElemBuf2.Kind = 0;
    Read(current_);
    if (current_.Kind == kSegment && !Load(current_)) return;
    GpsArgs.Pos += current_.Kind == kSegment ? 1 : 4;
    while (GpsArgs.Pos <= GpsArgs.Count) {
      previous_ = current_;
      if (GpsArgs.Cell(GpsArgs.Pos).Tag == 11) {
        GpsSide = -1;
        ++GpsArgs.Pos;
        if (GpsArgs.Pos > GpsArgs.Count) break;
      } else {
        GpsSide = 1;
      }
      Read(current_);
      switch (current_.Kind) {
        case kPoint:
        case kCircle: PointOrCircleStep(); break;
        case kLine: LineStep(); break;
        case kRadius: FilletStep(); break;
        case kSegment: SegmentStep(); break;
        default: ErrorByte = err::gps::BadChainElement; break;  // an arc variable, O, K or a value
      }
      if (ErrorByte != 0) return;
      Emit(current_);
    }
    if (GpsElemBuf.Kind != 1 && current_.Kind == kSegment) {
      GpsElemBuf.X = current_.Segment.V[2];
      GpsElemBuf.Y = current_.Segment.V[3];
      Finish();
    }
    GpsElemBuf.Kind = 1;
    GpsAppendRecord(GpsElemBuf);
  }

 private:
  void Read(TOperand& d) {
    const TOperandCell& c = GpsArgs.Cell(GpsArgs.Pos);
    const double payload = c.Number();
    d = TOperand{};
    d.Kind = std::abs(c.Tag);
    d.Dir = std::fabs(payload) > kChainEps ? Geo48SignTol(c.Tag * payload) : Geo48SignTol(c.Tag);
    if (c.Tag < 0) d.Dir = -1;
    if (d.Dir == 0) d.Dir = 1;
    if (d.Kind == kRadius) {
      d.V1 = Through48(payload);
    } else if (d.Kind == kSegment || d.Kind == kArc) {
      d.Number = QelRoundInt(payload);
    } else if (GpsArgs.Pos + 3 <= GpsArgs.Count) {
      d.V1 = Through48(GpsArgs.Cell(GpsArgs.Pos + 1).Number());
      d.V2 = Through48(GpsArgs.Cell(GpsArgs.Pos + 2).Number());
      d.V3 = Through48(GpsArgs.Cell(GpsArgs.Pos + 3).Number());
    }
  }

  static TGpsLine LineOf(const TOperand& d) { return {d.V1 * d.Dir, d.V2 * d.Dir, d.V3 * d.Dir}; }
  static void CircleInto(int slot, const TOperand& d) {
    GpsX[slot] = d.V1;
    GpsY[slot] = d.V2;
    GpsR[slot] = d.V3 * d.Dir;
  }

  // Loads segment variable d into its operand record; error 1 when it is not defined.
  static bool Load(TOperand& d) {
    d.Segment = TGpsSegment{};
    QelGetTwoPointElement(d.Number, d.Segment);
    if (!d.Segment.Defined) {
      ErrorByte = err::gps::ElementUndefined;
      return false;
    }
    return true;
  }
  // The line from a segment's point 1 to its point 2 into GpsRes.
  static void SegmentLine(const TGpsSegment& s) { Geo48LineThroughPoints(s.V[0], s.V[1], s.V[2], s.V[3]); }
  // Its points exchanged, each passing through GpsM as a 6-byte real.
  static void Exchange(TGpsSegment& s) {
    const double x1 = s.V[0], y1 = s.V[1];
    GpsM = Through48(s.V[2]);
    s.V[0] = GpsM;
    GpsM = Through48(s.V[3]);
    s.V[1] = GpsM;
    GpsM = Through48(x1);
    s.V[2] = GpsM;
    GpsM = Through48(y1);
    s.V[3] = GpsM;
  }

  void LineStep() {
    GpsLine[1] = LineOf(current_);
    if (previous_.Kind == kLine) {
      GpsLine[2] = LineOf(previous_);
      Geo48CrossLines();
    } else if (previous_.Kind == kPoint || previous_.Kind == kCircle) {
      CircleInto(1, previous_);
      Geo48CrossLineCircle();
    } else if (previous_.Kind == kSegment) {
      if (!Load(previous_)) return;
      GpsSegmentArg[1] = previous_.Segment;
      if (first_) Emit(previous_);
      SegmentLine(previous_.Segment);
      GpsLine[2] = {GpsRes[1], GpsRes[2], GpsRes[3]};
      Geo48CrossLines();
    }
    GpsArgs.Pos += 4;
  }

  void PointOrCircleStep() {
    CircleInto(1, current_);
    if (previous_.Kind == kLine) {
      GpsLine[1] = LineOf(previous_);
      Geo48CrossLineCircle();
    } else if (previous_.Kind == kPoint || previous_.Kind == kCircle) {
      CircleInto(2, previous_);
      GpsSide = -GpsSide;
      Geo48CrossCircles();
    } else if (previous_.Kind == kSegment) {
      const TGpsSegment& s = previous_.Segment;
      if (ChainSamePoint(GpsX[1], GpsY[1], s.V[0], s.V[1])) {
        GpsRes[1] = s.V[0], GpsRes[2] = s.V[1];
      } else if (ChainSamePoint(GpsX[1], GpsY[1], s.V[2], s.V[3])) {
        GpsRes[1] = s.V[2], GpsRes[2] = s.V[3];
      } else {
        // Not at an end of the segment: where the element crosses the segment's line.
        SegmentLine(s);
        GpsLine[1] = {GpsRes[1], GpsRes[2], GpsRes[3]};
        Geo48CrossLineCircle();
      }
    }
    GpsArgs.Pos += 4;
  }

  void FilletStep() {
    const bool fromLine = previous_.Kind == kLine;
    const bool fromCircle = previous_.Kind == kCircle;
    if (fromLine) GpsLine[1] = LineOf(previous_);
    else if (fromCircle) CircleInto(1, previous_);
    const double rho = Through48(std::fabs(current_.V1) * current_.Dir);
    const int dir = current_.Dir;
    ++GpsArgs.Pos;
    TOperand next;
    if (GpsArgs.Pos > GpsArgs.Count) {
      ErrorByte = err::gps::BadFilletElements;
      return;
    }
    Read(next);
    int circleSlot;
    if (fromLine && next.Kind == kLine) {
      GpsLine[2] = LineOf(next);
      GpsR[1] = rho;
      Geo48CrossOffsetLines();
      circleSlot = 1;
    } else if (fromLine && next.Kind == kCircle) {
      CircleInto(1, next);
      GpsR[2] = rho;
      Geo48TangentCircleLineCircle(0);
      circleSlot = 1;
    } else if (fromCircle && next.Kind == kLine) {
      GpsLine[1] = LineOf(next);
      GpsR[2] = rho;
      Geo48TangentCircleLineCircle(0);
      circleSlot = 2;
    } else if (fromCircle && next.Kind == kCircle) {
      CircleInto(2, next);
      GpsR[3] = rho;
      Geo48TangentCircleTwoCircles();
      circleSlot = 2;
    } else {
      ErrorByte = err::gps::BadFilletElements;
      return;
    }
    if (ErrorByte != 0) return;
    current_ = TOperand{};
    current_.Kind = kCircle;
    current_.Dir = dir;
    current_.V1 = GpsRes[1];
    current_.V2 = GpsRes[2];
    current_.V3 = std::fabs(GpsRes[3]) * dir;
    CircleInto(circleSlot, current_);
    if (fromLine) {
      GpsLine[1] = LineOf(previous_);
      Geo48CrossLineCircle();
    } else {
      CircleInto(1, previous_);
      Geo48CrossCircles();
    }
  }

  void SegmentStep() {
    if (!Load(current_)) return;
    TGpsSegment& s = current_.Segment;
    if (previous_.Kind == kLine || previous_.Kind == kPoint || previous_.Kind == kCircle) {
      SegmentLine(s);
      GpsLine[1] = {GpsRes[1], GpsRes[2], GpsRes[3]};
      if (previous_.Kind == kLine) {
        GpsLine[2] = LineOf(previous_);
        Geo48CrossLines();
      } else {
        CircleInto(1, previous_);
        Geo48CrossLineCircle();
      }
      if (ErrorByte != 0) return;
      if (ChainSamePoint(GpsRes[1], GpsRes[2], s.V[2], s.V[3])) Exchange(s);
      else if (!ChainSamePoint(GpsRes[1], GpsRes[2], s.V[0], s.V[1])) return void(ErrorByte = err::gps::ChainNotJoined);
    } else if (previous_.Kind == kSegment) {
      TGpsSegment& p = previous_.Segment;
      if (!ChainSamePoint(p.V[2], p.V[3], s.V[0], s.V[1])) {
        if (ChainSamePoint(p.V[2], p.V[3], s.V[2], s.V[3])) Exchange(s);
        else if (first_) Exchange(p);
      }
      if (!ChainSamePoint(p.V[2], p.V[3], s.V[0], s.V[1])) return void(ErrorByte = err::gps::ChainNotJoined);
      GpsSegmentArg[2] = p;
      if (first_) Emit(previous_);
    }
    GpsSegmentArg[1] = s;
    SegmentLine(s);
    current_.V1 = GpsRes[1];
    current_.V2 = GpsRes[2];
    current_.V3 = GpsRes[3];
    const double dx = s.V[2] - s.V[0], dy = s.V[3] - s.V[1];
    current_.Dir = dx >= kChainEps ? 1 : dx <= -kChainEps ? -1 : dy >= kChainEps ? 1 : -1;
    GpsArgs.Pos += 1;
  }

  // The element d begins: its record goes into GpsElemBuf, and the one before it ends here.
  void Emit(const TOperand& d) {
    TGpsElement& e = GpsElemBuf;
    e.Word2 = 0;
    if (d.Kind == kSegment) {
      e.Kind = static_cast<int16_t>(2 * d.Dir);
      e.X = d.Segment.V[0];
      e.Y = d.Segment.V[1];
    } else {
      e.Kind = static_cast<int16_t>(d.Kind * d.Dir);
      e.X = GpsRes[1];
      e.Y = GpsRes[2];
      if (d.Kind == kPoint || d.Kind == kCircle) {
        e.P1 = d.V1;
        e.P2 = d.V2;
        e.P3 = std::fabs(d.V3) * d.Dir;
      }
    }
    Finish();
    GpsElemBuf2 = GpsElemBuf;
  }

  // The previous element ends at GpsElemBuf's start: a line gets its coefficients (or goes,
  // when it has no length), and a line or arc is written.
  void Finish() {
    TGpsElement& prev = GpsElemBuf2;
    const TGpsElement& next = GpsElemBuf;
    if (std::abs(prev.Kind) == 2) {
      if (ChainSamePoint(prev.X, prev.Y, next.X, next.Y)) return;
      Geo48LineThroughPoints(prev.X, prev.Y, next.X, next.Y);
      prev.P1 = GpsRes[1];
      prev.P2 = GpsRes[2];
      prev.P3 = GpsRes[3];
    }
    if (std::abs(prev.Kind) > 1) {
      GpsAppendRecord(prev);
      first_ = false;
    }
  }

  TOperand current_, previous_;
  bool first_ = true;
};

}  // namespace

void GpsChainContour() { TChain().Run(); }

}  // namespace kv
