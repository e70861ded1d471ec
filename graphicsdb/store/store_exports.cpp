// The store's and the base start's exports: every call checks what it is given and catches
// everything, so nothing the editor passes can move a record access out of its page.
#include <cstring>
#include <string>
#include <type_traits>

#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_compaction.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/ansi_text.h"

namespace {

using kv::Dog;

// A throw becomes the value-initialised result, 0 or false, so use this form where that is an
// acceptable answer to the caller. Where 0 would mislead, the overload below takes an explicit
// fallback.
template <typename F>
auto Guard(F f) {
  using R = decltype(f());
  try {
    return f();
  } catch (...) {
    // A void call has no value to build, so the branch is compiled out for it and the exception
    // simply ends here.
    if constexpr (!std::is_void_v<R>) return R{};
  }
}

// The fallback alone fixes R, so its type must be the export's own, hence the spelled-out
// uint8_t{...} and int32_t{...} at the calls.
template <typename F, typename R>
R Guard(F f, R fallback) {
  try {
    return f();
  } catch (...) {
    return fallback;
  }
}

// Bytes of the record at the position (1 for the end marker); 0 for one that is damaged.
int CurrentBytes() {
  if (Dog.CurrentPage < 0) return 0;
  const int length = kv::DogRecordLength(Dog.Offset);
  if (length < 0) return 0;
  // DogRecordLength gives 0 for the end marker; the 1 here lets GetBuff still copy its code byte.
  return kv::DogCode() == kv::kDogEnd ? 1 : length;
}

}  // namespace

// The result is dropped: for a page the base does not hold, the work page stays as it was, and
// GetBaseAdr shows which page is loaded.
KV_EXPORT void GetData1(int32_t page) {
  Guard([&] { kv::DogReadPage(page); });
}

// A throw is answered with the end marker, so a caller stepping until 23 stops instead of looping
// on.
KV_EXPORT uint8_t SetNextRecord() {
  return Guard([] { return kv::DogStep(); }, uint8_t{kv::kDogEnd});
}

KV_EXPORT void SetSegmEnd() {
  Guard([] { kv::DogSegmEnd(); });
}

KV_EXPORT void EndSegment() {
  Guard([] { kv::DogEndSegment(); });
}

// `high` is the index of the last byte, not the length: a 10-byte record comes with 9. A refused
// append reports page and offset as -1.
KV_EXPORT void AddRecord(const uint8_t* bytes, int32_t high, int32_t* page, int32_t* offset) {
  Guard([&] {
    kv::TDogAddress at{-1, -1};
    // The range test comes before the + 1, so a huge `high` cannot overflow, and 4095 is the
    // largest accepted, a length of 4096.
    if (high >= 0 && high < kv::kDogPageSize) kv::DogAppendBytes(bytes, high + 1, at);
    if (page) *page = at.Page;
    if (offset) *offset = at.Offset;
  });
}

// 0 has three meanings here: no page loaded, a damaged record, or the end marker. GetBaseAdr's
// page and code help to tell them apart.
KV_EXPORT int32_t SizeRecord() {
  return Guard([] {
    if (Dog.CurrentPage < 0) return 0;
    const int length = kv::DogRecordLength(Dog.Offset);
    return length < 0 ? 0 : length;
  });
}

KV_EXPORT void SetPointer(int32_t page, int32_t offset) {
  Guard([&] { kv::DogSetPointer(page, offset); });
}

KV_EXPORT uint8_t GetBaseAdr(int32_t* page, int32_t* offset, uint8_t* code) {
  return Guard([&] {
    // With no page loaded, Offset points at nothing meaningful, so the code is given as the end
    // marker and the page goes out as -1.
    const uint8_t c = Dog.CurrentPage >= 0 ? kv::DogCode() : uint8_t{kv::kDogEnd};
    if (page) *page = Dog.CurrentPage;
    if (offset) *offset = Dog.Offset;
    if (code) *code = c;
    return c;
  });
}

// This moves the position to the address and leaves it there. An address the base does not hold
// gives 23 and moves nothing, so 23 alone does not prove that an end marker stands there.
KV_EXPORT uint8_t GetCodeByAdr(int32_t page, int32_t offset, uint8_t* code) {
  return Guard([&] {
    uint8_t c = kv::kDogEnd;
    if (kv::DogSetPointer(page, offset)) c = kv::DogCode();
    if (code) *code = c;
    return c;
  });
}

