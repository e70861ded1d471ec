// Model texts with their parameter block, and the program files written from them.
#include <gtest/gtest.h>

#include <filesystem>

#include "cad/views/kcad_model_text.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;
using platform::FromUtf8;

// Directive names are read in either case: the block opens with {$defvar} here and {$DEFVAR} in
// the next test. A line without an equals sign still takes a row, with an empty name, so five
// lines give five rows. Empty lines after the block are not kept in Program.
TEST(ModelText, TheParameterBlockFillsTheTable) {
  const std::vector<std::string> text = {
      "{$defvar}",
      "  L=25.5              {$X}    {$H}     ! length",
      "  N=1,2,3",
      "  M=abc",
      "  S$=abc",
      "no value here",
      "{$ENDDEF}",
      "",
      "p11=x(L),y(0)",
      "",
  };
  TModelText m;
  std::string error;
  ASSERT_TRUE(ParseModelText(text, m, error));
  ASSERT_EQ(m.Parameters.DataCount(), 5);
  const TParamRow& l = m.Parameters.Row(0);
  EXPECT_EQ(l[pcName], "L");
  EXPECT_EQ(l[pcValue], "25.5");
  // The role keeps a space before the letter of its {$X} mark, so comparing it with a bare X
  // fails. {$H} puts 0 in the visible column.
  EXPECT_EQ(l[pcRole], " X");
  EXPECT_EQ(l[pcVisible], "0");
  EXPECT_EQ(l[pcTitle], "length");
  // A value that is no plain number goes to the expression column when the name has no $, as 1,2,3
  // and abc do. Under S$ the same abc is a string and stays in the value column.
  EXPECT_EQ(m.Parameters.Row(1)[pcExpression], "1,2,3");
  EXPECT_EQ(m.Parameters.Row(2)[pcExpression], "abc");
  EXPECT_EQ(m.Parameters.Row(3)[pcValue], "abc");
  EXPECT_EQ(m.Parameters.Row(4)[pcName], "");
  EXPECT_EQ(m.Program, std::vector<std::string>{"p11=x(L),y(0)"});

  // Built back, the block reads as it was read.
  TModelText again;
  ASSERT_TRUE(ParseModelText(BuildModelText(m.Parameters, m.Program), again, error));
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < pcCount; ++c) EXPECT_EQ(again.Parameters.Row(i)[c], m.Parameters.Row(i)[c]) << i << c;
  // Marks from column 21 (the second one follows at once past column 25), the comment from 31.
  EXPECT_EQ(BuildModelText(m.Parameters, m.Program)[1], "  L=25.5             {$X}{$H}   ! length");
}

TEST(ModelText, ABlockWithoutEndIsRefusedAndNoBlockLoadsEveryLine) {
  TModelText m;
  std::string error;
  EXPECT_FALSE(ParseModelText({"{$DEFVAR}", "  L=1", "p11=x(1),y(1)"}, m, error));
  EXPECT_EQ(error, FromUtf8("Директива {$ENDDEF} не найдена"));
  // The same m goes in again after the refusal, so a count of 0 also shows that L of the refused
  // block is not left in it.
  ASSERT_TRUE(ParseModelText({"p11=x(1),y(1)", "", "p12=x(2),y(2)"}, m, error));
  EXPECT_EQ(m.Parameters.DataCount(), 0);
  EXPECT_EQ(m.Program.size(), 2u);

  // A program line that reads as a directive keeps the text readable.
  const std::vector<std::string> program = {"p11=x(1),y(1)", "{$DEFVAR}"};
  // Read plainly, the second line would open a block that has no end and the parse would be
  // refused as above; the built text has to prevent that even with no parameters.
  const auto built = BuildModelText({}, program);
  ASSERT_TRUE(ParseModelText(built, m, error));
  EXPECT_EQ(m.Program, program);
}

