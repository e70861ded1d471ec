#pragma once
// Subroutine frames and calls: CALL, SUB, SUBEND, PROC, RETURN, METHOD, IMPORT and EXPORT.
//
// Every call pushes a frame (TNextSub, variables.h) that owns the callee's variables.
// Arguments travel in a TParamEntry list in argument order: copied into the callee at SUB
// and back into the caller's variables at SUBEND (value-result passing); literals are never
// written back; whole dynamic arrays are shared.
//
//   CALL  "NAME" args {32}    caller: saves code base, PC and file into its frame, pushes
//                             the callee's frame, switches to the callee's code
//   SUB   params {31}         callee: matches the list against its parameters, passes in
//   SUBEND {43}               callee: collects the results, pops, passes out
//   PROC  args {38; d=entry}  inner procedure of the same code: a frame of kind 1 that works
//                             on its caller's variables; RETURN {49} ends it
//
// A PROC frame's Stores are its caller's (its own stay empty), so the variable store always
// reads the current frame's Stores.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/image/kvx.h"
#include "runtime/vm/variables.h"

namespace kv {

class TClassTable;

// One argument on its way. An element argument takes four entries: the element (the caller's
// number in the first int32 of Value, the callee's in the second) and its three values.
struct TParamEntry {
  int32_t CallerTag = 0;
  int32_t CalleeTag = 0;
  void* CallerAddress = nullptr;
  void* CalleeAddress = nullptr;
  TParamEntry* Next = nullptr;
  uint8_t Value[8] = {};
  // Value holds a heap string the entry owns.
  bool HoldsString = false;

