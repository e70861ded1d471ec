/*
 * Describes record types as a tree of named and numbered fields, and works out from it the sizes
 * and byte offsets of packed record values. Methods that change the tree set Dirty, and Rebuild
 * then renews the parents, the number index, the cached sizes and the offsets before an offset is
 * used. Given a path such as "A[2].B", a lookup finds the descriptor without regard to indexes,
 * and the offset code then applies them. Copying, freeing and XML walk a value in tree order, with
 * strings held as pointers that need their own duplicate or release. Loading from a stream checks
 * counts, depth and total size before it ends in a Rebuild.
 */
#include "runtime/model/rec.h"

#include <charconv>
#include <climits>
#include <cstring>

#include "core/dma.h"
#include "core/stream.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/xml_library.h"
#include "runtime/model/xml_writer.h"

namespace kv {

namespace {

struct NumberItem {
  // The key must stay first: Find is given the address of a bare int32 and compares it with the
  // start of each item.
  int32_t Number;
  int32_t Pad;
  TFldDiscriptor* Desc;
};
static_assert(sizeof(NumberItem) == 16);

// Deeper descriptions are damage, not data: they would only exhaust the stack.
constexpr int kMaxRecordDepth = 64;

bool SameName(std::string_view a, std::string_view b) { return platform::AnsiSameText(a, b); }

// The first match wins. Adding does not check for duplicates, so a later field with the same name
// cannot be reached by path.
TFldDiscriptor* FindIn(const RecType& list, std::string_view name) {
  for (const auto& f : list)
    if (SameName(f->Name, name)) return f.get();
  return nullptr;
}

bool EndsWithBracket(std::string_view path) { return !path.empty() && path.back() == ']'; }

void WriteText(TStream& s, std::string_view t) {
  s.WriteLE<int32_t>(static_cast<int32_t>(t.size()));
  if (!t.empty()) s.WriteBuffer(t.data(), t.size());
}

std::string ReadText(TStream& s) {
  const int32_t n = s.ReadLE<int32_t>();
  // Checked before the string is allocated, so a damaged length cannot ask for more memory than
  // the stream has bytes left.
  if (n < 0 || n > s.Remaining()) throw StreamError("record description: bad text length");
  std::string t(static_cast<size_t>(n), '\0');
  if (n) s.ReadBuffer(t.data(), static_cast<size_t>(n));
  return t;
}

// Writes a field, then its sub-fields depth first, in the order Reader::Fill expects for versions
// above 6. Number, Size and Parent are not stored; loading gives them anew.
void SaveField(TStream& s, const TFldDiscriptor& f) {
  WriteText(s, f.Name);
  s.WriteLE<int32_t>(f.Kind);
  s.WriteLE<int32_t>(f.Count);
  s.WriteLE<int32_t>(f.Offset);
  WriteText(s, f.Comment);
  const int32_t n = f.SubFields ? static_cast<int32_t>(f.SubFields->size()) : 0;
  s.WriteLE<int32_t>(n);
  for (int32_t i = 0; i < n; ++i) SaveField(s, *(*f.SubFields)[i]);
}

std::string RealText(double v) {
  char buf[64];
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 is written as 0.3. The text does not
  // depend on the locale.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  return std::string(buf, r.ptr);
}

// Places inside record values need not be aligned.
void DupProc(void*, PHeapStr* place) {
  PHeapStr h;
  std::memcpy(&h, place, sizeof h);
  h = HeapStrDup(h);
  std::memcpy(place, &h, sizeof h);
}
void FreeProc(void*, PHeapStr* place) {
  PHeapStr h;
  std::memcpy(&h, place, sizeof h);
  HeapStrFree(h);
  std::memcpy(place, &h, sizeof h);
}

}  // namespace

int32_t RecKindSize(int32_t kind) {
  switch (kind) {
    case kRecString: return static_cast<int32_t>(sizeof(PHeapStr));
    case kRecInteger: return 4;
    case kRecReal: return 8;
    case kRecBoolean:
    case kRecChar: return 1;
    // Records and unknown kinds have no size of their own; a record's size comes from its
    // sub-fields.
    default: return 0;
  }
}

const char* RecKindWord(int32_t kind) {
  switch (kind) {
    case kRecString: return "STRING";
    case kRecInteger: return "INTEGER";
    case kRecReal: return "REAL";
    case kRecBoolean: return "BOOLEAN";
    case kRecChar: return "CHAR";
    default: return "";
  }
}

// Differs from RecKindSize for strings alone: 4 bytes here, whatever the size of a pointer in
// memory.
int32_t RecStoredKindSize(int32_t kind) { return kind == kRecString ? 4 : RecKindSize(kind); }

// Turns "A[2].B[10]" into "A.B". A bracket that is never closed gives a fixed message in place of
// the path, which callers then look up like any other name.
std::string StripPathIndexes(std::string_view path) {
  std::string out;
  size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '[') {
      const size_t close = path.find(']', i);
      if (close == std::string_view::npos) return "*\xCD\xE5 \xED\xE0\xE9\xE4\xE5\xED\xE0 "
                                                   "\xE7\xE0\xEA\xF0\xFB\xE2\xE0\xFE\xF9\xE0\xFF "
                                                   "\xF1\xEA\xEE\xE1\xEA\xE0!*";
      i = close + 1;
    } else {
      out += path[i++];
    }
  }
  return out;
}

