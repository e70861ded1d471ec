// TREE statements and functions as a program writes them, translated and run by kvrun: a
// tree of three levels built with ADDCHILD, counted, a node removed, the tree saved to XML
// (xmllint reads it), loaded into a new tree and counted again; a tree of records searched by
// a field and shown in a tree view with its options, offscreen and on an X server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_server.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// The program's printed lines (its standard output) and its exit code; `environment` goes
// before the command.
std::string RunProgram(const std::string& program, int& code, const std::string& environment = {}) {
  return CommandOutput(environment + " " + std::string(KV_KVRUN) + " " + program, code);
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
  const std::string out = RunProgram(program.string(), code);
  EXPECT_EQ(code, 0) << out;
  // PRINT writes the values side by side: 2, 2, 1 children and the level 3; then the root's
  // one child; then the load's 1 and the same counts; then the first child's text.
  EXPECT_EQ(out, "2213\n1\n112\na\n");
  ASSERT_TRUE(fs::exists(xml));
  EXPECT_EQ(std::system(("xmllint --noout " + xml.string()).c_str()), 0);
}

// A tree of ITEM records: the root and three nodes, one found by its NAME field, one read
// back whole; a view with a renamed main column, a fixed-width column, a column of its own,
// the tree lines' colour and whole-row selection; the view shown with the tree expanded and
// the root selected, where Down and Enter pick the first child; then the view freed.
const char kRecordTreeProgram[] =
    "SYSTEM TREE\r\nITEM : RECORD NAME : STRING; IMG : INTEGER; MASS : REAL END\r\n"
    "HH = CREATETREE(ITEM, 5)\r\nRR = ROOTNODEID(5)\r\nITEM.NAME = \"Parts\"\r\nSETNODEDATA ITEM, 5, RR\r\n"
    "ITEM.NAME = \"Bolt\"\r\nITEM.IMG = 1\r\nITEM.MASS = 2.5\r\nBB = ADDCHILD(5, RR, ITEM)\r\n"
    "ITEM.NAME = \"Nut\"\r\nITEM.IMG = 0\r\nITEM.MASS = 0.75\r\nNN = ADDCHILD(5, RR, ITEM)\r\n"
    "ITEM.NAME = \"Washer\"\r\nWW = ADDCHILD(5, NN, ITEM)\r\n"
    "PRINT FINDNEXTNODE(5, \"NAME\", \"Nut\") - NN\r\n"
    "GETNODEDATA ITEM, 5, BB\r\nPRINT ITEM.NAME\r\nPRINT ITEM.IMG\r\nPRINT ITEM.MASS\r\n"
    "OK = TREEVIEW(1, 7, 5, [1] 10, [2] 10, [3] 300, [4] 200, [18] \"NAME\", [11] \"MAIN\", \"Part\", "
    "[19] \"MASS\", \"Mass\", 80, [11] \"IMG\", \"Image\", [8] 1, LINESCOLOR 255, 0, 0)\r\n"
    "PRINT OK\r\nPRINT TREEVIEW(1, 29)\r\nPRINT TREEVIEW(1, COLWIDTH \"mass\")\r\n"
    "TREEVIEW 1, 6, [1] 10, [2] 10, [3] 300, [4] 200, [14], [9] RR\r\n"
    "PRINT GETNODEID(5) - BB\r\nPRINT TREEVIEW(1, 28)\r\nPRINT FREETREEVIEWID()\r\nEND\r\n";

// What the program prints: the search's node less NN, Bolt's fields, the view made, its three
// columns, the fixed width, the pick less BB, the view freed, and its index free again.
const char kRecordTreeOutput[] = "0\nBolt\n1\n2.5\n1\n3\n80\n0\n1\n1\n";

TEST(TreeProgram, RecordTreeSearchedAndShownInAViewWithItsOptions) {
  TempDir work;
  const fs::path program = work / "records.kav";
  WriteFileBytes(program, kRecordTreeProgram);
  int code = 0;
  const std::string out = RunProgram(program.string(), code, "QT_QPA_PLATFORM=offscreen KV_KEYS='{Down}{Enter}'");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out, kRecordTreeOutput);
}

TEST(TreeProgram, RecordTreeViewOnAnXServer) {
  TXServer x;
  if (x.Display().empty()) GTEST_SKIP() << "no Xvfb";
  TempDir work;
  const fs::path program = work / "records.kav";
  WriteFileBytes(program, kRecordTreeProgram);
  int code = 0;
  const std::string out =
      RunProgram(program.string(), code, "QT_QPA_PLATFORM=xcb DISPLAY=" + x.Display() + " KV_KEYS='{Down}{Enter}'");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out, kRecordTreeOutput);
}

// A TREEVIEW of a view that does not exist (error 10) and one with an option the module does
// not know (error 14): with -k the run goes on after each, and ends with kvrun's code 2.
TEST(TreeProgram, TreeViewErrorsFromPrograms) {
  TempDir work;
  const fs::path program = work / "bad.kav";
  WriteFileBytes(program, "SYSTEM TREE\r\nSS$ = \"\"\r\nCREATETREE SS$, 2\r\nPRINT TREEVIEW(4, 5, [1] 10)\r\n"
                          "PRINT TREEVIEW(4, 7, 2, [40] 10)\r\nEND\r\n");
  int code = 0;
  const std::string out = RunProgram("-k " + program.string(), code, "QT_QPA_PLATFORM=offscreen");
  EXPECT_EQ(code, 2) << out;
  EXPECT_NE(out.find(" 10 TREE : "), std::string::npos) << out;
  EXPECT_NE(out.find("\xD0\xB8\xD0\xBD\xD0\xB4\xD0\xB5\xD0\xBA\xD1\x81\xD0\xBE\xD0\xBC 4 "), std::string::npos) << "index 4\n" << out;
  EXPECT_NE(out.find(" 14 TREE : "), std::string::npos) << out;
  std::istringstream lines(out);
  int zeros = 0;
  for (std::string line; std::getline(lines, line);) zeros += line == "0";
  EXPECT_EQ(zeros, 2) << "each gives 0\n" << out;
}

}  // namespace
}  // namespace kv::test
