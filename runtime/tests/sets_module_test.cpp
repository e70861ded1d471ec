/*
 * Checks the sets module from the outside: a test writes a statement as a row of operand cells,
 * SetsDispatch runs it on the shared OperandBus, and the test looks at the error code, the result
 * cells and the stores behind SetsStores(). Run() carries a statement through that path and wipes
 * the bus afterwards, because the bus, ErrorByte and the stores are global and outlive a single
 * statement. The fixture starts the module before a test and stops it after, so sets and
 * structures do not pass from one test to the next. The database tests add a fake query and table
 * source on top, and the last test goes through the module table and QelModuleCall instead of
 * calling the dispatcher directly.
 */
#include "runtime/sets/sets_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <map>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "core/unaligned.h"
#include "runtime/sets/sets_database.h"
#include "runtime/sets/sets_exports.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"
#include "tests/support/statement_bus.h"

namespace kv {
namespace {

constexpr double kUndefined = UndefinedValue;

// A word built without a value carries UndefinedValue, which is not the same as 0: DISPOSE SET 0
// means every program set, while SET with no value takes its number from the next cell.
TOperandCell WordCell(int16_t code, double value = kUndefined) { return MakeCell(code, value); }
TOperandCell N(double v) { return MakeCell(tag::Number, v); }
// Allocates a new heap string, and the cell holds just the pointer. Copying the cell shares that
// string instead of duplicating it, so build a fresh cell for each statement.
TOperandCell StringCell(std::string_view text) {
  TOperandCell c{};
  c.Tag = tag::String;
  c.SetHeapStr(HeapStrNew(text));
  return c;
}
const TOperandCell kSemi = WordCell(85), kColon = WordCell(68);
// Words of the module (100 + code) and the core's field-type words.
enum : int16_t {
  // QUERY, TABL and TABLE repeat the values of DEFINE, LENOFSET and SET, so the tag alone does not
  // tell these words apart; their place in the statement does.
  SET = 101, STRUCT = 102, DEFINE = 103, DISPOSE = 104, LENOFSET = 105, TOSET = 106, SORT = 107,
  SIZE = 108, FREESID = 109, TYPESET = 118, NOTYPE = 110, REAL = 111, INTEGER = 112, STRING = 113,
  POINT = 114, KONTUR = 117, QUERY = 103, TABL = 105, BASE = 130, TABLE = 101, GETDATA = 187,
};

// What a statement left: its error and the result cells from the word's cell to ArgEnd; the
// statement's cells by their names for failure messages.
struct Outcome {
  uint8_t Error = 0;
  std::vector<TOperandCell> Cells;
  // Result cells beyond the one the word itself occupied: three results give 2, a single result
  // gives 0.
  int16_t Extra = 0;
  std::string Statement;

  // at() throws when the statement left too few cells, so a short result fails the test instead of
  // reading past the vector.
  double Num(size_t i) const { return Cells.at(i).Number(); }
  std::string Str(size_t i) const { return HeapStrToStr(Cells.at(i).HeapStr()); }
};

// The error a statement left, compared as its number and printed with the statement.
struct StatementError {
  uint8_t Code = 0;
  std::string Statement;
  // Comparing with an int lets a test write EXPECT_EQ(Err(...), 3) and still get the whole
  // statement printed on failure.
  friend bool operator==(const StatementError& e, int code) { return e.Code == code; }
  friend std::ostream& operator<<(std::ostream& out, const StatementError& e) {
    // A uint8_t would be streamed as a character, so the code is widened to int first.
    return out << int{e.Code} << " from " << e.Statement;
  }
};

class SetsModuleTest : public ::testing::Test {
 protected:
  // Dispatching the start word is what creates the stores. The fatal assertion keeps the test body
  // from running without them, since Stores() dereferences the pointer unchecked.
  void SetUp() override {
    ErrorByte = 0;
    OperandBus.ExtraCells = 0;
    Run({WordCell(module::StartWord)});
    ASSERT_NE(SetsStores(), nullptr);
  }
  void TearDown() override {
    Run({WordCell(module::StopWord)});
    EXPECT_EQ(SetsStores(), nullptr);
    ErrorByte = 0;
  }

  // One statement with its cells from bus cell 1 on.
  Outcome Run(const std::vector<TOperandCell>& cells) {
    TOperandBus& bus = OperandBus;
    test::TStatementBus statement;
    statement.Cells(cells).Place();
    // ExtraCells and ErrorByte are cleared just before the dispatch, so what is read afterwards
    // comes from this statement and not from an earlier one.
    bus.ExtraCells = 0;
    ErrorByte = 0;
    SetsDispatch();
    Outcome o;
    o.Statement = statement.Text();
    o.Error = ErrorByte;
    o.Extra = bus.ExtraCells;
    // The code is already kept in the outcome; leaving the global set would carry the error into
    // whatever runs next.
    ErrorByte = 0;
    // ArgEnd is read after the dispatch because the statement moves it. When it is not above
    // ArgBase there are no results and Cells stays empty; otherwise the results are cells 1 up to,
    // but not including, ArgEnd.
    const int end = bus.ArgEnd();
    if (end > bus.ArgBase()) {
      for (int i = 1; i < end; ++i) o.Cells.push_back(bus.Cells[i]);
      EXPECT_EQ(bus.Cells[end].Tag, 0) << "the cell after the results is marked";
    }
    // The bus owns result strings; the test takes them.
    for (TOperandCell& c : o.Cells)
      if (c.Tag == tag::String) owned_.push_back(c.HeapStr());
    // Covers whichever reaches further, the results or the statement's own cells. A TOSET of five
    // cells that leaves no results still has cells 1 to 6 reset. The reset frees nothing, so
    // result strings must already be in owned_ by this point.
    const int used = std::max(end, static_cast<int>(cells.size()) + 1);
    for (int i = 1; i <= used && i < BusCells; ++i) bus.Cells[i] = TOperandCell{};
    return o;
  }
  // For statements where the error is all that matters. Result strings are not lost with the
  // dropped outcome, because Run() has already recorded them.
  StatementError Err(const std::vector<TOperandCell>& cells) {
    Outcome o = Run(cells);
    return {o.Error, o.Statement};
  }

  // Result strings live until the fixture is destroyed, so an Outcome can still be read after
  // later statements have run.
  ~SetsModuleTest() override {
    for (PHeapStr s : owned_) HeapStrDispose(s);
  }

