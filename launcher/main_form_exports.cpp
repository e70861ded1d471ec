// The window and grid functions the run-time looks up by name in the launcher when the
// launcher hosts its console: each works on the current main window.
#include "launcher/main_form.h"
#include "platform/data_grid.h"
#include "platform/export.h"

using kv::launcher::TfrmKavroX;
namespace platform = kv::platform;

KV_EXPORT platform::TNativeWindow* KAVROX_GetParentDBGrid() {
  TfrmKavroX* f = TfrmKavroX::Current();
  return f ? f->GraphicPanel().NativeWindow() : nullptr;
}

KV_EXPORT platform::TNativeWindow* KAVROX_GetButtonForExitDBGrid() {
  TfrmKavroX* f = TfrmKavroX::Current();
  return f ? f->ButtonForExitDBGrid().NativeWindow() : nullptr;
}

KV_EXPORT platform::TDataGrid* KAVROX_CreateDBGrid() {
  try {
    return new platform::TDataGrid;
  } catch (...) {
    return nullptr;
  }
}

KV_EXPORT void KAVROX_DestroyDBGrid(platform::TDataGrid* grid) {
  if (!grid) return;
  try {
    grid->SetParentWindow(nullptr);
    delete grid;
  } catch (...) {
    // A grid that fails while it goes is gone for us all the same.
  }
}

// Moving the selection off and back makes the grid repaint its current cell.
KV_EXPORT void KAVROX_UpdateDBGrid(platform::TDataGrid* grid) {
  if (!grid) return;
  const int selected = grid->SelectedIndex();
  grid->SetSelectedIndex(-1);
  grid->Update();
  grid->SetSelectedIndex(selected);
}

KV_EXPORT void KAVROX_DBGridBringToFront(platform::TNativeWindow* control) {
  if (control) platform::BringWindowToFront(control);
}

KV_EXPORT void KAVROX_SetFocus(platform::TNativeWindow* control) {
  if (control) platform::FocusWindow(control);
}

KV_EXPORT void KX_Close() {
  if (TfrmKavroX* f = TfrmKavroX::Current()) f->Running = false;
}

KV_EXPORT platform::TEditControl* KX_CreateTEdit(platform::TColor fontColour, platform::TColor background) {
  try {
    auto* edit = new platform::TEditControl;
    platform::TFont font = edit->Font();
    font.color = fontColour;
    edit->SetFont(font);
    edit->SetColor(background);
    return edit;
  } catch (...) {
    return nullptr;
  }
}