TRec::TRec() : NumberIndex(sizeof(NumberItem), 16, 16, 4, 0) {
  NumberIndex.SetCompareFunc(&DmaCompareIntegers);
}

TRec::~TRec() { Clear(); }

void TRec::Clear() {
  Fields.clear();
  NumberIndex.Last = -1;
  // Numbers are incremented before use, so the first field added after this gets number 2.
  LastNumber = 1;
  Dirty = true;
}

int32_t TRec::AddField(std::string_view name, int32_t count) {
  auto f = std::make_unique<TFldDiscriptor>();
  f->Name = std::string(name);
  f->Count = count;
  // A number is not given out again after DeleteField, so an old number cannot come to mean a
  // different field until Clear restarts the count.
  f->Number = ++LastNumber;
  Fields.push_back(std::move(f));
  Dirty = true;
  everAdded_ = true;
  return LastNumber;
}

TFldDiscriptor* TRec::AddSubField(TFldDiscriptor* parent, std::string_view name, int32_t kind,
                                  int32_t count) {
  if (!parent) return nullptr;
  if (!parent->SubFields) parent->SubFields = std::make_unique<RecType>();
  auto f = std::make_unique<TFldDiscriptor>();
  f->Name = std::string(name);
  f->Kind = kind;
  f->Count = count;
  f->Number = ++LastNumber;
  f->Parent = parent;
  // Descriptors live behind unique_ptr, so this pointer stays good when the list grows, until the
  // field or one of its parents is deleted.
  TFldDiscriptor* p = f.get();
  parent->SubFields->push_back(std::move(f));
  // Having a sub-field makes the parent a record, whatever kind it had before.
  parent->Kind = kRecRecord;
  Dirty = true;
  everAdded_ = true;
  return p;
}

TFldDiscriptor* TRec::AddRecordField(std::string_view parentPath, std::string_view name,
                                     int32_t kind, int32_t count) {
  return AddSubField(FindField(parentPath), name, kind, count);
}

// Looks at top-level fields only. The index may still hold pointers to the erased descriptors, and
// Dirty keeps FieldByNumber away from them until Rebuild.
void TRec::DeleteField(std::string_view name) {
  for (auto it = Fields.begin(); it != Fields.end(); ++it) {
    if (SameName((*it)->Name, name)) {
      Fields.erase(it);
      Dirty = true;
      return;
    }
  }
}

TFldDiscriptor* TRec::FindField(std::string_view path) const {
  const std::string plain = StripPathIndexes(path);
  // A view into plain, which must therefore outlive the loop.
  std::string_view rest = plain;
  const RecType* list = &Fields;
  TFldDiscriptor* found = nullptr;
  while (true) {
    const size_t dot = rest.find('.');
    const std::string_view name = rest.substr(0, dot);
    // Reached with no list when the path goes on below a field that has no sub-fields.
    if (!list) return nullptr;
    found = FindIn(*list, name);
    if (!found) return nullptr;
    if (dot == std::string_view::npos) return found;
    rest = rest.substr(dot + 1);
    list = found->SubFields.get();
  }
}

