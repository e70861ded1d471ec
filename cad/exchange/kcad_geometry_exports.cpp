/*
 * Gives the run-time plain C-style access to the geometry tables by copying records into buffers
 * the caller owns. Callers take the top index first and then ask for records from 0 up to and
 * including it.
 */
#include "cad/exchange/kcad_geometry_exports.h"

#include <cstring>

#include "cad/base/geo2d_tables.h"
#include "cad/base/xb_opened_bases.h"
#include "cad/editor/kcad_pages.h"
#include "graphicsdb/xml/xb_segment_data.h"

namespace {

using namespace kv::cad;

// A missing table gives -1, so a loop from 0 to the top does not run.
int32_t Top(const kv::TDMA* table) { return table ? table->Last : -1; }

// The destination must have room for size bytes; nothing here can check that.
void Copy(kv::TDMA* table, uint8_t* dst, int32_t i, size_t size) {
  if (!table || !dst || i < 0 || i > table->Last) return;
  std::memcpy(dst, table->ItemPtr(i), size);
}

}  // namespace

KV_EXPORT int32_t kcadGetPTopEl() { return Top(KigiPointTable.get()); }
KV_EXPORT void kcadGetPEl(uint8_t* dst, int32_t i) { Copy(KigiPointTable.get(), dst, i, sizeof(TGeo2dPointEntry)); }
KV_EXPORT int32_t kcadGetCTopEl() { return Top(KigiCircleTable.get()); }
KV_EXPORT void kcadGetCEl(uint8_t* dst, int32_t i) { Copy(KigiCircleTable.get(), dst, i, sizeof(TGeo2dElementEntry)); }
KV_EXPORT int32_t kcadGetKTopEl() { return Top(KigiKontElemTable.get()); }
KV_EXPORT void kcadGetKEl(uint8_t* dst, int32_t i) { Copy(KigiKontElemTable.get(), dst, i, sizeof(TGeo2dContourHead)); }

KV_EXPORT void kcadGetKont(uint8_t* dst, int32_t i) {
  if (!KigiKontList || !dst || i < 0 || i > KigiKontList->Last) return;
  const TGeo2dContourElem r = Geo2dGetRecord(i);
  std::memcpy(dst, &r, sizeof r);
}

KV_EXPORT int32_t kcadGetAutoLock() {
  const auto& tabs = KcadTabs();
  const int32_t page = KcadCurrentPage();
  // The page is checked against the tab list before it is used as an index; a kind other than 3
  // answers 0.
  if (page < 0 || page >= static_cast<int32_t>(tabs.size()) || tabs[static_cast<size_t>(page)].Kind != 3) return 0;
  const kv::tXBSegmentData* s = kv::XbCurrentSegment();
  return s && s->AutoLock() ? 1 : 0;
}
