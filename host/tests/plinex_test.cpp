// Hosts made by mkhost from plinex, run as their own processes.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host_program.h"
#include "platform/resource_bundle.h"
#include "runtime/tests/code_builder.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace kv {
namespace {

struct Outcome {
  int code = -1;
  std::string err;
};

// Runs the program with the arguments; standard error is kept.
Outcome Spawn(const std::filesystem::path& program, const std::vector<std::string>& args,
              const std::filesystem::path& errFile) {
  std::vector<std::string> all{program.string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  Outcome out;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) out.code = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  out.err = test::ReadFileBytes(errFile);
  return out;
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// A host folder with two compiled programs: prog.kvx names the launcher KvLaunch in its
// header, qel.kvx the run-time (the default).
class MadeHost : public testing::Test {
 protected:
  MadeHost() {
    setenv("KV_HOST_TEST_LOG", (dir_ / "log.txt").c_str(), 1);
    EXPECT_EQ(Spawn(KV_KVXPACK,
                    {"--format", "182", "--screen", "640x480", "--runtime", "KvLaunch", "--module", "PROG",
                     (dir_ / "prog.kvx").string()},
                    dir_ / "kvxpack.err").code,
              0);
    EXPECT_EQ(Spawn(KV_KVXPACK, {"--module", "PROG", (dir_ / "qel.kvx").string()}, dir_ / "kvxpack.err").code, 0);
    test::WriteFileBytes(dir_ / "app.ico", std::string("\0\0\1\0", 4));
  }
  ~MadeHost() override { unsetenv("KV_HOST_TEST_LOG"); }
  // mkhost's exit code.
  int Make(std::vector<std::string> args) {
    args.insert(args.begin(), {"--host", KV_PLINEX});
    args.push_back((dir_ / "calc").string());
    return Spawn(KV_MKHOST, args, dir_ / "mkhost.err").code;
  }
  Outcome RunHost(const std::vector<std::string>& args = {}) { return Spawn(dir_ / "calc", args, dir_ / "calc.err"); }
  std::string Log() const {
    return std::filesystem::exists(dir_ / "log.txt") ? test::ReadFileBytes(dir_ / "log.txt") : std::string();
  }
  std::string Image(const char* program) const { return Hex(test::ReadFileBytes(dir_ / program)); }
  void Place(const char* library, const char* name) { std::filesystem::copy_file(library, dir_ / name); }
  std::string Folder() const { return dir_.path().string() + "/"; }
  std::string Program(const char* name) const { return (dir_ / name).string(); }

  test::TempDir dir_;
};

TEST_F(MadeHost, StartsItsProgramThroughTheLauncherItsHeaderNamesAndAnswersItsExports) {
  Place(KV_TEST_START_LIBRARY, "libKvLaunch.so");
  ASSERT_EQ(Make({"--kvx", Program("prog.kvx"), "--kvp", "start", "--icon", Program("app.ico")}), 0);
  const Outcome out = RunHost();
  EXPECT_EQ(out.code, 0) << out.err;
  EXPECT_EQ(Log(), "call=StartQELExe\nfile=" + Folder() + "calc.KVX\nstart=start\nwords=0,0,0\nimage=" +
                       Image("prog.kvx") + "\ntitle=AP1\npath=" + Folder() + "\nicon=set\n");
}

TEST_F(MadeHost, RemadeHostKeepsItsResourcesAndRunsTheRunTimeDirectly) {
  Place(KV_TEST_START_LIBRARY, "libQel3.so");
  ASSERT_EQ(Make({"--kvx", Program("prog.kvx")}), 0);
  std::filesystem::rename(dir_ / "calc", dir_ / "first");
  // Made again from the first host: only KRN changes.
  ASSERT_EQ(Spawn(KV_MKHOST, {"--host", Program("first"), "--krn", "QEL", Program("calc")}, dir_ / "mkhost.err").code,
            0);
  const Outcome out = RunHost({"1024x768"});
  EXPECT_EQ(out.code, 0) << out.err;
  EXPECT_EQ(Log(), "call=KV_RunEXE_Screen\nfile=" + Folder() + "calc.KVX\nimage=" + Image("prog.kvx") +
                       "\nscreen=1024x768\ntitle=AP1\npath=" + Folder() + "\nicon=null\n");
}

TEST_F(MadeHost, ProgramOfTheRunTimeStartsDirectly) {
  Place(KV_TEST_START_LIBRARY, "libQel3.so");
  ASSERT_EQ(Make({"--kvx", Program("qel.kvx")}), 0);
  const Outcome out = RunHost({"0x0"});
  EXPECT_EQ(out.code, 0) << out.err;
  EXPECT_NE(Log().find("call=KV_RunEXE_Screen\n"), std::string::npos) << Log();
  EXPECT_NE(Log().find("\nscreen=-666x-666\n"), std::string::npos) << Log();
}

TEST_F(MadeHost, ToolRefusesWhatIsNotACompiledProgram) {
  test::WriteFileBytes(dir_ / "junk.kvx", "KX not a program");
  EXPECT_EQ(Make({"--kvx", Program("junk.kvx")}), 1);
  EXPECT_EQ(Make({"--kvx", Program("missing.kvx")}), 1);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "calc"));
  EXPECT_EQ(Make({"--bogus"}), 2);
}

