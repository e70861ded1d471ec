#include "runtime/io/gps_file.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include "core/file_helpers.h"
#include "core/vma.h"
#include "platform/paths.h"

namespace kv {
namespace fs = std::filesystem;

int32_t GpsReadPos = 0;
int32_t GpsWritePos = 0;
int32_t GpsHighWater = 0;
int32_t GpsChangedFrom = 0;

namespace {

// The paged array addresses records 0 .. int32 max - 1.
constexpr int32_t kMaxIndex = std::numeric_limits<int32_t>::max() - 1;

std::unique_ptr<TVMA> gStore;

struct GpsPaths {
  std::string text;    // Windows-1251 path text
  std::string native;  // the file-system path
};

const GpsPaths& Paths() {
  static const GpsPaths paths = [] {
    std::string folder = GetLocalAppDataFolder(true);
    // A folder that cannot be made still names the file, so failures are reported with it.
    if (folder.empty()) folder = platform::UserDataFolder();
    GpsPaths p;
    p.text = platform::IncludeTrailingSlash(folder) + "GPS.DAT";
    p.native = platform::NativePath(p.text);
    return p;
  }();
  return paths;
}

std::unique_ptr<TVMA> MakeStore(bool create) {
  const std::string& file = Paths().native;
  return create ? TVMA::Create(kGpsRecordSize, kGpsPageBytes, kGpsMaxPages, file)
                : TVMA::CreateOpen(kGpsRecordSize, kGpsPageBytes, kGpsMaxPages, file);
}

int32_t AfterIndex(int64_t index) {
  return static_cast<int32_t>(std::min<int64_t>(index + 1, std::numeric_limits<int32_t>::max()));
}

void Changed(int32_t index) { GpsChangedFrom = std::min(GpsChangedFrom, std::max(index, 0)); }

// Index 0 is no record: the high-water mark of a store with records is above 1.
bool RecordWritten() { return GpsHighWater > 1; }

}  // namespace

const std::string& GpsFileName() { return Paths().text; }

TVMA* GpsStore() { return gStore.get(); }

void GpsCreateStore() {
  Changed(0);
  gStore.reset();
  gStore = MakeStore(true);
  GpsReadPos = 1;
  GpsWritePos = 1;
  GpsHighWater = 1;
}

void GpsCloseStore() {
  if (!gStore) return;
  Changed(0);
  if (RecordWritten()) {
    gStore->DestroySave();
  } else {
    gStore->Destroy();
    // The file was erased when the store was made, so whatever is there now is a leftover.
    std::error_code ec;
    if (fs::is_regular_file(Paths().native, ec)) fs::remove(Paths().native, ec);
  }
  gStore.reset();
}

void GpsFlushStore() {
  if (!gStore || !RecordWritten()) return;
  const int32_t cursor = gStore->Cursor;
  Changed(0);  // read from the file again: as an outside command may have left it
  gStore->DestroySave();
  gStore.reset();
  gStore = MakeStore(false);
  gStore->Cursor = cursor;
}

bool GpsReadElement(TGpsElement& element, int32_t index) {
  element = TGpsElement{};
  if (!gStore || index < 0 || index > gStore->Last) return false;
  gStore->ReadRecords(index, &element, 1);
  GpsReadPos = index + 1;
  return true;
}

int32_t GpsReadElements(TGpsElement* elements, int32_t first, int32_t count) {
  if (count <= 0) return 0;
  const int64_t from = std::max<int64_t>(first, 0);
  const int64_t to = gStore ? std::min<int64_t>(int64_t{first} + count - 1, gStore->Last) : -1;
  if (from > to) {
    std::fill(elements, elements + count, TGpsElement{});
    return 0;
  }
  std::fill(elements, elements + (from - first), TGpsElement{});
  std::fill(elements + (to - first + 1), elements + count, TGpsElement{});
  gStore->ReadRecords(static_cast<int32_t>(from), elements + (from - first), static_cast<int32_t>(to - from + 1));
  GpsReadPos = static_cast<int32_t>(to + 1);
  return static_cast<int32_t>(to - from + 1);
}

bool GpsWriteElement(const TGpsElement& element, int32_t index) { return GpsWriteElements(&element, index, 1); }

bool GpsWriteElements(const TGpsElement* elements, int32_t index, int32_t count) {
  if (!gStore || index < 0 || count < 1 || int64_t{index} + count - 1 > kMaxIndex) return false;
  Changed(index);
  gStore->WriteRecords(index, elements, count);
  GpsWritePos = index + count;
  GpsHighWater = std::max(GpsHighWater, GpsWritePos);
  return true;
}

}  // namespace kv

KV_EXPORT int32_t GetGpsPosition() {
  const kv::TVMA* store = kv::GpsStore();
  return store ? std::max(store->Last, 0) : 0;
}

KV_EXPORT void TruncGpsFile(int32_t n) {
  try {
    kv::TVMA* store = kv::GpsStore();
    if (!store || (n > 0 && n > store->Last)) return;
    if (n < 0) n = 0;
    // Indices 0 .. n stay (index 0 is no record; with n = 0 nothing stays at all).
    const int32_t keep = n > 0 ? n + 1 : 0;
    kv::Changed(keep);
    // Records past the kept ones on the last kept page would come back if the store grew
    // over them.
    const int32_t perPage = static_cast<int32_t>(store->RecsPerPage);
    const int32_t keptPage = keep > 0 ? (keep - 1) / perPage : 0;
    const int32_t clearTo = std::min(store->Last, keptPage * perPage + perPage - 1);
    if (clearTo >= keep) {
      const int32_t cursor = store->Cursor;
      const std::vector<kv::TGpsElement> zeros(static_cast<size_t>(clearTo - keep + 1), kv::TGpsElement{});
      store->WriteRecords(keep, zeros.data(), static_cast<int32_t>(zeros.size()));
      store->Cursor = cursor;
    }
    store->SetCount(keep);
    if (keep == 0) store->Last = -1;
    const int32_t pos = kv::AfterIndex(n);
    kv::GpsReadPos = pos;
    kv::GpsWritePos = pos;
    kv::GpsHighWater = pos;
  } catch (...) {
  }
}

KV_EXPORT kv::TGpsElement* GetKontEL(kv::TGpsElement* element, int32_t index) {
  if (!element) return nullptr;
  try {
    *element = kv::TGpsElement{};
    kv::TVMA* store = kv::GpsStore();
    if (store && index >= 0 && index <= store->Last) store->ReadRecords(index, element, 1);
  } catch (...) {
    *element = kv::TGpsElement{};
  }
  return element;
}

KV_EXPORT int32_t getKontSize() { return kv::kGpsRecordSize; }
