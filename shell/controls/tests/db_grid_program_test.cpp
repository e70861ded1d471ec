// SHDBGRID over a KBDE grid as a program makes them, run by kvrun: a click on the grid's
// picture shows the real grid, whose keys move the table's row, and a click on the surface
// outside it ends the editing; a grid its window's edge covers takes no click. Offscreen and
// on an X server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_server.h"

namespace kv::test {
namespace {

// Three parts in a table of a local folder, grid 1 over the table, and a SHELL window of
// 420 x 220 at (40, 40) with the grid object at `gridX` in it, 300 x 120; the table's row
// before and after the dispatch.
std::string GridProgram(const std::string& folder, int gridX) {
  return "SYSTEM KGR\r\nSYSTEM SETS\r\nSYSTEM KBDE\r\nDB 1 : \"assign\" = \"" + folder +
         "\"\r\nQUERY 1 : \"assign\" = DB 1\r\n"
         "QUERY 1 : \"ExecSQL\" = \"create table parts (id integer, name varchar(20))\"\r\n"
         "QUERY 1 : \"ExecSQL\" = \"insert into parts values (1, 'bolt')\"\r\n"
         "QUERY 1 : \"ExecSQL\" = \"insert into parts values (2, 'nut')\"\r\n"
         "QUERY 1 : \"ExecSQL\" = \"insert into parts values (3, 'washer')\"\r\n"
         "TABL 1 : \"assign\" = DB 1, \"tablename\" = \"parts\"\r\nTABL 1 : \"open\"\r\n"
         "DBGRID 1 : \"assign\" = TABL 1\r\nDBGRID 1 : \"open\"\r\nPRINT \"row \", TABL(1, \"id\")\r\n"
         "SYSTEM SHELL\r\nCREATE WIN 0, TYPE \"SYSWIND\", \"CAPTION\" = \"Main\"\r\n"
         "CREATE WIN 1, TYPE \"OBJWIND\", \"X\" = 40, \"Y\" = 40, \"SIZEX\" = 420, \"SIZEY\" = 220, \"CAPTION\" = \"Parts\"\r\n"
         "CREATE WIN 1, OBJ 1, TYPE \"SHDBGRID\", \"X\" = " + std::to_string(gridX) +
         ", \"Y\" = 10, \"SIZEX\" = 300, \"SIZEY\" = 120, \"DBGRID\" = 1\r\n"
         "PRINT \"back with \", DISPATCH[]\r\nPRINT \"row \", TABL(1, \"id\")\r\nEND\r\n";
}

// The output less the lines the window system's plug-in writes.
std::string ProgramLines(const std::string& out) {
  std::string kept;
  for (size_t at = 0, next; at < out.size(); at = next) {
    next = out.find('\n', at);
    next = next == std::string::npos ? out.size() : next + 1;
    if (out.compare(at, 11, "This plugin") != 0) kept += out.substr(at, next - at);
  }
  return kept;
}

struct TGridCase {
  const char* what;
  int gridX;
  const char* keys;
  const char* rowAfter;
};

// {Click 10 10} is the system window's exit key, which ends the dispatch.
const TGridCase kCases[] = {
    {"click, Down in the grid, click outside", 10, "{Click 120 110}{Down}{Click 600 500}{Click 10 10}", "row 2"},
    {"Down twice", 10, "{Click 120 110}{Down}{Down}{Click 600 500}{Click 10 10}", "row 3"},
    {"no click on the grid", 10, "{Down}{Click 10 10}", "row 1"},
    {"grid under the window's edge", 200, "{Click 300 110}{Down}{Click 600 500}{Click 10 10}", "row 1"},
};

void RunCases(const std::string& environment) {
  for (const TGridCase& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir work;
    const std::string folder = (work / "shop").string();
    std::filesystem::create_directories(folder);
    WriteFileBytes(work / "grid.kav", GridProgram(folder, c.gridX));
    int code = 0;
    const std::string out = ProgramLines(CommandOutput(
        environment + " KV_KEYS='" + c.keys + "' " + std::string(KV_KVRUN) + " " + (work / "grid.kav").string(), code));
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out, "row 1\nback with 31000\n" + std::string(c.rowAfter) + "\n");
  }
}

TEST(GridObjectProgram, ClickShowsTheRealGridAndItsKeysMoveTheTable) { RunCases("QT_QPA_PLATFORM=offscreen"); }

TEST(GridObjectProgram, OnAnXServer) {
  TXServer x;
  if (x.Display().empty()) GTEST_SKIP() << "no Xvfb";
  RunCases("QT_QPA_PLATFORM=xcb DISPLAY=" + x.Display());
}

}  // namespace
}  // namespace kv::test
