#pragma once
// A module statement put on the operand bus as the interpreter leaves it for a dispatcher: the
// statement word in the first cell, its operands after it. The modules' tests build their
// statements with it, naming the cells by op:: and tag::, and name the statement in their
// failure messages by Text(). A list of operands without a word (the parameters a control
// reads) starts empty (TStatementBus(), At(first)).
//
// The builder keeps the strings given to it; each placing puts copies of them on the bus, so a
// statement may be run again, and its end frees what its last placing left there.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/image/instruction_names.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_args.h"

namespace kv::test {

// Operand cells as the interpreter pushes them.
inline TOperandCell NumCell(double v) { return MakeCell(tag::Number, v); }
inline TOperandCell WordCell(int16_t t, double v = 0) { return MakeCell(t, v); }
// A string operand owning a new heap string.
inline TOperandCell StrCell(std::string_view s) {
  TOperandCell c = MakeCell(tag::String, 0);
  c.SetHeapStr(HeapStrNew(s));
  return c;
}

class TStatementBus {
 public:
  // An empty list from cell 1 (its first cell may be given as the word).
  TStatementBus() = default;
  // A statement whose word cell holds `word` (a statement's word: 100 + its keyword code).
  explicit TStatementBus(int word, double payload = 0, int first = 1) : first_(first) { Tag(word, payload); }
  // An empty list from cell `first`.
  static TStatementBus At(int first) {
    TStatementBus b;
    b.first_ = first;
    return b;
  }
  TStatementBus(TStatementBus&& other) noexcept { *this = std::move(other); }
  TStatementBus& operator=(TStatementBus&& other) noexcept {
    if (this == &other) return *this;
    Release();
    first_ = other.first_;
    placed_ = other.placed_;
    cells_ = std::move(other.cells_);
    texts_ = std::move(other.texts_);
    places_ = std::move(other.places_);
    other.cells_.clear();
    other.placed_ = false;
    return *this;
  }
  // A copy holds copies of the strings; it has placed nothing yet.
  TStatementBus(const TStatementBus& other)
      : first_(other.first_), cells_(other.cells_), texts_(other.texts_), places_(other.places_) {
    for (TOperandCell& c : cells_)
      if (BusTagIsString(c.Tag) && c.HeapStr()) c.SetHeapStr(HeapStrDup(c.HeapStr()));
  }
  TStatementBus& operator=(const TStatementBus& other) {
    if (this != &other) *this = TStatementBus(other);
    return *this;
  }
  ~TStatementBus() { Release(); }

  // The statement word given again (the operands stay).
  TStatementBus& SetWord(int word, double payload = 0) {
    cells_[0] = MakeCell(static_cast<int16_t>(word), payload);
    texts_[0] = CellText(cells_[0]);
    return *this;
  }
  // One cell of any tag.
  TStatementBus& Tag(int t, double payload = 0) { return Cell(MakeCell(static_cast<int16_t>(t), payload)); }
  TStatementBus& Num(double v) { return Cell(NumCell(v)); }
  TStatementBus& Str(std::string_view s) { return Cell(StrCell(s)); }
  // A named parameter: the name, the separator word, the value.
  TStatementBus& Param(std::string_view name, double v) { return Str(name).Tag(op::WordEqual).Num(v); }
  TStatementBus& Param(std::string_view name, std::string_view v) { return Str(name).Tag(op::WordEqual).Str(v); }
  // A variable the statement writes: its cell and the place the bus gives for it.
  TStatementBus& Var(int t, void* address, int32_t element, double payload = 0) {
    Tag(t, payload);
    places_.push_back({static_cast<int>(cells_.size()) - 1, address, element});
    return *this;
  }
  // An element as the interpreter pushes it: its kind with the number, then its three values.
  TStatementBus& Elem(int kind, double number, double a, double b, double c) {
    Tag(kind, number);
    Tag(0, a);
    Tag(0, b);
    return Tag(0, c);
  }
  // A cell as it is; the builder takes over a string the cell holds.
  TStatementBus& Cell(const TOperandCell& c) {
    cells_.push_back(c);
    texts_.push_back(BusTagIsString(c.Tag) && c.HeapStr()
                         ? (c.Tag == tag::String ? std::string("String") : TagName(c.Tag)) + " \"" +
                               HeapStrToStr(c.HeapStr()) + "\""
                         : CellText(c));
    return *this;
  }
  TStatementBus& Cells(const std::vector<TOperandCell>& cells) {
    for (const TOperandCell& c : cells) Cell(c);
    return *this;
  }
  // The cells given, the word first.
  const std::vector<TOperandCell>& Cells() const { return cells_; }

