// libKavCommon.so as programs meet it: every declared helper is exported, and a program run by
// kvrun calls them through RUNDLL, strings coming back through the address argument and a
// refused call reported as the run's error with the library's own text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/wait.h>

#include "platform/codepage.h"
#include "tests/support/build_path.h"
#include "tests/support/exported_names.h"
#include "tests/support/temp_dir.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;
using test::BuildPath;
using test::ReadFileBytes;

TEST(KavCommonLibrary, ExportsEveryDeclaredHelper) {
  const std::string header = ReadFileBytes(BuildPath("KV_COMMON_EXPORTS_HEADER"));
  // Captures the word right before the first parenthesis after KV_EXPORT, which is the helper's
  // name whatever its return type.
  const std::regex declaration(R"(KV_EXPORT [^(]*?\b(\w+)\()");
  const auto exported = test::ExportedNames(BuildPath("KV_KAVCOMMON_LIBRARY"));
  int declared = 0;
  for (std::sregex_iterator it(header.begin(), header.end(), declaration), end; it != end; ++it, ++declared)
    EXPECT_TRUE(exported.count((*it)[1])) << (*it)[1] << " is declared but not exported";
  // Guards the loop above: an empty header or an expression that matches nothing would otherwise
  // pass without a single check.
  EXPECT_GT(declared, 60);
}

TEST(KavCommonLibrary, AProgramCallsTheHelpersThroughRundll) {
  test::TempDir dir;
  // The program asks for KavCommon.dll; the library is put into the run's own folder under its .so
  // name for those calls to find.
  fs::create_symlink(BuildPath("KV_KAVCOMMON_LIBRARY"), dir.path() / "libKavCommon.so");
  const std::string program = R"(! The common helpers from a program
M$ = ""
RUNDLL "KavCommon.dll":kvStrMD5(^M$, "abc")
PRINT M$
NN : INTEGER
RUNDLL NN = "KavCommon.dll":kvRegExpr("^[а-я]+$", "ёлка")
PRINT NN
RUNDLL NN = "KavCommon.dll":kvRegExpr("([", "x")
PRINT "after the pattern"
F$ = ""
RUNDLL "KavCommon.dll":kvExtractFileName(^F$, "C:\plans\деталь.kav")
PRINT F$
RUNDLL "KavCommon.dll":kvCreateIni("plan.ini")
RUNDLL "KavCommon.dll":kvWriteString("Пути", "Корень", "/srv/plans")
V$ = ""
RUNDLL "KavCommon.dll":kvReadString(^V$, "Пути", "Корень", "")
PRINT V$
! A number is no window's handle: the placement passes it over.
RUNDLL "KavCommon.dll":SetFormPosition(12345)
PRINT "placed"
END
)";
  // The program text is converted from the source's UTF-8 first, so its Cyrillic patterns and
  // names reach the library as one byte a letter.
  std::ofstream(dir.path() / "helpers.kav", std::ios::binary) << platform::FromUtf8(program);
  // The cd comes first, since the program, both user folders and the two output files are given
  // relative to the test's folder.
  const std::string command = "cd '" + dir.path().string() + "' && XDG_CONFIG_HOME=config XDG_DATA_HOME=data '" +
                              BuildPath("KV_KVRUN") + "' -k helpers.kav >out 2>err";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, and the exit code can be read from it only after a normal
  // exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << "the refused pattern is the run's error";
  // The line "after the pattern" shows that the run goes on past the refused call, although it
  // ends with exit code 2. The expected text is UTF-8, unlike the program file.
  EXPECT_EQ(ReadFileBytes(dir.path() / "out"),
            "900150983CD24FB0D6963F7D28E17F72\n1\nafter the pattern\nдеталь.kav\n/srv/plans\nplaced\n");
  const std::string errors = ReadFileBytes(dir.path() / "err");
  EXPECT_NE(errors.find("136 MONITOR"), std::string::npos) << errors;
  EXPECT_NE(errors.find("missing terminating ]"), std::string::npos) << errors;
}

}  // namespace
}  // namespace kv::planning