namespace {
TFldDiscriptor* SearchNumber(const RecType& list, int32_t number) {
  for (const auto& f : list) {
    if (f->Number == number) return f.get();
    if (f->SubFields)
      if (TFldDiscriptor* d = SearchNumber(*f->SubFields, number)) return d;
  }
  return nullptr;
}
}  // namespace

TFldDiscriptor* TRec::FieldByNumber(int32_t number) {
  // While the tree is changed the index is out of date, so the tree itself is searched; numbers
  // above LastNumber were never given out and need no search.
  if (Dirty) return number <= LastNumber ? SearchNumber(Fields, number) : nullptr;
  int32_t index = 0;
  if (!NumberIndex.Find(&number, index)) return nullptr;
  NumberItem item;
  std::memcpy(&item, NumberIndex.Data + static_cast<int64_t>(index) * NumberIndex.ItemSize,
              sizeof item);
  return item.Desc;
}

std::string TRec::FieldPath(const TFldDiscriptor* d) const {
  if (!d) return {};
  std::string path = d->Name;
  for (const TFldDiscriptor* p = d->Parent; p; p = p->Parent) path = p->Name + "." + path;
  return path;
}

namespace {

// Sizes are summed and multiplied in 64 bits and held at kSizeCap, one past the largest
// layout there can be, so a damaged or absurd description never overflows.
constexpr int64_t kSizeCap = int64_t{INT32_MAX} + 1;

int64_t CapSize(int64_t v) { return v < kSizeCap ? v : kSizeCap; }
int32_t AsInt32(int64_t v) { return static_cast<int32_t>(v < INT32_MAX ? v : INT32_MAX); }

int64_t SubFieldsSize64(const TFldDiscriptor* d);

// The size of all elements together: a record of an INTEGER and a REAL takes 4 + 8 = 12 bytes, and
// three elements of it take 36.
int64_t FieldSize64(const TFldDiscriptor* d) {
  const int64_t one = d->HasSubFields() ? SubFieldsSize64(d) : RecKindSize(d->Kind);
  return CapSize(one * d->Elements());  // both at most 2^31: no overflow
}

int64_t SubFieldsSize64(const TFldDiscriptor* d) {
  int64_t sum = 0;
  for (const auto& s : *d->SubFields) sum = CapSize(sum + FieldSize64(s.get()));
  return sum;
}

}  // namespace

int32_t TRec::FieldSize(const TFldDiscriptor* d) const { return d ? AsInt32(FieldSize64(d)) : 0; }

// The size of one record element, and 0 for a plain field; Layout counts on that 0. The cached
// Size is used only while the tree is unchanged.
int32_t TRec::ElementSize(const TFldDiscriptor* d) const {
  if (!d) return 0;
  if (!Dirty && d->Size > 0) return d->Size;
  if (!d->HasSubFields()) return 0;
  return AsInt32(SubFieldsSize64(d));
}

// Checking the end of a top field is enough, because its sub-fields lie inside it.
bool TRec::FieldFits(const TFldDiscriptor* top) const {
  return top && top->Offset >= 0 && top->Offset + FieldSize64(top) <= INT32_MAX;
}

bool TRec::LayoutFits() const {
  for (const auto& f : Fields)
    if (!FieldFits(f.get())) return false;
  return true;
}

int32_t TRec::OneElementSize(const TFldDiscriptor* d) const {
  if (!d) return 0;
  return d->HasSubFields() ? ElementSize(d) : RecKindSize(d->Kind);
}

// An unknown number gives -1, which differs from the 0 of a field without bytes.
int32_t TRec::FieldSizeByNumber(int32_t number) {
  TFldDiscriptor* d = FieldByNumber(number);
  return d ? FieldSize(d) : -1;
}

