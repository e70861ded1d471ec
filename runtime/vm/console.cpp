/*
 * Routes the interpreter's text output and line input to the installed console, or to a shared
 * headless one while none is installed. The headless console tracks a cursor position in its own
 * fields, since neither standard output nor the captured text reports one back.
 */
#include "runtime/vm/console.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/export.h"
#include "runtime/vm/statement_end.h"

namespace kv {

uint8_t ApIInsideCad = 0;
uint8_t ApICadInspector = 0;
uint8_t ApIDisplayState = 0;
uint8_t ConsolePumpIdle = 0;

namespace {
TConsole* gInstalled = nullptr;
}  // namespace

THeadlessConsole& HeadlessConsole() {
  static THeadlessConsole console;
  return console;
}

// The choice is made anew on each call, so a reference kept across SetConsole still names the
// earlier console.
TConsole& Console() { return gInstalled ? *gInstalled : HeadlessConsole(); }

TConsole* SetConsole(TConsole* console) {
  TConsole* old = gInstalled;
  gInstalled = console;
  ConsolePumpIdle = 0;
  return old;
}

void THeadlessConsole::Emit(std::string_view text) {
  if (Capture) {
    Output.append(text);
    return;
  }
  const std::string utf8 = platform::ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

void THeadlessConsole::ApIWrite(std::string_view text) {
  Emit(text);
  // One byte is one column in Windows-1251: writing "abc" at column 1 leaves the cursor at column
  // 4.
  column_ += static_cast<int32_t>(text.size());
}

void THeadlessConsole::ApIWriteLn(std::string_view text) {
  Emit(text);
  Emit("\n");
  column_ = 1;
  ++row_;
}

void THeadlessConsole::ApIWriteAt(std::string_view text, int32_t column, int32_t row,
                                  uint8_t) {
  // The position is only recorded; the text itself follows whatever was written last.
  column_ = column;
  row_ = row;
  ApIWrite(text);
}

bool THeadlessConsole::ApIReadLine(std::string& text, int32_t, int32_t, TKeyFilter filter,
                                   const TExitKeys&, int, int, int) {
  std::string line;
  if (!Input.empty()) {
    line = std::move(Input.front());
    Input.pop_front();
  }
  text.clear();
  // Characters the filter rejects are dropped from the scripted line without ending the input.
  for (char c : line)
    if (!filter || filter(c)) text += c;
  return true;
}

void THeadlessConsole::ClearScreen() {
  ++Clears;
  column_ = row_ = 1;
}

}  // namespace kv

KV_EXPORT uint8_t SetKCADFlag(uint8_t flag) {
  kv::ApIInsideCad = flag;
  return flag;
}

KV_EXPORT uint8_t SetKCADInspFlag(uint8_t flag) {
  kv::ApICadInspector = flag;
  return flag;
}
