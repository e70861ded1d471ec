// A base at its last page: the program's CUT statements past it fail with an error the program
// tests with ERROR, the run goes on, the base stays as it was, and kvrun does not end with the
// code of a failed translation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphicsdb/store/dog_store.h"
#include "platform/process.h"
#include "tests/support/scoped_state.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

int RunKvrun(const std::vector<std::string>& args) {
  std::vector<std::string> argv{KV_KVRUN};
  argv.insert(argv.end(), args.begin(), args.end());
  const int64_t pid = platform::StartProcess(argv);
  return pid < 0 ? -1 : platform::WaitProcess(pid, 50, [] {});
}

TEST(KvrunPageLimit, RecordsPastTheLastPageAreAnErrorTheProgramTests) {
  TempDir work;
  const std::string home = (work.path() / ".home").string();
  TScopedEnv env;
  env.Set("HOME", home);
  env.Set("XDG_CONFIG_HOME", home + "/config");
  env.Set("XDG_DATA_HOME", home + "/data");
  const TScopedWorkFolder inWork(work.path().string());
  ASSERT_TRUE(inWork.Moved());
  WriteFileBytes(work / "make.kav", "SYSTEM KGR\r\nSYSTEM VEZ\r\nNEWBASE \"big.dog\"\r\nP1 = 0, 0\r\nP2 = 1, 1\r\n"
                                    "CUT P1 P2\r\nEND\r\n");
  ASSERT_EQ(RunKvrun({"make.kav"}), 0);
  // The file holds every page a base can have (sparse): the next page would be 32768.
  const auto size = static_cast<uintmax_t>(kDogMaxPage + 1) * kDogPageSize;
  fs::resize_file(work / "big.dog", size);
  WriteFileBytes(work / "fill.kav",
                 "SYSTEM KGR\r\nSYSTEM VEZ\r\nOLDBASE \"big.dog\"\r\nNN = 0\r\nFOR II = 1 TO 300 DO BEGIN\r\n"
                 "  P1 = II, 0\r\n  P2 = II, 5\r\n  CUT P1 P2\r\n  IF ERROR <> 0 THEN NN = NN + 1\r\nEND\r\n"
                 "IF NN > 100 THEN EXPORTXML \"refused.xml\"\r\nEND\r\n");
  EXPECT_EQ(RunKvrun({"fill.kav"}), 2) << "the first error ends the run: a run-time error, not a failed translation";
  EXPECT_FALSE(fs::exists(work / "refused.xml"));
  EXPECT_EQ(fs::file_size(work / "big.dog"), size);
  EXPECT_EQ(RunKvrun({"-k", "fill.kav"}), 2);
  EXPECT_TRUE(fs::exists(work / "refused.xml")) << "the program saw the errors and went on";
  EXPECT_EQ(fs::file_size(work / "big.dog"), size);
}

}  // namespace
}  // namespace kv::test
