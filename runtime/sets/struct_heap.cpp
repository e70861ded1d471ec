#include "runtime/sets/struct_heap.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstring>

#include "core/error_byte.h"
#include "platform/ansi_text.h"
#include "runtime/sets/set_heap.h"

namespace kv {
namespace {

constexpr int32_t kMaxStructId = 32767;
constexpr size_t kMaxFieldName = 12;

}  // namespace

bool RoundToInt32(double x, int32_t& value) {
  if (!(x > -2147483648.5 && x < 2147483647.5)) return false;
  double r = std::floor(x);
  const double rest = x - r;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  if (r > 2147483647.0) return false;
  value = static_cast<int32_t>(r);
  return true;
}

uint32_t StructItemSize(const TStructField& field) {
  switch (field.Type) {
    case kFieldCell: return 10;
    case kFieldReal: return 8;
    case kFieldInteger: return 4;
    case kFieldString: return static_cast<uint32_t>(field.Length) + 1;
    case kFieldPoint: return 16;
    case kFieldLine:
    case kFieldCircle: return 24;
    case kFieldRange: return 8;
    case kFieldSetRef: return 2;
    default: return 0;
  }
}

uint16_t StructRecordSize(uint8_t fieldCount, const TStructField* fields) {
  uint64_t size = 0;
  for (uint8_t i = 0; i < fieldCount; ++i) size += static_cast<uint64_t>(StructItemSize(fields[i])) * fields[i].Count;
  return size >= 65535 ? 0 : static_cast<uint16_t>(size);
}

void StructFieldOffsets(TStructField* fields, uint8_t fieldCount) {
  uint64_t at = 0;
  for (uint8_t i = 0; i < fieldCount; ++i) {
    fields[i].Offset = static_cast<uint16_t>(std::min<uint64_t>(at, 65535));
    at += static_cast<uint64_t>(StructItemSize(fields[i])) * fields[i].Count;
  }
}

int StructFindField(const TStructField* fields, uint8_t fieldCount, uint8_t type, std::string_view name) {
  if (name.empty()) {
    for (uint8_t i = 0; i < fieldCount; ++i)
      if (fields[i].Type == type) return i + 1;
    return 0;
  }
  const std::string key = platform::AnsiUpperCase(name.substr(0, kMaxFieldName));
  for (uint8_t i = 0; i < fieldCount; ++i)
    if (fields[i].Name.View() == key) return i + 1;
  return 0;
}

StructHeap::StructHeap(uint16_t pageBytes, const ShortString& swapFileName)
    : TVMA(pageBytes, pageBytes, kMaxPages, store_pages::SwapPath(swapFileName.View())) {}

StructHeap::~StructHeap() {
  Destroy();
  store_pages::ReleaseSwapPath(FileName);
  while (FirstStruct) {
    TStructDesc* d = FirstStruct;
    FirstStruct = d->Next;
    delete d;
  }
}

TStructDesc* StructHeap::FindStruct(int32_t id) {
  if (Cache[0].Desc && Cache[0].Id == id) return Cache[0].Desc;
  TStructDesc* found = nullptr;
  if (Cache[1].Desc && Cache[1].Id == id) {
    found = Cache[1].Desc;
  } else {
    for (TStructDesc* d = FirstStruct; d && !found; d = d->Next)
      if (d->Id == id) found = d;
  }
  if (found) {
    Cache[1] = Cache[0];
    Cache[0] = {id, found};
  }
  return found;
}

void StructHeap::NewStruct(int32_t id, uint8_t fieldCount, std::vector<TStructField> fields) {
  if (FindStruct(id)) {
    ErrorByte = kErrStructExists;
    return;
  }
  fieldCount = static_cast<uint8_t>(std::min<size_t>(fieldCount, fields.size()));
  fields.resize(fieldCount);
  const uint16_t recSize = StructRecordSize(fieldCount, fields.data());
  // A record must fit a page, or no record could ever be placed.
  if (recSize == 0 || recSize > PageBytes) {
    ErrorByte = kErrElement;
    return;
  }
  StructFieldOffsets(fields.data(), fieldCount);
  auto* d = new TStructDesc;
  d->Id = id;
  d->RecSize = recSize;
  d->PerPage = static_cast<uint16_t>(std::min<uint32_t>(PageBytes / recSize, 65535));
  d->FieldCount = fieldCount;
  d->Fields = std::move(fields);
  d->Slots.assign(store_pages::SlotCapacity(0, kSlotStep), 0);
  if (!FirstStruct) {
    FirstStruct = d;
  } else {
    TStructDesc* last = FirstStruct;
    while (last->Next) last = last->Next;
    last->Next = d;
    d->Prev = last;
  }
}

int32_t StructHeap::FreeId() const {
  std::bitset<kMaxStructId + 1> used;
  for (const TStructDesc* d = FirstStruct; d; d = d->Next)
    if (d->Id >= 1 && d->Id <= kMaxStructId) used.set(static_cast<size_t>(d->Id));
  for (int32_t id = 1; id <= kMaxStructId; ++id)
    if (!used.test(static_cast<size_t>(id))) return id;
  return -1;
}

void StructHeap::DeleteStruct(int32_t id) {
  TStructDesc* d = FindStruct(id);
  if (!d) return;
  for (uint32_t s = 0; s < d->SlotCount; ++s)
    if (d->Slots[s]) store_pages::FreePage(*this, d->Slots[s]);
  if (d->Prev)
    d->Prev->Next = d->Next;
  else
    FirstStruct = d->Next;
  if (d->Next) d->Next->Prev = d->Prev;
  for (TCacheEntry& c : Cache)
    if (c.Id == id) c = {};
  delete d;
}

uint8_t* StructHeap::RecordPtr(TStructDesc& d, int32_t index, bool create, TVMAPageEntry** entry) {
  if (index < 1) return nullptr;
  const uint32_t slot = static_cast<uint32_t>(index - 1) / d.PerPage;
  if (slot >= d.SlotCount) {
    if (!create || slot >= 65535) return nullptr;
    const size_t need = store_pages::SlotCapacity(slot + 1, kSlotStep);
    if (need > d.Slots.size()) d.Slots.resize(need, 0);
    d.SlotCount = static_cast<uint16_t>(slot + 1);
  }
  uint16_t page = d.Slots[slot];
  if (page == 0) {
    if (!create) return nullptr;
    page = store_pages::TakeNewPage(*this);
    if (page == 0) return nullptr;
    d.Slots[slot] = page;
  }
  TVMAPageEntry* e = nullptr;
  auto* base = static_cast<uint8_t*>(ItemPtr(page, &e));
  if (entry) *entry = e;
  return base + static_cast<size_t>(static_cast<uint32_t>(index - 1) % d.PerPage) * d.RecSize;
}

void StructHeap::PutElement(int32_t id, int32_t index, const void* src) {
  TStructDesc* d = FindStruct(id);
  if (!d) {
    ErrorByte = kErrNoStruct;
    return;
  }
  TVMAPageEntry* e = nullptr;
  uint8_t* p = RecordPtr(*d, index, true, &e);
  if (!p) {
    ErrorByte = kErrElement;
    return;
  }
  std::memmove(p, src, d->RecSize);
  e->State = kPageModified;
  d->Count = std::max(d->Count, index);
}

void StructHeap::GetElement(int32_t id, int32_t index, void* dst) {
  TStructDesc* d = FindStruct(id);
  if (!d) {
    ErrorByte = kErrNoStruct;
    return;
  }
  const uint8_t* p = index <= d->Count ? RecordPtr(*d, index, false, nullptr) : nullptr;
  if (!p) {
    ErrorByte = kErrElement;
    return;
  }
  std::memmove(dst, p, d->RecSize);
}

uint8_t* StructHeap::ElementAddress(int32_t id, int32_t index, TVMAPageEntry** entry) {
  TStructDesc* d = FindStruct(id);
  if (!d) {
    ErrorByte = kErrNoStruct;
    return nullptr;
  }
  TVMAPageEntry* e = nullptr;
  uint8_t* p = RecordPtr(*d, index, true, &e);
  if (!p) {
    ErrorByte = kErrElement;
    return nullptr;
  }
  d->Count = std::max(d->Count, index);
  if (entry) *entry = e;
  return p;
}

}  // namespace kv