  int First() const { return first_; }
  int Last() const { return first_ + static_cast<int>(cells_.size()) - 1; }

  // The cells put on the bus from First() with ArgBase .. ArgEnd around them (BusTop at the
  // end), `after` cells past the end (a closing module call).
  void Place(const std::vector<TOperandCell>& after = {}) {
    for (size_t i = 0; i < cells_.size(); ++i) {
      const int at = first_ + static_cast<int>(i);
      OperandBus.Cells[at] = cells_[i];
      if (BusTagIsString(cells_[i].Tag) && cells_[i].HeapStr()) OperandBus.Cells[at].SetHeapStr(HeapStrDup(cells_[i].HeapStr()));
      OperandBus.BusAddress[at] = nullptr;
      OperandBus.BusElementType[at] = 0;
    }
    for (const TPlace& p : places_) {
      OperandBus.BusAddress[first_ + p.Cell] = p.Address;
      OperandBus.BusElementType[first_ + p.Cell] = p.Element;
    }
    for (size_t i = 0; i < after.size(); ++i) OperandBus.Cells[Last() + 1 + static_cast<int>(i)] = after[i];
    OperandBus.SetArgBase(first_);
    OperandBus.SetArgEnd(Last());
    OperandBus.BusTop = Last();
    placed_ = true;
  }
  // Places the statement and runs `dispatch` over it; the error byte it left.
  int Run(void (*dispatch)()) {
    Place();
    dispatch();
    return ErrorByte;
  }
  // Places the cells and gives them as a list of parameters: every cell an operand.
  TStatementArgs Params() {
    Place();
    return TStatementArgs(first_ - 1, Last());
  }
  // Whether the string of bus cell i has been taken out of it.
  static bool Consumed(int i) { return OperandBus.Cells[i].HeapStr() == nullptr; }

  // The statement as the failure messages name it: its cells by their names.
  std::string Text() const {
    std::string out;
    for (const std::string& t : texts_) out += (out.empty() ? "" : " | ") + t;
    return out;
  }

 private:
  struct TPlace {
    int Cell;
    void* Address;
    int32_t Element;
  };
  // Frees the builder's strings and what its last placing left on the bus.
  void Release() {
    if (placed_) BusFreeCells(first_, Last());
    for (TOperandCell& c : cells_) {
      if (!BusTagIsString(c.Tag) || !c.HeapStr()) continue;
      PHeapStr s = c.HeapStr();
      HeapStrFree(s);
      c.SetHeapStr(nullptr);
    }
    placed_ = false;
  }
  int first_ = 1;
  bool placed_ = false;
  std::vector<TOperandCell> cells_;
  std::vector<std::string> texts_;
  std::vector<TPlace> places_;
};

// The module start and stop words alone on the bus, run by `dispatch`.
inline void RunModuleWord(int word, void (*dispatch)()) {
  BusFreeCells(1, 1);
  OperandBus.Cells[1] = MakeCell(static_cast<int16_t>(word), 0);
  OperandBus.SetArgBase(1);
  OperandBus.SetArgEnd(1);
  dispatch();
}

}  // namespace kv::test