TEST_F(MadeHost, FailuresEndWithTheirExitCodeAndMessage) {
  struct Case {
    const char* what;
    std::vector<std::string> resources;
    bool damageKvx;
    int code;
    const char* message;  // UTF-8, on standard error as no one answers the box
  } cases[] = {
      {"no KRN", {}, false, 1, "Ошибка при запуске программы (не найден ресурс RunName), код \"1814"},
      {"no KVX", {"--krn", "KvLaunch"}, false, 1, "Ошибка при запуске программы  (не найден KVX-файл), код \"1814"},
      {"damaged KVX", {"--kvx", Program("prog.kvx")}, true, 2, "Ошибка при запуске программы, код \"13"},
      {"missing library", {"--krn", "NoSuchLauncher", "--kvx", Program("prog.kvx")}, false, 1,
       "Не найдена среда исполнения NoSuchLauncher.DLL"},
      {"missing Qel3", {"--kvx", Program("qel.kvx")}, false, 1, "Ошибка при запуске программы (не найден "},
  };
  Place(KV_TEST_START_LIBRARY, "libKvLaunch.so");
  for (const auto& c : cases) {
    std::filesystem::remove(dir_ / "calc");
    ASSERT_EQ(Make(c.resources), 0) << c.what;
    if (c.damageKvx) {
      std::string file = test::ReadFileBytes(dir_ / "calc");
      const size_t at = file.rfind(test::ReadFileBytes(dir_ / "prog.kvx"));
      ASSERT_NE(at, std::string::npos);
      file[at + 20] ^= 0x10;
      test::WriteFileBytes(dir_ / "calc", file);
      std::filesystem::permissions(dir_ / "calc", std::filesystem::perms::owner_all);
    }
    const Outcome out = RunHost();
    EXPECT_EQ(out.code, c.code) << c.what << "\n" << out.err;
    EXPECT_NE(out.err.find(c.message), std::string::npos) << c.what << "\n" << out.err;
  }
  EXPECT_EQ(Log(), "");  // nothing was started
}

// The build's layout: the host in bin/, the run-time in lib/ beside it.
TEST_F(MadeHost, HostFindsTheRunTimeInTheLibFolderBesideItsOwnAndRunsItsProgram) {
  std::filesystem::create_directories(dir_ / "bin");
  std::filesystem::create_directories(dir_ / "lib");
  std::filesystem::create_symlink(KV_QEL3_LIBRARY, dir_ / "lib" / "libQel3.so");
  // PRINT "ran" into out.txt (beside the program file), END.
  test::CodeBuilder code;
  code.Header().Str("ran").Str("out.txt").Words(40, 1).End();
  test::WriteFileBytes(dir_ / "prog.obj3", code.Bytes());
  ASSERT_EQ(Spawn(KV_KVXPACK,
                  {"--module", "PROG", "--screen", "320x200", "--code", "PROG=" + Program("prog.obj3"),
                   Program("real.kvx")},
                  dir_ / "kvxpack.err").code,
            0);
  ASSERT_EQ(Spawn(KV_MKHOST, {"--host", KV_PLINEX, "--kvx", Program("real.kvx"), (dir_ / "bin" / "calc").string()},
                  dir_ / "mkhost.err").code,
            0);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const Outcome out = Spawn(dir_ / "bin" / "calc", {}, dir_ / "calc.err");
  EXPECT_EQ(out.code, 0) << out.err;
  ASSERT_TRUE(std::filesystem::exists(dir_ / "bin" / "out.txt")) << out.err;
  EXPECT_EQ(test::ReadFileBytes(dir_ / "bin" / "out.txt"), "ran\r\n");
}

