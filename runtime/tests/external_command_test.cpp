/*
 * Tests the statement that starts an outside program, first the splitting of its command text and
 * then whole runs. The runs use small shell scripts in a temporary folder, which leave files
 * behind to show what was started and with which arguments. Exec passes the command through string
 * variables and runs the statement; the test then compares those files, the message boxes and the
 * last error. Several tests change the current folder, the program folder or the environment,
 * which belong to the whole process, and put them back at the end.
 */
#include "runtime/calls/external_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "runtime/io/gps_file.h"
#include "runtime/io/text_files.h"
#include "runtime/tests/interpreter_fixture.h"
#include "runtime/tests/pumping_console.h"
#include "runtime/vm/console.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/operand_bus.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

using test::CodeBuilder;

// The command ends at its closing quote, or at the first blank when it is unquoted. The rest keeps
// its leading blank, and one more blank joins it to the parameters if there are any: "notepad a b"
// with "c" gives " a b c". With nothing left over the parameters stay untouched, and an unclosed
// quote is not split.
TEST(SplitExternalCommand, TheRestOfTheCommandGoesInFrontOfTheParameters) {
  const struct {
    std::string command, parameters, wantCommand, wantParameters;
  } cases[] = {
      {"\"C:\\Program Files\\x.exe\" -x", "p", "\"C:\\Program Files\\x.exe\"", " -x p"},
      {"\"C:\\Program Files\\x.exe\" -x", "", "\"C:\\Program Files\\x.exe\"", " -x"},
      {"\"C:\\a b\\x.exe\"", "p", "\"C:\\a b\\x.exe\"", "p"},
      {"notepad file.txt", "", "notepad", " file.txt"},
      {"notepad a b", "c", "notepad", " a b c"},
      {"prog", "q", "prog", "q"},
      {"\"unclosed quote", "q", "\"unclosed quote", "q"},
  };
  for (const auto& c : cases) {
    // Both texts are changed in place, so the function works on copies.
    std::string command = c.command, parameters = c.parameters;
    SplitExternalCommand(command, parameters);
    EXPECT_EQ(command, c.wantCommand) << c.command;
    EXPECT_EQ(parameters, c.wantParameters) << c.command;
  }
}