int32_t TRec::FieldSizeByPath(std::string_view path) const {
  // Only the first name counts: "A[2].B" gives the size of the whole of A with all its elements.
  TFldDiscriptor* d = FindField(path.substr(0, path.find('.')));
  return d ? FieldSize(d) : -1;
}

// Sub-fields follow each other without padding. Say a top field at 0 holds INTEGER a, a
// two-element record r of REAL x and BOOLEAN y, and INTEGER z. Then a is at 0, r and x at 4, y at
// 12, which leaves the position at 13; r adds 18 - 9 = 9 for its second element, so z is at 22.
void TRec::Layout(TFldDiscriptor* top) {
  // One running position: a record sub-field advances it by one element through its own
  // sub-fields, then by the rest of its elements.
  // Counted in 64 bits: only a layout that LayoutFits refuses could pass INT32_MAX.
  struct L {
    TRec* rec;
    void Run(TFldDiscriptor* f, int64_t& pos) {
      f->Offset = AsInt32(pos);
      if (f->SubFields)
        for (auto& s : *f->SubFields) Run(s.get(), pos);
      // For a plain field ElementSize is 0 and the full size is added; for a record the first
      // element was already passed by its sub-fields.
      pos += int64_t{rec->FieldSize(f)} - rec->ElementSize(f);
    }
  } l{this};
  int64_t pos = top->Offset;
  if (top->SubFields)
    for (auto& s : *top->SubFields) l.Run(s.get(), pos);
}

void TRec::LayoutByNumber(int32_t number) {
  TFldDiscriptor* d = FieldByNumber(number);
  // Sub-fields are passed over, since their offsets follow from the top field.
  if (d && !d->Parent) Layout(d);
}

void TRec::LayoutByPath(std::string_view path) {
  TFldDiscriptor* d = FindIn(Fields, StripPathIndexes(path.substr(0, path.find('.'))));
  if (d) Layout(d);
}

// The order matters: parents and index first, with every cached size reset, then sizes from the
// innermost records outwards, then the offsets that rest on them. Dirty is cleared last, when
// everything agrees with the tree.
void TRec::Rebuild() {
  NumberIndex.Last = -1;
  struct W {
    TRec* rec;
    void Run(TFldDiscriptor* f, TFldDiscriptor* parent) {
      f->Parent = parent;
      NumberItem item{f->Number, 0, f};
      rec->NumberIndex.Add(&item);
      if (f->SubFields)
        for (auto& s : *f->SubFields) Run(s.get(), f);
      f->Size = -1;
    }
    void Sizes(TFldDiscriptor* f) {
      if (f->SubFields)
        for (auto& s : *f->SubFields) Sizes(s.get());
      f->Size = f->HasSubFields() ? rec->ElementSize(f) : -1;
    }
  } w{this};
  Dirty = true;  // sizes below are computed, not read from the cache
  for (auto& f : Fields) w.Run(f.get(), nullptr);
  for (auto& f : Fields) w.Sizes(f.get());
  for (auto& f : Fields) Layout(f.get());
  Dirty = false;
}

// Stored offsets describe the first element at each level, so every index in the path adds its own
// step. In the layout example under a top field T, "T.r[2].y" first finds r[2] at 9 + 4 = 13, then
// adds 12 - 4 = 8 for y within r, which gives 21. Without brackets the first element is meant.
int32_t TRec::OffsetOfDesc(std::string_view path, const TFldDiscriptor* d) const {
  if (!d) return -1;
  const size_t dot = path.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? path : path.substr(dot + 1);
  const std::string_view remaining = dot == std::string_view::npos ? std::string_view{}
                                                                   : path.substr(0, dot);
  int32_t index = 1;
  if (EndsWithBracket(last)) {
    const size_t open = last.rfind('[');
    if (open == std::string_view::npos) return -1;
    const std::string_view num = last.substr(open + 1, last.size() - open - 2);
    auto r = std::from_chars(num.data(), num.data() + num.size(), index);
    // The index must be a whole decimal number from 1 to the element count; "[]", "[2x]" and "[0]"
    // all give -1.
    if (num.empty() || r.ec != std::errc() || r.ptr != num.data() + num.size()) return -1;
    if (index < 1 || index > d->Elements()) return -1;
  }
  const int64_t e = OneElementSize(d);
  if (!d->Parent) return static_cast<int32_t>(d->Offset + (index - 1) * e);
  const int32_t base = OffsetOfDesc(remaining, d->Parent);
  // A bad index higher up in the path makes the whole path fail.
  if (base < 0) return -1;
  return static_cast<int32_t>(base + (index - 1) * e + d->Offset - d->Parent->Offset);
}

