/*
 * Moves variable values between the variable store and the global operand stack. QelPushOperand
 * sorts the current instruction by its tag and pushes a new cell, replaces the top one or relabels
 * it; BusWriteBack later walks a statement's result cells and uses each tag to pick the store
 * call. Both reach variables through Vars(), which falls back to a do-nothing store. A string has
 * one owner at a time, so each transfer empties the cell or frees what it held.
 */
#include "runtime/vm/operand_bus.h"

#include <algorithm>
#include <cmath>

namespace kv {

TOperandBus OperandBus;

namespace {

// With no store installed variables read as nothing and writes go nowhere.
class TNoVariables final : public TBusVariables {
 public:
  PHeapStr CopyString(int) override { return nullptr; }
  // Ownership arrives with the call, so even a discarded string has to be disposed of here.
  void TakeString(int, PHeapStr s) override { HeapStrDispose(s); }
  double GetNumber(int) override { return 0; }
  void SetNumber(int, double) override {}
  double GetV(int) override { return 0; }
  void SetV(int, double) override {}
  void StoreTypedString(void*, PHeapStr s) override { HeapStrDispose(s); }
  void SetElement(int, int, const TOperandCell*) override {}
  bool LoadTyped(const TOperandCell&, int) override { return false; }
};

TNoVariables gNoVariables;

TBusVariables& Vars() {
  return InstalledBusVariables ? *InstalledBusVariables : gNoVariables;
}

// Index of a new top cell.
int NewTop() {
  // Checked before BusTop moves: 1022 still yields cell 1023, while 1023 throws and leaves the bus
  // unchanged.
  if (OperandBus.BusTop >= BusCells - 1) throw BusOverflow{};
  return ++OperandBus.BusTop;
}

// The top cell, consumed and replaced (a cell below the statement word's value). In damaged
// code the offset or index there may be a string: it is freed and reads as 0.
int ReplaceTop() {
  if (OperandBus.BusTop >= 1) {
    const int i = OperandBus.BusTop;
    // The string goes first, since overwriting the cell would lose the only pointer to it.
    if (BusCellIsString(i)) {
      BusFreeCells(i, i);
      OperandBus.Cells[i] = MakeCell(tag::Number, 0);
    }
    return i;
  }
  const int i = NewTop();  // nothing to consume: a missing value
  OperandBus.Cells[i] = MakeCell(tag::Number, UndefinedValue);
  return i;
}

// The upper limit keeps VVariableFromBus + n within a 16-bit tag. NaN fails both comparisons and
// gives 0, meaning no variable, as does 0.4, which rounds to 0.
int VNumber(const TOperandCell& c) {
  const double n = std::round(c.Number());
  return n >= 1 && n <= 32767 - tag::VVariableFromBus ? static_cast<int>(n) : 0;
}

}  // namespace

TBusVariables* InstalledBusVariables = nullptr;

// Ownership stays with the caller; passing the returned pointer back later restores the earlier
// store.
TBusVariables* SetBusVariables(TBusVariables* variables) {
  TBusVariables* old = InstalledBusVariables;
  InstalledBusVariables = variables;
  return old;
}

void QelPushOperand() {
  TOperandBus& bus = OperandBus;
  const TOperandCell in = bus.CurrentInstruction;
  const int code = in.Tag;
  TBusVariables& vars = Vars();
  if (code >= tag::GlobalStringFirst && code <= tag::StringStoreLast) {
    const int i = NewTop();
    bus.Cells[i].Tag = in.Tag;
    bus.Cells[i].SetHeapStr(vars.CopyString(code));
  } else if (code == tag::LastErrorNumber) {
    // Reading the last error number clears it.
    const int i = NewTop();
    SetNumberCell(bus.Cells[i], in.Tag, vars.GetNumber(code));
    vars.SetNumber(code, 0);
  } else if (code == tag::TypedAtOffset || code == tag::ArrayElement) {
    // The offset or index on top is replaced by the variable's value.
    const int i = ReplaceTop();
    // Only the tag changes, so the payload still holds the offset or index when LoadTyped is
    // called.
    bus.Cells[i].Tag = tag::TypedVariable;
    if (!vars.LoadTyped(in, i)) {
      bus.Cells[i].SetNumber(0);
      // An element type left from an earlier use of this cell could be String, and the 0 would
      // then be taken for a heap pointer.
      bus.BusElementType[i] = elem::Double;
    }
  } else if (code == tag::DeclaredVariable || code == tag::TypedVariable) {
    const int i = NewTop();
    bus.Cells[i] = in;
    if (!vars.LoadTyped(in, i)) bus.BusElementType[i] = elem::Double;
  } else if (code == tag::VVariableFromBus) {
    // The variable's number comes from the stack: 2.6 on top reads V number 3.
    const int i = ReplaceTop();
    const int n = VNumber(bus.Cells[i]);
    bus.Cells[i] = n ? MakeCell(tag::VVariable(n), vars.GetV(n))
                     : MakeCell(tag::Number, UndefinedValue);
  } else if (code > tag::VVariableFromBus) {
    const int i = NewTop();
    SetNumberCell(bus.Cells[i], in.Tag, vars.GetV(code - tag::VVariableFromBus));
  } else if (code >= tag::GlobalNumberFirst && code < tag::VVariableFromBus) {
    const int i = NewTop();
    SetNumberCell(bus.Cells[i], in.Tag, vars.GetNumber(code));
  } else if (in.HasOperand() || bus.BusTop < 1) {
    // On an empty bus even a word without an operand gets a cell, there being no value to label.
    const int i = NewTop();
    bus.Cells[i] = in;
  } else {
    // No operand of its own: the word labels the value computed before it.
    bus.Cells[bus.BusTop].Tag = in.Tag;
  }
}

void BusWriteBack() {
  TOperandBus& bus = OperandBus;
  TBusVariables& vars = Vars();
  try {
    for (int i = bus.ArgBase(); i >= 1 && i < bus.BusTop && i < BusCells; ++i) {
      TOperandCell& c = bus.Cells[i];
      const int t = c.Tag;
      if (t < tag::GlobalStringFirst - 1) {
        const double n = c.Number();
        if (i + 3 < BusCells && n > 0 && n < 32767)
          vars.SetElement(t, static_cast<int>(std::lround(n)), &bus.Cells[i + 1]);
        // The three value cells are skipped even if the element was rejected, or they would be
        // stored as variables: a group at cell 5 continues at 9.
        i += 3;
      } else if (t <= tag::FrameStringLast) {
        PHeapStr s = c.HeapStr();
        // Emptied before the hand-over, so a throw from the store cannot leave two owners.
        c.SetHeapStr(nullptr);
        vars.TakeString(t, s);
      } else if (t == tag::TypedVariable && bus.BusElementType[i] == elem::String) {
        PHeapStr s = c.HeapStr();
        c.SetHeapStr(nullptr);
        vars.StoreTypedString(bus.BusAddress[i], s);
      } else if (t <= tag::FrameNumberLast) {
        vars.SetNumber(t, c.Number());
      } else if (t > tag::VVariableFromBus) {
        vars.SetV(t - tag::VVariableFromBus, c.Number());
      }
    }
  } catch (...) {
    // Cells stored before the throw stay stored, later ones are not, and the exception goes no
    // further.
    bus.BusTop = 0;
    bus.SetArgBase(0);
  }
}

void BusFreeCells(int from, int to) {
  // Starting at 1 protects the header cell, whose tag is ArgBase.
  for (int i = std::max(from, 1); i <= to && i < BusCells; ++i) {
    if (BusCellIsString(i)) {
      PHeapStr s = OperandBus.Cells[i].HeapStr();
      HeapStrFree(s);
      OperandBus.Cells[i].SetHeapStr(nullptr);
    }
    // Cleared last, because BusCellIsString decides by the tag.
    OperandBus.Cells[i].Tag = 0;
  }
}

}  // namespace kv
