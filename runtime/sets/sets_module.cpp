/*
 * Runs one SETS statement per call: the dispatcher reads the word's code from the operand bus, a
 * handler for that word takes its operands through a TStatement, and the results are copied back
 * over the cells from the word on. Handlers give up through Fail, and the dispatcher turns that
 * into ErrorByte after freeing the strings left over. Text changes form on its way: storing moves
 * a bus string into a pool set and keeps its pool index in the element, reading makes a new heap
 * string from that index. Other statements are refused until the start word has created the
 * stores.
 */
#include "runtime/sets/sets_module.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/heap_string.h"
#include "core/unaligned.h"
#include "platform/codepage.h"
#include "runtime/sets/sets_statement.h"
#include "runtime/sets/struct_heap.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/module_table.h"
#include "errors/sets.h"

namespace kv {
namespace sets {

// A word outside the list gives 0, while the explicit "no type" word gives kFieldCell, so the two
// cases stay separate here.
uint8_t FieldTypeOfWord(int16_t word) {
  switch (word) {
    case kWordNoType: return kFieldCell;
    case kWordReal: return kFieldReal;
    case kWordInteger: return kFieldInteger;
    case kWordString: return kFieldString;
    case kWordPoint: return kFieldPoint;
    case kWordLine: return kFieldLine;
    case kWordCircle: return kFieldCircle;
    case kWordKontur: return kFieldRange;
    default: return 0;
  }
}

void TStatement::PushNumber(double v, int16_t t) { Results.push_back(MakeCell(t, v)); }

// The result cell owns the new heap string: on success it passes to the bus with the cell, on
// failure FreeResults releases it.
void TStatement::PushString(std::string_view text) {
  TOperandCell c{};
  c.Tag = tag::String;
  c.SetHeapStr(HeapStrNew(text));
  Results.push_back(c);
}

// Internal ids count downwards. After DISPOSE STRUCT 0 the counter is kStructPool, so the next id
// is kStructPool - 1. The limit is tested before the decrement, so a refused call leaves the
// counter as it was. A set already declared under the id is taken as it stands.
int16_t NewInternalSet(TSetsStores& stores, uint8_t err) {
  if (stores.InternalSetCounter - 1 < -kMaxId) Fail(err);
  const int16_t id = static_cast<int16_t>(--stores.InternalSetCounter);
  const uint8_t saved = ErrorByte;
  if (!stores.Sets->FindSet(id)) stores.Sets->NewSet(id, sizeof(TOperandCell));
  ErrorByte = saved;
  return id;
}

namespace {

// Elements with these tags hold a pool index in word 0, not a heap pointer.
bool IsPoolTag(int16_t t) { return t == tag::String || tag::IsStringVariable(t); }

// Writes one element: the cell, cut to a narrower element or padded with zeros to a wider
// one; a store failure is error 5.
void PutRaw(SetHeap& heap, int32_t setId, uint16_t index, const TOperandCell& cell) {
  TSetDesc* d = heap.FindSet(setId);
  if (!d) Fail(err::sets::OutOfRange);
  uint8_t* p = heap.WritePlace(*d, index);
  if (!p) Fail(err::sets::OutOfRange);
  // Sets declared in this module have elements of exactly one cell, so the cut and the padding
  // matter only for sets with another ElemSize. An element 4 bytes wider than a cell gets 4 zero
  // bytes at its end.
  const size_t n = std::min<size_t>(d->ElemSize, sizeof cell);
  std::memcpy(p, &cell, n);
  if (d->ElemSize > n) std::memset(p + n, 0, d->ElemSize - n);
}

}  // namespace

// A string operand is used up: it leaves the bus cell and is freed here, whether or not the pool
// accepts it. Other operands stay on the bus unchanged.
void PutValueCell(TSetsStores& stores, int32_t setId, uint16_t index, int busCell) {
  TOperandCell& src = OperandBus.Cells[busCell];
  if (BusCellIsString(busCell)) {
    PHeapStr s = src.HeapStr();
    // The cell gives up its pointer first; otherwise FreeOperandStrings at the end of the dispatch
    // would free the string a second time.
    src.SetHeapStr(nullptr);
    const uint16_t at = SetsPoolPut(stores, SetsPoolFor(setId), HeapStrView(s));
    // The view passed to the pool points into this string, so it can be freed only after
    // SetsPoolPut. Freeing it before the test of the index covers the failure path too, where
    // index 0 means the pool took nothing.
    HeapStrFree(s);
    if (at == 0) Fail(err::sets::OutOfRange);
    TOperandCell out{};
    out.Tag = tag::String;
    out.SetWord(0, static_cast<int16_t>(at));
    PutRaw(*stores.Sets, setId, index, out);
    if (TSetDesc* d = stores.Sets->FindSet(setId)) d->HasStrings = 1;
    return;
  }
  // A variable's value is stored as the value, not as the variable.
  if (src.Tag >= tag::LastErrorNumber && BusCellIsNumber(busCell))
    PutRaw(*stores.Sets, setId, index, MakeCell(tag::Number, src.Number()));
  else
    PutRaw(*stores.Sets, setId, index, src);
}

// On true the caller owns the heap string of a string cell. On false out must not be used or
// freed: if the pool lookup failed, it still carries a string tag over a pool index. The index is
// 64 bits wide so that it is checked against Count before it is narrowed.
bool ReadValueCell(TSetsStores& stores, int32_t setId, int64_t index, TOperandCell& out) {
  SetHeap& heap = *stores.Sets;
  TSetDesc* d = heap.FindSet(setId);
  if (!d || index < 1 || index > d->Count) return false;
  const uint8_t* p = heap.ReadPlace(*d, static_cast<uint16_t>(index));
  if (!p) return false;
  // Elements are cells: a narrower one reads with zeros after it, a wider one cut.
  const size_t n = std::min<size_t>(d->ElemSize, sizeof out);
  out = TOperandCell{};
  std::memcpy(&out, p, n);
  if (IsPoolTag(out.Tag)) {
    std::string text;
    if (!SetsPoolGet(stores, SetsPoolFor(setId), static_cast<uint16_t>(out.Word(0)), text)) return false;
    // The cell is cleared again so that nothing of the pool index remains beside the new pointer.
    out = TOperandCell{};
    out.Tag = tag::String;
    out.SetHeapStr(HeapStrNew(text));
  }
  return true;
}

namespace {

// The lower limit of 1 keeps programs away from the internal sets, whose ids run down towards
// -kMaxId.
int32_t SetNumber(TStatement& st, int wordCell) {
  int64_t n = 0;
  if (!RoundedIn(st.WordValue(wordCell, err::sets::NotANumber), 1, kMaxId, n)) Fail(err::sets::OutOfRange);
  return static_cast<int32_t>(n);
}

// 0 is let through because its meaning depends on the statement: SET and TOSET take it as element
// 1, LENOFSET as "keep nothing".
uint16_t ElementIndex(double v) {
  int64_t k = 0;
  if (!RoundedIn(v, 0, static_cast<int64_t>(kMaxIndex), k)) Fail(err::sets::OutOfRange);
  return static_cast<uint16_t>(k);
}

// The list is emptied as well, so a handler may call this before Fail and the dispatcher's own
// call then finds nothing to free twice.
void FreeResults(std::vector<TOperandCell>& cells) {
  for (TOperandCell& c : cells)
    if (c.Tag == tag::String) {
      PHeapStr s = c.HeapStr();
      HeapStrFree(s);
    }
  cells.clear();
}

// SET n [, from] [SIZE k]
void SetStatement(TStatement& st) {
  const int32_t n = SetNumber(st, st.Word);
  const TSetDesc* d = st.Stores.Sets->FindSet(n);
  if (!d) Fail(err::sets::SetMissing);
  // Without a start the whole set is returned; a start without SIZE returns that one element.
  int64_t first = 1, last = d->Count;
  if (st.AtNumber()) {
    first = std::max<int64_t>(ElementIndex(st.Number(err::sets::NotANumber)), 1);
    last = first;
  }
  if (st.AtTag(kWordSize)) {
    const int cell = st.Pos++;
    int64_t k = 0;
    if (!RoundedIn(st.WordValue(cell, err::sets::NotANumber), 0, 65535, k)) Fail(err::sets::OutOfRange);
    // With 10 elements, SET 3, 4 SIZE 3 gives last = min(4 + 3 - 1, 10) = 6, so elements 4 to 6.
    // SIZE 0 puts last below first and returns nothing. A start past the end also returns nothing
    // with SIZE, but without SIZE it is an error, because last is then not cut to Count.
    last = std::min<int64_t>(first + k - 1, d->Count);
  }
  if (st.Has()) Fail(err::sets::ExtraOperands);
  for (int64_t i = first; i <= last; ++i) {
    // Result i goes to bus cell word + i, so a long set is cut at the last cell allowed for
    // results, without an error.
    if (st.Word + static_cast<int>(st.Results.size()) > kLastResultCell) break;
    TOperandCell c{};
    if (!ReadValueCell(st.Stores, n, i, c)) {
      FreeResults(st.Results);
      Fail(err::sets::OutOfRange);
    }
    st.Results.push_back(c);
  }
}

// TOSET n [, start] ; value, ...
void ToSetStatement(TStatement& st) {
  const int32_t n = SetNumber(st, st.Word);
  SetHeap& heap = *st.Stores.Sets;
  bool haveStart = false;
  uint16_t start = 0;
  if (st.AtNumber()) {
    start = ElementIndex(st.Number(err::sets::NotANumber));
    haveStart = true;
  }
  if (!st.AtTag(kSemicolon)) Fail(err::sets::ToSetWithoutSemicolon);
  ++st.Pos;
  if (!heap.FindSet(n)) {
    const uint8_t saved = ErrorByte;
    heap.NewSet(n, sizeof(TOperandCell));
    ErrorByte = saved;
    // ErrorByte has been restored, so a second lookup is what tells whether the set was created.
    if (!heap.FindSet(n)) Fail(err::sets::OutOfRange);
  }
  // Without a start the values are appended: with 5 elements present, three values go to 6, 7 and
  // 8.
  int64_t index = haveStart ? std::max<uint16_t>(start, 1) : heap.FindSet(n)->Count + 1;
  for (; st.Has(); ++st.Pos, ++index) {
    // The index is 64 bits wide, so it passes the limit instead of wrapping in the cast below.
    // Values written before the limit stay in the set.
    if (index > kMaxIndex) Fail(err::sets::OutOfRange);
    PutValueCell(st.Stores, n, static_cast<uint16_t>(index), st.Pos);
  }
}

// A structure's first set-reference field of record r: the set it names (0 for none).
int16_t RecordSetRef(TSetsStores& stores, int32_t structId, int32_t record) {
  StructHeap& heap = *stores.Structs;
  TStructDesc* d = heap.FindStruct(structId);
  if (!d) Fail(err::sets::StructureMissing);
  // An empty name asks for the first field of the given type. The result is 1-based, hence k - 1
  // below, and 0 means no such field.
  const int k = StructFindField(d->Fields.data(), d->FieldCount, kFieldSetRef, "");
  if (!k) Fail(err::sets::FieldNotFound);
  const uint16_t offset = d->Fields[k - 1].Offset;
  // Both bytes of the reference must lie inside the record: with RecSize 10, offset 8 passes and
  // offset 9 is refused.
  if (offset + 2u > d->RecSize) Fail(err::sets::FieldNotFound);
  TVMAPageEntry* e = nullptr;
  const uint8_t saved = ErrorByte;
  // A record past Count is created zero-filled by this call, so its reference reads as 0, no set.
  uint8_t* rec = heap.ElementAddress(structId, record, &e);
  ErrorByte = saved;
  if (!rec) Fail(err::sets::OutOfRange);
  return LoadUnaligned<int16_t>(rec + offset);
}

// LENOFSET n [; k]   LENOFSET n STRUCT r [; k]
void LenOfSetStatement(TStatement& st) {
  int64_t n = 0;
  if (!RoundedIn(st.WordValue(st.Word, err::sets::NotANumber), 1, kMaxId, n)) Fail(err::sets::OutOfRange);
  int32_t setId = static_cast<int32_t>(n);
  bool programSet = true;
  if (st.AtTag(kWordStruct)) {
    // With STRUCT the number already read is the structure and this one the record: LENOFSET 2
    // STRUCT 7 is about the set named by record 7 of structure 2.
    const int cell = st.Pos++;
    int64_t r = 0;
    if (!RoundedIn(st.WordValue(cell, err::sets::RecordNumberRange), 1, 0x7FFFFFFF, r)) Fail(err::sets::RecordNumberRange);
    // A record whose field names no set has an empty one; none is declared for it, so
    // asking never uses up internal identifiers.
    setId = RecordSetRef(st.Stores, setId, static_cast<int32_t>(r));
    programSet = false;
  }
  SetHeap& heap = *st.Stores.Sets;
  if (st.AtTag(kSemicolon)) {
    ++st.Pos;
    const uint16_t k = ElementIndex(st.Number(err::sets::NotANumber));
    if (st.Has()) Fail(err::sets::ExtraOperands);
    TSetDesc* d = setId ? heap.FindSet(setId) : nullptr;
    // The statement only shortens: a missing set, or one with k elements or fewer, is left alone
    // without an error.
    if (d && d->Count > k) {
      const uint8_t saved = ErrorByte;
      // The number passed is the first element to go: LENOFSET 3; 4 passes 5 and keeps 1 to 4.
      // LENOFSET 3; 0 passes 1, which empties the set but keeps it declared; DISPOSE passes 0 to
      // remove it.
      heap.Truncate(setId, static_cast<uint16_t>(k + 1));
      ErrorByte = saved;
      // Only an emptied set is known to hold no text; a shortened one may still have strings, so
      // its flag stays.
      if (k == 0 && programSet) {
        d->HasStrings = 0;
        SetsPoolCheck(st.Stores);
      }
    }
    return;
  }
  if (st.Has()) Fail(err::sets::ExtraOperands);
  // A set that does not exist has length 0 rather than being an error.
  const TSetDesc* d = setId ? heap.FindSet(setId) : nullptr;
  st.PushNumber(d ? d->Count : 0);
}

// The ids are collected before anything is removed, because truncating to 0 takes descriptors out
// of the very list being walked.
void RemoveSets(SetHeap& heap, bool (*which)(int32_t id)) {
  std::vector<int32_t> ids;
  for (const TSetDesc* d = heap.FirstSet; d; d = d->Next)
    if (which(d->Id)) ids.push_back(d->Id);
  const uint8_t saved = ErrorByte;
  for (int32_t id : ids) heap.Truncate(id, 0);
  ErrorByte = saved;
}

// DISPOSE SET n   DISPOSE STRUCT n
void DisposeStatement(TStatement& st) {
  if (!st.AtTag(kWordSet) && !st.AtTag(kWordStruct)) Fail(err::sets::OtherKind);
  const bool isSet = st.Tag() == kWordSet;
  const int cell = st.Pos++;
  int64_t n = 0;
  // 0 is allowed here, unlike in the other statements: it means all sets or all structures.
  if (!RoundedIn(st.WordValue(cell, err::sets::NotANumber), 0, kMaxId, n)) Fail(err::sets::OutOfRange);
  if (st.Has()) Fail(err::sets::ExtraOperands);
  TSetsStores& stores = st.Stores;
  SetHeap& sets = *stores.Sets;
  const uint8_t saved = ErrorByte;
  if (isSet && n > 0) {
    if (!sets.FindSet(static_cast<int32_t>(n))) Fail(err::sets::SetMissing);
    sets.Truncate(static_cast<int32_t>(n), 0);
    ErrorByte = saved;
    SetsPoolCheck(stores);
  } else if (isSet) {
    QelReportWarning(platform::FromUtf8("очистили множества"));
    // The pool is cut to 1, not 0, so it stays declared for later texts. Its counter can restart
    // at 0 because the program's sets that refer to it go as well.
    sets.Truncate(TSetsStores::kSetPool, 1);
    RemoveSets(sets, [](int32_t id) { return id > 0; });
    stores.SetPoolCounter = 0;
    ErrorByte = saved;
  } else if (n > 0) {
    if (!stores.Structs->FindStruct(static_cast<int32_t>(n))) Fail(err::sets::StructureMissing);
    stores.Structs->DeleteStruct(static_cast<int32_t>(n));
  } else {
    QelReportWarning(platform::FromUtf8("очистили структуры"));
    // The outcome is kept until the end, so the pool, the internal sets and both counters are
    // reset even when the new structure store could not be made.
    const bool made = SetsRecreateStructs("STRUCT.XXX");
    sets.Truncate(TSetsStores::kStructPool, 1);
    RemoveSets(sets, [](int32_t id) { return id < TSetsStores::kStructPool; });
    stores.StructPoolCounter = 0;
    stores.InternalSetCounter = TSetsStores::kStructPool;
    ErrorByte = saved;
    if (!made) Fail(err::sets::OutOfRange);
  }
}

// FREESID SET   FREESID STRUCT
void FreeIdStatement(TStatement& st) {
  if (st.AtTag(kWordSet)) st.PushNumber(st.Stores.Sets->FreeId());
  else if (st.AtTag(kWordStruct)) st.PushNumber(st.Stores.Structs->FreeId());
  else Fail(err::sets::ExpectedSetOrStruct);
  ++st.Pos;
}

// TYPESET n, k
void TypeSetStatement(TStatement& st) {
  int64_t n = 0, k = 0;
  if (!RoundedIn(st.WordValue(st.Word, err::sets::OtherKind), 1, kMaxId, n)) Fail(err::sets::OutOfRange);
  if (!RoundedIn(st.Number(err::sets::OtherKind), 1, kMaxId, k)) Fail(err::sets::OutOfRange);
  if (!st.Stores.Sets->FindSet(static_cast<int32_t>(n))) Fail(err::sets::SetMissing);
  TOperandCell c{};
  // The index was checked only against kMaxId; the test against the set's Count happens in this
  // call.
  if (!ReadValueCell(st.Stores, static_cast<int32_t>(n), k, c)) Fail(err::sets::OutOfRange);
  // Only the tag is wanted, but reading a string made a heap copy, which has to be freed here.
  if (c.Tag == tag::String) {
    PHeapStr s = c.HeapStr();
    HeapStrFree(s);
  }
  st.PushNumber(c.Tag);
}

// --- SORT --------------------------------------------------------------------------------

struct TSortKey {
  uint8_t Type;
  uint16_t Offset;
  // Used for string keys only, as the greatest number of characters to compare.
  uint16_t Length;
};

// Keys are tried in the order written and the first difference decides. A key of a type other than
// real, integer or string leaves c at 0 and so has no influence.
int CompareRecords(const std::vector<TSortKey>& keys, const uint8_t* a, const uint8_t* b) {
  for (const TSortKey& k : keys) {
    const uint8_t* pa = a + k.Offset;
    const uint8_t* pb = b + k.Offset;
    int c = 0;
    if (k.Type == kFieldReal) {
      const double x = LoadUnaligned<double>(pa), y = LoadUnaligned<double>(pb);
      c = x < y ? -1 : (y < x ? 1 : 0);
    } else if (k.Type == kFieldInteger) {
      const int32_t x = LoadUnaligned<int32_t>(pa), y = LoadUnaligned<int32_t>(pb);
      c = x < y ? -1 : (y < x ? 1 : 0);
    } else if (k.Type == kFieldString) {
      // The stored length byte is capped by the field's length, so a byte of 200 in a field of 10
      // compares 10 characters and does not run into the next field.
      const size_t la = std::min<size_t>(pa[0], k.Length), lb = std::min<size_t>(pb[0], k.Length);
      const int m = std::memcmp(pa + 1, pb + 1, std::min(la, lb));
      // When the common part is equal the shorter text comes first: "AB" before "ABC". Characters
      // are ordered by byte value.
      c = m != 0 ? (m < 0 ? -1 : 1) : (la < lb ? -1 : (lb < la ? 1 : 0));
    }
    if (c) return c;
  }
  return 0;
}

// Works on copies and asks for the address anew on each access, so no pointer into the paged store
// is held across another ElementAddress call. The size must be the structure's RecSize.
class TRecordIo {
 public:
  TRecordIo(StructHeap& heap, int32_t id, uint16_t size) : heap_(heap), id_(id), size_(size) {}
  void Read(int32_t r, std::vector<uint8_t>& buf) {
    buf.assign(size_, 0);
    TVMAPageEntry* e = nullptr;
    const uint8_t* p = heap_.ElementAddress(id_, r, &e);
    if (!p) Fail(err::sets::OutOfRange);
    std::memcpy(buf.data(), p, size_);
  }
  // Both records are read before either is written. The two buffers are members so that repeated
  // swaps reuse their memory.
  void Swap(int32_t a, int32_t b) {
    Read(a, x_);
    Read(b, y_);
    Write(a, y_);
    Write(b, x_);
  }