  double Number() const;
  void SetNumber(double v);
  PHeapStr Text() const;
  void SetText(PHeapStr s);  // takes ownership; frees a string held before
  int32_t First() const;
  int32_t Second() const;
  void SetFirst(int32_t v);
  void SetSecond(int32_t v);
};

// Frees a parameter list with the strings it still holds.
void QelFreeParamList(TParamEntry* list);

// The class table of the loaded model; null while no model is loaded. The model statements
// set it.
extern TClassTable* ProgramModel;

inline constexpr int CallNoExport = 1;  // flag of QelCallSubByName / QelCallMethodByName

// False when the callee's code cannot be made current (the frame is popped again).
bool QelEnterSubFrame(std::string_view name);
// With `target` (a plain upper-case name the program object resolved) the frame enters it
// directly.
bool QelEnterSubFrame(std::string_view name, const TKVX::TPlainTarget* target);
void QelLeaveSubFrame();
void QelLeaveProcFrame();
// CALL with the name in bus cell 1 and the arguments above it. CallNoExport: the calling
// frame's exports are not written to the model first.
void QelCallSubByName(int flag);
void QelCallSubStatement();
// The CALL of the decoded form (see QelCallMayFuse): what QelCallSubByName(0) does when the
// name's literal `name` would lie in bus cell 1, with the arguments in cells 1 and up instead.
// `hint` keeps where the name was found last for the next call of the same name.
struct TCallHint {
  const void* Target = nullptr;
  uint64_t Serial = 0;
};
void QelCallSubNamed(std::string_view name, TCallHint& hint);
// The same call with `count` arguments that are numbers, straight into the callee's parameter
// entries without the bus: `tags[k]` is the tag argument k's cell would have (tag::Number, or
// the number variable of the frame or the global number it names), `values[k]` its value.
// Taken only where `hint` already leads to a plain name found before, the call records no
// model and writes no exports; false, with nothing done, where the usual way is to be taken
// (the arguments then go on the bus).
bool QelCallSubWithNumbers(const TCallHint& hint, int count, const int16_t* tags, const double* values);
// Whether the same call of `count` arguments goes into the running code (a recursion, most
// often), from the file that runs, and its callee's header, parameters and SUB were read at an
// earlier call and take such arguments. What it finds holds while CodeChanges stays as it was
// then (code_changes.h), in the same running code.
bool QelCallIntoRunningCodeHolds(const TCallHint& hint, int count);
// That call, found to hold under the code changes as they are: the caller goes on at byte
// `callerPc` of the code when the callee returns; `tags` holds TNextSub::NumberArgumentsHeld
// (those past `count` are never read). The index of the instruction after the SUB, where
// the counter then stands; -1, with nothing done, from a method's frame (which writes its
// exports first).
int32_t QelEnterRunningCode(const TCallHint& hint, int32_t callerPc, int count, const int16_t* tags,
                            const double* values);
// Whether a cell of tag `t` is an argument QelCallSubWithNumbers takes.
inline bool QelIsNumberArgumentTag(int t) {
  return t == tag::Number || (t >= tag::LastErrorNumber && t <= tag::GlobalNumberLast) ||
         (t >= tag::FrameNumberFirst && t <= tag::FrameNumberLast);
}
// Set by the decoded form's loop just before it runs a CALL's or PROC's handler, which clears
// it: a CALL may then run the callee's header, parameter cells and SUB in one go where they
// take their usual way, a PROC reads its body's cells straight from the program's code.
// Stepped runs and buffer runs never set it: their steps stop at each cell.
extern bool QelCallMayFuse;
void QelCallMethodByName(int flag);
void QelCallMethodStatement();
// Direction 1: into the callee (the current frame); 0: into the caller. Returns 0, or the
// error number found (ErrorContext then says where).
int QelPassParameters(int direction, TParamEntry* list);
void QelCollectResults(TNextSub& frame);
// SUBEND.
void QelReturnFromSub();
// What SUBEND does on an empty bus where the frame holds nothing but numbers, every argument
// a number into a number parameter, and the return goes to a calling frame; false, with
// nothing done, for any other (SUBEND's handler then takes its usual way).
bool QelReturnFromNumberSub();
// The same return of a frame a number CALL entered (see QelEnterRunningCode) where the
// caller goes on in the running code and reads no imports: the index of the instruction the
// caller goes on at; -1, with nothing done, for any other.
int32_t QelReturnToRunningCode();
// The class model's part of calls, set by the model layer: a method's imported properties
// are read into its variables after a return into it, its exported ones written back before
// it calls or returns.
struct TFrameModelLinks {
  void (*ReadImports)() = nullptr;
  void (*WriteExports)() = nullptr;
};
void QelSetFrameModelLinks(const TFrameModelLinks& links);
// Pops every inner procedure frame above the current subroutine frame, giving its stores
// back (the end of a run inside a procedure).
void QelUnwindProcFrames();

// The PROC and RETURN of the decoded form, for procedures whose arguments are all numbers or
// number variables received by numbers of the frame: what QelOpProc does with the arguments
// on the bus, the body at instruction `body`, the first of whose cells name the receiving
// variables (`tags`, `count` of them at most: a call of n arguments takes n), and the caller
// going on at instruction `callerPc`; what QelOpReturn does on an empty bus, `pc` then where
// the caller goes on. False, with nothing done, for any other call or return.
bool QelEnterPlainProc(const int16_t* tags, int count, int32_t body, int32_t callerPc);
// The same with the arguments' values and the tags of their cells given (n of them, at most
// kPlainProcArguments, each a number or a number variable, none more than the receiving
// variables), the bus left as it is.
inline constexpr int kPlainProcArguments = 8;
bool QelEnterPlainProcWith(const int16_t* callerTags, const double* values, int n, const int16_t* tags,
                           int32_t body, int32_t callerPc);
bool QelReturnFromPlainProc(int32_t& pc);

// The opcode handlers.
void QelOpSub();
void QelOpCall();
void QelOpProc();
void QelOpSubEnd();
void QelOpReturn();

// Name of the program or library file whose code runs now (empty when none).
std::string QelCurrentLibName();
// 0 without a program object; -1 on failure; else what the program object's unload gave.
int32_t QelUnlinkLib(std::string_view fileName);

}  // namespace kv
