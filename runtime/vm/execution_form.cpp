#include "runtime/vm/execution_form.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_map>

#include "runtime/image/instruction_codes.h"
#include "runtime/image/operand_cell.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/opcodes_inline.h"

namespace kv {

namespace {

constexpr int32_t kFormCell = sizeof(TOperandCell);
// A jump target past this leaves the counter outside every image (SetInstructionIndex).
constexpr int32_t kHighestTarget = 200'000'000;

TOperandCell CellAt(const uint8_t* code, int32_t index) {
  TOperandCell c;
  CopyCell(c, code + int64_t{index} * kFormCell);
  return c;
}

// The operand the loop pushes itself, as it reads it from the variable store: the cell c, or
// c and `after` (when `ahead` says it lies in the store).
bool PushOf(const TOperandCell& c, const TOperandCell& after, bool ahead, TXPush& x) {
  const int t = c.Tag;
  x.Cells = 1;
  if (t == op::Number) {
    // A field of a REAL or INTEGER record variable: its offset, which the field's value
    // replaces (the declared variable at that offset).
    const double at = c.Number();
    const int w = after.Word(0);
    if (ahead && after.Tag == tag::TypedAtOffset && (w == 1 || w == 2) && at >= 0 && at <= INT32_MAX &&
        at == static_cast<int32_t>(at)) {
      x.Kind = TXOperand::Typed;
      x.Cells = 2;
      x.Code = static_cast<int16_t>(w == 1 ? elem::Int32 : elem::Double);
      x.Offset = static_cast<int32_t>(at);
      return true;
    }
    x.Kind = TXOperand::Constant;
    x.K = at;
    if (ahead && after.Tag == tag::ArrayElement) {
      // An array element at a constant index.
      x.Kind = TXOperand::Element;
      x.Cells = 2;
      x.Code = after.Word(0);
      x.Offset = after.Offset();
      x.Index = 0;
    }
    return true;
  }
  if ((t >= tag::GlobalNumberFirst && t <= tag::GlobalNumberLast) ||
      (t >= tag::FrameNumberFirst && t < tag::VVariableFromBus)) {
    x.Kind = TXOperand::Number;
    x.Code = static_cast<int16_t>(t);
    if (ahead && after.Tag == tag::ArrayElement) {
      // An array element at the variable's index.
      x.Kind = TXOperand::Element;
      x.Cells = 2;
      x.Index = static_cast<int16_t>(t);
      x.Code = after.Word(0);
      x.Offset = after.Offset();
    }
    return true;
  }
  if (((t > OpcodeLast && t < tag::GlobalStringFirst) || t < OpcodeLowest ||
       (t > tag::StringStoreLast && t < tag::LastErrorNumber)) &&
      c.HasOperand()) {
    x.Kind = TXOperand::Word;
    x.Code = static_cast<int16_t>(t);
    x.K = c.Number();
    return true;
  }
  if (t >= OpcodeLowest && t <= OpcodeLast && OpcodeEntry(t) == &QelOpPushUnchanged) {
    x.Kind = TXOperand::Unchanged;
    x.Code = static_cast<int16_t>(t);
    x.K = c.Number();
    return true;
  }
  if (t > tag::VVariableFromBus) {
    x.Kind = TXOperand::V;
    x.Code = static_cast<int16_t>(t);
    return true;
  }
  if (t == tag::TypedVariable && (c.Word(0) == elem::Double || c.Word(0) == elem::Int32)) {
    x.Kind = TXOperand::Typed;
    x.Code = c.Word(0);
    x.Offset = c.Offset();
    return true;
  }
  return false;
}

// Operands pushed as they stand are never fused with what follows.
bool Alone(TXOperand k) { return k == TXOperand::Word || k == TXOperand::Unchanged; }

// k of an arithmetic operator or comparison; -1 for every other cell.
int OperatorOf(const TOperandCell& c) {
  for (int k = 0; k < xop::Operators; ++k)
    if (c.Tag == xop::OperatorCode(k)) return k;
  return -1;
}

// An assignment of a number the loop makes itself (the targets QelAssignNumberTo takes).
bool AssignOf(const TOperandCell& c, TXOp& x) {
  if (c.Tag != op::Assign) return false;
  const int t = c.Word(0);
  const bool number = (t >= tag::LastErrorNumber && t <= tag::GlobalNumberLast) ||
                      (t >= tag::FrameNumberFirst && t <= tag::FrameNumberLast) ||
                      t > tag::VVariableFromBus || t == tag::IntegerByRef || t == tag::TypedVariable ||
                      t == tag::ArrayElement;
  if (!number) return false;
  x.AssignTarget = static_cast<int16_t>(t);
  x.AssignOffset = c.Offset();
  return true;
}

// A JUMP (or the jump of an IF) at `index` that only moves the counter: not the block's first
// instruction (the header written as a jump), a target inside the images.
bool PlainJumpOf(const TOperandCell& c, int32_t index, int16_t code, int32_t& target) {
  if (c.Tag != code || index == 0) return false;
  target = AddressOf(c);
  return target >= 0 && target <= kHighestTarget;
}

class TXForms final : public TKVXAbstract::TDerived {
 public:
  TXBlock* At(int64_t base, int32_t cells) {
    if (last_ && lastBase_ == base) return last_;
    auto& block = blocks_[base];
    if (!block) block = std::make_unique<TXBlock>(cells);
    lastBase_ = base;
    return last_ = block.get();
  }

