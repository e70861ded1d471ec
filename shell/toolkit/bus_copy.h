#pragma once
// A copy of the operand bus in use, put back after native code ran a program subroutine in
// the middle of a statement (handlers, tree-view callbacks).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "runtime/vm/operand_bus.h"

namespace kv {

// The bus cells 0 .. top and the first `top` entries of its two parallel arrays; a statement's
// usual few cells stay on the stack.
class TBusCopy {
 public:
  explicit TBusCopy(int top)
      : top_(std::clamp(top, 0, BusCells - 1)),
        busTop_(OperandBus.BusTop),
        extraCells_(OperandBus.ExtraCells),
        instruction_(OperandBus.CurrentInstruction) {
    if (top_ <= 0) return;
    if (top_ >= kInline) heap_ = std::make_unique<TCopy<BusCells>>();
    Copy(OperandBus.Cells, Cells(), top_ + 1);
    Copy(OperandBus.BusElementType, Types(), top_);
    Copy(OperandBus.BusAddress, Addresses(), top_);
  }
  void Restore() {
    OperandBus.BusTop = busTop_;
    // The statement that called the handler goes on with its own instruction.
    OperandBus.ExtraCells = extraCells_;
    OperandBus.CurrentInstruction = instruction_;
    if (top_ <= 0) return;
    Copy(Cells(), OperandBus.Cells, top_ + 1);
    Copy(Types(), OperandBus.BusElementType, top_);
    Copy(Addresses(), OperandBus.BusAddress, top_);
  }

 private:
  static constexpr int kInline = 128;
  template <int N>
  struct TCopy {
    TOperandCell cells[N];
    std::int32_t types[N];
    void* addresses[N];
  };
  template <typename T>
  static void Copy(const T* from, T* to, int n) {
    std::memcpy(to, from, static_cast<std::size_t>(n) * sizeof(T));
  }
  TOperandCell* Cells() { return heap_ ? heap_->cells : inline_.cells; }
  std::int32_t* Types() { return heap_ ? heap_->types : inline_.types; }
  void** Addresses() { return heap_ ? heap_->addresses : inline_.addresses; }

  int top_;
  std::int32_t busTop_;
  std::int16_t extraCells_;
  TOperandCell instruction_;
  TCopy<kInline> inline_;
  std::unique_ptr<TCopy<BusCells>> heap_;
};

}  // namespace kv
