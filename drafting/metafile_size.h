#pragma once
// The size of the metafile a segment is drawn into: 1537 pixels high and as wide as the
// segment's aspect asks (1049 wide for a segment without width or height), or the segment's
// own size times the scale when one is given. The drawing view is two pixels larger each way.
#include <cstdint>

namespace kv::drafting {

struct TMetafileSize {
  int32_t Width = 0, Height = 0;
};

TMetafileSize MetafileSize(double shellWidth, double shellHeight, int32_t scale);

}  // namespace kv::drafting
