// Operand classification: each operand cell goes into the next free slot of its register
// family, and the kinds and counts condense into the variant code
//
//   lines + 3 x + 27 y + 81 angles + 243 (M given) + 729 r + 2187 contours + 6561 (N given)
//   + 19683 arcs + 59049 segments + 177147 (TRIM given)
//
// and the order code (one decimal digit per point 1, line 2, circle 3, coordinate system 4,
// number pair 1, X-then-Y pair 1, R 9, LX/LY 2, in operand order). A register family asked
// for a fourth value ends the classification with variant 0, which every handler rejects.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/error_byte.h"
#include "core/real48.h"
#include "errors/gps.h"
#include "geometry/gps/gps_handlers.h"
#include "geometry/gps/gps_registers.h"
#include "runtime/vm/opcodes_inline.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {

namespace {

constexpr double kDegree = std::numbers::pi / 180;

bool IsElementKind(int t) { return (t >= 1 && t <= 4) || t == 12; }

// A cell that holds a number: a number literal or result, or a number variable.
bool IsNumberCell(int i) {
  const int t = GpsArgs.Cell(i).Tag;
  return t == tag::Number || (t > 1500 && GpsArgs.IsNumberAt(i));
}

class TClassifier {
 public:
  // Reads from the first operand on, leaving GpsArgs where it stands for the handlers.
  explicit TClassifier(const TStatementArgs& args) : st_(args) {}

  void Run() {
    TGpsCounts& n = GpsCount;
    n = TGpsCounts{};
    int numbersN = 0;
    while (st_.Has() && ErrorByte == 0) {
      const TOperandCell& c = st_.Cell(i_);
      const int s = c.Tag < 0 ? -1 : 1;
      const int t = std::abs(c.Tag);
      const double v = c.Number();
      if (IsNumberCell(i_)) {
        if (!Number()) return;
        continue;
      }
      if (IsElementKind(t)) {
        if (!st_.HasAt(i_ + 3)) return Fail(err::gps::BadOperandKind);
        if (Cell(i_ + 3) == UndefinedValue) return Fail(err::gps::ElementUndefined);
        if (!Element(t, s)) return;
        i_ += 4;
        continue;
      }
      switch (t) {
        case 5:  // X
          if (!Room(n.X)) return;
          GpsX[++n.X] = s * v;
          break;
        case 6:  // Y
          if (!Room(n.Y)) return;
          GpsY[++n.Y] = s * v;
          if (i_ > GpsArgs.Pos && std::abs(st_.Cell(i_ - 1).Tag) == 5) Digit(1);
          break;
        case 7:  // A
          if (!Room(n.A)) return;
          GpsA[++n.A] = s * v * kDegree;
          break;
        case 8:  // M
          GpsM = Through48(s * v);
          n.M = true;
          break;
        case 9:  // R
          if (!Room(n.R)) return;
          GpsR[++n.R] = s * v;
          Digit(9);
          break;
        case 10:  // D
          if (!Room(n.R)) return;
          GpsR[++n.R] = s * v / 2;
          break;
        case 11:  // N
          GpsN = QelRoundInt(v);
          ++numbersN;
          n.N = true;
          break;
        case 13:  // LX
        case 14:  // LY
          if (!Room(n.Lines)) return;
          GpsLine[++n.Lines] = t == 13 ? TGpsLine{0, double(s), 0} : TGpsLine{double(-s), 0, 0};
          Digit(2);
          break;
        case gpstag::Ang:
          if (!Room(n.A)) return;
          GpsA[++n.A] = s * v * kDegree;
          n.Ang = true;
          break;
        case gpstag::Segment:
        case gpstag::Arc:
          if (!TwoPoint(t == gpstag::Segment, s, v)) return;
          break;
        case gpstag::TrimMark:
          if (n.Trim) return Overflow();
          n.Trim = true;
          break;
        default:
          return Fail(err::gps::BadOperandKind);
      }
      ++i_;
    }
    if (ErrorByte != 0) return;
    if (numbersN >= 2) GpsOrderCode = 999;
    if (GpsStatementCode == gpscode::K && n.K == 2) n.R = 0;
    GpsVariantCode = n.Lines + 3 * n.X + 27 * n.Y + 81 * n.A + 243 * n.M + 729 * n.R + 2187 * n.K +
                     6561 * n.N + 19683 * n.Arcs + 59049 * n.Segments + 177147 * n.Trim;
    if (GpsVariantCode == 2511 && n.Ang) GpsVariantCode = 2512;
  }

 private:
  double Cell(int i) const { return st_.NumberAt(i); }
  static void Fail(uint8_t code) { ErrorByte = code; }
  // A family asked for a fourth value: variant 0.
  void Overflow() { GpsVariantCode = 0; }
  // Whether the family holding `count` values takes one more; otherwise variant 0.
  bool Room(int count) {
    if (count < kGpsSlots) return true;
    Overflow();
    return false;
  }
  void Digit(int d) { GpsOrderCode = GpsOrderCode * 10 + d; }

