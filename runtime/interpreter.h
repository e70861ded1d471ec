#pragma once
// The interpreter's life: QelStart prepares a run, QelLoadProgram opens the program and its
// model, QelMainLoop executes instructions until EndOfWork, QelStop frees everything.
// Between QelStop and the next QelStart no program object exists.
#include <cstdint>
#include <string_view>

#include "runtime/operand_cell.h"

namespace kv {

// A nil image opens the program from the file name. False when no program object could be
// made (the run cannot go on).
bool QelStart(std::string_view programFileName, const void* image, int64_t imageSize);
// False when the program cannot be opened.
bool QelLoadProgram();
void QelMainLoop();
void QelMainLoopStepped();
// Runs `count` instructions held in memory; stops early on a pending ErrorByte.
void QelRunBuffer(const TOperandCell* buffer, int32_t count);
// Runs instructions held in memory until EndOfWork (or the end of the buffer).
void QelRunCamBuffer(const TOperandCell* buffer, int32_t count);
void QelStop();

// The message file QelStart reads (default: QEL.ERR beside the run-time library).
void QelSetMessageFile(std::string_view path);

// Statement modules' and the core's errors go into the run-time error report from here on.
void QelInstallServices();

}  // namespace kv