// The buffer's size is not known here, so the caller must provide room for the whole record, at
// least one byte for an end marker. A damaged record copies nothing and leaves the buffer as it
// was.
KV_EXPORT void GetBuff(void* dest) {
  Guard([&] {
    const int n = CurrentBytes();
    if (dest && n > 0) std::memcpy(dest, kv::DogRecordPtr(), static_cast<size_t>(n));
  });
}

KV_EXPORT void GetBuffByAdr(void* dest, int32_t page, int32_t offset) {
  Guard([&] {
    if (kv::DogSetPointer(page, offset)) GetBuff(dest);
  });
}

// The record goes to `offset` in the loaded page, not to the current position, which does not
// move. Its length comes from the source bytes, not from the record being overwritten.
KV_EXPORT void PutBuff(const void* src, int32_t offset) {
  Guard([&] {
    if (!src || Dog.CurrentPage < 0 || offset < 0 || offset >= kv::kDogPageSize) return;
    const auto* bytes = static_cast<const uint8_t*>(src);
    const int n = kv::DogBytesLength(bytes);
    // The end may touch the page's end but not pass it: one byte at 4095 is accepted, two are not.
    if (n < 1 || offset + n > kv::kDogPageSize) return;
    // A record with its own length needs at least 3 bytes, the least that DogRecordLength accepts
    // for one.
    if (kv::DogOwnLength(bytes[0]) && n < 3) return;
    std::memcpy(Dog.Page + offset, bytes, static_cast<size_t>(n));
    Dog.Dirty = 1;
    kv::DogWritePage();
  });
}

KV_EXPORT void PutCurrentBuffer() {
  Guard([] { kv::DogFlushPage(); });
}

KV_EXPORT void GetSegmHeader(int32_t page, kv::TDogSegmentHeader* header) {
  Guard([&] {
    kv::TDogSegmentHeader h;
    // The local copy keeps the caller's header untouched on failure. A null header skips the call
    // altogether, so the current segment does not change either.
    if (header && kv::DogGetSegmHeader(page, h)) *header = h;
  });
}

KV_EXPORT void PutSegmHeader(int32_t page, kv::TDogSegmentHeader header) {
  Guard([&] { kv::DogPutSegmHeader(page, header); });
}

KV_EXPORT void CorrectShell(kv::Real48 xMin, kv::Real48 yMin, kv::Real48 xMax, kv::Real48 yMax) {
  Guard([&] {
    // Back where it was afterwards: a segment still being written ends at its last record,
    // not after the header the shell went into.
    const kv::TDogSavedPosition at = kv::DogSavePositionState();
    // Nothing was read when this fails, so there is no position to set back.
    if (!kv::DogReadPage(Dog.Segment)) return;
    const kv::Real48 shell[4] = {xMin, yMin, xMax, yMax};
    // The header starts at offset 0 of its page, so the field's offset is also its place in the
    // page. The copy relies on the four shell fields lying together in the order x min, y min, x
    // max, y max.
    std::memcpy(Dog.Page + offsetof(kv::TDogSegmentHeader, ShellXMin), shell, sizeof shell);
    Dog.Dirty = 1;
    kv::DogRestorePositionState(at);
  });
}

KV_EXPORT void GetBaseInfo(kv::ShortString* dest, int32_t maxLength, int32_t* segment) {
  Guard([&] {
    if (dest) {
      // The name is base 1's even while base 2 is selected, but the segment below is the store's
      // current one.
      std::string name = kv::platform::AnsiUpperCase(Dog.Base[1].FileName);
      // Clamped to what a length byte can hold: -1 gives an empty name, 300 gives 255.
      const size_t limit = maxLength < 0 ? 0 : static_cast<size_t>(maxLength > 255 ? 255 : maxLength);
      if (name.size() > limit) name.resize(limit);
      *dest = name;
    }
    if (segment) *segment = Dog.Segment;
  });
}

KV_EXPORT kv::TDogBool getExtLayers(kv::TDogLayerRecord* dest) {
  return Guard([&] {
    // Slot 0 of Layers is unused, so the copy starts at 1: dest[0] receives layer 1, and dest
    // needs room for 255 records.
    if (dest) std::memcpy(dest, &kv::DogCurrentBase().Layers[1], sizeof(kv::TDogLayerRecord) * kv::kDogLastLayer);
    return kv::TDogBool{1};
  });
}

KV_EXPORT kv::TDogBool saveLayer(kv::TDogLayerRecord layer) {
  return Guard([&] { return kv::TDogBool{kv::DogSaveLayer(layer)}; });
}