int32_t TRec::OffsetOf(std::string_view path) {
  // Offsets are valid only after Rebuild; an unknown path then gives -1 through the null
  // descriptor.
  if (Dirty) Rebuild();
  return OffsetOfDesc(path, FindField(path));
}

void* TRec::FieldPtr(std::string_view path, void* data) {
  if (!data) return nullptr;
  const int32_t off = OffsetOf(path);
  return off < 0 ? nullptr : static_cast<uint8_t*>(data) + off;
}

// Lists count and kind of each field, depth first. Names and offsets are left out, so records with
// differently named fields of the same shape compare equal.
std::string TRec::TypeSignature(std::string_view path) const {
  const TFldDiscriptor* d = FindField(path);
  if (!d) return {};
  struct S {
    static void Run(const TFldDiscriptor* f, std::string& out) {
      out += 'F' + std::to_string(f->Count) + std::to_string(f->Kind);
      if (f->SubFields)
        for (const auto& s : *f->SubFields) Run(s.get(), out);
    }
  };
  // A path ending in an index means one element, so an element of a ten-element array has the
  // signature of a single field.
  std::string out = EndsWithBracket(path) ? "F1" + std::to_string(d->Kind)
                                          : 'F' + std::to_string(d->Count) + std::to_string(d->Kind);
  if (d->SubFields)
    for (const auto& s : *d->SubFields) S::Run(s.get(), out);
  return out;
}

bool TRec::SameType(std::string_view path, std::string_view signature) const {
  return SameName(TypeSignature(path), signature);
}

// Calls proc on the place of each string in count elements. The data pointer must stand at the
// field itself, not at the start of the whole record.
void TRec::ForEachString(void* data, const TFldDiscriptor* d, StringProc proc, void* obj,
                         int32_t count) const {
  if (!data || !d) return;
  auto* p = static_cast<uint8_t*>(data);
  if (d->HasSubFields()) {
    const int32_t size = ElementSize(d);
    if (size <= 0) return;  // a record of no bytes holds no strings, however many elements
    for (int32_t e = 0; e < count; ++e) {
      uint8_t* base = p + static_cast<int64_t>(e) * size;
      // Both offsets count from the same origin, so their difference is the place within one
      // element: with r at 4 and y at 12, y lies 8 bytes into each element of r.
      for (const auto& s : *d->SubFields)
        ForEachString(base + (s->Offset - d->Offset), s.get(), proc, obj, s->Elements());
    }
    return;
  }
  if (d->Kind != kRecString) return;
  for (int32_t e = 0; e < count; ++e)
    proc(obj, reinterpret_cast<PHeapStr*>(p + static_cast<int64_t>(e) * sizeof(PHeapStr)));
}

void TRec::CopyFieldData(const void* src, void* dst, std::string_view path,
                         const TFldDiscriptor* d) {
  if (!src || !dst || !d) return;
  if (Dirty) Rebuild();
  const bool one = EndsWithBracket(path);
  const int32_t size = one ? OneElementSize(d) : FieldSize(d);
  // The byte copy leaves src and dst with the same text pointers until the next step duplicates
  // them. Texts that dst held before are overwritten, not released, so they have to be freed
  // beforehand.
  if (size > 0) std::memmove(dst, src, static_cast<size_t>(size));
  ForEachString(dst, d, &DupProc, nullptr, one ? 1 : d->Elements());
}

void TRec::FreeFieldData(const TFldDiscriptor* d, void* data, std::string_view path) {
  if (!data || !d) return;
  if (Dirty) Rebuild();
  // An indexed path frees the strings of that one element and leaves its neighbours alone.
  ForEachString(data, d, &FreeProc, nullptr, EndsWithBracket(path) ? 1 : d->Elements());
}

