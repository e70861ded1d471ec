/*
 * Rewrites a base into a temporary file beside it and puts that file in the base's place. The
 * segment tree is walked depth first with an explicit stack: a segment's records are copied into
 * fresh pages, its children follow, and its header is written last, when their new pages are
 * known. Two page readers hold the source and destination cursors, and the look-ahead tests put
 * the source cursor back before copying goes on. A map from old to new addresses grows with the
 * copy and is used to translate references, so a target must be copied before the record that
 * points to it.
 */
#include "graphicsdb/store/dog_compaction.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/error_byte.h"
#include "core/unaligned.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/format/dog_record_roles.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/store/dog_leftovers.h"
#include "graphicsdb/store/dog_page_reader.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/file_write.h"
#include "platform/leftovers.h"
#include "platform/paths.h"
#include "runtime/vm/error_reports.h"

namespace kv {

void (*DogCompactionStep)(int step) = nullptr;

namespace {

constexpr uint8_t kNoSpace = 104;

// The page fills the high half and the offset the low one: page 3, offset 16 gives 0x300000010.
// The casts through uint32_t keep a negative offset from spreading its sign into the page.
uint64_t AddressKey(int32_t page, int32_t offset) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(page)) << 32) | static_cast<uint32_t>(offset);
}

bool IsCompactedElement(uint8_t code) { return code >= kDogContourLast && code <= kDogContourArc; }
bool IsHatch(uint8_t code) { return code == kDogStroke || code == kDogFill || code == kDogStrokeU; }

void Step(int step) {
  if (DogCompactionStep) DogCompactionStep(step);
}

// The state of one compaction. The relocation map lasts over all segments, while the layer table
// is filled anew by each CopyRecords and used up by its CompleteLayers before the next segment
// starts.
class TCompaction {
 public:
  TCompaction(TDogPageReader& src, TDogPageReader& dst, bool upgrade) : src_(src), dst_(dst), upgrade_(upgrade) {
    relocation_.emplace(AddressKey(0, 0), TDogAddress{0, 0});
    sourcePages_ = src_.PageCount();
  }

  int32_t Run(int32_t key) {
    struct TFrame {
      int32_t Source, Dest;
      // The header waits here while the children are copied, and its slots change from old pages
      // to new ones one by one.
      TDogSegmentHeader Header;
      int Slot;
      bool Root;
    };
    int32_t result = key;
    std::vector<TFrame> stack;
    std::unordered_set<int32_t> copied;
    auto start = [&](int32_t source, int32_t dest, int32_t parent) {
      copied.insert(source);
      stack.push_back({source, dest, CopyRecords(source, dest, parent), 0, source == 0});
    };
    start(0, 0, 0);
    while (!stack.empty()) {
      TFrame& f = stack.back();
      // One turn handles one slot of the top frame, so a child just pushed is finished with its
      // whole subtree before the parent's next slot is looked at.
      if (f.Slot < 32) {
        const int i = f.Slot++;
        const int16_t sub = f.Header.Sub[i];
        if (sub == 0) continue;
        // Only greater pages, each once: a damaged tree cannot make the copy go round.
        if (sub <= f.Source || copied.count(sub)) {
          f.Header.Sub[i] = 0;
          continue;
        }
        // Finished segments are already written to the file, so its page count is the first free
        // page: a root that took pages 0 and 1 puts its first child on page 2.
        const int32_t page = dst_.PageCount();
        if (page > kDogMaxPage) throw EDogIoError("no page left");
        f.Header.Sub[i] = static_cast<int16_t>(page);
        if (f.Root && sub == key) result = page;
        const int32_t parent = f.Dest;
        // The push inside may move the frames, so f must not be used after this call.
        start(sub, page, parent);
        continue;
      }
      dst_.ReadPage(f.Dest);
      std::memcpy(dst_.PageStart(), &f.Header, sizeof f.Header);
      // The version is stamped after the header is laid down, so that the bytes kept from the
      // source cannot overwrite it.
      if (upgrade_ && f.Root) std::memcpy(dst_.PageStart() + kDogVersionOffset, kDogVersion, 7);
      dst_.WritePage(f.Dest);
      stack.pop_back();
    }
    return result;
  }