class ExternalCommandTest : public test::InterpreterTest {
 protected:
  // The first line and the execute permission let the system start the script directly, as it
  // would a program.
  void WriteScript(const std::filesystem::path& file, const std::string& body) {
    test::WriteFileBytes(file, "#!/bin/sh\n" + body);
    chmod(file.c_str(), 0755);
  }
  // A script that writes its arguments, one a line, into `args` beside it.
  void WriteRecorder(const std::filesystem::path& file) {
    // The output goes beside the script and not into the current folder, so the place of `args`
    // also tells which recorder ran.
    WriteScript(file,
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\n");
  }
  // A null `parameters` gives the statement with one argument, otherwise it has two; the count is
  // the second word of 79.
  void Exec(const std::string& command, const std::string* parameters) {
    // Through variables: a literal cannot hold a double quote.
    QelSetString(1003, command);
    CodeBuilder c;
    c.Op(1003);
    if (parameters) {
      QelSetString(1004, *parameters);
      c.Op(1004);
    }
    c.Words(79, parameters ? 2 : 1).End();
    Run(c);
    EXPECT_EQ(OperandBus.BusTop, 0);
  }
  std::string Folder() { return platform::PathTextFromNative(dir.path().string()); }
  test::TempDir dir;
};

TEST_F(ExternalCommandTest, AQuotedPathWithBlanksAndAParameterRunWithoutAShell) {
  std::filesystem::create_directories(dir / "my tools");
  WriteRecorder(dir / "my tools" / "run me");
  // Blanks separate arguments, quotes hold one together and the semicolon is plain text. A shell
  // would instead have run "touch pwned", so both the script's folder and the current one are
  // checked for that file.
  const std::string params = "a;touch pwned \"two words\"";
  Exec("\"" + Folder() + "/my tools/run me\" -x", &params);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(test::ReadFileBytes(dir / "my tools" / "args"), "-x\na;touch\npwned\ntwo words\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(ExternalCommandTest, ABatchFileRunsWithItsArgumentsAfterIt) {
  WriteRecorder(dir / "job.bat");
  // Without execute permission the file cannot be started directly, so it has to be handed to an
  // interpreter. The call also uses a backslash and capitals, which must still find job.bat.
  chmod((dir / "job.bat").c_str(), 0644);
  const std::string params = "one $(id)";
  Exec(Folder() + "\\JOB.BAT", &params);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(test::ReadFileBytes(dir / "args"), "one\n$(id)\n");
}

TEST_F(ExternalCommandTest, ADocumentGoesToTheDesktopOpener) {
  WriteRecorder(dir / "opener");
  test::WriteFileBytes(dir / "notes.txt", "text");
  // The variable names the program that opens documents. The recorder takes its place and must
  // receive the document's full path as its only argument.
  setenv("KV_DOCUMENT_OPENER", (dir / "opener").c_str(), 1);
  Exec(Folder() + "/notes.txt", nullptr);
  unsetenv("KV_DOCUMENT_OPENER");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(test::ReadFileBytes(dir / "args"), (dir / "notes.txt").string() + "\n");
}

TEST_F(ExternalCommandTest, ACommandThatDoesNotStartIsReportedWithItsText) {
  const std::string params = "p1";
  Exec(Folder() + "/absent -q", &params);
  EXPECT_EQ(LastError(), 126);
  ASSERT_EQ(boxes.size(), 1u);
  // The two blanks come from the split: " -q" keeps its own blank, "p1" is joined to it, and the
  // message puts another blank between command and parameters.
  EXPECT_NE(boxes[0].text.find(" (" + Folder() + "/absent  -q p1)"), std::string::npos)
      << boxes[0].text;
}

TEST_F(ExternalCommandTest, OpenReadFilesAreClosedAndContinueWhereTheyWere) {
  test::WriteFileBytes(dir / "data.txt", "1 2 3\r\n");
  const std::string name = Folder() + "/data.txt";
  // Statement 39 reads the next number of the file into 1502, so the file is left open after the
  // 1.
  Run(CodeBuilder().Op(1502).Str(name).Words(39, 1).End());
  EXPECT_EQ(QelGetNumber(1502), 1);
  WriteScript(dir / "noop", "exit 0\n");
  Exec(Folder() + "/noop", nullptr);
  // The entry must stay in the table with its file closed. It remembers the position, which is why
  // the next read gives 2 and not 1 again.
  ASSERT_EQ(TextFileTable.size(), 1u);
  EXPECT_EQ(TextFileTable[0].TextFile->FileMode(), TTextFile::Mode::Closed);
  Run(CodeBuilder().Op(1502).Str(name).Words(39, 1).End());
  EXPECT_EQ(QelGetNumber(1502), 2);
}

TEST_F(ExternalCommandTest, WindowMessagesArePumpedWhileTheCommandRuns) {
  // The script waits (a few seconds at most) for the mark the first pump leaves.
  WriteScript(dir / "waiter",
              "d=$(dirname \"$0\"); n=0\n"
              "while [ ! -f \"$d/pumped\" ] && [ $n -lt 100 ]; do sleep 0.05; n=$((n+1)); done\n"
              "[ -f \"$d/pumped\" ] && echo seen > \"$d/result\"\n");
  int pumps = 0;
  test::TPumpingConsole console([&] {
    // Only the first pump leaves the mark. If nothing pumps, the script gives up after 100 waits
    // of 0.05 seconds and writes no result, so the test fails instead of hanging.
    if (++pumps == 1) test::WriteFileBytes(dir / "pumped", "");
  });
  TConsole* saved = SetConsole(&console);
  Exec(Folder() + "/waiter", nullptr);
  // The console is a local object and must be taken out before it goes out of scope.
  SetConsole(saved);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(test::ReadFileBytes(dir / "result"), "seen\n");
  EXPECT_GE(pumps, 2) << "while waiting and once more when it has ended";
}

TEST_F(ExternalCommandTest, TheCommandSeesTheElementsWrittenSoFar) {
  GpsCreateStore();
  const TGpsElement e{2, 7, 1.5, -2, 0, 0, 0};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(GpsWriteElement(e, i));
  const std::string gps = platform::NativePath(GpsFileName());
  WriteScript(dir / "copy", "cp \"" + gps + "\" \"$(dirname \"$0\")/seen\"\n");
  // The copy can hold all three elements only if they have reached the file before the command
  // starts.
  Exec(Folder() + "/copy", nullptr);
  EXPECT_TRUE(boxes.empty());
  // The file holds the elements as their raw bytes in memory, one after another.
  const std::string one(reinterpret_cast<const char*>(&e), sizeof e);
  EXPECT_EQ(test::ReadFileBytes(dir / "seen"), one + one + one);
  // The store goes on over the same file.
  ASSERT_TRUE(GpsWriteElement(e, 3));
  EXPECT_EQ(GetGpsPosition(), 3);
  // Closed before the file is read, so that the fourth element is in it too.
  GpsCloseStore();
  EXPECT_EQ(test::ReadFileBytes(gps), one + one + one + one);
  std::filesystem::remove(gps);
}

TEST_F(ExternalCommandTest, ABareNameIsTheFileBesideTheProgramNeverOneInTheCurrentFolder) {
  std::filesystem::create_directories(dir / "prog");
  std::filesystem::create_directories(dir / "cwd");
  WriteRecorder(dir / "prog" / "helper");
  WriteRecorder(dir / "cwd" / "other");
  WriteRecorder(dir / "cwd" / "job.bat");
  test::WriteFileBytes(dir / "cwd" / "notes.txt", "text");
  // If the document in the current folder were opened after all, this recorder would leave `args`
  // in cwd, which is checked at the end.
  setenv("KV_DOCUMENT_OPENER", (dir / "cwd" / "other").c_str(), 1);
  const auto saved = std::filesystem::current_path();
  ProgramFolder = Folder() + "/prog/";
  const std::string params = "a b";
  std::filesystem::current_path(dir / "cwd");
  // Finds prog/helper although the case differs and the file has no extension.
  Exec("HELPER.EXE", &params);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(test::ReadFileBytes(dir / "prog" / "args"), "a\nb\n");
  for (const char* name : {"other", "job.bat", "notes.txt"}) {
    SCOPED_TRACE(name);
    boxes.clear();
    // Set again for each name, because running a command makes the program folder current.
    std::filesystem::current_path(dir / "cwd");
    Exec(name, nullptr);
    EXPECT_EQ(LastError(), 126);
    EXPECT_EQ(boxes.size(), 1u);
  }
  unsetenv("KV_DOCUMENT_OPENER");
  EXPECT_FALSE(std::filesystem::exists(dir / "cwd" / "args"));
  std::filesystem::current_path(saved);
  ProgramFolder.clear();
}

TEST_F(ExternalCommandTest, TheProgramFolderIsCurrentAgainAfterwards) {
  const auto saved = std::filesystem::current_path();
  ProgramFolder = Folder() + "/";
  WriteScript(dir / "noop", "exit 3\n");
  Exec(Folder() + "/noop", nullptr);
  EXPECT_EQ(std::filesystem::current_path(), dir.path());
  // Leaves the temporary folder before it is deleted, so later tests do not start in one that is
  // gone.
  std::filesystem::current_path(saved);
  ProgramFolder.clear();
}

}  // namespace
}  // namespace kv
