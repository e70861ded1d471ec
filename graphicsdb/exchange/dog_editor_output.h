#pragma once
// The whole current segment drawn or measured for the editor, its printing and the exports:
// bitmaps first when they are drawn apart, then every visible element (within a window when
// one is given), the hatches whose cut lines were not stored generated at the end. With the
// shell on, each page's extent goes into the page box index (the element search skips pages
// by it) and the shell becomes their union; the highest model id met is kept.
#include <cstdint>

#include "platform/export.h"

namespace kv {

struct TDogWindow {
  uint8_t Use = 0;
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

// The pieces of such a walk: copy mode, line style 1 and the colour mode on the view; the
// bitmap pass from the position to the segment's end (false when a repaint asks the walk to
// start again); one visible record of the main pass.
void DogViewSetup();
bool DogViewBitmapPass();
void DogViewDrawRecord(uint8_t code, bool bitmapsApart);

// layer < 0: the segment header's visible layers; else that layer alone.
void DogOutSegmToKcad(bool shell, bool measureOnly, int32_t layer, const TDogWindow& window);

}  // namespace kv

// The export the drafting extension calls: `window` is passed as its 40-byte record.
KV_EXPORT void OutSegmToKCAD(uint8_t shell, uint8_t measureOnly, int32_t layer, kv::TDogWindow window);
