// The entries of the decoded form at work. An entry of several cells keeps its operands in
// registers and writes the bus as its last cell leaves it; where a cell would take another
// way, the bus is written as the cells before it leave it and the loop goes on from there.
#include <algorithm>
#include <cstring>

#include "runtime/vm/execution_form.h"
#include "runtime/image/kvx.h"
#include "runtime/vm/frames.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/light_frames.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/opcodes_inline.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/typed_places.h"
#include "runtime/vm/statement_end.h"
#include "runtime/vm/variables.h"

#define KV_INLINE [[gnu::always_inline]] inline
#define KV_INLINE_LAMBDA __attribute__((always_inline))

namespace kv {

namespace {

constexpr int32_t kRunCell = sizeof(TOperandCell);
constexpr int kStatementValues = 8;

// A fixed REAL or INTEGER array whose descriptor has been looked at.
struct TXArray {
  int32_t D = -1;
  int32_t Offset = 0;
  int32_t Count = 0;
  int32_t Type = 0;
  uint8_t* Base = nullptr;  // nullptr: not an array whose elements can be reached in place
};

// The arrays looked at last, kept from one statement to the next and across the PROCs and
// RETURNs between them: nothing the statements, the pushes and a plain PROC or RETURN do in
// place declares, sizes or frees an array. They hold for the variable stores and data block
// they were found in, until anything else runs (a handler, a CALL, a module statement, an
// assignment the form does not make itself), which drops them (QelRunEntries).
struct TXKeptArrays {
  bool Held = false;
  const TFrameStores* Stores = nullptr;
  const uint8_t* Block = nullptr;
  int64_t BlockSize = 0;
  TXArray Arrays[2];
};
TXKeptArrays KeptArrays;

KV_INLINE void DropKeptArrays() { KeptArrays.Held = false; }

// The tag of the cell a push of x makes.
KV_INLINE int16_t RunPushedTag(const TXPush& x) { return x.Tag; }

// The value the push of a REAL or INTEGER place reads, and what it notes of bus cell `cell`;
// false where the place is missing.
KV_INLINE bool ReadPlace(uint8_t* place, int32_t type, int cell, double& v) {
  if (!place) return false;
  TOperandBus& bus = OperandBus;
  bus.BusAddress[cell] = place;
  bus.BusElementType[cell] = type;
  if (type == elem::Int32) {
    int32_t k;
    std::memcpy(&k, place, sizeof k);
    v = k;
  } else {
    std::memcpy(&v, place, sizeof v);
  }
  return true;
}

// The value a push of x into cell i puts there, and what else the push notes of cell i (where
// a declared variable lies; that a literal has no element type); false, with nothing done,
// when the variable's place is missing or the cell's handler is no longer the plain push.
KV_INLINE bool PushedValue(const TXPush& x, int i, double& v) {
  TOperandBus& bus = OperandBus;
  // The commonest kinds first, without the table.
  if (x.Kind == TXOperand::Number) {
    v = QelNumberAt(x.Code);
    return true;
  }
  if (x.Kind == TXOperand::Constant) {
    v = x.K;
    bus.BusElementType[i] = 0;
    return true;
  }
  switch (x.Kind) {
    case TXOperand::Number: v = QelNumberAt(x.Code); return true;
    case TXOperand::V: v = QelVAt(x.Code - tag::VVariableFromBus); return true;
    case TXOperand::Word: v = x.K; return true;
    case TXOperand::Unchanged:
      if (OpcodeEntry(x.Code) != &QelOpPushUnchanged) return false;
      v = x.K;
      bus.BusElementType[i] = 0;
      return true;
    case TXOperand::Constant:
      v = x.K;
      bus.BusElementType[i] = 0;
      return true;
    case TXOperand::Typed: return ReadPlace(QelDataBlockNumber(x.Offset, QelLoadSize(x.Code)), x.Code, i, v);
    case TXOperand::Element: {
      int32_t type = 0;
      const double index = x.Index ? QelNumberAt(x.Index) : x.K;
      uint8_t* place = QelNumberElementPlace(x.Code, x.Offset, index, type);
      return ReadPlace(place, type, i, v);
    }
  }
  return false;
}

KV_INLINE void PutCell(int i, int16_t tag, double v) { SetNumberCell(OperandBus.Cells[i], tag, v); }

// A push of x as a cell of its own.
KV_INLINE bool Push(const TXPush& x, int& top) {
  if (top >= BusCells - 1) return false;
  const int i = top + 1;
  double v;
  if (!PushedValue(x, i, v)) return false;
  PutCell(i, RunPushedTag(x), v);
  OperandBus.BusTop = top = i;
  return true;
}

// a op b for operator k; false when the operation faults (its handler reports it).
template <int K>
KV_INLINE bool Apply(double a, double b, double& r) {
  constexpr int code = xop::OperatorCode(K);
  if constexpr (xop::IsComparison(K)) {
    r = QelCompareNumbers<code>(a, b) ? 1 : 0;
    return true;
  } else {
    return QelArithmetic<code>(a, b, r);
  }
}

// The tag of operator k's result cell: a number; a comparison leaves the lower cell's tag.
template <int K>
KV_INLINE int16_t ResultTag(int16_t lower) {
  return xop::IsComparison(K) ? lower : tag::Number;
}

// Operator k on the two top cells of the bus.
template <int K>
KV_INLINE bool Operator(int& top) {
  constexpr int code = xop::OperatorCode(K);
  if constexpr (xop::IsComparison(K)) return QelCompareOnNumbers<code>(top);
  else return QelBinaryOnNumbers<code>(top);
}

KV_INLINE bool IsNumberTarget(int t) {
  return (t >= tag::LastErrorNumber && t <= tag::GlobalNumberLast) ||
         (t >= tag::FrameNumberFirst && t <= tag::FrameNumberLast) || t > tag::VVariableFromBus;
}

// The store of a number or V variable that needs no growing of the store; false, with
// nothing done, otherwise.
KV_INLINE bool PutNumber(int t, double v) {
  if (t > tag::VVariableFromBus) {
    std::vector<double>& values = Variables.Current->Stores->Values;
    const size_t n = static_cast<size_t>(t - tag::VVariableFromBus);
    if (n > values.size()) return false;
    values[n - 1] = v;
    return true;
  }
  if (t <= tag::GlobalNumberLast) {
    if (t < tag::LastErrorNumber) return false;
    std::vector<double>& g = Variables.GlobalNumbers;
    const size_t i = static_cast<size_t>(t - tag::LastErrorNumber);
    if (i >= g.size()) return false;
    g[i] = v;
    return true;
  }
  if (t < tag::FrameNumberFirst || t > tag::FrameNumberLast) return false;
  TNextSub& f = *Variables.Current;
  const size_t i = static_cast<size_t>(t - tag::FrameNumberFirst);
  if (i >= f.Stores->Numbers.size()) {
    // A frame's numbers grow as the store grows them, only within the room they have.
    if (i >= f.Stores->Numbers.capacity()) return false;
    f.Stores->Numbers.resize(f.Stores->Numbers.capacity(), 0.0);
  }
  f.Stores->Numbers[i] = v;
  if (t > f.Stores->HighestNumber) f.Stores->HighestNumber = t;
  return true;
}

// The store of a number or V variable as the assignment's handler stores it, growing the
// store where PutNumber would not.
[[gnu::noinline]] void PutNumberGrowing(int t, double v) {
  if (t > tag::VVariableFromBus) QelVPut(t - tag::VVariableFromBus, v);
  else QelNumberPut(t, v);
}

// The assignment of the number on top (cell `top`) to the entry's target, as its handler's
// common case; false, with nothing done, where the handler takes another way.
KV_INLINE bool AssignTop(const TXOp& x, int& top) {
  if (top < 1 || BusCellIsString(top)) return false;
  const int t = x.AssignTarget;
  if (!IsNumberTarget(t)) DropKeptArrays();
  const bool put = IsNumberTarget(t)          ? PutNumber(t, OperandBus.Cells[top].Number())
                   : t == tag::ArrayElement ? QelAssignElementNumber(x.AssignOffset, top)
                                            : QelAssignNumberTo(t, x.AssignOffset, top);
  if (!put) return false;
  QelClearBusInline();
  top = 0;
  return true;
}

// The number r put into cell `top` (with `tag`) and assigned to the entry's target; false
// when the assignment is to run as it stands (the cell and the top are then written).
KV_INLINE bool AssignValue(const TXOp& x, int16_t tag, double r, int& top) {
  TOperandBus& bus = OperandBus;
  if (top == 1 && PutNumber(x.AssignTarget, r)) {
    // What emptying the bus leaves of the cell.
    TOperandCell& c = bus.Cells[1];
    c.SetNumber(r);
    c.Tag = 0;
    bus.BusTop = 0;
    bus.ExtraCells = 0;
    top = 0;
    return true;
  }
  PutCell(top, tag, r);
  bus.BusTop = top;
  return AssignTop(x, top);
}

// IF on the top cell: true when it jumps.
KV_INLINE bool If(int& top) {
  const bool jump = QelConditionFalse(QelTakeCondition());
  top = OperandBus.BusTop;
  return jump;
}

// The values of the two pushes of an entry into cells top + 1 and top + 2: 2, or how many
// pushes ran when the next one is to run from its cells (the bus is then written as they leave
// it).
KV_INLINE int TwoPushes(const TXOp& x, int& top, double& a, double& b) {
  const int t = top;
  if (t > BusCells - 3 || !PushedValue(x.X, t + 1, a)) return 0;
  if (!PushedValue(x.Y, t + 2, b)) {
    PutCell(t + 1, RunPushedTag(x.X), a);
    OperandBus.BusTop = top = t + 1;
    return 1;
  }
  return 2;
}

// X Y op: the result in cell t + 1 (with its tag); false when the operator faults and is to
// run as a cell of its own (the bus then holds both operands).
template <int K>
KV_INLINE bool PushPushApply(const TXOp& x, int& top, double a, double b, double& r, int16_t& tag) {
  const int t = top;
  if (!Apply<K>(a, b, r)) {
    PutCell(t + 1, RunPushedTag(x.X), a);
    PutCell(t + 2, RunPushedTag(x.Y), b);
    OperandBus.BusTop = top = t + 2;
    return false;
  }
  tag = ResultTag<K>(RunPushedTag(x.X));
  top = t + 1;
  return true;
}

// X op on the top cell: the result in that cell (with its tag); 0 when X is to run as a cell
// of its own, 1 when the operator is.
template <int K>
KV_INLINE int PushApply(const TXOp& x, int& top, double& r, int16_t& tag) {
  TOperandBus& bus = OperandBus;
  const int t = top;
  if (t < 1 || t > BusCells - 2 || BusCellIsString(t)) return 0;
  double b;
  if (!PushedValue(x.X, t + 1, b)) return 0;
  if (!Apply<K>(bus.Cells[t].Number(), b, r)) {
    PutCell(t + 1, RunPushedTag(x.X), b);
    bus.BusTop = top = t + 1;
    return 1;
  }
  tag = ResultTag<K>(bus.Cells[t].Tag);
  return 2;
}

// The entries with an operator: how many of their cells ran (0: none); `next` is set where
// the code goes on elsewhere.
template <int Group, int K>
KV_INLINE int32_t WithOperator(const TXOp& x, int& top, int32_t& next) {
  TOperandBus& bus = OperandBus;
  double a, b, r;
  int16_t tag = 0;
  if constexpr (Group == xop::Operator) {
    return Operator<K>(top) ? 1 : 0;
  } else if constexpr (Group == xop::PushOperator || Group == xop::PushOperatorAssign) {
    const int n = PushApply<K>(x, top, r, tag);
    const int32_t cells = x.X.Cells + 1;
    if (n < 2) return n ? x.X.Cells : 0;
    if constexpr (Group == xop::PushOperatorAssign) return AssignValue(x, tag, r, top) ? cells + 1 : cells;
    PutCell(top, tag, r);
    bus.BusTop = top;
    return cells;
  } else {
    const int pushed = TwoPushes(x, top, a, b);
    if (pushed < 2) return pushed ? x.X.Cells : 0;
    const int32_t cells = x.X.Cells + x.Y.Cells + 1;  // with the operator
    if (!PushPushApply<K>(x, top, a, b, r, tag)) return cells - 1;
    if constexpr (Group == xop::PushPushOperator) {
      PutCell(top, tag, r);
      bus.BusTop = top;
      return cells;
    } else if constexpr (Group == xop::PushPushAssign) {
      return AssignValue(x, tag, r, top) ? cells + 1 : cells;
    } else if constexpr (Group == xop::PushPushJumpAssign) {
      // The JUMP only moves the counter; the assignment it reaches runs here too.
      next = AssignValue(x, tag, r, top) ? x.Target + 1 : x.Target;
      return cells + 1;
    } else {
      static_assert(Group == xop::PushPushIf && xop::IsComparison(K));
      // IF takes the result; whatever lay below it goes with the statement.
      PutCell(top, tag, r);
      bus.BusTop = --top;
      if (top > 0) {
        QelClearBusInline();
        top = 0;
      }
      if (QelConditionFalse(r)) next = x.Target;
      return cells + 1;
    }
  }
}

// Copies a local the compiler may keep in a register back to the caller's variable on every
// way out of a function.
template <class T>
struct TCopyBack {
  T& to;
  const T& from;
  ~TCopyBack() { to = from; }
};

// Whether something outside the loop asked the work to end (KV_BreakQEL on another thread).
KV_INLINE bool EndAsked() { return *static_cast<volatile uint8_t*>(&EndOfWork) != 0; }

// After a handler ran with the counter at `after` (a byte offset): false, with exit Changed,
// when it changed the code, the variables' store or the table; else `idx` is where the counter
// went.
KV_INLINE bool GoOn(const TXCode& code, int32_t& idx, TXExit& exit) {
  TKVX* const p = code.Program;
  exit = TXExit::Changed;
  if (Program.get() != p || OpcodeTableVersion != code.TableVersion || !QelBusReadsStore()) return false;
  if (!code.Holds(p->CodeStore, p->CodeBase)) return false;
  const int32_t pc = p->PC;
  if (pc < 0 || pc % kRunCell != 0) return false;
  idx = pc / kRunCell;
  return true;
}

// After a handler ran: false, with `exit` set, when the work ended or the entries cannot go on
// where the handler left the counter; else `idx` is that place.
KV_INLINE bool GoOnUnlessEnded(const TXCode& code, int32_t& idx, TXExit& exit) {
  if (EndOfWork) {
    exit = TXExit::Ended;
    return false;
  }
  return GoOn(code, idx, exit);
}

constexpr int32_t kStatementDone = -2;

// Whether the separators' handlers are the plain push; the call's is looked at with them,
// both again only when the table changes.
[[gnu::noinline]] void CheckTable(const TXModuleStatement& m) {
  m.SeparatorsUsual = true;
  for (int k = 0; k < m.UnchangedCount; ++k)
    if (OpcodeEntry(m.Unchanged[k]) != &QelOpPushUnchanged) m.SeparatorsUsual = false;
  m.PlanUsual = m.SeparatorsUsual && m.Plan.Run && OpcodeEntry(op::ModuleCall) == &QelModuleCall;
  m.TableChecked = OpcodeTableVersion;
}

KV_INLINE bool SeparatorsUsual(const TXModuleStatement& m) {
  if (m.TableChecked != OpcodeTableVersion) CheckTable(m);
  return m.SeparatorsUsual;
}

// The cells the pushes of m make, its variables read as the store reads them.
KV_INLINE const TOperandCell* ModuleCells(const TXModuleStatement& m) {
  for (int k = 0; k < m.VariableCount; ++k) {
    TOperandCell& c = m.Cells[m.VariableAt[k]];
    c.SetNumber(c.Tag > tag::VVariableFromBus ? QelVAt(c.Tag - tag::VVariableFromBus) : QelNumberAt(c.Tag));
  }
  return m.Cells;
}

// Whether m's plan may run where the call's handler would find everything as the plan expects
// it: no error pending, no results of an earlier call counted in, the module's table entry as
// it was (and nothing below that the end of the call would go on with, which the caller sees
// to).
KV_INLINE bool PlanMayRun(const TXModuleStatement& m) {
  return m.PlanUsual && ErrorByte == 0 && OperandBus.ExtraCells == 0 &&
         m.Entry->Dispatcher == m.Dispatcher && m.Entry->Planner == m.Planner;
}

// The bus as the call leaves it after m's plan ran with its word at cell `word` (its marks
// set), where it gave a value or the statement alone drops the cells below it.
[[gnu::noinline]] void LeavePlannedValue(const TXModuleStatement& m, int word, const TOperandCell& result) {
  TOperandBus& bus = OperandBus;
  int end = word - 1;
  if (result.Tag != 0) {
    bus.Cells[word] = result;
    bus.BusAddress[word] = nullptr;
    bus.BusElementType[word] = 0;
    bus.Cells[word + 1].Tag = 0;
    bus.SetArgEnd(word + 1);
    end = word;
  }
  if (m.Alone && end > 0) {
    BusFreeCells(1, end);
    end = 0;
  }
  bus.BusTop = end;
}

// The bus as the call leaves it after m's plan ran with its word at cell `word`: the
// statement's cells given back, the value in the word's cell, the top where the value is
// (below it when the statement is alone or gives none). ExtraCells stays 0, as a plan runs
// only where it is.
// Instruction false: the call's cell is left for the caller to make the current instruction.
template <bool Instruction = true>
KV_INLINE void LeavePlannedCall(const TXModuleStatement& m, int word, const TOperandCell& result) {
  TOperandBus& bus = OperandBus;
  if constexpr (Instruction) bus.CurrentInstruction = m.Call;
  bus.SetArgBase(word);
  bus.SetArgEnd(word);
  bus.BusTop = word - 1;
  if (result.Tag != 0 || (word != 1 && m.Alone)) [[unlikely]]
    LeavePlannedValue(m, word, result);
}

// The numbers of the frame where a plan reads those of m in place (each has been assigned);
// nullptr where one has not.
KV_INLINE const double* FrameReadable(const TXModuleStatement& m) {
  const TFrameStores& f = *Variables.Current->Stores;
  const int64_t readable =
      std::min<int64_t>(f.HighestNumber, tag::FrameNumberFirst - 1 + static_cast<int64_t>(f.Numbers.size()));
  return m.HighestFrame <= readable ? f.Numbers.data() : nullptr;
}

// The Module entry at `idx`, the bus's top at `top`: how many of its cells ran, the pushes
// alone when the call is to run from its cell (the module's dispatcher takes it there);
// kStatementDone when the whole statement ran (`idx` is then where the counter went); -1 when
// the entries are to be left with `exit` as after a handler.
[[gnu::noinline]] int32_t RunModuleStatement(const TXModuleStatement& m, const TXCode& code, int32_t& idx,
                                             const int top, TXExit& exit) {
  TOperandBus& bus = OperandBus;
  const int n = m.Count;
  if (top + n + 1 > BusCells - 1 || !SeparatorsUsual(m)) return 0;
  const TOperandCell* const cells = ModuleCells(m);
  const int16_t below = top > 0 ? bus.Cells[top].Tag : int16_t{0};
  TOperandCell result;
  const double* frame = nullptr;
  const bool planned = below != tag::OpenArgList && below != tag::ModuleCall && PlanMayRun(m) &&
                       (m.HighestFrame < tag::FrameNumberFirst || (frame = FrameReadable(m))) &&
                       m.Plan.Run(m.Plan, cells, frame, result);
  if (!planned) {
    for (int k = 0; k < n; ++k) {
      bus.Cells[top + 1 + k] = cells[k];
      if (m.NoElementType[k]) bus.BusElementType[top + 1 + k] = 0;
    }
    bus.BusTop = top + n;
    return n;
  }
  LeavePlannedCall(m, top + 1, result);
  const int32_t after = (idx + n + 1) * kRunCell;
  code.Program->PC = after;
  const bool ran = QelModuleStatementEndRan();
  if (EndOfWork) {
    exit = TXExit::Ended;
    return -1;
  }
  // Neither the plan (a module's run without the bus, which leaves the code and the tables
  // alone) nor a statement end that ran nothing changes what the entries rely on.
  if (!ran) {
    idx += n + 1;
    return kStatementDone;
  }
  return GoOn(code, idx, exit) ? kStatementDone : -1;
}

// --- a statement run whole ---------------------------------------------------------------

// The operands of a statement's steps where they lie.
struct TXPlaces {
  const double* Frame;
  const double* Globals;
  double* Values;
};

template <int Source>
KV_INLINE double StepOperand(const TXStep& s, int16_t at, const TXPlaces& p) {
  if constexpr (Source == xstep::Frame) return p.Frame[at];
  else if constexpr (Source == xstep::Global) return p.Globals[at];
  else if constexpr (Source == xstep::Value) return p.Values[at];
  else return s.K;
}

// A read step: false where the push would take another way.
[[gnu::noinline]] bool StepRead(const TXStep& s, const TXPlaces& p) {
  double& v = p.Values[s.Dst];
  switch (s.Op) {
    case xstep::ReadFrame: v = p.Frame[s.A]; return true;
    case xstep::ReadGlobal: v = p.Globals[s.A]; return true;
    case xstep::ReadConstant: v = s.K; return true;
    case xstep::ReadV: v = QelVAt(s.A); return true;
    case xstep::ReadTyped: return ReadPlace(QelDataBlockNumber(s.Offset, s.B == elem::Int32 ? 4 : 8), s.B, s.Cell, v);
    case xstep::ReadElement: {
      int32_t type = 0;
      uint8_t* place = QelNumberElementPlace(s.B, s.Offset, s.A ? QelNumberAt(s.A) : s.K, type);
      return ReadPlace(place, type, s.Cell, v);
    }
    default: return false;
  }
}

// The number assigned to the statement's target from bus cell 1 .. its values, as the
// assignment's handler and the emptying of the bus leave them; false, with nothing assigned,
// where the handler takes another way.
[[gnu::noinline]] bool StatementAssign(const TXStatement& st, const double* values) {
  TOperandBus& bus = OperandBus;
  const int top = st.Values;
  for (int i = 1; i <= top; ++i) SetNumberCell(bus.Cells[i], st.Tags[i - 1], values[i - 1]);
  if (st.End == xend::Element) {
    bus.Cells[2].SetNumber(st.ArrayCell);
    bus.BusElementType[2] = 0;
  }
  const bool put = st.End == xend::Element ? QelAssignElementNumber(st.AssignOffset, top)
                                           : QelAssignNumberTo(st.AssignTarget, st.AssignOffset, top);
  if (!put) return false;
  for (int i = 1; i <= top; ++i) bus.Cells[i].Tag = 0;
  bus.ExtraCells = 0;
  return true;
}

enum class TXChain { Other, Entry, Ended };

// The cell a run of statements has made the current instruction last (a module call's, a
// SUB's, a SUBEND's), written there once, as the run ends (QelRunEntries) or before anything
// in it that may run a handler: nothing else the run calls reads it.
const void* PendingInstruction = nullptr;

KV_INLINE void WriteCurrentInstruction() {
  if (PendingInstruction) CopyCell(OperandBus.CurrentInstruction, PendingInstruction);
  PendingInstruction = nullptr;
}

// Whether the string handlers whose work the statements do in place are in the table.
KV_INLINE bool StringHandlersHold() {
  static uint32_t seen = ~0u;
  static bool hold = false;
  if (seen != OpcodeTableVersion) {
    hold = QelStringHandlersHold();
    seen = OpcodeTableVersion;
  }
  return hold;
}


// Whether a Call entry may run as its CALL's handler would run it.
KV_INLINE bool CallMayRunHere(const TXCallStatement& c) {
  return c.Count <= BusCells - 3 && OpcodeEntry(op::Call) == &QelOpCall && StringHandlersHold();
}

// Where the statements read the numbers of the frame and the global numbers; read again
// after an assignment that may have moved them.
struct TXNumbers {
  TNextSub* Frame;
  double* Numbers;
  int64_t FrameCount;
  const double* Globals;
  size_t GlobalCount;
  uint8_t* Block;  // the frame's data block; nullptr before the variables are made
  int64_t BlockSize;
  // The highest number of the frame a statement may read in place (below it every number of
  // the frame has been assigned and lies in the store).
  int32_t Readable;
  // Where the frame keeps the highest number assigned (its stores' HighestNumber, or a light
  // frame's Highest).
  int32_t* Highest;
  // Where the end of a statement finds whether it has anything to do: set with the module
  // services, which nothing a statement does in place sets.
  const volatile uint8_t* PumpIdle;
  const volatile uint8_t* EventFlag;