 private:
  void Write(int32_t r, const std::vector<uint8_t>& buf) {
    TVMAPageEntry* e = nullptr;
    uint8_t* p = heap_.ElementAddress(id_, r, &e);
    if (!p) Fail(err::sets::OutOfRange);
    std::memcpy(p, buf.data(), size_);
    // The page is marked as changed because the bytes were written directly through the pointer,
    // which the store cannot notice by itself.
    e->State = TVMA::kPageModified;
  }
  StructHeap& heap_;
  int32_t id_;
  uint16_t size_;
  std::vector<uint8_t> x_, y_;
};

// SORT STRUCT n, from, to, name1 [, name2 ...]
void SortStatement(TStatement& st) {
  if (!st.AtTag(kWordStruct)) Fail(err::sets::OtherKind);
  const int cell = st.Pos++;
  int64_t n = 0;
  if (!RoundedIn(st.WordValue(cell, err::sets::OtherKind), 1, kMaxId, n)) Fail(err::sets::StructureNumberRange);
  StructHeap& heap = *st.Stores.Structs;
  TStructDesc* d = heap.FindStruct(static_cast<int32_t>(n));
  if (!d) Fail(err::sets::StructureMissing);
  // Declarators are evaluated from left to right, so the first number is the lower bound.
  const double fromValue = st.Number(err::sets::OtherKind), toValue = st.Number(err::sets::OtherKind);
  std::vector<TSortKey> keys;
  while (st.Has()) {
    const std::string name = st.Text(err::sets::OtherKind);
    // An empty name is refused before the lookup, where it would not name a particular field.
    const int k = name.empty() ? 0 : StructFindField(d->Fields.data(), d->FieldCount, kFieldCell, name);
    if (!k) Fail(err::sets::FieldNotFound);
    const TStructField& f = d->Fields[k - 1];
    // A key with no item inside the record compares equal.
    if (f.Count > 0 && static_cast<uint32_t>(f.Offset) + StructItemSize(f) <= d->RecSize)
      keys.push_back({f.Type, f.Offset, f.Length});
    else
      keys.push_back({0, 0, 0});
  }
  if (keys.empty()) Fail(err::sets::ExpectedSetOrStruct);
  // Records beyond the last one written are not sorted into the data.
  const double lo = std::max(1.0, std::nearbyint(fromValue));
  // Bounds are rounded and clipped while still doubles, so the casts to int32_t below stay in
  // range. With 40 records, 0 and 100 become 1 and 40. A range of fewer than two records ends
  // quietly.
  const double hi = std::min(static_cast<double>(d->Count), std::nearbyint(toValue));
  if (!(hi > lo)) return;
  const uint16_t size = d->RecSize;
  const int32_t id = static_cast<int32_t>(n);
  TRecordIo io(heap, id, size);
  std::vector<uint8_t> pivot, rec;
  // A quicksort with its own list of waiting ranges instead of recursion. Records with equal keys
  // may change their relative order.
  std::vector<std::pair<int32_t, int32_t>> ranges{{static_cast<int32_t>(lo), static_cast<int32_t>(hi)}};
  while (!ranges.empty()) {
    auto [left, right] = ranges.back();
    ranges.pop_back();
    while (left < right) {
      // The pivot is a copy, since a swap may move the middle record. The sum is formed in 64 bits
      // so that it cannot overflow.
      io.Read(static_cast<int32_t>((static_cast<int64_t>(left) + right) / 2), pivot);
      int32_t i = left, j = right;
      while (i <= j) {
        // Both scans stop at records equal to the pivot, which keeps them inside the range. For
        // keys 3, 1, 2 the pivot is 1: i stops at record 1, j at record 2, and the swap gives 1,
        // 3, 2 with i = 2 and j = 1; records 2 to 3 then wait for their own pass.
        for (;;) {
          io.Read(i, rec);
          if (CompareRecords(keys, rec.data(), pivot.data()) >= 0) break;
          ++i;
        }
        for (;;) {
          io.Read(j, rec);
          if (CompareRecords(keys, rec.data(), pivot.data()) <= 0) break;
          --j;
        }
        if (i <= j) {
          if (i != j) io.Swap(i, j);
          ++i;
          --j;
        }
      }
      // The larger part waits; the smaller one is sorted first.
      if (j - left < right - i) {
        // Carrying on with the smaller part at least halves the range each time, so the waiting
        // list stays short: about 20 entries for a million records.
        if (i < right) ranges.emplace_back(i, right);
        right = j;
      } else {
        if (left < j) ranges.emplace_back(left, j);
        left = i;
      }
    }
  }
}

// --- dispatch ----------------------------------------------------------------------------

void FreeOperandStrings(int from, int to) {
  // The limits are clamped to the bus, so callers may pass an empty or overlong range.
  for (int i = std::max(from, 1); i <= to && i < BusCells; ++i)
    if (BusCellIsString(i)) FreeStringAt(i);
}

// The statement at `word` failed: its error, and STRUCT leaves its number 0.
void Refuse(int word, int16_t code, uint8_t failure) {
  TOperandBus& bus = OperandBus;
  ErrorByte = failure;
  if (code == kWordStruct) {
    // STRUCT gets a number in place of its result, so what follows still finds an operand; other
    // words leave no result at all.
    bus.Cells[word] = MakeCell(tag::Number, 0);
    bus.Cells[word + 1].Tag = 0;
    bus.SetArgEnd(word + 1);
  } else {
    bus.SetArgEnd(bus.ArgBase());
  }
}

}  // namespace
}  // namespace sets

void SetsDispatch() {
  using namespace sets;
  TOperandBus& bus = OperandBus;
  int word = bus.ArgBase();
  const int end = std::min<int>(bus.ArgEnd(), BusCells - 1);
  if (word < 1 || word >= BusCells) return;
  // A number at the base: the word is the cell below it.
  if (bus.Cells[word].Tag == tag::Number && word > 1) --word;
  const int16_t code = bus.Cells[word].Tag;
  if (code == module::StartWord || code == module::StopWord) {
    // Neither takes operands: in damaged code (a start or stop word below a number) the
    // strings after it have no other taker.
    FreeOperandStrings(word + 1, end);
    if (code == module::StopWord) SetsStoresStop();
    else if (!SetsStoresStart()) ErrorByte = err::sets::OutOfRange;
    bus.SetArgEnd(bus.ArgBase());
    return;
  }
  TSetsStores* stores = SetsStores();
  if (!stores) {
    // Not started (a program that never ran the module's start). The word's cell is freed
    // with the operands: damaged code may have left a string there.
    FreeOperandStrings(word, end);
    Refuse(word, code, err::sets::UnknownStatement);
    return;
  }
  // True means the quick path finished the statement, bus included, since nothing below runs;
  // false sends it on to the full handler.
  if ((code == sets::kWordToSet && QuickToSet(*stores, word, end)) ||
      (code == sets::kWordSet && QuickSetElement(*stores, word, end)))
    return;
  TStatement st(*stores, word, end);
  // The result cells reuse the room of the statements before.
  static std::vector<TOperandCell> spareResults;
  st.Results.swap(spareResults);
  struct TGiveBack {
    std::vector<TOperandCell>& results;
    // Runs on each way out below. It drops cells without freeing strings, because by then they
    // belong to the bus or FreeResults has released them.
    ~TGiveBack() {
      results.clear();
      results.swap(spareResults);
    }
  } giveBack{st.Results};
  uint8_t failure = 0;
  {
    try {
      switch (code) {
        case sets::kWordSet: SetStatement(st); break;
        case sets::kWordStruct: StructStatement(st); break;
        case sets::kWordDefine: DefineStatement(st); break;
        case sets::kWordDispose: DisposeStatement(st); break;
        case sets::kWordLenOfSet: LenOfSetStatement(st); break;
        case sets::kWordToSet: ToSetStatement(st); break;
        case sets::kWordSort: SortStatement(st); break;
        case sets::kWordFreesId: FreeIdStatement(st); break;
        case sets::kWordTypeSet: TypeSetStatement(st); break;
        default: failure = err::sets::UnknownStatement; break;
      }
    } catch (const TStatementError& f) {
      failure = f.Number;
    } catch (const std::bad_alloc&) {
      failure = err::sets::OutOfRange;
    }
  }
  // Every string still on the bus is the statement's to free, a string where its word should
  // be among them.
  FreeOperandStrings(word, end);
  if (failure) {
    FreeResults(st.Results);
    Refuse(word, code, failure);
    return;
  }
  const int count = static_cast<int>(st.Results.size());
  if (count == 0) {
    bus.SetArgEnd(bus.ArgBase());
    return;
  }
  for (int i = 0; i < count; ++i) {
    bus.Cells[word + i] = st.Results[static_cast<size_t>(i)];
    // Results are plain values, so any variable address left in the cell by an operand is removed.
    bus.BusAddress[word + i] = nullptr;
    bus.BusElementType[word + i] = 0;
  }
  bus.Cells[word + count].Tag = 0;
  bus.SetArgEnd(word + count);
  // The first result takes the word's own cell, so only the others count as extra: 4 results add
  // 3.
  bus.ExtraCells = static_cast<int16_t>(bus.ExtraCells + count - 1);
}

void QelRegisterSetsModule() {
  QelRegisterModule(SetsModuleIndex, "SETS", SetsDispatch);
  QelRegisterModulePlanner(SetsModuleIndex, sets::PlanStatement);
}

}  // namespace kv
