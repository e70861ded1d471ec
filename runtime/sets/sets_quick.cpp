// TOSET and SET in the forms loops use most, without the statement's general reading of its
// operands: on the bus as the dispatcher meets them, and as the decoded form's plan of a
// statement gives them. Whatever these do not take on runs through the statements in
// sets_module.cpp.
#include <algorithm>
#include <climits>
#include <cstddef>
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

// A number as the element of `size` bytes at p: its cell (a variable's value is stored as the
// value), cut to the size or padded with zeros.
[[gnu::always_inline]] inline void PutNumberElement(uint8_t* p, uint16_t size, double number) {
  if (size >= sizeof(TOperandCell)) {
    const int16_t t = tag::Number;
    std::memcpy(p + offsetof(TOperandCell, Tag), &t, sizeof t);
    std::memcpy(p + offsetof(TOperandCell, Payload), &number, sizeof number);
    std::memset(p + sizeof(TOperandCell), 0, size - sizeof(TOperandCell));
    return;
  }
  const TOperandCell cell = MakeCell(tag::Number, number);
  std::memcpy(p, &cell, size);
}

// The element of `size` bytes at p as a cell: what it holds of one, zeros for the rest.
TOperandCell ElementCell(const uint8_t* p, uint16_t size) {
  TOperandCell c{};
  std::memcpy(&c, p, std::min<size_t>(size, sizeof c));
  return c;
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
  PutNumberElement(p, d->ElemSize, c[end].Number());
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
  out = ElementCell(p, d->ElemSize);
  return !(out.Tag == tag::String || tag::IsStringVariable(out.Tag));
}

// A plan's cells are known before the run but for the values of variables: where the set's
// number is read (Data[0] the number itself when the statement fixes it, else Data[1] where
// its operand is, as PlanNumberAt tells it), the start or element (Data[2], kNoOperand: none)
// and the value (Data[3]).
constexpr int32_t kNoOperand = INT32_MIN;

// An operand a plan reads as a number: a number or a number variable.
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
    plan.Data[1] = PlanNumberAt(cells, pos++);
    return true;
  }
  int64_t n = 0;
  if (!RoundedIn(fixed, 1, kMaxId, n)) return false;
  plan.Data[0] = static_cast<int32_t>(n);
  return true;
}

// How a plan's run reads a number operand as a set number or element: rounded as the
// statement rounds it, or (the common case, which needs no call) only a whole number, the
// rest left to the rounded way.
enum class TRead { Rounded, Whole };

template <TRead Read>
[[gnu::always_inline]] inline bool NumberIn(double v, int64_t lo, int64_t hi, int64_t& out) {
  return Read == TRead::Rounded ? RoundedIn(v, lo, hi, out) : WholeIn(v, lo, hi, out);
}

// The heap and the number of the set a plan names: false where there is none.
template <TRead Read>
[[gnu::always_inline]] inline bool PlannedSetNumber(const TModulePlan& plan, const TOperandCell* cells,
                                                    const double* frame, SetHeap*& heap, int32_t& number) {
  TSetsStores* stores = SetsStores();
  if (!stores) return false;
  int64_t n = plan.Data[0];
  if (n == 0 && !NumberIn<Read>(PlannedNumber(cells, frame, plan.Data[1]), 1, kMaxId, n)) return false;
  heap = stores->Sets.get();
  number = static_cast<int32_t>(n);
  return true;
}

// The element TOSET n [, start] writes: the start given (0 is 1), else the one after the
// last; false past the last index a set has.
template <TRead Read>
[[gnu::always_inline]] inline bool ToSetIndex(const TModulePlan& plan, const TOperandCell* cells, const double* frame,
                                              const TSetDesc& d, int64_t& index) {
  if (plan.Data[2] != kNoOperand) {
    // A start of 0 is taken as 1: the whole way leaves it to the rounded one.
    const int64_t lowest = Read == TRead::Whole ? 1 : 0;
    if (!NumberIn<Read>(PlannedNumber(cells, frame, plan.Data[2]), lowest, static_cast<int64_t>(kMaxIndex), index))
      return false;
    if (Read == TRead::Rounded) index = std::max<int64_t>(index, 1);
    return true;
  }
  index = int64_t{d.Count} + 1;
  return index <= kMaxIndex;
}

// TOSET n [, start] ; value, wherever the set and its element lie.
[[gnu::noinline]] bool ToSetAnywhere(const TModulePlan& plan, const TOperandCell* cells, const double* frame,
                                     TOperandCell& result) {
  SetHeap* heap;
  int32_t n;
  if (!PlannedSetNumber<TRead::Rounded>(plan, cells, frame, heap, n)) return false;
  TSetDesc* d = heap->FindSet(n);
  int64_t index;
  if (!d || !ToSetIndex<TRead::Rounded>(plan, cells, frame, *d, index)) return false;
  uint8_t* p = heap->WritePlace(*d, static_cast<uint16_t>(index));
  if (!p) return false;
  PutNumberElement(p, d->ElemSize, PlannedNumber(cells, frame, plan.Data[3]));
  result.Tag = 0;
  return true;
}

