// Copies of the contours read last. A query repeated on a long contour would otherwise read
// every record through the page file again, and once the file's pages no longer stay in the
// processor's caches that read costs more per record than the query itself. A copy holds
// while the store reports no change at or below its last record (and no failed read).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/vma.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_element_boxes.h"
#include "runtime/io/gps_file.h"

namespace kv {

namespace {

struct TKept {
  int32_t First = 0, Last = -1;
  bool Valid = false;
  uint64_t Used = 0;
  std::vector<TGpsElement> Records;
  bool Boxed = false;  // Boxes made of these records
  TGpsElementBoxes Boxes;
};

struct TKeptContours {
  TVMA* Store = nullptr;
  TKept Slots[2];  // the two contours of a pair query stay together
  uint64_t Clock = 0;

  // Drops the copies the store may have changed, then starts its report afresh.
  void Settle() {
    TVMA* store = GpsStore();
    if (store != Store) {
      for (TKept& s : Slots) s.Valid = false;
      Store = store;
    }
    if (!store) return;
    for (TKept& s : Slots)
      if (s.Valid && (GpsChangedFrom <= s.Last || store->IoFailed)) s.Valid = false;
    GpsChangedFrom = INT32_MAX;
  }
};

TKeptContours& Kept() {
  static TKeptContours kept;
  return kept;
}

// What reading the records leaves behind besides them: the store's cursor and GpsReadPos.
void AfterRead(const TGpsContourRef& k) {
  if (TVMA* store = GpsStore()) {
    const int64_t from = std::max<int32_t>(k.First, 0), to = std::min(k.Last, store->Last);
    if (from <= to) store->Cursor = static_cast<int32_t>(to + 1);
  }
  GpsReadPos = GpsReadPosAfter(k);
}

// Records and boxes together, a stretch of records at a time on the store's page grid: a
// stretch stays in the cache from its read to its boxes, so a long contour's records pass
// through memory once (the file's read) instead of twice.
void LoadBoxed(const TGpsContourRef& k, TKept& s) {
  constexpr int64_t kStretch = 4096;  // records; a whole number of pages
  const int64_t count = static_cast<int64_t>(GpsRecordCount(k));
  s.Records.resize(static_cast<size_t>(count));
  s.Boxes.Begin(s.Records);
  for (int64_t done = 0; done < count;) {
    const int64_t at = int64_t{k.First} + done;
    const int64_t end = at < 0 ? 0 : (at / kStretch + 1) * kStretch;
    const int64_t n = std::min(count - done, std::max<int64_t>(end - at, 1));
    GpsReadElements(s.Records.data() + done, static_cast<int32_t>(at), static_cast<int32_t>(n));
    done += n;
    s.Boxes.Add(static_cast<size_t>(done));
  }
  s.Boxes.Finish();
  GpsReadPos = GpsReadPosAfter(k);
}

const std::vector<TGpsElement>& Records(const TGpsContourRef& k, bool boxed) {
  static const std::vector<TGpsElement> none;
  if (k.Last < k.First) return none;
  TKeptContours& kept = Kept();
  kept.Settle();
  const uint64_t now = ++kept.Clock;
  for (TKept& s : kept.Slots) {
    if (s.Valid && s.First == k.First && s.Last == k.Last) {
      s.Used = now;
      AfterRead(k);
      return s.Records;
    }
  }
  TKept& s = kept.Slots[0].Used <= kept.Slots[1].Used ? kept.Slots[0] : kept.Slots[1];
  if (boxed) LoadBoxed(k, s);
  else GpsLoadContour(k, s.Records);
  s.Boxed = boxed;
  s.First = k.First;
  s.Last = k.Last;
  s.Used = now;
  s.Valid = GpsStore() && s.Records.size() <= kGpsKeptRecords;
  kept.Settle();  // a read that failed keeps nothing
  if (!s.Valid) s.Used = 0;  // taken first for the next contour
  return s.Records;
}

}  // namespace

const std::vector<TGpsElement>& GpsContourRecords(const TGpsContourRef& k) { return Records(k, false); }

const std::vector<TGpsElement>& GpsContourRecordsBoxed(const TGpsContourRef& k) { return Records(k, true); }

const TGpsElementBoxes& GpsContourBoxes(const std::vector<TGpsElement>& records) {
  for (TKept& s : Kept().Slots) {
    if (&s.Records != &records) continue;
    if (!s.Boxed) s.Boxes.Build(records);
    s.Boxed = true;
    return s.Boxes;
  }
  // Records from elsewhere (none, or a contour's empty range): boxes made each time, two
  // at a time for a pair query.
  static TGpsElementBoxes loose[2];
  static int turn = 0;
  turn ^= 1;
  loose[turn].Build(records);
  return loose[turn];
}

}  // namespace kv