  // The form of the instructions `first` .. `end` - 1 of the block at `base` that lie in the
  // page starting at `page`, whose bytes are `bytes` .. `bytes` + `count` - 1 while the page
  // holds serial `window`. A page let go and read again keeps the form made from its earlier
  // bytes when it reads the same (a loop over more pages than the store keeps would otherwise
  // decode each of them again on every pass); bytes that changed get a form of their own. Of
  // the forms of pages no longer loaded as they were, the last used few are kept.
  TXBlock* AtPage(const TKVXAbstract& store, int64_t base, int64_t page, uint64_t window, int32_t first, int32_t end,
                  const uint8_t* bytes, int64_t count) {
    ++clock_;
    for (TPageForm& f : pages_) {
      if (f.Base != base || f.Page != page) continue;
      if (f.Window != window) {
        // Not the bytes of this load: a form of the page's earlier bytes, kept while they
        // read the same and the form covers the same instructions.
        if (f.First != first || f.End != end || static_cast<int64_t>(f.Bytes.size()) != count ||
            std::memcmp(f.Bytes.data(), bytes, f.Bytes.size()) != 0)
          break;
        f.Window = window;
      }
      f.Used = clock_;
      return f.Form.get();
    }
    // Forms whose page is loaded with their bytes may be running: they stay. Of the others
    // those of the same page go (their bytes are gone), then the least used beyond the few.
    std::erase_if(pages_, [&](const TPageForm& f) {
      return f.Base == base && f.Page == page && store.WindowSerial(f.Page) != f.Window;
    });
    for (;;) {
      TPageForm* oldest = nullptr;
      size_t idle = 0;
      for (TPageForm& f : pages_) {
        if (store.WindowSerial(f.Page) == f.Window) continue;
        ++idle;
        if (!oldest || f.Used < oldest->Used) oldest = &f;
      }
      if (!oldest || idle <= kKeptIdle) break;
      pages_.erase(pages_.begin() + (oldest - pages_.data()));
    }
    TPageForm f{base, page, window, first, end, clock_, std::make_unique<TXBlock>(first, end), {}};
    f.Bytes.assign(bytes, bytes + count);
    pages_.push_back(std::move(f));
    ++pageFormsMade_;
    return pages_.back().Form.get();
  }

  uint64_t PageFormsMade() const { return pageFormsMade_; }

 private:
  // Forms kept of pages let go: a loop's pages, up to half a megabyte of code.
  static constexpr size_t kKeptIdle = 32;

