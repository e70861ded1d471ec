#include "cad/exchange/dxf_tree.h"

#include <cstdlib>
#include <new>

#include "platform/mapped_file.h"

namespace kv::cad {

TPair* DXFCurrentReader = nullptr;

namespace {

TPair& R() { return *DXFCurrentReader; }

bool IsZero(const TPair& p, std::string_view value) { return p.Code == 0 && p.StrValue == value; }

void Expect(uint8_t kind, const char* message) {
  if (R().Kind != kind) throw EDXFImportError(message + R().LineText());
}

}  // namespace

// Nodes come from blocks of the reader's own, in two sizes (a real or an integer parameter
// is small, a string parameter or a container larger), and go back to a free list of their
// size; the blocks stay for the next drawing.
namespace {

// Sanitized builds take every node from the heap, so that its checks see each one.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif
constexpr size_t kSmallNode = 48, kLargeNode = 80;
static_assert(sizeof(TDXFReParam) <= kSmallNode && sizeof(TDXFIntParam) <= kSmallNode);
static_assert(sizeof(TDXFStrParam) <= kLargeNode);

// A block is 2 MiB on a 2 MiB boundary, offered to the kernel for a huge page: a drawing of a
// hundred thousand entities takes some tens of them, where pages of 4 KiB would each fault in
// on its own (in a fresh process most of a large import's time).
constexpr size_t kBlockSize = size_t{2} << 20;

struct TBlockFree {
  void operator()(unsigned char* p) const { std::free(p); }
};

class TNodePool {
 public:
  explicit TNodePool(size_t node) : node_(node) {}
  void* Take() {
    if (!free_) {
      auto* b = static_cast<unsigned char*>(std::aligned_alloc(kBlockSize, kBlockSize));
      if (!b) throw std::bad_alloc();
      platform::AdviseHugePages(b, kBlockSize);
      blocks_.emplace_back(b);
      for (size_t i = kBlockSize / node_; i-- > 0;) free_ = new (b + i * node_) Free{free_};
    }
    Free* f = free_;
    free_ = f->next;
    return f;
  }
  void Give(void* p) { free_ = new (p) Free{free_}; }