  // Fetches the pointer anew on each call, since stopping and starting the module replaces the
  // stores. Valid only while the module runs.
  TSetsStores& Stores() { return *SetsStores(); }
  std::vector<PHeapStr> owned_;
};

TEST_F(SetsModuleTest, ToSetAndSetRoundTrip) {
  // With no number between the word and the semicolon the values go after the last element; set 5
  // does not exist yet, so they become elements 1 to 3.
  ASSERT_EQ(Err({WordCell(TOSET, 5), kSemi, N(1), StringCell("two"), N(3)}), 0);
  // The string lies in pool -1; the set holds its element number.
  TOperandCell raw{};
  ASSERT_EQ(GetSetEl(5, 2, &raw), 1);
  EXPECT_EQ(raw.Tag, tag::String);
  EXPECT_EQ(raw.Word(0), 1);
  EXPECT_TRUE(Stores().Sets->FindSet(5)->HasStrings);

  Outcome all = Run({WordCell(SET, 5)});
  ASSERT_EQ(all.Error, 0);
  ASSERT_EQ(all.Cells.size(), 3u);
  EXPECT_EQ(all.Cells[0].Tag, tag::Number);
  EXPECT_EQ(all.Num(0), 1);
  EXPECT_EQ(all.Str(1), "two");
  EXPECT_EQ(all.Num(2), 3);
  EXPECT_EQ(all.Extra, 2) << "cells beyond the word's own";

  // TOSET 5, 2; 7 overwrites element 2 only.
  ASSERT_EQ(Err({WordCell(TOSET, 5), N(2), kSemi, N(7)}), 0);
  EXPECT_EQ(KV_GetLenOfSet(5), 3);
  Outcome one = Run({WordCell(SET, 5), N(2)});
  ASSERT_EQ(one.Cells.size(), 1u);
  EXPECT_EQ(one.Num(0), 7);
  // SIZE 5 asks for five elements from element 2 on, but the set has three, so only elements 2 and
  // 3 come back.
  Outcome some = Run({WordCell(SET, 5), N(2), WordCell(SIZE, 5)});
  ASSERT_EQ(some.Cells.size(), 2u) << "cut at Count";
  EXPECT_EQ(some.Num(1), 3);

  // A word without its own number takes the one after it.
  Outcome later = Run({WordCell(SET), N(5), N(3)});
  ASSERT_EQ(later.Error, 0);
  ASSERT_EQ(later.Cells.size(), 1u);
  EXPECT_EQ(later.Num(0), 3);
}

TEST_F(SetsModuleTest, CompiledStatementWordsTakeTheirNumberFromTheNextCell) {
  // A compiled statement word carries 0 and its number follows it.
  ASSERT_EQ(Err({WordCell(TOSET, 0), N(5), kSemi, N(10), N(20), N(30)}), 0);
  EXPECT_EQ(KV_GetLenOfSet(5), 3);
  ASSERT_EQ(Err({WordCell(TOSET, 0), N(5), N(2), kSemi, N(25)}), 0);
  EXPECT_EQ(Run({WordCell(LENOFSET, 0), N(5)}).Num(0), 3);
  Outcome one = Run({WordCell(SET, 0), N(5), N(2)});
  ASSERT_EQ(one.Error, 0);
  ASSERT_EQ(one.Cells.size(), 1u);
  EXPECT_EQ(one.Num(0), 25);
  EXPECT_EQ(Run({WordCell(TYPESET, 0), N(5), N(1)}).Num(0), tag::Number);
  // The semicolon stands where the set number would be, so the 0 in the word is taken as the
  // number and refused.
  EXPECT_EQ(Err({WordCell(TOSET, 0), kSemi, N(1)}), 5) << "no number at all";
  // An operand word's 0 is its own number: DISPOSE SET 0 empties every set.
  ASSERT_EQ(Err({WordCell(DISPOSE, 0), WordCell(SET, 0)}), 0);
  EXPECT_EQ(Stores().Sets->FindSet(5), nullptr);
}

// One value written or one element read: where the element lands, what is stored, and the
// cases that must still fail or give a string.
TEST_F(SetsModuleTest, OneValueWritesAndOneElementReads) {
  ASSERT_EQ(Err({WordCell(TOSET, 5), kSemi, N(1), StringCell("s"), N(3)}), 0);
  // Reads one element through the compiled form, with the set number in its own cell. It always
  // addresses set 5.
  auto element = [&](int i) { return Run({WordCell(SET, 0), N(5), N(i)}); };
  ASSERT_EQ(Err({WordCell(TOSET, 5), N(0), kSemi, N(7)}), 0);
  EXPECT_EQ(element(1).Num(0), 7) << "start 0 is element 1";
  // Halves round to the even neighbour: 2.5 gives 2, where rounding up would give 3. The 3.5 below
  // gives 4, one past the three elements, so that write also lengthens the set.
  ASSERT_EQ(Err({WordCell(TOSET, 5), N(2.5), kSemi, N(8)}), 0);
  EXPECT_EQ(element(2).Num(0), 8) << "start 2.5 rounds to 2";
  ASSERT_EQ(Err({WordCell(TOSET, 5), N(3.5), kSemi, N(9)}), 0);
  EXPECT_EQ(element(4).Num(0), 9) << "start 3.5 rounds to 4";
  ASSERT_EQ(Err({WordCell(TOSET, 0), N(5), kSemi, N(10)}), 0);
  EXPECT_EQ(KV_GetLenOfSet(5), 5) << "without a start the value goes after the last";
  // A number variable's cell is stored as a plain number.
  ASSERT_EQ(Err({WordCell(TOSET, 5), N(1), kSemi, WordCell(tag::LastErrorNumber, 11)}), 0);
  EXPECT_EQ(Run({WordCell(TYPESET, 5), N(1)}).Num(0), tag::Number);
  EXPECT_EQ(element(0).Num(0), 11) << "element 0 reads element 1";
  // The set has five elements by now, so 6 is out of range; the statement must leave an error and
  // no result cell.
  Outcome beyond = element(6);
  EXPECT_EQ(beyond.Error, 5);
  EXPECT_TRUE(beyond.Cells.empty());
  ASSERT_EQ(Err({WordCell(TOSET, 5), N(3), kSemi, StringCell("text")}), 0);
  EXPECT_EQ(element(3).Str(0), "text");
  ASSERT_EQ(Err({WordCell(TOSET, 6), kSemi, N(4)}), 0);
  EXPECT_EQ(Run({WordCell(SET, 6), N(1)}).Num(0), 4) << "a new set is declared";

  // Elements wider than a cell get zeros after it; narrower ones keep the cell's first bytes.
  Stores().Sets->NewSet(7, 16);
  Stores().Sets->NewSet(8, 6);
  uint8_t wide[16];
  // Filling the element with 0xFF first makes the zero check below meaningful: bytes that the
  // one-value write failed to clear would still read 0xFF.
  std::memset(wide, 0xFF, sizeof wide);
  ASSERT_EQ(PutSetEl(7, 1, wide), 1);
  ASSERT_EQ(Err({WordCell(TOSET, 7), N(1), kSemi, N(1.1)}), 0);
  ASSERT_EQ(GetSetEl(7, 1, wide), 1);
  const TOperandCell stored = N(1.1);
  EXPECT_EQ(std::memcmp(wide, &stored, sizeof stored), 0);
  for (size_t i = sizeof stored; i < sizeof wide; ++i) EXPECT_EQ(wide[i], 0) << "byte " << i;
  EXPECT_EQ(Run({WordCell(SET, 7), N(1)}).Num(0), 1.1);
  ASSERT_EQ(Err({WordCell(TOSET, 8), kSemi, N(1.1)}), 0);
  TOperandCell narrow = stored;
  // The expected cell keeps the six bytes that fit in the element and has zeros after them. None
  // of the eight bytes of 1.1 is zero, so a value that was not cut would differ.
  std::memset(reinterpret_cast<uint8_t*>(&narrow) + 6, 0, sizeof narrow - 6);
  Outcome cut = Run({WordCell(SET, 8), N(1)});
  ASSERT_EQ(cut.Cells.size(), 1u);
  EXPECT_EQ(std::memcmp(&cut.Cells[0], &narrow, sizeof narrow), 0);
}

TEST_F(SetsModuleTest, StatementErrors) {
  // The cases rely on set 5 having exactly one element: TYPESET at index 2 is then beyond Count,
  // and sets 6 and 9 are missing.
  ASSERT_EQ(Err({WordCell(TOSET, 5), kSemi, N(1)}), 0);
  struct Case {
    const char* what;
    std::vector<TOperandCell> cells;
    uint8_t error;
  };
  // Several refusals share a code, 5 standing for a bad set number, element, start or TYPESET
  // index, so the text in a case is what tells them apart on failure.
  const std::vector<Case> cases = {
      {"no such set", {WordCell(SET, 6)}, 3},
      {"set number out of range", {WordCell(SET, 0)}, 5},
      {"set number not a number", {WordCell(SET), StringCell("x")}, 1},
      {"too many operands", {WordCell(SET, 5), N(1), N(2)}, 4},
      {"element out of range", {WordCell(SET, 5), N(70000)}, 5},
      {"TOSET without ;", {WordCell(TOSET, 5), N(1), StringCell("a")}, 2},
      {"TOSET start out of range", {WordCell(TOSET, 5), N(65535), kSemi, N(1)}, 5},
      {"unknown statement", {WordCell(tag::StatementWordBase + 20, 1), StringCell("left over")}, 12},
      {"a string where the word stands", {StringCell("damaged"), N(1)}, 12},
      {"DISPOSE of a missing set", {WordCell(DISPOSE), WordCell(SET, 9)}, 3},
      {"DISPOSE of a missing structure", {WordCell(DISPOSE), WordCell(STRUCT, 9)}, 10},
      {"DISPOSE number out of range", {WordCell(DISPOSE), WordCell(SET, 40000)}, 5},
      {"FREESID of something else", {WordCell(FREESID), N(1)}, 28},
      {"TYPESET beyond Count", {WordCell(TYPESET, 5), N(2)}, 5},
      {"TYPESET of a missing set", {WordCell(TYPESET, 6), N(1)}, 3},
      {"TYPESET index not a number", {WordCell(TYPESET, 5), StringCell("x")}, 18},
  };
  for (const Case& c : cases) EXPECT_EQ(Err(c.cells), c.error) << c.what;
}

// A number at the statement's base makes the cell below it the word; in damaged code that may
// be a start or stop word, which takes no operands: the strings after it are freed there.
TEST_F(SetsModuleTest, AStartOrStopWordBelowANumberFreesTheStringsAfterIt) {
  for (const int16_t word : {module::StartWord, module::StopWord}) {
    // The bus is laid out by hand because the word has to sit below ArgBase: the base is cell 2,
    // which holds the number 5, and cell 1 holds the word.
    TOperandBus& bus = OperandBus;
    bus.Cells[1] = WordCell(word);
    bus.Cells[2] = N(5);
    bus.Cells[3] = StringCell("left over");
    bus.Cells[4] = N(1);
    bus.BusTop = 4;
    bus.SetArgBase(2);
    bus.SetArgEnd(4);
    SetsDispatch();
    // The tag may still say string after the dispatch; what must be gone is the pointer.
    EXPECT_FALSE(BusCellIsString(3) && bus.Cells[3].HeapStr()) << word;
    EXPECT_EQ(bus.ArgEnd(), bus.ArgBase()) << word;
    // Run() is not used here, so its clearing of the bus has to be repeated by hand.
    for (int i = 1; i <= 4; ++i) bus.Cells[i] = TOperandCell{};
    bus.BusTop = 0;
  }
  ErrorByte = 0;
  Run({WordCell(module::StartWord)});  // the stop word stopped the module
  ASSERT_NE(SetsStores(), nullptr);
}

TEST_F(SetsModuleTest, LenOfSetCountsAndCuts) {
  // Asking for the length of a set that was never declared gives 0 in the word's own cell.
  Outcome missing = Run({WordCell(LENOFSET, 5)});
  ASSERT_EQ(missing.Cells.size(), 1u);
  EXPECT_EQ(missing.Num(0), 0);
  EXPECT_EQ(missing.Extra, 0);
  ASSERT_EQ(Err({WordCell(TOSET, 5), kSemi, N(1), StringCell("b"), N(3)}), 0);
  // A length above the current one does not grow the set: 10 leaves the three elements as they
  // are.
  ASSERT_EQ(Err({WordCell(LENOFSET, 5), kSemi, N(10)}), 0);
  EXPECT_EQ(KV_GetLenOfSet(5), 3);
  ASSERT_EQ(Err({WordCell(LENOFSET, 5), kSemi, N(1)}), 0);
  EXPECT_EQ(Run({WordCell(LENOFSET, 5)}).Num(0), 1);
  // Cut to nothing: the set keeps its number, and with no program set holding strings the
  // pool is emptied.
  EXPECT_EQ(KV_GetLenOfSet(-1), 1);
  ASSERT_EQ(Err({WordCell(LENOFSET, 5), kSemi, N(0)}), 0);
  EXPECT_NE(Stores().Sets->FindSet(5), nullptr);
  EXPECT_EQ(KV_GetLenOfSet(-1), 0);
  EXPECT_EQ(Stores().SetPoolCounter, 0);
}

TEST_F(SetsModuleTest, DisposeSetZeroKeepsInternalSets) {
  ASSERT_EQ(Err({WordCell(TOSET, 1), kSemi, StringCell("a")}), 0);
  ASSERT_EQ(Err({WordCell(TOSET, 2), kSemi, N(2)}), 0);
  ASSERT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 1), kColon, WordCell(SET), WordCell(REAL)}), 0);
  // Sets that belong to a structure get internal numbers counted down from -2, so the first one is
  // -3, while program sets use positive numbers.
  ASSERT_EQ(Err({WordCell(STRUCT, 1), kColon, WordCell(SET), kSemi, N(4), StringCell("in -2")}), 0);
  // Sets 1 and 2 are taken, so 3 is the lowest free number; the internal set does not count.
  EXPECT_EQ(Run({WordCell(FREESID), WordCell(SET)}).Num(0), 3);

  ASSERT_EQ(Err({WordCell(DISPOSE), WordCell(SET, 0)}), 0);
  EXPECT_EQ(Stores().Sets->FindSet(1), nullptr);
  EXPECT_EQ(Stores().Sets->FindSet(2), nullptr);
  EXPECT_EQ(KV_GetLenOfSet(-1), 0);
  EXPECT_EQ(KV_GetLenOfSet(-3), 2) << "the structure's set stays";
  EXPECT_EQ(Run({WordCell(FREESID), WordCell(SET)}).Num(0), 1);
  // Its string still reads back through the structure.
  Outcome read = Run({WordCell(STRUCT, 1), WordCell(SET)});
  ASSERT_EQ(read.Cells.size(), 2u);
  EXPECT_EQ(read.Str(1), "in -2");

  // DISPOSE STRUCT 0 starts the structures afresh, named swap file and all.
  ASSERT_EQ(Err({WordCell(DISPOSE), WordCell(STRUCT, 0)}), 0);
  // Dropping all structures also drops their sets and puts the counter back to -2, so the next
  // structure set would be -3 again.
  EXPECT_EQ(Stores().Structs->FindStruct(1), nullptr);
  EXPECT_EQ(Stores().Sets->FindSet(-3), nullptr);
  EXPECT_EQ(Stores().InternalSetCounter, -2);
  EXPECT_NE(Stores().Structs->FileName.find("STRUCT.XXX"), std::string::npos);
  EXPECT_EQ(Run({WordCell(FREESID), WordCell(STRUCT)}).Num(0), 1);
}

