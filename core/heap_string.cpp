#include "core/heap_string.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/stream.h"
#include "platform/ansi_text.h"
#include "platform/memory_blocks.h"

namespace kv {
namespace {

constexpr size_t kHeader = sizeof(int32_t);

char* Bytes(PHeapStr p) { return reinterpret_cast<char*>(p); }

int32_t LengthOf(PHeapStr p) {
  int32_t n;
  std::memcpy(&n, Bytes(p), sizeof n);
  return n;
}

// Short strings come and go by the million in a running program (the name of every CALL,
// the pieces of concatenations): their blocks are kept for reuse, by size class, instead of
// going back to the allocator. Class c holds blocks with room for at least 16 * c bytes.
// The lists are plain data, so a string freed while the thread ends (after the lists have
// been emptied) still finds them and goes straight back to the allocator.
constexpr size_t kClassBytes = 16, kClasses = 5, kKept = 32;

struct TSmallBlocks {
  void* Blocks[kClasses][kKept];
  uint8_t Count[kClasses];
  bool Watched, Closed;
};
thread_local TSmallBlocks gSmallBlocks;

// Empties the lists when its thread ends.
struct TSmallBlocksCloser {
  void Watch() {}
  ~TSmallBlocksCloser() {
    for (size_t c = 0; c < kClasses; ++c)
      while (gSmallBlocks.Count[c]) std::free(gSmallBlocks.Blocks[c][--gSmallBlocks.Count[c]]);
    gSmallBlocks.Closed = true;
  }
};
thread_local TSmallBlocksCloser gSmallBlocksCloser;

// A kept block with room for `bytes`, or nullptr.
void* TakeSmallBlock(size_t bytes) {
  const size_t c = (bytes + kClassBytes - 1) / kClassBytes;
  if (c >= kClasses || gSmallBlocks.Count[c] == 0) return nullptr;
  return gSmallBlocks.Blocks[c][--gSmallBlocks.Count[c]];
}

// Keeps `block` when its class has room; false leaves it to the caller to free.
bool KeepSmallBlock(void* block) {
  TSmallBlocks& k = gSmallBlocks;
  if (k.Closed) return false;
  const size_t c = platform::UsableBlockSize(block) / kClassBytes;
  if (c == 0 || c >= kClasses || k.Count[c] >= kKept) return false;
  if (!k.Watched) {
    gSmallBlocksCloser.Watch();  // its destructor runs when this thread ends
    k.Watched = true;
  }
  k.Blocks[c][k.Count[c]++] = block;
  return true;
}

void FreeBlock(void* block) {
  if (block && !KeepSmallBlock(block)) std::free(block);
}

// (Re)allocates p for n characters and writes the length and the terminating zero.
PHeapStr Resize(PHeapStr p, size_t n) {
  if (n > static_cast<size_t>(INT32_MAX) - kHeader - 1) throw std::bad_alloc();
  void* block = p ? nullptr : TakeSmallBlock(n + kHeader + 1);
  if (!block) block = std::realloc(p, n + kHeader + 1);
  if (!block) throw std::bad_alloc();
  const auto len = static_cast<int32_t>(n);
  std::memcpy(block, &len, sizeof len);
  static_cast<char*>(block)[kHeader + n] = '\0';
  return static_cast<PHeapStr>(block);
}

PHeapStr Make(std::string_view s) {
  PHeapStr p = Resize(nullptr, s.size());
  if (!s.empty()) std::memcpy(Bytes(p) + kHeader, s.data(), s.size());
  return p;
}

// The text up to its first zero byte, as a zero-terminated compare sees it.
std::string_view ZeroTerminated(std::string_view s) {
  const size_t z = s.find('\0');
  return z == std::string_view::npos ? s : s.substr(0, z);
}

std::string_view ZeroTerminated(PHeapStr p) { return p ? std::string_view(HeapStrChars(p)) : std::string_view(); }

int32_t ByteCompare(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c) return c < 0 ? -1 : 1;
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int32_t TextCompare(std::string_view a, std::string_view b) {
  return platform::CompareStringA(platform::NORM_IGNORECASE, a, b) - 2;
}

}  // namespace

PHeapStr HeapStrNew(std::string_view s) { return Make(s); }

void HeapStrAssign(PHeapStr& p, std::string_view s) {
  // s may lie inside p's own block: keep a copy across the reallocation.
  const std::string text(s);
  p = Resize(p, text.size());
  if (!text.empty()) std::memcpy(Bytes(p) + kHeader, text.data(), text.size());
}

void HeapStrAppend(PHeapStr& p, std::string_view s) {
  if (!p) {
    p = Make(s);
    return;
  }
  const size_t n = static_cast<size_t>(LengthOf(p));
  p = Resize(p, n + s.size());
  if (!s.empty()) std::memcpy(Bytes(p) + kHeader + n, s.data(), s.size());
}

void HeapStrAssignPChar(PHeapStr& p, const char* src) { HeapStrAssign(p, src ? std::string_view(src) : std::string_view()); }

void HeapStrFree(PHeapStr& p) {
  FreeBlock(p);
  p = nullptr;
}

void HeapStrDispose(PHeapStr p) { FreeBlock(p); }

void HeapStrFreeNil(PHeapStr& p) {
  HeapStrDispose(p);
  p = nullptr;
}

std::string HeapStrToStr(PHeapStr p) { return std::string(HeapStrView(p)); }
std::string HeapStrGetText(PHeapStr p) { return HeapStrToStr(p); }
int32_t HeapStrLength(PHeapStr p) { return p ? LengthOf(p) : 0; }
char* HeapStrChars(PHeapStr p) { return p ? Bytes(p) + kHeader : nullptr; }

std::string_view HeapStrView(PHeapStr p) {
  return p ? std::string_view(Bytes(p) + kHeader, static_cast<size_t>(LengthOf(p))) : std::string_view();
}

PHeapStr HeapStrDup(PHeapStr p) { return p ? Make(HeapStrView(p)) : nullptr; }

PHeapStr HeapStrCopy(PHeapStr p, int32_t index, int32_t count) {
  if (!p || count <= 0) return nullptr;
  const std::string_view text = HeapStrView(p);
  const size_t from = index <= 0 ? 0 : static_cast<size_t>(index) - 1;
  if (from >= text.size()) return nullptr;
  return Make(text.substr(from, static_cast<size_t>(count)));
}

PHeapStr HeapStrConcat(PHeapStr a, PHeapStr b) {
  if (!a) return HeapStrDup(b);
  if (!b) return HeapStrDup(a);
  const std::string_view x = HeapStrView(a), y = HeapStrView(b);
  PHeapStr p = Resize(nullptr, x.size() + y.size());
  if (!x.empty()) std::memcpy(Bytes(p) + kHeader, x.data(), x.size());
  if (!y.empty()) std::memcpy(Bytes(p) + kHeader + x.size(), y.data(), y.size());
  return p;
}

int32_t HeapStrCompare(PHeapStr a, PHeapStr b) { return ByteCompare(ZeroTerminated(a), ZeroTerminated(b)); }
int32_t HeapStrCompareStr(PHeapStr p, std::string_view s) { return ByteCompare(ZeroTerminated(p), ZeroTerminated(s)); }
int32_t StrCompareHeapStr(std::string_view s, PHeapStr p) { return ByteCompare(ZeroTerminated(s), ZeroTerminated(p)); }

int32_t HeapStrCompareText(PHeapStr a, PHeapStr b) {
  if (!a || !b) return a == b ? 0 : a ? 1 : -1;
  return TextCompare(ZeroTerminated(a), ZeroTerminated(b));
}

int32_t HeapStrPtrCompareText(const void* pa, const void* pb) {
  return HeapStrCompareText(*static_cast<const PHeapStr*>(pa), *static_cast<const PHeapStr*>(pb));
}

int32_t HeapStrCompareTextStr(PHeapStr p, std::string_view s) { return TextCompare(ZeroTerminated(p), ZeroTerminated(s)); }
int32_t StrCompareTextHeapStr(std::string_view s, PHeapStr p) { return TextCompare(ZeroTerminated(s), ZeroTerminated(p)); }

void HeapStrUpper(PHeapStr p) {
  if (p) platform::CharUpperBuff(HeapStrChars(p), static_cast<size_t>(LengthOf(p)));
}

void HeapStrWrite(TStream& stream, PHeapStr p) {
  const int32_t n = HeapStrLength(p);
  stream.WriteLE<int32_t>(n);
  if (n) stream.WriteBuffer(HeapStrChars(p), static_cast<size_t>(n));
}

void HeapStrRead(TStream& stream, PHeapStr& p) {
  const auto n = stream.ReadLE<int32_t>();
  if (n < 0) throw StreamError("damaged heap string: negative length");
  const int64_t here = stream.Position();
  const int64_t size = here >= 0 ? stream.Size() : -1;
  if (size >= 0 && n > size - here) throw StreamError("damaged heap string: length beyond the end of the stream");
  if (size >= 0) {
    PHeapStr block = Resize(nullptr, static_cast<size_t>(n));
    try {
      if (n) stream.ReadBuffer(HeapStrChars(block), static_cast<size_t>(n));
    } catch (...) {
      std::free(block);
      throw;
    }
    p = block;
    return;
  }
  // A stream that cannot tell its size: grow with what actually arrives.
  std::string text;
  char chunk[65536];
  while (text.size() < static_cast<size_t>(n)) {
    const size_t want = std::min(sizeof chunk, static_cast<size_t>(n) - text.size());
    stream.ReadBuffer(chunk, want);
    text.append(chunk, want);
  }
  p = Make(text);
}

void PCharAssignStr(std::string_view s, char*& p) {
  if (s.empty()) {
    std::free(p);
    p = nullptr;
    return;
  }
  const std::string text(s);
  void* block = std::realloc(p, text.size() + 1);
  if (!block) throw std::bad_alloc();
  p = static_cast<char*>(block);
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
}

TTextTriple* TextTripleCreate() {
  auto* rec = static_cast<TTextTriple*>(std::calloc(1, sizeof(TTextTriple)));
  if (!rec) throw std::bad_alloc();
  return rec;
}

void TextTripleSetFirst(TTextTriple* rec, std::string_view s) {
  if (rec) PCharAssignStr(s, rec->Slots[0]);
}
void TextTripleSetSecond(TTextTriple* rec, std::string_view s) {
  if (rec) PCharAssignStr(s, rec->Slots[1]);
}
void TextTripleSetFourth(TTextTriple* rec, std::string_view s) {
  if (rec) PCharAssignStr(s, rec->Slots[3]);
}

void TextTripleFree(TTextTriple*& rec) {
  if (!rec) return;
  for (int slot : {0, 1, 3}) std::free(rec->Slots[slot]);
  std::free(rec);
  rec = nullptr;
}

}  // namespace kv
