#pragma once
// The seven entry points through which the database-grid statements obtain and manage a grid
// control from whoever hosts the console. The console's set-up fills them: the run-time's own
// (display form), the launcher's KAVROX_ functions, or the document libraries' two JEX_ ones.
namespace kv {

namespace platform {
struct TNativeWindow;
class TDataGrid;
}  // namespace platform

struct TGridHooks {
  platform::TNativeWindow* (*GetParentDBGrid)() = nullptr;
  void (*SetFocus)(platform::TNativeWindow* control) = nullptr;
  platform::TNativeWindow* (*GetButtonForExitDBGrid)() = nullptr;
  void (*UpdateDBGrid)(platform::TDataGrid* grid) = nullptr;
  platform::TDataGrid* (*CreateDBGrid)() = nullptr;
  void (*DestroyDBGrid)(platform::TDataGrid* grid) = nullptr;
  void (*DBGridBringToFront)(platform::TNativeWindow* control) = nullptr;
};

extern TGridHooks GridHooks;

// The data grid of the run-time's database grid `number`, nil without one; the database
// module puts its own in when it is installed.
using TDBGridLookup = platform::TDataGrid* (*)(int number);
extern TDBGridLookup DBGridLookup;

// The run-time's own: the display form's scroll box and hidden button, the platform's grid.
void SetOwnGridHooks();
// The launcher's seven; the document library's (JEX3.DLL or JEX3R.DLL) two, the others kept.
void SetLauncherGridHooks();
void SetDocumentGridHooks(bool report);
void ClearGridHooks();

// The grid the own CreateDBGrid makes, without owner (the least the database modules ask).
platform::TDataGrid* KbdeCreateGrid();
// Detaches the grid from its parent and frees it.
void KbdeDestroyGrid(platform::TDataGrid* grid);

}  // namespace kv
