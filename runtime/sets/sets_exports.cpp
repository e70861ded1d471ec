/*
 * Plain exported functions through which callers reach the set and structure stores by number.
 * They ask for the current stores on each call and answer 0, null or an error text when there are
 * none. Functions that read or write elements catch exceptions and put ErrorByte back, so failure
 * shows in the return value; a full string pool in PutSetObjBlock is the exception and is reported
 * in ErrorByte. The field accessors share one path: OnItem calls ReachItem to locate the item
 * inside its page, then runs the accessor's own step on it.
 */
#include "runtime/sets/sets_exports.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "core/unaligned.h"
#include "platform/codepage.h"
#include "runtime/sets/sets_stores.h"

using namespace kv;

namespace {

// ErrorByte as the caller left it, whatever the store sets on the way.
class KeepErrorByte {
 public:
  // The destructor restores the value on each way out, exceptions included, so code under this
  // guard may clear ErrorByte to detect a new failure.
  KeepErrorByte() : saved_(ErrorByte) {}
  ~KeepErrorByte() { ErrorByte = saved_; }
  KeepErrorByte(const KeepErrorByte&) = delete;
  KeepErrorByte& operator=(const KeepErrorByte&) = delete;

 private:
  uint8_t saved_;
};

SetHeap* Sets() {
  TSetsStores* s = SetsStores();
  return s ? s->Sets.get() : nullptr;
}

void SetLongText(PLongStr* text, const std::string& value) {
  if (!text) return;
  // The new string is made before the old one is released: if making it throws, the caller's
  // string is still whole.
  PLongStr made = LongStrNew(value);
  LongStrRelease(*text);
  *text = made;
}

bool IsStringCell(int16_t tag) {
  return tag == tag::String || (tag >= tag::GlobalStringFirst && tag <= tag::FrameStringLast);
}

// Reads set element Index (1..65535, 0 taken as 1) into bytes; false when it cannot be read.
bool ReadSetElement(SetHeap& heap, int32_t setId, int32_t index, std::vector<uint8_t>& bytes) {
  // Without this test the cast to uint16_t would wrap: 65538 would quietly read element 2.
  if (index < 0 || index > 65535) return false;
  TSetDesc* d = heap.FindSet(setId);
  if (!d) return false;
  bytes.assign(d->ElemSize, 0);
  // A successful store call leaves ErrorByte as it was, so an old code would look like a failure
  // of this read. Callers hold a KeepErrorByte around it.
  ErrorByte = 0;
  heap.GetElement(setId, static_cast<uint16_t>(index), bytes.data());
  return ErrorByte == 0;
}

// Field is a copy, but Item and Entry point into the paged store, so they are to be used at once,
// before another store call can move the page.
struct FieldItem {
  TStructField Field;
  uint8_t* Item;
  TVMAPageEntry* Entry;
};

// realForInteger: a real about to be written, which an INTEGER field must be able to hold.
bool ReachItem(int32_t handle, int32_t index, const ShortString* name, int32_t element, bool stringField,
               FieldItem& out, const double* realForInteger = nullptr) {
  TSetsStores* s = SetsStores();
  if (!s || !s->Structs) return false;
  StructHeap& heap = *s->Structs;
  TStructDesc* d = heap.FindStruct(handle);
  if (!d) return false;
  // The result is a 1-based field number, 0 when nothing matches; a null name is looked up as an
  // empty one.
  const int k = StructFindField(d->Fields.data(), d->FieldCount, kFieldCell, name ? name->View() : "");
  if (!k) return false;
  const TStructField f = d->Fields[k - 1];
  const bool kindOk = stringField ? f.Type == kFieldString : (f.Type == kFieldReal || f.Type == kFieldInteger);
  if (!kindOk || element < 1 || element > f.Count) return false;
  const uint32_t size = StructItemSize(f);
  // Worked out in 64 bits so that a large element number cannot wrap. With offset 8 and 8-byte
  // items, element 3 starts at 24 and ends at 32, so RecSize must be at least 32.
  const uint64_t end = f.Offset + static_cast<uint64_t>(element) * size;
  if (end > d->RecSize) return false;
  int32_t rounded = 0;
  // A real that does not fit an INTEGER field is refused here, before the record is fetched.
  if (realForInteger && f.Type == kFieldInteger && !RoundToInt32(*realForInteger, rounded)) return false;
  KeepErrorByte keep;
  TVMAPageEntry* e = nullptr;
  uint8_t* rec = heap.ElementAddress(handle, index, &e);
  if (!rec) return false;
  out = {f, rec + f.Offset + static_cast<size_t>(element - 1) * size, e};
  return true;
}

// The field accessors: `use` works on the item reached; 0 when it cannot be reached or
// anything fails on the way.
template <typename Use>
int32_t OnItem(int32_t handle, int32_t index, const ShortString* name, int32_t element, bool stringField, Use&& use,
               const double* realForInteger = nullptr) {
  try {
    FieldItem it;
    if (!ReachItem(handle, index, name, element, stringField, it, realForInteger)) return 0;
    return use(it);
  } catch (...) {
    return 0;
  }
}

template <typename T>
void StoreItem(FieldItem& it, T v) {
  // Items lie at arbitrary byte offsets in a record, so the value is copied bytewise instead of
  // stored through a typed pointer. The page must then be marked modified, or the pager would take
  // its copy in the swap file as current.
  std::memcpy(it.Item, &v, sizeof v);
  it.Entry->State = TVMA::kPageModified;
}

}  // namespace

