// TECHSTRT killed at random moments: a program rewriting a technology is run by kvrun and
// killed with SIGKILL 20 times, anywhere from its start to just past its end. Each time the
// technology on disk is one of the two whole ones (the earlier, or the new when the run got
// through), and TECHCALL replays it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

// A technology of `moves` moves, starting at x = `from`.
std::string TechnologyProgram(int moves, int from) {
  return "SYSTEM TPS\nFROM 0, 0, 5\nTECHSTRT \"T1\"\nII = 0\nXX = 0\nWHILE II < " + std::to_string(moves) +
         " DO\nBEGIN\nXX = " + std::to_string(from) +
         " + II / 1000\nGOTO XX, II - INT(II / 1000) * 1000\nII = II + 1\nEND\nTECHEND\nFINI\nEND\n";
}

const char kReplay[] = "SYSTEM TPS\nFROM 0, 0, 5\nTECHCALL \"T1\", X 10\nFINI\nPRINT \"replayed\"\nEND\n";

pid_t Start(const std::filesystem::path& dir, const char* program) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl(KV_KVRUN, KV_KVRUN, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TpsTechnologyKilled, TheTechnologyOnDiskIsAlwaysAWholeOne) {
  TempDir dir;
  WriteFileBytes(dir / "old.kav", TechnologyProgram(100000, 0));
  WriteFileBytes(dir / "new.kav", TechnologyProgram(150000, 500));
  WriteFileBytes(dir / "replay.kav", kReplay);
  // Both technologies once, whole, and how long the new one takes.
  ASSERT_EQ(Wait(Start(dir.path(), "new.kav")), 0);
  const std::string newCl = ReadFileBytes(dir / "T1.CLD"), newStore = ReadFileBytes(dir / "T1.MCD");
  const auto begin = std::chrono::steady_clock::now();
  ASSERT_EQ(Wait(Start(dir.path(), "old.kav")), 0);
  const auto took = std::chrono::steady_clock::now() - begin;
  const std::string oldCl = ReadFileBytes(dir / "T1.CLD"), oldStore = ReadFileBytes(dir / "T1.MCD");
  ASSERT_NE(oldCl, newCl);
  std::mt19937 random(20261229);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(took).count() * 3 / 2;
  int keptOld = 0;
  for (int run = 0; run < 20; ++run) {
    const pid_t pid = Start(dir.path(), "new.kav");
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<long>(0, span)(random)));
    kill(pid, SIGKILL);
    Wait(pid);
    const std::string cl = ReadFileBytes(dir / "T1.CLD"), store = ReadFileBytes(dir / "T1.MCD");
    const bool isOld = cl == oldCl && store == oldStore, isNew = cl == newCl && store == newStore;
    EXPECT_TRUE(isOld || isNew) << "run " << run << ": a CL file of " << cl.size() << " bytes, a store of "
                                << store.size();
    keptOld += isOld;
    ASSERT_EQ(Wait(Start(dir.path(), "replay.kav")), 0) << "run " << run;
    // The next run starts from the earlier technology again.
    if (isNew) ASSERT_EQ(Wait(Start(dir.path(), "old.kav")), 0);
  }
  EXPECT_GT(keptOld, 0) << "no kill came while the technology was written";
}

}  // namespace
}  // namespace kv::test
