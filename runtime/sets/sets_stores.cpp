/*
 * Keeps the one pair of heaps for sets and structures, copies records between structures, and
 * renders sets and structures as text. SetsStoresStart must succeed before the functions that take
 * a TSetsStores have anything to work on. Strings do not lie in a set's cells: a cell holds an
 * element number in one of two pool sets, which SetsPoolPut fills in order and SetsPoolGet reads.
 * The heaps report faults through the global ErrorByte, so the code here saves it around most heap
 * calls, and a caller's pending error survives.
 */
#include "runtime/sets/sets_stores.h"

#include <charconv>
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/error_byte.h"
#include "core/file_helpers.h"
#include "core/unaligned.h"
#include "platform/codepage.h"
#include "platform/scratch_folder.h"
#include "runtime/image/operand_cell.h"

namespace kv {
namespace {

constexpr size_t kMaxItemText = 255;

// A fresh temporary name with the prefix in the scratch folder (the store keeps the name
// part), or the prefix itself when none can be made.
ShortString TempSwapName(std::string_view prefix) {
  // The scratch folder's path comes as UTF-8 and is turned into the program's code page before a
  // name is built from it.
  const std::string folder = platform::FromUtf8(platform::ScratchFolder().string());
  const std::string made = MakeTempFileName(prefix, folder);
  return ShortString(made.empty() ? std::string(prefix) + ".TMP" : made);
}

// Element `index` of a set as raw bytes; false when it cannot be read. ErrorByte is kept.
bool ReadElement(SetHeap& heap, int32_t setId, int64_t index, std::vector<uint8_t>& bytes) {
  // ErrorByte is cleared first so that a value found there afterwards can only come from this
  // read, not from an older error.
  TSetDesc* d = heap.FindSet(setId);
  if (!d || index < 1 || index > d->Count) return false;
  bytes.assign(d->ElemSize, 0);
  const uint8_t saved = ErrorByte;
  ErrorByte = 0;
  heap.GetElement(setId, static_cast<uint16_t>(index), bytes.data());
  const bool ok = ErrorByte == 0;
  ErrorByte = saved;
  return ok;
}

// An element shorter than a cell reads with zeros for the missing bytes; a longer one gives only
// its first cell's worth.
bool ReadCell(SetHeap& heap, int32_t setId, int64_t index, TOperandCell& cell) {
  std::vector<uint8_t> bytes;
  if (!ReadElement(heap, setId, index, bytes)) return false;
  uint8_t raw[sizeof(TOperandCell)] = {};
  std::memcpy(raw, bytes.data(), std::min(bytes.size(), sizeof raw));
  std::memcpy(&cell, raw, sizeof cell);
  return true;
}

// Tags 1000 to 1499 count as strings as well. SetsSetText prints 1500 and above as numbers, so the
// two bounds must move together.
bool IsPoolStringTag(int16_t tag) { return tag == tag::String || (tag >= 1000 && tag < 1500); }

std::string IntText(int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Shows only the first item of a field, however many it has. A field that would run past the
// record gives an empty text: offset 8 with size 8 in a 12-byte record ends at 16, so nothing is
// read.
std::string ItemText(const TStructField& f, const uint8_t* rec, uint16_t recSize) {
  const uint32_t size = StructItemSize(f);
  if (f.Count == 0 || size == 0 || static_cast<uint32_t>(f.Offset) + size > recSize) return {};
  const uint8_t* p = rec + f.Offset;
  auto num = [&](int i) { return SetsNumberText(LoadUnaligned<double>(p + 8 * i)); };
  std::string t;
  switch (f.Type) {
    case kFieldCell:
      t = "Code:" + IntText(LoadUnaligned<int16_t>(p)) + ", Num:" + SetsNumberText(LoadUnaligned<double>(p + 2));
      break;
    case kFieldReal: t = num(0); break;
    case kFieldInteger: t = IntText(LoadUnaligned<int32_t>(p)); break;
    case kFieldString: {
      // The stored length byte is bounded by the declared length, so a byte of 200 in a field of
      // length 10 still reads 10 characters.
      const size_t n = std::min<size_t>({p[0], f.Length, 255});
      t = "\"" + std::string(reinterpret_cast<const char*>(p + 1), n) + "\"";
      break;
    }
    case kFieldPoint: t = "X:" + num(0) + ", Y:" + num(1); break;
    case kFieldLine: t = "A:" + num(0) + ", B:" + num(1) + ", C:" + num(2); break;
    case kFieldCircle: t = "X:" + num(0) + ", Y:" + num(1) + ", R:" + num(2); break;
    case kFieldRange: t = "Start:" + IntText(LoadUnaligned<int32_t>(p)) + ", Stop:" + IntText(LoadUnaligned<int32_t>(p + 4)); break;
    case kFieldSetRef: t = "Set:" + IntText(LoadUnaligned<int16_t>(p)); break;
    default: break;
  }
  if (t.size() > kMaxItemText) t.resize(kMaxItemText);
  return t;
}

}  // namespace

std::unique_ptr<TSetsStores> sets_detail::Stores;

// The stores are built in a local and published only when both heaps exist. If anything throws,
// the old stores are already gone and none replace them.
bool SetsStoresStart() {
  SetsStoresStop();
  try {
    auto s = std::make_unique<TSetsStores>();
    s->Sets = std::make_unique<SetHeap>(TSetsStores::kSetPageBytes, TempSwapName("SET"));
    const uint8_t saved = ErrorByte;
    s->Sets->NewSet(TSetsStores::kSetPool, TSetsStores::kPoolElemSize);
    s->Sets->NewSet(TSetsStores::kStructPool, TSetsStores::kPoolElemSize);
    ErrorByte = saved;
    s->Structs = std::make_unique<StructHeap>(TSetsStores::kStructPageBytes, TempSwapName("STRUCT"));
    sets_detail::Stores = std::move(s);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void SetsStoresStop() { sets_detail::Stores.reset(); }

// The old heap, with its structures, is destroyed before the new one is made. After a failure
// Structs is null while Sets lives on, so the caller must heed the result.
bool SetsRecreateStructs(std::string_view swapFileName) {
  if (!sets_detail::Stores) return false;
  sets_detail::Stores->Structs.reset();
  try {
    sets_detail::Stores->Structs = std::make_unique<StructHeap>(TSetsStores::kStructPageBytes, ShortString(swapFileName));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

int32_t SetsPoolFor(int32_t setId) {
  return setId <= TSetsStores::kStructPool ? TSetsStores::kStructPool : TSetsStores::kSetPool;
}

// The counter is the last element used: at 7, the text goes to element 8. It moves only after a
// successful write, and 0 is free to mean failure because elements start at 1.
uint16_t SetsPoolPut(TSetsStores& stores, int32_t poolId, std::string_view text) {
  uint16_t& counter = poolId == TSetsStores::kStructPool ? stores.StructPoolCounter : stores.SetPoolCounter;
  if (counter >= TSetsStores::kPoolFull) return 0;
  const ShortString s(text);
  const uint8_t saved = ErrorByte;
  ErrorByte = 0;
  const uint16_t at = stores.Sets->PutElement(poolId, static_cast<uint16_t>(counter + 1), &s);
  const bool ok = ErrorByte == 0 && at != 0;
  ErrorByte = saved;
  if (!ok) return 0;
  counter = at;
  return at;
}

// The first byte is the length, bounded by the bytes that follow it. On failure `text` keeps what
// it held.
bool SetsPoolGet(TSetsStores& stores, int32_t poolId, uint16_t element, std::string& text) {
  std::vector<uint8_t> bytes;
  if (element == 0 || !ReadElement(*stores.Sets, poolId, element, bytes) || bytes.empty()) return false;
  const size_t n = std::min<size_t>(bytes[0], bytes.size() - 1);
  text.assign(reinterpret_cast<const char*>(bytes.data() + 1), n);
  return true;
}

namespace {

// The target's set emptied and filled with the source set's elements.
uint8_t CopySetRef(TSetsStores& stores, const uint8_t* srcField, uint8_t* dstField) {
  SetHeap& sets = *stores.Sets;
  int16_t dstSet = LoadUnaligned<int16_t>(dstField);
  const int16_t srcSet = LoadUnaligned<int16_t>(srcField);
  // Emptying comes before the source is looked at, so a source that is zero or does not exist
  // leaves an empty target instead of its old elements.
  if (dstSet != 0 && sets.FindSet(dstSet)) sets.Truncate(dstSet, 1);
  if (srcSet == 0 || !sets.FindSet(srcSet)) return 0;
  if (dstSet == 0) {
    // Internal numbers count downward and must fit the 16-bit field: from -5 the next is -6, and
    // once -32767 is taken the copy ends with error 20.
    if (stores.InternalSetCounter - 1 < -32767) return 20;
    dstSet = static_cast<int16_t>(--stores.InternalSetCounter);
    std::memcpy(dstField, &dstSet, sizeof dstSet);
  }
  if (!sets.FindSet(dstSet)) sets.NewSet(dstSet, sizeof(TOperandCell));
  const TSetDesc* src = sets.FindSet(srcSet);
  const TSetDesc* dst = sets.FindSet(dstSet);
  if (!src || !dst) return 0;
  // Sized for the larger element of the two, since GetElement fills it by the source's size and
  // PutElement reads it by the target's. Clearing it on each pass pads shorter source elements
  // with zeros.
  std::vector<uint8_t> element(std::max(src->ElemSize, dst->ElemSize), 0);
  const int32_t n = src->Count;
  for (int32_t i = 1; i <= n; ++i) {
    std::fill(element.begin(), element.end(), 0);
    sets.GetElement(srcSet, static_cast<uint16_t>(i), element.data());
    sets.PutElement(dstSet, static_cast<uint16_t>(i), element.data());
  }
  return 0;
}

// Copies the leading fields that agree in type and name and stops at the first that differs: with
// A, B, C against A, X, C only A is copied. `to` points into a structure page throughout, so
// nothing called from here may move pages of the structure heap; CopySetRef works on the set heap
// alone.
uint8_t CopyRecord(TSetsStores& stores, const TStructDesc& dst, uint8_t* to, const TStructDesc& src,
                   const uint8_t* from) {
  const uint8_t fields = std::min(dst.FieldCount, src.FieldCount);
  for (uint8_t k = 0; k < fields; ++k) {
    const TStructField& a = src.Fields[k];
    const TStructField& b = dst.Fields[k];
    if (a.Type != b.Type || !(a.Name == b.Name)) break;
    const uint8_t* s = from + a.Offset;
    uint8_t* d = to + b.Offset;
    const uint16_t items = std::min(a.Count, b.Count);
    if (a.Type == kFieldString) {
      for (uint16_t i = 0; i < items; ++i) {
        // Each side steps by its own item size. From length 20 to length 10 the steps are 21 and
        // 11 bytes, and the text is cut to 10.
        const uint8_t* si = s + static_cast<size_t>(i) * (a.Length + 1u);
        const size_t n = std::min<size_t>(si[0], a.Length);
        SetsPutItemText(d + static_cast<size_t>(i) * (b.Length + 1u), b.Length,
                        std::string_view(reinterpret_cast<const char*>(si + 1), n));
      }
    } else if (a.Type == kFieldSetRef) {
      // The contents of the referenced set are copied, not its number, so the two records do not
      // come to share one set. An error leaves the items before it copied.
      for (uint16_t i = 0; i < items; ++i)
        if (const uint8_t e = CopySetRef(stores, s + 2 * i, d + 2 * i)) return e;
    } else {
      std::memmove(d, s, static_cast<size_t>(StructItemSize(a)) * items);
    }
  }
  return 0;
}

}  // namespace

uint8_t SetsCopyRecords(TSetsStores& stores, int32_t dstId, int32_t dstIndex, int32_t srcId, int32_t srcIndex,
                        int32_t count) {
  StructHeap& heap = *stores.Structs;
  TStructDesc* dst = heap.FindStruct(dstId);
  TStructDesc* src = heap.FindStruct(srcId);
  if (!dst || !src || count <= 0) return 0;
  if (dst == src && dstIndex == srcIndex) return 0;
  // Within one structure, a target range after the source is copied from its end.
  const bool backward = dst == src && srcIndex < dstIndex;
  // Each source record is copied out first, so no address into a source page is held while the
  // target's page is fetched.
  std::vector<uint8_t> record(src->RecSize);
  const uint8_t saved = ErrorByte;
  uint8_t result = 0;
  for (int32_t r = 0; r < count && !result; ++r) {
    // For three records from 1 to 2, the steps 2, 1, 0 copy 3 to 4, 2 to 3 and 1 to 2. Going
    // forward would overwrite record 2 before it was read.
    const int32_t step = backward ? count - 1 - r : r;
    const int64_t from = static_cast<int64_t>(srcIndex) + step;
    const int64_t to = static_cast<int64_t>(dstIndex) + step;
    if (from > 0x7FFFFFFF || to > 0x7FFFFFFF) continue;
    std::fill(record.begin(), record.end(), 0);
    // A source record past the last one is copied as zeros.
    if (from <= src->Count) heap.GetElement(srcId, static_cast<int32_t>(from), record.data());
    TVMAPageEntry* e = nullptr;
    uint8_t* target = heap.ElementAddress(dstId, static_cast<int32_t>(to), &e);
    if (!target) continue;
    // The record is written through its address, not through PutElement, so the page has to be
    // marked here for the heap to know it changed.
    e->State = TVMA::kPageModified;
    result = CopyRecord(stores, *dst, target, *src, record.data());
  }
  ErrorByte = saved;
  return result;
}

// `item` must have length + 1 bytes. With length 5, "abc" is stored as the byte 3, the three
// letters and two zeros, so no old text stays behind.
void SetsPutItemText(uint8_t* item, uint16_t length, std::string_view text) {
  const size_t n = std::min<size_t>({text.size(), length, 255});
  item[0] = static_cast<uint8_t>(n);
  std::memmove(item + 1, text.data(), n);
  std::memset(item + 1 + n, 0, length - n);
}

// Pool strings are not released singly. The whole set pool is emptied, and only when no set with a
// positive number has strings, as their cells would otherwise name elements that are gone.
void SetsPoolCheck(TSetsStores& stores) {
  for (const TSetDesc* d = stores.Sets->FirstSet; d; d = d->Next)
    if (d->Id > 0 && d->HasStrings) return;
  const uint8_t saved = ErrorByte;
  stores.Sets->Truncate(TSetsStores::kSetPool, 1);
  ErrorByte = saved;
  stores.SetPoolCounter = 0;
}

// Gives the shortest text that reads back as the same number: 2.0 is "2" and 0.1 is "0.1".
// to_chars adds no terminating zero, hence the end pointer.
std::string SetsNumberText(double x) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

std::string SetsSetText(TSetsStores& stores, int32_t setId, int32_t from, int32_t count) {
  std::string out;
  SetHeap& heap = *stores.Sets;
  const TSetDesc* d = heap.FindSet(setId);
  if (!d) return out;
  // A start of 0 or less means the whole set and ignores `count`; from 3 with a count of 4,
  // elements 3 to 6 are shown.
  const int64_t first = from <= 0 ? 1 : from;
  const int64_t last = from <= 0 ? d->Count : static_cast<int64_t>(from) + count - 1;
  const int32_t pool = SetsPoolFor(setId);
  TOperandCell c{}, a{}, b{}, e{};
  for (int64_t i = first; i <= last;) {
    if (!ReadCell(heap, setId, i, c)) break;
    std::string piece;
    if (c.Tag == op::Point) {
      // A shape takes four cells including its head, so the step is 4 although a point shows two
      // numbers. One that begins inside the range is read past its end, and one cut short by the
      // set's end stops the list.
      if (!ReadCell(heap, setId, i + 1, a) || !ReadCell(heap, setId, i + 2, b)) break;
      piece = "P(" + SetsNumberText(a.Number()) + "," + SetsNumberText(b.Number()) + ")";
      i += 4;
    } else if (c.Tag == op::Line || c.Tag == op::Circle) {
      if (!ReadCell(heap, setId, i + 1, a) || !ReadCell(heap, setId, i + 2, b) || !ReadCell(heap, setId, i + 3, e))
        break;
      piece = "L(" + SetsNumberText(a.Number()) + "," + SetsNumberText(b.Number()) + "," +
              SetsNumberText(e.Number()) + ")";
      i += 4;
    } else {
      if (c.Tag == tag::Number || c.Tag >= 1500) {
        piece = SetsNumberText(c.Number());
      } else if (IsPoolStringTag(c.Tag)) {
        std::string text;
        // When the pool has no such element, the text stays empty and the piece shows as a pair of
        // quotes.
        SetsPoolGet(stores, pool, static_cast<uint16_t>(c.Word(0)), text);
        piece = "\"" + text + "\"";
      } else {
        piece = "(Code:" + IntText(c.Tag) + ", Num:" + SetsNumberText(c.Number()) + ")";
      }
      ++i;
    }
    if (!out.empty()) out += ", ";
    out += piece;
    // Stopping here also saves reading the rest of a large set whose text would be cut anyway.
    if (out.size() >= kMaxItemText) {
      out.resize(kMaxItemText);
      break;
    }
  }
  return out;
}

// Faults come back as message text in the program's code page, not as an error number.
std::string SetsStructText(TSetsStores& stores, int32_t structId, int32_t index, std::string_view fieldName) {
  if (structId < 1 || structId > 32767)
    return platform::FromUtf8("*Ошибка: Недопустимое значение идентификатора структуры*");
  StructHeap& heap = *stores.Structs;
  TStructDesc* d = heap.FindStruct(structId);
  if (!d) return platform::FromUtf8("*Ошибка: Нет такой структуры*");
  if (index < 1 || index > 32767) return platform::FromUtf8("*Ошибка: Неверный индекс элемента структуры*");
  // A record never written reads as zeros.
  std::vector<uint8_t> rec(d->RecSize, 0);
  if (index <= d->Count) {
    const uint8_t saved = ErrorByte;
    heap.GetElement(structId, index, rec.data());
    ErrorByte = saved;
  }
  if (!fieldName.empty()) {
    // The field number found counts from 1, with 0 for none, hence the k - 1 below.
    const int k = StructFindField(d->Fields.data(), d->FieldCount, kFieldCell, fieldName);
    if (!k) return platform::FromUtf8("*Ошибка: в структуре нет такого поля*");
    return ItemText(d->Fields[k - 1], rec.data(), d->RecSize);
  }
  std::string out;
  for (uint8_t i = 0; i < d->FieldCount; ++i) {
    if (i) out += ", ";
    // Each item's text is limited to 255 characters, but the joined text is not.
    out += "\"" + d->Fields[i].Name.Str() + "\":" + ItemText(d->Fields[i], rec.data(), d->RecSize);
  }
  return out;
}

}  // namespace kv
