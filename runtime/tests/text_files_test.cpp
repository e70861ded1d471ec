/*
 * Runs the print and input statements as hand-built cells and checks what reaches the console, the
 * files and the variables. Print and Input push the operands, then the file name if there is one,
 * and end with a statement cell (40 or 39) whose second word is 0 for the console. Open files stay
 * in TextFileTable between runs, so many tests issue several statements on one name and rely on
 * the position or open line left by the one before. Errors show up in LastError and in the boxes
 * collected by the fixture.
 */
#include "runtime/io/text_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>

#include "core/string_helpers.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "runtime/tests/interpreter_fixture.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

using test::CodeBuilder;

constexpr int16_t kFile = 1;
// The same low bit as kFile plus the top bit, which asks for a fresh start: writing replaces the
// old content and reading goes back to the first byte. The cast is needed because 0x8001 does not
// fit a positive int16_t.
constexpr int16_t kRestart = static_cast<int16_t>(0x8001);

class TextFilesTest : public test::InterpreterTest {
 protected:
  std::string Name(const std::string& file) {
    return platform::PathTextFromNative((dir / file).string());
  }
  std::string Console() const { return HeadlessConsole().Output; }
  void Print(const std::function<void(CodeBuilder&)>& items, const std::string& file = "",
             int16_t word = kFile) {
    CodeBuilder c;
    items(c);
    if (!file.empty()) c.Str(file);
    // The name must be the last operand before this cell. Without a name the word is forced to 0,
    // whatever the caller passed.
    c.Words(40, file.empty() ? 0 : word).End();
    Run(c);
    // The statement has to take every operand off the bus, on error paths too; a leftover would be
    // seen by the next statement.
    EXPECT_EQ(OperandBus.BusTop, 0);
  }
  void Input(const std::function<void(CodeBuilder&)>& items, const std::string& file = "",
             int16_t word = kFile) {
    CodeBuilder c;
    items(c);
    if (!file.empty()) c.Str(file);
    c.Words(39, file.empty() ? 0 : word).End();
    Run(c);
    EXPECT_EQ(OperandBus.BusTop, 0);
  }
  test::TempDir dir;
};

