#pragma once
// The operand bus: one global stack of 10-byte cells shared by the opcode handlers and the
// statement modules.
//
//   cell 0         header: Tag = ArgBase (first cell of the statement being dispatched),
//                  payload word 0 = ArgEnd (its last argument cell)
//   cells 1..1023  operands, cell 1 at the bottom; BusTop = the topmost used (0: empty)
//   BusAddress[i]      where the variable of cell i lives (the typed places of tag::)
//   BusElementType[i]  that variable's element type (11, 12, 13, 32 or a module's code)
//
// String cells (tag 98 and the string-variable tags) own their heap string; whoever
// consumes such a cell frees it.
#include <cstdint>

#include "runtime/image/operand_cell.h"

namespace kv {

inline constexpr int BusCells = 1024;

// Where the bus reads and writes variables: the variable store puts itself here.
class TBusVariables {
 public:
  virtual ~TBusVariables() = default;
  // A fresh copy of string variable `code` (nil for the empty text); the caller owns it.
  virtual PHeapStr CopyString(int code) = 0;
  // Stores the string into variable `code`, taking ownership of it.
  virtual void TakeString(int code, PHeapStr s) = 0;
  virtual double GetNumber(int code) = 0;
  virtual void SetNumber(int code, double value) = 0;
  virtual double GetV(int n) = 0;
  virtual void SetV(int n, double value) = 0;
  // Stores the string into the string-typed variable at `address`, taking ownership of it.
  virtual void StoreTypedString(void* address, PHeapStr s) = 0;
  // Writes element `number` of the kind (1..4, 12; negative for reversed) from three cells.
  virtual void SetElement(int kind, int number, const TOperandCell* values) = 0;
  // Loads the typed places (TypedAtOffset, DeclaredVariable, ArrayElement, TypedVariable)
  // into the cell at `index`, setting BusAddress and BusElementType; false on an error
  // already reported.
  virtual bool LoadTyped(const TOperandCell& instruction, int index) = 0;
};

struct TOperandBus {
  TOperandCell Cells[BusCells] = {};
  int32_t BusTop = 0;
  void* BusAddress[BusCells] = {};
  int32_t BusElementType[BusCells] = {};
  int16_t ExtraCells = 0;
  TOperandCell CurrentInstruction = {};

  int16_t ArgBase() const { return Cells[0].Tag; }
  void SetArgBase(int v) { Cells[0].Tag = static_cast<int16_t>(v); }
  int16_t ArgEnd() const { return Cells[0].Word(0); }
  void SetArgEnd(int v) { Cells[0].SetWord(0, static_cast<int16_t>(v)); }
  TOperandCell& operator[](int i) { return Cells[i]; }
};

// The run-time's one bus.
extern TOperandBus OperandBus;

// Pushing past cell 1023 raises this; the interpreter reports it as a run-time error.
struct BusOverflow {};

// Installs the variable store the bus reads and writes; returns the previous one.
TBusVariables* SetBusVariables(TBusVariables* variables);
// The one installed (nil: none); the interpreter reads the store's numbers directly when it
// is the variable store itself.
extern TBusVariables* InstalledBusVariables;

inline bool BusTagIsString(int t) { return t == tag::String || tag::IsStringVariable(t); }
[[gnu::always_inline]] inline bool BusTagIsTyped(int t) {
  return t == tag::TypedAtOffset || t == tag::ArrayElement || t == tag::TypedVariable;
}

// Inline: the opcode handlers ask this of nearly every operand.
inline bool BusCellIsNumber(int i) {
  const int t = OperandBus.Cells[i].Tag;
  if (t == tag::Number) return true;
  if (t < tag::LastErrorNumber) return false;
  if (BusTagIsTyped(t)) return OperandBus.BusElementType[i] != elem::String;
  return true;
}

[[gnu::always_inline]] inline bool BusCellIsString(int i) {
  const int t = OperandBus.Cells[i].Tag;
  if (t < tag::GlobalStringFirst) return t == tag::String;  // numbers first: the common case
  if (t <= tag::FrameStringLast) return true;
  return BusTagIsTyped(t) && OperandBus.BusElementType[i] == elem::String;
}

// Turns CurrentInstruction (code above 100 in absolute value) into a bus cell.
void QelPushOperand();
// Stores the result cells from ArgBase up to below BusTop into their variables.
void BusWriteBack();
// Frees the strings of cells from..to (inclusive) and clears their tags.
void BusFreeCells(int from, int to);

}  // namespace kv
