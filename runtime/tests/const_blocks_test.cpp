/*
 * Checks how CONST blocks are defined, imported from other files, rejected and removed. Tests
 * translate short program texts and compare either the generated cells or the reported error
 * codes. Blocks live in `ctrans` and outlast a single translation, which is why several tests
 * translate repeatedly and then look into its block list and value buffer. The fixture points that
 * store at a temporary folder, where import files are written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/paths.h"
#include "runtime/tests/translator_fixture.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

using BlockCells = std::vector<TOperandCell>;

// Builds the expected cells of a string literal. The caller supplies the closing quote, which
// counts towards the 8-byte chunks: seven letters and the quote fill one cell, eight letters need
// a second. Zeroed cells keep the unused tail of the last chunk predictable.
BlockCells BlockTextCells(const std::string& withQuote) {
  BlockCells r;
  for (size_t at = 0; at < withQuote.size(); at += 8) {
    TOperandCell c{};
    c.Tag = op::StringLiteral;
    std::memcpy(c.Payload, withQuote.data() + at, std::min<size_t>(8, withQuote.size() - at));
    r.push_back(c);
  }
  return r;
}

class ConstBlocksTest : public TranslatorTest {
 protected:
  void SetUp() override {
    TranslatorTest::SetUp();
    base = platform::PathTextFromNative(dir.path().string());
    // Makes IN "lib" resolve to files that WriteFile creates.
    ctrans->BaseFolder = base;
  }
  void WriteFile(const std::string& name, const std::string& text) { WriteFileBytes(dir / name, text); }
  // The full name a text of the base folder has.
  std::string InBase(const std::string& name) const { return platform::IncludeTrailingSlash(base) + name; }

  TempDir dir;
  std::string base;
};

TEST_F(ConstBlocksTest, ConstantsReadAsTheirValues) {
  const std::vector<std::string> setup = {"CONST \"G\": PI = 3.14159, T = \"abc\",", "  MINUS = -2"};
  // A constant leaves no reference in the code: PI becomes the same kind of cell as the literal 2.
  EXPECT_CELLS(Number(setup, "PI * 2"), (BlockCells{N(99, 3.14159), N(99, 2), N(62)}));
  EXPECT_TRUE(t->codes.empty());
  // Each operand keeps its own closing quote and starts a new cell; the two texts are not merged
  // before the final operator cell.
  EXPECT_CELLS(String(setup, "T + \"d\""), ([] {
                 BlockCells c = BlockTextCells("abc\"");
                 BlockCells d = BlockTextCells("d\"");
                 c.insert(c.end(), d.begin(), d.end());
                 c.push_back(N(91));
                 return c;
               }()));
  // The sign is part of the stored value, so a single cell with -2 comes out and no separate
  // negation.
  EXPECT_CELLS(Number(setup, "MINUS"), (BlockCells{N(99, -2)}));
  EXPECT_TRUE(t->codes.empty());
  // The block is the text's own: a second translation defines it again without complaint.
  Translate({"CONST \"G\": PI = 3", "END"});
  Translate({"CONST \"G\": PI = 3", "END"});
  EXPECT_TRUE(t->codes.empty());
  // Block names ignore case, so "G" and "g" clash within one text.
  Translate({"CONST \"G\": PI = 3", "CONST \"g\": E = 2", "END"});
  EXPECT_EQ(t->codes, (std::vector<int32_t>{138}));
}

TEST_F(ConstBlocksTest, ConstantsAtStatementStart) {
  Translate({"CONST \"G\": TEN = 10", "TEN: END"});
  EXPECT_EQ(t->codes, (std::vector<int32_t>{144, 51}));
}

TEST_F(ConstBlocksTest, ImportReadsTheFileOnce) {
  // The wanted block comes second, after a comment line and another block, so the import has to
  // pass over both.
  WriteFile("lib.kvrw", "! constants\nCONST \"OTHER\": Q = 1\nCONST \"G\": AV = 2, SV = \"x\"\n");
  const std::vector<std::string> setup = {"CONST \"G\" IN \"lib\""};
  EXPECT_CELLS(Number(setup, "AV + 1"), (BlockCells{N(99, 2), N(99, 1), N(60)}));
  EXPECT_TRUE(t->codes.empty());
  EXPECT_CELLS(String(setup, "SV"), BlockTextCells("x\""));
  // Q belongs to another block of the file, which was not imported.
  Number(setup, "Q");
  EXPECT_EQ(t->codes, (std::vector<int32_t>{19}));
  // The block is kept: the file is not read again.
  ASSERT_TRUE(std::filesystem::remove(dir / "lib.kvrw"));
  EXPECT_CELLS(Number(setup, "AV"), (BlockCells{N(99, 2)}));
  EXPECT_TRUE(t->codes.empty());
  // The stored key is the full path in upper case with its extension, although the program wrote
  // just "lib".
  const TConstBlock* b = ctrans->FindBlock("G", InBase("LIB.KVRW"));
  ASSERT_NE(b, nullptr);
  // Several translations have imported G by now, yet its importer is listed once.
  ASSERT_EQ(b->Importers.size(), 1u);
}

TEST_F(ConstBlocksTest, ImportErrors) {
  // G and BAD share a file: the fault in BAD must not spoil an import of G, which the last case
  // relies on to reach its name clash with BB.
  WriteFile("lib.kvrw", "CONST \"G\": AV = 2, BB = 3\nCONST \"BAD\": AV = *\n");
  struct Case {
    std::vector<std::string> text;
    int32_t code;
    std::string extra;
  } cases[] = {
      {{"CONST \"G\" IN \"nofile\""}, 81, "NOFILE.KVRW"},
      {{"CONST \"NONE\" IN \"lib\""}, 147, ""},
      {{"CONST \"BAD\" IN \"lib\""}, 146, ""},
      {{"CONST \"G\" IN \"prog\""}, 148, ""},
      {{"BB : REAL", "CONST \"G\" IN \"lib\""}, 118, "\xCF\xE5\xF0\xE5\xEC\xE5\xED\xED\xE0\xFF: BB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.back());
    std::vector<std::string> text = c.text;
    text.push_back("END");
    // The text's own name matters for the "prog" case: PROG.KVS keeps its blocks under PROG.KVRW,
    // the same key that IN "prog" leads to, so the text would import from itself.
    Translate(text, InBase("PROG.KVS"));
    // Stops before codes[0] is read from an empty list. Only the first error is compared, so
    // follow-up errors do not matter here.
    ASSERT_FALSE(t->codes.empty());
    EXPECT_EQ(t->codes[0], c.code);
    EXPECT_EQ(t->extras[0], c.extra);
  }
  // A faulty block is not kept.
  EXPECT_EQ(ctrans->FindBlock("BAD", InBase("LIB.KVRW")), nullptr);
}

// Each text holds one faulty definition, and its first reported code must name that fault. Code
// 145 appears twice, for a name ending in $ and for a name already declared as a variable.
TEST_F(ConstBlocksTest, DefinitionErrors) {
  struct Case {
    std::vector<std::string> text;
    int32_t code;
  } cases[] = {
      {{"CONST 5"}, 137},
      {{"CONST \"G\" 5"}, 143},
      {{"CONST \"G\" IN 5"}, 142},
      {{"CONST \"G\": AV = 1, AV = 2"}, 139},
      {{"CONST \"G\": 5 = 1"}, 140},
      {{"CONST \"G\": AV = BV"}, 141},
      {{"CONST \"G\": AV 1"}, 8},
      {{"CONST \"G\": AV$ = 1"}, 145},
      {{"AA : REAL", "CONST \"G\": AA = 1"}, 145},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.back());
    std::vector<std::string> text = c.text;
    text.push_back("END");
    Translate(text);
    ASSERT_FALSE(t->codes.empty());
    EXPECT_EQ(t->codes[0], c.code);
  }
}

TEST_F(ConstBlocksTest, RemovedBlocksAreCompacted) {
  Translate({"CONST \"G1\": AV = 1, SV = \"hello\"", "END"}, "ONE.KVS");
  Translate({"CONST \"G2\": BV = 5, TV = \"world\"", "END"}, "TWO.KVS");
  // A number takes 8 bytes and a five-letter string 9, so each block uses 17 and both use 34, just
  // over the initial 32.
  EXPECT_EQ(ctrans->ValuesUsed, 8 + 9 + 8 + 9);
  ASSERT_GT(ctrans->Values.size(), 32u);  // doubled from 32
  // Preparing ONE again removes its block; TWO's values move down.
  lines = {"END"};
  // Prepare alone is enough to drop the block; nothing is translated afterwards that could define
  // it again.
  t->Prepare(&lines, "ONE.KVS", "");
  EXPECT_EQ(ctrans->ValuesUsed, 8 + 9);
  ASSERT_EQ(ctrans->Blocks.size(), 1u);
  const TConstBlock& two = *ctrans->Blocks[0];
  EXPECT_EQ(two.Name, "G2");
  EXPECT_EQ(two.FileKey, "TWO.KVRW");
  EXPECT_EQ(two.Active, 0);
  // Entries must follow their values when these move down by 17 bytes; an entry left at its old
  // position would no longer read 5 or "world".
  EXPECT_EQ(ctrans->NumberOf(two.Entries[0]), 5);
  EXPECT_EQ(ctrans->StringOf(two.Entries[1]), "world");
}

}  // namespace
}  // namespace kv::test