 private:
  // Steps 1 to 5: the segment's header and records; the header as it is to be written after
  // its sub-segments (parent and slots set).
  TDogSegmentHeader CopyRecords(int32_t source, int32_t dest, int32_t parent) {
    src_.ReadPage(source);
    dst_.ClearPage();
    // Set only after ClearPage, which writes a pending page under the old number.
    dst_.CurrentPage = dest;
    TDogSegmentHeader saved;
    std::memcpy(&saved, src_.PageStart(), sizeof saved);
    saved.Parent = static_cast<int16_t>(parent);
    for (int16_t& s : saved.Sub)
      if (s < 0 || s >= sourcePages_) s = 0;
    // The header must be on the page before the first append, because AppendRecord finds free room
    // by stepping over the record at the cursor. Its parent and slots are still the source's until
    // Run writes the final header.
    std::memcpy(dst_.PageStart(), src_.PageStart(), sizeof saved);
    dst_.Dirty = true;
    dst_.Cursor = 0;
    const bool root = source == 0;
    // The layer table of the segment.
    for (int n = 1; n <= kDogLastLayer; ++n) {
      layers_[n] = DogNewLayer(n);
      const bool visible = DogSetHas(saved.Visible, n);
      layers_[n].InUse = 0;
      layers_[n].Frozen = !visible;
    }
    layers_[1].InUse = 1;
    if (upgrade_) {
      if (root) std::memcpy(dst_.PageStart() + kDogVersionOffset, kDogVersion, 7);
      for (int n = 1; n <= kDogLastLayer; ++n) {
        layers_[n] = DogNewLayer(n);
        if (!DogSetHas(saved.Visible, n)) {
          layers_[n].InUse = 1;
          layers_[n].Frozen = 1;
        }
      }
      // A sub-segment gets its layer records straight after the header; those of the root come
      // after the font table, in CopyCurrent.
      if (!root) AppendLayers();
    }
    for (;;) {
      // The code being left shows where the layer table belongs. If no layer record follows the
      // root's font table or a sub-segment's header, the table is made before anything else is
      // copied.
      const uint8_t left = src_.Code();
      uint8_t code = src_.StepRecord();
      if (!upgrade_ && ((left == kDogFontTable && root) || (left == kDogSegment && !root)) && code != kDogLayer)
        AppendLayers();
      code = Drop();
      if (code == kDogEnd) break;
      CopyCurrent(root);
    }
    dst_.WriteEndMarker();
    dst_.WritePage(dst_.CurrentPage);
    CompleteLayers(dest);
    return saved;
  }

  void AppendLayers() {
    for (int n = 1; n <= kDogLastLayer; ++n) {
      dst_.AppendRecordOfCode(kDogLayer);
      // Record() is asked for after the append, which may have moved on to a new page.
      std::memcpy(dst_.Record(), &layers_[n], sizeof layers_[n]);
    }
  }

  // Skips what the drop rules leave behind; the code at the cursor afterwards.
  uint8_t Drop() {
    // Each drop starts the tests again, because the record that comes up next may have to go too.
    for (;;) {
      const uint8_t code = src_.Code();
      if (code == kDogHatch && TDogHatchView(src_.Record()).Generated() == 0) {
        src_.StepRecord();
      } else if (code == kDogKont && !ContourWhole()) {
        src_.StepRecord();
        while (IsCompactedElement(src_.Code())) src_.StepRecord();
      } else if (IsCompactedElement(code)) {
        // CopyCurrent takes the elements of a sound contour together with their header, so an
        // element met here has no owner.
        src_.StepRecord();
      } else if (IsHatch(code) && (src_.HatchLost() || BoundaryAhead())) {
        // The list goes with its hatch: the first step leaves the hatch, the second the list.
        if (src_.StepRecord() == kDogRefList) src_.StepRecord();
      } else if (code == kDogModel && !ModelClosed()) {
        src_.StepRecord();
      } else {
        return code;
      }
    }
  }

  // Looks ahead from the contour: count > 0 element records follow, the last of code 1.
  bool ContourWhole() {
    // With a count of 3, the codes line, arc, last make a whole contour, while line, arc, line do
    // not. A count of 0 is never whole.
    const int32_t page = src_.CurrentPage, at = src_.Cursor;
    const uint16_t n = TDogKontView(src_.Record()).Count();
    bool whole = n > 0;
    for (uint16_t i = 0; whole && i < n; ++i) {
      const uint8_t c = src_.StepRecord();
      whole = IsCompactedElement(c) && (i + 1 < n || c == kDogContourLast);
    }
    src_.SetPosition(page, at);
    return whole;
  }