  std::unordered_map<int64_t, std::unique_ptr<TXBlock>> blocks_;
  int64_t lastBase_ = 0;
  TXBlock* last_ = nullptr;
  struct TPageForm {
    int64_t Base = 0;
    int64_t Page = 0;  // the page's first byte
    uint64_t Window = 0;
    int32_t First = 0, End = 0;
    uint64_t Used = 0;
    std::unique_ptr<TXBlock> Form;
    std::vector<uint8_t> Bytes;  // what the page read when the form was made
  };
  std::vector<TPageForm> pages_;
  uint64_t clock_ = 0;
  uint64_t pageFormsMade_ = 0;
};

// The tag of the cell a push of x makes.
int16_t FormPushedTag(const TXPush& x) {
  switch (x.Kind) {
    case TXOperand::Number:
    case TXOperand::V:
    case TXOperand::Word:
    case TXOperand::Unchanged: return x.Code;
    case TXOperand::Constant: return tag::Number;
    case TXOperand::Typed:
    case TXOperand::Element: return tag::TypedVariable;
  }
  return tag::Number;
}

// The operands a module statement's entry pushes itself: one cell each, never a string.
bool ModuleOperandOf(const TOperandCell& c, TXPush& x) {
  if (!PushOf(c, TOperandCell{}, false, x) || x.Cells != 1) return false;
  switch (x.Kind) {
    case TXOperand::Word:
    case TXOperand::Unchanged:
    case TXOperand::Constant:
    case TXOperand::Number:
    case TXOperand::V: return true;
    default: return false;
  }
}

// The variables of m reordered: those a plan's run reads from their cells first, in the order
// of their operands, then the numbers of the frame.
void PutCellVariablesFirst(TXModuleStatement& m) {
  constexpr int kMost = TXModuleStatement::MaxOperands;
  uint8_t at[kMost], source[kMost];
  int16_t index[kMost];
  int k = 0;
  m.CellVariables = 0;
  for (const bool frame : {false, true})
    for (int v = 0; v < m.VariableCount; ++v) {
      if ((m.Source[v] == xstep::Frame) != frame) continue;
      at[k] = m.VariableAt[v];
      source[k] = m.Source[v];
      index[k] = m.Index[v];
      ++k;
      if (!frame) m.CellVariables = k;
    }
  std::copy(at, at + k, m.VariableAt);
  std::copy(source, source + k, m.Source);
  std::copy(index, index + k, m.Index);
}

}  // namespace

// The statement word and the other operands of a module statement, each of them a word, a
// literal or a number variable, then its call with as many arguments.
bool TXBlock::DecodeModuleStatement(const uint8_t* code, int32_t index, TXOp& x) {
  const int32_t ahead = limit_ - index;
  TXModuleStatement m;
  for (int n = 0; n < ahead && n <= TXModuleStatement::MaxOperands; ++n) {
    const TOperandCell c = CellAt(code, index + n);
    if (c.Tag == op::ModuleCall) {
      const int module = c.Word(0);
      if (n == 0 || c.Word(1) != n || module < 0 || module >= ModuleCount) return false;
      m.Count = n;
      m.Call = c;
      PutCellVariablesFirst(m);
      m.Alone = c.Word(2) == op::ModuleCallAlone;
      m.Module = static_cast<int16_t>(module);
      m.Entry = &ModuleTable[module];
      m.Dispatcher = ModuleTable[module].Dispatcher;
      m.Planner = ModuleTable[module].Planner;
      if (m.Planner && m.Dispatcher) {
        TOperandCell cells[TXModuleStatement::MaxOperands];
        for (int k = 0; k < n; ++k) cells[k] = CellAt(code, index + k);
        m.Planner(cells, n, m.Plan);
      }
      x.Kind = xop::Module;
      x.Target = static_cast<int32_t>(statements_.size());
      statements_.push_back(m);
      return true;
    }
    TXPush p;
    if (n == TXModuleStatement::MaxOperands || !ModuleOperandOf(c, p)) return false;
    if (n == 0 && p.Kind != TXOperand::Word) return false;
    TOperandCell& made = m.Cells[n];
    made.Tag = FormPushedTag(p);
    if (p.Kind == TXOperand::Number || p.Kind == TXOperand::V) {
      const int k = m.VariableCount++;
      const int t = p.Code;
      m.VariableAt[k] = static_cast<uint8_t>(n);
      if (p.Kind == TXOperand::V) {
        m.Source[k] = xstep::VariableV;
        m.Index[k] = static_cast<int16_t>(t - tag::VVariableFromBus);
      } else if (t >= tag::LastErrorNumber && t <= tag::GlobalNumberLast) {
        m.Source[k] = xstep::Global;
        m.Index[k] = static_cast<int16_t>(t - tag::LastErrorNumber);
        m.GlobalsNeeded = std::max<int16_t>(m.GlobalsNeeded, static_cast<int16_t>(m.Index[k] + 1));
      } else if (t >= tag::FrameNumberFirst && t <= tag::FrameNumberLast) {
        m.Source[k] = xstep::Frame;
        m.Index[k] = static_cast<int16_t>(t - tag::FrameNumberFirst);
        m.HighestFrame = std::max<int16_t>(m.HighestFrame, static_cast<int16_t>(t));
      } else {
        m.Source[k] = xstep::VariableOther;
        m.Index[k] = static_cast<int16_t>(t);
      }
    } else {
      made.SetNumber(p.K);
      if (p.Kind == TXOperand::Unchanged) m.Unchanged[m.UnchangedCount++] = p.Code;
      m.NoElementType[n] = p.Kind != TXOperand::Word;
    }
  }
  return false;
}

namespace {

// The number arguments from instruction `i` on up to the cell of `code` (at `end`), each a
// number operand or two and an operator: false where another cell comes first or there are
// more than `most`.
bool NumberArguments(const uint8_t* code, int32_t i, int32_t limit, int16_t endCode, int most,
                     TXCallStatement::TArgument* args, int& count, int32_t& end) {
  auto pushOf = [&](int32_t at, TXPush& p) {
    const bool ahead = at + 1 < limit;
    if (!PushOf(CellAt(code, at), ahead ? CellAt(code, at + 1) : TOperandCell{}, ahead, p) || Alone(p.Kind))
      return false;
    p.Tag = FormPushedTag(p);
    return true;
  };
  count = 0;
  while (i < limit) {
    if (CellAt(code, i).Tag == endCode) {
      end = i;
      return true;
    }
    if (count == most) return false;
    TXCallStatement::TArgument& a = args[count];
    a = TXCallStatement::TArgument{};
    if (!pushOf(i, a.X)) return false;
    i += a.X.Cells;
    // X Y op where an operator follows the next operand.
    TXPush y;
    if (i < limit && pushOf(i, y) && i + y.Cells < limit) {
      const int k = OperatorOf(CellAt(code, i + y.Cells));
      if (k >= 0) {
        a.Y = y;
        a.Operator = static_cast<int8_t>(k);
        i += y.Cells + 1;
      }
    }
    ++count;
  }
  return false;
}

// The tag of the cell argument a leaves on the bus.
int16_t ArgumentTag(const TXCallStatement::TArgument& a) {
  return a.Operator >= 0 && !xop::IsComparison(a.Operator) ? tag::Number : a.X.Tag;
}

}  // namespace

// "NAME" args CALL, each argument a number operand or two and an operator.
bool TXBlock::DecodeCall(const uint8_t* code, int32_t index, TXOp& x) {
  const TOperandCell lit = CellAt(code, index);
  if (lit.Tag != op::StringLiteral) return false;
  const char* text = reinterpret_cast<const char*>(lit.Payload);
  const void* q = std::memchr(text, '"', sizeof lit.Payload);
  if (!q) return false;
  TXCallStatement c;
  c.NameSize = static_cast<uint8_t>(static_cast<const char*>(q) - text);
  std::memcpy(c.Name, text, c.NameSize);
  if (!NumberArguments(code, index + 1, limit_, op::Call, TXCallStatement::MaxArguments, c.Arguments, c.Count,
                       c.CallAt))
    return false;
  c.Call = CellAt(code, c.CallAt);
  c.Numbers = true;
  for (int k = 0; k < c.Count; ++k) {
    c.Tags[k] = ArgumentTag(c.Arguments[k]);
    c.Numbers &= QelIsNumberArgumentTag(c.Tags[k]);
  }
  x.Kind = xop::Call;
  x.Target = static_cast<int32_t>(calls_.size());
  calls_.push_back(c);
  return true;
}

// The arguments of a PROC and the PROC, where each argument is a number a number of the frame
// receives (a literal, a number variable, or X Y op that gives a number).
bool TXBlock::DecodeProcCall(const uint8_t* code, int32_t index, TXOp& x) {
  TXProc p;
  int32_t at = 0;
  if (!NumberArguments(code, index, limit_, op::Proc, TXProc::MaxParameters, p.Argument, p.Arguments, at) ||
      p.Arguments == 0)
    return false;
  for (int k = 0; k < p.Arguments; ++k) {
    const TXCallStatement::TArgument& a = p.Argument[k];
    if (a.X.Kind == TXOperand::Element || (a.Operator >= 0 && a.Y.Kind == TXOperand::Element)) p.Elements = true;
    const int t = ArgumentTag(a);
    if (t != tag::Number && !(t >= tag::LastErrorNumber && t <= tag::GlobalNumberLast) &&
        !(t >= tag::FrameNumberFirst && t <= tag::FrameNumberLast))
      return false;
  }
  TXOp made;
  if (!DecodeProc(code, CellAt(code, at), made)) return false;
  TXProc& proc = procs_.back();
  if (p.Arguments > proc.Count) {
    procs_.pop_back();
    return false;
  }
  proc.Arguments = p.Arguments;
  proc.Elements = p.Elements;
  for (int k = 0; k < p.Arguments; ++k) proc.ArgumentTags[k] = ArgumentTag(p.Argument[k]);
  std::copy(p.Argument, p.Argument + p.Arguments, proc.Argument);
  proc.ProcAt = at;
  x.Kind = xop::Proc;
  x.Target = made.Target;
  return true;
}

// PROC with its body in this block: the numbers of the frame its first cells name.
bool TXBlock::DecodeProc(const uint8_t* code, TOperandCell c, TXOp& x) {
  if (c.Tag != op::Proc) return false;
  TXProc p;
  p.Body = AddressOf(c);
  if (!Holds(p.Body)) return false;
  for (int32_t i = p.Body; i < limit_ && p.Count < TXProc::MaxParameters; ++i) {
    const int t = CellAt(code, i).Tag;
    if (t < tag::FrameNumberFirst || t > tag::FrameNumberLast) break;
    p.Tags[p.Count++] = static_cast<int16_t>(t);
  }
  x.Kind = xop::Proc;
  x.Target = static_cast<int32_t>(procs_.size());
  procs_.push_back(p);
  return true;
}

const TXOp* TXBlock::Decode(const uint8_t* code, int32_t index) {
  // An instruction of another page changes nothing here.
  if (!Holds(index)) return nullptr;
  ++version_;
  const TXOp* x = DecodeEntry(code, index);
  if (x) {
    TXOp& made = ops_[static_cast<size_t>(index - first_)];
    made.X.Tag = FormPushedTag(made.X);
    made.Y.Tag = FormPushedTag(made.Y);
    // Where a push starts a statement that runs whole, it runs as one.
    const int group = made.Kind & 0xF0;
    if (made.Kind == xop::Call || made.Kind == xop::SubEnd || made.Kind == xop::Return ||
        (made.Kind == xop::Proc && procs_[static_cast<size_t>(made.Target)].Arguments >= 0))
      DecodeCallStatement(made, index);
    else if (made.Kind == xop::Push || made.Kind == xop::PushAssign || group >= xop::PushOperator ||
        (made.Kind == xop::Module && statements_[static_cast<size_t>(made.Target)].Plan.Run) ||
        (made.Kind == xop::Operand && tag::IsStringVariable(CellAt(code, index).Tag)))
      DecodeStatement(code, index, made);
  }
  return x;
}

namespace {

constexpr int kStatementDepth = 8;  // values a statement keeps at most
constexpr int kStatementSteps = 32;

bool IsNumberTargetTag(int t) {
  return (t >= tag::LastErrorNumber && t <= tag::GlobalNumberLast) ||
         (t >= tag::FrameNumberFirst && t <= tag::FrameNumberLast) || t > tag::VVariableFromBus;
}

}  // namespace

// A value of a statement as decoding sees it: where it is read from when an operator takes it.
struct TXValue {
  uint8_t Source = xstep::Value;  // Frame, Global, Value (the statement's value at its place), Constant
  int16_t Index = 0;
  double K = 0;
  int16_t Tag = 0;   // the tag of its bus cell
};

// The steps of a statement being decoded.
struct TXSteps {
  TXStep Steps[kStatementSteps];
  int Count = 0;
  int16_t HighestFrame = tag::FrameNumberFirst - 1;
  int16_t GlobalsNeeded = 0;

