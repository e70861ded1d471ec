#pragma once
// The decoded form of program code, which the interpreter's loop runs in place of the stored
// cells wherever it can. The cells stay as they are; the form is made from them one
// instruction at a time, the first time the loop reaches it. Code held in memory has one form
// per code block, which goes with its store. Code read from a file in pages has one form per
// block and loaded page, for the instructions that lie wholly in that page: its entries never
// reach into another page, and it holds while the page stays loaded. A page loaded again runs
// its earlier form when it reads the same bytes, else a form of its own made from the bytes
// read then.
//
// An entry of the form stands for the instruction at its index and, where the translator's
// common sequences start there, for the instructions after it too:
//
//   Push                   a number operand (variable, V, constant, REAL or INTEGER variable
//                          record field or array element)
//   Operator + k           an arithmetic operator or comparison (k: OperatorCode(k))
//   Assign                 the assignment of a number
//   Jump, If               a jump that only moves the counter; IF with such a jump
//   PushOperator + k       X op
//   PushPushOperator + k   X Y op
//   PushPushAssign + k     X Y op  =target
//   PushPushIf + k         X Y cmp  IF target
//   PushOperatorAssign + k X op  =target
//   PushPushJumpAssign + k X Y op  JUMP to an assignment =target (the step of a FOR)
//   PushAssign             X  =target
//   Module                 the words, literals and number variables of a module statement and
//                          its call (Target: the block's statement entry)
//   Statement              a whole statement of number operands (a planned module statement
//                          that only reads among them) and + - * / and comparisons, ending in
//                          an assignment, an IF or the JUMP of a FOR to its assignment, with
//                          the FOR's test and IF after it, or a planned module statement
//                          alone (TXStatement); its steps go from one to the next through a
//                          table of labels; it runs only on an empty bus, and where anything
//                          would take another way the entry it has otherwise runs
//   Call                   the name's literal, number arguments (X, or X Y op each) and CALL
//                          (Target: the block's call statement); it is also a Statement whose
//                          values are the arguments, as is SUBEND, and so are a Proc entry with
//                          its arguments and RETURN
//   Proc                   a PROC whose body's receiving variables are numbers of the frame
//                          (Target: the block's procedure entry), its arguments on the bus,
//                          or the number arguments before it (X, or X Y op each) and the PROC
//   Return                 RETURN
//   SubEnd                 SUBEND: the return of a frame of numbers alone takes its short way
//   Handler                any other instruction: its handler runs on the stored cell
//   Operand                any other operand: the bus pushes the stored cell
//   Slow                   the loop runs the stored cell as it stands
//
// Running an entry does what running its cells one by one does: the same variables, the same
// bus up to its top (the cells above the top are free) and the same statement counter; where
// one of them would take another way (a string, a fault to report, a full bus, a variable that
// grows) the loop goes on with that cell as it stands.
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/image/instruction_codes.h"
#include "runtime/image/kvx_store.h"
#include "runtime/vm/frames.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/running_calls.h"

