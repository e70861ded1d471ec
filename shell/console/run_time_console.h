#pragma once
// The console as the rest of the run-time reaches it: the interpreter through TConsole
// (runtime/vm/console.h), the KGR module through TKgrConsole (graphics/kgr_console.h).
// Installing puts both in place; the surfaces and the form are made on first use.
#include <functional>
#include <string>

namespace kv {

class TConsole;
class TKgrConsole;

void InstallConsole();
TConsole& RunTimeConsole();
TKgrConsole& RunTimeKgrConsole();

// What a runner with no person at the screen adds (kvrun).
struct TConsoleRunner {
  // Written text also goes to standard output (UTF-8); lines typed at the keyboard are echoed
  // too (not those of LineSource, whose owner has them).
  bool EchoToStdout = false;
  // Where line input comes from instead of the keyboard; false when no line can come,
  // which ends the work. The line is shown where it was asked for.
  std::function<bool(std::string& line)> LineSource;
  // The display form, its surfaces and the application wait for their first need (see
  // ApIInit): a run that only computes, writes text and reads lines makes none of them.
  bool DeferDisplay = false;
};
TConsoleRunner& ConsoleRunner();

}  // namespace kv