TEST_F(TextFilesTest, NumbersOnTheConsoleLoseTheirTrailingZerosAndInFilesKeepThem) {
  const struct {
    double value;
    std::vector<double> format;  // decimals, width
    const char* console;
    const char* file;
  } cases[] = {
      {2.5, {}, "2.5", "2.500"},
      {2, {}, "2", "2.000"},
      {1.0 / 3, {}, "0.333", "0.333"},
      {1.0 / 3, {5}, "0.33333", "0.33333"},
      {2.5, {2, 7}, "   2.5 ", "   2.50"},
      {-7, {0}, "-7", "-7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.console);
    auto items = [&](CodeBuilder& b) {
      b.Num(c.value);
      // The first Format cell gives the decimals and the second the width. {2, 7} turns 2.5 into
      // "2.50" and pads it to "   2.50"; the console then blanks the trailing zero but keeps the
      // width of 7, giving "   2.5 ".
      for (double f : c.format) b.Op(op::Format, f);
    };
    HeadlessConsole().Output.clear();
    Print(items);
    EXPECT_EQ(Console(), std::string(c.console) + "\n");
    // All cases share num.txt, so each one restarts it; otherwise the lines would pile up.
    Print(items, Name("num.txt"), kRestart);
    EXPECT_EQ(test::ReadFileBytes(dir / "num.txt"), std::string(c.file) + "\r\n");
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TextFilesTest, AFormatNumberMayFollowItsColon) {
  // Here the format numbers stand in cells of their own after a bare 68: 4 decimals, then width 8,
  // so "0.3333" gets two leading blanks.
  Print([](CodeBuilder& b) { b.Num(1.0 / 3).Bare(68).Num(4).Bare(68).Num(8); });
  EXPECT_EQ(Console(), "  0.3333\n");
}

TEST_F(TextFilesTest, StringsAreRightAlignedInTheirWidth) {
  // For a string the single format number is the width, not a count of decimals.
  Print([](CodeBuilder& b) { b.Str("ab").Op(op::Format, 5).Str("|").Num(1); });
  EXPECT_EQ(Console(), "   ab|1\n");
  Print([](CodeBuilder& b) { b.Str("ab").Op(op::Format, 5).Str("|"); }, Name("s.txt"));
  EXPECT_EQ(test::ReadFileBytes(dir / "s.txt"), "   ab|\r\n");
}

TEST_F(TextFilesTest, TheSeparatorKeepsTheLineOpen) {
  Print([](CodeBuilder& b) { b.Str("A").Op(op::LeftParen); });
  Print([](CodeBuilder& b) { b.Str("B"); });
  EXPECT_EQ(Console(), "AB\n");
  // The open line belongs to the file's table entry, so it lasts from one statement to the next.
  Print([](CodeBuilder& b) { b.Str("A").Op(op::LeftParen); }, Name("sep.txt"));
  Print([](CodeBuilder& b) { b.Str("B"); }, Name("sep.txt"));
  EXPECT_EQ(test::ReadFileBytes(dir / "sep.txt"), "AB\r\n");
}

TEST_F(TextFilesTest, CursorWordsMoveOnTheConsole) {
  Print([](CodeBuilder& b) { b.Num(10).Bare(5).Str("x").Op(op::LeftParen); });
  // Column 10 plus the one character written. The trailing LeftParen matters: a line end would
  // send the cursor back to the first column.
  EXPECT_EQ(HeadlessConsole().CursorColumn(), 11);
  Print([](CodeBuilder& b) { b.Num(4).Bare(6).Str("y"); });
  // Row 4, then the line end after "y" moves down one.
  EXPECT_EQ(HeadlessConsole().CursorRow(), 5);
}

TEST_F(TextFilesTest, WritingAppendsUntilRestarted) {
  test::WriteFileBytes(dir / "log.txt", "old\r\n");
  Print([](CodeBuilder& b) { b.Str("one"); }, Name("log.txt"));
  Print([](CodeBuilder& b) { b.Str("two"); }, Name("log.txt"));
  EXPECT_EQ(test::ReadFileBytes(dir / "log.txt"), "old\r\none\r\ntwo\r\n");
  Print([](CodeBuilder& b) { b.Str("new"); }, Name("log.txt"), kRestart);
  EXPECT_EQ(test::ReadFileBytes(dir / "log.txt"), "new\r\n");
}

TEST_F(TextFilesTest, InputReadsNumbersWordsAndLines) {
  test::WriteFileBytes(dir / "in.txt", "  12.5 word\r\nwhole line here\r\n-3\n");
  // The LeftParen makes the last string take a whole line, blanks included; without it a string
  // from a file stops at a blank. The line end left behind by "word" is skipped and does not count
  // as an empty line.
  Input([](CodeBuilder& b) { b.Op(1502).Op(1001).Op(1002).Op(op::LeftParen); }, Name("in.txt"));
  EXPECT_EQ(QelGetNumber(1502), 12.5);
  EXPECT_EQ(Text(1001), "word");
  EXPECT_EQ(Text(1002), "whole line here");
  QelSetDataBlock(16);
  // The target is a 4-byte integer at offset 0 of the data block, and reading goes on at the third
  // line, where the previous statement stopped.
  Input([](CodeBuilder& b) { b.WordOffset(1600, 12, 0); }, Name("in.txt"));
  int32_t v;
  std::memcpy(&v, QelDataBlockAddress(0, 4), 4);
  EXPECT_EQ(v, -3);
  EXPECT_TRUE(boxes.empty());
  // Nothing is left: the end of the file.
  Input([](CodeBuilder& b) { b.Op(1503); }, Name("in.txt"));
  EXPECT_EQ(LastError(), 68);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(platform::FromUtf8(" (Файл : ")), std::string::npos);
}

TEST_F(TextFilesTest, AnUnreadableNumberIsReported) {
  test::WriteFileBytes(dir / "bad.txt", "abc\r\n");
  QelSetNumber(1502, 9);
  Input([](CodeBuilder& b) { b.Op(1502); }, Name("bad.txt"));
  EXPECT_EQ(LastError(), 69);
  // A refused number must leave the variable as it was.
  EXPECT_EQ(QelGetNumber(1502), 9);
  // An input/output error: the report says so and closes the files.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind(" i/o 69", 0), 0u) << boxes[0].text;
  ASSERT_EQ(TextFileTable.size(), 1u);
  // The entry stays in the table; only its file is closed.
  EXPECT_EQ(TextFileTable[0].TextFile->FileMode(), TTextFile::Mode::Closed);
}

TEST_F(TextFilesTest, OnlyDecimalNumbersAreReadAsNumbers) {
  const struct {
    const char* text;
    double value;  // 9: refused, the variable keeps its value
  } cases[] = {{"-1.5e2", -150}, {"+.5", 0.5}, {"nan", 9}, {"inf", 9}, {"1.2.3", 9}, {"--1", 9}};
  for (const auto& c : cases) {
    test::WriteFileBytes(dir / "n.txt", std::string(c.text) + "\r\n");
    QelSetNumber(1502, 9);
    QelSetNumber(1501, 0);
    // The file is rewritten under the same name for each case, so reading must restart instead of
    // going on from the old position.
    Input([](CodeBuilder& b) { b.Op(1502); }, Name("n.txt"), kRestart);
    EXPECT_EQ(QelGetNumber(1502), c.value) << c.text;
    EXPECT_EQ(LastError() == 69, c.value == 9) << c.text;
  }
}

// A module's own type that prints itself over two lines.
class TTwoLineType final : public TSubSysObject {
 public:
  int32_t TypeSize(int32_t) override { return 4; }
  void FreeValue(int32_t, void*) override {}
  std::string ValueAsText(int32_t, void*) override { return {}; }
  // Receives the type number and the address of the value; the four bytes are copied out, so the
  // address needs no alignment.
  void DebugPrint(int32_t type, void* address, std::string& text) override {
    int32_t v;
    std::memcpy(&v, address, 4);
    text = "type " + std::to_string(type) + "\r\nvalue " + std::to_string(v);
  }
};

TEST_F(TextFilesTest, AValueOfAModuleTypeIsPrintedByItsModule) {
  TTwoLineType provider;
  QelRegisterModule(3, "TESTMOD", [] {}, nullptr, &provider);
  QelSetDataBlock(16);
  const int32_t v = 77;
  std::memcpy(QelDataBlockAddress(8, 4), &v, 4);
  TOperandCell value{};
  value.Tag = tag::ModuleValue;
  // Word 0 carries the type (41) and the offset carries the module number (3), which selects the
  // provider. The number cell pushed after it, 8, is where the value lies in the data block.
  value.SetWord(0, 41);
  value.SetOffset(3);
  Print([&](CodeBuilder& b) {
    b.cells.push_back(value);
    b.Num(8);
  });
  // The provider lives on this test's stack, so the registration naming it is replaced before the
  // test returns.
  QelRegisterModule(3, "", nullptr);
  EXPECT_EQ(Console(), "type 41\nvalue 77\n");
}

TEST_F(TextFilesTest, FilesThatCannotBeOpenedAreReported) {
  Input([](CodeBuilder& b) { b.Op(1502); }, Name("absent.txt"));
  EXPECT_EQ(LastError(), 81);
  Print([](CodeBuilder& b) { b.Num(1); }, Name("no folder/out.txt"));
  EXPECT_EQ(LastError(), 80);
  ASSERT_EQ(boxes.size(), 2u);
  // The report shows the name in its upper-case form, as TextFileKey builds it.
  EXPECT_NE(boxes[1].text.find("NO FOLDER/OUT.TXT)"), std::string::npos) << boxes[1].text;
}

TEST_F(TextFilesTest, ChangingTheModeStartsReadingAtTheBeginning) {
  test::WriteFileBytes(dir / "rw.txt", "1 2 3\r\n");
  Input([](CodeBuilder& b) { b.Op(1502); }, Name("rw.txt"));
  Input([](CodeBuilder& b) { b.Op(1502); }, Name("rw.txt"));
  EXPECT_EQ(QelGetNumber(1502), 2);
  Print([](CodeBuilder& b) { b.Num(4); }, Name("rw.txt"));
  Input([](CodeBuilder& b) { b.Op(1502); }, Name("rw.txt"));
  // The switch from writing to reading starts over, so this is 1 again and not the 3 that would
  // have followed.
  EXPECT_EQ(QelGetNumber(1502), 1);
  EXPECT_EQ(test::ReadFileBytes(dir / "rw.txt"), "1 2 3\r\n4.000\r\n");
  // A restart reads from the beginning again.
  Input([](CodeBuilder& b) { b.Op(1502); }, Name("rw.txt"));
  Input([](CodeBuilder& b) { b.Op(1502); }, Name("rw.txt"), kRestart);
  // The read just before gave 2; without the restart this one would give 3.
  EXPECT_EQ(QelGetNumber(1502), 1);
}

TEST_F(TextFilesTest, ClosedReadFilesContinueWhereTheyWere) {
  test::WriteFileBytes(dir / "c.txt", "alpha beta gamma\r\n");
  Input([](CodeBuilder& b) { b.Op(1001); }, Name("c.txt"));
  QelCloseTextFiles();
  Input([](CodeBuilder& b) { b.Op(1001); }, Name("c.txt"));
  // Closing keeps the position in the entry, and the next input reopens the file there.
  EXPECT_EQ(Text(1001), "beta");
}

TEST_F(TextFilesTest, NamesDifferingInCaseAndTrailingBlanksAreOneEntry) {
  test::WriteFileBytes(dir / "same.txt", "5 6\r\n");
  Input([](CodeBuilder& b) { b.Op(1502); }, Name("same.txt") + "  ");
  std::string upper = StrToUpper(Name("same.txt"));
  Input([](CodeBuilder& b) { b.Op(1502); }, upper);
  // 6 proves that both spellings share one position; a second entry could not have started past
  // the 5.
  EXPECT_EQ(QelGetNumber(1502), 6);
  EXPECT_EQ(TextFileTable.size(), 1u);
  EXPECT_EQ(TextFileKey("a.txt  "), "A.TXT");
}

TEST_F(TextFilesTest, EnvironmentReferencesInNamesAreExpanded) {
  setenv("KV_TEXT_FILES_DIR", dir.path().c_str(), 1);
  Print([](CodeBuilder& b) { b.Str("here"); }, "%KV_TEXT_FILES_DIR%/env.txt");
  unsetenv("KV_TEXT_FILES_DIR");
  EXPECT_EQ(test::ReadFileBytes(dir / "env.txt"), "here\r\n");
}

TEST_F(TextFilesTest, ConsoleInputShowsThePromptAndFiltersNumbers) {
  HeadlessConsole().Input = {"3.25x", "some text"};
  Input([](CodeBuilder& b) { b.Str("X=").Op(1502).Op(1001); });
  // The filter drops the "x" from the typed line. Each variable takes a line of its own from the
  // console.
  EXPECT_EQ(QelGetNumber(1502), 3.25);
  EXPECT_EQ(Text(1001), "some text");
  EXPECT_EQ(Console(), "X=");
}

// A console whose line editor runs another statement meanwhile (it leaves the bus as that
// statement left it) and whose lines are `columns` wide.
class TReentrantConsole final : public TConsole {
 public:
  std::deque<std::string> Lines;
  int32_t Column = 1, Row = 1, Width = 0;

  void ApIInit() override {}
  void ApIClose() override {}
  bool DisplayExists() const override { return true; }
  void HideDisp() override {}
  void ShowDisp() override {}
  void ApIWrite(std::string_view text) override { Column += static_cast<int32_t>(text.size()); }
  void ApIWriteLn(std::string_view) override {
    Column = 1;
    ++Row;
  }
  void ApIWriteAt(std::string_view text, int32_t column, int32_t row, uint8_t) override {
    Column = column;
    Row = row;
    ApIWrite(text);
  }
  // Overwrites cells 1 to 3 and empties the bus, as a nested statement would, so an input
  // statement that still read its operands from the bus after this call would find zeroed numbers.
  // It also leaves the cursor alone, which makes any movement the caller's work.
  bool ApIReadLine(std::string& text, int32_t, int32_t, TKeyFilter, const TExitKeys&, int, int,
                   int) override {
    TOperandBus& bus = OperandBus;
    for (int i = 1; i <= 3; ++i) {
      bus.Cells[i] = TOperandCell{};
      bus.Cells[i].Tag = tag::Number;
      bus.BusAddress[i] = nullptr;
    }
    bus.BusTop = 0;
    text = Lines.empty() ? std::string() : Lines.front();
    if (!Lines.empty()) Lines.pop_front();
    return true;
  }
  void ClearScreen() override {}
  void SetTextColours(int, int) override {}
  int CharColour() const override { return 7; }
  int BackColour() const override { return 0; }
  int32_t CursorColumn() const override { return Column; }
  int32_t CursorRow() const override { return Row; }
  int32_t Columns() const override { return Width; }
};

TEST_F(TextFilesTest, ConsoleInputKeepsItsCellsAndPutsTheCursorAfterTheText) {
  TReentrantConsole con;
  // The previous console is put back at the end, because con dies with this test.
  TConsole* old = SetConsole(&con);
  con.Lines = {"4", "text"};
  con.Width = 10;
  con.Column = 3;
  con.Row = 2;
  Input([](CodeBuilder& b) { b.Op(1502).Op(1001); });
  EXPECT_EQ(QelGetNumber(1502), 4);
  EXPECT_EQ(Text(1001), "text");
  EXPECT_EQ(con.Column, 8);  // 3 + "4" + "text"
  EXPECT_EQ(con.Row, 2);
  // A text reaching past the last column leaves the cursor on the next line.
  con.Lines = {"abc"};
  Input([](CodeBuilder& b) { b.Op(1002); });
  EXPECT_EQ(Text(1002), "abc");
  // The text starts at column 8 and 8 + 3 = 11 is past the width of 10, so the cursor wraps to
  // column 1 of row 3.
  EXPECT_EQ(con.Column, 1);
  EXPECT_EQ(con.Row, 3);
  SetConsole(old);
}

}  // namespace
}  // namespace kv
