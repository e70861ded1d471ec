#pragma once
// The SETS statement module: numbered sets and structures for programs, over the stores of
// runtime/sets/sets_stores.h. Module 11 of the module table, registered as "SETS".
//
// Function codes at the statement word's cell: 0 start (creates the stores), 44 stop (frees
// them), 100 + keyword code a statement: 101 SET, 102 STRUCT, 103 DEFINE, 104 DISPOSE,
// 105 LENOFSET, 106 TOSET, 107 SORT, 109 FREESID, 118 TYPESET; any other code is error 12.
//
// A word cell carries the number written after the word as its value (STRUCT 5 is one cell:
// tag 102, value 5); a word without a value of its own takes the number in the cell after it.
// Results replace the statement's cells from the word's cell on, ArgEnd is set to the cell
// after them and that cell gets tag 0. A failing statement frees every string operand still on
// the bus and sets ErrorByte to the module's error number.
#include <cstdint>

#include "runtime/image/instruction_codes.h"

namespace kv {

inline constexpr int SetsModuleIndex = module::Sets;

namespace sets {
// The statement words (the translator calls SET, STRUCT, LENOFSET and TYPESET as functions).
enum : int16_t {
  kWordSet = 101,
  kWordStruct = 102,
  kWordDefine = 103,
  kWordDispose = 104,
  kWordLenOfSet = 105,
  kWordToSet = 106,
  kWordSort = 107,
  kWordFreesId = 109,
  kWordTypeSet = 118,
};
}  // namespace sets

void SetsDispatch();
// Claims index 11 of the module table.
void QelRegisterSetsModule();

}  // namespace kv
