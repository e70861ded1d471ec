#include "runtime/events/var_record_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/container_memory.h"
#include "platform/terminator.h"

namespace kv {
namespace {

[[noreturn]] void ReallocError() {
  platform::FatalError("DMA Error : memory reallocation error.", "DMA Error");
}

}  // namespace

TDAList::TDAList(uint16_t headerSize, int32_t elemSize, int32_t capacity, uint16_t step)
    : HeaderSize(headerSize),
      ElemSize(std::max(elemSize, 0)),
      Records(static_cast<uint16_t>(headerSize + kHead + 1), capacity, step, false) {}

TDAList::~TDAList() {
  for (int32_t r = 0; r <= Records.Last; ++r) {
    uint8_t* rec = static_cast<uint8_t*>(Records.ItemPtr(r));
    if (CountOf(rec) > 0) ContainerFree(ArrayOf(rec));
  }
}

int32_t TDAList::CountOf(const uint8_t* rec) {
  int32_t n;
  std::memcpy(&n, rec, 4);
  return n;
}

uint8_t* TDAList::ArrayOf(const uint8_t* rec) {
  uint8_t* p;
  std::memcpy(&p, rec + 4, sizeof p);
  return p;
}

void TDAList::SetArray(uint8_t* rec, int32_t count, uint8_t* array) {
  std::memcpy(rec, &count, 4);
  std::memcpy(rec + 4, &array, sizeof array);
}

uint8_t* TDAList::Rec(int32_t r) {
  // The items are not zero-filled: records made by growing get their empty state here.
  for (int32_t i = Records.Last + 1; i < r; ++i)
    std::memset(Records.ItemPtr(i), 0, static_cast<size_t>(Records.ItemSize));
  const bool fresh = r > Records.Last;
  auto* rec = static_cast<uint8_t*>(Records.ItemPtr(r));  // a negative R ends the process
  if (fresh) std::memset(rec, 0, static_cast<size_t>(Records.ItemSize));
  return rec;
}

uint8_t* TDAList::Resize(uint8_t* rec, int32_t count) {
  uint8_t* array = ArrayOf(rec);
  if (count <= 0) {
    if (CountOf(rec) > 0) ContainerFree(array);
    SetArray(rec, 0, nullptr);
    return nullptr;
  }
  const int64_t bytes = static_cast<int64_t>(count) * ElemSize;
  if (bytes > INT32_MAX) ReallocError();
  void* p = ContainerRealloc(CountOf(rec) > 0 ? array : nullptr, static_cast<size_t>(bytes));
  if (!p) ReallocError();
  SetArray(rec, count, static_cast<uint8_t*>(p));
  return static_cast<uint8_t*>(p);
}

void* TDAList::HeaderPtr(int32_t r) { return Rec(r) + kHead; }

int32_t TDAList::ElemCount(int32_t r) { return CountOf(Rec(r)); }

void* TDAList::ElemPtr(int32_t r, int32_t j) {
  uint8_t* rec = Rec(r);
  if (j < 1 || j > CountOf(rec)) return nullptr;
  return ArrayOf(rec) + static_cast<int64_t>(j - 1) * ElemSize;
}

void TDAList::InsertElem(int32_t r, int32_t j, const void* src) {
  // The source may lie in this list, which is about to move.
  const auto* from = static_cast<const uint8_t*>(src);
  const std::vector<uint8_t> copy(from, from + ElemSize);
  uint8_t* rec = Rec(r);
  const int32_t count = CountOf(rec);
  j = std::clamp(j, 1, count + 1);
  uint8_t* array = Resize(rec, count + 1);
  uint8_t* at = array + static_cast<int64_t>(j - 1) * ElemSize;
  std::memmove(at + ElemSize, at, static_cast<size_t>(count - (j - 1)) * ElemSize);
  if (ElemSize) std::memcpy(at, copy.data(), static_cast<size_t>(ElemSize));
}

void TDAList::DeleteElem(int32_t r, int32_t j) {
  uint8_t* rec = Rec(r);
  const int32_t count = CountOf(rec);
  if (j < 1 || j > count) return;
  uint8_t* at = ArrayOf(rec) + static_cast<int64_t>(j - 1) * ElemSize;
  std::memmove(at, at + ElemSize, static_cast<size_t>(count - j) * ElemSize);
  Resize(rec, count - 1);
}

void TDAList::TruncateElems(int32_t r, int32_t j) {
  uint8_t* rec = Rec(r);
  if (CountOf(rec) >= j) Resize(rec, std::max(j - 1, 0));
}

void* TDAList::NewRecord() { return HeaderPtr(Records.Last + 1); }

void* TDAList::NewElem(int32_t r) {
  uint8_t* rec = Rec(r);
  const int32_t count = CountOf(rec);
  uint8_t* at = Resize(rec, count + 1) + static_cast<int64_t>(count) * ElemSize;
  std::memset(at, 0, static_cast<size_t>(ElemSize));
  return at;
}

int32_t TDAList::AddRecord(const void* header) {
  const auto* from = static_cast<const uint8_t*>(header);
  const std::vector<uint8_t> copy(from, from + HeaderSize);
  const int32_t r = Records.Last + 1;
  if (HeaderSize) std::memcpy(HeaderPtr(r), copy.data(), HeaderSize);
  else HeaderPtr(r);
  return r;
}

int32_t TDAList::AddElem(int32_t r, const void* src) {
  const auto* from = static_cast<const uint8_t*>(src);
  const std::vector<uint8_t> copy(from, from + ElemSize);
  void* at = NewElem(r);
  if (ElemSize) std::memcpy(at, copy.data(), static_cast<size_t>(ElemSize));
  return ElemCount(r);
}

void TDAList::SetHigh(int32_t n) {
  n = std::max(n, -1);
  for (int32_t r = n + 1; r <= Records.Last; ++r) Resize(static_cast<uint8_t*>(Records.ItemPtr(r)), 0);
  if (n > Records.Last) Rec(n);
  Records.Last = n;
}

}  // namespace kv