KV_EXPORT void KV_GetSet(PLongStr* Text, int32_t SetId, int32_t From, int32_t Count) {
  try {
    KeepErrorByte keep;
    TSetsStores* s = SetsStores();
    SetLongText(Text, s ? SetsSetText(*s, SetId, From, Count)
                        : platform::FromUtf8("*Ошибка: Подсистема SETS не загружена*"));
  } catch (...) {
  }
}

KV_EXPORT int32_t KV_GetLenOfSet(int32_t SetId) { return GetSetSize(SetId); }

KV_EXPORT void KV_GetStruct(PLongStr* Text, int32_t StructId, int32_t Index, const ShortString* FieldName) {
  try {
    KeepErrorByte keep;
    TSetsStores* s = SetsStores();
    SetLongText(Text, s && s->Structs ? SetsStructText(*s, StructId, Index, FieldName ? FieldName->View() : "")
                        : platform::FromUtf8("*Ошибка: Подсистема SETS не загружена"));
  } catch (...) {
  }
}

// An unknown set and an empty one both give 0.
KV_EXPORT int32_t GetSetSize(int32_t SetId) {
  SetHeap* heap = Sets();
  if (!heap) return 0;
  const TSetDesc* d = heap->FindSet(SetId);
  return d ? d->Count : 0;
}

// Dst must have room for the set's element size, which is not passed in. The bytes go through a
// local buffer, so Dst stays untouched when the read fails.
KV_EXPORT int32_t GetSetEl(int32_t SetId, int32_t Index, void* Dst) {
  try {
    SetHeap* heap = Sets();
    if (!heap || !Dst) return 0;
    KeepErrorByte keep;
    std::vector<uint8_t> bytes;
    if (!ReadSetElement(*heap, SetId, Index, bytes)) return 0;
    std::memcpy(Dst, bytes.data(), bytes.size());
    return 1;
  } catch (...) {
    return 0;
  }
}

KV_EXPORT int32_t PutSetEl(int32_t SetId, int32_t Index, const void* Src) {
  try {
    SetHeap* heap = Sets();
    if (!heap || !Src || Index < 0 || Index > 65535) return 0;
    KeepErrorByte keep;
    return heap->PutElement(SetId, static_cast<uint16_t>(Index), Src);
  } catch (...) {
    return 0;
  }
}

