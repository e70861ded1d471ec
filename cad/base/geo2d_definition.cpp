/*
 * Turns one parsed definition into an entry of an element table. Geo2dDefine resets Geo2dCoreBlock
 * and Geo2dStack, state shared with the processor, so one definition must finish before the next
 * begins. Counts and PatternDigit reduce the operands to an operation code and a pattern, Resolve
 * copies referenced elements out of their tables, and FillBlock deals the values into the block on
 * which Geo2dCoreRun computes. Geo2dStoreResult reads the answer from that same block. An error
 * returns before the store, so the failed result is not filed.
 */
#include "cad/base/geo2d_definition.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_dispatch.h"
#include "cad/base/geo2d_stack.h"
#include "cad/base/geo2d_tables.h"

namespace kv::cad {
namespace {

constexpr double kRad = std::numbers::pi / 180;

bool IsReference(int kind) {
  return (kind >= kGeo2dPoint && kind <= kGeo2dCoord) || kind == kGeo2dContour;
}

// Operand counts of one definition and the operation code they sum to.
struct Counts {
  // Operands count through their parts, so different spellings can sum alike: a point with an
  // angle and a single coordinate both give one X, one Y and one angle.
  int lines = 0, xs = 0, ys = 0, angles = 0, m = 0, radii = 0, contours = 0, ns = 0;
  // Each weight is four times the one before, so the counts are base-4 digits and stay distinct
  // while none exceeds 3. Two points give 2 * 4 + 2 * 16 = 40; a contour and a point give 4096 + 4
  // + 16 = 4116.
  int32_t Code() const {
    return lines + 4 * xs + 16 * ys + 64 * angles + 256 * m + 1024 * radii + 4096 * contours +
           16384 * ns;
  }
  // Besides keeping the digits of Code from carrying, these limits bound the list indices in
  // FillBlock, which checks none itself.
  bool Within() const {
    return lines <= 3 && xs <= 3 && ys <= 3 && angles <= 3 && m <= 1 && radii <= 3 &&
           contours <= 2 && ns <= 2;
  }
  void Add(int kind) {
    switch (kind) {
      case kGeo2dPoint: ++xs, ++ys; break;
      case kGeo2dLine: ++lines; break;
      case kGeo2dCircle: ++xs, ++ys, ++radii; break;
      case kGeo2dCoord: ++xs, ++ys, ++angles; break;
      case kGeo2dX: ++xs; break;
      case kGeo2dY: ++ys; break;
      case kGeo2dA: ++angles; break;
      case kGeo2dM: ++m; break;
      case kGeo2dR:
      case kGeo2dD: ++radii; break;
      case kGeo2dN: ++ns; break;
      case kGeo2dContour: ++contours; break;
    }
  }
};

// The pattern keeps the written order that the sum loses: point, line, circle give 123, line,
// point, circle give 213. A kind with digit 0 is skipped by Geo2dDefine and leaves no gap.
int PatternDigit(int kind) {
  switch (kind) {
    case kGeo2dPoint: return 1;
    case kGeo2dLine: return 2;
    case kGeo2dCircle: return 3;
    case kGeo2dCoord: return 4;
    case kGeo2dR:
    case kGeo2dD: return 9;
    default: return 0;
  }
}

// The geometry of a defined element as a stack item (the kind keeps the operand's sign).
bool Resolve(const Geo2dOperand& op, uint8_t* item, uint16_t& size) {
  const int kind = std::abs(op.Kind);
  const double sign = op.Kind < 0 ? -1 : 1;
  // The axis lines need no table entry: LX becomes 0, 1, 0 and LY becomes -1, 0, 0, and a minus
  // sign negates them.
  if (kind == kGeo2dLine && op.Axis) {
    TGeo2dStackGeometry g{op.Kind, {0, 0, 0}};
    if (op.Axis == 'X') g.V[1] = sign;
    else g.V[0] = -sign;
    std::memcpy(item, &g, size = sizeof g);
    return true;
  }
  const TDMA* table = Geo2dTableOf(kind);
  const void* entry = table ? Geo2dDefinedEntry(*table, op.Number) : nullptr;
  if (!entry) return false;
  if (kind == kGeo2dPoint) {
    const auto* e = static_cast<const TGeo2dPointEntry*>(entry);
    TGeo2dStackPoint p{op.Kind, e->X, e->Y};
    std::memcpy(item, &p, size = sizeof p);
  } else if (kind == kGeo2dContour) {
    const auto* e = static_cast<const TGeo2dContourHead*>(entry);
    // The sign moves into the number while First and Last keep their stored order: minus K 7 gives
    // Number -7 with the same range.
    TGeo2dStackContour k{op.Kind, 0, static_cast<int32_t>(sign * op.Number), e->First, e->Last};
    std::memcpy(item, &k, size = sizeof k);
  } else {
    const auto* e = static_cast<const TGeo2dElementEntry*>(entry);
    TGeo2dStackGeometry g{op.Kind, {e->V[0], e->V[1], e->V[2]}};
    // A minus negates all three values of a line but only the radius of a circle, whose centre
    // must stay put. For a point or a coordinate it shows in Kind alone.
    if (kind == kGeo2dLine)
      for (double& v : g.V) v *= sign;
    if (kind == kGeo2dCircle) g.V[2] *= sign;
    std::memcpy(item, &g, size = sizeof g);
  }
  return true;
}

// The operand lists of the block from the resolved stack items, in written order.
void FillBlock(int16_t cls) {
  auto& b = Geo2dCoreBlock;
  int xi = 0, yi = 0, ai = 0, ri = 0, li = 0, ki = 0, ni = 0;
  // The defined letter of a numeric class takes the first place of its kind.
  switch (cls) {
    case kGeo2dX: ++xi; break;
    case kGeo2dY: ++yi; break;
    case kGeo2dA: ++ai; break;
    case kGeo2dR:
    case kGeo2dD: ++ri; break;
    case kGeo2dN: ++ni; break;
  }
  // Item 1 is the header, so operands start at 2. When an X is defined by a point, xi already
  // stands at 1: the point fills X[1] and Y[0], and the code is 2 * 4 + 16 = 24.
  for (int n = 2; n <= Geo2dStack.Count; ++n) {
    const int16_t signedKind = Geo2dStackKind(n);
    const int kind = std::abs(signedKind);
    const uint8_t* item = static_cast<const uint8_t*>(Geo2dStack.ItemPtr(n));
    if (kind == kGeo2dPoint) {
      TGeo2dStackPoint p;
      std::memcpy(&p, item, sizeof p);
      b.X[xi++] = p.X;
      b.Y[yi++] = p.Y;
    } else if (kind == kGeo2dLine || kind == kGeo2dCircle || kind == kGeo2dCoord) {
      TGeo2dStackGeometry g;
      std::memcpy(&g, item, sizeof g);
      if (kind == kGeo2dLine) {
        for (int i = 0; i < 3; ++i) b.L[li][i] = g.V[i];
        ++li;
      } else {
        b.X[xi++] = g.V[0];
        b.Y[yi++] = g.V[1];
        if (kind == kGeo2dCircle)
          b.R[ri++] = g.V[2];
        else
          b.A[ai++] = g.V[2];
      }
    } else if (kind == kGeo2dContour) {
      TGeo2dStackContour k;
      std::memcpy(&k, item, sizeof k);
      b.K[ki][0] = k.Number;
      b.K[ki][1] = k.First;
      b.K[ki][2] = k.Last;
      ++ki;
    } else {
      const double v = Geo2dStackValue(n);
      switch (kind) {
        case kGeo2dX: b.X[xi++] = v; break;
        case kGeo2dY: b.Y[yi++] = v; break;
        // Written angles are in degrees and the block holds radians, so 180 is stored as pi. The
        // angle of a coordinate element is copied above without this conversion.
        case kGeo2dA: b.A[ai++] = v * kRad; break;
        case kGeo2dM: b.M = v; break;
        case kGeo2dR: b.R[ri++] = v; break;
        case kGeo2dD: b.R[ri++] = v / 2; break;
        // The number is rounded, halves away from zero, and loses its sign: -2.6 gives 3.
        case kGeo2dN: b.N[ni++] = static_cast<int32_t>(std::fabs(std::round(v))); break;
      }
    }
  }
}

// For these contour operations the caller's code is kept. With another class or code the caller's
// value is replaced by the operand sum.
bool ReadFromStack(int16_t cls, int32_t operation) {
  return cls == kGeo2dContour && (operation == 1 || operation == 2 || operation == 3 ||
                                  operation == 4 || operation == 8 || operation == 8192);
}

}  // namespace

void Geo2dStoreResult(int16_t cls, int32_t number, uint16_t line) {
  auto& b = Geo2dCoreBlock;
  TDMA* table = Geo2dTableOf(cls);
  if (!table) return;
  auto* head = static_cast<TGeo2dTableHead*>(Geo2dTableEntry(*table, number));
  if (!head) return;
  *head = {kGeo2dEntryDefined, Geo2dCurrentOwnerKey, Geo2dCurrentLayer, line};
  if (cls == kGeo2dPoint) {
    auto* e = reinterpret_cast<TGeo2dPointEntry*>(head);
    e->X = b.RX;
    e->Y = b.RY;
  } else if (cls == kGeo2dContour) {
    auto* e = reinterpret_cast<TGeo2dContourHead*>(head);
    // Only the record range is filed; the records stay in the element store. K[0] holds the result
    // by now, since Geo2dContourOp has overwritten the operand there.
    e->Number = b.K[0][0];
    e->First = b.K[0][1];
    e->Last = b.K[0][2];
  } else {
    auto* e = reinterpret_cast<TGeo2dElementEntry*>(head);
    e->V[0] = b.RX;
    e->V[1] = b.RY;
    e->V[2] = b.RV;
  }
}

Geo2dDefinitionResult Geo2dDefine(int16_t cls, int32_t number,
                                  const std::vector<Geo2dOperand>& operands, int32_t operation,
                                  uint16_t line) {
  auto& b = Geo2dCoreBlock;
  b = TGeo2dCoreBlock{};
  Geo2dDefinitionResult result;
  const bool fromStack = ReadFromStack(cls, operation);

  Counts counts;
  // The defined letter counts as an operand of its own kind, matching the place FillBlock leaves
  // free for it.
  if (cls >= kGeo2dX && cls <= kGeo2dN) counts.Add(cls);
  int32_t pattern = 0;
  for (const Geo2dOperand& op : operands) {
    counts.Add(std::abs(op.Kind));
    if (const int digit = PatternDigit(std::abs(op.Kind))) pattern = pattern * 10 + digit;
  }
  if (!fromStack && !counts.Within()) {
    result.Error = b.Error = kGeo2dTooMany;
    return result;
  }
  if (!fromStack) operation = counts.Code();
  // Stack-read lists may be of a length the count limits would refuse, so here the pattern carries
  // the number of operands instead of digits.
  if (fromStack) pattern = static_cast<int32_t>(operands.size());

  Geo2dStack.Count = 0;
  const TGeo2dStackHeader header{static_cast<int16_t>(operands.size()), cls,
                                 static_cast<int16_t>(pattern), 0, number, operation};
  Geo2dStack.Push(&header, sizeof header);
  // References first go on as 8-byte items; numbers as they are written.
  for (const Geo2dOperand& op : operands) {
    if (IsReference(std::abs(op.Kind))) {
      const TGeo2dStackRef ref{op.Kind, 0, op.Number};
      Geo2dStack.Push(&ref, sizeof ref);
    } else {
      const TGeo2dStackNumber v{op.Kind, op.Kind < 0 ? -op.Value : op.Value};
      Geo2dStack.Push(&v, sizeof v);
    }
  }
  // Then each reference is replaced in place by its element's geometry.
  for (size_t i = 0; i < operands.size() && !b.Error; ++i) {
    const Geo2dOperand& op = operands[i];
    if (!IsReference(std::abs(op.Kind))) continue;
    uint8_t item[32];
    uint16_t size = 0;
    if (!Resolve(op, item, size)) {
      b.Error = kGeo2dUndefined;
      break;
    }
    // Operand i is item i + 2, behind the header. The geometry is copied before anything is
    // stored, so an element may be defined from its own previous value.
    if (void* p = Geo2dStack.Resize(static_cast<int>(i) + 2, size)) std::memcpy(p, item, size);
  }
  if (b.Error) {
    result.Error = b.Error;
    return result;
  }

  b.Class = cls;
  b.Operation = operation;
  b.Pattern = static_cast<int16_t>(pattern);
  b.Number = number;
  b.Side = 1;
  if (!fromStack) FillBlock(cls);
  Geo2dCoreRun();
  result.Error = b.Error;
  if (b.Error) return result;
  // Numeric classes hand their value back to the caller and file nothing.
  if (cls >= kGeo2dX && cls <= kGeo2dN)
    result.Value = b.RX;
  else
    Geo2dStoreResult(cls, number, line);
  return result;
}

}  // namespace kv::cad
