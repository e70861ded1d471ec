#pragma once
// The interpreter's globals: one machine per process, run on the user-interface thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/heap_string.h"
#include "runtime/image/operand_cell.h"

namespace kv {

class TKVX;
class TKvErrors;
class TIdeLibrary;

using TStepCallback = void (*)(int32_t pc, int32_t callDepth, int32_t frameCount,
                               const char* subName);

struct TSearchPath {
  PHeapStr Name = nullptr;
  std::vector<PHeapStr> Folders;
};

extern uint8_t EndOfWork;
extern int32_t WorkMode;  // 0 run, 1 stepped, 2 silent
extern int32_t StatementPc;
extern uint8_t BreakRequested;
extern TStepCallback StepCallback;
extern uint8_t NoProcessMessages;
extern int32_t InterReturnCode;
extern uint8_t ScreenMode;
extern uint8_t GraphOutputMode;
extern uint8_t TraceOn;
extern std::string ProgramFolder, ProgramFileName, ModelFileName;
extern std::vector<TSearchPath> SearchPaths;
extern int32_t RequestedWidth, RequestedHeight;
extern int16_t DisplayWidth, DisplayHeight;

extern std::unique_ptr<TKVX> Program;
extern std::unique_ptr<TKvErrors> MessageTable;
extern std::unique_ptr<TIdeLibrary> IdeLibrary;
extern uint8_t IdeLoadedByRunTime;

// FloatEps and FloatEps3: the numeric handlers' tolerances (SETFLOATPREC).
extern double FloatEps;
extern double FloatEps3;

// The program counter of the running code: the program object's byte counter, or the
// instruction index into the buffer of a buffer run. StatementPc holds the same form.
int32_t QelProgramCounter();

}  // namespace kv
