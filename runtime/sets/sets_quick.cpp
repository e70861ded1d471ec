// TOSET and SET in the forms loops use most, without the statement's general reading of its
// operands: on the bus as the dispatcher meets them, and as the decoded form's plan of a
// statement gives them. Whatever these do not take on runs through the statements in
// sets_module.cpp.
#include <algorithm>
#include <cstring>

#include "runtime/sets/sets_statement.h"
#include "runtime/vm/module_table.h"

namespace kv::sets {

namespace {

// The statement's cells on the bus.
struct TBusCells {
  const TOperandCell& operator[](int i) const { return OperandBus.Cells[i]; }
  bool IsNumber(int i) const { return BusCellIsNumber(i); }
};

// WordNumber of the cells `c`.
template <class C>
bool WordNumberOf(const C& c, int word, int& pos, int end, double& v) {
  const TOperandCell& w = c[word];
  const bool numberNext = pos <= end && c.IsNumber(pos);
  if (w.HasOperand() && !(w.Number() == 0 && numberNext)) {
    v = w.Number();
    return true;
  }
  if (!numberNext) return false;
  v = c[pos++].Number();
  return true;
}

// TOSET n [, start] ; value   with a number value, into a set that exists.
template <class C>
bool ToSetOne(TSetsStores& stores, const C& c, int word, int end) {
  int pos = word + 1;
  double number;
  int64_t n = 0, start = 0;
  if (!WordNumberOf(c, word, pos, end, number) || !RoundedIn(number, 1, kMaxId, n)) return false;
  const bool haveStart = pos <= end && c.IsNumber(pos);
  if (haveStart && !RoundedIn(c[pos++].Number(), 0, static_cast<int64_t>(kMaxIndex), start)) return false;
  if (pos + 1 != end || c[pos].Tag != kSemicolon || !c.IsNumber(end)) return false;
  SetHeap& heap = *stores.Sets;
  TSetDesc* d = heap.FindSet(static_cast<int32_t>(n));
  if (!d) return false;
  const int64_t index = haveStart ? std::max<int64_t>(start, 1) : int64_t{d->Count} + 1;
  if (index > kMaxIndex) return false;
  uint8_t* p = heap.WritePlace(*d, static_cast<uint16_t>(index));
  if (!p) return false;
  // A variable's value is stored as the value.
  const TOperandCell cell = MakeCell(tag::Number, c[end].Number());
  if (d->ElemSize >= sizeof cell) {
    std::memcpy(p, &cell, sizeof cell);
    if (d->ElemSize > sizeof cell) std::memset(p + sizeof cell, 0, d->ElemSize - sizeof cell);
  } else {
    std::memcpy(p, &cell, d->ElemSize);
  }
  return true;
}

// SET n, i   of an element that is no string: the element in `out`.
template <class C>
bool ElementOf(TSetsStores& stores, const C& c, int word, int end, TOperandCell& out) {
  int pos = word + 1;
  double number;
  int64_t n = 0, first = 0;
  if (!WordNumberOf(c, word, pos, end, number) || !RoundedIn(number, 1, kMaxId, n)) return false;
  if (pos != end || !c.IsNumber(pos) || !RoundedIn(c[pos].Number(), 0, static_cast<int64_t>(kMaxIndex), first))
    return false;
  first = std::max<int64_t>(first, 1);
  SetHeap& heap = *stores.Sets;
  TSetDesc* d = heap.FindSet(static_cast<int32_t>(n));
  if (!d || first > d->Count) return false;
  const uint8_t* p = heap.ReadPlace(*d, static_cast<uint16_t>(first));
  if (!p) return false;
  out = TOperandCell{};
  if (d->ElemSize >= sizeof out)
    std::memcpy(&out, p, sizeof out);
  else
    std::memcpy(&out, p, d->ElemSize);
  return !(out.Tag == tag::String || tag::IsStringVariable(out.Tag));
}

// A plan's cells are known before the run but for the values of variables: which operand
// gives the set's number (Data[0] the number itself when the statement fixes it, else Data[1]
// the operand), the start or element (Data[2], 0: none) and the value (Data[3]).
bool IsNumberCell(const TOperandCell& c) {
  const int t = c.Tag;
  return t == tag::Number || (t >= tag::LastErrorNumber && !BusTagIsTyped(t));
}

// Where the set's number comes from in cells 0.. (the word, then the operand after it), as
// WordNumber takes it; false when the statement is left to the dispatcher.
bool PlanSetNumber(const TOperandCell* cells, int count, int& pos, TModulePlan& plan) {
  const TOperandCell& w = cells[0];
  const bool numberNext = count > 1 && IsNumberCell(cells[1]);
  pos = 1;
  double fixed;
  if (w.HasOperand() && !(w.Number() == 0 && numberNext)) {
    fixed = w.Number();
  } else if (!numberNext) {
    return false;
  } else if (cells[1].Tag == tag::Number) {
    fixed = cells[pos++].Number();
  } else {
    plan.Data[1] = pos++;
    return true;
  }
  int64_t n = 0;
  if (!RoundedIn(fixed, 1, kMaxId, n)) return false;
  plan.Data[0] = static_cast<int32_t>(n);
  return true;
}

// The heap and the number of the set a plan names: false where there is none.
[[gnu::always_inline]] inline bool PlannedSetNumber(const TModulePlan& plan, const TOperandCell* cells,
                                                    SetHeap*& heap, int32_t& number) {
  TSetsStores* stores = SetsStores();
  if (!stores) return false;
  int64_t n = plan.Data[0];
  if (n == 0 && !RoundedIn(cells[plan.Data[1]].Number(), 1, kMaxId, n)) return false;
  heap = stores->Sets.get();
  number = static_cast<int32_t>(n);
  return true;
}

// The heap and the set a plan names, as they stand now: false where there is none.
[[gnu::always_inline]] inline bool PlannedSet(const TModulePlan& plan, const TOperandCell* cells, SetHeap*& heap,
                                              TSetDesc*& d) {
  int32_t n;
  if (!PlannedSetNumber(plan, cells, heap, n)) return false;
  d = heap->FindSet(n);
  return d != nullptr;
}

// Whether SET gives element c back as it stands: strings are made by the statement, and a
// value the call's end would take for an argument list or a call, or one that reads as no
// value, goes the usual way too.
[[gnu::always_inline]] inline bool SetGivesAsItStands(const TOperandCell& c) {
  return !(c.Tag == 0 || c.Tag == tag::String || tag::IsStringVariable(c.Tag) || c.Tag == tag::OpenArgList ||
           c.Tag == tag::ModuleCall);
}

// The element TOSET n [, start] writes: the start given (0 is 1), else the one after the
// last; false past the last index a set has.
[[gnu::always_inline]] inline bool ToSetIndex(const TModulePlan& plan, const TOperandCell* cells, const TSetDesc& d,
                                              int64_t& index) {
  if (plan.Data[2]) {
    if (!RoundedIn(cells[plan.Data[2]].Number(), 0, static_cast<int64_t>(kMaxIndex), index)) return false;
    index = std::max<int64_t>(index, 1);
    return true;
  }
  index = int64_t{d.Count} + 1;
  return index <= kMaxIndex;
}

// TOSET n [, start] ; value, wherever the set and its element lie.
[[gnu::noinline]] bool ToSetAnywhere(const TModulePlan& plan, const TOperandCell* cells, TOperandCell& result) {
  SetHeap* heap;
  TSetDesc* d;
  if (!PlannedSet(plan, cells, heap, d)) return false;
  int64_t index;
  if (!ToSetIndex(plan, cells, *d, index)) return false;
  uint8_t* p = heap->WritePlace(*d, static_cast<uint16_t>(index));
  if (!p) return false;
  // A variable's value is stored as the value.
  const TOperandCell cell = MakeCell(tag::Number, cells[plan.Data[3]].Number());
  const uint16_t size = d->ElemSize;
  if (size == sizeof cell) {
    std::memcpy(p, &cell, sizeof cell);
  } else if (size > sizeof cell) {
    std::memcpy(p, &cell, sizeof cell);
    std::memset(p + sizeof cell, 0, size - sizeof cell);
  } else {
    std::memcpy(p, &cell, size);
  }
  result.Tag = 0;
  return true;
}

// SET n, i, wherever the set and its element lie.
[[gnu::noinline]] bool SetElementAnywhere(const TModulePlan& plan, const TOperandCell* cells, TOperandCell& result) {
  SetHeap* heap;
  TSetDesc* d;
  int64_t first;
  if (!PlannedSet(plan, cells, heap, d) ||
      !RoundedIn(cells[plan.Data[2]].Number(), 0, static_cast<int64_t>(kMaxIndex), first))
    return false;
  first = std::max<int64_t>(first, 1);
  if (first > d->Count) return false;
  const uint8_t* p = heap->ReadPlace(*d, static_cast<uint16_t>(first));
  if (!p) return false;
  TOperandCell c;
  if (d->ElemSize >= sizeof c) {
    std::memcpy(&c, p, sizeof c);
  } else {
    c = TOperandCell{};
    std::memcpy(&c, p, d->ElemSize);
  }
  if (!SetGivesAsItStands(c)) return false;
  result = c;
  return true;
}


// The set the heap found last, where the plan names it: nullptr where FindSet has more to do.
[[gnu::always_inline]] inline TSetDesc* LastSet(const TModulePlan& plan, const TOperandCell* cells, SetHeap*& heap) {
  int32_t n;
  return PlannedSetNumber(plan, cells, heap, n) ? heap->FoundLast(n) : nullptr;
}

// TOSET n [, start] ; value: the common case (the set found last, its elements of one cell,
// the element's page in memory) without a call; anything else as ToSetAnywhere does it.
bool PlannedToSet(const TModulePlan& plan, const TOperandCell* cells, int, TOperandCell& result) {
  SetHeap* heap = nullptr;
  TSetDesc* d = LastSet(plan, cells, heap);
  if (!d || d->ElemSize != sizeof(TOperandCell)) return ToSetAnywhere(plan, cells, result);
  int64_t index;
  if (!ToSetIndex(plan, cells, *d, index)) return false;
  uint8_t* p = heap->WritePlaceInMemory(*d, static_cast<uint16_t>(index));
  if (!p) return ToSetAnywhere(plan, cells, result);
  // A variable's value is stored as the value.
  const TOperandCell cell = MakeCell(tag::Number, cells[plan.Data[3]].Number());
  std::memcpy(p, &cell, sizeof cell);
  result.Tag = 0;
  return true;
}

// SET n, i: the common case as PlannedToSet's; anything else as SetElementAnywhere does it.
bool PlannedSetElement(const TModulePlan& plan, const TOperandCell* cells, int, TOperandCell& result) {
  SetHeap* heap = nullptr;
  TSetDesc* d = LastSet(plan, cells, heap);
  int64_t first;
  if (!d || d->ElemSize != sizeof(TOperandCell) ||
      !RoundedIn(cells[plan.Data[2]].Number(), 0, static_cast<int64_t>(kMaxIndex), first))
    return SetElementAnywhere(plan, cells, result);
  first = std::max<int64_t>(first, 1);
  if (first > d->Count) return false;
  const uint8_t* p = heap->ReadPlaceInMemory(*d, static_cast<uint16_t>(first));
  if (!p) return SetElementAnywhere(plan, cells, result);
  TOperandCell c;
  std::memcpy(&c, p, sizeof c);
  if (c.Tag != tag::Number && !SetGivesAsItStands(c)) [[unlikely]]
    return false;
  result = c;
  return true;
}

}  // namespace

bool QuickToSet(TSetsStores& stores, int word, int end) {
  if (!ToSetOne(stores, TBusCells{}, word, end)) return false;
  OperandBus.SetArgEnd(OperandBus.ArgBase());
  return true;
}

bool QuickSetElement(TSetsStores& stores, int word, int end) {
  TOperandBus& bus = OperandBus;
  if (word > kLastResultCell) return false;
  TOperandCell c;
  if (!ElementOf(stores, TBusCells{}, word, end, c)) return false;
  bus.Cells[word] = c;
  bus.BusAddress[word] = nullptr;
  bus.BusElementType[word] = 0;
  bus.Cells[word + 1].Tag = 0;
  bus.SetArgEnd(word + 1);
  return true;
}

void PlanStatement(const TOperandCell* cells, int count, TModulePlan& plan) {
  const int end = count - 1;
  int pos = 1;
  if (count < 2 || !PlanSetNumber(cells, count, pos, plan)) return;
  if (cells[0].Tag == kWordToSet) {
    if (pos <= end && IsNumberCell(cells[pos])) plan.Data[2] = pos++;
    if (pos + 1 != end || cells[pos].Tag != kSemicolon || !IsNumberCell(cells[end])) return;
    plan.Data[3] = end;
    plan.Run = PlannedToSet;
  } else if (cells[0].Tag == kWordSet) {
    if (pos != end || !IsNumberCell(cells[pos])) return;
    plan.Data[2] = pos;
    plan.Run = PlannedSetElement;
    plan.Reads = true;
  }
}

}  // namespace kv::sets