  // A boundary of the hatch at the cursor lies on a page after its list's.
  bool BoundaryAhead() {
    // The list is translated as it is copied, so a boundary on a later page would have no new
    // address yet.
    const int32_t page = src_.CurrentPage, at = src_.Cursor;
    bool ahead = false;
    if (src_.StepRecord() == kDogRefList) {
      const int32_t listPage = src_.CurrentPage;
      const uint8_t* r = src_.Record();
      const int size = src_.RecordSize();
      const int16_t n = TDogRefListHeadView(r).Count();
      // The size bounds the count: a list of 24 bytes has room for two entries, 10 + 7 * 2 = 24,
      // whatever its count says.
      for (int k = 0; k < n && 10 + 7 * (k + 1) <= size; ++k)
        if (TDogRefEntryView(r + sizeof(TDogRefListHead) + sizeof(TDogRefEntry) * k).Page() > listPage) ahead = true;
    }
    src_.SetPosition(page, at);
    return ahead;
  }

  // Looking ahead from the header, a model end comes before the segment end or another header.
  bool ModelClosed() {
    const int32_t page = src_.CurrentPage, at = src_.Cursor;
    bool closed = false;
    // The first step leaves the model's own header, which would otherwise end the search at once.
    for (uint8_t c = src_.StepRecord(); c != kDogEnd && c != kDogModel; c = src_.StepRecord())
      if (c == kDogModelEnd) {
        closed = true;
        break;
      }
    src_.SetPosition(page, at);
    return closed;
  }

  TDogAddress Relocated(int32_t page, int32_t offset) const {
    const auto it = relocation_.find(AddressKey(page, offset));
    // An address not in the map comes back unchanged.
    return it == relocation_.end() ? TDogAddress{page, offset} : it->second;
  }

  // The record at the source cursor appended to the destination; the source cursor stays.
  void CopyOne() {
    const int size = src_.RecordSize();
    const uint8_t code = src_.Code();
    const int32_t oldPage = src_.CurrentPage, oldOffset = src_.Cursor;
    dst_.AppendRecord(code, static_cast<uint16_t>(size));
    std::memcpy(dst_.Record(), src_.Record(), static_cast<size_t>(size));
    uint8_t* r = dst_.Record();
    if (code == kDogTableCell) {
      // The words are read as unsigned, so a value with the top bit set stays positive, like the
      // keys of the map.
      const TDogAddress to = Relocated(static_cast<uint16_t>(TDogTableCellView(r).OwnerPage()),
                                       static_cast<uint16_t>(TDogTableCellView(r).OwnerOffset()));
      TDogTableCellEdit(r).SetOwnerPage(static_cast<uint16_t>(to.Page));
      TDogTableCellEdit(r).SetOwnerOffset(static_cast<uint16_t>(to.Offset));
    } else if (code == kDogHatchLine) {
      const TDogAddress to = Relocated(TDogHatchLineView(r).OwnerPage(),
                                       TDogHatchLineView(r).OwnerOffset());
      TDogHatchLineEdit(r).SetOwnerPage(to.Page);
      TDogHatchLineEdit(r).SetOwnerOffset(to.Offset);
    }
    Check(r, code);
    // The destination cursor still stands on the record just appended, so this pair is its new
    // address.
    if (DogRecordRole(code).Relocated)
      relocation_.emplace(AddressKey(oldPage, oldOffset), TDogAddress{dst_.CurrentPage, dst_.Cursor});
  }

  // Repairs fields in the copy only. Values out of range fall back to 1: line type 7 becomes 1, as
  // does font slot 0.
  void Check(uint8_t* r, uint8_t code) {
    if (DogElementCode(code)) {
      // Colours 16..255 are valid (255 the background, 254 an RGB colour): they stay.
      if (TDogElementHeadView(r).Layer() == 0) TDogElementHeadEdit(r).SetLayer(1);
      layers_[TDogElementHeadView(r).Layer()].InUse = 1;
    }
    if (DogRecordRole(code).LineTyped) {
      const TDogElementHeadEdit e(r);
      if (e.LineType() < 1 || e.LineType() > 4) e.SetLineType(1);
    }
    if (DogRecordRole(code).TextHead) {
      const TDogTextHeadEdit t(r);
      if (t.FontSlot() < 1 || t.FontSlot() > 10) t.SetFontSlot(1);
    }
  }