 private:
  struct Free {
    Free* next;
  };
  size_t node_;
  Free* free_ = nullptr;
  std::vector<std::unique_ptr<unsigned char[], TBlockFree>> blocks_;
};

TNodePool& Pool(size_t size) {
  thread_local TNodePool small(kSmallNode), large(kLargeNode);
  return size <= kSmallNode ? small : large;
}

}  // namespace

void* TDXFElement::operator new(size_t size) {
  return kPooled && size <= kLargeNode ? Pool(size).Take() : ::operator new(size);
}

void TDXFElement::operator delete(void* p, size_t size) noexcept {
  if (!p) return;
  if (kPooled && size <= kLargeNode)
    Pool(size).Give(p);
  else
    ::operator delete(p);
}

TDXFStrParam::TDXFStrParam() : TDXFElement(R().CodeText) {
  Expect(kDxfString, "Trying to interpret non-string pair as string at line: ");
  Value = R().StrValue;
}

TDXFReParam::TDXFReParam() : TDXFElement(R().CodeText) {
  Expect(kDxfReal, "Trying to interpret non-real pair as real at line: ");
  Value = R().RealValue;
}

TDXFIntParam::TDXFIntParam() : TDXFElement(R().CodeText) {
  Expect(kDxfInt, "Trying to interpret non-int. pair as int. at line: ");
  Value = R().IntValue;
}

std::unique_ptr<TDXFElement> DXFCreateParam() {
  switch (R().Kind) {
    case kDxfReal: return std::make_unique<TDXFReParam>();
    case kDxfInt: return std::make_unique<TDXFIntParam>();
    default: return std::make_unique<TDXFStrParam>();
  }
}

TDXFElement* TDXFContainer::Find(std::string_view name) {
  if (Cursor < 0) Cursor = 0;
  if (name == "*") return Cursor < static_cast<int32_t>(Items.size()) ? Items[Cursor].get() : nullptr;
  for (int32_t i = Cursor; i < static_cast<int32_t>(Items.size()); ++i)
    if (Items[i]->Name == name) {
      Cursor = i;
      return Items[i].get();
    }
  return nullptr;
}

double TDXFContainer::FindReal(std::string_view name) {
  Cursor = 0;
  const auto* p = dynamic_cast<const TDXFReParam*>(Find(name));
  return p ? p->Value : 0;
}

TDXFTable::TDXFTable() {
  TPair& p = R();
  p.ReadPair();
  if (p.Code != 2) throw EDXFImportError("Invalid GroupCode at line: " + p.LineText());
  Name = p.StrValue;
  do p.ReadPair();
  while (p.Code != 70);
  if (p.IntValue != 0) {
    // A count above the entries present ends at the table's end.
    do p.ReadPair();
    while (!IsZero(p, Name) && !IsZero(p, "ENDTAB"));
    if (p.StrValue == "ENDTAB") return;
    if (Name == "LTYPE" || Name == "LAYER")
      ReadEntries();
    else
      SkipToEndTab();
  } else {
    p.ReadPair();
  }
}

void TDXFTable::ReadEntries() {
  TPair& p = R();
  for (;;) {
    auto entry = std::make_unique<TDXFContainer>();
    for (;;) {
      p.ReadPair();
      if (p.Code == 0 && (p.StrValue == Name || p.StrValue == "ENDTAB")) break;
      if (p.Code == 2)
        entry->Name = p.StrValue;
      else if (p.Code != 0)
        entry->Items.push_back(DXFCreateParam());
    }
    Items.push_back(std::move(entry));
    if (p.StrValue == "ENDTAB") return;
  }
}

void TDXFTable::SkipToEndTab() {
  do R().ReadPair();
  while (!IsZero(R(), "ENDTAB"));
}

TDXFBlock::TDXFBlock() {
  TPair& p = R();
  for (;;) {
    p.ReadPair();
    if (IsZero(p, "ENDBLK")) return;
    if (p.Code == 2) {
      Name = p.StrValue;
    } else if (p.Code != 0) {
      Items.push_back(DXFCreateParam());
    } else {
      auto entity = std::make_unique<TDXFContainer>(p.StrValue);
      for (p.ReadPair(); p.Code != 0; p.ReadPair()) entity->Items.push_back(DXFCreateParam());
      p.PushBack();
      Items.push_back(std::move(entity));
    }
  }
}

TDXFSection::TDXFSection() {
  TPair& p = R();
  p.ReadPair();
  if (p.Code != 2) throw EDXFImportError("Invalid GroupCode at line: " + p.LineText());
  Name = p.StrValue;
  if (Name == "TABLES") {
    for (p.ReadPair(); !IsZero(p, "ENDSEC"); p.ReadPair())
      if (IsZero(p, "TABLE")) Items.push_back(std::make_unique<TDXFTable>());
  } else if (Name == "ENTITIES") {
    p.ReadPair();
    if (p.Code != 0) return;
    while (p.StrValue != "ENDSEC") {
      auto entity = std::make_unique<TDXFContainer>(p.StrValue);
      entity->Items.reserve(12);
      for (p.ReadPair(); p.Code != 0; p.ReadPair()) entity->Items.push_back(DXFCreateParam());
      Items.push_back(std::move(entity));
    }
  } else if (Name == "BLOCKS") {
    for (p.ReadPair(); !IsZero(p, "ENDSEC"); p.ReadPair())
      if (IsZero(p, "BLOCK")) Items.push_back(std::make_unique<TDXFBlock>());
  } else if (Name == "HEADER") {
    p.ReadPair();
    if (p.Code != 9) {
      // No variables: the rest of the section up to its end.
      while (!IsZero(p, "ENDSEC")) p.ReadPair();
      return;
    }
    for (;;) {
      while (p.Code == 9) {
        auto variable = std::make_unique<TDXFContainer>(p.StrValue);
        for (p.ReadPair(); p.Code != 0 && p.Code != 9; p.ReadPair()) variable->Items.push_back(DXFCreateParam());
        Items.push_back(std::move(variable));
      }
      while (!IsZero(p, "ENDSEC")) p.ReadPair();
      // Some writers end the header early and go on with its variables: a variable right
      // behind the end belongs to the header still.
      p.ReadPair();
      if (p.Code != 9) {
        p.PushBack();
        return;
      }
    }
  } else {
    SkipToEndSec();
  }
}

void TDXFSection::SkipToEndSec() {
  do R().ReadPair();
  while (!IsZero(R(), "ENDSEC"));
}

TDXFFile::TDXFFile() {
  TPair& p = R();
  Name = p.FileName;
  for (;;) {
    p.ReadPair();
    if (p.Code != 0 && p.Code != 999) throw EDXFImportError("Invalid GroupCode at line: " + p.LineText());
    if (IsZero(p, "EOF")) return;
    if (p.Code == 0 && p.StrValue == "SECTION") Items.push_back(std::make_unique<TDXFSection>());
  }
}

TDXFContainer* TDXFFile::Section(std::string_view name) const {
  for (const auto& item : Items)
    if (item->Name == name) return static_cast<TDXFContainer*>(item.get());
  return nullptr;
}

namespace {

std::unique_ptr<TDXFFile> ReadWith(TPair& reader) {
  TPair* const before = DXFCurrentReader;
  DXFCurrentReader = &reader;
  struct Restore {
    TPair* before;
    ~Restore() { DXFCurrentReader = before; }
  } restore{before};
  return std::make_unique<TDXFFile>();
}

}  // namespace

std::unique_ptr<TDXFFile> DXFReadFile(const std::string& fileName) {
  TPair reader(fileName);
  return ReadWith(reader);
}

std::unique_ptr<TDXFFile> DXFReadBytes(std::string bytes) {
  TPair reader = TPair::FromBytes(std::move(bytes));
  return ReadWith(reader);
}

}  // namespace kv::cad
