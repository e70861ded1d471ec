/*
 * Draws the grips and lock markers of records in the current view. Where they lie is answered by
 * the functions of the record's kind, so a kind without such a function gives none. Grips are
 * drawn for the record the store stands on, while the lock marker moves the store to the locked
 * element and back. Colours come from the editor where it supplies them.
 */
#include "graphicsdb/selection/dog_active_points.h"

#include <cstring>

#include "core/unaligned.h"
#include "graphics/current_view.h"
#include "graphics/gradient_painters.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/fills/dog_fill_drawers.h"
#include "graphicsdb/format/dog_abi.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/selection/dog_active_set.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/export.h"

namespace kv {
namespace {

using TPoints = std::vector<std::pair<double, double>>;

// An editor colour is RGB whatever its value; a palette index otherwise.
void SelectColour(int32_t colour, bool rgb) {
  TKGRView* v = GR();
  if (!v) return;
  if (rgb) v->SetPenColorRGB(static_cast<platform::TColor>(colour));
  else DogSetColor(colour);
  DogSetLineStyle(1);
  if (TKGRView* v = GR()) v->xorFlag = 0;
}

}  // namespace

TPoints DogActivePoints() {
  TPoints p;
  // Both checks come before the record is touched: without a current page, or with a record that
  // does not fit at the offset, the list is empty.
  if (Dog.CurrentPage < 0 || !DogRecordFits(Dog.Offset)) return p;
  uint8_t* r = DogRecordPtr();
  if (const TDogKind* kind = DogKind(r[0]); kind && kind->Points) kind->Points(r, p);
  return p;
}

void DogDrawActivePoints() {
  if (Dog.CurrentPage < 0 || !DogRecordFits(Dog.Offset)) return;
  TKGRView* v = GR();
  if (!v) return;
  int32_t colour = 2;
  bool rgb = false;
  // The flag is set together with the colour, because an editor value as small as 2 is still RGB
  // and must not be taken for a palette index.
  if (KcadLibrary())
    if (auto active = KcadFunction<TKcadInt32Fn>(TKcadFn::KCADGetActiveCol)) colour = active(), rgb = true;
  // A stroke is redrawn in the colour of its own record, so the colour chosen above is not used
  // for it.
  if (DogCode() == kDogStroke) {
    DogDrawStroke(DogRecordPtr(), 0, TDogShortHeadView(DogRecordPtr()).Color(), true);
    return;
  }
  SelectColour(colour, rgb);
  for (const auto& [x, y] : DogActivePoints()) v->DrawSquareMarker(x, y);
}

bool DogLockMarkerPlace(int32_t i, double& x, double& y, double& angle) {
  if (Dog.CurrentPage < 0 || !DogRecordFits(Dog.Offset)) return false;
  uint8_t* r = DogRecordPtr();
  const TDogKind* kind = DogKind(r[0]);
  return kind && kind->LockMarker && kind->LockMarker(r, i, x, y, angle);
}

void DogDrawElemLock(uint8_t* slot, bool highlight) {
  TKGRView* v = GR();
  if (!slot || !v || !KcadLibrary()) return;
  int32_t colour = 0;
  if (auto c = KcadFunction<TKcadInt32Fn>(TKcadFn::KCADGetCatchCol)) colour = c();
  // The highlighted marker mixes the catch colour with the editor's background, with 0.6 and 0.4
  // as their factors; without a background function the plain catch colour stays.
  if (highlight)
    if (auto back = KcadFunction<TKcadInt32Fn>(TKcadFn::kcadGetBackColor))
      colour = static_cast<int32_t>(ColorBlend(static_cast<platform::TColor>(colour),
                                               static_cast<platform::TColor>(back()), 0.6, 0.4));
  // Saved because DogSetPointer below moves the store. The restore at the end runs whether or not
  // a marker was drawn.
  const TDogSavedPosition at = DogSavePositionState();
  const TDogAddress e = DogSelection.LockShown;
  double x = 0, y = 0, angle = 0;
  if (DogSetPointer(e.Page, e.Offset) && DogLockMarkerPlace(LoadUnaligned<int32_t>(slot), x, y, angle)) {
    SelectColour(colour, true);
    int32_t rect[4];
    v->DrawLockMarker(rect[0], rect[1], x, y, angle, rect[2], rect[3]);
    // Four 32-bit values fill bytes 32 to 47, the end of the 48-byte slot. They are written only
    // after a marker was drawn; otherwise the slot keeps its earlier rectangle.
    std::memcpy(slot + 32, rect, sizeof rect);
  }
  DogRestorePositionState(at);
}

}  // namespace kv

KV_EXPORT void DrawActivePoints() {
  kv::DogExportGuard([] { kv::DogDrawActivePoints(); });
}

KV_EXPORT void DogObjectMarker(int32_t page, int32_t offset) {
  kv::DogExportGuard([&] {
    if (kv::DogSetPointer(page, offset)) kv::DogDrawActivePoints();
  });
}

KV_EXPORT void drawElemLocks(uint8_t* slot, uint8_t highlight) {
  kv::DogExportGuard([&] { kv::DogDrawElemLock(slot, highlight != 0); });
}
