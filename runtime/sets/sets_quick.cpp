// TOSET and SET in the forms loops use most, without the statement's general reading of its
// operands. Whatever these do not take on runs through the statements in sets_module.cpp.
#include <algorithm>
#include <cstring>

#include "runtime/sets/sets_statement.h"

namespace kv::sets {

// TOSET n [, start] ; value   with a number value, into a set that exists.
bool QuickToSet(TSetsStores& stores, int word, int end) {
  TOperandBus& bus = OperandBus;
  int pos = word + 1;
  double number;
  int64_t n = 0, start = 0;
  if (!WordNumber(word, true, pos, end, number) || !RoundedIn(number, 1, kMaxId, n)) return false;
  const bool haveStart = pos <= end && BusCellIsNumber(pos);
  if (haveStart && !RoundedIn(bus.Cells[pos++].Number(), 0, static_cast<int64_t>(kMaxIndex), start)) return false;
  if (pos + 1 != end || bus.Cells[pos].Tag != kSemicolon || !BusCellIsNumber(end)) return false;
  SetHeap& heap = *stores.Sets;
  TSetDesc* d = heap.FindSet(static_cast<int32_t>(n));
  if (!d) return false;
  const int64_t index = haveStart ? std::max<int64_t>(start, 1) : int64_t{d->Count} + 1;
  if (index > kMaxIndex) return false;
  uint8_t* p = heap.WritePlace(*d, static_cast<uint16_t>(index));
  if (!p) return false;
  // A variable's value is stored as the value.
  const TOperandCell cell = MakeCell(tag::Number, bus.Cells[end].Number());
  if (d->ElemSize >= sizeof cell) {
    std::memcpy(p, &cell, sizeof cell);
    if (d->ElemSize > sizeof cell) std::memset(p + sizeof cell, 0, d->ElemSize - sizeof cell);
  } else {
    std::memcpy(p, &cell, d->ElemSize);
  }
  bus.SetArgEnd(bus.ArgBase());
  return true;
}

// SET n, i   (SET(n, i) as a function) of an element that is no string.
bool QuickSetElement(TSetsStores& stores, int word, int end) {
  TOperandBus& bus = OperandBus;
  if (word > kLastResultCell) return false;
  int pos = word + 1;
  double number;
  int64_t n = 0, first = 0;
  if (!WordNumber(word, true, pos, end, number) || !RoundedIn(number, 1, kMaxId, n)) return false;
  if (pos != end || !BusCellIsNumber(pos) ||
      !RoundedIn(bus.Cells[pos].Number(), 0, static_cast<int64_t>(kMaxIndex), first))
    return false;
  first = std::max<int64_t>(first, 1);
  SetHeap& heap = *stores.Sets;
  TSetDesc* d = heap.FindSet(static_cast<int32_t>(n));
  if (!d || first > d->Count) return false;
  const uint8_t* p = heap.ReadPlace(*d, static_cast<uint16_t>(first));
  if (!p) return false;
  TOperandCell c{};
  if (d->ElemSize >= sizeof c)
    std::memcpy(&c, p, sizeof c);
  else
    std::memcpy(&c, p, d->ElemSize);
  if (c.Tag == tag::String || tag::IsStringVariable(c.Tag)) return false;
  bus.Cells[word] = c;
  bus.BusAddress[word] = nullptr;
  bus.BusElementType[word] = 0;
  bus.Cells[word + 1].Tag = 0;
  bus.SetArgEnd(word + 1);
  return true;
}

}  // namespace kv::sets
