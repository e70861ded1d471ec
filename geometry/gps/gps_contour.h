#pragma once
// Contours: runs of element records in the GPS element file. Records first .. last - 1 are
// lines (kind +-2, normal form) and arcs (kind +-3, centre and signed radius; positive
// counter-clockwise), each running from its own point to the next record's point; record
// last is the end point (kind 1). The sign of a kind is the direction of travel.
//
// The operations read the contour GpsK[1] and append a new one at the write position; the
// contour statement K sets the write position to the high-water mark first, so every new
// contour follows everything stored. Records a failed operation wrote before its failure
// stay in the file. The NC, 3-D and solid modules call them with the registers set the same
// way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/gps/gps_registers.h"
#include "runtime/io/gps_file.h"

namespace kv {

// Element file access for the contour operations. A read past the records gives a zero
// record (kind 0) and still moves the read position, so that walks always end.
bool GpsReadRecord(TGpsElement& e, int32_t n);
bool GpsReadNextRecord(TGpsElement& e);
void GpsAppendRecord(const TGpsElement& e);
void GpsAppendRecords(const std::vector<TGpsElement>& records);
// Records first .. last of the contour, read at once (a missing one reads as kind 0).
std::vector<TGpsElement> GpsLoadContour(const TGpsContourRef& k);
// The same into `into`, whose storage is reused: operations that keep their buffers between
// calls do not take fresh memory for every long contour.
void GpsLoadContour(const TGpsContourRef& k, std::vector<TGpsElement>& into);
// Records first .. last of the contour as GpsLoadContour reads them, without reading them
// again while the store leaves them unchanged since the last such call. The reference holds
// until the second call after this one (the two contours of a pair query stay), and its
// records are those of when it was given, whatever the store is told meanwhile.
const std::vector<TGpsElement>& GpsContourRecords(const TGpsContourRef& k);
// Contours longer than this are read afresh every time (and walked a run at a time).
inline constexpr size_t kGpsKeptRecords = size_t{1} << 20;
// Records first .. last of the contour (0 when last is below first).
inline size_t GpsRecordCount(const TGpsContourRef& k) {
  return k.Last < k.First ? 0 : static_cast<size_t>(int64_t{k.Last} - k.First + 1);
}
// Where reading the contour's last record leaves the read position.
int32_t GpsReadPosAfter(const TGpsContourRef& k);
// Calls fn(e, f, i) for every record e of the contour but the last, f the record after it,
// i the element's number from 0 on, from GpsContourRecords (a contour too long to keep is
// read a run of records at a time, never held whole); false as soon as fn says so. The read
// position ends as GpsLoadContour leaves it.
template <typename Fn>
bool GpsForEachElement(const TGpsContourRef& k, Fn fn);

// The element file exists (the module start made it); a contour statement without it makes
// it as the start would, so that its records have a place.
void GpsEnsureStore();

// The contour statement K: the result range of records into GpsRes[1..2], GpsRes[3] := 0.
void GpsContourStatement();

// Record operations.
void GpsReverseContour();
void GpsMirrorContour();
void GpsSubContour();
void GpsPolylineContour();
void GpsTransformContour(double tx, double ty, double cx, double cy, double angle);
void GpsScaleContour();

// Other forms of K.
void GpsChainContour();
void GpsSmoothContour();
void GpsSpiralContour();
void GpsSplineContour();
void GpsVertexFillet();
void GpsJoinContours();

// The length of contour GpsK[1] into GpsM (and returned).
double GpsContourLength();
// Element n of contour GpsK[1] (record first + n - 1) into e; error 29 unless 1 <= n and
// first + n <= last, or first + n <= last + 1 with `withEnd` (n one past the elements names
// the end point).
bool GpsContourRecord(int32_t n, bool withEnd, TGpsElement& e);

template <typename Fn>
bool GpsForEachElement(const TGpsContourRef& k, Fn fn) {
  if (k.Last < k.First) return true;
  if (GpsRecordCount(k) <= kGpsKeptRecords) {
    const std::vector<TGpsElement>& r = GpsContourRecords(k);
    for (size_t i = 0; i + 1 < r.size(); ++i)
      if (!fn(r[i], r[i + 1], i)) return false;
    return true;
  }
  constexpr int64_t kRun = 1024;
  std::vector<TGpsElement> run(static_cast<size_t>(std::min<int64_t>(kRun, int64_t{k.Last} - k.First) + 1));
  bool all = true;
  for (int64_t first = k.First; all && first < k.Last; first += kRun) {
    const int32_t count = static_cast<int32_t>(std::min<int64_t>(kRun, k.Last - first)) + 1;
    GpsReadElements(run.data(), static_cast<int32_t>(first), count);
    for (int32_t i = 0; all && i + 1 < count; ++i) all = fn(run[i], run[i + 1], static_cast<size_t>(first - k.First + i));
  }
  GpsReadPos = GpsReadPosAfter(k);
  return all;
}

}  // namespace kv