  // Ends with the source cursor on the last record taken, because the main loop steps before it
  // looks.
  void CopyCurrent(bool root) {
    const uint8_t code = src_.Code();
    if (code == kDogKont) {
      const uint16_t n = TDogKontView(src_.Record()).Count();
      CopyOne();
      for (uint16_t i = 0; i < n && IsCompactedElement(src_.StepRecord()); ++i) CopyOne();
      return;
    }
    if (IsHatch(code)) {
      CopyOne();
      // Drop has already removed hatches with no list behind them.
      if (src_.StepRecord() != kDogRefList) return;
      CopyOne();
      uint8_t* r = dst_.Record();
      const int size = dst_.RecordSize();
      const int16_t n = TDogRefListHeadView(r).Count();
      constexpr int kHead = sizeof(TDogRefListHead), kEntry = sizeof(TDogRefEntry);
      for (int k = 0; k < n && kHead + kEntry * (k + 1) <= size; ++k) {
        uint8_t* e = r + kHead + kEntry * k;
        const TDogAddress to = Relocated(TDogRefEntryView(e).Page(),
                                         TDogRefEntryView(e).Offset());
        TDogRefEntryEdit(e).SetPage(static_cast<int16_t>(to.Page));
        TDogRefEntryEdit(e).SetOffset(static_cast<int16_t>(to.Offset));
      }
      return;
    }
    // CopyOne casts the size to an unsigned word, where -1 would turn into 65535, so such a record
    // must not get there.
    if (src_.RecordSize() <= 0) return;
    CopyOne();
    if (upgrade_ && root && code == kDogFontTable) AppendLayers();
  }

  // Step 5: the in-use and frozen flags into the copied layer records.
  void CompleteLayers(int32_t dest) {
    dst_.ReadPage(dest);
    uint8_t code = dst_.StepRecord();
    // In the root the font table comes first and needs one more step.
    if (code != kDogLayer) code = dst_.StepRecord();
    for (; code == kDogLayer; code = dst_.StepRecord()) {
      uint8_t* r = dst_.Record();
      const uint8_t n = TDogLayerRecordView(r).Number();
      if (n < kDogFirstLayer) continue;
      TDogLayerRecord record;
      std::memcpy(&record, r, sizeof record);
      // A layer that was renamed counts as in use even when no element lies on it.
      if (!layers_[n].InUse && !(record.Name == DogNewLayer(n).Name)) layers_[n].InUse = 1;
      TDogLayerRecordEdit(r).SetInUse(layers_[n].InUse);
      TDogLayerRecordEdit(r).SetFrozen(layers_[n].Frozen);
      dst_.Dirty = true;
    }
    // StepRecord writes a changed page when it moves on to the next, so only the last one is left
    // to write.
    if (dst_.Dirty) dst_.WritePage(dst_.CurrentPage);
  }

  TDogPageReader& src_;
  TDogPageReader& dst_;
  bool upgrade_;
  int32_t sourcePages_ = 0;
  std::unordered_map<uint64_t, TDogAddress> relocation_;
  // Indexed by layer number; entry 0 stands for no layer.
  TDogLayerRecord layers_[kDogLastLayer + 1] = {};
};

// Keeps the separator: "data/a.dog" gives "data/", and a bare name gives an empty text.
std::string FolderOf(const std::string& file) {
  const size_t slash = file.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace

int32_t DogComprBase(std::string_view fileName, bool upgrade, int32_t key) {
  const std::string name(fileName);
  TDogPageReader src;
  src.Open(name, kDogPageSize);
  const int64_t needed = int64_t{src.PageCount()} * kDogPageSize;
  const std::string folder = FolderOf(name);
  const int64_t free = platform::FreeDiskSpace(folder.empty() ? platform::CurrentFolderText() : folder);
  // A negative answer does not count as too little space, and the copy is tried.
  if (free >= 0 && free < needed) {
    ErrorByte = kNoSpace;
    src.Close();
    return key;
  }
  const std::string temp = platform::CreateTempFile(folder, kDogCompactionPrefix);
  if (temp.empty()) throw EDogIoError("no temporary file beside " + name);
  // Held while it is made, so that a base opened meanwhile takes it for no leftover.
  const platform::THeldPath held(platform::NativePath(temp));
  int32_t result = key;
  try {
    TDogPageReader dst;
    dst.OpenNew(temp, kDogPageSize);
    Step(1);
    TCompaction c(src, dst, upgrade);
    result = c.Run(key);
    // Closed by hand because the destructor swallows errors: a failed last write must throw here,
    // before the base is replaced.
    dst.Close();
    src.Close();
  } catch (...) {
    std::error_code ec;
    // The readers made inside the try are already destroyed, so the file is closed by now. The
    // error code keeps a failed removal from hiding the first exception.
    std::filesystem::remove(platform::NativePath(temp), ec);
    throw;
  }
  Step(2);
  std::string error;
  if (!platform::CommitFileOver(temp, name, error)) throw EDogIoError(error);
  Step(3);
  return result;
}

}  // namespace kv