// Copies just the first FieldCount entries of Fields. An undeclared structure gives an empty
// vector, so the callers' size checks fail cleanly where a null descriptor would be dereferenced.
std::vector<TStructField> FieldsOf(int id) {
  const TStructDesc* d = SetsStores()->Structs->FindStruct(id);
  return d ? std::vector<TStructField>(d->Fields.begin(), d->Fields.begin() + d->FieldCount)
           : std::vector<TStructField>{};
}

TEST_F(SetsModuleTest, DefineFromFieldLists) {
  // The same name twice keeps the first; STRING 0 is 255 characters.
  ASSERT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 1), kColon, StringCell("value"), kSemi, WordCell(REAL), StringCell("Value"), kSemi, WordCell(INTEGER),
                 StringCell("Name"), kSemi, WordCell(STRING, 0), StringCell("pts"), kSemi, WordCell(POINT), N(3)}),
            0);
  // Names are stored in upper case, so "value" and "Value" are the same name and the INTEGER field
  // is dropped, leaving three of the four.
  std::vector<TStructField> f = FieldsOf(1);
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].Name.Str(), "VALUE");
  // A stored field type is the word less 100: REAL is 111, so the type is 11.
  EXPECT_EQ(f[0].Type, 11);
  EXPECT_EQ(f[1].Name.Str(), "NAME");
  EXPECT_EQ(f[1].Length, 255);
  EXPECT_EQ(f[2].Count, 3);
  // Offsets follow from the sizes before: REAL takes 8 bytes and STRING 255 takes 256, one more
  // than its length. Three points of 16 bytes then bring the record to 8 + 256 + 48 = 312.
  EXPECT_EQ(f[2].Offset, 8 + 256);
  EXPECT_EQ(Stores().Structs->FindStruct(1)->RecSize, 8 + 256 + 48);

  // From other structures, each name once.
  ASSERT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 2), kColon, StringCell("extra"), kSemi, WordCell(INTEGER), WordCell(SET)}), 0);
  ASSERT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 3), kSemi, WordCell(STRUCT, 1), WordCell(STRUCT, 2), WordCell(STRUCT, 1)}), 0);
  // Structure 1 gives three fields and structure 2 gives two. Naming structure 1 a second time
  // adds nothing.
  EXPECT_EQ(FieldsOf(3).size(), 5u);

  struct Case {
    const char* what;
    std::vector<TOperandCell> cells;
    uint8_t error;
  };
  // The cases from the fourth on all reuse number 4. They depend on a failed DEFINE leaving it
  // free, because a structure left behind would turn the next case into the "declared already"
  // one.
  const std::vector<Case> cases = {
      {"without STRUCT", {WordCell(DEFINE), WordCell(SET, 4)}, 6},
      {"number out of range", {WordCell(DEFINE), WordCell(STRUCT, 0), kColon, WordCell(REAL)}, 11},
      {"declared already", {WordCell(DEFINE), WordCell(STRUCT, 1), kColon, WordCell(REAL)}, 7},
      {"neither : nor ;", {WordCell(DEFINE), WordCell(STRUCT, 4), WordCell(REAL)}, 8},
      {"unknown form", {WordCell(DEFINE), WordCell(STRUCT, 4), kSemi, N(1)}, 8},
      {"GETDATA without a name", {WordCell(DEFINE), WordCell(STRUCT, 4), kSemi, WordCell(GETDATA)}, 8},
      {"unknown field type", {WordCell(DEFINE), WordCell(STRUCT, 4), kColon, N(5)}, 9},
      {"name without ;", {WordCell(DEFINE), WordCell(STRUCT, 4), kColon, StringCell("a"), WordCell(REAL)}, 15},
      {"STRING too long", {WordCell(DEFINE), WordCell(STRUCT, 4), kColon, WordCell(STRING, 256)}, 15},
      {"count out of range", {WordCell(DEFINE), WordCell(STRUCT, 4), kColon, WordCell(REAL), N(40000)}, 15},
      {"SET after SET", {WordCell(DEFINE), WordCell(STRUCT, 4), kColon, WordCell(SET), WordCell(SET)}, 23},
      {"SET after a structure with one", {WordCell(DEFINE), WordCell(STRUCT, 4), kColon, WordCell(STRUCT, 2), WordCell(SET)}, 23},
      {"named SET", {WordCell(DEFINE), WordCell(STRUCT, 4), kColon, StringCell("s"), kSemi, WordCell(SET)}, 24},
      {"SET with a count", {WordCell(DEFINE), WordCell(STRUCT, 4), kColon, WordCell(SET), N(2)}, 22},
      {"missing source structure", {WordCell(DEFINE), WordCell(STRUCT, 4), kSemi, WordCell(STRUCT, 9)}, 10},
      {"record too large", {WordCell(DEFINE), WordCell(STRUCT, 4), kColon, WordCell(REAL), N(3841)}, 16},
      {"no fields", {WordCell(DEFINE), WordCell(STRUCT, 4), kColon}, 16},
  };
  for (const Case& c : cases) EXPECT_EQ(Err(c.cells), c.error) << c.what;
  EXPECT_EQ(Stores().Structs->FindStruct(4), nullptr) << "a failed DEFINE declares nothing";
  // The record limit is met exactly: 3840 reals of 8 bytes are 30720, while the 3841 in the cases
  // above come to 30728 and are refused with 16.
  ASSERT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 4), kColon, WordCell(REAL), N(3840)}), 0) << "30720 bytes fit";
}

