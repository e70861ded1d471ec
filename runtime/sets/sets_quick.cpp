// TOSET and SET in the forms loops use most, without the statement's general reading of its
// operands: on the bus as the dispatcher meets them, and as the decoded form's plan of a
// statement gives them. Whatever these do not take on runs through the statements in
// sets_module.cpp.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <new>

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

// The set the plan names with a whole number: nullptr where there is none, or where the
// number is to be rounded first.
[[gnu::always_inline]] inline TSetDesc* PlannedSet(const TModulePlan& plan, const TOperandCell* cells,
                                                   const double* frame, SetHeap*& heap) {
  int32_t n;
  return PlannedSetNumber<TRead::Whole>(plan, cells, frame, heap, n) ? heap->FindSet(n) : nullptr;
}

// Where a plan of a set its statement numbers itself found the element's page in memory:
// elements First .. Last of set `Set` lie one cell apart, element i at Origin + i cells (the
// address where element 0 would be), while the heap's Layout stays `Layout`. A window for
// writing is onto a page it marked modified, which the page stays while the layout holds; one
// for reading ends at the set's last element then, and a set only loses elements under a new
// layout.
struct TSetWindow {
  uint64_t Layout;
  uintptr_t Origin;
  TSetDesc* Set;
  double First;
  double Last;
};
static_assert(sizeof(TSetWindow) <= sizeof(TModulePlan::Kept) && alignof(TSetWindow) <= 8);

// The plan's window: an implicit-lifetime object in its kept bytes, which hold none while
// they are all zeros (no layout is 0).
TSetWindow& WindowOf(const TModulePlan& plan) { return *std::launder(reinterpret_cast<TSetWindow*>(plan.Kept)); }

// The place of element `v` of the window that holds, where v is a whole number inside it:
// false otherwise.
[[gnu::always_inline]] inline bool WindowPlace(const TSetWindow& w, double v, int32_t& index, uint8_t*& place) {
  if (!(v >= w.First && v <= w.Last)) return false;
  index = static_cast<int32_t>(v);
  if (index != v) return false;
  place = reinterpret_cast<uint8_t*>(w.Origin + static_cast<uintptr_t>(index) * sizeof(TOperandCell));
  return true;
}

// Opens the plan's window onto the page of element `index` of d, at `place`, up to `last`
// where the page ends after it.
void OpenWindow(const TModulePlan& plan, const SetHeap& heap, TSetDesc& d, int64_t index, const uint8_t* place,
                int64_t last) {
  if (plan.Data[0] == 0) return;
  const int64_t first = index - (index - 1) % d.PerPage;
  TSetWindow& w = WindowOf(plan);
  w.Layout = heap.Layout;
  w.Origin = reinterpret_cast<uintptr_t>(place) - static_cast<uintptr_t>(index) * sizeof(TOperandCell);
  w.Set = &d;
  w.First = static_cast<double>(first);
  w.Last = static_cast<double>(std::min<int64_t>({last, first + d.PerPage - 1, static_cast<int64_t>(kMaxIndex)}));
}

// PlannedToSet where the window does not hold the element: elements of one cell, whole
// numbers, the element's page in memory; anything else as ToSetAnywhere does it.
[[gnu::noinline]] bool ToSetOpeningWindow(const TModulePlan& plan, const TOperandCell* cells, const double* frame,
                                          TOperandCell& result) {
  SetHeap* heap = nullptr;
  TSetDesc* d = PlannedSet(plan, cells, frame, heap);
  int64_t index;
  uint8_t* p;
  if (!d || d->ElemSize != sizeof(TOperandCell) || !ToSetIndex<TRead::Whole>(plan, cells, frame, *d, index) ||
      !heap->WritePlaceInMemory(*d, static_cast<uint16_t>(index), p))
    return ToSetAnywhere(plan, cells, frame, result);
  PutNumberElement(p, sizeof(TOperandCell), PlannedNumber(cells, frame, plan.Data[3]));
  OpenWindow(plan, *heap, *d, index, p, static_cast<int64_t>(kMaxIndex));
  result.Tag = 0;
  return true;
}

// TOSET n [, start] ; value: through the plan's window where it holds the element (the start
// given, or the one after the last), else as ToSetOpeningWindow does it.
bool PlannedToSet(const TModulePlan& plan, const TOperandCell* cells, const double* frame, TOperandCell& result) {
  const TSetsStores* stores = SetsStores();
  const TSetWindow& w = WindowOf(plan);
  if (!stores || w.Layout != stores->Sets->Layout) return ToSetOpeningWindow(plan, cells, frame, result);
  int32_t index;
  uint8_t* p;
  if (!WindowPlace(w, plan.Data[2] != kNoOperand ? PlannedNumber(cells, frame, plan.Data[2]) : w.Set->Count + 1.0,
                   index, p))
    return ToSetOpeningWindow(plan, cells, frame, result);
  PutNumberElement(p, sizeof(TOperandCell), PlannedNumber(cells, frame, plan.Data[3]));
  ++stores->Sets->Changes;
  if (index > w.Set->Count) w.Set->Count = index;
  result.Tag = 0;
  return true;
}

// The element of one cell at p as `result` where it is a plain number: false otherwise.
[[gnu::always_inline]] inline bool NumberElement(const uint8_t* p, TOperandCell& result) {
  int16_t t;
  std::memcpy(&t, p + offsetof(TOperandCell, Tag), sizeof t);
  if (t != tag::Number) [[unlikely]]
    return false;
  // The tag and the number apart, as the caller reads them: one copy of the ten bytes would
  // make its read of the number wait on two stores.
  double v;
  std::memcpy(&v, p + offsetof(TOperandCell, Payload), sizeof v);
  result.Tag = t;
  result.SetNumber(v);
  return true;
}

// PlannedSetElement where the window does not hold the element: the common case as
// ToSetOpeningWindow's, of an element that is a plain number; anything else as
// SetElementAnywhere does it.
[[gnu::noinline]] bool SetElementOpeningWindow(const TModulePlan& plan, const TOperandCell* cells,
                                               const double* frame, TOperandCell& result) {
  SetHeap* heap = nullptr;
  TSetDesc* d = PlannedSet(plan, cells, frame, heap);
  int64_t first;
  const uint8_t* p;
  if (!d || d->ElemSize != sizeof(TOperandCell) ||
      !WholeIn(PlannedNumber(cells, frame, plan.Data[2]), 1, d->Count, first) ||
      !heap->ReadPlaceInMemory(*d, static_cast<uint16_t>(first), p) || !NumberElement(p, result))
    return SetElementAnywhere(plan, cells, frame, result);
  // Reading does not change the page, which may be one its file holds too.
  OpenWindow(plan, *heap, *d, first, p, d->Count);
  return true;
}

// SET n, i: through the plan's window where it holds a plain number there, else as
// SetElementOpeningWindow does it.
bool PlannedSetElement(const TModulePlan& plan, const TOperandCell* cells, const double* frame, TOperandCell& result) {
  const TSetsStores* stores = SetsStores();
  const TSetWindow& w = WindowOf(plan);
  int32_t index;
  uint8_t* p;
  if (stores && w.Layout == stores->Sets->Layout &&
      WindowPlace(w, PlannedNumber(cells, frame, plan.Data[2]), index, p) && NumberElement(p, result))
    return true;
  return SetElementOpeningWindow(plan, cells, frame, result);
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
