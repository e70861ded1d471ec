// Nothing thrown inside gets out to the run-time.
#include "cad/views/kcad_layer_exports.h"

#include <cstring>

#include "cad/editor/kcad_editor.h"
#include "cad/editor/tdogpanel.h"
#include "cad/views/kigi_highlight.h"
#include "cad/views/tflayer_form.h"

using namespace kv;
using namespace kv::cad;

// Without a layers form the call does nothing, and the record is not kept for later.
KV_EXPORT void addLayerToKcad(TKcadLayerWords record) {
  try {
    if (TFLayer* f = KcadLayers()) {
      TDogLayerRecord r{};
      // Takes as many bytes as the record has, so the padding at the end of the words is left
      // behind.
      std::memcpy(&r, record.Bytes, sizeof r);
      f->AddLayerRecord(r);
    }
  } catch (...) {
  }
}

KV_EXPORT void kcadRefreshLayers() {
  try {
    if (TFLayer* f = KcadLayers()) f->RefreshLayers();
  } catch (...) {
  }
}

KV_EXPORT void CallDoKcadScreenCopy() {
  try {
    TKcadEditor* e = KcadEditor();
    if (!e || !e->Dog) return;
    TDogPanel& dog = *e->Dog;
    const int32_t pending = dog.PendingScreenRestores;
    // Both bits are cleared before the drawing, with the old ones kept in `pending`, so a call
    // coming in meanwhile does not draw them again; other bits stay set.
    dog.PendingScreenRestores &= ~(kRestoreHighlightedElement | kRestoreFoundRange);
    if (pending & (kRestoreHighlightedElement | kRestoreFoundRange))
      if (TKigiHighlighter* h = KigiHighlighter())
        h->DrawAgain((pending & kRestoreHighlightedElement) != 0, (pending & kRestoreFoundRange) != 0);
    if (dog.View) dog.View->Invalidate();
  } catch (...) {
  }
}