TEST_F(SetsModuleTest, DefineFromElementLayouts) {
  // The kind is given in lower case and still found.
  ASSERT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 3), kSemi, WordCell(GETDATA), StringCell("cut")}), 0);
  std::vector<TStructField> f = FieldsOf(3);
  // The head's eight values (Handle holds two) and the six of CUT.
  ASSERT_EQ(f.size(), 13u);
  EXPECT_EQ(f[0].Name.Str(), "HANDLE");
  EXPECT_EQ(f[0].Count, 2);
  EXPECT_EQ(f[6].Name.Str(), "BLOCK");
  EXPECT_EQ(f[7].Name.Str(), "NAME");
  EXPECT_EQ(f[12].Name.Str(), "Y2");
  EXPECT_EQ(Stores().Structs->FindStruct(3)->RecSize, 8 + 4 + 8 + 8 + 4 + 4 + 4 + 8 + 4 + 32);

  // An unknown kind is not an error: the structure is still declared, with the head fields only.
  ASSERT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 4), kSemi, WordCell(GETDATA), StringCell("NOSUCHKIND")}), 0);
  EXPECT_EQ(FieldsOf(4).size(), 7u) << "the element head alone";
  ASSERT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 5), kSemi, WordCell(GETDATA), StringCell("ELEMKON")}), 0);
  EXPECT_EQ(FieldsOf(5)[0].Name.Str(), "CODE") << "no head";
  ASSERT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 6), kSemi, WordCell(GETDATA), StringCell("FORMAT")}), 0);
  EXPECT_EQ(FieldsOf(6).back().Count, 15);
  EXPECT_EQ(FieldsOf(6).back().Length, 40);
}

