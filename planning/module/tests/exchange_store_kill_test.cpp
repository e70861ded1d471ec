// A list stored back by ExportImportTPObjects, the run killed with SIGKILL at random moments
// of the store 20 times: each time the database holds all of the edits or none of them, and
// never an object with its new name but its old attribute.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

#include "planning/module/tests/planning_session.h"
#include "tests/support/build_path.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Sets the number of parts inserted and, in both comparisons below, the full count. A store that
// is too short would leave the kills little time to land in.
constexpr int kKilledStoreParts = 1000;

// @PLUGIN@ is replaced by the plug-in's path before the file is written, as the path is known only
// at run time.
const char kKilledStoreProgram[] = R"(NN : INTEGER
ZZ : INTEGER
HH : INTEGER
ZZ = 0
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
RUNDLL NN = "Tavik.dll":Login("ADMIN", "secret", ZZ, ZZ)
RUNDLL "Tavik.dll":LoadTPClassList()
SYSTEM SETS
DEFINE STRUCT 3: "ProjectAlias" = STRING 255
STRUCT 3, 1: "ProjectAlias" = "PLANNING"
HH = 3
RUNDLL NN = "KavroTP.dll":ExportImportTPObjects(HH, "o.KOD_CLASS = 'PART'", "@PLUGIN@")
PRINT "stored ", NN
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)";

// kvrun on the program in `folder`, its output thrown away.
pid_t StartKilledStore(const fs::path& folder) {
  // The child leaves only through execl or _exit, so the test framework's exit handlers and
  // buffered output are not run a second time. 127 marks a step that failed before kvrun started.
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    // The path is relative and set after chdir, so the settings are looked for inside the test's
    // own folder and not in the user's.
    setenv("XDG_CONFIG_HOME", "config", 1);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    const std::string kvrun(kv::test::BuildPath("KV_KVRUN"));
    execl(kvrun.c_str(), kvrun.c_str(), "-k", "store.kav", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The plug-in notes the list when it is handed over; the store follows its answer.
bool WaitForKilledStoreHandOver(const fs::path& folder, pid_t pid) {
  // The file must not be there from an earlier run, or this returns before the new process has got
  // that far. A child that ends first gives false instead of an endless wait; waitpid has then
  // collected it already.
  while (!fs::exists(folder / "plugin.txt")) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Edited names and edited attributes in the database.
std::pair<int, int> EditedByKilledStore(const test::TPlanningDatabase& db) {
  std::istringstream in(db.Isql("set heading off;\n"
                                "select count(*) from OBJ where NAME_OBJ like '% edited';\n"
                                "select count(*) from ATTR_OBJ where VALUE_ATTR = ' edited';\n"));
  // Empty output leaves both at -1, a pair that equals neither of the accepted results.
  std::pair<int, int> counts{-1, -1};
  in >> counts.first >> counts.second;
  return counts;
}

TEST(TPExchangeStoreKilled, TheDatabaseHoldsAllOfTheListOrNone) {
  test::TPlanningDatabase db;
  int code = 0;
  // The terminator is changed to ^ because the block has semicolons of its own. It inserts Q0 to
  // Q999, each with one attribute, so names and attributes have the same full count.
  const std::string out = db.Isql(test::ModelFixture() +
                                      "set term ^;\n" +
                                      "execute block as declare i integer = 0; begin\n" +
                                      "  while (i < " + std::to_string(kKilledStoreParts) + ") do begin\n"
                                      "    insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('Q' || :i, 'PART', 'part ' || :i);\n"
                                      "    insert into ATTR_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, VALUE_ATTR) values ('Q' || :i, 'PART', 'MAT', 'steel');\n"
                                      "    i = i + 1;\n"
                                      "  end\n"
                                      "end^\n"
                                      "set term ;^\n"
                                      "commit;\n",
                                  &code);
  ASSERT_EQ(code, 0) << out;
  std::string program = kKilledStoreProgram;
  program.replace(program.find("@PLUGIN@"), 8, std::string(kv::test::BuildPath("KV_TP_PLUGIN_DIR")) + "/TPedit.dll");
  kv::test::WriteFileBytes(db.Folder() / "store.kav", program);
  const fs::path before = db.Folder() / "before.fdb";
  // Taken before the first run, so that each round can start from parts that have not been edited.
  fs::copy_file(db.File(), before);

  // One whole run: how long the store takes after the hand-over.
  pid_t pid = StartKilledStore(db.Folder());
  ASSERT_TRUE(WaitForKilledStoreHandOver(db.Folder(), pid));
  const auto handedOver = Clock::now();
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Runs until the process has ended, so it includes the closing steps after the store and is
  // somewhat longer than the store itself.
  const auto storeMicros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - handedOver).count();
  ASSERT_EQ(EditedByKilledStore(db), std::make_pair(kKilledStoreParts, kKilledStoreParts));

  // A fixed seed repeats the same draws from run to run; the moment each kill strikes still varies
  // with the machine.
  std::mt19937 random(131);
  int none = 0;
  for (int run = 0; run < 20; ++run) {
    // The previous child has been waited for, so nothing of it still writes to the database file.
    // The old plugin.txt has to go before the start, since its appearance is the signal to begin
    // timing.
    fs::copy_file(before, db.File(), fs::copy_options::overwrite_existing);
    fs::remove(db.Folder() / "plugin.txt");
    pid = StartKilledStore(db.Folder());
    ASSERT_TRUE(WaitForKilledStoreHandOver(db.Folder(), pid)) << "run " << run;
    // The delay runs from 0 to 1.2 times the measured time: for 500000 microseconds, up to 600000.
    // Kills can thus fall early, in the middle or after the commit.
    std::this_thread::sleep_for(std::chrono::microseconds(
        std::uniform_int_distribution<long>(0, storeMicros * 6 / 5)(random)));
    // SIGKILL cannot be caught, so the program gets no chance to roll back itself. If the child
    // has already ended, its pid stays reserved until the waitpid below, so the signal cannot
    // reach another process.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const auto edited = EditedByKilledStore(db);
    EXPECT_TRUE(edited == std::make_pair(0, 0) || edited == std::make_pair(kKilledStoreParts, kKilledStoreParts))
        << "run " << run << ": " << edited.first << " names and " << edited.second << " attributes edited";
    // The comparison adds 1 for each round that left no edited name.
    none += edited.first == 0;
  }
  // If each round had found the full list, all kills might have come too late and the check above
  // would have shown nothing about a store cut short.
  EXPECT_GT(none, 0) << "no kill came during the store";
}

}  // namespace
}  // namespace kv::planning