namespace kv {

// Word: a statement word or other cell the bus takes as it stands (pushed alone, never
// fused: it is no number to compute with). Unchanged: the same for a cell of the opcode
// table's range whose handler pushes it as it stands (the separators of module statements),
// while the handler is that one.
enum class TXOperand : uint8_t { Number, V, Constant, Typed, Element, Word, Unchanged };

struct TXPush {
  TXOperand Kind = TXOperand::Constant;
  uint8_t Cells = 1;   // 2: a record field or array element, its offset or index replaced by it
  int16_t Code = 0;    // the cell's tag (Number, V), the element type (Typed), the descriptor (Element)
  int32_t Offset = 0;  // Typed, Element: the variable's place in the data block
  int16_t Index = 0;   // Element: the number variable of its index; 0: the constant K
  int16_t Tag = 0;     // the tag of the cell the push makes
  double K = 0;        // Constant, Word: the cell's payload
};

namespace xop {
inline constexpr uint8_t Undecoded = 0;
inline constexpr uint8_t Slow = 1;
inline constexpr uint8_t Push = 2;
inline constexpr uint8_t Assign = 3;
inline constexpr uint8_t Jump = 4;
inline constexpr uint8_t If = 5;
inline constexpr uint8_t PushAssign = 6;
inline constexpr uint8_t Handler = 7;
inline constexpr uint8_t Operand = 8;
inline constexpr uint8_t Module = 9;
inline constexpr uint8_t Statement = 10;  // Target: the statement's number in the block
inline constexpr uint8_t Call = 11;
inline constexpr uint8_t Proc = 12;
inline constexpr uint8_t Return = 13;
inline constexpr uint8_t SubEnd = 14;
inline constexpr int Operators = 10;
inline constexpr uint8_t Operator = 16;
inline constexpr uint8_t PushOperator = 32;
inline constexpr uint8_t PushPushOperator = 48;
inline constexpr uint8_t PushPushAssign = 64;
inline constexpr uint8_t PushPushIf = 80;  // comparisons only
inline constexpr uint8_t PushOperatorAssign = 96;
inline constexpr uint8_t PushPushJumpAssign = 112;
// The opcode of operator k: + - * / then < > # >= <= =.
inline constexpr int OperatorCode(int k) { return k < 4 ? 60 + k : 66 + k; }
inline constexpr bool IsComparison(int k) { return k >= 4; }
}  // namespace xop

struct TXOp {
  uint8_t Kind = xop::Undecoded;
  int16_t AssignTarget = 0;  // word 0 of the assignment
  int32_t AssignOffset = 0;  // its offset
  int32_t Target = 0;        // instruction index of a jump (of an IF, of a JUMP)
  TXPush X, Y;
};

// A module statement of the Module entry: its operand pushes, then its call cell.
struct TXModuleStatement {
  static constexpr int MaxOperands = 8;
  int Count = 0;  // operands, the statement word first
  // The cells the pushes make; a variable's payload is written into them when the entry runs
  // (the rest stays as decoded, so a run copies nothing else).
  mutable TOperandCell Cells[MaxOperands] = {};
  // The number and V variables among them: where each lies, its cell's tag (TXOperand::Number
  // or V by its range), and where its value is read (Source: xstep::Frame or Global with
  // Index into the frame's or the global numbers, xstep::VariableV with Index the V
  // variable's number, xstep::VariableOther for a number the store reads by its code). The
  // first CellVariables are those a plan's run reads from their cells: all but the numbers of
  // the frame, which it reads where they lie.
  int VariableCount = 0;
  int CellVariables = 0;
  uint8_t VariableAt[MaxOperands] = {};
  uint8_t Source[MaxOperands] = {};
  int16_t Index[MaxOperands] = {};
  // As TXStatement's: the highest number of the frame and how many global numbers it reads.
  int16_t HighestFrame = tag::FrameNumberFirst - 1;
  int16_t GlobalsNeeded = 0;
  // The operands whose handler is to be the plain push (the separators), and those whose push
  // clears their element type (literals and separators).
  int UnchangedCount = 0;
  int16_t Unchanged[MaxOperands] = {};
  uint8_t NoElementType[MaxOperands] = {};
  TOperandCell Call = {};
  bool Alone = false;  // what the statement gives is dropped
  // The opcode table's version under which the separators' handlers and the call's were
  // looked at (0: not yet): whether the separators' are the plain push, and whether the plan
  // may run (there is one, the separators' and the call's handlers are the usual ones).
  mutable uint32_t TableChecked = 0;
  mutable bool SeparatorsUsual = false;
  mutable bool PlanUsual = false;
  // The run of statements in which the plan was last found usual with the module's entry as
  // it was, no error pending, no extra cells on the bus and the pump idle (0: none).
  mutable uint32_t UsualIn = 0;
  // What the module table held when the plan was made: the plan runs only while it holds.
  int16_t Module = 0;
  const TModuleEntry* Entry = nullptr;  // the module's entry in the table
  TModuleDispatcher Dispatcher = nullptr;
  TModulePlanner Planner = nullptr;
  TModulePlan Plan;
};

// A CALL of the Call entry: the name's literal (a text of one cell), the pushes of its
// arguments (an operand, or two and an operator), then the CALL cell.
struct TXCallStatement {
  static constexpr int MaxArguments = 8;
  struct TArgument {
    TXPush X, Y;
    int8_t Operator = -1;  // k of X Y op; -1: X alone
  };
  uint8_t NameSize = 0;
  char Name[8] = {};
  int Count = 0;
  TArgument Arguments[MaxArguments];
  int32_t CallAt = 0;  // the CALL's instruction index
  TOperandCell Call = {};
  // The tags of the cells the arguments would leave on the bus, and whether every one is a
  // number QelCallSubWithNumbers takes.
  int16_t Tags[MaxArguments] = {};
  bool Numbers = false;
  mutable TCallHint Hint;
  // Whether the call goes into the running code, its callee's prologue done with it
  // (QelCallIntoRunningCodeHolds), as found under CodeChanges CheckedUnder (0: not looked at).
  mutable uint64_t CheckedUnder = 0;
  mutable bool IntoRunningCode = false;
  // What the call needs of its callee, taken when IntoRunningCode was found.
  mutable TRunningCallee Callee;
  // Whether the call may enter a light frame (light_frames.h), found with IntoRunningCode,
  // and how many of its light frames were made real; the arguments that take their
  // parameters' values back, in order (those that name variables).
  mutable bool Light = false;
  mutable uint8_t LightMisses = 0;
  mutable uint8_t LightResults = 0;
  mutable uint8_t LightResult[MaxArguments] = {};
};

// A PROC of the Proc entry: where its body starts and the tags of the numbers of the frame
// its first cells name, at most MaxParameters (a call of n arguments takes the first n as its
// receiving variables). An entry made at the first push of its arguments has them too (each
// an operand, or two and an operator, as a CALL's) and the PROC's instruction index; one made
// at the PROC itself finds them on the bus (Arguments -1).
struct TXProc {
  static constexpr int MaxParameters = 8;
  int32_t Body = 0;
  int Count = 0;
  int16_t Tags[MaxParameters] = {};
  int Arguments = -1;
  bool Elements = false;  // an argument reads an array element
  int32_t ProcAt = 0;
  TXCallStatement::TArgument Argument[MaxParameters];
  int16_t ArgumentTags[MaxParameters] = {};  // the tags of the cells the arguments would leave
};

// One step of a statement, on the values it keeps (numbered by their place on the bus, from
// 0): value Dst := A op B, each of A and B a number of the frame, a global number, a value
// or the constant K; or value Dst := an operand read as its push reads it.
namespace xstep {
inline constexpr uint8_t Frame = 0;     // the index of a number of the frame
inline constexpr uint8_t Global = 1;    // the index of a global number
inline constexpr uint8_t Value = 2;     // a value of the statement
inline constexpr uint8_t Constant = 3;  // K
inline constexpr int Sources = 4;
// Where a module statement's variable is read besides a number of the frame or a global one.
inline constexpr uint8_t VariableV = 4;
inline constexpr uint8_t VariableOther = 5;
// Op of A op B for operator k (A and B of the sources above; not two constants).
inline constexpr uint8_t Of(int k, int a, int b) { return static_cast<uint8_t>((k * Sources + a) * Sources + b); }
// Op of a read: of a number of the frame (A), a global number (A), the constant K, V
// variable A, a REAL or INTEGER place (B: its type, Offset) or an array element (B: the
// descriptor, Offset, A: the index variable or 0 for K), pushed into bus cell Cell.
inline constexpr uint8_t Read = 160;
inline constexpr uint8_t ReadFrame = Read + Frame;
inline constexpr uint8_t ReadGlobal = Read + Global;
inline constexpr uint8_t ReadConstant = Read + Constant;
inline constexpr uint8_t ReadV = Read + 4;
inline constexpr uint8_t ReadTyped = Read + 5;
inline constexpr uint8_t ReadElement = Read + 6;
inline constexpr uint8_t ReadLength = Read + 7;  // LEN of string variable A
// The number a module statement that only reads gives (its planned run, Offset: the block's
// statement entry; Cell: the bus cell of its word).
inline constexpr uint8_t ReadModule = Read + 8;
// The ends of a CALL (its arguments are the statement's values) and of SUBEND, of a PROC
// (the same) and of RETURN.
inline constexpr uint8_t DoneSubEnd = 247;
inline constexpr uint8_t DoneCall = 248;
inline constexpr uint8_t DoneReturn = 243;
inline constexpr uint8_t DoneProc = 244;
// The assignment that ends a statement another follows in the same run: value 0 into number
// B (A: its index among the frame's numbers, or -1), into the REAL or INTEGER place B names at
// Offset, or value 2 into element value 0 of the fixed array of descriptor B at Offset (K: the
// cell that names it); Next: the instruction the statement that follows starts at.
inline constexpr uint8_t StoreElement = 242;
// A module statement alone by its plan (Offset: the block's statement entry) before another
// statement of the run; Next as above.
inline constexpr uint8_t RunModule = 241;
inline constexpr uint8_t StoreNumber = 245;
inline constexpr uint8_t StorePlace = 246;
// The end of a statement's steps (then of the steps of a test run with it, Fused below):
// Done for every end, or one of the ends run most, for the statement's own end kind.
inline constexpr uint8_t Done = 255;
inline constexpr uint8_t TestDone = 254;
inline constexpr uint8_t DoneFrame = 253;  // xend::Number into a number of the frame
inline constexpr uint8_t DoneIf = 252;     // xend::If
inline constexpr uint8_t DoneStep = 251;   // xend::Step into a number of the frame
// DoneStep where the fused test is the comparison k of the number assigned with B alone (its
// one step, after this one): DoneStepTest + (k - 4) * Sources + the source of B (never a
// Value). The comparison and the TestDone after it run with it.
inline constexpr uint8_t DoneStepTest = 169;
inline constexpr uint8_t StepTestOf(int k, int b) { return static_cast<uint8_t>(DoneStepTest + (k - 4) * Sources + b); }
// The step of a FOR that adds the constant K to number A of the frame, the number it steps,
// where a DoneStepTest end follows it: the step, then that end as it runs, without going
// through the table between them. IncrementTestOf(k, b) as StepTestOf.
inline constexpr uint8_t IncrementTest = 193;
inline constexpr uint8_t IncrementTestOf(int k, int b) {
  return static_cast<uint8_t>(IncrementTest + (k - 4) * Sources + b);
}
// The FOR whose body is a planned module statement alone (its RunModule step, Offset: the
// block's statement entry), stepped by a constant in an IncrementTest step after it that loops
// back to it: the passes run in this one step while the plan runs and the loop goes on.
// ModuleLoopOf(k, b) as StepTestOf.
inline constexpr uint8_t ModuleLoop = 217;
inline constexpr uint8_t ModuleLoopOf(int k, int b) { return static_cast<uint8_t>(ModuleLoop + (k - 4) * Sources + b); }
inline constexpr uint8_t DoneElement = 250;  // xend::Element
inline constexpr uint8_t DoneModule = 249;   // xend::Module
}  // namespace xstep

struct TXStep {
  uint8_t Op = 0;
  uint8_t Dst = 0;
  uint8_t Cell = 0;
  int16_t A = 0;
  int16_t B = 0;
  int32_t Offset = 0;
  int32_t Next = 0;
  double K = 0;
};
static_assert(sizeof(TXStep) == 24);

// The ends of a statement.
namespace xend {
inline constexpr uint8_t Number = 0;   // =number or V variable
inline constexpr uint8_t Place = 1;    // =REAL or INTEGER place (record field, declared variable)
inline constexpr uint8_t Element = 2;  // =array element: index, array and value on the bus
inline constexpr uint8_t If = 3;       // IF: Target
inline constexpr uint8_t Step = 4;     // JUMP to =number at Target (the step of a FOR)
// No steps: S$ = S$ + "text" for string variable AssignTarget and a literal of one cell (Text).
inline constexpr uint8_t Append = 5;
// No steps: a module statement alone, by its plan (Target: the block's statement entry).
inline constexpr uint8_t Module = 6;
// CALL of a Call entry, its arguments the values (Target: the block's call statement).
inline constexpr uint8_t Call = 7;
// No steps: SUBEND.
inline constexpr uint8_t SubEnd = 8;
// PROC of a Proc entry with its arguments, the values (Target: the block's procedure entry).
inline constexpr uint8_t Proc = 9;
// No steps: RETURN.
inline constexpr uint8_t Return = 10;
}  // namespace xend

struct TXStatement {
  TXOp Otherwise;          // the instruction's entry when the statement does not run whole
  int32_t First = 0;       // its steps in the block
  const TXStep* Begin = nullptr;  // where they lie (the block moves it with its steps)
  uint8_t Steps = 0;
  uint8_t End = xend::Number;
  uint8_t Misses = 0;      // runs that went the other way; after a few it is given up
  uint8_t Values = 1;      // the values on the bus at its end
  int16_t Tags[3] = {};    // the tags of those cells
  int16_t AssignTarget = 0;
  int32_t AssignOffset = 0;
  int32_t Target = 0;      // If, Step: where it jumps; Module: the block's statement entry
  int32_t After = 0;       // the instruction after its end
  int16_t FrameTarget = -1;   // Number, Step: the index of the frame's number assigned
  int16_t HighestFrame = tag::FrameNumberFirst - 1;  // the highest number of the frame it reads (its code)
  // HighestFrame, or above every number of the frame for a statement of strings: a run tests
  // it alone where nothing else is to be looked at.
  int16_t Gate = tag::FrameNumberFirst - 1;
  int16_t GlobalsNeeded = 0;  // how many global numbers it reads from the first on
  bool Strings = false;       // it does what the string handlers do
  uint8_t TextSize = 0;
  char Text[7] = {};          // Append: the literal's text
  int16_t Descriptor = -1;    // Element: the array's descriptor
  double ArrayCell = 0;       // Element: the cell that names the array (its descriptor in word 0)
  // Step: the test the JUMP reaches when it is a statement ending in IF (the test of a FOR),
  // run as part of this one: its steps follow this one's Done, then the IF on its value (the
  // tag of its cell) jumps to FusedTarget or goes on at FusedAfter. 0 steps: no test.
  uint8_t FusedSteps = 0;
  int16_t FusedTag = 0;
  // As HighestFrame and GlobalsNeeded, of the test (both within the statement's own).
  int16_t FusedHighest = tag::FrameNumberFirst - 1;
  int16_t FusedGlobals = 0;
  int32_t FusedTarget = 0;
  int32_t FusedAfter = 0;
  // The statements last found where the run goes on after this one (Next: where it goes
  // on without jumping, or after a Step; Taken: an IF's jump, the jump of a fused test), while
  // the block's entries are those of the version: a run goes on there without looking it up.
  // A CALL keeps in Taken the statement its callee starts at, a return the last two places it
  // returned to; Index says which instruction a slot was found for.
  struct TFollow {
    const TXStatement* At = nullptr;
    uint32_t Version = 0;
    int32_t Index = -1;
  };
  mutable TFollow Next, Taken;
};

struct TXSteps;  // the steps of a statement being decoded

// The decoded instructions of the code that starts at one code base of a store, or of those
// of its instructions that lie wholly in one page.
class TXBlock {
 public:
  // `cells`: how many whole cells lie from the base to the store's end.
  explicit TXBlock(int32_t cells) : limit_(cells) {}
  // Instructions `first` .. `end` - 1 of the block alone.
  TXBlock(int32_t first, int32_t end) : first_(first), limit_(end) { ops_.reserve(64); }
  // The statements' Follow points into this block's own statements.
  TXBlock(const TXBlock&) = delete;
  TXBlock& operator=(const TXBlock&) = delete;
  // The entry for instruction `index`, decoded from `code` (where the cells of instruction
  // `index` lie at code + 10 * index) when it is not yet; nullptr when the instruction does not
  // lie wholly in the store (or the page). The entries stay where they are until the next
  // Entry that decodes.
  const TXOp* Entry(const uint8_t* code, int32_t index) {
    if (index >= first_ && index < Decoded() && Ops()[index].Kind) return &Ops()[index];
    return Decode(code, index);
  }
  // The entries made so far, Ops()[First()] .. Ops()[Decoded() - 1] (some may still be
  // Undecoded), valid until the next Decode (a page's form keeps room for its entries from
  // the start: Ops() is never taken from an empty vector).
  const TXOp* Ops() const { return ops_.data() - first_; }
  int32_t First() const { return first_; }
  int32_t Decoded() const { return first_ + static_cast<int32_t>(ops_.size()); }
  const TXOp* Decode(const uint8_t* code, int32_t index);
  const TXModuleStatement& Statement(int32_t n) const { return statements_[static_cast<size_t>(n)]; }
  const TXCallStatement& CallStatement(int32_t n) const { return calls_[static_cast<size_t>(n)]; }
  const TXProc& Procedure(int32_t n) const { return procs_[static_cast<size_t>(n)]; }

