// The locks of the element being edited: which references of its statement hold it to other
// elements, shown on the drawing and dropped one by one by the user.
#include <cstring>

#include "cad/base/xb_opened_bases.h"
#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_pages.h"
#include "cad/views/kigi_debugger.h"
#include "graphicsdb/xml/xb_segment_data.h"

namespace kv::cad {

namespace {

bool OnProjectPage() {
  const auto& tabs = KcadTabs();
  const int32_t page = KcadCurrentPage();
  return page >= 0 && page < static_cast<int32_t>(tabs.size()) && tabs[static_cast<size_t>(page)].Kind == kPageBase;
}

bool SegmentLocksAutomatically() {
  const tXBSegmentData* s = XbCurrentSegment();
  return s && s->AutoLock();
}

// The lock point of a reference: the two reals behind its x and y.
constexpr size_t kLockPoint = offsetof(TProgLineRef, Reserved2);

}  // namespace

bool TFKigiDeb::GetElemLocks(int32_t page, int32_t offset, TProgLineRef* slots) {
  if (!slots || !(XmlPage ? XmlPage() : OnProjectPage())) return false;
  std::span<TProgLineRef> out(slots, TKigiLocks::kSlots);
  for (TProgLineRef& s : out) s.Code = kRefNone;
  const tProgLine* line = ProgLines.FindByRecords(page, offset);
  const bool found = line && ProgLines.GetLockRefs(line->Number, out);
  Locks = {};
  Locks.Page = page;
  Locks.Offset = offset;
  const bool automatic = AutoLock ? AutoLock() : SegmentLocksAutomatically();
  for (int i = 1; i <= TKigiLocks::kSlots; ++i) {
    TProgLineRef& s = out[static_cast<size_t>(i - 1)];
    if (automatic) {
      Locks.Slots[static_cast<size_t>(i)] = s;
      if (s.Code != kRefNone) {
        Locks.Has = true;
        ++Locks.Count;
      }
    } else if (s.Code != kRefNone) {
      ProgLines.DropPointRef(page, offset, s);
      s.Code = kRefNone;
      Locks.Slots[static_cast<size_t>(i)].Code = kRefNone;
    }
  }
  return found;
}

void TFKigiDeb::SetElemLocks(const TProgLineRef* slots) {
  if (!slots) return;
  for (int i = 1; i <= TKigiLocks::kSlots; ++i) {
    const TProgLineRef& s = slots[i - 1];
    if (s.Code == kRefNone) continue;
    auto* to = reinterpret_cast<uint8_t*>(&Locks.Slots[static_cast<size_t>(i)]);
    std::memcpy(to + kLockPoint, reinterpret_cast<const uint8_t*>(&s) + kLockPoint, 16);
  }
}

void TFKigiDeb::NillLocks() {
  Locks.Has = false;
  Locks.Count = 0;
  Locks.Page = Locks.Offset = 0;
  KcadSetStatusText("");
}

}  // namespace kv::cad
