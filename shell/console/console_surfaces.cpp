/*
 * Owns the console's surfaces in two parallel arrays, where pair n sits at index n - 1. The
 * current view, the saved view and the current text panel are plain pointers that may refer to
 * these objects without owning them. Code that destroys a surface here therefore first moves or
 * clears any of the three that still points to it. Callers should ask for a surface again after a
 * renewal, because the pointer they held before is dead.
 */
#include "shell/console/console_surfaces.h"

#include <memory>

#include "graphics/kgr_view.h"
#include "graphics/kgr_view_wmf.h"
#include "graphics/text_panel.h"
#include "shell/console/console_setup.h"
#include "shell/console/console_state.h"

namespace kv {
namespace {

std::unique_ptr<TKGRView> gViews[3];
std::unique_ptr<TTextPanel> gPanels[3];

bool ValidPair(int pair) { return pair >= 1 && pair <= 3; }

// A template so that plain and metafile surfaces start with the same console font.
template <typename T>
std::unique_ptr<T> NewView() {
  auto view = std::make_unique<T>();
  view->Font().name = kConsoleFont;
  view->FontChanged();
  view->viewFont = view->Font();
  return view;
}

std::unique_ptr<TTextPanel> NewPanel() {
  auto panel = std::make_unique<TTextPanel>();
  panel->Font().name = kConsoleFont;
  panel->Font().height = 16;
  panel->FontChanged();
  return panel;
}

}  // namespace

// The range test comes before the subtraction, so pair 0 gives nullptr instead of reading index
// -1.
TKGRView* ApIView(int pair) {
  EnsureDisplay();
  return ValidPair(pair) ? gViews[pair - 1].get() : nullptr;
}

TTextPanel* ApITextPanel(int pair) {
  EnsureDisplay();
  return ValidPair(pair) ? gPanels[pair - 1].get() : nullptr;
}

void MakeConsoleSurfaces() {
  for (int i = 0; i < 3; ++i) {
    gViews[i] = NewView<TKGRView>();
    gPanels[i] = NewPanel();
  }
  gViews[0]->SelectVectorFont(kConsoleFont);
}

// Safe to repeat: on an empty slot the comparisons can only match pointers that are already null.
void FreeConsoleSurfaces() {
  for (int i = 0; i < 3; ++i) {
    if (ApICurrentView() == gViews[i].get()) SetApICurrentView(nullptr);
    if (ApISavedView == gViews[i].get()) ApISavedView = nullptr;
    if (ApICurrentTextPanel == gPanels[i].get()) ApICurrentTextPanel = nullptr;
    gViews[i].reset();
    gPanels[i].reset();
  }
}

TKGRView* RenewView(int pair, bool metafile) {
  if (!ValidPair(pair) || !gViews[pair - 1]) return nullptr;
  // The two branches have different types until the metafile one is converted to the base pointer.
  std::unique_ptr<TKGRView> fresh = metafile ? std::unique_ptr<TKGRView>(NewView<TKGRViewWMF>()) : NewView<TKGRView>();
  TKGRView* old = gViews[pair - 1].get();
  if (ApICurrentView() == old) SetApICurrentView(fresh.get());
  if (ApISavedView == old) ApISavedView = fresh.get();
  // This assignment frees the old object, so the shared pointers must have been switched before
  // it.
  gViews[pair - 1] = std::move(fresh);
  return gViews[pair - 1].get();
}

TTextPanel* RenewTextPanel(int pair) {
  if (!ValidPair(pair) || !gPanels[pair - 1]) return nullptr;
  std::unique_ptr<TTextPanel> fresh = NewPanel();
  if (ApICurrentTextPanel == gPanels[pair - 1].get()) ApICurrentTextPanel = fresh.get();
  gPanels[pair - 1] = std::move(fresh);
  return gPanels[pair - 1].get();
}

TKGRView* SetGRtoPrinter(TKGRView* view) {
  ApISavedView = ApICurrentView();
  SetApICurrentView(view);
  return view;
}

TKGRView* RestoreGR() {
  if (ApISavedView) {
    SetApICurrentView(ApISavedView);
    // Cleared so that a second RestoreGR leaves the current surface alone.
    ApISavedView = nullptr;
  }
  return ApICurrentView();
}

}  // namespace kv
