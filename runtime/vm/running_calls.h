#pragma once
// The CALL of numbers into the running code and its return as the decoded form's statements take
// them in their own loop: what QelEnterRunningCode does, inline, with what the call needs of its
// callee's prologue taken once while the call is known to hold (QelCallIntoRunningCodeHolds,
// under the same code changes) instead of on every call.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "runtime/image/kvx.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/frame_pool.h"
#include "runtime/vm/frames.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {

// What every call of a subroutine's frame does first: a new frame over the current one, which
// goes on at `callerPc` of its code when the call returns; the new frame's name is left to
// the caller.
[[gnu::always_inline]] inline TNextSub* QelPushCallFrame(TVariableStore& v, const TKVX& p, int32_t callerPc) {
  TNextSub& caller = *v.Current;
  caller.CallerCodeBase = p.CodeBase;
  caller.CallerPc = callerPc;
  caller.CallerLibrary = p.Current;
  ++v.CallDepth;
  ++v.FrameCount;
  TNextSub* const f = QelNewFrame();
  f->Kind = 0;
  f->Caller = &caller;
  f->ClassIndex = caller.ClassIndex;
  v.Current = f;
  return f;
}

// `count` number arguments put into the parameters `params` of a frame just entered, whose
// stores are `s`: InOrder, the parameters are the frame's first numbers in order.
[[gnu::always_inline]] inline void QelPutNumberArguments(TFrameStores& s, bool inOrder, const int16_t* params,
                                                         int count, const double* values) {
  if (inOrder && s.Numbers.size() >= static_cast<size_t>(count) && s.HighestNumber < tag::FrameNumberFirst + count) {
    // What putting each into its parameter leaves of the numbers.
    double* const numbers = s.Numbers.data();
    // Most calls pass a few: a store each costs less than the loop.
    switch (count) {
      case 4: numbers[3] = values[3]; [[fallthrough]];
      case 3: numbers[2] = values[2]; [[fallthrough]];
      case 2: numbers[1] = values[1]; [[fallthrough]];
      case 1: numbers[0] = values[0]; break;
      case 0: break;
      default:
        for (int k = 0; k < count; ++k) numbers[k] = values[k];
    }
    if (count > 0) s.HighestNumber = tag::FrameNumberFirst + count - 1;
  } else {
    for (int k = 0; k < count; ++k) QelNumberPut(params[k], values[k]);
  }
}

// The callee of a CALL into the running code whose header declares nothing (a new frame's
// block stays empty), as its prologue was read: Usable false for any other (the call then
// takes QelEnterRunningCode).
struct TRunningCallee {
  bool Usable = false;
  bool InOrder = false;  // the parameters are the frame's first numbers in order
  const std::string* Name = nullptr;  // the callee's name in upper case, which NameKey tells
  uint64_t NameKey = 0;
  int16_t ReleaseCount = 0;
  int32_t ReleaseListIndex = 0;
  int32_t After = 0;  // the instruction after its SUB
  int16_t Params[TNextSub::NumberArgumentsHeld] = {};
  TOperandCell SubCell = {};
};

// QelCallIntoRunningCodeHolds, with `callee` filled where it holds.
bool QelCallIntoRunningCodeHolds(const TCallHint& hint, int count, TRunningCallee& callee);

// Gives a recycled frame the callee's name (out of line: a recycled frame most often has it).
void QelNameRunningFrame(TNextSub& f, const TRunningCallee& callee);

// The frame a CALL into the running code pushes for a usable callee, named, with the callee's
// release list and the tags of the call's `count` arguments and of their parameters; its
// numbers are left to the caller. What the call does to the bus, the error context and the
// counter is left to the caller too.
[[gnu::always_inline]] inline TNextSub* QelPushRunningCallee(TVariableStore& v, TKVX& p, const TRunningCallee& c,
                                                            int32_t callerPc, int count, const int16_t* tags) {
  // The callee's code is the one running: it stays current.
  TNextSub* const f = QelPushCallFrame(v, p, callerPc);
  if (c.NameKey == 0 || f->NameKey != c.NameKey) [[unlikely]]
    QelNameRunningFrame(*f, c);
  // What the header does for a new frame that declares nothing: its release list.
  TFrameStores& s = f->Own;
  s.ReleaseCount = c.ReleaseCount;
  s.ReleaseListIndex = c.ReleaseListIndex;
  std::memcpy(f->ArgumentTags, tags, sizeof f->ArgumentTags);
  std::memcpy(f->ParameterTags, c.Params, sizeof f->ParameterTags);
  f->NumberArguments = static_cast<uint8_t>(count);
  f->NumbersOnly = true;
  return f;
}

