#pragma once
// The operands of one SETS statement as the dispatcher's handlers read them (internal to the
// module's files).
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/sets/sets_database.h"
#include "runtime/sets/sets_module.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_args.h"

namespace kv::sets {

// Operand tags the statements look for.
enum : int16_t {
  kColon = 68,
  kSemicolon = 85,
  kWordQuery = 103,
  kWordTabl = 105,
  kWordSize = 108,
  kWordNoType = 110,  // also IN
  kWordReal = 111,
  kWordInteger = 112,
  kWordString = 113,
  kWordPoint = 114,
  kWordLine = 115,
  kWordCircle = 116,
  kWordKontur = 117,
  kWordBase = 130,
  kWordTable = 101,
  kWordGetData = 187,
};

inline constexpr int32_t kMaxId = 32767;       // set and structure numbers
inline constexpr double kMaxIndex = 65534;      // set elements
inline constexpr int kLastResultCell = BusCells - 2;  // results stop below it; the one after is marked

[[noreturn]] inline void Fail(int number) { FailStatement(number); }

// The operands of a statement, and the results it leaves.
struct TStatement : TStatementArgs {
  TStatement(TSetsStores& stores, int word, int end) : TStatementArgs(word, end), Stores(stores) {}
  TSetsStores& Stores;
  std::vector<TOperandCell> Results;

  TOperandBus& Bus() const { return OperandBus; }
  void PushNumber(double v, int16_t t = tag::Number);
  // A result string cell owning a new heap string.
  void PushString(std::string_view text);
};

// The common forms of TOSET (one number into a set that exists) and SET (one element that is
// no string) done in place, as their statements do them; false, with nothing changed, for any
// other form and for any fault, which the statements then meet themselves. `word` is the
// statement word's cell, `end` the last operand.
bool QuickToSet(TSetsStores& stores, int word, int end);
bool QuickSetElement(TSetsStores& stores, int word, int end);
// The decoded form's plans of the same two forms (a TModulePlanner).
void PlanStatement(const TOperandCell* cells, int count, TModulePlan& plan);

// The structure field type of a field-type word: NOTYPE or IN, REAL, INTEGER, STRING, POINT,
// LINE, CIRCLE, KONTUR; 0 for any other operand.
uint8_t FieldTypeOfWord(int16_t word);

// A query (`table` false) or table of the database module by its number: error 29 (no such
// table), 32 (no such query) or 30 (its fields cannot be listed) when it cannot be used.
class TDataset {
 public:
  TDataset(bool table, int32_t number);
  int32_t FieldCount() const { return Count; }
  std::string FieldName(int32_t n) const;
  // Structure field type of field n (0: none; DatasetFieldType), STRING lengths in `length`.
  uint8_t FieldType(int32_t n, uint16_t& length) const;
  void FieldValue(tFieldMark& mark, std::string& text, double& value) const;
  bool Eof() const;
  void Next() const;

 private:
  TKbdeServices& Db;
  bool Table;
  int32_t Number;
  int32_t Count = 0;
};

// Handlers in sets_define.cpp and sets_struct_statement.cpp.
void DefineStatement(TStatement& st);
void StructStatement(TStatement& st);

// Structure field type of a dataset field type name (0: none); STRING lengths in `length`.
uint8_t DatasetFieldType(std::string_view typeName, int32_t size, uint16_t& length);

// The next internal set identifier (-3 downward), declared with 10-byte cells; error `err`
// when none is left.
int16_t NewInternalSet(TSetsStores& stores, uint8_t err);
// Stores a value cell (as a program statement gives it) into a set: strings go to the set's
// pool (error 5 when the pool is full, the string freed), number variables become plain
// numbers. The bus cell's string is consumed either way.
void PutValueCell(TSetsStores& stores, int32_t setId, uint16_t index, int busCell);
// A set element as a result cell: pool strings become new heap strings (tag 98).
bool ReadValueCell(TSetsStores& stores, int32_t setId, int64_t index, TOperandCell& out);

}  // namespace kv::sets
