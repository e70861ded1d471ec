#include "core/long_string.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <stdexcept>

#include "core/shared_heap.h"

namespace kv {
namespace {

struct Header {
  int32_t RefCount;
  int32_t Length;
};
static_assert(sizeof(Header) == 8);

Header* HeaderOf(const char* s) { return reinterpret_cast<Header*>(const_cast<char*>(s)) - 1; }

std::atomic_ref<int32_t> Count(const char* s) { return std::atomic_ref<int32_t>(HeaderOf(s)->RefCount); }

size_t BlockSize(int32_t length) { return sizeof(Header) + static_cast<size_t>(length) + 1; }

void CheckLength(size_t length) {
  if (length > static_cast<size_t>(kLongStrMaxLength)) throw std::length_error("long string too long");
}

// A block with one reference and an uninitialised text of `length` bytes.
PLongStr Allocate(int32_t length) {
  auto* h = static_cast<Header*>(SharedHeap().GetMem(BlockSize(length)));
  if (!h) throw std::bad_alloc();
  h->RefCount = 1;
  h->Length = length;
  char* s = reinterpret_cast<char*>(h + 1);
  s[length] = '\0';
  return s;
}

void FreeBlock(PLongStr s) { SharedHeap().FreeMem(HeaderOf(s)); }

}  // namespace

PLongStr LongStrNew(std::string_view text) {
  if (text.empty()) return nullptr;
  CheckLength(text.size());
  PLongStr s = Allocate(static_cast<int32_t>(text.size()));
  std::memcpy(s, text.data(), text.size());
  return s;
}

void LongStrAddRef(PLongStr s) {
  if (!s || HeaderOf(s)->RefCount < 0) return;
  Count(s).fetch_add(1);
}

void LongStrRelease(PLongStr s) {
  if (!s || HeaderOf(s)->RefCount < 0) return;
  if (Count(s).fetch_sub(1) == 1) FreeBlock(s);
}

int32_t LongStrLength(const char* s) { return s ? HeaderOf(s)->Length : 0; }

int32_t LongStrRefCount(const char* s) { return s ? Count(s).load() : 0; }

std::string_view LongStrView(const char* s) {
  return s ? std::string_view(s, static_cast<size_t>(HeaderOf(s)->Length)) : std::string_view();
}

void LongStrAssign(PLongStr& dest, PLongStr src) {
  if (dest == src) return;
  LongStrAddRef(src);
  PLongStr old = dest;
  dest = src;
  LongStrRelease(old);
}

void LongStrUnique(PLongStr& s) {
  if (!s || HeaderOf(s)->RefCount == 1) return;
  PLongStr copy = LongStrNew(LongStrView(s));
  LongStrRelease(s);
  s = copy;
}

void LongStrSetLength(PLongStr& s, int32_t length) {
  if (length < 0) throw std::length_error("negative long string length");
  CheckLength(static_cast<size_t>(length));
  if (length == 0) {
    LongStrRelease(s);
    s = nullptr;
    return;
  }
  const int32_t old = LongStrLength(s);
  if (s && HeaderOf(s)->RefCount == 1) {
    if (length == old) return;
    auto* h = static_cast<Header*>(SharedHeap().ReallocMem(HeaderOf(s), BlockSize(length)));
    if (!h) throw std::bad_alloc();
    h->Length = length;
    s = reinterpret_cast<char*>(h + 1);
  } else {
    PLongStr fresh = Allocate(length);
    std::memcpy(fresh, s ? s : "", static_cast<size_t>(std::min(old, length)));
    LongStrRelease(s);
    s = fresh;
  }
  if (length > old) std::memset(s + old, 0, static_cast<size_t>(length - old));
  s[length] = '\0';
}

LongString& LongString::operator=(LongString&& other) noexcept {
  if (this != &other) {
    LongStrRelease(s_);
    s_ = other.s_;
    other.s_ = nullptr;
  }
  return *this;
}

}  // namespace kv
