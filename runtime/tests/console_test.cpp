/*
 * Checks the scripted console and the switch that puts another in its place. The first test writes
 * to a THeadlessConsole and follows its captured output and cursor, then reads queued input lines
 * with and without a key filter. The second installs a counting stub through SetConsole and calls
 * it through Console(), the shared access point, so it must put the earlier console back.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/vm/console.h"

namespace kv {
namespace {

class CountingConsole final : public TConsole {
 public:
  void ApIInit() override { ++inits; }
  void ApIClose() override {}
  bool DisplayExists() const override { return true; }
  void HideDisp() override {}
  void ShowDisp() override {}
  void ApIWrite(std::string_view) override {}
  void ApIWriteLn(std::string_view) override {}
  void ApIWriteAt(std::string_view, int32_t, int32_t, uint8_t) override {}
  bool ApIReadLine(std::string&, int32_t, int32_t, TKeyFilter, const TExitKeys&, int, int,
                   int) override {
    return false;
  }
  void ClearScreen() override {}
  void SetTextColours(int, int) override {}
  int CharColour() const override { return 0; }
  int BackColour() const override { return 0; }
  int32_t CursorColumn() const override { return 1; }
  int32_t CursorRow() const override { return 1; }
  int inits = 0;
};

TEST(HeadlessConsole, WritesLinesAndReadsScriptedInputThroughTheFilter) {
  THeadlessConsole con;
  con.Capture = true;
  con.ApIWrite("a=");
  // Columns count from 1, so two characters leave the cursor at 3.
  EXPECT_EQ(con.CursorColumn(), 3);
  con.ApIWriteLn("1");
  con.ApIWriteLn("");
  EXPECT_EQ(con.Output, "a=1\n\n");
  EXPECT_EQ(con.CursorColumn(), 1);
  EXPECT_EQ(con.CursorRow(), 3);

  con.Input = {"12a.5-", "free text"};
  TExitKeys exits;
  exits.set(VK_RETURN);
  exits.set(VK_UP);
  // The filter sees one character at a time, not the number's form: "12a.5-" loses only its "a",
  // and the trailing minus stays.
  auto digits = [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; };
  std::string line;
  ASSERT_TRUE(con.ApIReadLine(line, 1, 1, digits, exits, 0, 7, 0));
  EXPECT_EQ(line, "12.5-");
  ASSERT_TRUE(con.ApIReadLine(line, 1, 1, nullptr, exits, 0, 7, 0));
  EXPECT_EQ(line, "free text");
  // An exhausted script still counts as a successful read and overwrites the old "free text".
  ASSERT_TRUE(con.ApIReadLine(line, 1, 1, nullptr, exits, 0, 7, 0));  // nothing scripted
  EXPECT_EQ(line, "");
}

TEST(HeadlessConsole, AnInstalledConsoleReplacesIt) {
  CountingConsole mine;
  TConsole* before = SetConsole(&mine);
  Console().ApIInit();
  EXPECT_EQ(mine.inits, 1);
  // `mine` lives on this stack frame, so it must be uninstalled before the test returns. A null
  // `before` brings back the headless console.
  SetConsole(before);
  EXPECT_EQ(&Console(), before ? before : &HeadlessConsole());
}

}  // namespace
}  // namespace kv
