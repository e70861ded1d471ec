#pragma once
// One 10-byte cell: an instruction of compiled code and a cell of the operand bus share it.
//
//   byte  0       1       2                                               9
//        +-------+-------+-------+-------+-------+-------+-------+-------+-------+-------+
//        |  Tag (int16)  |                 Payload (8 bytes)                             |
//        +-------+-------+-------+-------+-------+-------+-------+-------+-------+-------+
//
//   Payload read as:   one double (numbers, most operands)
//                      one pointer (8 bytes in memory: the string of a string cell)
//                      words: W0 = cell bytes 2..3, W1 = cell bytes 4..5 (module index and
//                             argument count of a module call; W1 = result count of an
//                             open argument list)
//                      typed places: W0 = descriptor or type, int32 offset in cell bytes 4..7
//
// Little-endian, packed, no padding: compiled files hold these cells back to back, and the
// instruction n of a code module lies at code base + 10 * n. What the tags mean is in
// instruction_codes.h.
#include <cstdint>
#include <cstring>

#include "core/heap_string.h"
#include "runtime/image/instruction_codes.h"

namespace kv {

// A value that is not there: an instruction with this payload carries no operand.
inline constexpr double UndefinedValue = 1e37;

#pragma pack(push, 1)
struct TOperandCell {
  int16_t Tag;
  uint8_t Payload[8];

  double Number() const {
    double v;
    std::memcpy(&v, Payload, sizeof v);
    return v;
  }
  void SetNumber(double v) { std::memcpy(Payload, &v, sizeof v); }

  void* Pointer() const {
    void* p;
    std::memcpy(&p, Payload, sizeof p);
    return p;
  }
  void SetPointer(const void* p) { std::memcpy(Payload, &p, sizeof p); }

  // The heap string a string cell owns.
  PHeapStr HeapStr() const { return static_cast<PHeapStr>(Pointer()); }
  void SetHeapStr(PHeapStr s) { SetPointer(s); }

  // 16-bit word n (0..3) of the payload.
  int16_t Word(int n) const {
    int16_t v;
    std::memcpy(&v, Payload + 2 * n, sizeof v);
    return v;
  }
  void SetWord(int n, int16_t v) { std::memcpy(Payload + 2 * n, &v, sizeof v); }

  // 32-bit offset of a 1598/1599/1600 instruction (payload bytes 2..5).
  int32_t Offset() const {
    int32_t v;
    std::memcpy(&v, Payload + 2, sizeof v);
    return v;
  }
  void SetOffset(int32_t v) { std::memcpy(Payload + 2, &v, sizeof v); }

  // A whole record variable (1600 of a record) also carries its size in bytes 6..7, up to
  // 65535; 0 in code that does not give it, or for a larger record.
  int32_t RecordSize() const { return static_cast<uint16_t>(Word(3)); }
  void SetRecordSize(int64_t size) {
    SetWord(3, static_cast<int16_t>(size > 0 && size <= 0xFFFF ? static_cast<uint16_t>(size) : 0));
  }

  bool HasOperand() const { return Number() != UndefinedValue; }
};
#pragma pack(pop)
static_assert(sizeof(TOperandCell) == 10, "TOperandCell is a stored 10-byte layout");
static_assert(sizeof(void*) <= sizeof(TOperandCell::Payload));

// Copies a cell as its two fields (payload, then tag) rather than as 8 + 2 bytes, so that a
// later read of the payload or of the tag is served from one store.
inline void CopyCell(TOperandCell& to, const void* from) {
  const uint8_t* p = static_cast<const uint8_t*>(from);
  std::memcpy(to.Payload, p + sizeof to.Tag, sizeof to.Payload);
  std::memcpy(&to.Tag, p, sizeof to.Tag);
}

// Writes a number cell in place, field by field (see CopyCell).
inline void SetNumberCell(TOperandCell& c, int16_t tag, double number) {
  c.SetNumber(number);
  c.Tag = tag;
}

inline TOperandCell MakeCell(int16_t tag, double number) {
  TOperandCell c{};
  c.Tag = tag;
  c.SetNumber(number);
  return c;
}

}  // namespace kv
