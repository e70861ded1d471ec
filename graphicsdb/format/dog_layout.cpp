#include "graphicsdb/format/dog_layout.h"

#include <cstring>
#include <string>

namespace kv {

void DogDefaultShell(Real48 shell[4]) {
  shell[0] = Real48Encode(0);
  shell[1] = Real48Encode(0);
  shell[2] = Real48Encode(420);
  shell[3] = Real48Encode(297);
}

const Real48& DogUndefinedReal() {
  static const Real48 undefined = Real48Encode(kDogUndefined);
  return undefined;
}

TDogSegmentHeader DogNewRootHeader() {
  TDogSegmentHeader h{};
  h.Code = kDogSegment;
  h.Name = "\\";
  std::memcpy(reinterpret_cast<uint8_t*>(&h) + kDogVersionOffset, kDogVersion, 7);
  Real48 shell[4];
  DogDefaultShell(shell);
  h.ShellXMin = shell[0];
  h.ShellYMin = shell[1];
  h.ShellXMax = shell[2];
  h.ShellYMax = shell[3];
  std::memset(h.Visible, 0xFF, sizeof h.Visible);
  DogSetPut(h.Visible, 0, false);
  h.CurrentLayer = 1;
  return h;
}

TDogFontTable DogNewFontTable() {
  TDogFontTable t{};
  t.Code = kDogFontTable;
  t.Length = sizeof(TDogFontTable);
  return t;
}

TDogLayerRecord DogNewLayer(int n) {
  TDogLayerRecord l{};
  l.Code = kDogLayer;
  l.Length = sizeof(TDogLayerRecord);
  l.Number = static_cast<uint8_t>(n);
  l.Name = "\xD1\xEB\xEE\xE9 " + std::to_string(n);  // "Слой "
  l.InUse = n == 1;
  return l;
}

}  // namespace kv