TEST_F(SetsModuleTest, FieldsWriteAndReadBack) {
  ASSERT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 1), kColon, StringCell("r"), kSemi, WordCell(REAL), StringCell("i"), kSemi, WordCell(INTEGER), N(2),
                 StringCell("s"), kSemi, WordCell(STRING, 4), StringCell("p"), kSemi, WordCell(POINT), StringCell("k"), kSemi, WordCell(KONTUR), StringCell("c"), kSemi,
                 WordCell(NOTYPE), WordCell(SET)}),
            0);
  // One statement writes several fields of a record, a colon opening each group. Record 3 is the
  // first one written, so records 1 and 2 come into being with it and read as zeros.
  ASSERT_EQ(Err({WordCell(STRUCT, 1), N(3), kColon, StringCell("r"), kSemi, N(1.5), kColon, StringCell("i"), N(2), kSemi, N(2.5),
                 kColon, StringCell("s"), kSemi, StringCell("abcdefgh"), kColon, WordCell(POINT), kSemi, WordCell(1, 4), N(10), N(20), N(0),
                 kColon, StringCell("k"), kSemi, WordCell(12, 1), N(3), N(7), N(0), kColon, StringCell("c"), kSemi, StringCell("cell text")}),
            0);
  EXPECT_EQ(Stores().Structs->FindStruct(1)->Count, 3);
  EXPECT_EQ(Run({WordCell(STRUCT, 1), N(3), StringCell("r")}).Num(0), 1.5);
  EXPECT_EQ(Run({WordCell(STRUCT, 1), N(3), StringCell("i"), N(2)}).Num(0), 2) << "halves to even";
  // Without an item number the first item is read. Only item 2 was written, so this one is still
  // 0.
  EXPECT_EQ(Run({WordCell(STRUCT, 1), N(3), StringCell("i")}).Num(0), 0);
  EXPECT_EQ(Run({WordCell(STRUCT, 1), N(3), StringCell("s")}).Str(0), "abcd") << "cut to the field's length";
  // A field can also be picked by its type word instead of its name. A point comes back as four
  // cells: the element word with its tag, then its three numbers.
  Outcome p = Run({WordCell(STRUCT, 1), N(3), WordCell(POINT)});
  ASSERT_EQ(p.Cells.size(), 4u);
  EXPECT_EQ(p.Cells[0].Tag, 1);
  EXPECT_EQ(p.Num(1), 10);
  EXPECT_EQ(p.Num(2), 20);
  EXPECT_EQ(p.Extra, 3);
  Outcome k = Run({WordCell(STRUCT, 1), N(3), StringCell("k")});
  ASSERT_EQ(k.Cells.size(), 4u);
  EXPECT_EQ(k.Cells[0].Tag, 12);
  EXPECT_EQ(k.Num(2), 7);
  EXPECT_EQ(Run({WordCell(STRUCT, 1), N(3), StringCell("c")}).Str(0), "cell text");

  // The set-reference field declares its set on first write and appends after.
  ASSERT_EQ(Err({WordCell(STRUCT, 1), N(3), kColon, WordCell(SET), kSemi, N(1), StringCell("x")}), 0);
  ASSERT_EQ(Err({WordCell(STRUCT, 1), N(3), kColon, WordCell(SET), kSemi, N(3)}), 0);
  Outcome all = Run({WordCell(STRUCT, 1), N(3), WordCell(SET)});
  ASSERT_EQ(all.Cells.size(), 3u);
  EXPECT_EQ(all.Str(1), "x");
  EXPECT_EQ(all.Num(2), 3);
  // Nine elements are asked for from element 2 on and two exist, so the read is cut at the set's
  // end, as it is for a plain set.
  Outcome two = Run({WordCell(STRUCT, 1), N(3), WordCell(SET), N(2), WordCell(SIZE, 9)});
  ASSERT_EQ(two.Cells.size(), 2u);
  EXPECT_EQ(two.Num(1), 3);
  // In this form LENOFSET carries the structure's number and STRUCT carries the record's, the
  // reverse of what the words suggest: structure 1, record 3.
  Outcome len = Run({WordCell(LENOFSET, 1), WordCell(STRUCT, 3)});
  EXPECT_EQ(len.Num(0), 3);
  // A record whose reference is still 0: an empty set, and no identifier is used up.
  EXPECT_EQ(Run({WordCell(LENOFSET, 1), WordCell(STRUCT, 2)}).Num(0), 0);
  EXPECT_EQ(Stores().InternalSetCounter, -3);
  // Reading through a reference that is still 0 is an error, although asking for its length just
  // gave 0.
  EXPECT_EQ(Err({WordCell(STRUCT, 1), N(2), WordCell(SET)}), 21);

  struct Case {
    const char* what;
    std::vector<TOperandCell> cells;
    uint8_t error;
  };
  // The first case needs structure 2 to be undeclared, so the DEFINE of it has to stay below this
  // loop.
  const std::vector<Case> cases = {
      {"no such structure", {WordCell(STRUCT, 2), StringCell("r")}, 10},
      {"structure out of range", {WordCell(STRUCT, 0), StringCell("r")}, 11},
      {"record out of range", {WordCell(STRUCT, 1), N(0), StringCell("r")}, 17},
      {"no such field", {WordCell(STRUCT, 1), StringCell("zz")}, 14},
      {"a word that is not a field type", {WordCell(STRUCT, 1), WordCell(SIZE)}, 12},
      {"item above Count", {WordCell(STRUCT, 1), StringCell("i"), N(3)}, 15},
      {"; missing", {WordCell(STRUCT, 1), kColon, StringCell("r"), StringCell("x")}, 13},
      {"string into REAL", {WordCell(STRUCT, 1), kColon, StringCell("r"), kSemi, StringCell("1")}, 14},
      {"number into STRING", {WordCell(STRUCT, 1), kColon, StringCell("s"), kSemi, N(1)}, 14},
      {"L element into POINT", {WordCell(STRUCT, 1), kColon, StringCell("p"), kSemi, WordCell(2, 1), N(1), N(2), N(3)}, 14},
      {"no field operand", {WordCell(STRUCT, 1), N(2)}, 12},
  };
  for (const Case& c : cases) {
    // Run() is used instead of Err() because the result is checked as well: a STRUCT that fails,
    // whether reading or writing, leaves a single number 0.
    Outcome o = Run(c.cells);
    EXPECT_EQ(o.Error, c.error) << c.what << ": " << o.Statement;
    ASSERT_EQ(o.Cells.size(), 1u) << c.what;
    EXPECT_EQ(o.Num(0), 0) << "a failing STRUCT leaves 0: " << c.what;
  }
  EXPECT_EQ(Err({WordCell(LENOFSET, 1), WordCell(STRUCT, 0)}), 17);
  EXPECT_EQ(Err({WordCell(LENOFSET, 2), WordCell(STRUCT, 1)}), 10);
  ASSERT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 2), kColon, WordCell(REAL)}), 0);
  // Structure 2 exists now but has no set reference, so the code changes from 10 to 14.
  EXPECT_EQ(Err({WordCell(LENOFSET, 2), WordCell(STRUCT, 1)}), 14);
}