TEST(Qel3Library, ExportsItsApiByNameAndNothingOfItsInnards) {
  test::TempDir dir;
  const std::filesystem::path list = dir / "nm.txt";
  const std::string command = std::string("nm -D --defined-only ") + KV_QEL3_LIBRARY + " > " + list.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::set<std::string> names;
  std::istringstream in(test::ReadFileBytes(list));
  for (std::string line; std::getline(in, line);) {
    // "address type name": a lower-case type is a local symbol, which no other module sees (the
    // sanitizers' builds leave such entries in the dynamic table).
    const size_t blank = line.rfind(' ');
    if (blank == std::string::npos || blank < 2 || std::islower(static_cast<unsigned char>(line[blank - 1]))) continue;
    names.insert(line.substr(blank + 1));
  }
  for (const char* wanted :
       {"Call_KAVRO", "GetHandle", "KV_Path", "KV_idePath", "KV_SetMainForm", "KV_SetFocus", "KV_OpenBMP",
        "KX_StartInterpretatorEXE", "KX_StartInterpretator", "KX_StartInterpretatorPChar", "KX_EnterInterpretator",
        "KX_Call", "KX_StopInterpretator", "KV_Run", "KV_RunEXE", "KV_RunEXE_Screen", "KV_StartDebug",
        "KX_GetResolution", "KV_GetInterReturnCode", "KV_GetEndWork", "ResetEndWork", "KV_BreakQEL",
        "KV_BreakDebug", "KV_SetWorkMode", "SetWaitNextStep", "KV_ResetOpenKvx", "KX_LoadModel",
        "KX_LoadModelPChar", "KX_UnLoadModel", "KX_CallMethod", "KX_EventMethod", "KX_EventMethodPChar",
        "GetKClassTable", "KX_CallKvlSub", "KCADCallSub", "GetBusQEL", "KV_GetSub", "OpenQEL", "CloseQEL",
        "KCAD_PutVar", "KCAD_PutStr", "KV_GetVar", "KV_GetStr", "KV_GetV", "KV_GetG", "KV_GetNewVar",
        "KV_RunBuff", "KV_RunKavroCAM", "QelStart", "QelLoadProgram", "QelMainLoop", "QelStop",
        "AM_MessagesEnabled", "AM_ProcessMessages", "AM_ProcessMessage", "AM_StopMessageProcessing",
        "AM_ResumeMessageProcessing", "AM_AddHandler", "AM_InsertHandler", "AM_DeleteHandler", "AM_SendMessage",
        "AM_SendMessage_NoExport", "AM_PostMessage", "AM_PostMessageOnce", "AM_TerminateMessage", "AM_MakeExport",
        "KV_RegisterMsgProc", "KV_RegisterMsgProcObj", "KV_UnregisterMsgProc", "KV_UnregisterMsgProcObj",
        "KV_RegisterSubsysProc", "KV_RegisterSubsysProcObj", "KV_UnregisterSubsysProc",
        "KV_UnregisterSubsysProcObj", "KV_RegisterRawMsgProc", "KV_UnregisterRawMsgProc", "KV_BeginWinMsgLoop",
        "KV_QELOnMessage", "SetGlobalFlagNoProcessMessages", "KV_GetSet", "KV_GetLenOfSet", "KV_GetStruct",
        "GetSetSize", "GetSetEl", "PutSetEl", "GetSetObjBlock", "PutSetObjBlock", "SetFreeId", "SetErase",
        "KV_GetStructX", "GetStructFldStr", "GetStructFldInt", "GetStructFldReal", "PutStructFldStr",
        "PutStructFldInt", "PutStructFldReal", "GetGpsPosition", "TruncGpsFile", "GetKontEL", "getKontSize",
        "kcadToolsOnGPS"})
    EXPECT_EQ(names.count(wanted), 1u) << wanted;
  for (const std::string& name : names) {
    // C++ names (and so every internal function and template of the library) stay hidden.
    EXPECT_NE(name.rfind("_Z", 0), 0u) << name;
    EXPECT_EQ(name.find("kv::"), std::string::npos) << name;
  }
  EXPECT_EQ(names.count("QelRunProgram"), 0u);
  EXPECT_EQ(names.count("QelRunSubByName"), 0u);
}

TEST_F(MadeHost, PlinexWithoutResourcesSaysKrnIsMissing) {
  const Outcome out = Spawn(KV_PLINEX, {}, dir_ / "plinex.err");
  EXPECT_EQ(out.code, 1);
  EXPECT_NE(out.err.find("не найден ресурс RunName"), std::string::npos) << out.err;
}

}  // namespace
}  // namespace kv