  KV_INLINE void Read() {
    Frame = Variables.Current;
    Numbers = Frame->Stores->Numbers.data();
    FrameCount = static_cast<int64_t>(Frame->Stores->Numbers.size());
    Globals = Variables.GlobalNumbers.data();
    GlobalCount = Variables.GlobalNumbers.size();
    Block = VariablesCreated ? Frame->Stores->DataBlock : nullptr;
    BlockSize = Frame->Stores->DataBlockSize;
    Readable = static_cast<int32_t>(std::min<int64_t>(Frame->Stores->HighestNumber, tag::FrameNumberFirst - 1 + FrameCount));
    Highest = &Frame->Stores->HighestNumber;
    // The arrays kept where they were found in these stores and this data block; else none.
    TXKeptArrays& k = KeptArrays;
    if (!k.Held || k.Stores != Frame->Stores || k.Block != Block || k.BlockSize != BlockSize) {
      k.Stores = Frame->Stores;
      k.Block = Block;
      k.BlockSize = BlockSize;
      Forget();
      k.Held = true;
    }
    PumpIdle = StatementEndPumpIdle;
    EventFlag = StatementEndEventFlag;
  }

  // The numbers of the frame a CALL or a return made current (the variables were made, the
  // module services' flags stay where they are). GlobalsMoved: the global numbers may have
  // grown (a result put into one); a CALL puts its arguments into the callee's numbers alone.
  template <bool GlobalsMoved>
  KV_INLINE void Enter() {
    Frame = Variables.Current;
    TFrameStores& s = *Frame->Stores;
    Numbers = s.Numbers.data();
    FrameCount = static_cast<int64_t>(s.Numbers.size());
    if constexpr (GlobalsMoved) {
      Globals = Variables.GlobalNumbers.data();
      GlobalCount = Variables.GlobalNumbers.size();
    }
    Block = s.DataBlock;
    BlockSize = s.DataBlockSize;
    Readable = static_cast<int32_t>(std::min<int64_t>(s.HighestNumber, tag::FrameNumberFirst - 1 + FrameCount));
    Highest = &s.HighestNumber;
    // Another frame's stores (its own, or its caller's for a procedure, never those left):
    // no array kept is of them.
    DropKeptArrays();
    Forget();
  }

