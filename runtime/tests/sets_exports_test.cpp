/*
 * Tests the exported functions through which programs reach the set and structure stores. Both
 * stores live in one module object that SetsStoresStart creates and SetsStoresStop ends; outside
 * that span the exports return 0, null or an error text. The fixture starts the module for each
 * test and keeps direct pointers to the stores, so results can be checked behind the exports. Set
 * cells of string kind keep their text in pool sets, -1 for program sets and -2 for internal ones,
 * and much of the testing is about who owns such strings.
 */
#include "runtime/sets/sets_exports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "platform/codepage.h"
#include "platform/scratch_folder.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/tests/struct_field.h"

namespace kv {
namespace {

using test::StructField;

// Takes over a text returned by an export: the characters are copied first, then the reference is
// released and the pointer cleared so that it cannot be released twice.
std::string TakeText(PLongStr& s) {
  std::string t(LongStrView(s));
  LongStrRelease(s);
  s = nullptr;
  return t;
}

// With the defaults 0 and 0 the text covers the whole set; otherwise it starts at element from and
// takes at most count elements.
std::string SetText(int32_t id, int32_t from = 0, int32_t count = 0) {
  PLongStr t = nullptr;
  KV_GetSet(&t, id, from, count);
  return TakeText(t);
}

// An empty field name asks for all fields of the record, a given name for the bare value of that
// field.
std::string StructText(int32_t id, int32_t index, const char* field) {
  PLongStr t = nullptr;
  const ShortString name(field);
  KV_GetStruct(&t, id, index, &name);
  return TakeText(t);
}

// A process may end with the stores still open (a host that never stops the module): their
// swap files are let go in order, after nothing they need has gone.
TEST(SetsStoresDeathTest, StoresStillOpenAtExitEndInOrder) {
  // The statement runs in a child process. std::exit runs the destructors of static objects, so a
  // crash while the stores go away would change the exit code and fail the test.
  EXPECT_EXIT(
      {
        SetsStoresStart();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(SetsExportsOffTest, NothingHappensBeforeTheModuleStarts) {
  // Tests share one process, so the module is stopped first in case an earlier one left it
  // running.
  SetsStoresStop();
  ErrorByte = 0;
  const ShortString name("A");
  // The 7s are markers: a call that is refused must leave its output variable as it was.
  int32_t i = 7;
  double r = 7;
  uint8_t buf[16] = {};
  TOperandCell cell = MakeCell(tag::Number, 1);
  EXPECT_EQ(KV_GetLenOfSet(1), 0);
  EXPECT_EQ(GetSetSize(1), 0);
  EXPECT_EQ(GetSetEl(1, 1, buf), 0);
  EXPECT_EQ(PutSetEl(1, 1, buf), 0);
  EXPECT_EQ(GetSetObjBlock(1, 1, &cell), 0);
  EXPECT_EQ(PutSetObjBlock(1, 1, cell), 0);
  EXPECT_EQ(SetFreeId(), 0);
  EXPECT_EQ(SetErase(1), 0);
  EXPECT_EQ(KV_GetStructX(), nullptr);
  EXPECT_EQ(GetStructFldStr(1, 1, &name, buf, 10, 1), 0);
  EXPECT_EQ(GetStructFldInt(1, 1, &name, &i, 1), 0);
  EXPECT_EQ(GetStructFldReal(1, 1, &name, &r, 1), 0);
  EXPECT_EQ(PutStructFldStr(1, 1, &name, &name, 1), 0);
  EXPECT_EQ(PutStructFldInt(1, 1, &name, 1, 1), 0);
  EXPECT_EQ(PutStructFldReal(1, 1, &name, 1, 1), 0);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(r, 7);
  EXPECT_EQ(SetText(1), "*\xCE\xF8\xE8\xE1\xEA\xE0: \xCF\xEE\xE4\xF1\xE8\xF1\xF2\xE5\xEC\xE0 SETS \xED\xE5 \xE7\xE0\xE3\xF0\xF3\xE6\xE5\xED\xE0*");
  EXPECT_EQ(StructText(1, 1, ""), "*\xCE\xF8\xE8\xE1\xEA\xE0: \xCF\xEE\xE4\xF1\xE8\xF1\xF2\xE5\xEC\xE0 SETS \xED\xE5 \xE7\xE0\xE3\xF0\xF3\xE6\xE5\xED\xE0");
  EXPECT_EQ(ErrorByte, 0);
}

class SetsExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ASSERT, because with no running module the pointers below would be null.
    ASSERT_TRUE(SetsStoresStart());
    ErrorByte = 0;
    // Both pointers are borrowed from the module and end with SetsStoresStop.
    stores_ = SetsStores();
    structs_ = static_cast<StructHeap*>(KV_GetStructX());
    ASSERT_EQ(structs_, stores_->Structs.get());
  }
  void TearDown() override { SetsStoresStop(); }

  // A STRING(8) field, a REAL, an INTEGER pair, and fields of the other kinds.
  void DefineMixed(int32_t id) {
    // The second argument is the number of fields. In StructField the third is the array count and
    // the fourth the string length, so NAME holds 8 characters and HANDLE two integers.
    // StructureTexts reaches fields by position, CELL being Fields[3], so the order matters.
    structs_->NewStruct(id, 9,
                        {StructField("NAME", kFieldString, 1, 8), StructField("SIZE", kFieldReal), StructField("HANDLE", kFieldInteger, 2),
                         StructField("CELL", kFieldCell), StructField("P", kFieldPoint), StructField("L", kFieldLine),
                         StructField("C", kFieldCircle), StructField("K", kFieldRange), StructField("S", kFieldSetRef)});
    ASSERT_NE(structs_->FindStruct(id), nullptr);
  }

  TSetsStores* stores_ = nullptr;
  StructHeap* structs_ = nullptr;
};

TEST_F(SetsExportsTest, StoresLiveInTheScratchFolderWithTheirNames) {
  EXPECT_EQ(std::filesystem::path(stores_->Sets->FileName).parent_path(), platform::ScratchFolder());
  // Just the first three letters are compared, which leaves the rest of the name open.
  EXPECT_EQ(std::filesystem::path(stores_->Sets->FileName).filename().string().substr(0, 3), "SET");
  // The two string pools are there as soon as the module starts; 256 bytes hold a length byte and
  // up to 255 characters.
  EXPECT_EQ(stores_->Sets->FindSet(-1)->ElemSize, 256);
  EXPECT_EQ(stores_->Sets->FindSet(-2)->ElemSize, 256);
  EXPECT_EQ(stores_->Structs->PageBytes, 30720u);
  ASSERT_TRUE(SetsRecreateStructs("STRUCT.XXX"));
  EXPECT_EQ(stores_->Structs->FileName, platform::ScratchPath("STRUCT.XXX").string());
  // The check goes through stores_->Structs, since structs_ was read before the structures were
  // created anew.
  EXPECT_EQ(KV_GetStructX(), stores_->Structs.get());
}

TEST_F(SetsExportsTest, IntegerAccessorsRoundHalvesToEven) {
  DefineMixed(1);
  const ShortString size("size"), handle("HANDLE");
  struct Case {
    double stored;
    int32_t read;
  };
  // A half goes to the even neighbour: 2.5 becomes 2 but 3.5 becomes 4, and -2.5 becomes -2.
  // Values such as 7.25 go to the nearest integer.
  for (const Case& c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{7.25, 7}}) {
    ASSERT_EQ(PutStructFldReal(1, 1, &size, c.stored, 1), 1);
    int32_t v = 0;
    EXPECT_EQ(GetStructFldInt(1, 1, &size, &v, 1), 1) << c.stored;
    EXPECT_EQ(v, c.read) << c.stored;
    // A real written into an INTEGER field is rounded the same way.
    ASSERT_EQ(PutStructFldReal(1, 1, &handle, c.stored, 2), 1);
    EXPECT_EQ(GetStructFldInt(1, 1, &handle, &v, 2), 1);
    EXPECT_EQ(v, c.read) << c.stored;
  }
  // Integers go into REAL fields as they are, and INTEGER fields read as reals.
  ASSERT_EQ(PutStructFldInt(1, 1, &size, -40000, 1), 1);
  double r = 0;
  EXPECT_EQ(GetStructFldReal(1, 1, &size, &r, 1), 1);
  EXPECT_EQ(r, -40000.0);
  ASSERT_EQ(PutStructFldInt(1, 1, &handle, 123456, 1), 1);
  EXPECT_EQ(GetStructFldReal(1, 1, &handle, &r, 1), 1);
  EXPECT_EQ(r, 123456.0);
  // A real too large for an INTEGER field is refused and leaves it alone, also unwritten
  // records.
  EXPECT_EQ(PutStructFldReal(1, 1, &handle, 1e12, 1), 0);
  EXPECT_EQ(PutStructFldReal(1, 9, &handle, std::nan(""), 1), 0);
  // Count is still 1 although the NaN was meant for record 9, so the value is checked before a
  // record is created.
  EXPECT_EQ(structs_->FindStruct(1)->Count, 1);
  int32_t v = 0;
  EXPECT_EQ(GetStructFldInt(1, 1, &handle, &v, 1), 1);
  EXPECT_EQ(v, 123456);
  // 5e9 fits a REAL field, but it is beyond an int32_t: the integer read is refused and v keeps
  // its 3.
  ASSERT_EQ(PutStructFldReal(1, 1, &size, 5e9, 1), 1);
  v = 3;
  EXPECT_EQ(GetStructFldInt(1, 1, &size, &v, 1), 0);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(ErrorByte, 0);
}

TEST_F(SetsExportsTest, StringFieldsAreCutToTheirLength) {
  DefineMixed(1);
  const ShortString name("NAME");
  const ShortString text("ABCDEFGHIJKLMNOPQRST");
  ASSERT_EQ(PutStructFldStr(1, 2, &name, &text, 1), 1);
  // The output is a length byte followed by the characters, so up to 256 bytes can be written. The
  // 0xCC fill shows which bytes were touched.
  uint8_t out[256];
  std::memset(out, 0xCC, sizeof out);
  ASSERT_EQ(GetStructFldStr(1, 2, &name, out, 255, 1), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "ABCDEFGH");
  std::memset(out, 0xCC, sizeof out);
  // The limit of 3 counts characters without the length byte: out[0] to out[3] are written and
  // out[4] keeps its fill.
  ASSERT_EQ(GetStructFldStr(1, 2, &name, out, 3, 1), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "ABC");
  EXPECT_EQ(out[4], 0xCC);  // Max + 1 bytes only
  // A shorter text clears what a longer one left.
  const ShortString shorter("XY");
  ASSERT_EQ(PutStructFldStr(1, 2, &name, &shorter, 1), 1);
  ASSERT_EQ(GetStructFldStr(1, 2, &name, out, 255, 1), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "XY");
  EXPECT_EQ(StructText(1, 2, "NAME"), "\"XY\"");
}

TEST_F(SetsExportsTest, WrongFieldsElementsAndKindsWriteNothing) {
  DefineMixed(1);
  const ShortString name("NAME"), size("SIZE"), handle("HANDLE"), none("NOPE");
  // The 11 in the second element is a witness: the refused calls below must leave it and the
  // record count unchanged.
  ASSERT_EQ(PutStructFldInt(1, 1, &handle, 11, 2), 1);
  const int32_t countBefore = structs_->FindStruct(1)->Count;
  // The numeric accessors serve REAL and INTEGER fields; each of these other kinds is refused for
  // reading and writing alike.
  for (const char* other : {"CELL", "P", "L", "C", "K", "S", "NAME"}) {
    const ShortString f(other);
    int32_t v = 5;
    double r = 5;
    EXPECT_EQ(GetStructFldInt(1, 1, &f, &v, 1), 0) << other;
    EXPECT_EQ(GetStructFldReal(1, 1, &f, &r, 1), 0) << other;
    EXPECT_EQ(PutStructFldInt(1, 1, &f, 1, 1), 0) << other;
    EXPECT_EQ(PutStructFldReal(1, 1, &f, 1, 1), 0) << other;
    EXPECT_EQ(v, 5);
    EXPECT_EQ(r, 5);
  }
  uint8_t out[16] = {0xAA};
  // The string accessors in turn refuse a numeric field, and the marker byte stays in place.
  EXPECT_EQ(GetStructFldStr(1, 1, &size, out, 15, 1), 0);
  EXPECT_EQ(PutStructFldStr(1, 1, &size, &name, 1), 0);
  EXPECT_EQ(out[0], 0xAA);
  struct Case {
    int32_t id, index;
    const ShortString* field;
    int32_t element;
  };
  const Case cases[] = {
      {2, 1, &handle, 1},    // no such structure
      {1, 1, &none, 1},      // no such field
      {1, 1, &handle, 0},    // elements are 1-based
      {1, 1, &handle, 3},    // HANDLE has two
      {1, 0, &handle, 1},    // no record 0
      {1, -5, &handle, 1},
      {1, 1, nullptr, 1},    // no name: the first NOTYPE field, which is not numeric
  };
  // Each wrong address is tried as a read and as a write, since a write that slipped through could
  // add records or change HANDLE.
  for (const Case& c : cases) {
    int32_t v = 5;
    EXPECT_EQ(GetStructFldInt(c.id, c.index, c.field, &v, c.element), 0) << c.index << " " << c.element;
    EXPECT_EQ(v, 5);
    EXPECT_EQ(PutStructFldInt(c.id, c.index, c.field, 9, c.element), 0);
  }
  EXPECT_EQ(structs_->FindStruct(1)->Count, countBefore);
  int32_t v = 0;
  EXPECT_EQ(GetStructFldInt(1, 1, &handle, &v, 2), 1);
  EXPECT_EQ(v, 11);
  EXPECT_EQ(ErrorByte, 0);
}

TEST_F(SetsExportsTest, ReadingARecordBeyondCountCreatesIt) {
  DefineMixed(1);
  const ShortString size("SIZE");
  // Writes 1.5, 2.5 and 3.5 into records 1 to 3, each new index raising Count by one.
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(PutStructFldReal(1, i, &size, i + 0.5, 1), 1);
  EXPECT_EQ(structs_->FindStruct(1)->Count, 3);
  double r = -1;
  // Unlike a set read, a numeric field read past Count succeeds: it extends the structure to
  // record 10, which reads as zero. KV_GetStruct does not extend it, as StructureTexts checks.
  EXPECT_EQ(GetStructFldReal(1, 10, &size, &r, 1), 1);
  EXPECT_EQ(r, 0.0);
  EXPECT_EQ(structs_->FindStruct(1)->Count, 10);
}

TEST_F(SetsExportsTest, GetDataLayoutRecordsReadThroughTheStore) {
  // A CUT element: the element head, then its own fields.
  structs_->NewStruct(5, 13,
                      {StructField("HANDLE", kFieldInteger, 2), StructField("CODE", kFieldInteger), StructField("SIZE", kFieldReal),
                       StructField("KDBLABEL", kFieldReal), StructField("LAYER", kFieldInteger), StructField("COLOR", kFieldInteger),
                       StructField("BLOCK", kFieldInteger), StructField("NAME", kFieldReal), StructField("LTYP", kFieldInteger),
                       StructField("X1", kFieldReal), StructField("X2", kFieldReal), StructField("Y1", kFieldReal),
                       StructField("Y2", kFieldReal)});
  // Filled as raw records the way a database reader would hand them over.
  std::vector<uint8_t> rec(84, 0);
  // Records are packed without padding, so the positions below are sums of the field sizes before
  // them: two HANDLE integers put CODE at 8, LAYER follows two reals at 28, X1 is at 52 and Y2 at
  // 76. With its 8 bytes the record ends at 84.
  const int32_t code = 7, layer = 3;
  const double x1 = 1.25, y2 = -8.5;
  std::memcpy(rec.data() + 8, &code, 4);
  std::memcpy(rec.data() + 28, &layer, 4);
  std::memcpy(rec.data() + 52, &x1, 8);
  std::memcpy(rec.data() + 76, &y2, 8);
  // Stores the whole record at once as number 2; the reads below go through field names, which are
  // matched without regard to case.
  structs_->PutElement(5, 2, rec.data());
  const ShortString fCode("code"), fLayer("Layer"), fX1("x1"), fY2("Y2");
  int32_t v = 0;
  double r = 0;
  EXPECT_EQ(GetStructFldInt(5, 2, &fCode, &v, 1), 1);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(GetStructFldInt(5, 2, &fLayer, &v, 1), 1);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(GetStructFldReal(5, 2, &fX1, &r, 1), 1);
  EXPECT_EQ(r, 1.25);
  EXPECT_EQ(GetStructFldInt(5, 2, &fY2, &v, 1), 1);
  EXPECT_EQ(v, -8);  // -8.5 to the even neighbour
  EXPECT_EQ(StructText(5, 2, "y2"), "-8.5");
}

TEST_F(SetsExportsTest, StructureTexts) {
  DefineMixed(1);
  const ShortString name("NAME"), size("SIZE"), handle("HANDLE"), text("Box");
  PutStructFldStr(1, 1, &name, &text, 1);
  PutStructFldReal(1, 1, &size, 2.5, 1);
  PutStructFldInt(1, 1, &handle, 4, 1);
  TVMAPageEntry* e = nullptr;
  // Gives the address of the record inside its page, and through e the page's table entry, which
  // is needed to mark the change.
  uint8_t* rec = structs_->ElementAddress(1, 1, &e);
  const TStructDesc* d = structs_->FindStruct(1);
  const int16_t code = 99;
  // One array serves three fields: a point takes two doubles (16 bytes), a line and a circle three
  // (24 bytes).
  const double v = 1.5, p[3] = {1, 2, 3};
  const int32_t range[2] = {4, 9};
  const int16_t set = -3;
  // A cell field is a 2-byte code followed at once by an 8-byte number.
  std::memcpy(rec + d->Fields[3].Offset, &code, 2);
  std::memcpy(rec + d->Fields[3].Offset + 2, &v, 8);
  std::memcpy(rec + d->Fields[4].Offset, p, 16);
  std::memcpy(rec + d->Fields[5].Offset, p, 24);
  std::memcpy(rec + d->Fields[6].Offset, p, 24);
  std::memcpy(rec + d->Fields[7].Offset, range, 8);
  std::memcpy(rec + d->Fields[8].Offset, &set, 2);
  // The memcpy calls went past the store, so the page has to be marked as modified by hand.
  e->State = TVMA::kPageModified;

  // Each value comes after its quoted field name. HANDLE has two elements, but just the first one
  // appears in the text.
  EXPECT_EQ(StructText(1, 1, ""),
            "\"NAME\":\"Box\", \"SIZE\":2.5, \"HANDLE\":4, \"CELL\":Code:99, Num:1.5, \"P\":X:1, Y:2, "
            "\"L\":A:1, B:2, C:3, \"C\":X:1, Y:2, R:3, \"K\":Start:4, Stop:9, \"S\":Set:-3");
  EXPECT_EQ(StructText(1, 1, "p"), "X:1, Y:2");
  EXPECT_EQ(StructText(1, 7, "SIZE"), "0");  // a record never written reads as zeros
  // Asking for the text of record 7 did not create it.
  EXPECT_EQ(structs_->FindStruct(1)->Count, 1);
  struct Case {
    int32_t id, index;
    const char* field;
    const char* utf8;
  };
  // Identifiers and indexes are accepted from 1 to 32767, and the identifier is checked before the
  // existence of the structure. The expected texts are written in UTF-8 and converted, because the
  // exports answer in the single-byte code page.
  const Case cases[] = {
      {0, 1, "", "*Ошибка: Недопустимое значение идентификатора структуры*"},
      {32768, 1, "", "*Ошибка: Недопустимое значение идентификатора структуры*"},
      {2, 1, "", "*Ошибка: Нет такой структуры*"},
      {1, 0, "", "*Ошибка: Неверный индекс элемента структуры*"},
      {1, 32768, "", "*Ошибка: Неверный индекс элемента структуры*"},
      {1, 1, "ZZ", "*Ошибка: в структуре нет такого поля*"},
  };
  for (const Case& c : cases) EXPECT_EQ(StructText(c.id, c.index, c.field), platform::FromUtf8(c.utf8)) << c.utf8;
}

TEST_F(SetsExportsTest, SetCellsStringsAndTheirText) {
  // Writing a cell into a set that does not exist declares it with 10-byte elements: a 2-byte tag
  // and 8 bytes of value.
  EXPECT_EQ(PutSetObjBlock(4, 1, MakeCell(tag::Number, 1)), 1);  // declares set 4
  ASSERT_NE(stores_->Sets->FindSet(4), nullptr);
  EXPECT_EQ(stores_->Sets->FindSet(4)->ElemSize, 10);
  TOperandCell s{};
  s.Tag = tag::String;
  PHeapStr text = HeapStrNew("abc");
  s.SetHeapStr(text);
  EXPECT_EQ(PutSetObjBlock(4, 2, s), 1);
  EXPECT_EQ(HeapStrView(text), "abc");  // the caller keeps its string
  EXPECT_TRUE(stores_->Sets->FindSet(4)->HasStrings);
  // The text went into the pool as its first entry. The cell does not hold the caller's pointer,
  // which is why the string must still be intact above.
  EXPECT_EQ(stores_->SetPoolCounter, 1);
  EXPECT_EQ(PutSetObjBlock(4, 3, MakeCell(tag::Number, 3)), 1);
  // Index 65535 is refused without effect, as the size of 3 below confirms.
  EXPECT_EQ(PutSetObjBlock(4, 65535, MakeCell(tag::Number, 3)), 0);
  EXPECT_EQ(GetSetSize(4), 3);
  EXPECT_EQ(KV_GetLenOfSet(4), 3);
  EXPECT_EQ(SetText(4), "1, \"abc\", 3");
  EXPECT_EQ(SetText(4, 2, 1), "\"abc\"");
  // Asking for five elements from the second gives the two that exist.
  EXPECT_EQ(SetText(4, 2, 5), "\"abc\", 3");

  TOperandCell out{};
  // The result tells whether the cell holds a string, not whether the read worked: the number cell
  // further down returns 0 although its value is delivered.
  EXPECT_EQ(GetSetObjBlock(4, 2, &out), 1);
  EXPECT_EQ(out.Tag, tag::String);
  EXPECT_EQ(HeapStrView(out.HeapStr()), "abc");
  EXPECT_NE(out.HeapStr(), text);
  // Reading makes a new string that belongs to the caller, so it needs its own dispose.
  HeapStrDispose(out.HeapStr());
  EXPECT_EQ(GetSetObjBlock(4, 3, &out), 0);
  EXPECT_EQ(out.Number(), 3);

  // A full pool frees the caller's string and sets error 5.
  stores_->SetPoolCounter = TSetsStores::kPoolFull;
  s.SetHeapStr(HeapStrNew("lost"));
  // In this failing case the string passed in is gone and must not be disposed of by the caller,
  // whereas after a successful call the caller still owns its string.
  EXPECT_EQ(PutSetObjBlock(4, 4, s), 0);
  EXPECT_EQ(ErrorByte, 5);
  EXPECT_EQ(GetSetSize(4), 3);
  HeapStrDispose(text);
}

TEST_F(SetsExportsTest, PoolIsEmptiedWhenNoProgramSetHoldsStrings) {
  TOperandCell s{};
  s.Tag = tag::String;
  PHeapStr text = HeapStrNew("x");
  s.SetHeapStr(text);
  PutSetObjBlock(1, 1, s);
  PutSetObjBlock(2, 1, s);
  PutSetObjBlock(-3, 1, s);  // internal sets keep their strings in pool -2
  // Sets 1 and 2 share one pool, so it counts two entries; set -3 counts in the other pool.
  EXPECT_EQ(stores_->SetPoolCounter, 2);
  EXPECT_EQ(stores_->StructPoolCounter, 1);
  SetErase(1);
  // Set 2 still holds a string, so both entries stay, even the one that belonged to the erased set
  // 1. The pool is emptied as a whole, not entry by entry.
  SetsPoolCheck(*stores_);
  EXPECT_EQ(stores_->SetPoolCounter, 2);
  EXPECT_EQ(SetText(2), "\"x\"");
  SetErase(2);
  SetsPoolCheck(*stores_);
  EXPECT_EQ(stores_->SetPoolCounter, 0);
  // The pool set is emptied but remains declared, ready for the next string.
  EXPECT_EQ(stores_->Sets->FindSet(-1)->Count, 0);
  EXPECT_EQ(SetText(-3), "\"x\"");
  HeapStrDispose(text);
}

TEST_F(SetsExportsTest, SetTextGroupsAndLength) {
  // A Point cell takes the next three number cells and shows two of them, so the 0 after -2 does
  // not appear; a Line cell shows all three. A cell of another code is written with its code and
  // number, and a typed variable as the bare number.
  const TOperandCell cells[] = {MakeCell(op::Point, 0),  MakeCell(tag::Number, 1.5), MakeCell(tag::Number, -2),  MakeCell(tag::Number, 0),
                                MakeCell(op::Line, 0),  MakeCell(tag::Number, 1),   MakeCell(tag::Number, 2),   MakeCell(tag::Number, 3),
                                MakeCell(op::X, 0.25), MakeCell(tag::TypedVariable, 8)};
  for (int i = 0; i < 10; ++i) ASSERT_EQ(PutSetObjBlock(6, i + 1, cells[i]), 1);
  EXPECT_EQ(SetText(6), "P(1.5,-2), L(1,2,3), (Code:5, Num:0.25), 8");
  // 200 entries of "12345, " would make about 1400 characters; the text is cut at 255.
  for (int i = 1; i <= 200; ++i) PutSetObjBlock(7, i, MakeCell(tag::Number, 12345));
  const std::string t = SetText(7);
  EXPECT_EQ(t.size(), 255u);
  EXPECT_EQ(t.substr(0, 14), "12345, 12345, ");
  EXPECT_EQ(SetText(99), "");
}

TEST_F(SetsExportsTest, RawElementsFreeIdAndErase) {
  stores_->Sets->NewSet(1, 4);
  const int32_t v = 42;
  EXPECT_EQ(PutSetEl(1, 0, &v), 1);
  // 70000 does not fit the 16-bit index of the store. It is refused, not wrapped round to 70000 -
  // 65536 = 4464.
  EXPECT_EQ(PutSetEl(1, 70000, &v), 0);
  int32_t w = 0;
  EXPECT_EQ(GetSetEl(1, 1, &w), 1);
  EXPECT_EQ(w, 42);
  // Reading past Count returns 0 and leaves ErrorByte at 0, whereas GetElement of the store itself
  // would set 52.
  EXPECT_EQ(GetSetEl(1, 2, &w), 0);
  EXPECT_EQ(ErrorByte, 0);
  EXPECT_EQ(SetFreeId(), 2);
  EXPECT_EQ(SetErase(1), 1);
  EXPECT_EQ(GetSetSize(1), 0);
  EXPECT_EQ(stores_->Sets->FindSet(1), nullptr);
  // Erasing removed the declaration too, so 1 is again the lowest free identifier.
  EXPECT_EQ(SetFreeId(), 1);
}

class RecordCopyTest : public SetsExportsTest {
 protected:
  // A record of an INTEGER named N and a six-character STRING named T; Put and Get work on N
  // alone.
  void Define(int32_t id) { structs_->NewStruct(id, 2, {StructField("N", kFieldInteger), StructField("T", kFieldString, 1, 6)}); }
  void Put(int32_t id, int32_t index, int32_t n) {
    const ShortString f("N");
    ASSERT_EQ(PutStructFldInt(id, index, &f, n, 1), 1);
  }
  // Returns -1 if the read is refused. A record past Count is created by the read and gives 0.
  int32_t Get(int32_t id, int32_t index) {
    const ShortString f("N");
    int32_t v = -1;
    GetStructFldInt(id, index, &f, &v, 1);
    return v;
  }
};

TEST_F(RecordCopyTest, OverlappingRangesOfOneStructure) {
  struct Case {
    int32_t to, from, count;
    std::vector<int32_t> after;  // records 1..5
  };
  // The arguments run target first: 2, 1, 3 copies records 1 to 3 onto 2 to 4. Going forward there
  // would spread the first value and give 1, 1, 1, 1, 5, so the order of copying matters. The last
  // case writes up to record 6 and thereby makes the structure longer.
  const Case cases[] = {
      {2, 1, 3, {1, 1, 2, 3, 5}},  // target after the source: copied from the end
      {1, 2, 3, {2, 3, 4, 4, 5}},  // target before the source
      {3, 3, 2, {1, 2, 3, 4, 5}},  // the same records: nothing
      {4, 1, 3, {1, 2, 3, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    // Each case needs the values 1 to 5 afresh; in the first round there is no structure 1 yet to
    // delete.
    structs_->DeleteStruct(1);
    Define(1);
    for (int i = 1; i <= 5; ++i) Put(1, i, i);
    EXPECT_EQ(SetsCopyRecords(*stores_, 1, c.to, 1, c.from, c.count), 0);
    for (size_t i = 0; i < c.after.size(); ++i)
      EXPECT_EQ(Get(1, static_cast<int32_t>(i + 1)), c.after[i]) << c.to << "<-" << c.from << " at " << i + 1;
  }
}

TEST_F(RecordCopyTest, FieldsCopyWhileTheyMatch) {
  Define(1);
  // Same first field, a STRING of another length, then a field the source lacks.
  structs_->NewStruct(2, 3, {StructField("N", kFieldInteger), StructField("T", kFieldString, 1, 3), StructField("Z", kFieldReal)});
  structs_->NewStruct(3, 2, {StructField("N", kFieldInteger), StructField("U", kFieldString, 1, 6)});
  Put(1, 1, 77);
  const ShortString t("T"), text("ABCDEF");
  PutStructFldStr(1, 1, &t, &text, 1);
  const ShortString z("Z");
  // A value that the copy must leave alone, as the source has no field Z.
  PutStructFldReal(2, 1, &z, 9.5, 1);
  EXPECT_EQ(SetsCopyRecords(*stores_, 2, 1, 1, 1, 1), 0);
  EXPECT_EQ(Get(2, 1), 77);
  // Name and kind match, so the text is copied and cut from six characters to the three that the
  // target holds.
  EXPECT_EQ(StructText(2, 1, "T"), "\"ABC\"");
  EXPECT_EQ(StructText(2, 1, "Z"), "9.5");
  PutStructFldStr(3, 1, &t, &text, 1);
  EXPECT_EQ(SetsCopyRecords(*stores_, 3, 1, 1, 1, 1), 0);
  EXPECT_EQ(Get(3, 1), 77);
  EXPECT_EQ(StructText(3, 1, "U"), "\"\"");  // other name: the copy ends before it
}

TEST_F(RecordCopyTest, SetReferencesCopyTheirSets) {
  structs_->NewStruct(1, 1, {StructField("S", kFieldSetRef)});
  // The source references set -3 with two cells.
  stores_->InternalSetCounter = -3;
  // Set -3 stands for an internal set made earlier, with the counter placed to match, so the next
  // one created gets -4.
  stores_->Sets->NewSet(-3, 10);
  TOperandCell c = MakeCell(tag::Number, 4);
  stores_->Sets->PutElement(-3, 1, &c);
  c = MakeCell(tag::Number, 5);
  stores_->Sets->PutElement(-3, 2, &c);
  TVMAPageEntry* e = nullptr;
  uint8_t* rec = structs_->ElementAddress(1, 1, &e);
  // A reference is stored as a 16-bit set identifier, which also limits how many internal sets
  // there can be.
  const int16_t ref = -3;
  std::memcpy(rec, &ref, 2);
  e->State = TVMA::kPageModified;

  EXPECT_EQ(SetsCopyRecords(*stores_, 1, 2, 1, 1, 1), 0);
  // The target gets a set of its own in place of the number -3, so a later change to one record's
  // set does not show in the other.
  EXPECT_EQ(StructText(1, 2, "S"), "Set:-4");
  EXPECT_EQ(SetText(-4), "4, 5");
  // A second copy empties the target's set first.
  stores_->Sets->Truncate(-3, 2);
  EXPECT_EQ(SetsCopyRecords(*stores_, 1, 2, 1, 1, 1), 0);
  EXPECT_EQ(SetText(-4), "4");
  // No identifier left.
  stores_->InternalSetCounter = -32767;
  // The result 20 reports that identifiers have run out. The new record then holds the reference 0
  // and does not share the source's set.
  EXPECT_EQ(SetsCopyRecords(*stores_, 1, 3, 1, 1, 1), 20);
  EXPECT_EQ(StructText(1, 3, "S"), "Set:0");
}

}  // namespace
}  // namespace kv
