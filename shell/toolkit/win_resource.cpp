/*
 * Turns the resource table of an NE file into a sorted index. The constructor opens the file and
 * runs Build once, which walks the table through TReader and hands each resource it keeps to Add.
 * The first read or range check that fails ends Build, leaving the entries added until then. Find
 * and At work on the index alone and never go back to the file. Each entry owns its heap-string
 * name, so replacing an entry or destroying the index has to free it.
 */
#include "shell/toolkit/win_resource.h"

#include <filesystem>
#include <limits>
#include <string>

#include "core/vma.h"

namespace kv {
namespace {

// Offset and Length take no part, so two resources of equal type and name compare as 0, which is
// how Add recognises a duplicate.
int32_t CompareEntries(const void* a, const void* b) {
  const auto* x = static_cast<const TWinResourceEntry*>(a);
  const auto* y = static_cast<const TWinResourceEntry*>(b);
  if (x->Type != y->Type) return x->Type < y->Type ? -1 : 1;
  const int32_t c = HeapStrCompare(x->Name, y->Name);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Reads of the file that never pass its end.
class TReader {
 public:
  explicit TReader(TVMA* file) : file_(file) {}
  std::int64_t Size() const { return file_ ? static_cast<std::int64_t>(file_->Last) + 1 : 0; }
  bool Bytes(std::int64_t at, void* out, std::int64_t n) const {
    // Subtracting n from the size avoids a sum that could overflow. In a file of 100 bytes a
    // 2-byte read passes at 98 and fails at 99.
    if (at < 0 || n < 0 || at > Size() - n) return false;
    if (n) file_->ReadRecords(static_cast<std::int32_t>(at), out, static_cast<std::int32_t>(n));
    return !file_->IoFailed;
  }
  bool U16(std::int64_t at, std::uint16_t& v) const {
    std::uint8_t b[2];
    if (!Bytes(at, b, 2)) return false;
    // Low byte first: the bytes 4D 5A give 0x5A4D, the value Build compares with.
    v = static_cast<std::uint16_t>(b[0] | b[1] << 8);
    return true;
  }
  bool U8(std::int64_t at, std::uint8_t& v) const { return Bytes(at, &v, 1); }
  // A length byte and its characters.
  bool Counted(std::int64_t at, std::string& s) const {
    std::uint8_t n = 0;
    if (!U8(at, n)) return false;
    s.resize(n);
    return Bytes(at + 1, s.data(), n);
  }

 private:
  TVMA* file_;
};

// Strings are absent here because Build splits their blocks by itself. The values 0, 1, 3 and 7
// that TypeOfName can return are dropped.
bool KeptType(std::uint16_t t) {
  switch (t) {
    case kResBitmap: case kResMenu: case kResDialog: case kResFont: case kResRawData:
    case kResCursorGroup: case kResIconGroup: case kResNameTable: case kResVectorFont: case kResOwn102:
      return true;
    default: return false;
  }
}

}  // namespace

WinResource::WinResource(const std::string& fileName) : index_(sizeof(TWinResourceEntry), 512, 512, sizeof(TWinResourceEntry), 0) {
  index_.SetCompareFunc(&CompareEntries);
  std::error_code ec;
  // With the error_code overload a bad path does not throw; the index just stays empty and file_
  // null.
  if (!std::filesystem::is_regular_file(fileName, ec)) return;
  file_ = TVMA::CreateReadOnly(1, 4096, 3, fileName);
  file_->ReportIoErrors = false;
  Build();
}

WinResource::~WinResource() {
  for (std::int32_t i = 0; i < index_.Count(); ++i)
    HeapStrFree(const_cast<TWinResourceEntry*>(&At(i))->Name);
  if (file_) file_->DestroySave();
}

const TWinResourceEntry& WinResource::At(std::int32_t i) const {
  return *static_cast<const TWinResourceEntry*>(index_.KeyAt(i));
}

const TWinResourceEntry* WinResource::Find(std::uint16_t type, std::string_view name) const {
  // Only type and name matter to the search. The temporary name is freed whether or not the entry
  // is found.
  TWinResourceEntry key{type, HeapStrNew(name), 0, 0};
  std::int32_t at = 0;
  const bool found = index_.Find(&key, at);
  HeapStrFree(key.Name);
  return found ? &At(at) : nullptr;
}

std::uint16_t WinResource::TypeOfName(std::string_view name) {
  if (name.empty()) return 0;
  switch (name[0]) {
    case 'B': return kResBitmap;
    case 'C': return 1;
    case 'D': return kResDialog;
    case 'I': return 3;
    case 'M': return kResMenu;
    case 'R': return kResRawData;
    case 'F': return name == "FONT_FNR" ? kResVectorFont : 7;
    // Index 13 is the letter after "GROUP_CURSOR_", so GROUP_CURSOR_O gives 12 while the shorter
    // GROUP_CURSOR gives 14.
    case 'G': return name.size() >= 14 && name[13] == 'O' ? kResCursorGroup : kResIconGroup;
    case 'S': return name.size() >= 11 && name[10] == 'O' ? kResOwn102 : kResString;
    default: return 0;
  }
}

void WinResource::Add(std::uint16_t type, std::string_view name, std::int64_t offset, std::int64_t length) {
  TWinResourceEntry e{type, HeapStrNew(name), static_cast<std::int32_t>(offset), static_cast<std::int32_t>(length)};
  std::int32_t at = 0;
  // The old name must be fetched before Add overwrites its entry, and is freed only after Add has
  // finished comparing names.
  PHeapStr replaced = index_.Find(&e, at) ? At(at).Name : nullptr;
  index_.Add(&e);
  HeapStrFree(replaced);
  ++count_;
}

void WinResource::Build() {
  const TReader r(file_.get());
  std::uint16_t magic = 0, relocations = 0, neOffset = 0, neMagic = 0, tableOffset = 0, shift = 0;
  if (!r.U16(0, magic) || magic != 0x5A4D || !r.U16(0x18, relocations) || relocations < 0x40) return;
  if (!r.U16(0x3C, neOffset) || r.Size() < neOffset + 54 || !r.U16(neOffset, neMagic) || neMagic != 0x454E) return;
  if (!r.U16(neOffset + 0x24, tableOffset)) return;
  const std::int64_t table = static_cast<std::int64_t>(neOffset) + tableOffset;
  if (!r.U16(table, shift)) return;
  // A shift past 24 would make every offset land outside any file this index can hold.
  if (shift > 24) return;
  // With a shift of 4 the unit is 16, so a stored offset of 3 means byte 48. Products are 64-bit
  // because 65535 units of 2^24 bytes exceed 32 bits.
  const std::int64_t unit = std::int64_t{1} << shift;
  // Must pass before Add, which narrows both values to 32 bits.
  auto fits = [&](std::int64_t offset, std::int64_t length) {
    return offset <= std::numeric_limits<std::int32_t>::max() && length <= std::numeric_limits<std::int32_t>::max() &&
           offset + length <= r.Size();
  };
  std::int64_t at = table + 2;
  for (;;) {
    std::uint16_t typeId = 0, count = 0;
    if (!r.U16(at, typeId) || typeId == 0 || !r.U16(at + 2, count)) return;
    at += 8;
    std::uint16_t type = 0;
    if (typeId & 0x8000) {
      type = typeId & 0x7FFF;
    } else {
      std::string typeName;
      if (!r.Counted(table + typeId, typeName)) return;
      type = TypeOfName(typeName);
    }
    if (type != kResString && !KeptType(type)) {
      at += 12 * static_cast<std::int64_t>(count);
      continue;
    }
    // The step of 12 sits in the loop header so that the continue after a string block also moves
    // to the next entry.
    for (std::uint16_t k = 0; k < count; ++k, at += 12) {
      std::uint16_t offset = 0, length = 0, id = 0;
      if (!r.U16(at, offset) || !r.U16(at + 2, length) || !r.U16(at + 6, id)) return;
      const std::int64_t start = offset * unit;
      if (type == kResString) {
        // A block of 16 counted strings.
        const std::int64_t block = id & 0x7FFF;
        std::int64_t pos = start;
        for (int j = 0; j < 16; ++j) {
          std::uint8_t n = 0;
          if (!r.U8(pos, n)) return;
          if (n > 0) {
            if (!fits(pos, n + 1)) return;
            // Block 2, j = 2 is named "18". Offset points at the length byte, which Length leaves
            // out, so the text starts at Offset + 1. Empty strings get no entry but still take up
            // one byte.
            Add(kResString, std::to_string((block - 1) * 16 + j), pos, n);
          }
          pos += 1 + n;
        }
        continue;
      }
      std::string name;
      // An id of 0x8007 becomes the name "7", so callers look up numbered resources by their
      // decimal text.
      if (id & 0x8000)
        name = std::to_string(id & 0x7FFF);
      else if (!r.Counted(table + id, name))
        return;
      if (!fits(start, length * unit)) return;
      Add(type, name, start, length * unit);
    }
  }
}

}  // namespace kv