  // The numbers of light frame f, which a CALL entered or a return made current: no frame, no
  // data block, no array (whatever would look at them makes the light frames real first).
  KV_INLINE void EnterLight(TXLightFrame& f) {
    Frame = nullptr;
    Numbers = f.Number;
    FrameCount = TXLightFrame::Numbers;
    Block = nullptr;
    BlockSize = 0;
    // Never above the numbers it holds: a store past them makes the frames real.
    Readable = f.Highest;
    Highest = &f.Highest;
  }
  // The same from the numbers of another light frame.
  KV_INLINE void EnterLightFromLight(TXLightFrame& f) {
    Numbers = f.Number;
    Readable = f.Highest;
    Highest = &f.Highest;
  }


  // Fixed arrays whose descriptor has been looked at (KeptArrays): they hold until a handler
  // or a slow read runs (Forget).
  using TArray = TXArray;
  TArray* const Arrays = KeptArrays.Arrays;

  // A descriptor no statement names: the next look at either array looks it up (which sets
  // every field).
  static constexpr int32_t kForgotten = INT32_MIN;
  KV_INLINE void Forget() {
    Arrays[0].D = kForgotten;
    Arrays[1].D = kForgotten;
  }

  // Number variable `code`, as QelNumberAt reads it.
  KV_INLINE double Number(int code) const {
    if (code >= tag::FrameNumberFirst && code <= Readable) return Numbers[code - tag::FrameNumberFirst];
    return QelNumberAt(code);
  }

  // The place of a REAL (8 bytes) or INTEGER (4) at `offset` of the data block, as
  // QelDataBlockNumber finds it.
  KV_INLINE uint8_t* NumberPlace(int32_t offset, int32_t size) const {
    if (!Block || offset < 0 || int64_t{offset} + size > BlockSize) return nullptr;
    return Unmarked(Block + offset, size);
  }

  // Place `a` of the data block unless the block's kinds mark any of its `size` bytes.
  KV_INLINE uint8_t* Unmarked(uint8_t* a, int32_t size) const {
    const uint8_t* const kinds = a + BlockSize;
    if (size == 8) {
      uint64_t m;
      std::memcpy(&m, kinds, sizeof m);
      return m ? nullptr : a;
    }
    uint32_t m;
    std::memcpy(&m, kinds, sizeof m);
    return m ? nullptr : a;
  }

  // Element `index` of an array of `count`, rounded, from 1; 0 past either end.
  KV_INLINE static int32_t ElementNumber(double index, int32_t count) {
    if (index >= 1 && index <= count && index == static_cast<double>(static_cast<int32_t>(index)))
      return static_cast<int32_t>(index);
    const double x = std::round(index);
    return x >= 1 && x <= count ? static_cast<int32_t>(x) : 0;
  }

  // The place of element `index` (rounded, from 1) of a fixed REAL or INTEGER array of the
  // frame (descriptor d, its variable at `offset`) and the element type; nullptr for every
  // other array or element (QelNumberElementPlace and QelAssignElementNumber then look).
  KV_INLINE uint8_t* FixedElementPlace(int d, int32_t offset, double index, int32_t& type) {
    TArray& a = Arrays[d & 1];
    if (a.D != d || a.Offset != offset) LookAtArray(a, d, offset);
    if (!a.Base) return d < 0 ? nullptr : LookedUpElementPlace(d, offset, index, type);
    type = a.Type;
    const int32_t k = ElementNumber(index, a.Count);
    if (!k) return nullptr;
    const int32_t size = type == elem::Int32 ? 4 : 8;
    return Unmarked(a.Base + int64_t{k - 1} * size, size);
  }

  // Takes array d at `offset` into `a`; its Base stays nullptr unless every element lies in
  // the data block within reach of an offset, where FixedElementPlace reads them as
  // LookedUpElementPlace does.
  [[gnu::noinline]] void LookAtArray(TArray& a, int d, int32_t offset) const {
    a.D = d;
    a.Offset = offset;
    a.Base = nullptr;
    const std::vector<TVarDescriptor>& all = Frame->Stores->Descriptors;
    if (!Block || d < 0 || static_cast<size_t>(d) >= all.size() || offset < 0) return;
    const TVarDescriptor& desc = all[static_cast<size_t>(d)];
    if (desc.Count < 0 || desc.ModuleIndex != 0 || (desc.ElementType != elem::Double && desc.ElementType != elem::Int32))
      return;
    const int64_t end = int64_t{offset} + int64_t{desc.Count} * (desc.ElementType == elem::Int32 ? 4 : 8);
    if (end > BlockSize || end > INT32_MAX) return;
    a.Count = desc.Count;
    a.Type = desc.ElementType;
    a.Base = Block + offset;
  }