TEST_F(SetsModuleTest, ItemCountsAndSetElementsFromAnIndex) {
  // The count is the type word's own number or the number after it; 0 is one item.
  ASSERT_EQ(Err({WordCell(DEFINE, 0), WordCell(STRUCT, 1), kColon, StringCell("a"), kSemi, WordCell(REAL, 0), StringCell("b"), kSemi, WordCell(INTEGER, 3),
                 StringCell("c"), kSemi, WordCell(STRING, 9), N(0), StringCell("d"), kSemi, WordCell(STRING, 2), N(4), WordCell(SET, 0)}),
            0);
  std::vector<TStructField> f = FieldsOf(1);
  ASSERT_EQ(f.size(), 5u);
  EXPECT_EQ(f[0].Count, 1);
  EXPECT_EQ(f[1].Count, 3);
  EXPECT_EQ(f[2].Count, 1);
  EXPECT_EQ(f[3].Count, 4);
  // Sizes in order: one REAL of 8, three INTEGERs of 4 = 12, one STRING 9 of 10, four STRING 2 of
  // 3 = 12, and 2 for the set reference, 44 in all. For STRING the word's own number is the
  // length, so the count can only come from the number after it.
  EXPECT_EQ(Stores().Structs->FindStruct(1)->RecSize, 8 + 12 + 10 + 12 + 2);
  EXPECT_EQ(Err({WordCell(DEFINE, 0), WordCell(STRUCT, 2), kColon, WordCell(INTEGER, 40000)}), 15);
  EXPECT_EQ(Err({WordCell(STRUCT, 1), StringCell("b"), N(4)}), 15);
  // Writing a set reference from element 3 on leaves 1 and 2 empty.
  ASSERT_EQ(Err({WordCell(STRUCT, 1), kColon, WordCell(SET), N(3), kSemi, N(30), N(40)}), 0);
  Outcome all = Run({WordCell(STRUCT, 1), WordCell(SET)});
  ASSERT_EQ(all.Cells.size(), 4u);
  EXPECT_EQ(all.Num(2), 30);
  EXPECT_EQ(all.Num(3), 40);
}

TEST_F(SetsModuleTest, SortByIntegerAndStringKeys) {
  ASSERT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 1), kColon, StringCell("k"), kSemi, WordCell(INTEGER), StringCell("t"), kSemi, WordCell(STRING, 8)}), 0);
  // The rows hold equal numbers that the text has to separate, an empty string that must come
  // before "a", and -1, which an unsigned comparison would put last.
  const std::vector<std::pair<int, const char*>> rows = {{70000, "a"}, {5, "b"}, {5, "a"}, {-1, "z"},
                                                         {70000, ""},  {5, "ab"}, {12, "q"}};
  for (size_t r = 0; r < rows.size(); ++r)
    ASSERT_EQ(Err({WordCell(STRUCT, 1), N(static_cast<double>(r + 1)), kColon, StringCell("k"), kSemi, N(rows[r].first), kColon,
                   StringCell("t"), kSemi, StringCell(rows[r].second)}),
              0);
  // Records 1 to 7 are sorted by the keys in the order given: "t" decides only where "k" is equal.
  // Key names match whatever their case.
  ASSERT_EQ(Err({WordCell(SORT), WordCell(STRUCT, 1), N(1), N(7), StringCell("K"), StringCell("t")}), 0);
  const std::vector<std::pair<int, std::string>> want = {{-1, "z"}, {5, "a"},      {5, "ab"}, {5, "b"},
                                                         {12, "q"}, {70000, ""}, {70000, "a"}};
  for (size_t r = 0; r < want.size(); ++r) {
    EXPECT_EQ(Run({WordCell(STRUCT, 1), N(static_cast<double>(r + 1)), StringCell("k")}).Num(0), want[r].first) << r;
    EXPECT_EQ(Run({WordCell(STRUCT, 1), N(static_cast<double>(r + 1)), StringCell("t")}).Str(0), want[r].second) << r;
  }
  EXPECT_EQ(Err({WordCell(SORT), WordCell(STRUCT, 1), N(1), N(7)}), 28);
  EXPECT_EQ(Err({WordCell(SORT), WordCell(STRUCT, 1), N(1), N(7), StringCell("nope")}), 14);
  EXPECT_EQ(Err({WordCell(SORT), WordCell(STRUCT, 1), N(1), N(7), N(2)}), 18);
  EXPECT_EQ(Err({WordCell(SORT), WordCell(STRUCT, 2), N(1), N(7), StringCell("k")}), 10);
  EXPECT_EQ(Err({WordCell(SORT), WordCell(SET, 1), N(1), N(7), StringCell("k")}), 18);
}

// A record is 8 bytes for the REAL, 256 for the STRING and 9 * 4 = 36 for the INTEGERs, 300
// together. At 102 to a page, 500 records take five pages.
TEST_F(SetsModuleTest, SortManyRecordsOverPages) {
  // 300-byte records: 102 to a page, so the sort crosses pages.
  ASSERT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 1), kColon, StringCell("k"), kSemi, WordCell(REAL), StringCell("pad"), kSemi, WordCell(STRING, 255),
                 StringCell("n"), kSemi, WordCell(INTEGER), N(9)}),
            0);
  const int n = 500;
  // 7919 shares no factor with 1000, so the 500 keys are all different and well mixed: record 1
  // gets 91.9 and record 2 gets 83.8. The field "n" keeps the original record number, so a record
  // can be recognised after it has moved.
  for (int r = 1; r <= n; ++r)
    ASSERT_EQ(Err({WordCell(STRUCT, 1), N(r), kColon, StringCell("k"), kSemi, N((r * 7919) % 1000 / 10.0), kColon, StringCell("n"),
                   kSemi, N(r)}),
              0);
  ASSERT_EQ(Err({WordCell(SORT), WordCell(STRUCT, 1), N(1), N(n), StringCell("k")}), 0);
  // Ordered keys alone would not show a record lost and another doubled; counting each original
  // number does. A number above 500 makes at() throw.
  std::vector<int> seen(n + 1, 0);
  double last = -1;
  for (int r = 1; r <= n; ++r) {
    const double k = Run({WordCell(STRUCT, 1), N(r), StringCell("k")}).Num(0);
    EXPECT_GE(k, last) << r;
    last = k;
    ++seen.at(static_cast<size_t>(Run({WordCell(STRUCT, 1), N(r), StringCell("n")}).Num(0)));
  }
  for (int r = 1; r <= n; ++r) EXPECT_EQ(seen[static_cast<size_t>(r)], 1) << "every record kept once";
}

