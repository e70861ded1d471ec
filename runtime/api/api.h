#pragma once
// The exported run-time API as the run-time itself sees it: the state its exports keep and
// the entry points other run-time modules call. The exports are in runtime/api_exports.h.
//
// One run-time per process, driven on the user-interface thread. A host either runs a whole
// program in one call (KV_RunEXE_Screen, KV_RunEXE, KV_Run) or starts the interpreter, loads
// a program or model, calls into it as often as it likes and stops it again.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/long_string.h"
#include "platform/screen_metrics.h"
#include "runtime/vm/frames_recording.h"

namespace kv {

struct TOperandBus;

// Set by Call_KAVRO (and by KV_StartDebug from the display form).
extern void* HostWindow;
// The negation of Call_KAVRO's mode; the editor link and the launcher bridge read it.
extern uint8_t Embedded;
// 1: the run-time's own display form; 0: the CAD editor's.
extern uint8_t HostKind;
// The CAM program while KV_RunKavroCAM runs.
extern void* CamLibrary;
// The CAD editor's library (OpenQEL) and its model path function: the library path given
// expanded into *out (a long string the caller releases).
using TKCADGetModelFullPath = void (*)(PLongStr* out, PLongStr path);
extern TKCADGetModelFullPath KCADGetModelFullPath;
// The caption the display form gets for a program ("KAVRO - " and its file).
extern std::string ProgramCaption;

// The window size KV_RunEXE_Screen asks for, from the host's request and the work area:
// -666 x -666 fills the work area less 20 x 40; -777 x -777 (no size given) passes through so
// that the program header's size is used; otherwise negatives become 0 and each value is cut
// to the work area.
void ScreenRequest(int32_t& width, int32_t& height, platform::TWorkArea area);
// Where the work area comes from (tests fake it); returns the previous source.
using TWorkAreaSource = platform::TWorkArea (*)();
TWorkAreaSource SetWorkAreaSource(TWorkAreaSource source);
platform::TWorkArea CurrentWorkArea();

// KX_StartInterpretatorEXE and KX_StopInterpretator.
void StartInterpreter(std::string_view name, uint8_t runMode, const void* image, int32_t imageSize);
void StopInterpreter();

// Runs a program (FromImage: the one QelStart was given) or "file:subroutine" to its end.
void QelRunProgram(std::string_view name, bool fromImage, bool load);

// Calls a subroutine of the running program from native code and runs it to its end.
// Nothing happens while EndOfWork is set; a missing subroutine is said in a box.
void QelRunSubByName(std::string_view name);
// The same with numbers as its arguments (bus cells after the name).
void QelRunSubWithNumbers(std::string_view name, const double* values, int count);
// The same, starting and stopping the interpreter around the call when no program runs.
void QelRunSubStandalone(std::string_view name);
// The same; Setup puts the subroutine name (bus cell 1) and its arguments on the bus.
void QelRunSubWithSetup(void (*setup)());

// "C:\PROGS\LIB.KVL:INIT" -> file and subroutine; a ":" after a drive letter does not split.
// False when the text has no ":" that splits it (file := the whole text).
bool SplitRunSpec(std::string_view spec, std::string& file, std::string& subroutine);

// Replaces the caller's long-string variable by the text.
void AssignLongStr(char** target, std::string_view text);
// The shortest decimal text of a number ("." separator).
std::string NumberText(double v);
// Frees the CAM program when it is loaded.
void FreeCamLibrary();

// A copy of the operand bus (cells, addresses, element types, top, header) that Restore
// puts back. The strings of the saved cells stay owned by the copy's cells: whoever empties
// the bus meanwhile sets its top to 0 without freeing them.
class TSavedBus {
 public:
  TSavedBus();
  ~TSavedBus();
  TSavedBus(const TSavedBus&) = delete;
  TSavedBus& operator=(const TSavedBus&) = delete;
  void Restore();

 private:
  std::unique_ptr<TOperandBus> bus_;
};
// Top and header to 0, the strings left to their saved copy.
void EmptyBusKeepingStrings();

// Error and information boxes of the API (caption empty; Windows-1251 texts).
void ApiErrorBox(std::string_view text);
void ApiInfoBox(std::string_view text);

}  // namespace kv