// Returns 1 just for a string cell, whose text is fetched from the pool into a new heap string.
// Other cells are delivered with a result of 0, the same as a failure, which leaves *Cell
// unchanged.
KV_EXPORT int32_t GetSetObjBlock(int32_t SetId, int32_t Index, TOperandCell* Cell) {
  try {
    TSetsStores* s = SetsStores();
    if (!s || !Cell) return 0;
    KeepErrorByte keep;
    std::vector<uint8_t> bytes;
    if (!ReadSetElement(*s->Sets, SetId, Index, bytes)) return 0;
    // Zeroed so that an element smaller than a cell gives a cell with zeros at its end; of a
    // larger element, the first bytes are used.
    uint8_t raw[sizeof(TOperandCell)] = {};
    std::memcpy(raw, bytes.data(), std::min(bytes.size(), sizeof raw));
    TOperandCell cell;
    std::memcpy(&cell, raw, sizeof cell);
    if (!IsStringCell(cell.Tag)) {
      *Cell = cell;
      return 0;
    }
    std::string text;
    // The pool number is stored in a signed word and cast back: 40000 is held as -25536 and read
    // as 40000 again.
    SetsPoolGet(*s, SetsPoolFor(SetId), static_cast<uint16_t>(cell.Word(0)), text);
    cell.SetHeapStr(HeapStrNew(text));
    *Cell = cell;
    return 1;
  } catch (...) {
    return 0;
  }
}

KV_EXPORT int32_t PutSetObjBlock(int32_t SetId, int32_t Index, TOperandCell Cell) {
  try {
    TSetsStores* s = SetsStores();
    if (!s) return 0;
    SetHeap& heap = *s->Sets;
    // Kept outside the inner block because KeepErrorByte restores the old value at its end; the
    // code for a full pool has to be set after that.
    uint8_t result = 0;
    {
      KeepErrorByte keep;
      if (!heap.FindSet(SetId)) heap.NewSet(SetId, sizeof(TOperandCell));
      TSetDesc* d = heap.FindSet(SetId);
      if (!d) return 0;
      const bool isString = IsStringCell(Cell.Tag);
      const int32_t pool = SetsPoolFor(SetId);
      uint16_t& counter = pool == TSetsStores::kStructPool ? s->StructPoolCounter : s->SetPoolCounter;
      if (isString && counter >= TSetsStores::kPoolFull) {
        HeapStrDispose(Cell.HeapStr());
        result = 5;
      } else if (Index < 0 || Index >= 65535) {
        return 0;
      } else {
        TOperandCell stored = Cell;
        if (isString) {
          const uint16_t at = SetsPoolPut(*s, pool, HeapStrView(Cell.HeapStr()));
          if (!at) return 0;
          // The payload is cleared and given the pool number, so the set holds no heap pointer,
          // which would mean nothing once the page is swapped or saved.
          std::memset(stored.Payload, 0, sizeof stored.Payload);
          stored.SetWord(0, static_cast<int16_t>(at));
          d->HasStrings = 1;
        }
        // A set with larger elements gets the cell at the start of a zeroed element.
        std::vector<uint8_t> element(d->ElemSize, 0);
        std::memcpy(element.data(), &stored, std::min<size_t>(element.size(), sizeof stored));
        // Cleared so that the test below sees a failure of this PutElement and not an earlier
        // code.
        ErrorByte = 0;
        heap.PutElement(SetId, static_cast<uint16_t>(Index), element.data());
        if (ErrorByte != 0) return 0;
        return 1;
      }
    }
    ErrorByte = result;
    return 0;
  } catch (...) {
    return 0;
  }
}

KV_EXPORT int32_t SetFreeId() {
  SetHeap* heap = Sets();
  return heap ? heap->FreeId() : 0;
}

KV_EXPORT int32_t SetErase(int32_t SetId) {
  try {
    SetHeap* heap = Sets();
    if (!heap) return 0;
    KeepErrorByte keep;
    // Index 0 removes the set itself along with its elements. The result 1 means the call ran
    // through; ErrorByte is not examined.
    heap->Truncate(SetId, 0);
    return 1;
  } catch (...) {
    return 0;
  }
}

