#pragma once
// Planar regions: closed 2-D contours of the GPS element file arranged by nesting (outer
// boundaries, their holes, islands in the holes), held as one block of KgmObjectHeap with a
// TKgmRegionContour per contour. Contour 1 is always the root: the first outer contour, whose
// Next chain lists the other outer contours. Links are 1-based contour numbers, 0 none.
#include <cstdint>
#include <functional>

namespace kv {

#pragma pack(push, 1)
struct TKgmRegionContour {
  int32_t First, Last;  // element records
  double XMin, YMin, XMax, YMax;
  uint8_t Next, Inner;
  uint8_t ColourMode;  // 1 colour index, 2 texture, 3 RGB
  uint8_t Colour[3];
};
#pragma pack(pop)
static_assert(sizeof(TKgmRegionContour) == 46);

inline constexpr int KgmRegionContourLimit = 255;  // the links are bytes

// A working handle on a region's locked block.
struct TKgmRegion {
  TKgmRegionContour* Contours = nullptr;  // Contours[0] is contour 1
  uint8_t Count = 0;
  int32_t Block = 0;
  int32_t Number = 0;
  TKgmRegionContour& operator[](int n) { return Contours[n - 1]; }
  const TKgmRegionContour& operator[](int n) const { return Contours[n - 1]; }
};

// A new locked block of `count` zeroed contours (1 .. KgmRegionContourLimit); false when the
// count does not fit the byte links or the heap gives no block.
bool KgmNewRegion(TKgmRegion& region, int count, int32_t number);
// The stored block `block` locked into `region`; false when the heap has no such block.
bool KgmLockRegion(TKgmRegion& region, int32_t block, int32_t number);
void KgmUnlockRegion(TKgmRegion& region);
// The block freed; the handle is empty.
void KgmFreeRegion(TKgmRegion& region);

// The start points of the first and the last record agree within 1e-7 in X and in Y.
bool KgmElementsClosed(int32_t first, int32_t last);

void KgmRegionBoxes(TKgmRegion& region);
// The root's box joined with the boxes of the contours on its Next chain.
void KgmRegionBox(const TKgmRegion& region, double& xMin, double& yMin, double& xMax, double& yMax);
bool KgmRegionClosed(const TKgmRegion& region);

// Whether two contours of the region cross; asked only of pairs whose boxes overlap.
using TKgmContoursCross = std::function<bool(const TKgmRegionContour&, const TKgmRegionContour&)>;
bool KgmRegionCrossing(const TKgmRegion& region, const TKgmContoursCross& cross);

// -1: a inside b, 1: b inside a, 0: neither (by the start points of their first elements).
int KgmContourContainment(const TKgmRegionContour& a, const TKgmRegionContour& b);

// The nesting tree, contour 1 its root, and the orientations by level: outer contours
// counter-clockwise, the contours inside them clockwise, and so on. A contour that runs the
// wrong way is replaced by a reversed copy written at the end of the element file.
void KgmBuildRegionTree(TKgmRegion& region);

}  // namespace kv
