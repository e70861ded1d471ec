// Runs the input as compiled code: the first byte tells how many of the 10-byte cells after
// it are the program MAIN, the rest is the subroutine S. Calls, subroutine heads, procedures,
// returns and whole-array arguments over any code must end in orderly errors. Checks that
// the frames stay consistent after every run and that the stop frees them all.
#include <sys/time.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/fuzz_folder.h"
#include "platform/message_box.h"
#include "runtime/api/program_run.h"
#include "runtime/image/kvx_image_writer.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace {
namespace fs = std::filesystem;

int gSteps = 0;

void Check(bool ok) {
  if (!ok) std::abort();
}

// Stepped runs let the fuzzer bound them: the run ends after a few hundred statements.
void Step(int32_t, int32_t callDepth, int32_t frameCount, const char*) {
  Check(callDepth >= 1 && frameCount >= callDepth);
  if (++gSteps > 300) kv::EndOfWork = 1;
}

int Ignore(const std::string&, const std::vector<std::string>&, int) { return 1; }

// Loops that never finish a statement (pushes and a jump back) never reach the step hook;
// a timer ends them.
void TimeUp(int) { kv::EndOfWork = 1; }

void Timer(long ms) {
  itimerval t{};
  t.it_value.tv_sec = ms / 1000;
  t.it_value.tv_usec = (ms % 1000) * 1000;
  setitimer(ITIMER_REAL, &t, nullptr);
}

struct Machine {
  kvfuzz::TFuzzFolder folder{"frames"};
  Machine() {
    setenv("XDG_DATA_HOME", folder.path.c_str(), 1);
    kv::platform::SetMessageBoxResponder(
        [](const kv::platform::MessageBoxRequest&) { return kv::platform::IDIGNORE; });
    kv::SetErrorDialog(Ignore);
    std::signal(SIGALRM, TimeUp);
  }
  ~Machine() {
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine machine;
  if (size < 1) return 0;
  const size_t cells = (size - 1) / 10;
  const size_t mainCells = std::min<size_t>(data[0], cells);
  kv::TKvxImageContent content;
  content.ModuleName = "MAIN";
  kv::TKvxImageResource main, sub;
  main.Kind = sub.Kind = 99;
  main.Name = "MAIN";
  sub.Name = "S";
  main.Data.assign(reinterpret_cast<const char*>(data + 1), mainCells * 10);
  sub.Data.assign(reinterpret_cast<const char*>(data + 1 + mainCells * 10),
                  (cells - mainCells) * 10);
  content.Resources = {main, sub};
  const std::string image = kv::WriteKvxImage(content);
  const std::string file = machine.folder.path + "/MAIN.KVX";
  Check(kv::QelStart(file, image.data(), static_cast<int64_t>(image.size())));
  if (kv::QelLoadProgram()) {
    kv::WorkMode = 1;
    kv::StepCallback = Step;
    gSteps = 0;
    Timer(500);
    kv::QelMainLoop();
    Timer(0);
    kv::QelClearBus();  // the step limit may stop a statement half way
    kv::WorkMode = 0;
    kv::StepCallback = nullptr;
    Check(kv::Variables.CallDepth >= 1 && kv::Variables.FrameCount >= kv::Variables.CallDepth);
  }
  kv::QelStop();
  Check(!kv::VariablesCreated);
  // Cells above the top are dead, but a string pointer left in one would hide its leak.
  for (kv::TOperandCell& cell : kv::OperandBus.Cells) cell = {};
  return 0;
}