  const TXStatement& NumberStatement(int32_t n) const { return numberStatements_[static_cast<size_t>(n)]; }
  const TXStep* Steps() const { return steps_.data(); }
  // Changes whenever an entry or statement is made or replaced.
  uint32_t Version() const { return version_; }
  // A run of statement n at instruction `index` went the other way; after a few, the
  // instruction keeps its other entry (but for a CALL or SUBEND, which go the other way
  // wherever they leave the running code).
  void Missed(int32_t n, int32_t index);

 private:
  bool Holds(int32_t index) const { return index >= first_ && index < limit_; }
  const TXOp* DecodeEntry(const uint8_t* code, int32_t index);
  bool DecodeModuleStatement(const uint8_t* code, int32_t index, TXOp& x);
  bool DecodeCall(const uint8_t* code, int32_t index, TXOp& x);
  bool DecodeProc(const uint8_t* code, TOperandCell c, TXOp& x);
  bool DecodeProcCall(const uint8_t* code, int32_t index, TXOp& x);

  void DecodeStatement(const uint8_t* code, int32_t index, TXOp& x);
  // The Call, SubEnd, Proc or Return entry x at `index` as a statement.
  void DecodeCallStatement(TXOp& x, int32_t index);
  // The statement at `index` that may run as the end of statements before it (a statement of
  // numbers, a CALL or SUBEND), into `st` and `steps`; false where there is none.
  bool FollowingStatement(const uint8_t* code, int32_t index, TXStatement& st, TXSteps& steps);
  // Joins to st, which ends in an assignment, the statements that follow it without a jump
  // between, each assignment before them a step (at most a few, while their steps fit).
  void JoinFollowing(const uint8_t* code, TXStatement& st, TXSteps& steps);
  // Adds st with `steps` and its end as x's statement.
  void AddStatement(TXStatement& st, const TXSteps& steps, TXOp& x);
  // The module statement whose word is at `i` with a plan that suits (see StatementOf), n its
  // entry; nullptr where there is none (one decoded and found not to suit is dropped again).
  const TXModuleStatement* PlannedModuleAt(const uint8_t* code, int32_t i, bool alone, int32_t& n);