// QelEnterRunningCode for a usable callee, found to hold under the code changes as they are:
// the new frame; nullptr, with nothing done, from a frame that may have to write exports
// first (QelEnterRunningCode then decides). The SUB's cell is left for the caller to make the
// current instruction (TRunningCallee::SubCell).
[[gnu::always_inline]] inline TNextSub* QelEnterRunningCallee(const TRunningCallee& c, int32_t callerPc, int count,
                                                             const int16_t* tags, const double* values) {
  TVariableStore& v = Variables;
  if (v.Current->ClassIndex >= 0) return nullptr;
  TKVX& p = *Program;
  TNextSub* const f = QelPushRunningCallee(v, p, c, callerPc, count, tags);
  TOperandBus& bus = OperandBus;
  bus.BusTop = 0;
  bus.ExtraCells = 0;
  QelPutNumberArguments(f->Own, c.InOrder, c.Params, count, values);
  ErrorContext.clear();
  p.PC = c.After * static_cast<int32_t>(sizeof(TOperandCell));
  return f;
}

// The return of frame f, which a number CALL entered, where its caller goes on in the
// running code and reads no imports: the arguments that name variables take back their
// parameters' values, the frame goes back to the pool, and the result is the index of the
// instruction the caller goes on at. NumbersAlone as QelRecycleFrame's.
template <bool NumbersAlone>
[[gnu::always_inline]] inline int32_t QelReturnIntoRunningCode(TVariableStore& v, TNextSub& f, TKVX& p) {
  TNextSub& caller = *f.Caller;
  TFrameStores& s = f.Own;
  OperandBus.ExtraCells = 0;
  --v.CallDepth;
  --v.FrameCount;
  v.Current = &caller;
  if (const int n = f.NumberArguments; n > 0) {
    // The parameters' values as QelNumberAt reads them in the frame: up to the highest
    // assigned, within the store.
    const double* const numbers = s.Numbers.data();
    const int readable = static_cast<int>(
        std::min<int64_t>(s.HighestNumber, tag::FrameNumberFirst - 1 + static_cast<int64_t>(s.Numbers.size())));
    for (int k = 0; k < n; ++k) {
      const int to = f.ArgumentTags[k];
      if (to == tag::Number) continue;
      const int code = f.ParameterTags[k];
      QelNumberPut(to, code >= tag::FrameNumberFirst && code <= readable ? numbers[code - tag::FrameNumberFirst] : 0.0);
    }
  }
  for (PHeapStr& text : s.Strings) HeapStrFree(text);
  QelRecycleFrame<NumbersAlone>(&f);
  constexpr int32_t cell = static_cast<int32_t>(sizeof(TOperandCell));
  p.PC = caller.CallerPc;
  return caller.CallerPc / cell;
}

// The return, at the SUBEND of the running code, of the frame a number CALL entered last
// (QelEnterRunningCode or QelEnterRunningCallee), where nothing has run since but the decoded
// form's statements of that code (which change numbers, strings and the bus, never frames, code
// or handlers) and CodeChanges is as it was at the call: what only something else could have
// changed is not looked at again. -1, with nothing done, where the return takes another way (an
// error pending, an inner procedure open, the end of a host's run, a caller that reads imports,
// declared variables).
[[gnu::always_inline]] inline int32_t QelLeaveRunningCall() {
  TVariableStore& v = Variables;
  TNextSub& f = *v.Current;
  // What the statements cannot have changed since the call is as it left it; an inner
  // procedure may be open, a host's run end here.
  if (f.Kind != 0 || ErrorByte != 0 || v.CallDepth == v.RunBaseLevel || f.Own.DataBlock ||
      !f.Caller->Stores->Imports.empty())
    return -1;
  return QelReturnIntoRunningCode<true>(v, f, *Program);
}

}  // namespace kv
