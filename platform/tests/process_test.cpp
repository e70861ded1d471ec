/*
 * Splits a command line into arguments, starts programs from such vectors, waits for their exit
 * codes and finds programs by name. Small shell scripts written to a temporary folder serve as the
 * programs, so what arrives and what comes back can be checked exactly. The folder and PATH are
 * changed for the whole process, so the test that does so puts them back.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

using Args = std::vector<std::string>;

// Quotes may open in the middle of a word and join it, and a doubled quote inside quotes stands
// for one: "say ""hi""" gives say "hi". A pair of quotes alone is one empty argument, while blanks
// alone give none. Shell signs such as && are plain text.
TEST(SplitArguments, BlanksSeparateAndQuotesGroup) {
  const struct {
    std::string text;
    Args args;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"a b\tc", {"a", "b", "c"}},
      {"  -x   value ", {"-x", "value"}},
      {"\"a b\" c", {"a b", "c"}},
      {"pre\"fix more\"post x", {"prefix morepost", "x"}},
      {"\"\"", {""}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"a;b && rm -rf x", {"a;b", "&&", "rm", "-rf", "x"}},
      {"\"unclosed text", {"unclosed text"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitArguments(c.text), c.args) << c.text;
}

void WriteScript(const std::filesystem::path& file, const std::string& body) {
  kv::test::WriteFileBytes(file, "#!/bin/sh\n" + body);
  // Without the execute bit the script could be neither started nor found.
  chmod(file.c_str(), 0755);
}

TEST(Process, StartsFromAnArgumentVectorAndWaitsForTheExitCode) {
  kv::test::TempDir dir;
  const auto script = dir / "tool";
  // Prints each argument on a line of its own to "out" beside the script; the exit code 7 can't be
  // mistaken for success or for -1.
  WriteScript(script, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/out\"\n"
                      "exit 7\n");
  const int64_t pid = StartProcess({script.string(), "one two", "$HOME", "`id`"});
  ASSERT_GT(pid, 0);
  int pumps = 0;
  EXPECT_EQ(WaitProcess(pid, 50, [&] { ++pumps; }), 7);
  // How often the callback runs depends on timing, so just a lower bound is checked.
  EXPECT_GE(pumps, 1);
  // Each argument arrives as it was given: nothing is expanded.
  EXPECT_EQ(kv::test::ReadFileBytes(dir / "out"), "one two\n$HOME\n`id`\n");
}

TEST(Process, AProgramThatCannotStartIsReported) {
  kv::test::TempDir dir;
  EXPECT_EQ(StartProcess({(dir / "missing").string()}), -1);
  EXPECT_FALSE(LastProcessError().empty());
  EXPECT_EQ(StartProcess({}), -1);
  // The -1 of a failed start may be passed on to the wait, here without a callback.
  EXPECT_EQ(WaitProcess(-1, 10, nullptr), -1);
}

TEST(Process, FindProgramTakesExecutablesOnly) {
  kv::test::TempDir dir;
  WriteScript(dir / "prog", "exit 0\n");
  kv::test::WriteFileBytes(dir / "notes.txt", "text");
  const std::string folder = PathTextFromNative(dir.path().string());
  EXPECT_EQ(FindProgram(folder + "/prog"), (dir / "prog").string());
  // A Windows program name finds the program without its extension, in any letter case.
  EXPECT_EQ(FindProgram(folder + "\\PROG.EXE"), (dir / "prog").string());
  // The file exists but isn't executable.
  EXPECT_EQ(FindProgram(folder + "/notes.txt"), "");
  EXPECT_EQ(FindProgram(folder + "/absent"), "");
  EXPECT_FALSE(FindProgram("sh").empty());
}

TEST(Process, ABareNameIsNotLookedForInTheCurrentFolder) {
  kv::test::TempDir dir;
  WriteScript(dir / "kv_local_tool", "exit 0\n");
  const auto saved = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const char* path = std::getenv("PATH");
  const std::string savedPath = path ? path : "";
  // Both an empty entry, from the leading colon, and "." mean the current folder in PATH; neither
  // may lead to the tool.
  setenv("PATH", (":.:" + savedPath).c_str(), 1);
  EXPECT_EQ(FindProgram("kv_local_tool"), "");
  setenv("PATH", savedPath.c_str(), 1);
  std::filesystem::current_path(saved);
}

}  // namespace
}  // namespace kv::platform
