/*
 * Turns arrays of doubles into fixed-size packed records in a TCLD store. A table gives each type
 * its size and, for the plain types, the words to narrow and pack from byte 4 on, after the 4-byte
 * type; the remaining layouts are spelled out in writers of their own. A writer returns the start
 * of its record, or null when the type is not one it handles or no record was allocated.
 */
#include "geometry/nc/cl_store_records.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "core/unaligned.h"

namespace kv {

namespace {

// How a field holds its word.
enum TFieldKind : char { kInt32 = 'i', kByte = 'b', kSingle = 's', kDouble = 'd' };

// The byte offset is not kept here: it follows from the sizes of the fields before this one, so
// the order of a list is the order in the record.
struct TClField {
  char Kind;
  uint8_t Word;
};

// Size counts the type's 4 bytes. Where fields are listed they fill the record exactly, so a
// changed kind needs a changed Size: type 1026 has 4 + 1 + 8 + 1 + 1 = 15.
struct TClLayout {
  int32_t Type;
  uint16_t Size;
  uint8_t FieldCount;  // fields from words; 0 for the records with writers of their own
  TClField Fields[16];
};

// The size table of the store, with the fields of the records that are all words.
constexpr TClLayout kLayouts[] = {
    {17, 4, 0, {}},
    {66, 5, 0, {}},
    {99, 5, 1, {{kByte, 2}}},
    {1001, 5, 1, {{kByte, 2}}},
    {1002, 5, 1, {{kByte, 2}}},
    {1003, 8, 0, {}},
    {1007, 35, 10,
     {{kByte, 2}, {kByte, 3}, {kInt32, 4}, {kSingle, 5}, {kSingle, 6}, {kSingle, 7}, {kInt32, 8}, {kInt32, 9},
      {kInt32, 10}, {kByte, 11}}},
    {1009, 17, 0, {}},
    {1010, 12, 1, {{kDouble, 2}}},
    {1012, 5, 1, {{kByte, 2}}},
    {1026, 15, 4, {{kByte, 2}, {kDouble, 3}, {kByte, 4}, {kByte, 5}}},
    {1027, 36, 0, {}},
    {1030, 9, 2, {{kByte, 2}, {kInt32, 3}}},
    {1031, 14, 3, {{kByte, 2}, {kDouble, 3}, {kByte, 4}}},
    {1036, 40, 9,
     {{kInt32, 2}, {kSingle, 3}, {kInt32, 5}, {kSingle, 7}, {kInt32, 9}, {kInt32, 12}, {kSingle, 14},
      {kInt32, 16}, {kInt32, 17}}},
    {1044, 99, 0, {}},
    {1045, 99, 0, {}},
    {1046, 99, 0, {}},
    {1054, 72, 0, {}},
    {1055, 97, 16,
     {{kInt32, 2}, {kDouble, 3}, {kDouble, 4}, {kDouble, 5}, {kDouble, 6}, {kInt32, 7}, {kInt32, 8},
      {kDouble, 9}, {kDouble, 10}, {kDouble, 11}, {kDouble, 12}, {kSingle, 13}, {kSingle, 14}, {kByte, 15},
      {kInt32, 16}, {kInt32, 17}}},
    {1056, 8, 1, {{kInt32, 2}}},
    {1065, 99, 0, {}},
    {1079, 2056, 0, {}},
    {1094, 32, 4, {{kDouble, 2}, {kDouble, 3}, {kDouble, 4}, {kInt32, 5}}},
    {2002, 4, 0, {}},
    {2003, 4, 0, {}},
    {2005, 16, 2, {{kDouble, 2}, {kInt32, 3}}},
    {5003, 28, 3, {{kDouble, 2}, {kDouble, 3}, {kDouble, 4}}},
    {5004, 28, 0, {}},
    {5005, 28, 0, {}},
    {9002, 5, 0, {}},
    {9005, 52, 6, {{kDouble, 2}, {kDouble, 3}, {kDouble, 4}, {kDouble, 5}, {kDouble, 6}, {kDouble, 7}}},
    {14000, 4, 0, {}},
    {15000, 60, 7,
     {{kDouble, 2}, {kDouble, 3}, {kDouble, 4}, {kDouble, 5}, {kDouble, 6}, {kDouble, 7}, {kDouble, 8}}},
};

const TClLayout* Layout(int32_t type) {
  for (const TClLayout& l : kLayouts)
    if (l.Type == type) return &l;
  return nullptr;
}

// The types whose words alone fill them (those with fields, and those with none at all).
bool AllWords(const TClLayout& l) {
  if (l.FieldCount > 0) return true;
  // These four are 4 bytes long, the type alone. Other types without fields have a body that
  // TcldWriteWords could not fill, so it must refuse them.
  return l.Type == 17 || l.Type == 2002 || l.Type == 2003 || l.Type == 14000;
}

// The range is tested before rounding because lrint has no defined result outside it. NaN fails
// the first comparison and becomes 0; halves go to the even number in the default rounding mode,
// so 2.5 gives 2.
int32_t StoreNearest(double w) {
  // Words beyond the 32-bit range (the undefined 1e37) are stored as the range's ends.
  if (!(w > -2147483648.0)) return w != w ? 0 : INT32_MIN;
  if (w >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(std::lrint(w));
}

void PutField(uint8_t* at, char kind, double w) {
  switch (kind) {
    case kInt32: StoreUnaligned<int32_t>(at, StoreNearest(w)); break;
    // Keeps the low 8 bits of the rounded number: 300 is stored as 44, and 1e37, first cut to
    // INT32_MAX, as 255.
    case kByte: *at = static_cast<uint8_t>(StoreNearest(w)); break;
    // Clamped first, since converting a double beyond the float range is undefined; 1e39 is stored
    // as FLT_MAX.
    case kSingle: StoreUnaligned<float>(at, static_cast<float>(std::clamp(w, -static_cast<double>(FLT_MAX),
                                                                           static_cast<double>(FLT_MAX))));
      break;
    default: StoreUnaligned<double>(at, w); break;
  }
}

int FieldBytes(char kind) { return kind == kByte ? 1 : kind == kDouble ? 8 : 4; }

// Record indices count from 1, so one past Count() appends.
uint8_t* StoreAppend(TCLD& store, int32_t type) {
  const TClLayout* l = Layout(type);
  return l ? store.AllocRecord(store.Count() + 1, l->Size, type) : nullptr;
}

// Fields in order from byte 4, packed.
void PutFields(uint8_t* r, std::initializer_list<std::pair<char, double>> fields) {
  // Nothing is checked against the record's size here: a caller's list must fit in Size - 4 bytes.
  uint8_t* at = r + 4;
  for (const auto& [kind, w] : fields) {
    PutField(at, kind, w);
    at += FieldBytes(kind);
  }
}

}  // namespace

uint16_t ClRecordSize(int32_t type) {
  const TClLayout* l = Layout(type);
  return l ? l->Size : 0;
}

// The length in w[0] is not consulted, so w must reach the highest word its layout names, which is
// w[17] for types 1036 and 1055.
uint8_t* TcldWriteWords(TCLD& store, const double* w) {
  const int32_t type = StoreNearest(w[1]);
  const TClLayout* l = Layout(type);
  if (!l || !AllWords(*l)) return nullptr;
  uint8_t* r = store.AllocRecord(store.Count() + 1, l->Size, type);
  if (!r) return nullptr;
  uint8_t* at = r + 4;
  for (int i = 0; i < l->FieldCount; ++i) {
    PutField(at, l->Fields[i].Kind, w[l->Fields[i].Word]);
    at += FieldBytes(l->Fields[i].Kind);
  }
  return r;
}

uint8_t* TcldWriteMoveMode(TCLD& store, int32_t index, uint8_t minor) {
  // Asked before the allocation, because appending changes Count().
  const bool appended = index == store.Count() + 1;
  uint8_t* r = store.AllocRecord(index, 5, 66);
  // For an index already in the store, minor is not written.
  if (r && appended) r[4] = minor;
  return r;
}

uint8_t* TcldWriteFeed(TCLD& store, const double* w, int32_t pathColour) {
  uint8_t* r = StoreAppend(store, 1009);
  // The colour passes through double without loss, as a double holds each 32-bit integer exactly.
  // The fields take 4 + 1 + 4 + 4 bytes, the 13 that follow the type.
  if (r) PutFields(r, {{kInt32, w[2]}, {kByte, w[3]}, {kInt32, w[4]}, {kInt32, static_cast<double>(pathColour)}});
  return r;
}

uint8_t* TcldWriteOrigin(TCLD& store, const double* w) {
  uint8_t* r = StoreAppend(store, 1027);
  if (!r) return nullptr;
  // Word 5 lands in one of two integers and the other is 0: 1079 goes to byte 28, while another
  // value such as 7 goes to byte 32.
  const bool byPost = StoreNearest(w[5]) == 1079;
  PutFields(r, {{kDouble, w[2]}, {kDouble, w[3]}, {kDouble, w[4]}, {kInt32, byPost ? 1079.0 : 0.0},
                {kInt32, byPost ? 0.0 : w[5]}});
  return r;
}

uint8_t* TcldWriteCycle(TCLD& store, const double* w) {
  uint8_t* r = StoreAppend(store, 1054);
  if (!r) return nullptr;
  const int32_t n = StoreNearest(w[0]);
  // A record this short ends at word 2, so reading further would run past its words. The bytes
  // after the first field stay as AllocRecord left them.
  if (n <= 3) {
    PutFields(r, {{kInt32, w[2]}});
    return r;
  }
  const int32_t cycle = StoreNearest(w[2]);
  // This form reads up to w[9], so w needs 10 words here; its fields end at byte 60 of the 72.
  if (cycle == 153 || cycle == 288) {  // DEEP and BRKCHP: Z5 before Z3 and Z4
    PutFields(r, {{kInt32, w[2]}, {kDouble, w[3]}, {kInt32, w[4]}, {kDouble, w[5]}, {kDouble, w[6]},
                  {kDouble, w[9]}, {kDouble, w[7]}, {kDouble, w[8]}});
    return r;
  }
  PutFields(r, {{kInt32, w[2]}, {kDouble, w[3]}, {kInt32, w[4]}, {kDouble, w[5]}, {kDouble, w[6]},
                {kDouble, w[7]}});
  // After 20 zero bytes, the dwell's nearest whole number (0 in the 8-word form).
  const double dwell = n >= 10 ? std::nearbyint(w[9]) : 0.0;
  // The fields above end at byte 44, and 20 more bytes lead to 64; the dwell fills the last 8
  // bytes, still as a double.
  StoreUnaligned<double>(r + 64, dwell);
  return r;
}

uint8_t* TcldWriteFunction(TCLD& store, int32_t functionWord, const double* values, int count) {
  uint8_t* r = StoreAppend(store, 1079);
  if (!r) return nullptr;
  StoreUnaligned<int32_t>(r + 4, functionWord);
  // 256 values fill the record exactly: 8 + 256 * 8 = 2056. Further values are dropped, and with a
  // count of 0 or less values is not read.
  const int n = std::clamp(count, 0, 256);
  if (n > 0) std::memcpy(r + 8, values, static_cast<size_t>(n) * sizeof(double));
  return r;
}

uint8_t* TcldWriteText(TCLD& store, int32_t index, int32_t type, std::string_view text) {
  uint8_t* r = store.AllocRecord(index, 99, type);
  if (!r) return nullptr;
  // The writers share one size; the record is the text record's own type.
  StoreUnaligned<int32_t>(r, type);
  // Longer text is cut at the capacity, and the length byte holds the cut length.
  const size_t n = std::min<size_t>(text.size(), kClTextCapacity);
  r[4] = static_cast<uint8_t>(n);
  std::memcpy(r + 5, text.data(), n);
  // Clears the tail, so no earlier bytes remain behind a shorter text.
  std::memset(r + 5 + n, 0, kClTextCapacity - n);
  return r;
}

uint8_t* TcldWritePoint(TCLD& store, int32_t type, double x, double y, double z) {
  // Type 5003 also holds three doubles but is written from its words by TcldWriteWords.
  if (type != 5004 && type != 5005) return nullptr;
  uint8_t* r = StoreAppend(store, type);
  if (r) PutFields(r, {{kDouble, x}, {kDouble, y}, {kDouble, z}});
  return r;
}

uint8_t* TcldWriteCopy(TCLD& store, int32_t type, const uint8_t* bytes) {
  if (type != 1003 && type != 9002) return nullptr;
  uint8_t* r = StoreAppend(store, type);
  // The copy fills what follows the type: 4 bytes of the 8 in type 1003, 1 of the 5 in type 9002.
  // The source must hold that many.
  if (r) std::memcpy(r + 4, bytes, type == 1003 ? 4 : 1);
  return r;
}

}  // namespace kv