  bool Element(int t, int s) {
    TGpsCounts& n = GpsCount;
    const double v1 = Cell(i_ + 1), v2 = Cell(i_ + 2), v3 = Cell(i_ + 3);
    switch (t) {
      case 1:
        if (!Room(n.X) || !Room(n.Y)) return false;
        GpsX[++n.X] = v1;
        GpsY[++n.Y] = v2;
        GpsPointNumber = QelRoundInt(Cell(i_));
        Digit(1);
        return true;
      case 2:
        if (!Room(n.Lines)) return false;
        GpsLine[++n.Lines] = TGpsLine{s * v1, s * v2, s * v3};
        Digit(2);
        return true;
      case 3:
        if (!Room(n.X) || !Room(n.Y) || !Room(n.R)) return false;
        GpsX[++n.X] = v1;
        GpsY[++n.Y] = v2;
        GpsR[++n.R] = s * v3;
        Digit(3);
        return true;
      case 4:
        if (!Room(n.X) || !Room(n.Y) || !Room(n.A)) return false;
        GpsX[++n.X] = v1;
        GpsY[++n.Y] = v2;
        GpsA[++n.A] = v3;
        Digit(4);
        return true;
      default:  // 12, a contour; a third one is ignored
        if (n.K < 2) GpsK[++n.K] = TGpsContourRef{s * QelRoundInt(Cell(i_)), QelRoundInt(v1), QelRoundInt(v2)};
        return true;
    }
  }

  // Two numbers make a point, a third one in a row a radius.
  bool Number() {
    TGpsCounts& n = GpsCount;
    if (!st_.HasAt(i_ + 1) || !IsNumberCell(i_ + 1)) {
      Fail(err::gps::SecondNumberMissing);
      return false;
    }
    const bool radius = st_.HasAt(i_ + 2) && IsNumberCell(i_ + 2);
    if (!Room(n.X) || !Room(n.Y) || (radius && !Room(n.R))) return false;
    GpsX[++n.X] = Cell(i_);
    GpsY[++n.Y] = Cell(i_ + 1);
    if (radius) GpsR[++n.R] = Cell(i_ + 2);
    Digit(1);
    i_ += radius ? 3 : 2;
    return true;
  }

  // A segment or arc variable, read into the next operand record.
  bool TwoPoint(bool segment, int s, double v) {
    TGpsCounts& n = GpsCount;
    int32_t& count = segment ? n.Segments : n.Arcs;
    if (count >= 2) {
      Overflow();
      return false;
    }
    const int number = QelRoundInt(v);
    uint8_t* defined;
    if (segment) {
      TGpsSegment& rec = GpsSegmentArg[++count];
      rec = TGpsSegment{};
      QelGetTwoPointElement(number, rec);
      defined = &rec.Defined;
      GpsRes[1] = v;
    } else {
      TGpsArc& rec = GpsArcArg[++count];
      rec = TGpsArc{};
      QelGetFiveValueElement(number, rec);
      defined = &rec.Defined;
      GpsRes[2] = v;
    }
    if (!*defined) {
      Fail(err::gps::ElementUndefined);
      return false;
    }
    *defined = s > 0 ? 1 : 0;
    return true;
  }

  TStatementArgs st_;
  int& i_ = st_.Pos;
};

// K from elements, points or values: the variant comes from the first operand alone and the
// statement reads its operands itself; every element operand must be defined.
void ContourEntry() {
  GpsWritePos = GpsHighWater;
  const int p = GpsArgs.Pos;
  auto kindAt = [](int i) { return GpsArgs.HasAt(i) ? std::abs(GpsArgs.Cell(i).Tag) : 0; };
  const int first = kindAt(p);
  if (first == 1 || first == gpstag::Segment) {
    GpsVariantCode = kindAt(p + 4) == 1 ? 2 : 1;
  } else if (first == 2 || first == 3) {
    GpsVariantCode = kindAt(p + 4) == 1 ? 3 : 1;
  } else if (first == 8) {
    GpsVariantCode = kindAt(p + 1) == 9 && kindAt(p + 2) == 10 ? 9 : 8;
  } else {
    ErrorByte = err::gps::BadCombination;
    return;
  }
  for (int i = p; GpsArgs.HasAt(i);) {
    if (!IsElementKind(std::abs(GpsArgs.Cell(i).Tag))) {
      ++i;
      continue;
    }
    if (!GpsArgs.HasAt(i + 3)) return void(ErrorByte = err::gps::BadOperandKind);
    if (GpsArgs.NumberAt(i + 3) == UndefinedValue) return void(ErrorByte = err::gps::ElementUndefined);
    i += 4;
  }
}

}  // namespace

void GpsReadOperands() {
  const int w0 = GpsArgs.Word;
  const int code = GpsStatementCode;
  GpsPointNumber = 0;
  GpsSide = 1;
  if ((code >= gpscode::P && code <= gpscode::O) || code == gpscode::K) GpsArgs.Pos = w0 + 4;
  else if (code == gpscode::Gcut || code == gpscode::Garc) GpsArgs.Pos = w0 + 3;
  else if (code == gpscode::Trim) GpsArgs.Pos = w0 + 1;
  else GpsArgs.Pos = w0;
  GpsVariantCode = 0;
  GpsOrderCode = 0;
  if (code == gpscode::K) {
    const int first = GpsArgs.Has() ? std::abs(GpsArgs.Cell(GpsArgs.Pos).Tag) : 0;
    if (first != 4 && first != 12) return ContourEntry();
  }
  TClassifier(GpsArgs).Run();
}

}  // namespace kv
