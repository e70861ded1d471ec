/*
 * Computes a mass property of a solid and delivers it as a number or as a GM3 point. The statement
 * code and the kind of the second operand select a property object, its Run works through the
 * solid, and the result is then read from that same object. Operands are checked before Run, so a
 * refused statement computes nothing.
 */
#include "geometry/solids/statements/kgm_mass_statement.h"

#include <cmath>
#include <memory>

#include "core/error_byte.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/solids/kgm_module.h"
#include "geometry/solids/model/mass_properties.h"
#include "geometry/solids/statements/kgm_store_errors.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/operand_bus.h"

namespace kv {
namespace {

constexpr int kSvolume = 110, kSinerc = 111, kScentre = 112, kSarea = 113;
constexpr int16_t kMassSolidTag = 121, kMassPointTag = 157, kMassLineTag = 171;

double MassTruncated(int32_t i) {
  const double v = OperandBus.Cells[i].Number();
  // A value that is not finite becomes -1, which both the solid and the point or line tests
  // refuse.
  return std::isfinite(v) ? std::trunc(v) : -1;
}

}  // namespace

void KgmMassPropStatement(int32_t p, int32_t c, bool& resultKept) {
  // The sign of the tag is ignored: -110 and 110 both mean 110.
  const int op = std::abs(OperandBus.Cells[p].Tag);
  if (p + 1 > c || OperandBus.Cells[p + 1].Tag != kMassSolidTag || !(MassTruncated(p + 1) > 0)) {
    KgmPendingError = 3;
    return;
  }
  const double solidValue = MassTruncated(p + 1);
  const int32_t solid = solidValue > 2e9 ? 2000000000 : static_cast<int32_t>(solidValue);
  // A missing second operand reads as tag 0, which matches neither the point nor the line branch.
  const int16_t second = p + 2 <= c ? OperandBus.Cells[p + 2].Tag : 0;
  std::unique_ptr<TKgmMassProperty> property;
  // Both pointers borrow from the object that property owns. After the branches exactly one is
  // set, and it decides where the result goes.
  TKgmMassNumber* number = nullptr;
  TKgmMassPoint* point = nullptr;
  int32_t pointNumber = 0;
  if (op == kSvolume || op == kSarea) {
    auto n = op == kSvolume ? std::unique_ptr<TKgmMassNumber>(new TKgmVolume) : std::make_unique<TKgmArea>();
    number = n.get();
    property = std::move(n);
  } else if ((op == kSinerc || op == kScentre) && second == kMassPointTag) {
    if (MassTruncated(p + 2) < 0) {
      KgmPendingError = 3;
      return;
    }
    // Store numbers are 16 bits wide, so 70000 is held at 65535 and does not wrap to another
    // point.
    pointNumber = static_cast<int32_t>(std::fmin(MassTruncated(p + 2), 65535));
    auto m = op == kScentre ? std::unique_ptr<TKgmMassPoint>(new TKgmCentre) : std::make_unique<TKgmInertia>();
    point = m.get();
    property = std::move(m);
  } else if (op == kSinerc && second == kMassLineTag) {
    TGm3Line line{};
    if (MassTruncated(p + 2) < 0 || !Gm3ReadLine(static_cast<int32_t>(std::fmin(MassTruncated(p + 2), 65535)), line)) {
      KgmPendingError = 3;
      return;
    }
    const TKgmPoint3 direction{line.D[0], line.D[1], line.D[2]};
    if (!KgmUnitDirection(direction)) {
      KgmPendingError = 3;
      return;
    }
    auto a = std::make_unique<TKgmAxisInertia>(TKgmPoint3{line.P[0], line.P[1], line.P[2]}, direction);
    number = a.get();
    property = std::move(a);
  } else {
    KgmPendingError = 3;
    return;
  }
  if (!KgmSolidDefined(solid)) {
    KgmPendingError = 3;
    return;
  }
  const TKgmMassStatus status = property->Run(solid);
  if (status == TKgmMassStatus::SolidMissing) {
    KgmPendingError = 3;
    return;
  }
  if (status == TKgmMassStatus::ShellWithoutTriangles) KgmPendingError = 3;
  if (number) {
    // The number replaces the statement's own cell, and resultKept tells the caller that a value
    // was left there.
    TOperandCell& cell = OperandBus.Cells[p];
    cell.Tag = tag::Number;
    cell.SetNumber(number->Sum);
    OperandBus.SetArgEnd(OperandBus.ArgBase() + 1);
    resultKept = true;
  } else if (point) {
    Gm3PutObject(gm3kind::Point, static_cast<uint16_t>(pointNumber), point->Result);
  }
}

}  // namespace kv
