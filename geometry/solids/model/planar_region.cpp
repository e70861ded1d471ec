/*
 * Holds closed contours in a locked heap block and sorts them into a tree of boundaries, holes and
 * islands. A region is created or locked first, its element ranges are filled in, and then its
 * boxes are computed, because the crossing test, the containment test and the tree all use them to
 * dismiss distant pairs. Building the tree links the contours by containment, brings the root to
 * place 1 and then sets the running directions level by level.
 */
#include "geometry/solids/model/planar_region.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "geometry/gps/gps_contour.h"
#include "geometry/nc/tps_range_boxes.h"
#include "geometry/solids/model/contour_crossings.h"
#include "geometry/solids/model/contour_walkers.h"
#include "geometry/solids/model/solid_store.h"

namespace kv {
namespace {

// The comparisons are strict, so boxes that merely touch still go on to the full test.
bool RegionBoxesApart(const TKgmRegionContour& a, const TKgmRegionContour& b) {
  return a.XMax < b.XMin || b.XMax < a.XMin || a.YMax < b.YMin || b.YMax < a.YMin;
}

TGpsElement RegionRecord(int32_t n) {
  TGpsElement e{};
  GpsReadRecord(e, n);
  return e;
}

// RegionInsert(a, b) of the nesting tree: b put into the chain that starts at a; the chain's new head.
uint8_t RegionInsert(TKgmRegion& r, uint8_t a, uint8_t b) {
  if (a == 0) return b;
  const int t = KgmContourContainment(r[a], r[b]);
  if (t == -1) {
    // a and the siblings after it that lie in b go inside b; the others follow b.
    r[b].Inner = a;
    // The rest of a's chain is split in two, keeping its order. With the chain a, d, e and only d
    // inside b, the result is b.Inner = a, a.Next = d and b.Next = e.
    uint8_t innerTail = a, nextTail = 0, d = r[a].Next;
    r[a].Next = 0;
    while (d != 0) {
      const uint8_t following = r[d].Next;
      r[d].Next = 0;
      if (KgmContourContainment(r[d], r[b]) != 0) {
        r[innerTail].Next = d;
        innerTail = d;
      } else {
        if (nextTail == 0) r[b].Next = d;
        else r[nextTail].Next = d;
        nextTail = d;
      }
      d = following;
    }
    return b;
  }
  // The recursive call may return a new head for the chain, so its result has to be stored back in
  // the link.
  if (t == 1) r[a].Inner = RegionInsert(r, r[a].Inner, b);
  else r[a].Next = RegionInsert(r, r[a].Next, b);
  return a;
}

// The reversed copy starts at the high-water mark, and the write position afterwards stands one
// past its last record, which gives the new range.
void RegionReverse(TKgmRegionContour& c) {
  GpsWritePos = GpsHighWater;
  const int32_t first = GpsWritePos;
  GpsK[1] = {0, c.First, c.Last};
  GpsReverseContour();
  c.First = first;
  c.Last = GpsWritePos - 1;
}

// True asks for a counter-clockwise contour. The value is kept along a Next chain and flips on
// each step inwards: outer true, hole false, island true.
void RegionOrient(TKgmRegion& r, const std::vector<uint8_t>& ccw, uint8_t n, bool parity) {
  for (; n != 0; n = r[n].Next) {
    if ((ccw[n] != 0) != parity) RegionReverse(r[n]);
    RegionOrient(r, ccw, r[n].Inner, !parity);
  }
}

}  // namespace

// On success the block stays locked. The largest region takes 255 * 46 = 11730 bytes, so the size
// fits 16 bits; zeroing leaves every contour without links.
bool KgmNewRegion(TKgmRegion& region, int count, int32_t number) {
  region = {};
  if (count < 1 || count > KgmRegionContourLimit || !KgmObjectHeap) return false;
  const auto bytes = static_cast<uint16_t>(count * sizeof(TKgmRegionContour));
  const int32_t block = KgmObjectHeap->NewBlock(bytes);
  if (block <= 0) return false;
  if (!KgmLockRegion(region, block, number)) return false;
  std::memset(region.Contours, 0, bytes);
  return true;
}

// The count is not stored but derived from the block's size: 138 bytes are 3 contours. A size that
// is no multiple of 46 is refused.
bool KgmLockRegion(TKgmRegion& region, int32_t block, int32_t number) {
  region = {};
  if (block <= 0 || !KgmObjectHeap || block > KgmObjectHeap->GetCount()) return false;
  const uint16_t bytes = KgmObjectHeap->GetSize(block);
  if (bytes == 0 || bytes % sizeof(TKgmRegionContour) != 0) return false;
  KgmObjectHeap->Lock(block);
  region.Contours = static_cast<TKgmRegionContour*>(KgmObjectHeap->GetPtrW(block));
  if (!region.Contours) {
    KgmObjectHeap->Unlock(block);
    return false;
  }
  region.Count = static_cast<uint8_t>(bytes / sizeof(TKgmRegionContour));
  region.Block = block;
  region.Number = number;
  return true;
}

// Block and Count remain, but the contours can't be reached until the block is locked again.
void KgmUnlockRegion(TKgmRegion& region) {
  if (region.Block > 0 && KgmObjectHeap) KgmObjectHeap->Unlock(region.Block);
  region.Contours = nullptr;
}

void KgmFreeRegion(TKgmRegion& region) {
  if (region.Block > 0 && KgmObjectHeap) {
    KgmObjectHeap->Unlock(region.Block);
    KgmObjectHeap->FreeBlock(region.Block);
  }
  region.Contours = nullptr;
  region.Block = 0;
  region.Count = 0;
}

bool KgmElementsClosed(int32_t first, int32_t last) {
  const TGpsElement a = RegionRecord(first), b = RegionRecord(last);
  return std::fabs(a.X - b.X) <= 1e-7 && std::fabs(a.Y - b.Y) <= 1e-7;
}

void KgmRegionBoxes(TKgmRegion& region) {
  for (int i = 1; i <= region.Count; ++i) {
    TKgmRegionContour& c = region[i];
    const TTpsBox box = TpsElementRangeBox(c.First, c.Last);
    c.XMin = box.MinX;
    c.YMin = box.MinY;
    c.XMax = box.MaxX;
    c.YMax = box.MaxY;
  }
}

// The limits start inverted, so the first box replaces them; an empty region returns them
// inverted.
void KgmRegionBox(const TKgmRegion& region, double& xMin, double& yMin, double& xMax, double& yMax) {
  xMin = yMin = 1.7e38;
  xMax = yMax = -1.7e38;
  for (uint8_t n = region.Count > 0 ? 1 : 0; n != 0; n = region[n].Next) {
    const TKgmRegionContour c = region[n];  // packed: fields by value
    xMin = std::fmin(xMin, c.XMin);
    yMin = std::fmin(yMin, c.YMin);
    xMax = std::fmax(xMax, c.XMax);
    yMax = std::fmax(yMax, c.YMax);
  }
}

bool KgmRegionClosed(const TKgmRegion& region) {
  for (int i = 1; i <= region.Count; ++i)
    if (!KgmElementsClosed(region[i].First, region[i].Last)) return false;
  return true;
}

bool KgmRegionCrossing(const TKgmRegion& region, const TKgmContoursCross& cross) {
  for (int i = 1; i <= region.Count; ++i)
    for (int j = i + 1; j <= region.Count; ++j)
      if (!RegionBoxesApart(region[i], region[j]) && cross(region[i], region[j])) return true;
  return false;
}

// One start point speaks for a whole contour, which holds only when the two don't cross. If each
// start lies in the other contour, the first test wins and the answer is -1.
int KgmContourContainment(const TKgmRegionContour& a, const TKgmRegionContour& b) {
  if (RegionBoxesApart(a, b)) return 0;
  const TGpsElement sa = RegionRecord(a.First);
  if (KgmPointInContour(b.First, b.Last, sa.X, sa.Y)) return -1;
  const TGpsElement sb = RegionRecord(b.First);
  if (KgmPointInContour(a.First, a.Last, sb.X, sb.Y)) return 1;
  return 0;
}

void KgmBuildRegionTree(TKgmRegion& region) {
  const int count = region.Count;
  if (count == 0) return;
  std::vector<uint8_t> ccw(count + 1);
  for (int i = 1; i <= count; ++i) {
    // The directions are measured once, before the tree is built; a contour of zero area counts as
    // clockwise.
    ccw[i] = KgmContourArea(region[i].First, region[i].Last) > 0;
    region[i].Next = region[i].Inner = 0;
  }
  uint8_t root = 1;
  for (int k = 2; k <= count; ++k) root = RegionInsert(region, root, static_cast<uint8_t>(k));
  // Contour 1 must be the root, so the two records are swapped. Links to 1 are renamed first: with
  // root 3 holding contour 1, Inner = 1 becomes 3, and after the swap contour 1 holds contour 3.
  // Nothing links to the root itself, so no opposite renaming is needed.
  if (root != 1) {
    for (int i = 1; i <= count; ++i) {
      if (region[i].Next == 1) region[i].Next = root;
      if (region[i].Inner == 1) region[i].Inner = root;
    }
    std::swap(region[1], region[root]);
    std::swap(ccw[1], ccw[root]);
  }
  RegionOrient(region, ccw, 1, true);
}

}  // namespace kv
