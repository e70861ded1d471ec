#pragma once
// Run-time error reports from core code. The interpreter lives in a higher layer and installs
// its reporter when it starts; until then reports go to standard error.

namespace kv {

// moduleIndex: the module's index in the module table (0 for the core language);
// detail: an optional text (Windows-1251) such as the file name, may be null.
using RuntimeErrorReporter = void (*)(int moduleIndex, int errorNumber, const char* detail);

// Installs `reporter` (null restores the standard-error default); returns the previous one.
RuntimeErrorReporter SetRuntimeErrorReporter(RuntimeErrorReporter reporter);

void ReportRuntimeError(int moduleIndex, int errorNumber, const char* detail = nullptr);

}  // namespace kv
