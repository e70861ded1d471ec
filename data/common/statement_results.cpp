/*
 * Puts a statement's outcome where the program finds it: a value in the statement word's bus cell,
 * or a list as the elements of a program set. A value is written with ReturnNumberAt or
 * ReturnTextAt, and FinishStatement then frees the operands behind it and sets the bus end. The
 * list functions share ErrorByte with the set heap, so their helpers save and restore it and tell
 * of failure through their results instead.
 */
#include "data/common/statement_results.h"

#include <algorithm>
#include <cstring>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/operand_bus.h"

namespace kv::data {

void ReturnNumberAt(int wordCell, double value) { OperandBus.Cells[wordCell] = MakeCell(tag::Number, value); }

void ReturnTextAt(int wordCell, const std::string& text) {
  TOperandCell c{};
  c.Tag = tag::String;
  c.SetHeapStr(HeapStrNew(text));
  OperandBus.Cells[wordCell] = c;
}

// The word's own cell is left out of the freeing, so a value written there before the call stays.
// With the word in cell 5 and operands up to cell 8, cells 6 to 8 are freed and the end becomes 6
// with a result, 5 without.
void FinishStatement(int wordCell, int lastCell, bool hasResult) {
  TOperandBus& bus = OperandBus;
  // Strings the statement did not take are its own to free.
  BusFreeCells(wordCell + 1, lastCell);
  if (hasResult) {
    bus.Cells[wordCell + 1].Tag = 0;
    bus.BusAddress[wordCell] = nullptr;
    bus.BusElementType[wordCell] = 0;
    bus.SetArgEnd(wordCell + 1);
  } else {
    bus.SetArgEnd(wordCell);
  }
}

namespace {

// The set emptied (it keeps its element size) or declared with 10-byte elements.
TSetDesc* EmptySet(SetHeap& heap, int32_t setId) {
  const uint8_t saved = ErrorByte;
  if (heap.FindSet(setId)) heap.Truncate(setId, 1);
  else heap.NewSet(setId, sizeof(TOperandCell));
  TSetDesc* d = heap.FindSet(setId);
  ErrorByte = saved;
  return d;
}

}  // namespace

// Element `index` of the set := the cell, padded to the set's element size.
static bool PutCell(SetHeap& heap, int32_t setId, uint16_t index, const TOperandCell& cell, std::vector<uint8_t>& element) {
  const uint8_t saved = ErrorByte;
  std::fill(element.begin(), element.end(), 0);
  std::memcpy(element.data(), &cell, sizeof cell);
  // Cleared so that a non-zero byte after the put can only come from this put.
  ErrorByte = 0;
  const uint16_t put = heap.PutElement(setId, index, element.data());
  const bool ok = ErrorByte == 0 && put != 0;
  ErrorByte = saved;
  return ok;
}

bool NumbersToSet(int32_t setId, const std::vector<double>& numbers) {
  TSetsStores* stores = SetsStores();
  if (!stores || !stores->Sets) return false;
  SetHeap& heap = *stores->Sets;
  TSetDesc* d = EmptySet(heap, setId);
  if (!d) return false;
  // At least one cell long, because PutCell copies a whole cell into it whatever the set's element
  // size.
  std::vector<uint8_t> element(std::max<size_t>(d->ElemSize, sizeof(TOperandCell)), 0);
  uint16_t index = 0;
  for (double v : numbers) {
    TOperandCell cell{};
    cell.Tag = tag::Number;
    cell.SetNumber(v);
    if (!PutCell(heap, setId, ++index, cell, element)) return false;
  }
  return true;
}

bool NamesToSet(int32_t setId, const std::vector<std::string>& names) {
  TSetsStores* stores = SetsStores();
  if (!stores || !stores->Sets) return false;
  SetHeap& heap = *stores->Sets;
  TSetDesc* d = EmptySet(heap, setId);
  if (!d) return false;
  std::vector<uint8_t> element(std::max<size_t>(d->ElemSize, sizeof(TOperandCell)), 0);
  uint16_t index = 0;
  for (const std::string& name : names) {
    const uint16_t at = SetsPoolPut(*stores, SetsPoolFor(setId), name);
    if (at == 0) return false;
    TOperandCell cell{};
    cell.Tag = tag::String;
    // The pool index keeps its 16 bits through the cast: 40000 is stored as -25536.
    cell.SetWord(0, static_cast<int16_t>(at));
    if (!PutCell(heap, setId, ++index, cell, element)) return false;
    if (TSetDesc* now = heap.FindSet(setId)) now->HasStrings = 1;
  }
  return true;
}

}  // namespace kv::data
