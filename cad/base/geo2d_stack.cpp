/*
 * Packs operands of varying size end to end in one buffer, with a table of offsets marking where
 * each begins. Reserve and Resize change the layout, and both ask Fits first, so a refusal leaves
 * everything in place. The readers copy items out because a packed item may be misaligned for its
 * doubles.
 */
#include "cad/base/geo2d_stack.h"

#include <cstdlib>
#include <cstring>

#include "cad/base/geo2d_block.h"
#include "platform/message_box.h"
#include "platform/terminator.h"

namespace kv::cad {

TStack Geo2dStack;

TStack::TStack() {
  std::memset(Buffer, 0, sizeof Buffer);
  std::memset(Offsets, 0, sizeof Offsets);
}

bool TStack::Fits(int32_t extraBytes, int32_t extraItems) const {
  // The sums are 32-bit, so a large size cannot wrap as it would in uint16_t: 16000 + 60000 is
  // compared as 76000. extraBytes is negative when an item shrinks.
  if (Count + extraItems > kMaxItems || Offsets[Count + 1] + extraBytes > Capacity) {
    Geo2dCoreBlock.Error = kGeo2dTooMany;
    return false;
  }
  return true;
}

void* TStack::Reserve(uint16_t size) {
  if (!Fits(size, 1)) return nullptr;
  const uint16_t at = Offsets[Count + 1];
  ++Count;
  Offsets[Count + 1] = static_cast<uint16_t>(at + size);
  // Emptying only sets Count to 0, so bytes of earlier items may still be here.
  std::memset(Buffer + at, 0, size);
  return Buffer + at;
}

uint16_t TStack::Push(const void* data, uint16_t size) {
  if (void* p = Reserve(size)) std::memcpy(p, data, size);
  return Count;
}

void* TStack::ItemPtr(int n) {
  if (n < 1 || n > Count) return nullptr;
  return Buffer + Offsets[n];
}

uint16_t TStack::ItemSize(int n) const {
  if (n < 1 || n > Count) return 0;
  return static_cast<uint16_t>(Offsets[n + 1] - Offsets[n]);
}

void* TStack::Resize(int n, uint16_t size) {
  if (n > Count + 1) {
    if (platform::MessageBox("STACK.ResetOp : SP > Top.", "Error",
                             platform::MB_ABORTRETRYIGNORE | platform::MB_ICONERROR) ==
        platform::IDABORT)
      platform::EndProcess(1);
    // Retry and Ignore both continue here and append.
    n = Count + 1;
  }
  if (n < 1) return nullptr;
  if (n == Count + 1) return Reserve(size);
  const int32_t old = ItemSize(n);
  const int32_t delta = size - old;
  if (!Fits(delta, 0)) return nullptr;
  const uint16_t tail = Offsets[n + 1];
  // Runs before the offsets change, as it needs the old ones; memmove, because the ranges can
  // overlap. Growing item 1 from 16 to 24 bytes moves the tail from byte 16 to byte 24.
  std::memmove(Buffer + tail + delta, Buffer + tail, Offsets[Count + 1] - tail);
  for (int i = n + 1; i <= Count + 1; ++i) Offsets[i] = static_cast<uint16_t>(Offsets[i] + delta);
  if (delta > 0) std::memset(Buffer + Offsets[n] + old, 0, delta);
  return Buffer + Offsets[n];
}

int16_t Geo2dStackKind(int n) {
  const void* p = Geo2dStack.ItemPtr(n);
  if (!p) return 0;
  int16_t kind;
  std::memcpy(&kind, p, sizeof kind);
  return kind;
}

double Geo2dStackValue(int n) {
  // A number that is not an item has size 0, so this test covers it too.
  if (Geo2dStack.ItemSize(n) < sizeof(TGeo2dStackNumber)) return 0;
  TGeo2dStackNumber item;
  std::memcpy(&item, Geo2dStack.ItemPtr(n), sizeof item);
  return item.Value;
}

void Geo2dStackPoint(int n, double& x, double& y) {
  if (Geo2dStack.ItemSize(n) < sizeof(TGeo2dStackPoint)) return;
  TGeo2dStackPoint item;
  std::memcpy(&item, Geo2dStack.ItemPtr(n), sizeof item);
  x = item.X;
  y = item.Y;
}

void Geo2dStackGeometry(int n, double* values) {
  const int kind = std::abs(Geo2dStackKind(n));
  // The size tests keep an unresolved 8-byte reference from being read as doubles; it ends in the
  // error branch.
  if (kind == kGeo2dPoint && Geo2dStack.ItemSize(n) >= sizeof(TGeo2dStackPoint)) {
    Geo2dStackPoint(n, values[0], values[1]);
  } else if ((kind == kGeo2dLine || kind == kGeo2dCircle) &&
             Geo2dStack.ItemSize(n) >= sizeof(TGeo2dStackGeometry)) {
    TGeo2dStackGeometry item;
    std::memcpy(&item, Geo2dStack.ItemPtr(n), sizeof item);
    for (int i = 0; i < 3; ++i) values[i] = item.V[i];
  } else {
    Geo2dCoreBlock.Error = kGeo2dBadOperation;
  }
}

}  // namespace kv::cad