TEST(ProgramFile, ASubroutineFileIsCodePage866WithItsImportLines) {
  kv::test::TempDir tmp;
  TParamTable p;
  p.Add("A", "5")[pcTitle] = FromUtf8("ширина");
  p.Add("T$", "x");
  const std::string path = platform::PathTextFromNative((tmp / "PLATE.kvr").string());
  TProgramFileOptions o;
  o.AsSub = true;
  o.Window = {0, 0, 420.5, 297};
  std::string error;
  ASSERT_TRUE(WriteProgramFile(path, p, {FromUtf8("! плита"), "p11=x(A),y(0)"}, o, false, error)) << error;
  // The SUB name is the file name without its extension, and a $ ending a parameter name makes its
  // import type string instead of real. The separating lines hold one space each, and the
  // comparison is of raw bytes after conversion.
  const std::string expected = platform::AnsiToOem(FromUtf8(
      "SUB PLATE\r\n"
      " \r\n"
      "IMPORT A: real,            ! ширина                 ! \r\n"
      "       T$: string          !                        ! \r\n"
      " \r\n"
      "system KGR\r\nsystem GPS\r\nsystem VEZ\r\n \r\ngrout 2\r\ngrmode 1\r\npositiv off\r\n"
      "window 0,0,420.5,297\r\n \r\n"
      "! плита\r\np11=x(A),y(0)\r\nsubend\r\n"));
  EXPECT_EQ(kv::test::ReadFileBytes(tmp / "PLATE.kvr"), expected);
  EXPECT_FALSE(fs::exists(tmp / "PLATE.~kvr"));
}

TEST(ProgramFile, AMainProgramSetsItsParametersAndEndsWithEnd) {
  TParamTable p;
  p.Add("L", "2", "W*2")[pcTitle] = "len";
  const auto lines = ProgramFileLines(p, {"p11=x(L),y(0)"}, "M.kvrw", {});
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0], "system KGR");
  // The expression goes before the value: L holds 2 but is assigned W*2.
  EXPECT_EQ(lines[9], "  L=W*2               ! len");
  EXPECT_EQ(lines[10], "!");
  EXPECT_EQ(lines.back(), "end");
  TProgramFileOptions sub;
  sub.KavroSub = true;
  const auto kavroSub = ProgramFileLines(p, {}, "M.kvr", sub);
  // In this form the parameter names stand in brackets after SUB, without the file name, and a
  // comment line gives the title and expression of L.
  EXPECT_EQ(kavroSub[0], "SUB (L)");
  EXPECT_EQ(kavroSub[2], "! L                        ! len                    ! W*2");
  EXPECT_EQ(kavroSub.back(), "subend");
}

TEST(ProgramFile, AnOldFileGoesToItsBackupAndIsReplacedWhole) {
  kv::test::TempDir tmp;
  const fs::path file = tmp / "X.kvr";
  kv::test::WriteFileBytes(file, "old\r\n");
  kv::test::WriteFileBytes(tmp / "X.~kvr", "older\r\n");
  std::string error;
  // The previous content becomes the backup and displaces the older one, so one generation is
  // kept.
  ASSERT_TRUE(WriteProgramFile(platform::PathTextFromNative(file.string()), {}, {"p11=x(1),y(1)"}, {}, false, error));
  EXPECT_EQ(kv::test::ReadFileBytes(tmp / "X.~kvr"), "old\r\n");
  const std::string now = kv::test::ReadFileBytes(file);
  EXPECT_EQ(now.substr(0, 12), "system KGR\r\n");
  EXPECT_EQ(now.substr(now.size() - 5), "end\r\n");
  // Nothing but the file and its backup stays behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 2);
  // A Windows-1251 main program keeps its own backup.
  ASSERT_TRUE(WriteProgramFile(platform::PathTextFromNative((tmp / "X.kvrw").string()), {}, {}, {}, true, error));
  // The first write finds no X.kvrw; only this second one has a file to move to X.~kvrw.
  ASSERT_TRUE(WriteProgramFile(platform::PathTextFromNative((tmp / "X.kvrw").string()), {}, {}, {}, true, error));
  EXPECT_TRUE(fs::exists(tmp / "X.~kvrw"));
}

TEST(ProgramFile, AFileThatCannotBeWrittenIsReported) {
  kv::test::TempDir tmp;
  std::string error;
  EXPECT_FALSE(WriteProgramFile(platform::PathTextFromNative((tmp / "no" / "X.kvr").string()), {}, {}, {}, false, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace kv::cad