  // The same place found from the descriptor on each call.
  [[gnu::noinline]] uint8_t* LookedUpElementPlace(int d, int32_t offset, double index, int32_t& type) const {
    const std::vector<TVarDescriptor>& all = Frame->Stores->Descriptors;
    if (d < 0 || static_cast<size_t>(d) >= all.size()) return nullptr;
    const TVarDescriptor& desc = all[static_cast<size_t>(d)];
    type = desc.ElementType;
    if (desc.Count < 0 || desc.ModuleIndex != 0 || (type != elem::Double && type != elem::Int32)) return nullptr;
    const int32_t k = ElementNumber(index, desc.Count);
    if (!k) return nullptr;
    const int32_t size = type == elem::Int32 ? 4 : 8;
    const int64_t at = int64_t{offset} + int64_t{k - 1} * size;
    return at <= INT32_MAX ? NumberPlace(static_cast<int32_t>(at), size) : nullptr;
  }
};

// =number of the frame: the value in its place and on the bus, as the cells leave them (the
// bus's cell left alone where the test fused with the step writes it next, as do the ways the
// test goes when it does not run whole).
template <bool Cell = true>
KV_INLINE void StoreFrameNumber(TXNumbers& n, const TXStatement& st, double r) {
  n.Numbers[st.FrameTarget] = r;
  // Readable is never above the highest number assigned.
  if (st.AssignTarget > n.Readable && st.AssignTarget > *n.Highest) {
    *n.Highest = st.AssignTarget;
    n.Readable = std::max<int32_t>(n.Readable, st.AssignTarget);
  }
  if constexpr (Cell) {
    TOperandCell& c = OperandBus.Cells[1];
    c.SetNumber(r);
    c.Tag = 0;
  }
  OperandBus.ExtraCells = 0;
}

// An element of a fixed array, stored as the assignment's handler stores it, with the three
// cells as it and the emptying of the bus leave them; false (nothing done) where the element's
// place is not one the form can reach.
KV_INLINE bool StoreFixedElement(TXNumbers& n, int16_t descriptor, int32_t offset, double arrayCell, double index,
                                 double r) {
  int32_t type = 0;
  uint8_t* place = n.FixedElementPlace(descriptor, offset, index, type);
  if (!place || offset < 0 || offset >= n.BlockSize) return false;
  if (type == elem::Int32) {
    const int32_t k = QelRoundInt(r);
    std::memcpy(place, &k, sizeof k);
  } else {
    std::memcpy(place, &r, sizeof r);
  }
  TOperandBus& bus = OperandBus;
  SetNumberCell(bus.Cells[1], 0, index);
  SetNumberCell(bus.Cells[2], 0, arrayCell);
  SetNumberCell(bus.Cells[3], 0, r);
  bus.BusAddress[2] = n.Block + offset;
  bus.BusElementType[2] = 0;
  bus.ExtraCells = 0;
  return true;
}

// Counts the runs of statements (RunStatements), from 1 on: what the opcode table and the
// module table hold stays as it is through one, until an assignment is handed to its handler,
// which starts another.
uint32_t StatementRuns = 0;

KV_INLINE uint32_t NextStatementRun() {
  if (++StatementRuns == 0) ++StatementRuns;
  return StatementRuns;
}

// m's plan run on the numbers `n` reads once RunPlanInPlace found it may run in this run of
// statements and the event flag is clear.
KV_INLINE bool RunPlanAgain(const TXModuleStatement& m, const TXNumbers& n, TOperandCell& result) {
  // The statement's check of what it reads covers these variables too; the plan reads the
  // numbers of the frame where they lie.
  for (int k = 0; k < m.CellVariables; ++k) {
    const int i = m.Index[k];
    const uint8_t source = m.Source[k];
    double v;
    if (source == xstep::Global)
      v = n.Globals[i];
    else if (source == xstep::VariableV)
      v = QelVAt(i);
    else
      v = QelNumberAt(i);
    m.Cells[m.VariableAt[k]].SetNumber(v);
  }
  return m.Plan.Run(m.Plan, m.Cells, n.Numbers, result);
}

// m's plan run on the numbers `n` reads, where nothing at the statement's end would run: false
// when the statement is to go its other way. The table, the handlers and the module's entry are
// looked at once in each run of statements `run`, and so are the error byte, the bus's extra
// cells and the pump: within a run nothing sets the error byte (a plan leaves it as it is; a
// handler that may starts another run), the statements and the calls they make only ever
// clear the extra cells, and the pump's state changes only where it runs. The event flag,
// which its source sets at any time, is read before each run of the plan.
KV_INLINE bool RunPlanInPlace(const TXModuleStatement& m, const TXNumbers& n, uint32_t run, TOperandCell& result) {
  if (m.UsualIn != run) {
    if (m.TableChecked != OpcodeTableVersion) CheckTable(m);
    if (!m.PlanUsual || m.Entry->Dispatcher != m.Dispatcher || m.Entry->Planner != m.Planner) return false;
    if (ErrorByte != 0 || OperandBus.ExtraCells != 0 || *n.PumpIdle == 0) return false;
    m.UsualIn = run;
  }
  if (*n.EventFlag != 0) return false;
  return RunPlanAgain(m, n, result);
}


// How the passes of a module loop (xstep::ModuleLoop) ended.
enum class TXLoopEnd : uint8_t {
  Other,  // the module statement is to go its other way, its pass not begun
  Value,  // the module statement left a value on the bus: its cells go on after it
  Step,   // the step is to go its other way, the module statement of its pass run
  Out,    // the test let the loop go on past it
  Ended,  // the work is to end, the test of the pass run
};

// The passes of the FOR of statement st whose body is module statement m alone, from its
// step s on (s[1] the step by a constant, s[3] the test's comparison k of the number stepped
// with B), each as the steps of st run it: m by its plan, the step and the test. The test's
// cell on the bus is left to the caller (`owed`: it is to hold `tested`); everything else is
// written as the steps write it.
template <int K, int SB>
KV_INLINE TXLoopEnd ModuleLoopPasses(const TXModuleStatement& m, const TXStatement& st, const TXStep* s, TXNumbers& n,
                                     const TXPlaces& p, uint32_t run, double& testedOut, bool& owedOut) {
  const TXStep& step = s[1];
  const TXStep& test = s[3];
  TOperandBus& bus = OperandBus;
  double* const numbers = n.Numbers;
  double tested = testedOut;
  bool owed = owedOut;
  TXLoopEnd end;
  // The first pass looks at what holds through the run (RunPlanInPlace); after it, the
  // module statement leaves the bus as it did, unless it gives a value.
  TOperandCell r;
  bool usual = false;
  for (;;) {
    if (!usual) {
      if (!RunPlanInPlace(m, n, run, r)) {
        end = TXLoopEnd::Other;
        break;
      }
    } else if (*n.EventFlag != 0 || !RunPlanAgain(m, n, r)) {
      end = TXLoopEnd::Other;
      break;
    }
    if (!usual || r.Tag != 0) [[unlikely]] {
      if (r.Tag != 0) {
        // The value goes into the test's cell.
        if (owed) SetNumberCell(bus.Cells[1], st.FusedTag, tested);
        owed = false;
      }
      LeavePlannedCall<false>(m, 1, r);
      PendingInstruction = &m.Call;
      if (bus.BusTop != 0) {
        end = TXLoopEnd::Value;
        break;
      }
      usual = r.Tag == 0;
    }
    double v;
    if (!Apply<0>(numbers[step.A], step.K, v)) {
      end = TXLoopEnd::Step;
      break;
    }
    StoreFrameNumber<false>(n, st, v);
    tested = QelCompareNumbers<xop::OperatorCode(K)>(v, StepOperand<SB>(test, test.B, p)) ? 1 : 0;
    owed = true;
    // As at the loop's jump.
    if (EndAsked()) {
      end = TXLoopEnd::Ended;
      break;
    }
    if (QelConditionFalse(tested)) {
      end = TXLoopEnd::Out;
      break;
    }
  }
  testedOut = tested;
  owedOut = owed;
  return end;
}

// How a module loop left: its end, the value of the last test run and whether the bus's cell
// 1 is still to take it.
struct TXLoopLeft {
  double Tested;
  TXLoopEnd End;
  bool Owed;
};

// The passes of the loop whose module step is s, out of line: the statements' loop keeps its
// registers for the steps that run most.
[[gnu::noinline]] TXLoopLeft RunModuleLoop(const TXModuleStatement& m, const TXStatement& st, const TXStep* s,
                                           TXNumbers& n, const TXPlaces& p, uint32_t run) {
  TXLoopLeft left{0, TXLoopEnd::Other, false};
  switch (s->Op) {
#define KV_PASSES(K, SB)                                                                  \
  case xstep::ModuleLoopOf(K, SB):                                                        \
    left.End = ModuleLoopPasses<K, SB>(m, st, s, n, p, run, left.Tested, left.Owed); \
    return left;
#define KV_PASSES_OF(K) KV_PASSES(K, xstep::Frame) KV_PASSES(K, xstep::Global) KV_PASSES(K, xstep::Constant)
    KV_PASSES_OF(4) KV_PASSES_OF(5) KV_PASSES_OF(6) KV_PASSES_OF(7) KV_PASSES_OF(8) KV_PASSES_OF(9)
#undef KV_PASSES_OF
#undef KV_PASSES
    default: return left;
  }
}

// Makes the light frames real (QelMaterializeLightFrames), `n` then reading the innermost's
// numbers: how many there were.
[[gnu::noinline]] int MakeLightFramesReal(TXNumbers& n) {
  const int made = LightFrames.Count();
  QelMaterializeLightFrames();
  n.Enter<false>();
  return made;
}

// The first instruction of the statement whose steps run at `s`, of st at `idx`: where the
// last assignment before s, of a statement joined to the ones after it, had the run go on;
// idx where there is none (looked at only where a run stops).
[[gnu::noinline]] int32_t RunningStatement(const TXStatement& st, const TXStep* steps, const TXStep* s, int32_t idx) {
  for (const TXStep* q = s; q > steps + st.First;) {
    --q;
    if (q->Op == xstep::StoreNumber || q->Op == xstep::StorePlace || q->Op == xstep::StoreElement ||
        q->Op == xstep::RunModule || (q->Op >= xstep::ModuleLoopOf(4, 0) && q->Op <= xstep::ModuleLoopOf(9, 3)))
      return q->Next;
  }
  return idx;
}

// The statements from `idx` on, on an empty bus, as long as one follows the other: Entry when
// the one at `idx` is to run its entry of the cells instead (nothing it did could be told),
// Other when `idx` holds another entry (the bus empty, or holding the value a module
// statement left), Ended when the work is to end there. Each statement
// does what its cells do; the bus is left as they leave it where it can be told.
[[gnu::noinline]] TXChain RunStatements(const TXBlock& form, const uint8_t* cells, int32_t& idxOut) {
  // The counter in a register; the caller's on every way out.
  int32_t idx = idxOut;
  const TCopyBack<int32_t> giveBack{idxOut, idx};
  const TXOp* const ops = form.Ops();
  const TXStep* const steps = form.Steps();
  const int32_t first = form.First();
  const uint32_t decoded = static_cast<uint32_t>(form.Decoded() - first);
  TOperandBus& bus = OperandBus;
  TXNumbers n;
  n.Read();
  uint32_t run = NextStatementRun();
  // Left by a run an exception ended, if any: what ran since made its own.
  PendingInstruction = nullptr;
  double values[kStatementValues];
  TXPlaces p{n.Numbers, n.Globals, values};
  // The statement at `idx`, nullptr when another entry is there; found through `slot` where
  // it was found before while the block's entries stay as they are.
  const uint32_t version = form.Version();
  auto lookup = [&]() KV_INLINE_LAMBDA -> const TXStatement* {
    if (static_cast<uint32_t>(idx - first) >= decoded || ops[idx].Kind != xop::Statement) return nullptr;
    return &form.NumberStatement(ops[idx].Target);
  };
  auto follow = [&](TXStatement::TFollow& slot) KV_INLINE_LAMBDA -> const TXStatement* {
    if (slot.Version == version) return slot.At;
    slot.At = lookup();
    slot.Version = version;
    return slot.At;
  };
  // The same where the place differs from run to run (a CALL's callee, a return): a slot
  // holds the statement found for its Index; the older of the two gives way.
  auto followTo = [&](TXStatement::TFollow& a, TXStatement::TFollow& b) KV_INLINE_LAMBDA -> const TXStatement* {
    if (a.Index == idx && a.Version == version) return a.At;
    if (b.Index == idx && b.Version == version) return b.At;
    b = a;
    a.At = lookup();
    a.Version = version;
    a.Index = idx;
    return a.At;
  };
  const TXStatement* at = &form.NumberStatement(ops[idx].Target);
  double stepped = 0;  // the value the step of a FOR assigned, while its fused test runs
  double tested = 0;   // the value of that test
  int32_t went = 0;    // where a CALL or a return run here took the counter
  // The frames the CALLs into the running code entered here, under CodeChanges `plainUnder`,
  // that have not returned: nothing but these statements has run since, so their returns
  // need not look again at what only something else could have changed.
  int plain = 0;
  uint64_t plainUnder = 0;
  // Where no statement follows: a JUMP runs here as the entries' loop would run it, and the
  // chain goes on at the statement the counter reaches; false, with `leave` what the run is to
  // return, where the entries' loop goes on.
  TXChain leave = TXChain::Other;
  auto onward = [&]() KV_INLINE_LAMBDA -> bool {
    do {
      // A JUMP leaves the frame as it is: only the end prompt is asked for, as every loop jumps.
      if (static_cast<uint32_t>(idx - first) >= decoded || ops[idx].Kind != xop::Jump) return false;
      const int32_t from = idx;
      idx = ops[idx].Target;
      if (EndAsked()) {
        StatementPc = from * kRunCell;
        leave = TXChain::Ended;
        return false;
      }
      at = lookup();
    } while (!at);
    return true;
  };
  // Each step goes to the next through the table, the last (Done, TestDone) to the end.
#define KV_NEXT goto* tab[(++s)->Op]
#define KV_AT(K, SA, SB) &&step_##K##_##SA##_##SB
#define KV_ROW(K)                                                                                  \
  KV_AT(K, 0, 0), KV_AT(K, 0, 1), KV_AT(K, 0, 2), KV_AT(K, 0, 3), KV_AT(K, 1, 0), KV_AT(K, 1, 1),   \
      KV_AT(K, 1, 2), KV_AT(K, 1, 3), KV_AT(K, 2, 0), KV_AT(K, 2, 1), KV_AT(K, 2, 2), KV_AT(K, 2, 3), \
      KV_AT(K, 3, 0), KV_AT(K, 3, 1), KV_AT(K, 3, 2), KV_U(step_other)
#define KV_STEP_TESTS(K) &&step_test_##K##_0, &&step_test_##K##_1, KV_U(step_other), &&step_test_##K##_3
#define KV_INCREMENT_TESTS(K) \
  &&increment_test_##K##_0, &&increment_test_##K##_1, KV_U(step_other), &&increment_test_##K##_3
#define KV_MODULE_LOOPS(K) KV_U(module_loop), KV_U(module_loop), KV_U(step_other), KV_U(module_loop)
  // While light frames are open, the steps that would look at a frame's other stores, its data
  // block or the module services make them real first (light_unsafe).
#define KV_TABLE                                                                                               \
  {KV_ROW(0), KV_ROW(1), KV_ROW(2), KV_ROW(3), KV_ROW(4), KV_ROW(5), KV_ROW(6), KV_ROW(7), KV_ROW(8), KV_ROW(9), \
   /* Read + Frame, Global, Value, Constant, V, Typed, Element, Length */                                      \
   &&read_frame, &&read_global, KV_U(step_other), &&read_constant, KV_U(step_other), KV_U(read_typed),         \
   KV_U(read_element), KV_U(read_length), KV_U(read_module),                                                   \
   /* DoneStepTest: 169 .. 192 */                                                                              \
   KV_STEP_TESTS(4), KV_STEP_TESTS(5), KV_STEP_TESTS(6), KV_STEP_TESTS(7), KV_STEP_TESTS(8), KV_STEP_TESTS(9), \
   /* IncrementTest: 193 .. 216 */                                                                             \
   KV_INCREMENT_TESTS(4), KV_INCREMENT_TESTS(5), KV_INCREMENT_TESTS(6), KV_INCREMENT_TESTS(7),                 \
   KV_INCREMENT_TESTS(8), KV_INCREMENT_TESTS(9),                                                               \
   /* ModuleLoop: 217 .. 240 */                                                                                \
   KV_MODULE_LOOPS(4), KV_MODULE_LOOPS(5), KV_MODULE_LOOPS(6), KV_MODULE_LOOPS(7), KV_MODULE_LOOPS(8),         \
   KV_MODULE_LOOPS(9), KV_U(run_module), KV_U(store_element), KV_U(done_return), KV_U(done_proc), &&store_number, \
   KV_U(store_place), &&done_subend, &&done_call, KV_U(done_module), KV_U(done_element), &&done_step,          \
   &&done_if, &&done_frame, &&test_done, &&steps_done}
#define KV_U(label) &&label
  static const void* const table[256] = KV_TABLE;
#undef KV_U
#define KV_U(label) &&light_unsafe
  static const void* const lightTable[256] = KV_TABLE;
#undef KV_U
#undef KV_TABLE
  static_assert(xstep::StepTestOf(4, 0) == 169 && xstep::StepTestOf(9, 3) == 192);
  static_assert(xstep::IncrementTestOf(4, 0) == 193 && xstep::IncrementTestOf(9, 3) == 216);
  static_assert(xstep::ModuleLoopOf(4, 0) == 217 && xstep::ModuleLoopOf(9, 3) == 240);
  static_assert(xstep::Read == 160 && xstep::ReadLength == 167 && xstep::ReadModule == 168 &&
                xstep::RunModule == 241 && xstep::StoreElement == 242 && xstep::DoneReturn == 243 &&
                xstep::DoneProc == 244 &&
                xstep::StoreNumber == 245 && xstep::StorePlace == 246 &&
                xstep::DoneSubEnd == 247 && xstep::DoneCall == 248 &&
                xstep::DoneModule == 249 && xstep::DoneElement == 250 &&
                xstep::DoneStep == 251 && xstep::DoneIf == 252 &&
                xstep::DoneFrame == 253 && xstep::TestDone == 254 && xstep::Done == 255);
#undef KV_MODULE_LOOPS
#undef KV_INCREMENT_TESTS
#undef KV_STEP_TESTS
#undef KV_ROW
#undef KV_AT
  // The table the steps go through: lightTable while light frames are open.
  const void* const* tab = table;
  // The frames entered here that were kept light become TNextSub frames before anything else
  // runs, here (toReal) or on the way out.
  TXLightFrames& lights = LightFrames;
  struct TRealOnLeaving {
    ~TRealOnLeaving() {
      if (LightFrames.Open()) QelMaterializeLightFrames();
    }
  } const realOnLeaving;
  auto toReal = [&]() KV_INLINE_LAMBDA {
    const int made = MakeLightFramesReal(n);
    tab = table;
    if (plainUnder != CodeChanges) {
      plain = 0;
      plainUnder = CodeChanges;
    }
    plain += made;
    p.Frame = n.Numbers;
  };
  for (;;) {
    const TXStatement& st = *at;
    // One test for the common statement: Gate is above every number for strings.
    if (st.Gate > n.Readable || static_cast<size_t>(st.GlobalsNeeded) > n.GlobalCount) [[unlikely]] {
      if (st.HighestFrame > n.Readable || static_cast<size_t>(st.GlobalsNeeded) > n.GlobalCount) {
        StatementPc = idx * kRunCell;
        return TXChain::Entry;
      }
      if (!StringHandlersHold()) {
        StatementPc = idx * kRunCell;
        return TXChain::Entry;
      }
      // Every Append is a statement of strings: numbers alone skip its test.
      if (st.End == xend::Append) {
        // As the cells leave the variable and the bus: the text grown in place, the two cells
        // emptied.
        if (lights.Open()) toReal();
        PHeapStr* slot = QelStringSlot(st.AssignTarget);
        if (!slot) {
          StatementPc = idx * kRunCell;
          return TXChain::Entry;
        }
        HeapStrAppend(*slot, std::string_view(st.Text, st.TextSize));
        for (int i = 1; i <= 2; ++i) {
          SetNumberCell(bus.Cells[i], 0, 0);
          bus.Cells[i].SetPointer(nullptr);
          bus.BusElementType[i] = 0;
        }
        bus.ExtraCells = 0;
        idx = st.After;
        at = follow(st.Next);
        if (!at && !onward()) return leave;
        continue;
      }
    }
    const TXStep* s = st.Begin;
    goto* tab[s->Op];
#define KV_STEP(K, SA, SB)                                                                        \
  step_##K##_##SA##_##SB:                                                                         \
    if (!Apply<K>(StepOperand<SA>(*s, s->A, p), StepOperand<SB>(*s, s->B, p), values[s->Dst])) goto other; \
    KV_NEXT;
#define KV_STEPS(K)                                                                                  \
  KV_STEP(K, 0, 0) KV_STEP(K, 0, 1) KV_STEP(K, 0, 2) KV_STEP(K, 0, 3) KV_STEP(K, 1, 0) KV_STEP(K, 1, 1) \
  KV_STEP(K, 1, 2) KV_STEP(K, 1, 3) KV_STEP(K, 2, 0) KV_STEP(K, 2, 1) KV_STEP(K, 2, 2) KV_STEP(K, 2, 3) \
  KV_STEP(K, 3, 0) KV_STEP(K, 3, 1) KV_STEP(K, 3, 2)
    static_assert(xstep::Frame == 0 && xstep::Global == 1 && xstep::Value == 2 && xstep::Constant == 3);
    KV_STEPS(0) KV_STEPS(1) KV_STEPS(2) KV_STEPS(3) KV_STEPS(4)
    KV_STEPS(5) KV_STEPS(6) KV_STEPS(7) KV_STEPS(8) KV_STEPS(9)
#undef KV_STEPS
#undef KV_STEP
    // The step of a FOR and its test comparing the number assigned with B: as done_step, the
    // comparison step after it and test_done run them.
#define KV_STEP_TEST(K, SB)                                                                          \
  step_test_##K##_##SB:                                                                              \
    if (st.FrameTarget >= n.FrameCount) goto steps_done;                                            \
    stepped = values[0];                                                                             \
    StoreFrameNumber<false>(n, st, stepped);                                                         \
    ++s;                                                                                             \
    tested = QelCompareNumbers<xop::OperatorCode(K)>(stepped, StepOperand<SB>(*s, s->B, p)) ? 1 : 0; \
    ++s;                                                                                             \
    goto test_tested;
#define KV_STEP_TESTS(K) KV_STEP_TEST(K, 0) KV_STEP_TEST(K, 1) KV_STEP_TEST(K, 3)
    KV_STEP_TESTS(4) KV_STEP_TESTS(5) KV_STEP_TESTS(6) KV_STEP_TESTS(7) KV_STEP_TESTS(8) KV_STEP_TESTS(9)
#undef KV_STEP_TESTS
#undef KV_STEP_TEST
    // The same where the step adds a constant, from the step on: its step, then its end.
#define KV_INCREMENT_TEST(K, SB)                                                                 \
  increment_test_##K##_##SB:                                                                     \
    if (!Apply<0>(n.Numbers[s->A], StepOperand<xstep::Constant>(*s, 0, p), values[0])) goto other; \
    ++s;                                                                                         \
    goto step_test_##K##_##SB;
#define KV_INCREMENT_TESTS(K) KV_INCREMENT_TEST(K, 0) KV_INCREMENT_TEST(K, 1) KV_INCREMENT_TEST(K, 3)
    KV_INCREMENT_TESTS(4) KV_INCREMENT_TESTS(5) KV_INCREMENT_TESTS(6)
    KV_INCREMENT_TESTS(7) KV_INCREMENT_TESTS(8) KV_INCREMENT_TESTS(9)
#undef KV_INCREMENT_TESTS
#undef KV_INCREMENT_TEST
  read_frame:
    values[s->Dst] = n.Numbers[s->A];
    KV_NEXT;
  read_global:
    values[s->Dst] = n.Globals[s->A];
    KV_NEXT;
  read_constant:
    values[s->Dst] = s->K;
    KV_NEXT;
  read_length:
    values[s->Dst] = HeapStrLength(QelGetString(s->A));
    KV_NEXT;
  read_typed: {
    const bool whole = s->B != elem::Int32;
    if (!ReadPlace(n.NumberPlace(s->Offset, whole ? 8 : 4), s->B, s->Cell, values[s->Dst])) goto other;
    KV_NEXT;
  }
  read_element: {
    int32_t type = 0;
    uint8_t* place = n.FixedElementPlace(s->B, s->Offset, s->A ? n.Number(s->A) : s->K, type);
    if (place) {
      ReadPlace(place, type, s->Cell, values[s->Dst]);
      KV_NEXT;
    }
    n.Forget();
    if (!StepRead(*s, p)) goto other;
    KV_NEXT;
  }
  read_module: {
    // As the module's call gives it, where its plan runs (one that only reads) and nothing
    // at the statement's end would run; a value that is no plain number goes the other way.
    const TXModuleStatement& m = form.Statement(s->Offset);
    TOperandCell r;
    if (!RunPlanInPlace(m, n, run, r) || r.Tag != tag::Number) goto other;
    values[s->Dst] = r.Number();
    // The call's marks on the bus (ExtraCells stays 0); the cells above the statement's top
    // are free.
    PendingInstruction = &m.Call;
    bus.SetArgBase(s->Cell);
    bus.SetArgEnd(s->Cell + 1);
    KV_NEXT;
  }
  step_other:
    n.Forget();
    if (!StepRead(*s, p)) goto other;
    KV_NEXT;
  done_module: {
    // A module statement alone by its plan, as RunModuleStatement runs it where the end of the
    // statement has nothing to do; otherwise its entry runs it.
    const TXModuleStatement& m = form.Statement(st.Target);
    TOperandCell r;
    if (!RunPlanInPlace(m, n, run, r)) goto other;
    LeavePlannedCall<false>(m, 1, r);
    PendingInstruction = &m.Call;
    // A value it leaves goes on to the cells after it.
    if (bus.BusTop != 0) {
      idx = st.After;
      return TXChain::Other;
    }
    if (EndAsked()) {
      StatementPc = RunningStatement(st, steps, s, idx) * kRunCell;
      idx = st.After;
      return TXChain::Ended;
    }
    idx = st.After;
    at = follow(st.Next);
    if (!at && !onward()) return leave;
    continue;
  }
  done_call: {
    // The CALL of numbers into the running code, as the Call entry runs it; any other goes
    // the entry's way.
    const TXCallStatement& c = form.CallStatement(st.Target);
    const uint64_t changes = CodeChanges;
    if (c.CheckedUnder != changes) [[unlikely]] {
      // Its return is to be taken here too.
      c.IntoRunningCode = CallMayRunHere(c) && Program && OpcodeEntry(op::SubEnd) == &QelOpSubEnd &&
                          QelCallIntoRunningCodeHolds(c.Hint, c.Count, c.Callee);
      c.Light = c.IntoRunningCode && QelCallMayGoLight(c);
      c.CheckedUnder = changes;
    }
    if (c.Light && lights.Free != lights.Frame + TXLightFrames::Depth) {
      // As QelEnterRunningCallee enters the callee, in a light frame; the first over a frame
      // its return into would have to write exports or read imports takes the frame's way.
      const bool first = !lights.Open();
      if (first) {
        const TNextSub& caller = *Variables.Current;
        if (caller.ClassIndex >= 0 || !caller.Stores->Imports.empty()) goto real_call;
        lights.Under = changes;
        tab = lightTable;
      }
      TXLightFrame& f = *lights.Free++;
      f.Call = &c;
      const int count = c.Count;
      switch (count) {
        case 2: f.Number[1] = values[1]; [[fallthrough]];
        case 1: f.Number[0] = values[0]; [[fallthrough]];
        case 0: break;
        default:
          for (int k = 0; k < count; ++k) f.Number[k] = values[k];
      }
      f.Highest = tag::FrameNumberFirst - 1 + count;
      bus.BusTop = 0;
      bus.ExtraCells = 0;
      ErrorContext.clear();
      went = c.Callee.After;
      Program->PC = went * kRunCell;
      PendingInstruction = &c.Callee.SubCell;
      if (first) n.EnterLight(f);
      else n.EnterLightFromLight(f);
      p.Frame = n.Numbers;
      goto went_on;
    }
  real_call:
    if (lights.Open()) toReal();
    if (!c.IntoRunningCode) goto other;
    static_assert(TXCallStatement::MaxArguments == TNextSub::NumberArgumentsHeld);
    if (c.Callee.Usable && QelEnterRunningCallee(c.Callee, (c.CallAt + 1) * kRunCell, c.Count, c.Tags, values)) {
      went = c.Callee.After;
      PendingInstruction = &c.Callee.SubCell;
    } else {
      went = QelEnterRunningCode(c.Hint, (c.CallAt + 1) * kRunCell, c.Count, c.Tags, values);
      if (went < 0) goto other;
      // It made the SUB's cell the current instruction.
      PendingInstruction = nullptr;
    }
    if (plainUnder != changes) {
      plain = 0;
      plainUnder = changes;
    }
    ++plain;
    n.Enter<false>();
    p.Frame = n.Numbers;
    goto went_on;
  }
  done_subend: {
    // The return of a frame a number CALL entered into the running code, as the SubEnd entry
    // runs it; any other goes the entry's way.
    if (lights.Open()) {
      if (ErrorByte == 0 && lights.Under == CodeChanges) {
        // As QelReturnIntoRunningCode returns from the frame, into the light frame under it or
        // the current TNextSub frame.
        PendingInstruction = cells + int64_t{st.After - 1} * kRunCell;
        TXLightFrame& f = *--lights.Free;
        TXLightFrame* const into = lights.Open() ? &f - 1 : nullptr;
        const TXCallStatement& c = *f.Call;
        bus.ExtraCells = 0;
        bool globals = false;
        // Parameter k is number 1601 + k, zero where it was never assigned.
        for (int j = 0; j < c.LightResults; ++j) {
          const int k = c.LightResult[j];
          const int to = c.Tags[k];
          const double r = f.Number[k];
          if (into && to >= tag::FrameNumberFirst) {
            into->Number[to - tag::FrameNumberFirst] = r;
            if (to > into->Highest) into->Highest = to;
          } else {
            // A global number, or one of the current frame's.
            QelNumberPut(to, r);
            globals = true;
          }
        }
        QelZeroNumbers(f.Number, static_cast<size_t>(f.Highest - (tag::FrameNumberFirst - 1)));
        f.Highest = tag::FrameNumberFirst - 1;
        went = c.CallAt + 1;
        Program->PC = went * kRunCell;
        if (!into) {
          tab = table;
          goto entered;
        }
        n.EnterLightFromLight(*into);
        p.Frame = n.Numbers;
        if (globals) {
          n.Globals = Variables.GlobalNumbers.data();
          n.GlobalCount = Variables.GlobalNumbers.size();
          p.Globals = n.Globals;
        }
        goto went_on;
      }
      toReal();
    }
    if (plain > 0 && plainUnder == CodeChanges) {
      // SUBEND is the cell before where the statement ends.
      PendingInstruction = cells + int64_t{st.After - 1} * kRunCell;
      went = QelLeaveRunningCall();
      if (went >= 0) {
        --plain;
        goto entered;
      }
    }
    plain = 0;
    if (OpcodeEntry(op::SubEnd) != &QelOpSubEnd || !Program) goto other;
    TKVX& program = *Program;
    // SUBEND is the cell before where the statement ends.
    PendingInstruction = cells + int64_t{st.After - 1} * kRunCell;
    program.PC = st.After * kRunCell;
    went = QelReturnToRunningCode();
    if (went < 0) goto other;
    goto entered;
  }
  entered:
    // On in the frame the CALL or the return made current, where the counter went.
    n.Enter<true>();
    p.Frame = n.Numbers;
    p.Globals = n.Globals;
  went_on:
    if (EndAsked()) {
      StatementPc = RunningStatement(st, steps, s, idx) * kRunCell;
      idx = went;
      return TXChain::Ended;
    }
    idx = went;
    at = followTo(st.Taken, st.Next);
    if (!at && !onward()) return leave;
    continue;
  done_proc: {
    // A PROC of number arguments, as the Proc entry runs it; any other goes the entry's way.
    const TXProc& pr = form.Procedure(st.Target);
    if (OpcodeEntry(op::Proc) != &QelOpProc ||
        !QelEnterPlainProcWith(pr.ArgumentTags, values, pr.Arguments, pr.Tags, pr.Body, pr.ProcAt + 1))
      goto other;
    went = pr.Body + pr.Arguments;
    goto procedure;
  }
  done_return: {
    // The return of a procedure whose arguments are numbers, as the Return entry runs it.
    int32_t pc = 0;
    if (OpcodeEntry(op::Return) != &QelOpReturn || !Program || !QelReturnFromPlainProc(pc)) goto other;
    Program->SetInstructionIndex(pc);
    went = pc;
    goto procedure;
  }
  procedure: {
    // The frame's numbers alone changed: the code, the store and the table are as they were,
    // and so are the numbers' stores unless a number put in or taken back grew one. (Its end
    // is the CALL's, written out again: jumping to one costs every loop here instructions.)
    const TFrameStores& fs = *Variables.Current->Stores;
    if (&fs == n.Frame->Stores && fs.Numbers.data() == n.Numbers &&
        static_cast<int64_t>(fs.Numbers.size()) == n.FrameCount && Variables.GlobalNumbers.data() == n.Globals &&
        Variables.GlobalNumbers.size() == n.GlobalCount) {
      n.Frame = Variables.Current;
      n.Readable = static_cast<int32_t>(std::min<int64_t>(fs.HighestNumber, tag::FrameNumberFirst - 1 + n.FrameCount));
    } else {
      n.Read();
      p.Frame = n.Numbers;
      p.Globals = n.Globals;
    }
    // As at a jump: asking there keeps the end prompt.
    if (EndAsked()) {
      StatementPc = RunningStatement(st, steps, s, idx) * kRunCell;
      idx = went;
      return TXChain::Ended;
    }
    idx = went;
    at = followTo(st.Taken, st.Next);
    if (!at && !onward()) return leave;
    continue;
  }
  store_number: {
    // =number as the Number end below stores it; the statement that follows goes on.
    const double r = values[0];
    // A below 0 (no number of the frame) is above every count as unsigned.
    if (static_cast<uint16_t>(s->A) < n.FrameCount) {
      n.Numbers[s->A] = r;
      if (s->B > n.Readable && s->B > *n.Highest) {
        *n.Highest = s->B;
        n.Readable = std::max<int32_t>(n.Readable, s->B);
      }
    } else {
      if (lights.Open()) toReal();
      if (!PutNumber(s->B, r)) {
        WriteCurrentInstruction();
        PutNumberGrowing(s->B, r);
      }
      n.Read();
      run = NextStatementRun();
      n.Forget();
      p.Frame = n.Numbers;
      p.Globals = n.Globals;
    }
    TOperandCell& c = bus.Cells[1];
    c.SetNumber(r);
    c.Tag = 0;
    bus.ExtraCells = 0;
    KV_NEXT;
  }
  run_module: {
    // A module statement alone by its plan, as the Module end below runs it; the statement
    // that follows goes on (a value it leaves, from its cells).
    const TXModuleStatement& m = form.Statement(s->Offset);
    TOperandCell r;
    if (!RunPlanInPlace(m, n, run, r)) goto other;
    LeavePlannedCall<false>(m, 1, r);
    PendingInstruction = &m.Call;
    if (bus.BusTop != 0) {
      idx = s->Next;
      return TXChain::Other;
    }
    if (EndAsked()) {
      StatementPc = RunningStatement(st, steps, s, idx) * kRunCell;
      idx = s->Next;
      return TXChain::Ended;
    }
    KV_NEXT;
  }
  module_loop: {
    // The FOR whose body is a module statement alone: its passes at once, where the step's
    // number lies in the frame; else its steps one by one.
    if (st.FrameTarget >= n.FrameCount) goto run_module;
    const TXLoopLeft left = RunModuleLoop(form.Statement(s->Offset), st, s, n, p, run);
    if (left.Owed) SetNumberCell(bus.Cells[1], st.FusedTag, left.Tested);
    switch (left.End) {
      case TXLoopEnd::Other: goto other;
      case TXLoopEnd::Value: idx = s->Next; return TXChain::Other;
      case TXLoopEnd::Step:
        // The step goes on from its cells, as `other` finds it after the module statement.
        ++s;
        goto other;
      case TXLoopEnd::Ended:
        StatementPc = st.After * kRunCell;
        idx = QelConditionFalse(left.Tested) ? st.FusedTarget : st.FusedAfter;
        return TXChain::Ended;
      case TXLoopEnd::Out: break;
    }
    idx = st.FusedTarget;
    at = follow(st.Taken);
    if (!at && !onward()) return leave;
    continue;
  }
  store_element: {
    // =element of a fixed array as the Element end below stores it where the form reaches
    // it; the statement that follows goes on.
    if (!StoreFixedElement(n, s->B, s->Offset, s->K, values[0], values[2])) goto other;
    KV_NEXT;
  }
  store_place: {
    // =REAL or INTEGER place as the Place end below stores it; the statement that follows
    // goes on.
    const double r = values[0];
    TOperandCell& c = bus.Cells[1];
    if (s->B == tag::TypedVariable) {
      uint8_t* a = n.NumberPlace(s->Offset, 8);
      if (!a) goto other;
      std::memcpy(a, &r, sizeof r);
      c.SetPointer(nullptr);
    } else {
      uint8_t* a = n.NumberPlace(s->Offset, 4);
      if (!a) goto other;
      const int32_t k = QelRoundInt(r);
      std::memcpy(a, &k, sizeof k);
      c.SetNumber(r);
    }
    c.Tag = 0;
    bus.ExtraCells = 0;
    KV_NEXT;
  }
  done_frame:
    // =number of the frame, as the Number end below does it.
    if (st.FrameTarget >= n.FrameCount) goto steps_done;
    {
      const double r = values[0];
      StoreFrameNumber(n, st, r);
      idx = st.After;
      at = follow(st.Next);
      if (!at && !onward()) return leave;
      continue;
    }
  done_step:
    // The step of a FOR into a number of the frame, as the Step end below does it.
    if (st.FrameTarget >= n.FrameCount) goto steps_done;
    {
      const double r = values[0];
      if (st.FusedSteps) {
        // The statement's own check covered what its test reads.
        StoreFrameNumber<false>(n, st, r);
        stepped = r;
        KV_NEXT;
      }
      StoreFrameNumber(n, st, r);
      if (EndAsked()) {
        StatementPc = RunningStatement(st, steps, s, idx) * kRunCell;
        idx = st.After;
        return TXChain::Ended;
      }
      idx = st.After;
      // Without its test this time: where it goes on was found for the test.
      at = st.FusedSteps ? lookup() : follow(st.Next);
      if (!at && !onward()) return leave;
      continue;
    }
  done_if: {
    // IF takes the value; the cell keeps it.
    const double r = values[0];
    SetNumberCell(bus.Cells[1], st.Tags[0], r);
    if (QelConditionFalse(r)) {
      if (EndAsked()) {
        StatementPc = RunningStatement(st, steps, s, idx) * kRunCell;
        idx = st.Target;
        return TXChain::Ended;
      }
      idx = st.Target;
      at = follow(st.Taken);
    } else {
      idx = st.After;
      at = follow(st.Next);
    }
    if (!at && !onward()) return leave;
    continue;
  }
  done_element: {
    // An element of a fixed array, as the Element end below stores it.
    if (!StoreFixedElement(n, st.Descriptor, st.AssignOffset, st.ArrayCell, values[0], values[2])) goto steps_done;
    idx = st.After;
    at = follow(st.Next);
    if (!at && !onward()) return leave;
    continue;
  }
#undef KV_NEXT
  test_done:
    tested = values[0];
  test_tested:
    {
      // The fused test's IF: the cell keeps its value.
      SetNumberCell(bus.Cells[1], st.FusedTag, tested);
      const bool out = QelConditionFalse(tested);
      if (EndAsked()) {
        StatementPc = st.After * kRunCell;
        idx = out ? st.FusedTarget : st.FusedAfter;
        return TXChain::Ended;
      }
      if (!out && st.FusedAfter == idx) {
        // The loop's body is this statement: it runs again at once. What its gate checked
        // holds still (the steps only ever raise what the frame has readable), and the
        // block's entries are as they were.
        s = st.Begin;
        goto* tab[s->Op];
      }
      idx = out ? st.FusedTarget : st.FusedAfter;
      at = follow(out ? st.Taken : st.Next);
      if (!at && !onward()) return leave;
      continue;
    }
  steps_done:
    {
      const double r = values[st.Values - 1];
      int32_t next = st.After;
      bool jumped = false;
      switch (st.End) {
        case xend::Number:
        case xend::Step:
          if (st.FrameTarget >= 0 && st.FrameTarget < n.FrameCount) {
            n.Numbers[st.FrameTarget] = r;
            if (st.AssignTarget > *n.Highest) {
              *n.Highest = st.AssignTarget;
              n.Readable = std::max<int32_t>(n.Readable, st.AssignTarget);
            }
          } else {
            // Where the store grows, it grows as the assignment's handler grows it.
            if (lights.Open()) toReal();
            if (!PutNumber(st.AssignTarget, r)) {
              WriteCurrentInstruction();
              PutNumberGrowing(st.AssignTarget, r);
            }
            n.Read();
            run = NextStatementRun();
            n.Forget();
            p.Frame = n.Numbers;
            p.Globals = n.Globals;
          }
          {
            // What emptying the bus leaves of the cell.
            TOperandCell& c = bus.Cells[1];
            c.SetNumber(r);
            c.Tag = 0;
            bus.ExtraCells = 0;
          }
          if (st.End == xend::Step) {
            if (st.FusedSteps && st.FusedHighest <= n.Readable &&
                static_cast<size_t>(st.FusedGlobals) <= n.GlobalCount) {
              // The JUMP and the assignment it reaches ran; the test goes on from here.
              stepped = r;
              goto* tab[(++s)->Op];
            }
            jumped = true;
          }
          break;
        case xend::If:
          // IF takes the value; the cell keeps it.
          SetNumberCell(bus.Cells[1], st.Tags[0], r);
          if (QelConditionFalse(r)) {
            jumped = true;
            next = st.Target;
          }
          break;
        case xend::Place: {
          // As the assignment's handler stores into a declared REAL or INTEGER; the cell keeps
          // what the handler and the emptying of the bus leave of it.
          TOperandCell& c = bus.Cells[1];
          if (st.AssignTarget == tag::TypedVariable) {
            uint8_t* a = n.NumberPlace(st.AssignOffset, 8);
            if (!a) goto other;
            std::memcpy(a, &r, sizeof r);
            c.SetPointer(nullptr);
          } else {
            uint8_t* a = n.NumberPlace(st.AssignOffset, 4);
            if (!a) goto other;
            const int32_t k = QelRoundInt(r);
            std::memcpy(a, &k, sizeof k);
            c.SetNumber(r);
          }
          c.Tag = 0;
          bus.ExtraCells = 0;
          break;
        }
        default: {
          // An element of a fixed array; where the form cannot reach it, the assignment's
          // handler stores it.
          if (lights.Open()) toReal();
          if (StoreFixedElement(n, st.Descriptor, st.AssignOffset, st.ArrayCell, values[0], r)) break;
          StatementPc = RunningStatement(st, steps, s, idx) * kRunCell;
          WriteCurrentInstruction();
          if (!StatementAssign(st, values)) goto other;
          n.Read();
          run = NextStatementRun();
          n.Forget();
          p.Frame = n.Numbers;
          p.Globals = n.Globals;
          break;
        }
      }
      // Every loop jumps: asking there keeps the end prompt.
      if (jumped && EndAsked()) {
        StatementPc = RunningStatement(st, steps, s, idx) * kRunCell;
        idx = next;
        return TXChain::Ended;
      }
      idx = next;
      if (st.FusedSteps != 0 && st.End == xend::Step) {
        // A step whose test could not run with it this time.
        at = lookup();
      } else {
        at = follow(next == st.After ? st.Next : st.Taken);
      }
      if (!at && !onward()) return leave;
      continue;
    }
  light_unsafe:
    // A step that needs the frames real, taken where it stands.
    toReal();
    goto* tab[s->Op];
  other:
    // What goes on from the cells may change any array.
    n.Forget();
    // The fused test's steps lie past the step's own end.
    if (s - steps > st.First + st.Steps) {
      // The step ran; its test goes on from its cells. The cell as the assignment left it.
      TOperandCell& c = bus.Cells[1];
      c.SetNumber(stepped);
      c.Tag = 0;
      idx = st.After;
      return TXChain::Other;
    }
    if (const int32_t running = RunningStatement(st, steps, s, idx); running != idx) {
      // The statements joined before the one at `running` ran; it goes on from its cells.
      idx = running;
      return TXChain::Other;
    }
    StatementPc = idx * kRunCell;
    return TXChain::Entry;
  }
}

// --- calls ----------------------------------------------------------------------------------

// After a CALL or SUBEND that ran no handler: whether the program's code is still `store` at
// `base`, the cells of `code` the entries ran before it, and the work goes on.
KV_INLINE bool InSameCode(const TXCode& code, const TKVXAbstract* store, int64_t base) {
  const TKVX* const p = code.Program;
  return p->CodeStore == store && p->CodeBase == base && Program.get() == p && EndOfWork == 0;
}

// a op b for operator k of a call's argument.
KV_INLINE bool ApplyOperator(int k, double a, double b, double& r) {
  switch (k) {
    case 0: return Apply<0>(a, b, r);
    case 1: return Apply<1>(a, b, r);
    case 2: return Apply<2>(a, b, r);
    case 3: return Apply<3>(a, b, r);
    case 4: return Apply<4>(a, b, r);
    case 5: return Apply<5>(a, b, r);
    case 6: return Apply<6>(a, b, r);
    case 7: return Apply<7>(a, b, r);
    case 8: return Apply<8>(a, b, r);
    case 9: return Apply<9>(a, b, r);
  }
  return false;
}

// The values of a call's arguments and the tags of the cells their pushes would make (the
// name's cell left out); false where an argument would take another way.
// `value(x, i, v)` reads the value a push of x into cell i makes, as PushedValue does.
template <class Value>
KV_INLINE bool CallArguments(const TXCallStatement& c, double* values, int16_t* tags, bool& numbers, Value&& value) {
  numbers = true;
  for (int k = 0; k < c.Count; ++k) {
    const TXCallStatement::TArgument& a = c.Arguments[k];
    const int i = k + 1;
    double x;
    if (!value(a.X, i, x)) return false;
    tags[k] = RunPushedTag(a.X);
    if (a.Operator >= 0) {
      double y, r;
      if (!value(a.Y, i + 1, y) || !ApplyOperator(a.Operator, x, y, r)) return false;
      if (!xop::IsComparison(a.Operator)) tags[k] = tag::Number;
      x = r;
    }
    values[k] = x;
    numbers &= QelIsNumberArgumentTag(tags[k]);
  }
  return true;
}

// The Call entry at `idx` on an empty bus: false, with nothing done, when its cells are to
// run as they stand (an argument that would take another way); else the call ran as its
// CALL's handler runs it, the name's literal never pushed, and `idx` is where the counter
// went (true) or the entries are to be left with `exit` (false, `left` set).
[[gnu::noinline]] bool RunCall(const TXCallStatement& c, const TXCode& code, int32_t& idx, TXExit& exit,
                               bool& left) {
  if (!CallMayRunHere(c)) return false;
  double values[TXCallStatement::MaxArguments];
  int16_t tags[TXCallStatement::MaxArguments];
  bool numbers;
  auto value = [](const TXPush& x, int i, double& v) KV_INLINE_LAMBDA { return PushedValue(x, i, v); };
  if (!CallArguments(c, values, tags, numbers, value)) return false;
  CopyCell(OperandBus.CurrentInstruction, &c.Call);
  TKVX* const p = code.Program;
  p->PC = (c.CallAt + 1) * kRunCell;
  if (numbers) {
    const TKVXAbstract* const store = p->CodeStore;
    const int64_t base = p->CodeBase;
    if (QelCallSubWithNumbers(c.Hint, c.Count, tags, values)) {
      // No handler ran: a call into these very cells (recursion, or another subroutine of
      // the block) goes on in them without looking again.
      if (InSameCode(code, store, base)) {
        idx = p->PC / kRunCell;
        return true;
      }
      if (GoOnUnlessEnded(code, idx, exit)) return true;
      left = true;
      return false;
    }
  }
  for (int k = 0; k < c.Count; ++k) PutCell(k + 1, tags[k], values[k]);
  OperandBus.BusTop = c.Count;
  QelCallSubNamed(std::string_view(c.Name, c.NameSize), c.Hint);
  if (GoOnUnlessEnded(code, idx, exit)) return true;
  left = true;
  return false;
}

// The SubEnd entry at `idx` on an empty bus, as its handler runs it (a frame of numbers alone
// returns the short way): false when the entries are to be left with `exit`; else `idx` is
// where the counter went.
[[gnu::noinline]] bool RunSubEnd(const TXCode& code, int32_t& idx, TXExit& exit) {
  CopyCell(OperandBus.CurrentInstruction, code.Cells + int64_t{idx} * kRunCell);
  TKVX* const p = code.Program;
  p->PC = (idx + 1) * kRunCell;
  const TKVXAbstract* const store = p->CodeStore;
  const int64_t base = p->CodeBase;
  if (!QelReturnFromNumberSub()) {
    QelOpSubEnd();
  } else if (InSameCode(code, store, base) && Variables.Current->Stores->Imports.empty()) {
    // As after a CALL: back into these cells, no handler run (a caller with imports read
    // them through the model, which may have run anything).
    const int32_t pc = p->PC;
    if (pc >= 0 && pc % kRunCell == 0) {
      idx = pc / kRunCell;
      return true;
    }
  }
  return GoOnUnlessEnded(code, idx, exit);
}

// The Proc entry with its arguments, on an empty bus: false, with nothing done, where an
// argument would take another way (its cells then run as they stand); else the frame is
// entered as the PROC's handler enters it, the arguments never pushed. `n` reads the current
// frame's numbers where an argument is an element.
[[gnu::noinline]] bool EnterProc(const TXProc& p, TXNumbers& n) {
  double values[TXProc::MaxParameters];
  int16_t tags[TXProc::MaxParameters];
  // The elements of fixed arrays are read through the arrays the statements keep.
  auto value = [&](const TXPush& x, int i, double& v) KV_INLINE_LAMBDA {
    if (x.Kind == TXOperand::Element) {
      int32_t type = 0;
      uint8_t* place = n.FixedElementPlace(x.Code, x.Offset, x.Index ? n.Number(x.Index) : x.K, type);
      if (place) return ReadPlace(place, type, i, v);
      n.Forget();
    }
    return PushedValue(x, i, v);
  };
  for (int k = 0; k < p.Arguments; ++k) {
    const TXCallStatement::TArgument& a = p.Argument[k];
    // Each argument's cell is the one its push would take.
    const int i = k + 1;
    double x;
    if (!value(a.X, i, x)) return false;
    tags[k] = RunPushedTag(a.X);
    if (a.Operator >= 0) {
      double y, r;
      if (!value(a.Y, i + 1, y) || !ApplyOperator(a.Operator, x, y, r)) return false;
      if (!xop::IsComparison(a.Operator)) tags[k] = tag::Number;
      x = r;
    }
    values[k] = x;
  }
  return QelEnterPlainProcWith(tags, values, p.Arguments, p.Tags, p.Body, p.ProcAt + 1);
}

// The Return entry on an empty bus, as its handler runs it where the procedure's arguments are
// all numbers: false, with nothing done, for any other; else `idx` is where the caller goes on.
KV_INLINE bool RunReturn(TKVX& program, int32_t& idx) {
  int32_t pc = 0;
  if (OpcodeEntry(op::Return) != &QelOpReturn || !QelReturnFromPlainProc(pc)) return false;
  program.SetInstructionIndex(pc);
  idx = pc;
  return true;
}

// The cell at `idx` as it stands, as the loop runs it from the store: its handler, or the
// bus's push of an operand (which the in-place forms above only shorten). False when the
// entries are to be left with `exit`; else `idx` is where the counter went (the next cell, or
// further on where the handler read cells of its own). Out of line: the entries' loop keeps
// its registers.
[[gnu::noinline]] bool RunStoredCell(const TXCode& code, int32_t& idx, TXExit& exit) {
  TOperandBus& bus = OperandBus;
  TOperandCell in;
  CopyCell(in, code.Cells + int64_t{idx} * kRunCell);
  CopyCell(bus.CurrentInstruction, &in);
  TKVX* const p = code.Program;
  const int32_t after = (idx + 1) * kRunCell;
  p->PC = after;
  const int c = in.Tag;
  if (c >= OpcodeLowest && c <= OpcodeLast) {
    {
      // A CALL or PROC from here may take its shorter way (see frames.h); cleared however
      // the handler ends.
      struct TFuse {
        explicit TFuse(bool on) { QelCallMayFuse = on; }
        ~TFuse() { QelCallMayFuse = false; }
      } fuse(c == op::Call || c == op::Proc);
      OpcodeEntry(c)();
    }
    if (EndOfWork) {
      exit = TXExit::Ended;
      return false;
    }
  } else {
    // As in Step: a push is not followed by the end-of-work check.
    QelPushOperand();
  }
  return GoOn(code, idx, exit);
}

// The code the program object runs now, after a handler changed it, as `code` and its form,
// the counter's instruction in `idx`; false when it is not code the entries can run (the
// loop then looks at it again).
[[gnu::noinline]] bool Rebind(TXCode& code, TXBlock*& form, int32_t& idx) {
  TKVX* const p = Program.get();
  if (p != code.Program || OpcodeTableVersion != code.TableVersion || !QelBusReadsStore()) return false;
  TKVXAbstract* const s = p->CodeStore;
  if (!s || s->Size + 1 < kRunCell || p->CodeBase < 0 || p->PC < 0 || p->PC % kRunCell != 0) return false;
  TXBlock* const f = QelExecutionForm(*s, p->CodeBase, p->PC / kRunCell, code);
  if (!f) return false;
  form = f;
  idx = p->PC / kRunCell;
  return true;
}

}  // namespace

TXExit QelRunEntries(TXBlock*& formAt, TXCode& code, int32_t& idx, int& busTop) {
  TXExit exit = TXExit::Cell;
  // A local of its own: the bus's stores could otherwise be taken to change it.
  int top = busTop;
  const TCopyBack<int> keep{busTop, top};
  TOperandBus& bus = OperandBus;
  TXBlock* form = formAt;
  const uint8_t* cells = code.Cells;
  // Whatever ran before this may have changed any array.
  DropKeptArrays();
  const TXOp* ops = form->Ops();
  int32_t first = form->First();
  int32_t decoded = form->Decoded();
  for (;;) {
    if (static_cast<uint32_t>(idx - first) >= static_cast<uint32_t>(decoded - first)) {
      if (!form->Decode(cells, idx)) {
        // Past the instructions of a page's form: on in the form of the page the counter went
        // to, where the instruction lies wholly in one.
        if (!code.Window) return TXExit::Cell;
        code.Program->PC = idx * kRunCell;
        if (!Rebind(code, form, idx)) return TXExit::Cell;
        formAt = form;
        cells = code.Cells;
        first = form->First();
      }
      ops = form->Ops();
      decoded = form->Decoded();
      continue;
    }
    const TXOp* xp = &ops[idx];
    if (top == 0) StatementPc = idx * kRunCell;
    int32_t next = -1;
    int32_t done = 0;
    bool left = false;  // a handler left the entries' code
    if (xp->Kind == xop::Statement) {
      if (top == 0) {
        const TXChain ran = RunStatements(*form, cells, idx);
        WriteCurrentInstruction();
        if (ran == TXChain::Other) {
          // A module statement's value may be left on the bus.
          top = bus.BusTop;
          continue;
        }
        if (ran == TXChain::Ended) {
          code.Program->PC = idx * kRunCell;
          return TXExit::Ended;
        }
        xp = &ops[idx];
      }
      const int32_t n = xp->Target;
      form->Missed(n, idx);
      xp = ops[idx].Kind == xop::Statement ? &form->NumberStatement(n).Otherwise : &ops[idx];
    }
    const TXOp& x = *xp;
    switch (x.Kind) {
      case xop::Undecoded:
        form->Decode(cells, idx);
        ops = form->Ops();
        decoded = form->Decoded();
        continue;
      case xop::Slow: return TXExit::Cell;
      case xop::Push:
        // As in Step: a push is not followed by the end-of-work check.
        if (!Push(x.X, top)) break;
        idx += x.X.Cells;
        continue;
      case xop::PushAssign: {
        double v;
        if (top > BusCells - 2 || !PushedValue(x.X, top + 1, v)) break;
        ++top;
        done = AssignValue(x, RunPushedTag(x.X), v, top) ? x.X.Cells + 1 : x.X.Cells;
        break;
      }
      case xop::Assign: done = AssignTop(x, top) ? 1 : 0; break;
      case xop::Jump:
        done = 1;
        next = x.Target;
        break;
      case xop::If:
        done = 1;
        if (If(top)) next = x.Target;
        break;
      case xop::Module: {
        const int32_t r = RunModuleStatement(form->Statement(x.Target), code, idx, top, exit);
        DropKeptArrays();
        top = bus.BusTop;
        if (r == kStatementDone) {
          // The application's messages may have run code of this form.
          ops = form->Ops();
          decoded = form->Decoded();
          continue;
        }
        if (r >= 0) done = r;
        else left = true;
        break;
      }
      case xop::Call:
        if (top != 0) break;
        if (RunCall(form->CallStatement(x.Target), code, idx, exit, left)) {
          DropKeptArrays();
          top = bus.BusTop;
          ops = form->Ops();
          decoded = form->Decoded();
          continue;
        }
        top = bus.BusTop;
        break;
      case xop::Proc: {
        const TXProc& p = form->Procedure(x.Target);
        if (OpcodeEntry(op::Proc) != &QelOpProc) break;
        if (p.Arguments < 0) {
          if (!QelEnterPlainProc(p.Tags, p.Count, p.Body, idx + 1)) break;
          idx = code.Program->PC / kRunCell;
        } else {
          if (top != 0) break;
          TXNumbers n;
          if (p.Elements) n.Read();
          if (!EnterProc(p, n)) break;
          idx = p.Body + p.Arguments;
        }
        top = 0;
        // The frame's numbers alone changed: the code, the store and the table are as they were.
        if (EndAsked()) {
          code.Program->PC = idx * kRunCell;
          return TXExit::Ended;
        }
        continue;
      }
      case xop::Return:
        if (top != 0 || !RunReturn(*code.Program, idx)) break;
        // As after the PROC: the caller goes on in the same code.
        if (EndAsked()) return TXExit::Ended;
        continue;
      case xop::SubEnd:
        if (top != 0 || OpcodeEntry(op::SubEnd) != &QelOpSubEnd) break;
        if (RunSubEnd(code, idx, exit)) {
          top = bus.BusTop;
          ops = form->Ops();
          decoded = form->Decoded();
          continue;
        }
        left = true;
        break;
#define KV_XCASE(GROUP, K) \
  case GROUP + K: done = WithOperator<GROUP, K>(x, top, next); break;
#define KV_XCASES(K)                                                                             \
  KV_XCASE(xop::Operator, K) KV_XCASE(xop::PushOperator, K) KV_XCASE(xop::PushPushOperator, K) \
  KV_XCASE(xop::PushPushAssign, K) KV_XCASE(xop::PushOperatorAssign, K)                         \
  KV_XCASE(xop::PushPushJumpAssign, K)
      KV_XCASES(0) KV_XCASES(1) KV_XCASES(2) KV_XCASES(3) KV_XCASES(4)
      KV_XCASES(5) KV_XCASES(6) KV_XCASES(7) KV_XCASES(8) KV_XCASES(9)
      KV_XCASE(xop::PushPushIf, 4) KV_XCASE(xop::PushPushIf, 5) KV_XCASE(xop::PushPushIf, 6)
      KV_XCASE(xop::PushPushIf, 7) KV_XCASE(xop::PushPushIf, 8) KV_XCASE(xop::PushPushIf, 9)
#undef KV_XCASES
#undef KV_XCASE
      default: break;
    }
    if (done != 0) {
      if (next < 0) {
        idx += done;
        continue;
      }
      // Every loop jumps: asking there keeps the end prompt.
      idx = next;
      if (EndAsked()) {
        code.Program->PC = idx * kRunCell;
        return TXExit::Ended;
      }
      continue;
    }
    const bool stayed = !left && RunStoredCell(code, idx, exit);
    // The handler (or the CALL or module statement before) may have changed any array.
    DropKeptArrays();
    if (!stayed) {
      // A CALL or a return switched the code: the entries go on in the form of the new code.
      if (exit == TXExit::Ended || !Rebind(code, form, idx)) return exit;
      formAt = form;
      cells = code.Cells;
      top = bus.BusTop;
      ops = form->Ops();
      first = form->First();
      decoded = form->Decoded();
      continue;
    }
    top = bus.BusTop;
    ops = form->Ops();
    decoded = form->Decoded();
  }
}

}  // namespace kv

#undef KV_INLINE_LAMBDA
#undef KV_INLINE