// Whether SET gives element c back as it stands: strings are made by the statement, and a
// value the call's end would take for an argument list or a call, or one that reads as no
// value, goes the usual way too.
bool SetGivesAsItStands(const TOperandCell& c) {
  return !(c.Tag == 0 || c.Tag == tag::String || tag::IsStringVariable(c.Tag) || c.Tag == tag::OpenArgList ||
           c.Tag == tag::ModuleCall);
}

// SET n, i, wherever the set and its element lie.
[[gnu::noinline]] bool SetElementAnywhere(const TModulePlan& plan, const TOperandCell* cells, const double* frame,
                                          TOperandCell& result) {
  SetHeap* heap;
  int32_t n;
  int64_t first;
  if (!PlannedSetNumber<TRead::Rounded>(plan, cells, frame, heap, n) ||
      !RoundedIn(PlannedNumber(cells, frame, plan.Data[2]), 0, static_cast<int64_t>(kMaxIndex), first))
    return false;
  first = std::max<int64_t>(first, 1);
  TSetDesc* d = heap->FindSet(n);
  if (!d || first > d->Count) return false;
  const uint8_t* p = heap->ReadPlace(*d, static_cast<uint16_t>(first));
  if (!p) return false;
  const TOperandCell c = ElementCell(p, d->ElemSize);
  if (!SetGivesAsItStands(c)) return false;
  result = c;
  return true;
}

// The set the heap found last, where the plan names it with a whole number: nullptr where
// FindSet has more to do.
[[gnu::always_inline]] inline TSetDesc* LastSet(const TModulePlan& plan, const TOperandCell* cells, const double* frame,
                                                SetHeap*& heap) {
  int32_t n;
  return PlannedSetNumber<TRead::Whole>(plan, cells, frame, heap, n) ? heap->FoundLast(n) : nullptr;
}

// TOSET n [, start] ; value: the common case (the set found last, its elements of one cell,
// whole numbers, the element's page in memory) without a call; anything else as
// ToSetAnywhere does it.
bool PlannedToSet(const TModulePlan& plan, const TOperandCell* cells, const double* frame, TOperandCell& result) {
  SetHeap* heap = nullptr;
  TSetDesc* d = LastSet(plan, cells, frame, heap);
  int64_t index;
  uint8_t* p;
  if (!d || d->ElemSize != sizeof(TOperandCell) || !ToSetIndex<TRead::Whole>(plan, cells, frame, *d, index) ||
      !heap->WritePlaceInMemory(*d, static_cast<uint16_t>(index), p))
    return ToSetAnywhere(plan, cells, frame, result);
  PutNumberElement(p, sizeof(TOperandCell), PlannedNumber(cells, frame, plan.Data[3]));
  result.Tag = 0;
  return true;
}

// SET n, i: the common case as PlannedToSet's, of an element that is a plain number; anything
// else as SetElementAnywhere does it.
bool PlannedSetElement(const TModulePlan& plan, const TOperandCell* cells, const double* frame, TOperandCell& result) {
  SetHeap* heap = nullptr;
  TSetDesc* d = LastSet(plan, cells, frame, heap);
  int64_t first;
  const uint8_t* p;
  if (!d || d->ElemSize != sizeof(TOperandCell) ||
      !WholeIn(PlannedNumber(cells, frame, plan.Data[2]), 1, d->Count, first) ||
      !heap->ReadPlaceInMemory(*d, static_cast<uint16_t>(first), p))
    return SetElementAnywhere(plan, cells, frame, result);
  int16_t t;
  std::memcpy(&t, p + offsetof(TOperandCell, Tag), sizeof t);
  if (t != tag::Number) [[unlikely]]
    return SetElementAnywhere(plan, cells, frame, result);
  std::memcpy(&result, p, sizeof result);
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
    plan.Data[2] = kNoOperand;
    if (pos <= end && IsNumberCell(cells[pos])) plan.Data[2] = PlanNumberAt(cells, pos++);
    if (pos + 1 != end || cells[pos].Tag != kSemicolon || !IsNumberCell(cells[end])) return;
    plan.Data[3] = PlanNumberAt(cells, end);
    plan.Run = PlannedToSet;
  } else if (cells[0].Tag == kWordSet) {
    if (pos != end || !IsNumberCell(cells[pos])) return;
    plan.Data[2] = PlanNumberAt(cells, pos);
    plan.Run = PlannedSetElement;
    plan.Reads = true;
  }
}

}  // namespace kv::sets