// Writes one FieldData node for each element and moves data past what it read. A record of two
// elements gives two nodes of the same name, each with its sub-fields nested inside.
void TRec::WriteFieldXml(TXMLWriter& writer, const TFldDiscriptor* d,
                         const uint8_t*& data) const {
  if (!d) return;
  for (int32_t e = 0; e < d->Elements(); ++e) {
    writer.StartNode("FieldData");
    writer.WriteAttribute("FieldName", d->Name);
    if (d->HasSubFields()) {
      for (const auto& s : *d->SubFields) WriteFieldXml(writer, s.get(), data);
    } else {
      switch (d->Kind) {
        case kRecString: {
          PHeapStr h;
          std::memcpy(&h, data, sizeof h);
          writer.WriteAttribute("FieldType", "STRING");
          writer.WriteAttribute("FieldValue", HeapStrView(h));
          break;
        }
        case kRecInteger: {
          int32_t v;
          std::memcpy(&v, data, 4);
          writer.WriteAttribute("FieldType", "INTEGER");
          writer.WriteAttribute("FieldValue", std::to_string(v));
          break;
        }
        case kRecReal: {
          double v;
          std::memcpy(&v, data, 8);
          writer.WriteAttribute("FieldType", "DOUBLE");
          writer.WriteAttribute("FieldValue", RealText(v));
          break;
        }
        default: break;
      }
      // Moves on for every plain kind, written with a value or not, so the fields after it are
      // read from the right place.
      data += RecKindSize(d->Kind);
    }
    writer.EndNode();
  }
}

namespace {
// Skips the text and comment nodes that may stand between elements, such as line breaks in
// indented XML.
xmlNode* NextElement(xmlNode* n) {
  while (n && n->type != XML_ELEMENT_NODE) n = n->next;
  return n;
}
std::string AttrText(xmlNode* n, const char* name) {
  for (xmlAttr* a = n->properties; a; a = a->next) {
    if (a->name && std::strcmp(reinterpret_cast<const char*>(a->name), name) == 0) {
      // The library returns a newly allocated UTF-8 text, which has to be freed here after
      // conversion.
      xmlChar* v = platform::Xml().xmlNodeListGetString(n->doc, a->children, 1);
      std::string s = v ? platform::FromUtf8(reinterpret_cast<const char*>(v)) : std::string();
      if (v) platform::XmlFree(v);
      return s;
    }
  }
  return {};
}
// Tells an empty value from a missing one: an empty FieldValue is still assigned to a string,
// while a missing one leaves the data untouched.
bool HasAttr(xmlNode* n, const char* name) {
  for (xmlAttr* a = n->properties; a; a = a->next)
    if (a->name && std::strcmp(reinterpret_cast<const char*>(a->name), name) == 0) return true;
  return false;
}
}  // namespace

// Nodes are matched by position: each element takes the next node, whether its name fits or not.
// With a node that does not fit, the value stays as it was and data still moves on, so later
// fields keep their places.
void TRec::ReadFieldsFrom(xmlNode*& node, const TFldDiscriptor* d, uint8_t*& data) const {
  for (int32_t e = 0; e < d->Elements(); ++e) {
    node = NextElement(node);
    xmlNode* cur = node;
    if (node) node = node->next;
    const bool match = cur && cur->name &&
                       SameName(reinterpret_cast<const char*>(cur->name), "FieldData") &&
                       cur->properties && cur->properties->name &&
                       std::strcmp(reinterpret_cast<const char*>(cur->properties->name),
                                   "FieldName") == 0 &&
                       SameName(AttrText(cur, "FieldName"), d->Name);
    if (d->HasSubFields()) {
      // Sub-fields advance a separate pointer, so data moves by exactly one element even when the
      // node did not match.
      uint8_t* inner = data;
      if (match) {
        xmlNode* child = cur->children;
        for (const auto& s : *d->SubFields) ReadFieldsFrom(child, s.get(), inner);
      }
      data += ElementSize(d);
      continue;
    }
    if (match && HasAttr(cur, "FieldValue")) {
      const std::string text = AttrText(cur, "FieldValue");
      switch (d->Kind) {
        case kRecString: {
          PHeapStr h;
          std::memcpy(&h, data, sizeof h);
          h = nullptr;  // the slot's old text belongs to the caller
          HeapStrAssignPChar(h, text.c_str());
          std::memcpy(data, &h, sizeof h);
          break;
        }
        case kRecInteger: {
          int32_t v;
          auto r = std::from_chars(text.data(), text.data() + text.size(), v);
          // Text with trailing characters or a number out of range leaves the old value in place.
          if (!text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size())
            std::memcpy(data, &v, 4);
          break;
        }
        case kRecReal: {
          double v;
          auto r = std::from_chars(text.data(), text.data() + text.size(), v);
          if (!text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size())
            std::memcpy(data, &v, 8);
          break;
        }
        default: break;
      }
    }
    data += RecKindSize(d->Kind);
  }
}

