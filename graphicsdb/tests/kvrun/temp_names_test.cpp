// A run's "{temp}\" names and the shared temporary folder: a link planted there under such a
// name leads nowhere (the names are the run's own scratch folder's), and the scratch folders
// that killed runs left there go when the next run starts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/leftovers.h"
#include "platform/process.h"
#include "tests/support/scoped_state.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

TEST(KvrunTempNames, ALinkPlantedInTheTemporaryFolderIsNotFollowed) {
  TempDir work;
  const fs::path shared = work / "shared", victim = work / "victim.txt";
  fs::create_directory(shared);
  WriteFileBytes(victim, "precious user data");
  fs::create_symlink(victim, shared / "drawing.xml");
  fs::create_symlink(victim, shared / "settings.ini");
  // Scratch folders of the same user in the user's folder of the temporary folder: one a
  // killed run left, one a living run holds.
  const fs::path own = shared / ("kavro-scratch-" + std::to_string(geteuid()));
  fs::create_directory(own);
  fs::permissions(own, fs::perms::owner_all);
  const fs::path killed = own / "kavro-Qw12Er", living = own / "kavro-Ty34Ui";
  fs::create_directory(killed);
  fs::create_directory(living);
  for (const fs::path& d : {killed, living})
    fs::last_write_time(d, fs::file_time_type::clock::now() - std::chrono::hours(1));
  const platform::THeldPath held(living.string());

  const fs::path program = work / "export_to_temp_name.kav";
  WriteFileBytes(program,
                 "SYSTEM KGR\r\nSYSTEM VEZ\r\nNEWBASE \"t.dog\"\r\nP1 = 0, 0\r\nP2 = 1, 1\r\nCUT P1 P2\r\n"
                 "EXPORTXML \"{temp}\\drawing.xml\"\r\nPRINT \"exported\"\r\n"
                 "WRITEINI INIFILE \"{temp}\\settings.ini\" \"S\", \"K\", \"v\"\r\nEND\r\n");
  const std::string home = (work.path() / ".home").string();
  TScopedEnv env;
  env.Set("HOME", home);
  env.Set("XDG_CONFIG_HOME", home + "/config");
  env.Set("XDG_DATA_HOME", home + "/data");
  {
    TScopedEnv temp;
    temp.Set("TMPDIR", shared.string());
    const TScopedWorkFolder inWork(work.path().string());
    ASSERT_TRUE(inWork.Moved());
    const int64_t pid = platform::StartProcess({KV_KVRUN, program.string()});
    ASSERT_GE(pid, 0);
    EXPECT_EQ(platform::WaitProcess(pid, 50, [] {}), 0);
  }

  EXPECT_EQ(ReadFileBytes(victim), "precious user data");
  EXPECT_TRUE(fs::is_symlink(shared / "drawing.xml"));
  EXPECT_TRUE(fs::is_symlink(shared / "settings.ini"));
  EXPECT_FALSE(fs::exists(killed)) << "a killed run's scratch folder";
  EXPECT_TRUE(fs::exists(living)) << "a living run's";
  // The run's own scratch folder went with it.
  for (const auto& e : fs::directory_iterator(shared)) EXPECT_TRUE(e.path() == own || e.is_symlink()) << e.path();
  for (const auto& e : fs::directory_iterator(own)) EXPECT_EQ(e.path(), living);
}

}  // namespace
}  // namespace kv::test
