/*
 * Computes axis-parallel boxes around pieces of the element file and tests boxes and segments
 * against them. Both range functions go through Box, which walks the records once, maps each by a
 * cosine and a sine and grows the box by end points and arc extremes. The tests themselves read no
 * records, and the private reader puts the shared read position and cursor back after each chunk
 * it loads.
 */
#include "geometry/nc/tps_range_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/vma.h"
#include "runtime/io/gps_file.h"

namespace kv {

namespace {

constexpr double kFullCircle = 1e-5;
constexpr double kOnLine = 1e-7;
constexpr int32_t kChunk = 64;

// Reads records in ascending order a chunk at a time, leaving the element file's positions
// where they were.
class TPrivateReader {
 public:
  TGpsElement Read(int32_t index) {
    // The chunk starts empty, so the first call loads it; an index below at_ loads again from that
    // index.
    if (index < at_ || index >= at_ + static_cast<int32_t>(chunk_.size())) Fill(index);
    return chunk_[static_cast<size_t>(index - at_)];
  }

 private:
  void Fill(int32_t index) {
    const int32_t readPos = GpsReadPos;
    TVMA* store = GpsStore();
    const int32_t cursor = store ? store->Cursor : 0;
    chunk_.assign(kChunk, TGpsElement{});
    GpsReadElements(chunk_.data(), index, kChunk);
    at_ = index;
    GpsReadPos = readPos;
    if (store) store->Cursor = cursor;
  }
  int32_t at_ = 0;
  std::vector<TGpsElement> chunk_;
};

void Add(TTpsBox& b, double x, double y) {
  if (x < b.MinX) b.MinX = x;
  if (x > b.MaxX) b.MaxX = x;
  if (y < b.MinY) b.MinY = y;
  if (y > b.MaxY) b.MaxY = y;
}

struct TMapped {
  double X, Y, Cx, Cy, R;
  int Kind;
};

TMapped Map(const TGpsElement& e, double c, double s) {
  return {e.X * c - e.Y * s, e.X * s + e.Y * c, e.P1 * c - e.P2 * s, e.P1 * s + e.P2 * c, e.P3, e.Kind};
}

// The extreme points of A's circle on A's side of the chord A -> B.
void AddExtremes(TTpsBox& box, const TMapped& a, const TMapped& b) {
  const double side = a.Kind > 0 ? 1 : -1;
  const double r = a.R;
  const double px[4] = {a.Cx + r, a.Cx - r, a.Cx, a.Cx}, py[4] = {a.Cy, a.Cy, a.Cy + r, a.Cy - r};
  // The cross product is negative to the right of A -> B, where a counter-clockwise arc runs. From
  // (1, 0) to (0, 1) about the origin, (1, 0) and (0, 1) give 0 and are added, while (-1, 0) and
  // (0, -1) give 2 and are not.
  for (int k = 0; k < 4; ++k)
    if (side * ((py[k] - a.Y) * (b.X - a.X) - (px[k] - a.X) * (b.Y - a.Y)) <= 0) Add(box, px[k], py[k]);
}

TTpsBox Box(int32_t first, int32_t last, double c, double s) {
  TTpsBox box;
  TPrivateReader reader;
  const TGpsElement firstRecord = reader.Read(first);
  TGpsElement rawA = firstRecord, rawB = firstRecord;
  TMapped a = Map(rawA, c, s), b = a;
  // The 64-bit counter can pass a last equal to the int32_t maximum. With last <= first the loop
  // is skipped and the box is the one point of first.
  for (int64_t i = int64_t{first} + 1; i <= last; ++i) {
    rawB = reader.Read(static_cast<int32_t>(i));
    b = Map(rawB, c, s);
    Add(box, a.X, a.Y);
    if (std::abs(a.Kind) == 3) AddExtremes(box, a, b);
    if (i != last) a = b, rawA = rawB;
  }
  Add(box, b.X, b.Y);
  // The chord of a lone closed arc is too short to tell the arc's side, so the whole circle is
  // taken. The ends are compared unmapped, which keeps the choice independent of the rotation.
  if (int64_t{last} == int64_t{first} + 1 && std::abs(rawA.Kind) == 3 && std::abs(rawA.X - rawB.X) < kFullCircle &&
      std::abs(rawA.Y - rawB.Y) < kFullCircle) {
    const double r = std::abs(a.R);
    box = {a.Cx - r, a.Cy - r, a.Cx + r, a.Cy + r};
  }
  return box;
}

}  // namespace

TTpsBox TpsElementRangeBox(int32_t first, int32_t last) { return Box(first, last, 1, 0); }

// c and s must be the cosine and sine of one angle, because the radii are not scaled.
TTpsBox TpsElementRangeBoxRotated(int32_t first, int32_t last, double c, double s) { return Box(first, last, c, s); }

bool TpsBoxesDisjoint(const TTpsBox& a, const TTpsBox& b) {
  return a.MaxX < b.MinX || b.MaxX < a.MinX || a.MaxY < b.MinY || b.MaxY < a.MinY;
}

bool TpsRangeBoxesOverlap(int32_t first1, int32_t last1, int32_t first2, int32_t last2) {
  const TTpsBox a = TpsElementRangeBox(first1, last1);
  const TTpsBox b = TpsElementRangeBox(first2, last2);
  return !TpsBoxesDisjoint(a, b);
}

bool TpsSegmentTouchesBox(const TTpsBox& box, double x1, double y1, double x2, double y2) {
  const TTpsBox segment{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  if (TpsBoxesDisjoint(box, segment)) return false;
  const auto inside = [&](double x, double y) {
    return x >= box.MinX && x <= box.MaxX && y >= box.MinY && y <= box.MaxY;
  };
  if (inside(x1, y1) || inside(x2, y2)) return true;
  const auto within = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
  if (within(y1, box.MinY, box.MaxY) && within(y2, box.MinY, box.MaxY) &&
      ((x1 < box.MinX && x2 > box.MaxX) || (x2 < box.MinX && x1 > box.MaxX)))
    return true;
  if (within(x1, box.MinX, box.MaxX) && within(x2, box.MinX, box.MaxX) &&
      ((y1 < box.MinY && y2 > box.MaxY) || (y2 < box.MinY && y1 > box.MaxY)))
    return true;
  const double cx[4] = {box.MinX, box.MinX, box.MaxX, box.MaxX}, cy[4] = {box.MinY, box.MaxY, box.MaxY, box.MinY};
  bool previous = false;
  for (int k = 0; k < 4; ++k) {
    // The sign tells the corner's side of the segment's line. The value is the distance times the
    // segment length, so for a length of 10 the tolerance 1e-7 means a distance of 1e-8. As the
    // extents already overlap, corners on both sides prove contact.
    const double f = (cx[k] - x1) * (y1 - y2) + (cy[k] - y1) * (x2 - x1);
    if (std::abs(f) < kOnLine) return true;
    const bool negative = f < 0;
    if (k > 0 && negative != previous) return true;
    previous = negative;
  }
  return false;
}

}  // namespace kv
