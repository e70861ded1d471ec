/*
 * Owns the global element tables and the record store behind contours, and gives checked access to
 * their entries. CreateGeometryTables must run before the record functions, which use KigiKontList
 * without a null test. A contour's table entry and its records are stored apart, linked only by
 * the First and Last indexes in the entry.
 */
#include "cad/base/geo2d_tables.h"

#include <cstring>

#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_stack.h"
#include "platform/scratch_folder.h"

namespace kv::cad {

std::unique_ptr<TDMA> KigiPointTable;
std::unique_ptr<TDMA> KigiLineTable;
std::unique_ptr<TDMA> KigiCircleTable;
std::unique_ptr<TDMA> KigiCoordTable;
std::unique_ptr<TDMA> KigiKontElemTable;
std::unique_ptr<TVMA> KigiKontList;
std::unique_ptr<TDMA> KigiKontRefTable;

int16_t Geo2dCurrentOwnerKey = 0;
int16_t Geo2dCurrentLayer = 0;

namespace {

// Must stay one below kGeo2dFirstUserNumber, where scans of user entries begin.
constexpr int32_t kReserved = 10;
// Pages of the store held in memory (64 records, 3 KB each): 96 MB, about two million records.
// The picking queries walk every record on each mouse move; with the 16 pages a 1990s editor
// kept, every walk would read the whole file again.
constexpr int32_t kStorePagesInMemory = 32768;

std::unique_ptr<TDMA> MakeTable(uint16_t itemSize) {
  auto table = std::make_unique<TDMA>(itemSize, 100, 100, false);
  // Zeroed bytes give State 0, which is kGeo2dEntryFree.
  for (int32_t i = 0; i <= kReserved; ++i) std::memset(table->ItemPtr(i), 0, itemSize);
  return table;
}

}  // namespace

void CreateGeometryTables(const std::filesystem::path& workFolder) {
  // The old store is released before another is made under the same file name.
  FreeGeometryTables();
  Geo2dStack.Count = 0;
  const std::filesystem::path file =
      workFolder.empty() ? platform::ScratchPath("KCAD.GPS") : workFolder / "KCAD.GPS";
  KigiKontList = TVMA::Create(sizeof(TGeo2dContourElem), 4096, kStorePagesInMemory, file.string());
  KigiPointTable = MakeTable(sizeof(TGeo2dPointEntry));
  KigiLineTable = MakeTable(sizeof(TGeo2dElementEntry));
  KigiCircleTable = MakeTable(sizeof(TGeo2dElementEntry));
  KigiCoordTable = MakeTable(sizeof(TGeo2dElementEntry));
  KigiKontElemTable = MakeTable(sizeof(TGeo2dContourHead));
  // Its items are bare int32 values without a table head, so it gets no reserved entries and must
  // not be passed to Geo2dDefinedEntry.
  KigiKontRefTable = std::make_unique<TDMA>(sizeof(int32_t), 100, 100, false);
}

void FreeGeometryTables() {
  KigiKontList.reset();
  KigiPointTable.reset();
  KigiLineTable.reset();
  KigiCircleTable.reset();
  KigiCoordTable.reset();
  KigiKontElemTable.reset();
  KigiKontRefTable.reset();
}

// The pointer is not owned by the caller and is dead after FreeGeometryTables; it is also null
// before the tables are made.
TDMA* Geo2dTableOf(int cls) {
  switch (cls) {
    case kGeo2dPoint: return KigiPointTable.get();
    case kGeo2dLine: return KigiLineTable.get();
    case kGeo2dCircle: return KigiCircleTable.get();
    case kGeo2dCoord: return KigiCoordTable.get();
    case kGeo2dContour: return KigiKontElemTable.get();
    default: return nullptr;
  }
}

void* Geo2dTableEntry(TDMA& table, int32_t number) {
  if (number < 1) return nullptr;
  // Skipped entries must read as free, since lookups and scans judge by State alone. With Last at
  // 10, asking for 14 zeroes 11 to 13; entry 14 itself is left for the caller to fill.
  for (int32_t i = table.Last + 1; i < number; ++i) {
    auto* head = static_cast<TGeo2dTableHead*>(table.ItemPtr(i));
    std::memset(head, 0, table.ItemSize);
  }
  return table.ItemPtr(number);
}

const void* Geo2dDefinedEntry(const TDMA& table, int32_t number) {
  if (number < 1 || number > table.Last) return nullptr;
  const auto* head = reinterpret_cast<const TGeo2dTableHead*>(
      table.Data + static_cast<int64_t>(number) * table.ItemSize);
  return head->State != kGeo2dEntryFree ? head : nullptr;
}

void Geo2dPutRecord(int32_t index, const TGeo2dContourElem& record) {
  TVMAPageEntry* page = nullptr;
  std::memcpy(KigiKontList->ItemPtr(index, &page), &record, sizeof record);
  // The copy above changes only the page in memory, so the page has to be marked as modified.
  page->State = TVMA::kPageModified;
}

void Geo2dAppendRecord(const TGeo2dContourElem& record) { KigiKontList->WriteNext(&record, 1); }

bool Geo2dValidRange(int32_t first, int32_t last) {
  return first >= 0 && first <= last && last <= KigiKontList->Last;
}

}  // namespace kv::cad
