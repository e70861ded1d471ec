// Copies of the contours read last. A query repeated on a long contour would otherwise read
// every record through the page file again, and once the file's pages no longer stay in the
// processor's caches that read costs more per record than the query itself. A copy holds
// while the store reports no change at or below its last record (and no failed read). The
// pair queries keep a long contour's boxes without its records (gps_element_boxes.h).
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
  bool Whole = false;  // Records hold the records (else only Blocks, as asked for)
  std::vector<TGpsElement> Records;
  TGpsRecordBlocks Blocks;
  bool Boxed = false;  // Boxes made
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

// The boxes made as the records are read, a stretch at a time on the store's page grid, so a
// stretch is boxed while it is in the cache. A contour short enough for its records to stay
// in the core's cache keeps them whole. Of a longer one only the boxes are kept, the stretch
// read into a buffer that stays in the cache: its records pass through memory once, the
// file's read, where copied whole they would be written and read again, and the few that
// the join and the query then want are read again a block at a time.
void LoadBoxed(const TGpsContourRef& k, TKept& s) {
  constexpr int64_t kStretch = 4096;  // records; a whole number of pages
  const int64_t count = static_cast<int64_t>(GpsRecordCount(k));
  s.Whole = count <= kGpsWholeBoxedRecords;
  static thread_local std::vector<TGpsElement> stretch;
  if (s.Whole) {
    s.Records.resize(static_cast<size_t>(count));
    s.Boxes.Begin(s.Records, TGpsElementBoxes::kPairRun);
  } else {
    s.Records.clear();
    s.Blocks.Reset(k);
    s.Boxes.Begin(TGpsRecords(s.Blocks, static_cast<size_t>(count)), TGpsElementBoxes::kPairRun);
  }
  int64_t first = 0, held = 0;  // the records in the buffer: first .. first + held - 1
  for (int64_t done = 0; done < count;) {
    const int64_t at = int64_t{k.First} + done;
    const int64_t end = at < 0 ? 0 : (at / kStretch + 1) * kStretch;
    const int64_t n = std::min({count - done, std::max<int64_t>(end - at, 1), kStretch});
    // The buffer also holds the records of the run the stretch before left unboxed.
    if (!s.Whole && stretch.size() < static_cast<size_t>(held + n)) stretch.resize(static_cast<size_t>(held + n));
    TGpsElement* into = s.Whole ? s.Records.data() + done : stretch.data() + held;
    GpsReadElements(into, static_cast<int32_t>(at), static_cast<int32_t>(n));
    done += n;
    if (s.Whole) {
      s.Boxes.Add(s.Records.data(), 0, static_cast<size_t>(done));
      continue;
    }
    held += n;
    s.Boxes.Add(stretch.data(), static_cast<size_t>(first), static_cast<size_t>(done));
    const int64_t wanted = std::min<int64_t>(static_cast<int64_t>(s.Boxes.FirstWanted()), done);
    std::copy(stretch.begin() + (wanted - first), stretch.begin() + held, stretch.begin());
    held = done - wanted;
    first = wanted;
  }
  s.Boxes.Finish();
  GpsReadPos = GpsReadPosAfter(k);
}

// The slot that holds contour k, read afresh unless it is kept; `whole`: with its records.
TKept& Slot(const TGpsContourRef& k, bool whole) {
  TKeptContours& kept = Kept();
  kept.Settle();
  const uint64_t now = ++kept.Clock;
  for (TKept& s : kept.Slots) {
    if (s.Valid && s.First == k.First && s.Last == k.Last) {
      s.Used = now;
      if (whole && !s.Whole) {  // boxed before, its records not kept
        GpsLoadContour(k, s.Records);
        s.Whole = true;
        s.Boxed = false;
        kept.Settle();
      }
      AfterRead(k);
      return s;
    }
  }
  TKept& s = kept.Slots[0].Used <= kept.Slots[1].Used ? kept.Slots[0] : kept.Slots[1];
  if (whole) {
    GpsLoadContour(k, s.Records);
    s.Whole = true;
  } else {
    LoadBoxed(k, s);
  }
  s.Boxed = !whole;
  s.First = k.First;
  s.Last = k.Last;
  s.Used = now;
  s.Valid = GpsStore() && GpsRecordCount(k) <= kGpsKeptRecords;
  // A read that failed keeps nothing. A slot that keeps nothing still holds the contour for
  // the query that asked for it: the other contour of a pair goes into the other slot.
  kept.Settle();
  return s;
}

}  // namespace

const std::vector<TGpsElement>& GpsContourRecords(const TGpsContourRef& k) {
  static const std::vector<TGpsElement> none;
  if (k.Last < k.First) return none;
  return Slot(k, true).Records;
}

const TGpsElementBoxes& GpsContourBoxes(const TGpsContourRef& k) {
  static const TGpsElementBoxes none;
  if (k.Last < k.First) return none;
  TKept& s = Slot(k, false);
  if (!s.Boxed) s.Boxes.Build(s.Records, TGpsElementBoxes::kPairRun);  // kept whole by another query
  s.Boxed = true;
  return s.Boxes;
}

}  // namespace kv
