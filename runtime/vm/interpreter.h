#pragma once
// The interpreter's life: QelStartInterpreter prepares a run, QelLoadProgramFile opens the
// program, QelMainLoop executes instructions until EndOfWork, QelStopInterpreter frees
// everything. Between a stop and the next start no program object exists. The statement
// modules and services above the interpreter join each run through TRunServices; the whole
// run-time's QelStart, QelLoadProgram and QelStop (runtime/api/program_run.h) install them.
#include <cstdint>
#include <string_view>

#include "runtime/image/operand_cell.h"

namespace kv {

// A nil image opens the program from the file name. False when no program object could be
// made (the run cannot go on).
bool QelStartInterpreter(std::string_view programFileName, const void* image, int64_t imageSize);
// False when the program cannot be opened.
bool QelLoadProgramFile();
void QelMainLoop();
void QelMainLoopStepped();
// Runs `count` instructions held in memory; stops early on a pending ErrorByte.
void QelRunBuffer(const TOperandCell* buffer, int32_t count);
// Runs instructions held in memory until EndOfWork (or the end of the buffer).
void QelRunCamBuffer(const TOperandCell* buffer, int32_t count);
void QelStopInterpreter();

// What the layers above the interpreter do at the steps of a run; a null entry does nothing.
struct TRunServices {
  void (*Start)() = nullptr;          // the opcode table is filled, the program not yet run
  void (*ProgramLoaded)() = nullptr;  // the program file is open
  void (*StopBegin)() = nullptr;      // before the variables are freed
  void (*StopEnd)() = nullptr;        // the modules are stopped, the program object not yet freed
  bool (*TakeEventPending)() = nullptr;  // the event queue, served between module statements
  void (*ServeEvents)() = nullptr;
  const volatile uint8_t* EventFlag = nullptr;  // the queue's flag: TakeEventPending is asked while it is set
  // The main loop has ended; a program that asked for another program in its place
  // (LOADMODEL with RESET) gets it here, outside the loop that ran it.
  void (*MainLoopEnded)() = nullptr;
};
void QelSetRunServices(const TRunServices& services);

// The message file QelStart reads (default: QEL.ERR beside the run-time library).
void QelSetMessageFile(std::string_view path);

// Statement modules' and the core's errors go into the run-time error report from here on.
void QelInstallServices();

}  // namespace kv
