#pragma once
// Other programs started from an argument vector (never through a shell), waited for while
// the caller keeps its user interface alive, and documents opened with the desktop's opener.
// Texts are Windows-1251; a program given with a folder is a path text (see paths.h), a bare
// program name is looked for along PATH.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv::platform {

// The program file a command names: an existing executable file (a path text with a
// folder; a name ending in ".EXE" is also tried without it) or a bare name found along PATH.
// Empty when there is none. The result is a Linux (UTF-8) path.
std::string FindProgram(const std::string& command);

// Starts argv[0] (a Linux path as FindProgram gives it; a bare name is looked for along PATH)
// with the arguments argv[1..] (Windows-1251 texts); the child inherits the standard handles, the
// environment and the current folder. The process id, or -1 (LastProcessError says why).
int64_t StartProcess(const std::vector<std::string>& argv);
std::string LastProcessError();

// Waits until the process ends, calling `pump` before each round of up to `roundMs`
// milliseconds. Its exit code (128 + signal when a signal ended it, -1 for an unknown id).
int WaitProcess(int64_t pid, int roundMs, const std::function<void()>& pump);

// The desktop's opener for documents: "xdg-open" (KV_DOCUMENT_OPENER overrides it).
std::string DocumentOpener();

// Splits a parameter text into arguments: blanks and tabs separate them, double quotes group
// blanks into one argument and are removed, and "" inside quotes is one quote.
std::vector<std::string> SplitArguments(const std::string& text);

// The running process's arguments after the program's name, as Windows-1251 texts.
std::vector<std::string> ProcessArguments();

}  // namespace kv::platform