// The store remains owned by TSetsStores; the caller gets a bare pointer and must not delete it.
KV_EXPORT void* KV_GetStructX() {
  TSetsStores* s = SetsStores();
  return s ? s->Structs.get() : nullptr;
}

KV_EXPORT int32_t GetStructFldStr(int32_t StructHandle, int32_t Index, const ShortString* FieldName, uint8_t* Dest,
                                  int32_t Max, int32_t Element) {
  if (!Dest) return 0;
  return OnItem(StructHandle, Index, FieldName, Element, true, [&](FieldItem& it) {
    // The smallest of three limits applies: with a field length of 40, Max 20 and a stored text of
    // 33, 20 characters are copied. Dest needs one byte more than that for the length, and a
    // negative Max gives an empty string.
    const size_t limit = std::min<size_t>({it.Field.Length, 255, Max < 0 ? 0u : static_cast<size_t>(Max)});
    const size_t n = std::min<size_t>(it.Item[0], limit);
    Dest[0] = static_cast<uint8_t>(n);
    std::memcpy(Dest + 1, it.Item + 1, n);
    return 1;
  });
}

KV_EXPORT int32_t GetStructFldInt(int32_t StructHandle, int32_t Index, const ShortString* FieldName, int32_t* Value,
                                  int32_t Element) {
  if (!Value) return 0;
  return OnItem(StructHandle, Index, FieldName, Element, false, [&](FieldItem& it) {
    if (it.Field.Type == kFieldInteger) {
      *Value = LoadUnaligned<int32_t>(it.Item);
      return 1;
    }
    int32_t v = 0;
    // A real outside the int32_t range gives 0 and leaves *Value as it was.
    if (!RoundToInt32(LoadUnaligned<double>(it.Item), v)) return 0;
    *Value = v;
    return 1;
  });
}

KV_EXPORT int32_t GetStructFldReal(int32_t StructHandle, int32_t Index, const ShortString* FieldName, double* Value,
                                   int32_t Element) {
  if (!Value) return 0;
  return OnItem(StructHandle, Index, FieldName, Element, false, [&](FieldItem& it) {
    *Value = it.Field.Type == kFieldReal ? LoadUnaligned<double>(it.Item) : LoadUnaligned<int32_t>(it.Item);
    return 1;
  });
}

KV_EXPORT int32_t PutStructFldStr(int32_t StructHandle, int32_t Index, const ShortString* FieldName,
                                  const ShortString* Text, int32_t Element) {
  if (!Text) return 0;
  return OnItem(StructHandle, Index, FieldName, Element, true, [&](FieldItem& it) {
    SetsPutItemText(it.Item, it.Field.Length, Text->View());
    // SetsPutItemText is given the bytes but not the page entry, so the page is marked here.
    it.Entry->State = TVMA::kPageModified;
    return 1;
  });
}

KV_EXPORT int32_t PutStructFldInt(int32_t StructHandle, int32_t Index, const ShortString* FieldName, int32_t Value,
                                  int32_t Element) {
  return OnItem(StructHandle, Index, FieldName, Element, false, [&](FieldItem& it) {
    if (it.Field.Type == kFieldInteger)
      StoreItem<int32_t>(it, Value);
    else
      StoreItem<double>(it, Value);
    return 1;
  });
}

KV_EXPORT int32_t PutStructFldReal(int32_t StructHandle, int32_t Index, const ShortString* FieldName, double Value,
                                   int32_t Element) {
  return OnItem(
      StructHandle, Index, FieldName, Element, false,
      [&](FieldItem& it) {
        if (it.Field.Type == kFieldReal) {
          StoreItem<double>(it, Value);
          return 1;
        }
        int32_t v = 0;
        // ReachItem has already refused values that do not fit, through the &Value argument; this
        // call produces the rounded number to store.
        if (!RoundToInt32(Value, v)) return 0;
        StoreItem<int32_t>(it, v);
        return 1;
      },
      &Value);
}