  std::vector<TXOp> ops_;
  std::vector<TXModuleStatement> statements_;
  std::vector<TXCallStatement> calls_;
  std::vector<TXProc> procs_;
  std::vector<TXStatement> numberStatements_;
  std::vector<TXStep> steps_;
  int32_t first_ = 0;
  int32_t limit_;
  uint32_t version_ = 1;
};

// The form of the code at `base` of `store`; nullptr unless the store holds all its bytes in
// memory.
TXBlock* QelExecutionForm(TKVXAbstract& store, int64_t base);

class TKVX;

// The code the entries run: the program object's code store at its code base.
struct TXCode {
  TKVX* Program = nullptr;
  TKVXAbstract* Store = nullptr;
  uint64_t Serial = 0;
  int64_t Base = 0;
  // Where the cells of instruction i lie: Cells + 10 * i (for a page's form, only i of the
  // form's instructions).
  const uint8_t* Cells = nullptr;
  uint32_t TableVersion = 0;       // the opcode table's version the entries were checked against
  // A page's form: the serial of the page's bytes (TKVXAbstract::WindowSerial) and an offset
  // in it; 0 for code held in memory.
  uint64_t Window = 0;
  int64_t WindowAt = 0;

  // Whether the cells still lie where they did, the code of `store` at `base`.
  bool Holds(const TKVXAbstract* store, int64_t base) const {
    if (store != Store || store->Serial != Serial || base != Base) return false;
    if (!Window) return store->Direct && store->Direct + base == Cells;
    return store->WindowSerial(WindowAt) == Window;
  }
};

// The form that holds instruction `index` of the code at `base` of `store`, with Store,
// Serial, Base, Cells and the window of `code` set to it: the block's form where the store
// holds all its bytes in memory, else the form of the loaded page the instruction lies in
// wholly (the page is loaded for it); nullptr where there is none (the instruction lies across
// two pages or outside the store).
TXBlock* QelExecutionForm(TKVXAbstract& store, int64_t base, int32_t index, TXCode& code);
// How many page forms have been made for the code of `store` (each made by decoding anew).
uint64_t QelPageFormsMade(const TKVXAbstract& store);

enum class TXExit {
  Cell,     // the returned instruction is to run from its stored cell (the counter not yet set)
  Ended,    // the work is to end (the counter is where the work ended)
  Changed,  // a handler changed the code, the variables or the table: the caller looks again
};

// Runs the entries of `form` from instruction `index` on, `top` following the bus, until one
// of the exits above; `index` then holds the instruction's index (Cell). Where a handler
// switches to other code the entries can run (a CALL, a return), they go on there: `form` and
// `code` then name it. The caller makes sure the variable store is the bus's and the opcode
// table holds the usual handlers of what the entries do in place; handlers run with the
// program counter and the current instruction as the loop sets them.
TXExit QelRunEntries(TXBlock*& form, TXCode& code, int32_t& index, int& top);

}  // namespace kv
