// Translated code run by the interpreter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error_byte.h"
#include "runtime/tests/translated_run_fixture.h"
#include "runtime/vm/opcodes.h"

namespace kv::test {
namespace {

// Runs translated code in the interpreter and compares the values it leaves in variables and in
// the data block. Compile translates declarations and one expression, keeps the expression's cells
// and adds a store and an end; the test then runs them and reads the target slot. As the
// declaration cells are cut away, a test that uses declared names has to set up the data block
// itself between Compile and Run. The last test runs a whole program with its header cells and
// then releases what it declared. All of them share the fixture's translator t and its lines.
class TranslatedRunTest : public TranslatedRunFixture {
 protected:
  // Compiles `expr` after the declarations and stores its value in `target`: cells ready to
  // run, or empty when the translation reported errors.
  CodeBuilder Compile(const std::vector<std::string>& decl, const std::string& expr, bool string, bool condition,
                      int target) {
    lines = decl;
    lines.push_back(expr);
    t.Prepare(&lines, "", "");
    // Lets an expression use II and JJ without an assignment before it. II is created first and so
    // gets slot 1601, which the data block test fills by number.
    for (const char* n : {"II", "JJ"})
      if (t.LookupNumberVariable(n) == 0) t.CreateNumberVariable();
    while (static_cast<size_t>(t.LineNo) < decl.size() && !t.EndOfText) t.TranslateLine();
    // Taken after the declarations and before the expression, so that the copy below starts at the
    // expression's first cell.
    const int32_t start = t.PC;
    t.StartLine();
    t.NextToken(false, false);
    if (condition) {
      t.Condition({85, 100});
    } else if (string) {
      t.StringExpression({85, 100});
    } else {
      t.NumberExpression({85, 100});
    }
    CodeBuilder b;
    // An empty builder stands for a failed translation; callers must check Size() before they run
    // it.
    if (t.ErrorCount != 0) return b;
    b.cells.assign(t.Code.begin() + start, t.Code.end());
    b.Assign(target).End();
    return b;
  }
};

TEST_F(TranslatedRunTest, NumberExpressionsAndConditionsEvaluate) {
  struct Case {
    const char* text;
    bool condition;
    double value;
  } cases[] = {
      {"-2 * 3 + 1", false, -5},
      {"10 - 4 - 3", false, 3},
      {"(7 - 2) * 3 / 5", false, 3},
      {"2 ^ 3 + 1", false, 9},
      {"LEN(\"abcd\") + ORD(\"A\")", false, 69},
      {"NUM(\"12.5\") + 1", false, 13.5},
      {"V 3 + 1", false, 1},
      // OR binds more tightly: 0 * (0 + 1); the usual binding would give 1.
      {"1 > 2 AND 3 > 4 OR 5 = 5", true, 0},
      {"1 < 2 AND (3 > 4 OR 5 = 5)", true, 1},
      {"\"ab\" < \"b\"", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CodeBuilder b = Compile({}, c.text, false, c.condition, 1700);
    ASSERT_GT(b.Size(), 0);
    // No number case expects -99, so an expression whose result is never stored cannot pass as a
    // right answer.
    QelSetNumber(1700, -99);
    Run(b);
    EXPECT_TRUE(boxes.empty());
    if (c.condition) {
      // AND multiplies and OR adds, so a true condition need not be exactly 1. It is the truth
      // value that is compared, not the number.
      EXPECT_EQ(QelGetNumber(1700) >= 0.1, c.value != 0);
    } else {
      EXPECT_DOUBLE_EQ(QelGetNumber(1700), c.value);
    }
  }
}

TEST_F(TranslatedRunTest, StringExpressionsEvaluate) {
  struct Case {
    const char* text;
    std::string value;
  } cases[] = {
      {"COPY(\"abcdef\", 2, 3)", "bcd"},
      {"UPCASE(\"abc\") + CHR(33)", "ABC!"},
      {"\"12345678\" + \"9\"", "123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Slot 1101 is a string variable, which Text reads back after the run. COPY counts from 1:
    // position 2, length 3 of "abcdef" is "bcd".
    CodeBuilder b = Compile({}, c.text, true, false, 1101);
    ASSERT_GT(b.Size(), 0);
    Run(b);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text(1101), c.value);
  }
}

TEST_F(TranslatedRunTest, DeclaredVariablesAreAddressedInTheDataBlock) {
  const std::vector<std::string> decl = {"AA : REAL", "ARR : ARRAY 3 OF REAL", "NN : INTEGER",
                                         "REC : RECORD X : REAL; K : ARRAY 2 OF INTEGER END"};
  CodeBuilder b = Compile(decl, "AA + ARR[2] * NN + REC.K[II] + ARR[II + 1]", false, false, 1700);
  ASSERT_GT(b.Size(), 0);
  // The fields are packed in order of declaration: AA at 0, ARR at 8, NN at 32 and REC at 36,
  // where X takes 8 bytes and K two times 4.
  ASSERT_EQ(t.DataSize, 8 + 24 + 4 + 16);
  // Must precede the writes below, which need the block to exist.
  QelSetDataBlock(t.DataSize);
  // what the header cells of a program would have set up
  for (const TArrayDescriptor& d : t.Descriptors)
    Variables.Current->Stores->Descriptors.push_back(
        TVarDescriptor{static_cast<uint16_t>(d.ElementType), static_cast<uint16_t>(d.Module), d.Count, 0});
  // The type of v decides how many bytes are written, hence the explicit int32_t for INTEGER
  // places. Copying bytes also works where the packed layout leaves a value unaligned.
  const auto put = [](int32_t offset, auto v) {
    uint8_t* a = QelDataBlockAddress(offset, sizeof v);
    ASSERT_NE(a, nullptr);
    std::memcpy(a, &v, sizeof v);
  };
  put(0, 1.0);            // AA
  put(16, 2.0);           // ARR[2]
  put(24, 100.0);         // ARR[3]
  put(32, int32_t{3});    // NN
  put(36 + 8 + 4, int32_t{7});  // REC.K[2]
  QelSetNumber(1601, 2);  // II
  Run(b);
  EXPECT_TRUE(boxes.empty());
  // With II = 2, REC.K[II] is 7 and ARR[II + 1] is ARR[3], so the sum is 1 + 6 + 7 + 100 = 114.
  EXPECT_DOUBLE_EQ(QelGetNumber(1700), 1 + 2 * 3 + 7 + 100);
}

// The reader below is a plain function and can capture nothing, so the code it reads is handed
// over here. It has to be set before the release starts.
const std::vector<TOperandCell>* gRunReleaseCode = nullptr;
bool ReadRunReleaseCode(int32_t index, TOperandCell& cell) {
  // The negative test comes first, since the cast would turn a negative index into a huge one.
  if (index < 0 || static_cast<size_t>(index) >= gRunReleaseCode->size()) return false;
  cell = (*gRunReleaseCode)[static_cast<size_t>(index)];
  return true;
}

// The program's data block is set up by its header cells and released through the
// initialisation list: the dynamic array and every string (of arrays and of the record) go.
TEST_F(TranslatedRunTest, TranslatedProgramWithDeclarationsRuns) {
  lines = {"AA, BB : REAL", "TXT : ARRAY 3 OF STRING", "DYN : ARRAY OF INTEGER",
           "REC : RECORD NAME : STRING; T : ARRAY 2 OF STRING END", "JUMP 7", "7: END"};
  t.Prepare(&lines, "P.KVS", "");
  t.TranslateProgram();
  ASSERT_EQ(t.ErrorCount, 0);
  CodeBuilder b;
  // The whole code is taken, header cells included, so here the run itself creates the data block.
  b.cells = t.Code;
  Run(b);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ErrorByte, 0);
  TNextSub& frame = *Variables.Current;
  ASSERT_EQ(frame.Stores->DataBlockSize, t.DataSize);
  const int32_t ptr = static_cast<int32_t>(sizeof(void*));
  // AA and BB take 16 bytes and TXT three pointers. Behind DYN come NAME at dyn + ptr and the two
  // elements of T at dyn + 2 * ptr and dyn + 3 * ptr.
  const int32_t dyn = 16 + 3 * ptr;
  TDMA* array = nullptr;
  std::memcpy(&array, QelDataBlockAddress(dyn, ptr), sizeof array);
  EXPECT_NE(array, nullptr);  // created by the declaration
  // Stores the bare pointer, so the block now holds the string and the release below has to deal
  // with it. The program assigned no strings, so nothing is overwritten.
  const auto putString = [](int32_t offset, const char* text) {
    PHeapStr s = HeapStrNew(text);
    std::memcpy(QelDataBlockPointer(offset, TPlace::String), &s, sizeof s);
  };
  putString(16 + ptr, "array element");
  putString(dyn + ptr, "record name");
  putString(dyn + 3 * ptr, "record array element");
  gRunReleaseCode = &t.Code;
  QelReleaseDeclared(frame, ReadRunReleaseCode);
  // A released place must be null again; the offset in the message tells which kind of place was
  // missed.
  for (int32_t at : {16 + ptr, dyn, dyn + ptr, dyn + 3 * ptr}) {
    void* p = nullptr;
    std::memcpy(&p, QelDataBlockAddress(at, ptr), sizeof p);
    EXPECT_EQ(p, nullptr) << at;
  }
}

}  // namespace
}  // namespace kv::test
