#pragma once
// The GM3 module started through its dispatcher over a fresh GPS element file, with helpers
// that write element runs and put statements on the bus through the shared test bus builder.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/error_byte.h"
#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/gm3_object_store.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"
#include "tests/support/statement_bus.h"

namespace kv::test {

// A packed record's field by value: a comparison's reference to the field itself could be
// misaligned.
template <class T>
T Copy(T value) {
  return value;
}

// The statement last put on the bus: it stays there, with what the module left, until the next.
inline TStatementBus& Gm3PlacedStatement() {
  static TStatementBus statement;
  return statement;
}
// Statement word `op` and `cells` after it placed from bus cell 1, not dispatched.
inline void Gm3Place(int op, const std::vector<TOperandCell>& cells) {
  TStatementBus& st = Gm3PlacedStatement();
  st = TStatementBus(op);
  st.Cells(cells);
  st.Place();
}

// A statement of word `op` with `operands` further cells at bus cell 1; the dispatcher's
// error byte afterwards.
inline int Gm3Run(int op, int operands = 0) {
  std::vector<TOperandCell> cells;
  for (int k = 1; k <= operands; ++k) cells.push_back(NumCell(k));
  Gm3Place(op, cells);
  Gm3Dispatch();
  return ErrorByte;
}

class Gm3Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ErrorByte = 0;
    GpsCreateStore();
    Gm3Run(module::StartWord);
    ASSERT_EQ(ErrorByte, 0);
  }
  void TearDown() override {
    Gm3Run(module::StopWord);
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
