#pragma once
// The operand stack of the geometric processor: variable-sized items in one byte buffer.
//
//   Buffer  [ item 1 | item 2 | ... | item Count | free ................ ]  16384 bytes
//             ^Offsets[1] ^Offsets[2]            ^Offsets[Count + 1]
//
// Invariants: Offsets[0] == Offsets[1] == 0; item n occupies Offsets[n] .. Offsets[n + 1];
// Count <= 1023; Offsets[Count + 1] <= 16384. A push or resize that would break them sets the
// core block's error 3 and leaves the stack as it was. Emptying is Count := 0.
//
// Item 1 is the definition header, items 2 .. Count the operands in written order. Every
// operand begins with its int16 kind (negative: written with a minus sign); the doubles of the
// geometric items start at the next 8-byte boundary of the item. Items follow each other
// without padding, so they are copied in and out, never addressed in place.
#include <cstddef>
#include <cstdint>

namespace kv::cad {

struct TGeo2dStackHeader {  // 16 bytes
  int16_t OperandCount;
  int16_t Class;
  int16_t Pattern;
  int16_t Reserved;
  int32_t Number;
  int32_t Operation;
};
static_assert(sizeof(TGeo2dStackHeader) == 16 && offsetof(TGeo2dStackHeader, Number) == 8 &&
              offsetof(TGeo2dStackHeader, Operation) == 12);

// A reference before it is resolved (kinds 1-4 and 12): 8 bytes.
struct TGeo2dStackRef {
  int16_t Kind;
  int16_t Reserved;
  int32_t Number;
};
static_assert(sizeof(TGeo2dStackRef) == 8 && offsetof(TGeo2dStackRef, Number) == 4);

// Numbers (kinds 5-11): 16 bytes, the value already times -1 when written with a minus.
struct TGeo2dStackNumber {
  int16_t Kind;
  double Value;
};
static_assert(sizeof(TGeo2dStackNumber) == 16 && offsetof(TGeo2dStackNumber, Value) == 8);

// Points: 24 bytes.
struct TGeo2dStackPoint {
  int16_t Kind;
  double X, Y;
};
static_assert(sizeof(TGeo2dStackPoint) == 24 && offsetof(TGeo2dStackPoint, X) == 8);

// Lines (A, B, C already times the sign), circles (x, y, signed radius), coordinate systems
// (x, y, angle): 32 bytes.
struct TGeo2dStackGeometry {
  int16_t Kind;
  double V[3];
};
static_assert(sizeof(TGeo2dStackGeometry) == 32 && offsetof(TGeo2dStackGeometry, V) == 8);

// Contours: 16 bytes, the number times the sign.
struct TGeo2dStackContour {
  int16_t Kind;
  int16_t Reserved;
  int32_t Number;
  int32_t First;
  int32_t Last;
};
static_assert(sizeof(TGeo2dStackContour) == 16 && offsetof(TGeo2dStackContour, First) == 8);

class TStack {
 public:
  static constexpr uint16_t kBytes = 16384;
  static constexpr uint16_t kMaxItems = 1023;

  TStack();
  TStack(const TStack&) = delete;
  TStack& operator=(const TStack&) = delete;

  // Appends a copy; the new count, or the old one (error 3) when it does not fit.
  uint16_t Push(const void* data, uint16_t size);
  // Appends an unfilled (zeroed) item; nullptr (error 3) when it does not fit.
  void* Reserve(uint16_t size);
  // Items 1 .. Count; nullptr and 0 for any other number.
  void* ItemPtr(int n);
  uint16_t ItemSize(int n) const;
  // Item n takes `size` bytes, the items behind it move. n == Count + 1 appends; a larger n is
  // asked about ("STACK.ResetOp : SP > Top."): Abort ends the process, Ignore appends.
  // nullptr (error 3) when it does not fit.
  void* Resize(int n, uint16_t size);

  uint16_t Capacity = kBytes;
  uint8_t Buffer[kBytes];
  uint16_t Count = 0;
  uint16_t Offsets[kMaxItems + 2];

 private:
  bool Fits(int32_t extraBytes, int32_t extraItems) const;
};

extern TStack Geo2dStack;

// Readers of Geo2dStack items. A number that is not an item gives kind 0.
int16_t Geo2dStackKind(int n);
double Geo2dStackValue(int n);
void Geo2dStackPoint(int n, double& x, double& y);
// A point's two doubles or a line's or circle's three; error 13 (outputs untouched) for any
// other kind.
void Geo2dStackGeometry(int n, double* values);

}  // namespace kv::cad
