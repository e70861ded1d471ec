// Tool programs as a user runs them: a library packed by kvrun --lib, two user tool buttons in
// the tool file, and the starter given a script that presses them. A tool waits for input in a
// loop that only a break ends; a second tool pressed meanwhile ends it and runs once it returns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace kv::cad::test {
namespace {

namespace fs = std::filesystem;

class ToolRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string log = (tmp / "LOG").string();
    kv::test::WriteFileBytes(tmp / "LOOPT.kav", "SUB LOOPT\nPRINT \"loop\" >> \"" + log +
                                                   "\"\nREPEAT\nINPUT A$\nUNTIL 1 = 2\nSUBEND\n");
    kv::test::WriteFileBytes(tmp / "SECOND.kav", "SUB SECOND\nPRINT \"second\" >> \"" + log + "\"\nSUBEND\n");
    ASSERT_EQ(Shell(std::string(KV_KVRUN) + " --lib '" + (tmp / "TOOLS.KVL").string() + "' '" +
                    (tmp / "LOOPT.kav").string() + "' '" + (tmp / "SECOND.kav").string() + "'"),
              0);
    const fs::path conf = tmp / "d" / "KAVRO Technology" / "KavroCAD" / "Version 3";
    fs::create_directories(conf);
    const std::string lib = (tmp / "TOOLS.KVL").string();
    kv::test::WriteFileBytes(conf / "kcad33tool.ini",
                             "[KCADTools]\r\nPanelsCount=1\r\n\r\n[Panel1]\r\nname=T\r\ntag=10000\r\nbuttonsCount=2\r\n"
                             "coolBar=1\r\nbreak=1\r\nbandIndex=0\r\npanelIsVisible=1\r\n\r\n[Panel1Tool1]\r\n"
                             "buttonID=10001\r\nlib=" + lib + "\r\nfunc=LOOPT\r\nhint=Loop\r\n\r\n[Panel1Tool2]\r\n"
                             "buttonID=10002\r\nlib=" + lib + "\r\nfunc=SECOND\r\nhint=Second\r\n");
  }
  static int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The editor started with the script; what the tools wrote.
  std::string Run(const std::string& keys) {
    const std::string dir = tmp.path().string();
    const std::string command = "cd '" + dir + "' && HOME='" + dir + "' XDG_CONFIG_HOME='" + dir +
                                "/c' XDG_DATA_HOME='" + dir + "/d' QT_QPA_PLATFORM=offscreen KV_KEYS='" + keys +
                                "' timeout 120 " + KV_KAVROCAD + " >/dev/null 2>&1";
    EXPECT_EQ(Shell(command), 0);
    return fs::exists(tmp / "LOG") ? kv::test::ReadFileBytes(tmp / "LOG") : std::string();
  }
  kv::test::TempDir tmp;
};

TEST_F(ToolRuns, ASecondToolPressedDuringARunEndsItAndRunsOnceItReturns) {
  // Each runs once: with the script used up and nobody at the screen, a tool is not repeated.
  EXPECT_EQ(Run("{Press Loop}{Press Second}"), "loop\r\nsecond\r\n");
}

TEST_F(ToolRuns, TheRunningToolsOwnButtonStartsNoSecondRun) {
  EXPECT_EQ(Run("{Press Loop}{Press Loop}"), "loop\r\n");
}

}  // namespace
}  // namespace kv::cad::test
