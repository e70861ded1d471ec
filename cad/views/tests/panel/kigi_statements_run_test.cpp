// The editor link as a program's user meets it: kvrun runs a program of the KIGI statements,
// the run-time starts the editor library and asks it through GetCommand; nobody sits at the
// screen, so the prompt takes its answer from KV_ANSWERS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"

namespace kv::cad::test {
namespace {

struct TKvrunResult {
  int Exit = -1;
  std::string Output;
};

TKvrunResult RunKvrun(const kv::test::TempDir& tmp, const std::string& program, const std::string& answers) {
  kv::test::WriteFileBytes(tmp / "k.kav", program);
  const std::string out = (tmp / "out.txt").string();
  const std::string command = "cd '" + tmp.path().string() + "' && HOME='" + tmp.path().string() +
                              "' QT_QPA_PLATFORM=offscreen KV_ANSWERS=" + answers + " timeout 120 " + KV_KVRUN +
                              " k.kav >'" + out + "' 2>/dev/null";
  TKvrunResult r;
  const int status = std::system(command.c_str());
  r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.Output = kv::test::ReadFileBytes(tmp / "out.txt");
  return r;
}

TEST(KigiStatementsRun, ACancelledPickPromptGivesNoNumberAndTheProgramGoesOn) {
  kv::test::TempDir tmp;
  const std::string program =
      "SYSTEM KIGI\n"
      "P2 = X(1),Y(2)\n"
      "TOKIGI P2\n"
      "NN = 5\n"
      "FROMKIGI P2 = \"Pick\", NN = N\n"
      "PRINT NN\n"
      "PRINT \"after\"\n"
      "END\n";
  const TKvrunResult r = RunKvrun(tmp, program, "2");
  EXPECT_EQ(r.Exit, 0);
  // NN was 5 before the statement: the editor's answer of nothing picked set it to 0.
  EXPECT_EQ(r.Output, "0\nafter\n");
}

}  // namespace
}  // namespace kv::cad::test
