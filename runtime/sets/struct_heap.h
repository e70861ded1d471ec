#pragma once
// StructHeap: numbered structures, each a growable array of records whose layout is a list of
// named, typed fields, paged to one swap file like SetHeap (one TVMA record = one page,
// 1-based page numbers in the slots, 0 = no page yet).
//
// Record i (1, 2, ...) lies in slot (i - 1) div PerPage + 1 at byte ((i - 1) mod PerPage) *
// RecSize. Slot capacity: SlotCount rounded up to a multiple of 64 (at least 64).
//
// Field descriptor, packed (arrays of it are built by the statements that declare
// structures):
//
//   offset size
//     0     2   Offset   byte offset in the record: the sum of the sizes of the fields before
//     2    13   Name     ShortString of 12, upper case
//    15     1   Type     item type, below
//    16     2   Count    items (1 for a scalar)
//    18     2   Length   declared length of a STRING field
//
//   type  item                                         size
//    10   operand cell: int16 code, double value         10
//    11   real (double)                                    8
//    12   integer (int32)                                  4
//    13   STRING: ShortString of Length characters  Length + 1
//    14   point: doubles X, Y                             16
//    15   line: doubles A, B, C                           24
//    16   circle: doubles X, Y, R                         24
//    17   range: int32 Start, Stop                         8
//    18   set reference: int16 set identifier              2
//
// A field takes item size * Count bytes; a record size of 65535 or more counts as 0 (an
// invalid field list).
//
// Failures set ErrorByte: 60 the structure exists, 61 no such structure, 52 a record beyond
// Count, a page that cannot be taken, a record number below 1, or a record size that is 0 or
// does not fit a page. A successful call leaves ErrorByte as it was.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/short_string.h"
#include "core/vma.h"

namespace kv {

enum : uint8_t {
  kFieldCell = 10,
  kFieldReal = 11,
  kFieldInteger = 12,
  kFieldString = 13,
  kFieldPoint = 14,
  kFieldLine = 15,
  kFieldCircle = 16,
  kFieldRange = 17,
  kFieldSetRef = 18,
};

#pragma pack(push, 1)
struct TStructField {
  uint16_t Offset;
  TShortStr<12> Name;
  uint8_t Type;
  uint16_t Count;
  uint16_t Length;
};
#pragma pack(pop)
static_assert(sizeof(TStructField) == 20, "TStructField is a packed 20-byte record");

struct TStructDesc {
  int32_t Id = 0;
  uint16_t RecSize = 0;
  uint16_t PerPage = 0;
  uint16_t SlotCount = 0;
  int32_t Count = 0;
  TStructDesc* Next = nullptr;
  TStructDesc* Prev = nullptr;
  uint8_t FieldCount = 0;
  std::vector<TStructField> Fields;
  std::vector<uint16_t> Slots;
};

// Bytes of one item of `field` (0 for an unknown type).
uint32_t StructItemSize(const TStructField& field);
// Sum of the field sizes; 0 when it reaches 65535.
uint16_t StructRecordSize(uint8_t fieldCount, const TStructField* fields);
// Each field's Offset := the running sum of the sizes before it.
void StructFieldOffsets(TStructField* fields, uint8_t fieldCount);
// Value to the nearest integer, halves to the even neighbour; false (value untouched) when the
// result is not an int32 or x is not a number.
bool RoundToInt32(double x, int32_t& value);

// 1-based index or 0. A non-empty name is cut to 12 characters, upper-cased and compared
// exactly; an empty one selects the first field of `type`.
int StructFindField(const TStructField* fields, uint8_t fieldCount, uint8_t type, std::string_view name);

class StructHeap : public TVMA {
 public:
  static constexpr int32_t kMaxPages = 100;
  static constexpr uint32_t kSlotStep = 64;
  enum : uint8_t { kErrElement = 52, kErrStructExists = 60, kErrNoStruct = 61 };

  struct TCacheEntry {
    int32_t Id = 0;  // 0: empty
    TStructDesc* Desc = nullptr;
  };

  // Create.
  StructHeap(uint16_t pageBytes, const ShortString& swapFileName);
  // Destroy: frees every descriptor, then the pages; the swap file is erased.
  ~StructHeap();
  StructHeap(const StructHeap&) = delete;
  StructHeap& operator=(const StructHeap&) = delete;

  // Takes the first fieldCount fields (at most fields.size()); their offsets are computed.
  void NewStruct(int32_t id, uint8_t fieldCount, std::vector<TStructField> fields);
  TStructDesc* FindStruct(int32_t id);
  int32_t FreeId() const;
  void DeleteStruct(int32_t id);
  void PutElement(int32_t id, int32_t index, const void* src);
  void GetElement(int32_t id, int32_t index, void* dst);
  // The record in its page buffer, taking or creating the page (a new page is zero-filled and
  // modified) and raising Count to Index; null on failure. Valid until the next access of the
  // store. A caller that writes through it sets the entry's State to kPageModified.
  uint8_t* ElementAddress(int32_t id, int32_t index, TVMAPageEntry** entry);

  TStructDesc* FirstStruct = nullptr;
  TCacheEntry Cache[2];

 private:
  uint8_t* RecordPtr(TStructDesc& d, int32_t index, bool create, TVMAPageEntry** entry);
};

}  // namespace kv
