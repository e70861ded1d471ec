#pragma once
// Single points between the pixels of the current view GR and 6-byte world coordinates, and
// the part of GR's settings a temporary drawing changes.
#include <cstdint>

#include "core/real48.h"

namespace kv {

class TKGRView;

// The current graphics view; the window toolkit makes it at its start.
extern TKGRView* GR;

#pragma pack(push, 1)
struct TKgrViewState {
  std::int32_t viewportLeft, viewportTop, viewportRight, viewportBottom;
  std::uint8_t penColorIndex;
  std::int32_t lineStyle;
  std::uint8_t block[32];
  double xMin, xMax, yMin, yMax;
  double fracLeft, fracRight, fracBottom, fracTop;
};
#pragma pack(pop)
static_assert(sizeof(TKgrViewState) == 16 + 1 + 4 + 32 + 64);

// Both mirror about the current pixel viewport (not the saved one the view itself uses).
void ScreenToWorldR(TKGRView& view, std::int32_t x, std::int32_t y, Real48& wx, Real48& wy);
// Overflow when a coordinate lies beyond +-32767 pixels; x and y are then left alone.
void WorldToScreenR(TKGRView& view, const Real48& wx, const Real48& wy, std::int32_t& x, std::int32_t& y,
                    bool& overflow);
void KgrSaveViewState(TKGRView& view, TKgrViewState& s);
void KgrRestoreViewState(TKGRView& view, const TKgrViewState& s);

// The same on GR.
void ScreenToWorldR(std::int32_t x, std::int32_t y, Real48& wx, Real48& wy);
void WorldToScreenR(const Real48& wx, const Real48& wy, std::int32_t& x, std::int32_t& y, bool& overflow);
void KgrSaveViewState(TKgrViewState& s);
void KgrRestoreViewState(const TKgrViewState& s);

}  // namespace kv