TEST_F(SetsModuleTest, OverlappingCopyWithinOneStructure) {
  ASSERT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 1), kColon, StringCell("v"), kSemi, WordCell(REAL)}), 0);
  for (int r = 1; r <= 3; ++r) ASSERT_EQ(Err({WordCell(STRUCT, 1), N(r), kColon, StringCell("v"), kSemi, N(r)}), 0);
  // STRUCT 1, 2 ; 1, 1, 3 with the STRUCT word's cell last.
  ASSERT_EQ(Err({WordCell(STRUCT, 1), N(2), kSemi, N(1), N(1), WordCell(STRUCT, 3)}), 0);
  // Records 1 to 3 land on 2 to 4, giving 1, 1, 2, 3. Copying upwards one record at a time would
  // overwrite record 2 before it is read and give 1 everywhere.
  for (int r = 1; r <= 4; ++r)
    EXPECT_EQ(Run({WordCell(STRUCT, 1), N(r), StringCell("v")}).Num(0), r == 1 ? 1 : r - 1) << r;
  // The refusals in turn: no STRUCT word at the end, source structure 2 missing, source record 0,
  // and a count of 0.
  EXPECT_EQ(Err({WordCell(STRUCT, 1), kSemi, N(1), N(1)}), 18);
  EXPECT_EQ(Err({WordCell(STRUCT, 1), kSemi, N(2), WordCell(STRUCT, 1)}), 10);
  EXPECT_EQ(Err({WordCell(STRUCT, 1), kSemi, N(1), N(0), WordCell(STRUCT)}), 17);
  EXPECT_EQ(Err({WordCell(STRUCT, 1), kSemi, N(1), N(1), WordCell(STRUCT, 0)}), 19);
}

// A query of two rows and a table the tests define.
class FakeDatabase final : public TKbdeServices, public TDBAccess {
 public:
  struct Row {
    double Num;
    std::string Text;
  };
  std::vector<Row> rows = {{2.5, "first"}, {-7, "second row"}};
  // The query's cursor, moved only by KbdeQueryNext and never rewound here. A second fill from the
  // same fake would be at the end at once unless the test resets it.
  size_t at = 0;
  std::vector<std::pair<std::string, std::string>> fields = {{"Amount", "Float"}, {"Label", "String"},
                                                             {"Small", "Smallint"}, {"When", "Date"}};

  // Query 7 and table 8 are the ones known, both at index 0; -1 means not found.
  int32_t KbdeFindQuery(int32_t n) override { return n == 7 ? 0 : -1; }
  int32_t KbdeFindTable(int32_t n) override { return n == 8 ? 0 : -1; }
  int32_t KbdeQueryFieldCount(int32_t) override { return static_cast<int32_t>(fields.size()); }
  // A table that is found but has no field count leads DEFINE to its own error, 30.
  int32_t KbdeTableFieldCount(int32_t) override { return -1; }
  // Field numbers start at 1, hence the n - 1.
  std::string KbdeQueryFieldName(int32_t, int32_t n) override { return fields.at(n - 1).first; }
  std::string KbdeTableFieldName(int32_t, int32_t) override { return {}; }
  std::string KbdeQueryFieldTypeName(int32_t, int32_t n, int32_t& size) override {
    size = n == 2 ? 6 : 0;
    return fields.at(n - 1).second;
  }
  std::string KbdeTableFieldTypeName(int32_t, int32_t, int32_t& size) override { return size = 0, "Unknown"; }
  // Sets both text and value whatever the field's type. "Small" is doubled, so a value stored in
  // the wrong field would show: the second row gives -7 * 2 = -14.
  void KbdeQueryFieldValue(int32_t, tFieldMark& mark, std::string& text, double& value) override {
    const Row& r = rows.at(at);
    value = mark.Name == "Small" ? r.Num * 2 : r.Num;
    text = mark.Name == "When" ? "2026-12-15" : r.Text;
  }
  void KbdeTableFieldValue(int32_t, tFieldMark&, std::string&, double&) override {}
  int32_t KbdeQueryEof(int32_t) override { return at >= rows.size() ? 1 : 0; }
  int32_t KbdeTableEof(int32_t) override { return 1; }
  void KbdeQueryNext(int32_t) override { ++at; }
  void KbdeTableNext(int32_t) override {}

  bool TableFieldList(std::string_view db, std::string_view table, TFldList& list) override {
    if (db != "parts.kdb" || table != "PARTS") {
      // DEFINE passes this code on unchanged, which the test with the unknown table relies on.
      ErrorByte = 5;
      return false;
    }
    list = {{"Id", 3, 0}, {"Weight", 7, 0}, {"Title", 12, 30}, {"Made", 13, 0}, {"Flag", 0, 0}};
    return true;
  }
};

class SetsDatabaseTest : public SetsModuleTest {
 protected:
  void SetUp() override {
    SetsModuleTest::SetUp();
    SetKbdeServices(&db_);
    SetDBAccess(&db_);
  }
  void TearDown() override {
    // The services point at db_, a member that dies with the fixture, so they are detached before
    // that.
    SetKbdeServices(nullptr);
    SetDBAccess(nullptr);
    SetsModuleTest::TearDown();
  }
  FakeDatabase db_;
};

