// Reads a text file of the input's bytes with INPUT statements: numbers, words and whole
// lines in an order the first input byte picks, until the end of the file. Checks that every
// statement leaves the bus empty and that the run stops at the end of the file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <system_error>

#include "fuzz/fuzz_folder.h"
#include "runtime/api/program_run.h"
#include "runtime/io/text_files.h"
#include "runtime/tests/code_builder.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace {
namespace fs = std::filesystem;

struct Machine {
  kvfuzz::TFuzzFolder folder{"text"};
  Machine() {
    setenv("XDG_DATA_HOME", folder.path.c_str(), 1);
    if (!kv::QelStart("", nullptr, 0)) std::abort();
  }
  ~Machine() {
    kv::QelStop();
  }
};

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine machine;
  if (size < 1) return 0;
  const uint8_t pattern = data[0];
  const std::string file = machine.folder.path + "/input.txt";
  kvfuzz::WriteInput(file, data + 1, size - 1);
  kv::MessagesOn = 0;
  kv::QelFreeTextFiles();
  kv::QelSetNumber(1501, 0);
  for (int statement = 0; statement < 64; ++statement) {
    kv::test::CodeBuilder code;
    // Two bits an item: a number, a word, a whole line, or a number to the line end.
    for (int item = 0; item < 3; ++item) {
      switch ((pattern >> (2 * ((statement + item) % 4))) & 3) {
        case 0: code.Op(1502); break;
        case 1: code.Op(1001); break;
        case 2: code.Op(1002).Op(kv::op::LeftParen); break;
        default: code.Op(1503).Op(kv::op::LeftParen); break;
      }
    }
    code.Str(file).Words(39, 1).End();
    kv::EndOfWork = 0;
    kv::QelRunCamBuffer(code.Data(), code.Size());
    Check(kv::OperandBus.BusTop == 0);
    if (kv::QelGetNumber(1501) == 68) break;
  }
  kv::QelFreeTextFiles();
  return 0;
}
