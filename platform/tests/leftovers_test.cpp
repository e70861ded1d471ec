// Leftovers of killed processes: a file or folder no living process holds (a killed process's
// locks are let go with it), the replacements of files named for dead processes, and the
// scratch folders of dead processes of the same user.
#include "platform/leftovers.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/file_write.h"
#include "platform/scratch_folder.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

namespace fs = std::filesystem;

void MakeOld(const fs::path& p) { fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1)); }

// A process that holds `path` until it is killed; it is killed (as kill -9 ends one) and reaped.
void HeldByAKilledProcess(const fs::path& path) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const THeldPath held(path.string());
    (void)!::write(ready[1], "x", 1);
    for (;;) ::pause();
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_FALSE(IsLeftover(path.string())) << "held while the process lives";
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

// A process id that no process has: a child's, once it has ended and been reaped.
pid_t DeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(Leftovers, AFileIsALeftoverOnceNoLivingProcessHoldsItAndItIsQuiet) {
  test::TempDir dir;
  const fs::path file = dir / "DOG1A2B.TMP";
  test::WriteFileBytes(file, "x");
  MakeOld(file);
  {
    const THeldPath held(file.string());
    EXPECT_FALSE(IsLeftover(file.string()));
  }
  EXPECT_TRUE(IsLeftover(file.string()));
  HeldByAKilledProcess(file);
  MakeOld(file);
  EXPECT_TRUE(IsLeftover(file.string())) << "the killed process's lock went with it";
  test::WriteFileBytes(file, "just made");
  EXPECT_FALSE(IsLeftover(file.string())) << "too fresh to tell from one being made";
  EXPECT_FALSE(IsLeftover((dir / "none").string()));
  EXPECT_TRUE(ProcessAlive(::getpid()));
  EXPECT_FALSE(ProcessAlive(DeadPid()));
}

TEST(Leftovers, ReplacementsOfDeadProcessesGoAndOthersStay) {
  test::TempDir dir;
  const fs::path base = dir / "part.sgb";
  test::WriteFileBytes(base, "base");
  const std::string dead = std::to_string(DeadPid()), own = std::to_string(::getpid());
  const char* kept[] = {"part.sgb.~abc", "part.sgb.~12", "other.sgb.~1_0", "part.sgb.~_0"};
  for (const char* name : kept) test::WriteFileBytes(dir / name, "x");
  test::WriteFileBytes(dir / ("part.sgb.~" + dead + "_0"), "half a save");
  test::WriteFileBytes(dir / ("part.sgb.~" + dead + "_7"), "half a save");
  test::WriteFileBytes(dir / ("part.sgb.~" + own + "_0"), "a save under way");
  for (const auto& e : fs::directory_iterator(dir.path())) MakeOld(e.path());
  test::WriteFileBytes(dir / ("part.sgb.~" + dead + "_9"), "written just now");
  RemoveReplacementLeftovers(base.string());
  EXPECT_FALSE(fs::exists(dir / ("part.sgb.~" + dead + "_0")));
  EXPECT_FALSE(fs::exists(dir / ("part.sgb.~" + dead + "_7")));
  EXPECT_TRUE(fs::exists(dir / ("part.sgb.~" + own + "_0")));
  EXPECT_TRUE(fs::exists(dir / ("part.sgb.~" + dead + "_9"))) << "too fresh";
  for (const char* name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_EQ(test::ReadFileBytes(base), "base");
}

TEST(Leftovers, ScratchFoldersOfKilledProcessesOfTheUserGo) {
  test::TempDir tmp;
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  setenv("TMPDIR", tmp.path().c_str(), 1);
  // The user's scratch folders live in a folder of the user's own; one of the same name
  // directly in the temporary folder is not the sweep's business.
  const fs::path own = tmp / ("kavro-scratch-" + std::to_string(geteuid()));
  fs::create_directory(own);
  fs::permissions(own, fs::perms::owner_all);
  const fs::path killed = own / "kavro-Ab12Cd", living = own / "kavro-Ef34Gh", fresh = own / "kavro-Ij56Kl",
                 other = own / "kavro-notours", file = own / "kavro-Mn78Op", outside = tmp / "kavro-Qr90St";
  for (const fs::path& d : {killed, living, fresh, other, outside}) fs::create_directory(d);
  test::WriteFileBytes(killed / "KAVRO.VMX", "swap");
  test::WriteFileBytes(file, "a file");
  HeldByAKilledProcess(killed);
  HeldByAKilledProcess(outside);
  for (const fs::path& p : {killed, living, other, file, outside}) MakeOld(p);
  {
    const THeldPath held(living.string());
    RemoveLeftoverScratchFolders();
  }
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(living));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(other)) << "not a scratch folder's name";
  EXPECT_TRUE(fs::exists(file)) << "not a folder";
  EXPECT_TRUE(fs::exists(outside)) << "not in the user's folder";
  // A user's folder that others may write to is not trusted: nothing in it is removed.
  const fs::path killedAgain = own / "kavro-Uv12Wx";
  fs::create_directory(killedAgain);
  HeldByAKilledProcess(killedAgain);
  MakeOld(killedAgain);
  fs::permissions(own, fs::perms::owner_all | fs::perms::others_all);
  RemoveLeftoverScratchFolders();
  EXPECT_TRUE(fs::exists(killedAgain));
  fs::permissions(own, fs::perms::owner_all);
  RemoveLeftoverScratchFolders();
  EXPECT_FALSE(fs::exists(killedAgain));
  if (before) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
}

}  // namespace
}  // namespace kv::platform