TEST_F(SetsDatabaseTest, StructuresFromQueriesAndTheirRecords) {
  ASSERT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 1), kSemi, WordCell(QUERY, 7)}), 0);
  std::vector<TStructField> f = FieldsOf(1);
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0].Name.Str(), "AMOUNT");
  EXPECT_EQ(f[0].Type, 11);
  EXPECT_EQ(f[1].Type, 13);
  EXPECT_EQ(f[1].Length, 6);
  // Smallint becomes an INTEGER field. The Date below becomes a string of 10 characters, the
  // length of "2026-12-15".
  EXPECT_EQ(f[2].Type, 12);
  EXPECT_EQ(f[3].Length, 10);

  // Three records asked for, two in the dataset: filling stops at its end.
  ASSERT_EQ(Err({WordCell(STRUCT, 1), N(2), kSemi, WordCell(QUERY, 7), N(3)}), 0);
  // Filling starts at the target record: the first row goes to record 2 and the second to record
  // 3.
  EXPECT_EQ(Run({WordCell(STRUCT, 1), N(2), StringCell("amount")}).Num(0), 2.5);
  EXPECT_EQ(Run({WordCell(STRUCT, 1), N(2), StringCell("label")}).Str(0), "first");
  EXPECT_EQ(Run({WordCell(STRUCT, 1), N(3), StringCell("label")}).Str(0), "second") << "cut to the field's size";
  EXPECT_EQ(Run({WordCell(STRUCT, 1), N(3), StringCell("small")}).Num(0), -14);
  EXPECT_EQ(Run({WordCell(STRUCT, 1), N(3), StringCell("when")}).Str(0), "2026-12-15");
  EXPECT_EQ(Stores().Structs->FindStruct(1)->Count, 3);
  // Reading a record past Count is not an error and gives 0.
  EXPECT_EQ(Run({WordCell(STRUCT, 1), N(4), StringCell("amount")}).Num(0), 0) << "nothing past the data";

  EXPECT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 2), kSemi, WordCell(QUERY, 9)}), 32);
  EXPECT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 2), kSemi, WordCell(TABL, 9)}), 29);
  EXPECT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 2), kSemi, WordCell(TABL, 8)}), 30);
  EXPECT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 2), kSemi, WordCell(QUERY, 0)}), 11);
  EXPECT_EQ(Err({WordCell(STRUCT, 1), kSemi, WordCell(QUERY, 9)}), 32);
  EXPECT_EQ(Err({WordCell(STRUCT, 1), kSemi, WordCell(QUERY, 7), N(0)}), 19);
  // DEFINE has no field type for a Blob, so it fails as a whole and declares nothing, although the
  // first four fields are fine.
  db_.fields.push_back({"Blob", "Blob"});
  EXPECT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 2), kSemi, WordCell(QUERY, 7)}), 31);
  EXPECT_EQ(Stores().Structs->FindStruct(2), nullptr);
}

TEST_F(SetsDatabaseTest, StructuresFromKdbTables) {
  ASSERT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 1), kSemi, WordCell(BASE), StringCell("parts.kdb"), WordCell(TABLE), StringCell("PARTS")}), 0);
  std::vector<TStructField> f = FieldsOf(1);
  ASSERT_EQ(f.size(), 5u);
  // Float and integer columns become REAL and INTEGER; the other three become strings, with the
  // column's size where it has one (30), 10 for "Made" and 1 for "Flag".
  EXPECT_EQ(f[0].Type, 12);
  EXPECT_EQ(f[1].Type, 11);
  EXPECT_EQ(f[2].Length, 30);
  EXPECT_EQ(f[3].Length, 10);
  EXPECT_EQ(f[4].Length, 1);
  EXPECT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 2), kSemi, WordCell(BASE), StringCell("parts.kdb"), WordCell(TABLE), StringCell("NONE")}), 5);
  EXPECT_EQ(Err({WordCell(DEFINE), WordCell(STRUCT, 2), kSemi, WordCell(BASE), StringCell("parts.kdb")}), 25);
  EXPECT_EQ(ErrorByte, 0);
}

TEST(SetsDatabaseDefaultTest, KnowsNoQueryOrTable) {
  // Starts at 1 so that the 0 checked below must have been written by the call.
  int32_t size = 1;
  EXPECT_EQ(KbdeServices().KbdeFindQuery(1), -1);
  EXPECT_EQ(KbdeServices().KbdeFindTable(1), -1);
  EXPECT_EQ(KbdeServices().KbdeQueryFieldTypeName(1, 1, size), "Unknown");
  EXPECT_EQ(size, 0);
  TFldList list;
  ErrorByte = 0;
  EXPECT_FALSE(DBAccess().TableFieldList("a", "b", list));
  EXPECT_EQ(ErrorByte, 5);
  ErrorByte = 0;
}

// The statements through the module table, as compiled code calls them.
TEST(SetsModuleTableTest, RegisteredAsModuleElevenAndCalledThroughTheBus) {
  QelRegisterSetsModule();
  EXPECT_EQ(ModuleTable[SetsModuleIndex].Name.Str(), "SETS");
  std::vector<std::pair<int, int>> reports;
  // The callback captures nothing and reaches the local vector through this static pointer. The
  // pointer outlives the vector, so the services have to be reset before the test ends.
  static std::vector<std::pair<int, int>>* seen;
  seen = &reports;
  TModuleServices services;
  services.ReportError = [](int m, int n) {
    seen->emplace_back(m, n);
    // The handler takes the error over by clearing ErrorByte, so the calls that follow start
    // without one.
    ErrorByte = 0;
  };
  SetModuleServices(services);
  QelClearModulesRunning();
  QelStartModule("SETS", SetsModuleIndex, 1);
  ASSERT_EQ(ModuleTable[SetsModuleIndex].Running, 1);

  TOperandBus& bus = OperandBus;
  // Lays the operands from bus cell 1 up, as BusTop is raised before each store, then describes
  // the call in the instruction: word 0 is the module, word 1 the number of operand cells.
  auto call = [&](std::vector<TOperandCell> cells) {
    bus.BusTop = 0;
    bus.ExtraCells = 0;
    for (const TOperandCell& c : cells) bus.Cells[++bus.BusTop] = c;
    TOperandCell instr{};
    instr.Tag = tag::ModuleCall;
    instr.SetWord(0, SetsModuleIndex);
    instr.SetWord(1, static_cast<int16_t>(cells.size()));
    bus.CurrentInstruction = instr;
    QelModuleCall();
  };
  call({WordCell(TOSET, 3), kSemi, N(4), StringCell("five")});
  EXPECT_TRUE(reports.empty());
  // A statement without results takes all its operands off the bus.
  EXPECT_EQ(bus.BusTop, 0);
  call({WordCell(SET, 9)});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], std::make_pair(SetsModuleIndex, 3));
  // As a function: the results stay on the bus.
  call({WordCell(SET, 3)});
  // Set 3 holds 4 and "five", and both are still on the bus, so the caller now owns the string and
  // has to free it.
  ASSERT_EQ(bus.BusTop, 2);
  EXPECT_EQ(bus.Cells[1].Number(), 4);
  PHeapStr s = bus.Cells[2].HeapStr();
  EXPECT_EQ(HeapStrToStr(s), "five");
  HeapStrFree(s);
  bus.BusTop = 0;

  QelStopSubsystem(SetsModuleIndex);
  EXPECT_EQ(SetsStores(), nullptr);
  // Stopped, the statement is refused, and damaged code's string where the word stands goes
  // with the statement's cells.
  call({StringCell("damaged"), StringCell("operand")});
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1], std::make_pair(SetsModuleIndex, 12));
  // Null pointers in both cells show that the refused call released its operands; the strings
  // would otherwise leak.
  EXPECT_EQ(bus.Cells[1].HeapStr(), nullptr);
  EXPECT_EQ(bus.Cells[2].HeapStr(), nullptr);
  bus.BusTop = 0;
  // Puts back default services, so later tests do not reach the callback and its dead vector.
  SetModuleServices(TModuleServices{});
}

}  // namespace
}  // namespace kv