// The node is passed by value and the caller's stays put, while data comes back behind the last
// element.
void TRec::ReadFieldValues(xmlNode* node, const TFldDiscriptor* d, uint8_t*& data) const {
  if (!d || !data) return;
  ReadFieldsFrom(node, d, data);
}

void TRec::SaveToStream(TStream& stream) const {
  stream.WriteLE<int32_t>(static_cast<int32_t>(Fields.size()));
  for (const auto& f : Fields) SaveField(stream, *f);
}

void TRec::SaveToDMA(TDMA& dma, int32_t& pos) const {
  // Goes through a memory stream so that both ways of saving share one format.
  TMemoryStream m;
  SaveToStream(m);
  const auto& b = m.Bytes();
  dma.AppendItems(pos, b.data(), static_cast<int32_t>(b.size()));
}

void TRec::LoadFromStream(TStream& stream, int32_t version) {
  for (auto& f : Fields) {
    f->Size = -1;
    f->Parent = nullptr;
  }
  if (everAdded_) Clear();
  // Every stored field takes at least five int32 words.
  auto checkCount = [&](int32_t n) {
    // With 100 bytes left a count of 6 is refused at once, before any field is created.
    if (n < 0 || static_cast<int64_t>(n) * 20 > stream.Remaining())
      throw StreamError("record description: bad field count");
  };
  struct Reader {
    TRec* rec;
    TStream& s;
    int32_t version;
    decltype(checkCount)& check;
    void Fill(TFldDiscriptor* f, int depth) {
      f->Kind = s.ReadLE<int32_t>();
      f->Count = s.ReadLE<int32_t>();
      f->Offset = s.ReadLE<int32_t>();
      if (version > 6) f->Comment = ReadText(s);
      const int32_t n = s.ReadLE<int32_t>();
      check(n);
      // Top-level fields have depth 1, so a field at depth 64 may exist but may not have
      // sub-fields.
      if (n > 0 && depth >= kMaxRecordDepth) throw StreamError("record description: too deep");
      for (int32_t i = 0; i < n; ++i) {
        std::string name = ReadText(s);
        const int32_t kind = f->Kind;
        TFldDiscriptor* sub = rec->AddSubField(f, name, kRecRecord, 1);
        f->Kind = kind;  // the stored kind stands
        Fill(sub, depth + 1);
      }
    }
  } r{this, stream, version, checkCount};
  try {
    const int32_t n = stream.ReadLE<int32_t>();
    checkCount(n);
    for (int32_t i = 0; i < n; ++i) {
      std::string name = ReadText(stream);
      AddField(name, 1);
      r.Fill(Fields.back().get(), 1);
    }
  } catch (...) {
    // A half-read description is dropped before the exception goes on to the caller.
    Clear();
    throw;
  }
  // Must come before Rebuild, which narrows offsets to 32 bits. Stored offsets of top fields are
  // kept as read and checked here; those of sub-fields are computed again.
  if (!LayoutFits()) {
    Clear();
    throw StreamError("record description: layout too large");
  }
  Rebuild();
}

}  // namespace kv