KV_EXPORT kv::TDogBool saveLayers(const kv::TDogLayerRecord* table) {
  return Guard([&] { return kv::TDogBool{table && kv::DogSaveLayers(table)}; });
}

KV_EXPORT kv::TDogBool DogLayerUsable(int32_t n) {
  return Guard([&] { return kv::TDogBool{kv::DogLayerUsable(n)}; });
}

KV_EXPORT kv::TDogBool BaseIsEmpty() {
  // An exception answers "empty", unlike the other yes/no calls here, which answer false.
  return Guard([] { return kv::TDogBool{kv::DogBaseIsEmpty()}; }, kv::TDogBool{1});
}

// Only the code byte at the address changes, which ends a walk there. The bytes and pages behind
// it stay, and the page is only marked dirty, to be written by a later flush or page read.
KV_EXPORT void TruncBase(int32_t page, int32_t offset) {
  Guard([&] {
    if (!kv::DogSetPointer(page, offset)) return;
    kv::DogRecordPtr()[0] = kv::kDogEnd;
    Dog.Dirty = 1;
  });
}

KV_EXPORT void SetInsertModelFlag(kv::TDogBool flag) {
  Dog.InsertModel = flag != 0;
  // Both setting and clearing the flag forget the remembered page, so a page from an earlier
  // insertion cannot serve a later one.
  Dog.RememberedPage = -1;
}

KV_EXPORT void TruncDogBase() {
  Guard([] { kv::DogTruncateAtRemembered(); });
}

KV_EXPORT void deleteRecord(kv::TDogBool undo) {
  Guard([&] { kv::DogDeleteRecord(undo != 0); });
}

KV_EXPORT void deleteRecordFromAddr(kv::TDogBool undo, int32_t page, int32_t offset) {
  Guard([&] { kv::DogDeleteRecordAt(undo != 0, page, offset); });
}

KV_EXPORT void deleteRecordsInRange(kv::TDogBool undo, int32_t page1, int32_t offset1, int32_t page2,
                                    int32_t offset2) {
  Guard([&] { kv::DogDeleteRecordsInRange(undo != 0, page1, offset1, page2, offset2); });
}

KV_EXPORT void Close1() {
  Guard([] { kv::DogCloseBase(1); });
}

KV_EXPORT void DogStart() {
  Guard([] { kv::DogStart(); });
}

KV_EXPORT void DogStop() {
  Guard([] { kv::DogStop(); });
}

KV_EXPORT int32_t baseClose(uint8_t upgrade, int32_t key) {
  return Guard([&] { return kv::DogBaseClose(upgrade, key); }, int32_t{-1});
}

KV_EXPORT void SetFontSize(int32_t n) { kv::DogSetFontSize(n); }

KV_EXPORT int32_t MakeSegm(int32_t parent, int32_t* created, const kv::ShortString* name) {
  return Guard([&] {
    int32_t made = 0;
    const int32_t r = kv::DogMakeSegm(parent, made, name ? name->View() : std::string_view());
    // `created` is written only on success, so the caller's variable keeps its old value with any
    // other result.
    if (r == 0 && created) *created = made;
    return r;
  }, int32_t{2});
}

KV_EXPORT int32_t RenSegm(int32_t segment, const kv::ShortString* name) {
  return Guard([&] { return kv::DogRenSegm(segment, name ? name->View() : std::string_view()); });
}

KV_EXPORT kv::TDogBool SubSegmExists(int32_t segment) {
  return Guard([&] { return kv::TDogBool{kv::DogSubSegmExists(segment)}; });
}

KV_EXPORT int32_t DeleteSegm(int32_t segment) {
  return Guard([&] { return kv::DogDeleteSegm(segment); });
}

KV_EXPORT void ClearSegm(int32_t segment) {
  Guard([&] { kv::DogClearSegm(segment); });
}

// The pointer leads to the live table, while `dest` gets a copy. Writing through the pointer
// changes memory only; SetFntTab also puts the table into the file.
KV_EXPORT kv::TDogFontTable* GetFntTab(kv::TDogFontTable* dest) {
  if (dest) *dest = Dog.FontTable;
  return &Dog.FontTable;
}

KV_EXPORT void SetFntTab(kv::TDogFontTable table) {
  Guard([&] { kv::DogSetFontTable(table); });
}

KV_EXPORT int32_t comprBase(const kv::ShortString* name, uint8_t upgrade, int32_t key) {
  // `key` doubles as the failure result: a null name or a throw hands it back unchanged.
  if (!name) return key;
  return Guard([&] { return kv::DogComprBase(name->View(), upgrade != 0, key); }, key);
}
