/*
 * Fills the table through which grid code reaches the host of the console, so that callers need
 * not know which host it is. The run-time's own entries point to functions here and in the
 * platform layer, while the other hosts' entries are looked up by name in their library. Each
 * set-up function overwrites just the entries it assigns, so the order of calls decides what the
 * table finally holds.
 */
#include "shell/console/grid_hooks.h"

#include "platform/canvas_control.h"
#include "platform/data_grid.h"
#include "shell/console/console_state.h"
#include "shell/console/display_form.h"
#include "shell/console/host_libraries.h"

namespace kv {

TGridHooks GridHooks;
TDBGridLookup DBGridLookup = nullptr;

namespace {

// The form is looked up at each call, so the hook can be installed before the form exists.
platform::TNativeWindow* OwnParent() {
  TDisp* d = ApIDisp();
  return d ? d->MainScrollBox() : nullptr;
}

platform::TNativeWindow* OwnExitButton() {
  TDisp* d = ApIDisp();
  return d ? d->ButtonForExitDBGrid().NativeWindow() : nullptr;
}

void OwnUpdate(platform::TDataGrid* grid) {
  if (!grid) return;
  // The selected column is put back after the update.
  const int selected = grid->SelectedIndex();
  // With column 4 selected, the update runs at index -1 and 4 is set again afterwards; reading the
  // index after this line would lose it.
  grid->SetSelectedIndex(-1);
  grid->Update();
  grid->SetSelectedIndex(selected);
}

// The cast is unchecked: T comes from the table's field, so a changed field type must still match
// the library's function.
template <typename T>
T Proc(THostLibrary which, const char* name) {
  return reinterpret_cast<T>(HostProc(which, name));
}

}  // namespace

// The caller owns the grid and releases it with KbdeDestroyGrid.
platform::TDataGrid* KbdeCreateGrid() { return new platform::TDataGrid; }

void KbdeDestroyGrid(platform::TDataGrid* grid) {
  if (!grid) return;
  grid->SetParentWindow(nullptr);
  delete grid;
}

void SetOwnGridHooks() {
  GridHooks.GetParentDBGrid = &OwnParent;
  GridHooks.SetFocus = &platform::FocusWindow;
  GridHooks.GetButtonForExitDBGrid = &OwnExitButton;
  GridHooks.UpdateDBGrid = &OwnUpdate;
  GridHooks.CreateDBGrid = &KbdeCreateGrid;
  GridHooks.DestroyDBGrid = &KbdeDestroyGrid;
  GridHooks.DBGridBringToFront = &platform::BringWindowToFront;
}

void SetLauncherGridHooks() {
  const THostLibrary l = THostLibrary::Launcher;
  TGridHooks& h = GridHooks;
  h.GetParentDBGrid = Proc<decltype(h.GetParentDBGrid)>(l, "KAVROX_GetParentDBGrid");
  h.SetFocus = Proc<decltype(h.SetFocus)>(l, "KAVROX_SetFocus");
  h.GetButtonForExitDBGrid = Proc<decltype(h.GetButtonForExitDBGrid)>(l, "KAVROX_GetButtonForExitDBGrid");
  h.UpdateDBGrid = Proc<decltype(h.UpdateDBGrid)>(l, "KAVROX_UpdateDBGrid");
  h.CreateDBGrid = Proc<decltype(h.CreateDBGrid)>(l, "KAVROX_CreateDBGrid");
  h.DestroyDBGrid = Proc<decltype(h.DestroyDBGrid)>(l, "KAVROX_DestroyDBGrid");
  h.DBGridBringToFront = Proc<decltype(h.DBGridBringToFront)>(l, "KAVROX_DBGridBringToFront");
}

// After SetOwnGridHooks, for example, grids are still made by KbdeCreateGrid while their parent
// comes from the document library.
void SetDocumentGridHooks(bool report) {
  const THostLibrary l = report ? THostLibrary::Jex3r : THostLibrary::Jex;
  GridHooks.GetParentDBGrid = Proc<decltype(GridHooks.GetParentDBGrid)>(l, "JEX_GetParentDBGrid");
  GridHooks.SetFocus = Proc<decltype(GridHooks.SetFocus)>(l, "JEX_SetFocus");
}

void ClearGridHooks() { GridHooks = TGridHooks{}; }

}  // namespace kv
