#pragma once
// The GM3 module started through its dispatcher over a fresh GPS element file, with helpers
// that write element runs and put statements on the bus.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/error_byte.h"
#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/gm3_object_store.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/operand_bus.h"

namespace kv::test {

// A packed record's field by value: a comparison's reference to the field itself could be
// misaligned.
template <class T>
T Copy(T value) {
  return value;
}

// A statement of word `op` with `operands` further cells at bus cell 1; the dispatcher's
// error byte afterwards.
inline int Gm3Run(int op, int operands = 0) {
  OperandBus.Cells[1] = MakeCell(static_cast<int16_t>(op), 0);
  for (int k = 1; k <= operands; ++k) OperandBus.Cells[1 + k] = MakeCell(tag::Number, k);
  OperandBus.SetArgBase(1);
  OperandBus.SetArgEnd(1 + operands);
  Gm3Dispatch();
  return ErrorByte;
}

class Gm3Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ErrorByte = 0;
    GpsCreateStore();
    Gm3Run(0);
    ASSERT_EQ(ErrorByte, 0);
  }
  void TearDown() override {
    Gm3Run(44);
    GpsCloseStore();
    ErrorByte = 0;
  }
  // Element records from `first` on; the number of the last one.
  static int32_t Write(int32_t first, const std::vector<TGpsElement>& elements) {
    int32_t at = first;
    for (const TGpsElement& e : elements) GpsWriteElement(e, at++);
    return at - 1;
  }
  static TGpsElement Start(double x, double y) { return {1, 0, x, y, 0, 0, 0}; }
  static TGpsElement Line(double x, double y) { return {2, 0, x, y, 0, 0, 0}; }
  static TGpsElement Arc(int16_t kind, double x, double y, double cx, double cy, double r) {
    return {kind, 0, x, y, cx, cy, r};
  }
  static TGpsElement Space(int16_t kind, double x, double y, double z) { return {kind, 0, x, y, z, 100.0, 0}; }
  static TGm3CurveNode Node(int32_t n) {
    TGm3CurveNode node{};
    Gm3GetObject(gm3kind::CurveNode, static_cast<uint16_t>(n), &node);
    return node;
  }
};

}  // namespace kv::test
