// TREE statements and functions as a program writes them, translated and run by kvrun: a
// tree of three levels built with ADDCHILD, counted, a node removed, the tree saved to XML
// (xmllint reads it), loaded into a new tree and counted again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// The program's printed lines (its standard output) and its exit code.
std::string RunProgram(const fs::path& program, int& code) {
  std::string out;
  const std::string command = std::string(KV_KVRUN) + " " + program.string() + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) {
    code = -1;
    return out;
  }
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  const int status = pclose(p);
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

TEST(TreeProgram, BuildsCountsRemovesSavesAndLoadsATree) {
  TempDir work;
  const fs::path xml = work / "tree.xml", program = work / "tree.kav";
  WriteFileBytes(program,
                 "SYSTEM TREE\r\nSS$ = \"\"\r\nHH = CREATETREE(SS$, 7)\r\nRR = ROOTNODEID(7)\r\n"
                 "AA = ADDCHILD(7, RR, \"a\")\r\nBB = ADDCHILD(7, RR, \"b\")\r\nCC = ADDCHILD(7, AA, \"a1\")\r\n"
                 "DD = ADDCHILD(7, AA, \"a2\")\r\nEE = ADDCHILD(7, CC, \"a11\")\r\n"
                 "PRINT CHILDRENCOUNT(7, RR), CHILDRENCOUNT(7, AA), CHILDRENCOUNT(7, CC), NODELEVEL(7, EE)\r\n"
                 "REMOVENODE 7, BB\r\nPRINT CHILDRENCOUNT(7, RR)\r\n"
                 "OK = SAVETREETOXML(\"" + xml.string() + "\", 7)\r\nDESTROYTREE 7\r\n"
                 "CREATETREE SS$, 8\r\nOK = LOADTREEFROMXML(\"" + xml.string() + "\", 8)\r\n"
                 "ROOTB = ROOTNODEID(8)\r\nKIDB = GETCHILDID(1, 8, ROOTB)\r\n"
                 "PRINT OK, CHILDRENCOUNT(8, ROOTB), CHILDRENCOUNT(8, KIDB)\r\n"
                 "GETNODEDATA SS$, 8, KIDB\r\nPRINT SS$\r\nEND\r\n");
  int code = 0;
  const std::string out = RunProgram(program, code);
  EXPECT_EQ(code, 0) << out;
  // PRINT writes the values side by side: 2, 2, 1 children and the level 3; then the root's
  // one child; then the load's 1 and the same counts; then the first child's text.
  EXPECT_EQ(out, "2213\n1\n112\na\n");
  ASSERT_TRUE(fs::exists(xml));
  EXPECT_EQ(std::system(("xmllint --noout " + xml.string()).c_str()), 0);
}

}  // namespace
}  // namespace kv::test