  bool Add(const TXStep& s) {
    if (Count == kStatementSteps) return false;
    Steps[Count++] = s;
    return true;
  }
  void Note(const TXValue& v) {
    if (v.Source == xstep::Frame) HighestFrame = std::max<int16_t>(HighestFrame, static_cast<int16_t>(v.Index + tag::FrameNumberFirst));
    else if (v.Source == xstep::Global) GlobalsNeeded = std::max<int16_t>(GlobalsNeeded, static_cast<int16_t>(v.Index + 1));
  }
  // Value `at` made a value of the statement at its own place (a read of the variable or the
  // constant it stands for).
  bool Keep(TXValue& v, int at) {
    if (v.Source == xstep::Value) return true;
    TXStep r;
    r.Op = static_cast<uint8_t>(xstep::Read + v.Source);
    r.Dst = static_cast<uint8_t>(at);
    r.Cell = static_cast<uint8_t>(at + 1);
    r.A = v.Index;
    r.K = v.K;
    if (!Add(r)) return false;
    v.Source = xstep::Value;
    v.Index = static_cast<int16_t>(at);
    return true;
  }
};

namespace {

// The value a push of p (a number operand) into bus cell at + 1 makes: a variable or constant
// an operator reads itself, or a read step.
bool PushValue(const TXPush& p, int at, TXSteps& steps, TXValue& v) {
  v = TXValue{};
  v.Tag = FormPushedTag(p);
  TXStep r;
  r.Dst = static_cast<uint8_t>(at);
  r.Cell = static_cast<uint8_t>(at + 1);
  switch (p.Kind) {
    case TXOperand::Number:
      if (p.Code <= tag::GlobalNumberLast) {
        v.Source = xstep::Global;
        v.Index = static_cast<int16_t>(p.Code - tag::LastErrorNumber);
      } else {
        v.Source = xstep::Frame;
        v.Index = static_cast<int16_t>(p.Code - tag::FrameNumberFirst);
      }
      steps.Note(v);
      return true;
    case TXOperand::Constant:
      v.Source = xstep::Constant;
      v.K = p.K;
      return true;
    case TXOperand::V:
      r.Op = xstep::ReadV;
      r.A = static_cast<int16_t>(p.Code - tag::VVariableFromBus);
      break;
    case TXOperand::Typed:
      r.Op = xstep::ReadTyped;
      r.B = p.Code;
      r.Offset = p.Offset;
      break;
    case TXOperand::Element:
      r.Op = xstep::ReadElement;
      r.A = p.Index;
      r.B = p.Code;
      r.Offset = p.Offset;
      r.K = p.K;
      break;
    default: return false;
  }
  v.Source = xstep::Value;
  v.Index = static_cast<int16_t>(at);
  return steps.Add(r);
}

// S$ = S$ + "text": the string variable's push, a literal that ends in its cell, the
// concatenation and the assignment to the same variable.
bool AppendOf(const uint8_t* code, int32_t index, TXStatement& st) {
  const TOperandCell c0 = CellAt(code, index);
  if (!tag::IsStringVariable(c0.Tag)) return false;
  const TOperandCell lit = CellAt(code, index + 1);
  if (lit.Tag != op::StringLiteral || CellAt(code, index + 2).Tag != op::Concat) return false;
  const TOperandCell a = CellAt(code, index + 3);
  if (a.Tag != op::Assign || a.Word(0) != c0.Tag) return false;
  const char* p = reinterpret_cast<const char*>(lit.Payload);
  const void* q = std::memchr(p, '"', sizeof st.Text);
  if (!q) return false;
  st.TextSize = static_cast<uint8_t>(static_cast<const char*>(q) - p);
  std::memcpy(st.Text, p, st.TextSize);
  st.End = xend::Append;
  st.Strings = true;
  st.Values = 0;
  st.AssignTarget = c0.Tag;
  st.After = index + 4;
  return true;
}

// The statement of numbers at `index` (or an Append, or a planned module statement alone)
// into `st` and `steps`; false where the cells there are no such statement. `moduleAt(i,
// alone, n)` gives the planned module statement whose word is at instruction i (n: its entry
// in the block): where `alone` allows it any, else one whose plan only reads and whose value
// is taken; nullptr where there is none. One that only reads gives an operand; any other
// (where nothing comes before it) is the statement.
template <class ModuleAt>
bool StatementOf(const uint8_t* code, int32_t index, int32_t first, int32_t limit, TXStatement& st, TXSteps& steps,
                 ModuleAt&& moduleAt) {
  TXValue values[kStatementDepth];
  int depth = 0;
  int32_t i = index;
  if (index + 3 < limit && AppendOf(code, index, st)) return true;
  for (;;) {
    if (i >= limit) return false;
    const TOperandCell c = CellAt(code, i);
    if (tag::IsStringVariable(c.Tag) && i + 1 < limit && CellAt(code, i + 1).Tag == op::Len) {
      // LEN of a string variable: the length of its text, the copy the push makes never made.
      if (depth == kStatementDepth) return false;
      TXStep r;
      r.Op = xstep::ReadLength;
      r.Dst = static_cast<uint8_t>(depth);
      r.Cell = static_cast<uint8_t>(depth + 1);
      r.A = c.Tag;
      if (!steps.Add(r)) return false;
      values[depth] = TXValue{};
      values[depth].Index = static_cast<int16_t>(depth);
      values[depth].Tag = tag::Number;
      ++depth;
      st.Strings = true;
      i += 2;
      continue;
    }
    if (const int k = OperatorOf(c); k >= 0) {
      if (depth < 2) return false;
      TXValue& a = values[depth - 2];
      TXValue& b = values[depth - 1];
      if (a.Source == xstep::Constant && b.Source == xstep::Constant && !steps.Keep(a, depth - 2)) return false;
      TXStep s;
      s.Op = xstep::Of(k, a.Source, b.Source);
      s.Dst = static_cast<uint8_t>(depth - 2);
      s.A = a.Index;
      s.B = b.Index;
      s.K = a.Source == xstep::Constant ? a.K : b.K;
      if (!steps.Add(s)) return false;
      a.Source = xstep::Value;
      a.Index = static_cast<int16_t>(depth - 2);
      if (!xop::IsComparison(k)) a.Tag = tag::Number;
      --depth;
      ++i;
      continue;
    }
    TXPush p;
    const bool ahead = i + 1 < limit;
    const bool pushed = PushOf(c, ahead ? CellAt(code, i + 1) : TOperandCell{}, ahead, p);
    if (pushed && !Alone(p.Kind)) {
      if (depth == kStatementDepth || !PushValue(p, depth, steps, values[depth])) return false;
      ++depth;
      i += p.Cells;
      continue;
    }
    int32_t module = 0;
    if (const TXModuleStatement* m = pushed && p.Kind == TXOperand::Word ? moduleAt(i, depth == 0, module) : nullptr) {
      const int32_t after = i + m->Count + 1;
      // Its variables are read in place where the statement's are.
      steps.HighestFrame = std::max(steps.HighestFrame, m->HighestFrame);
      steps.GlobalsNeeded = std::max(steps.GlobalsNeeded, m->GlobalsNeeded);
      if (m->Alone || !m->Plan.Reads) {
        // Nothing before it: the statement is the module's alone (a value it gives, unless
        // dropped, stays on the bus for the cells after it).
        st.End = xend::Module;
        st.Target = module;
        st.Values = 0;
        st.After = after;
        st.HighestFrame = steps.HighestFrame;
        st.GlobalsNeeded = steps.GlobalsNeeded;
        return true;
      }
      // Its value, as the call leaves it in the word's cell.
      if (depth == kStatementDepth) return false;
      TXStep r;
      r.Op = xstep::ReadModule;
      r.Dst = static_cast<uint8_t>(depth);
      r.Cell = static_cast<uint8_t>(depth + 1);
      r.Offset = module;
      if (!steps.Add(r)) return false;
      values[depth] = TXValue{};
      values[depth].Index = static_cast<int16_t>(depth);
      values[depth].Tag = tag::Number;
      ++depth;
      i = after;
      continue;
    }
    // The end of the statement.
    TXOp a;
    int32_t to = 0;
    if (AssignOf(c, a)) {
      const int t = a.AssignTarget;
      if (IsNumberTargetTag(t) && depth == 1) {
        st.End = xend::Number;
      } else if ((t == tag::TypedVariable || t == tag::IntegerByRef) && depth == 1) {
        st.End = xend::Place;
      } else if (t == tag::ArrayElement && depth == 3 && values[1].Source == xstep::Constant &&
                 values[1].Tag == tag::Number) {
        st.End = xend::Element;
        st.ArrayCell = values[1].K;
        st.Descriptor = MakeCell(tag::Number, values[1].K).Word(0);
        if (!steps.Keep(values[0], 0)) return false;
      } else {
        return false;
      }
      st.AssignTarget = a.AssignTarget;
      st.AssignOffset = a.AssignOffset;
      st.After = i + 1;
    } else if (depth == 1 && PlainJumpOf(c, i, op::If, st.Target)) {
      st.End = xend::If;
      st.After = i + 1;
    } else if (depth == 1 && PlainJumpOf(c, i, op::Jump, to) && to >= first && to < limit &&
               AssignOf(CellAt(code, to), a) &&
               IsNumberTargetTag(a.AssignTarget)) {
      st.End = xend::Step;
      st.AssignTarget = a.AssignTarget;
      st.Target = to;
      st.After = to + 1;
    } else {
      return false;
    }
    break;
  }
  // The value the end takes is kept at its place.
  if (!steps.Keep(values[depth - 1], depth - 1)) return false;
  st.Values = static_cast<uint8_t>(depth);
  for (int v = 0; v < depth; ++v) st.Tags[v] = values[v].Tag;
  if (st.End == xend::Number || st.End == xend::Step) {
    const int t = st.AssignTarget;
    if (t >= tag::FrameNumberFirst && t <= tag::FrameNumberLast) st.FrameTarget = static_cast<int16_t>(t - tag::FrameNumberFirst);
  }
  st.HighestFrame = steps.HighestFrame;
  st.GlobalsNeeded = steps.GlobalsNeeded;
  return true;
}

}  // namespace

namespace {

// The end of the step of a FOR into number `frameTarget` of the frame whose test has the steps
// `test`: DoneStepTest where the test only compares that number with one operand.
uint8_t StepEndOf(const TXSteps& test, int16_t frameTarget) {
  if (test.Count != 1) return xstep::DoneStep;
  const TXStep& c = test.Steps[0];
  if (c.Op >= xstep::Read || c.Dst != 0) return xstep::DoneStep;
  const int k = c.Op / (xstep::Sources * xstep::Sources);
  const int a = c.Op / xstep::Sources % xstep::Sources, b = c.Op % xstep::Sources;
  if (!xop::IsComparison(k) || a != xstep::Frame || c.A != frameTarget || b == xstep::Value) return xstep::DoneStep;
  return xstep::StepTestOf(k, b);
}

// Where st is the step of a FOR, the test its JUMP reaches (a statement ending in IF) joins it:
// its steps go after the step's end, beyond steps.Count.
template <class ModuleAt>
void FuseTest(const uint8_t* code, int32_t first, int32_t limit, TXStatement& st, TXSteps& steps, ModuleAt&& moduleAt) {
  if (st.End != xend::Step) return;
  TXStatement test;
  TXSteps more;
  if (!StatementOf(code, st.After, first, limit, test, more, moduleAt) || test.End != xend::If || test.Strings ||
      steps.Count + 1 + more.Count > kStatementSteps)
    return;
  st.FusedSteps = static_cast<uint8_t>(more.Count);
  st.FusedTag = test.Tags[0];
  st.FusedHighest = test.HighestFrame;
  st.FusedGlobals = test.GlobalsNeeded;
  // What the test reads is checked with what the step reads.
  st.HighestFrame = std::max(st.HighestFrame, test.HighestFrame);
  st.GlobalsNeeded = std::max(st.GlobalsNeeded, test.GlobalsNeeded);
  st.FusedTarget = test.Target;
  st.FusedAfter = test.After;
  if (st.FusedSteps) {
    TXStep done;
    done.Op = st.FrameTarget >= 0 ? StepEndOf(more, st.FrameTarget) : xstep::Done;
    steps.Steps[steps.Count] = done;
    std::copy(more.Steps, more.Steps + more.Count, steps.Steps + steps.Count + 1);
    // A step by a constant, its one step: all of it in that step.
    TXStep& add = steps.Steps[0];
    if (steps.Count == 1 && done.Op >= xstep::DoneStepTest && done.Op < xstep::IncrementTest &&
        add.Op == xstep::Of(0, xstep::Frame, xstep::Constant) && add.A == st.FrameTarget && add.Dst == 0)
      add.Op = static_cast<uint8_t>(done.Op - xstep::DoneStepTest + xstep::IncrementTest);
  }
}

// Where st at `index` is a FOR stepped by a constant whose body is its planned module
// statement alone, its first step runs the whole loop (xstep::ModuleLoop).
void LoopOnModule(int32_t index, const TXStatement& st, TXSteps& steps) {
  if (st.End != xend::Step || st.FusedSteps != 1 || st.FusedAfter != index || steps.Count != 2) return;
  TXStep& module = steps.Steps[0];
  const uint8_t step = steps.Steps[1].Op;
  if (module.Op != xstep::RunModule || step < xstep::IncrementTestOf(4, 0) || step > xstep::IncrementTestOf(9, 3))
    return;
  module.Op = static_cast<uint8_t>(step - xstep::IncrementTest + xstep::ModuleLoop);
}

}  // namespace

const TXModuleStatement* TXBlock::PlannedModuleAt(const uint8_t* code, int32_t i, bool alone, int32_t& n) {
  TXOp made;
  if (!DecodeModuleStatement(code, i, made)) return nullptr;
  n = made.Target;
  const TXModuleStatement& m = statements_[static_cast<size_t>(n)];
  if (m.Plan.Run && (alone || (m.Plan.Reads && !m.Alone))) return &m;
  statements_.pop_back();
  return nullptr;
}

void TXBlock::DecodeStatement(const uint8_t* code, int32_t index, TXOp& x) {
  TXStatement st;
  st.Otherwise = x;
  TXSteps steps;
  // The module statement at `i` with a plan that suits (see StatementOf); this entry's own
  // where it is one.
  auto moduleAt = [&](int32_t i, bool alone, int32_t& n) -> const TXModuleStatement* {
    if (i != index || x.Kind != xop::Module) return PlannedModuleAt(code, i, alone, n);
    n = x.Target;
    const TXModuleStatement& m = statements_[static_cast<size_t>(n)];
    return m.Plan.Run && (alone || (m.Plan.Reads && !m.Alone)) ? &m : nullptr;
  };
  if (!StatementOf(code, index, first_, limit_, st, steps, moduleAt)) return;
  FuseTest(code, first_, limit_, st, steps, moduleAt);
  // The statements that follow it run with it where they can.
  JoinFollowing(code, st, steps);
  LoopOnModule(index, st, steps);
  AddStatement(st, steps, x);
}

namespace {

// The statement of a CALL or PROC (`end`) whose `count` arguments are its values, argument k
// value k (X, or X Y op, as the push of X into cell k + 1 leaves it), `target` the block's
// call statement or procedure entry and `at` the CALL's or PROC's instruction; false where an
// argument is no number a statement reads.
bool ArgumentsStatementOf(const TXCallStatement::TArgument* arguments, int count, uint8_t end, int32_t target,
                          int32_t at, TXStatement& st, TXSteps& steps) {
  // An operand Y of the last argument takes the value after it.
  if (count >= kStatementDepth) return false;
  for (int k = 0; k < count; ++k) {
    const TXCallStatement::TArgument& a = arguments[k];
    TXValue vx, vy;
    if (!PushValue(a.X, k, steps, vx)) return false;
    if (a.Operator < 0) {
      if (!steps.Keep(vx, k)) return false;
      continue;
    }
    if (!PushValue(a.Y, k + 1, steps, vy)) return false;
    if (vx.Source == xstep::Constant && vy.Source == xstep::Constant && !steps.Keep(vx, k)) return false;
    TXStep s;
    s.Op = xstep::Of(a.Operator, vx.Source, vy.Source);
    s.Dst = static_cast<uint8_t>(k);
    s.A = vx.Index;
    s.B = vy.Index;
    s.K = vx.Source == xstep::Constant ? vx.K : vy.K;
    if (!steps.Add(s)) return false;
  }
  st.End = end;
  st.Target = target;
  st.Values = static_cast<uint8_t>(count);
  st.After = at + 1;
  st.HighestFrame = steps.HighestFrame;
  st.GlobalsNeeded = steps.GlobalsNeeded;
  return true;
}

bool CallStatementOf(const TXCallStatement& c, int32_t target, TXStatement& st, TXSteps& steps) {
  return c.Numbers && ArgumentsStatementOf(c.Arguments, c.Count, xend::Call, target, c.CallAt, st, steps);
}

bool ProcStatementOf(const TXProc& p, int32_t target, TXStatement& st, TXSteps& steps) {
  return p.Arguments >= 0 && ArgumentsStatementOf(p.Argument, p.Arguments, xend::Proc, target, p.ProcAt, st, steps);
}

// SUBEND or RETURN (`end`) at `index`.
bool EndStatementOf(int32_t index, uint8_t end, TXStatement& st) {
  st.End = end;
  st.Values = 0;
  st.After = index + 1;
  return true;
}

constexpr int kJoined = 4;  // statements run as one at most

}  // namespace

void TXBlock::DecodeCallStatement(TXOp& x, int32_t index) {
  TXStatement st;
  st.Otherwise = x;
  TXSteps steps;
  const bool made = x.Kind == xop::SubEnd  ? EndStatementOf(index, xend::SubEnd, st)
                    : x.Kind == xop::Return ? EndStatementOf(index, xend::Return, st)
                    : x.Kind == xop::Proc   ? ProcStatementOf(procs_[static_cast<size_t>(x.Target)], x.Target, st, steps)
                                            : CallStatementOf(calls_[static_cast<size_t>(x.Target)], x.Target, st, steps);
  if (made) AddStatement(st, steps, x);
}

bool TXBlock::FollowingStatement(const uint8_t* code, int32_t index, TXStatement& st, TXSteps& steps) {
  if (index < first_ || index >= limit_) return false;
  const int16_t tag = CellAt(code, index).Tag;
  if (tag == op::SubEnd) return EndStatementOf(index, xend::SubEnd, st);
  if (tag == op::Return) return EndStatementOf(index, xend::Return, st);
  TXOp call;
  if (DecodeCall(code, index, call)) return CallStatementOf(calls_[static_cast<size_t>(call.Target)], call.Target, st, steps);
  if (DecodeProcCall(code, index, call)) return ProcStatementOf(procs_[static_cast<size_t>(call.Target)], call.Target, st, steps);
  auto moduleAt = [&](int32_t i, bool alone, int32_t& n) { return PlannedModuleAt(code, i, alone, n); };
  if (!StatementOf(code, index, first_, limit_, st, steps, moduleAt) || st.Strings || st.End == xend::Append) return false;
  FuseTest(code, first_, limit_, st, steps, moduleAt);
  return true;
}

void TXBlock::JoinFollowing(const uint8_t* code, TXStatement& st, TXSteps& steps) {
  for (int joined = 1; joined < kJoined; ++joined) {
    if ((st.End != xend::Number && st.End != xend::Place && st.End != xend::Element && st.End != xend::Module) ||
        st.Strings)
      return;
    const int32_t at = st.After;
    TXStatement next;
    TXSteps more;
    if (!FollowingStatement(code, at, next, more)) return;
    // The steps of a FOR's test lie past the step's end.
    const int tail = next.FusedSteps ? next.FusedSteps + 1 : 0;
    if (steps.Count + 1 + more.Count + tail > kStatementSteps) return;
    // The end of st, as a step; the run goes on at `at` where a later step takes another way.
    TXStep end;
    end.Op = st.End == xend::Number    ? xstep::StoreNumber
             : st.End == xend::Place   ? xstep::StorePlace
             : st.End == xend::Element ? xstep::StoreElement
                                       : xstep::RunModule;
    end.A = st.FrameTarget;
    end.B = st.End == xend::Element ? st.Descriptor : st.AssignTarget;
    end.Offset = st.End == xend::Module ? st.Target : st.AssignOffset;
    end.K = st.ArrayCell;
    end.Next = at;
    // What the next one reads of the frame up to the number assigned is there once it is.
    int16_t reads = next.HighestFrame;
    if (st.End == xend::Number && st.FrameTarget >= 0 && reads <= st.AssignTarget) reads = tag::FrameNumberFirst - 1;
    steps.Steps[steps.Count++] = end;
    std::copy(more.Steps, more.Steps + more.Count + tail, steps.Steps + steps.Count);
    steps.Count += more.Count;
    steps.HighestFrame = std::max(st.HighestFrame, reads);
    steps.GlobalsNeeded = std::max(st.GlobalsNeeded, next.GlobalsNeeded);
    const TXOp otherwise = st.Otherwise;
    st = next;
    st.Otherwise = otherwise;
    st.HighestFrame = steps.HighestFrame;
    st.GlobalsNeeded = steps.GlobalsNeeded;
  }
}

void TXBlock::AddStatement(TXStatement& st, const TXSteps& steps, TXOp& x) {
  st.First = static_cast<int32_t>(steps_.size());
  st.Steps = static_cast<uint8_t>(steps.Count);
  // The steps of a FOR's test lie past the step's end.
  steps_.insert(steps_.end(), steps.Steps, steps.Steps + steps.Count + (st.FusedSteps ? st.FusedSteps + 1 : 0));
  // Each run of steps ends in its end.
  TXStep done;
  done.Op = st.FusedSteps                                       ? xstep::TestDone
            : st.End == xend::If                                ? xstep::DoneIf
            : st.End == xend::Number && st.FrameTarget >= 0     ? xstep::DoneFrame
            : st.End == xend::Step && st.FrameTarget >= 0       ? xstep::DoneStep
            : st.End == xend::Element                           ? xstep::DoneElement
            : st.End == xend::Module                            ? xstep::DoneModule
            : st.End == xend::Call                              ? xstep::DoneCall
            : st.End == xend::SubEnd                            ? xstep::DoneSubEnd
            : st.End == xend::Proc                              ? xstep::DoneProc
            : st.End == xend::Return                            ? xstep::DoneReturn
                                                                : xstep::Done;
  steps_.push_back(done);
  st.Gate = st.Strings ? INT16_MAX : st.HighestFrame;
  x.Kind = xop::Statement;
  x.Target = static_cast<int32_t>(numberStatements_.size());
  numberStatements_.push_back(st);
  const TXStatement& first = numberStatements_.front();
  if (first.Begin != steps_.data() + first.First) {
    // The steps moved, or these are the first.
    for (TXStatement& each : numberStatements_) each.Begin = steps_.data() + each.First;
  } else {
    numberStatements_.back().Begin = steps_.data() + st.First;
  }
}

void TXBlock::Missed(int32_t n, int32_t index) {
  constexpr uint8_t kMisses = 8;
  TXStatement& st = numberStatements_[static_cast<size_t>(n)];
  // A CALL, SUBEND, PROC or RETURN alone goes the other way wherever it cannot go on in the
  // statements (another code, arguments of other kinds).
  const uint8_t alone = st.Otherwise.Kind;
  if (alone == xop::Call || alone == xop::SubEnd || alone == xop::Proc || alone == xop::Return) return;
  if (++st.Misses >= kMisses && index >= first_ && index < Decoded() &&
      ops_[static_cast<size_t>(index - first_)].Kind == xop::Statement) {
    ops_[static_cast<size_t>(index - first_)] = st.Otherwise;
    ++version_;
  }
}

const TXOp* TXBlock::DecodeEntry(const uint8_t* code, int32_t index) {
  if (!Holds(index)) return nullptr;
  const size_t place = static_cast<size_t>(index - first_);
  if (place >= ops_.size()) {
    const size_t grown = std::max<size_t>({place + 1, ops_.size() * 2, 64});
    ops_.resize(std::min(grown, static_cast<size_t>(limit_ - first_)));
  }
  TXOp& x = ops_[place];
  const int32_t ahead = limit_ - index;  // cells from here to the store's end
  auto cell = [&](int n) { return CellAt(code, index + n); };
  // The cell at n, and whether it lies in the store.
  auto at = [&](int n) { return n < ahead ? cell(n) : TOperandCell{}; };
  const TOperandCell c0 = cell(0);
  x.Kind = xop::Slow;
  if (DecodeModuleStatement(code, index, x) || DecodeCall(code, index, x) || DecodeProc(code, c0, x) ||
      DecodeProcCall(code, index, x))
    return &x;
  if (c0.Tag == op::Return) {
    x.Kind = xop::Return;
    return &x;
  }
  if (PushOf(c0, at(1), ahead > 1, x.X)) {
    x.Kind = xop::Push;
    const int n1 = x.X.Cells;  // where the next cell lies
    if (ahead <= n1 || Alone(x.X.Kind)) return &x;
    const TOperandCell c1 = cell(n1);
    if (const int k = OperatorOf(c1); k >= 0) {
      x.Kind = static_cast<uint8_t>(xop::PushOperator + k);
      if (ahead > n1 + 1 && AssignOf(cell(n1 + 1), x)) x.Kind = static_cast<uint8_t>(xop::PushOperatorAssign + k);
    } else if (AssignOf(c1, x)) {
      x.Kind = xop::PushAssign;
    } else if (PushOf(c1, at(n1 + 1), ahead > n1 + 1, x.Y) && !Alone(x.Y.Kind)) {
      const int n2 = n1 + x.Y.Cells;
      if (ahead <= n2) return &x;
      const int k = OperatorOf(cell(n2));
      if (k < 0) return &x;
      x.Kind = static_cast<uint8_t>(xop::PushPushOperator + k);
      if (ahead <= n2 + 1) return &x;
      const TOperandCell c3 = cell(n2 + 1);
      int32_t to = 0;
      if (xop::IsComparison(k) && PlainJumpOf(c3, index + n2 + 1, op::If, x.Target))
        x.Kind = static_cast<uint8_t>(xop::PushPushIf + k);
      else if (AssignOf(c3, x))
        x.Kind = static_cast<uint8_t>(xop::PushPushAssign + k);
      else if (PlainJumpOf(c3, index + n2 + 1, op::Jump, to) && Holds(to) && AssignOf(CellAt(code, to), x)) {
        x.Kind = static_cast<uint8_t>(xop::PushPushJumpAssign + k);
        x.Target = to;
      }
    }
    return &x;
  }
  if (const int k = OperatorOf(c0); k >= 0) x.Kind = static_cast<uint8_t>(xop::Operator + k);
  else if (AssignOf(c0, x)) x.Kind = xop::Assign;
  else if (PlainJumpOf(c0, index, op::Jump, x.Target)) x.Kind = xop::Jump;
  else if (PlainJumpOf(c0, index, op::If, x.Target)) x.Kind = xop::If;
  else if (c0.Tag == op::SubEnd) x.Kind = xop::SubEnd;
  else x.Kind = c0.Tag >= OpcodeLowest && c0.Tag <= OpcodeLast ? xop::Handler : xop::Operand;
  return &x;
}

TXBlock* QelExecutionForm(TKVXAbstract& store, int64_t base) {
  if (!store.Direct || base < 0 || base > store.Size) return nullptr;
  // The forms asked for last: calls go back and forth between a few code blocks. A store's
  // serial tells it from a later one at the same address; its forms live as long as it does.
  struct TRecent {
    const TKVXAbstract* Store = nullptr;
    const TKVXAbstract::TDerived* Forms = nullptr;
    uint64_t Serial = 0;
    int64_t Base = -1;
    TXBlock* Form = nullptr;
  };
  static TRecent recent[4];
  static unsigned next = 0;
  for (const TRecent& r : recent)
    if (r.Form && r.Store == &store && r.Serial == store.Serial && r.Base == base &&
        r.Forms == store.Derived.get())
      return r.Form;
  if (!store.Derived) store.Derived = std::make_unique<TXForms>();
  auto* forms = dynamic_cast<TXForms*>(store.Derived.get());
  if (!forms) return nullptr;
  const int64_t cells = (store.Size + 1 - base) / kFormCell;
  TXBlock* form = forms->At(base, static_cast<int32_t>(std::min<int64_t>(cells, INT32_MAX)));
  recent[next++ % 4] = TRecent{&store, store.Derived.get(), store.Serial, base, form};
  return form;
}

TXBlock* QelExecutionForm(TKVXAbstract& store, int64_t base, int32_t index, TXCode& code) {
  if (base < 0 || index < 0) return nullptr;
  if (store.Direct) {
    TXBlock* const form = QelExecutionForm(store, base);
    if (!form) return nullptr;
    code.Store = &store;
    code.Serial = store.Serial;
    code.Base = base;
    code.Cells = store.Direct + base;
    code.Window = 0;
    code.WindowAt = 0;
    return form;
  }
  // The page the instruction lies in, loaded; the instructions that lie wholly in it.
  const int64_t at = base + int64_t{index} * kFormCell;
  int64_t first = 0, end = 0;
  const uint8_t* const page = store.Window(at, first, end);
  if (!page || at < first || at + kFormCell > end) return nullptr;
  const uint64_t window = store.WindowSerial(first);
  if (!window) return nullptr;
  const int64_t from = first > base ? (first - base + kFormCell - 1) / kFormCell : 0;
  const int64_t to = (end - base) / kFormCell;
  if (to > INT32_MAX || from >= to) return nullptr;
  if (!store.Derived) store.Derived = std::make_unique<TXForms>();
  auto* forms = dynamic_cast<TXForms*>(store.Derived.get());
  if (!forms) return nullptr;
  TXBlock* const form =
      forms->AtPage(store, base, first, window, static_cast<int32_t>(from), static_cast<int32_t>(to), page, end - first);
  code.Store = &store;
  code.Serial = store.Serial;
  code.Base = base;
  // Instruction i at Cells + 10 * i, for the page's instructions.
  code.Cells = page + (base - first);
  code.Window = window;
  code.WindowAt = first;
  return form;
}

uint64_t QelPageFormsMade(const TKVXAbstract& store) {
  const auto* forms = dynamic_cast<const TXForms*>(store.Derived.get());
  return forms ? forms->PageFormsMade() : 0;
}

}  // namespace kv
