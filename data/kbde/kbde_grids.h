#pragma once
// The KBDE grids beside the statements: their pictures on the console, which the TREE module
// uses for its controls as well, and what the module's end and the exports need of them.
#include <cstdint>

namespace kv::platform {
class TDataGrid;
}

namespace kv::kbde {

struct TStatement;

// The grid's look drawn onto the console (the text panel in text mode, else the graphic view)
// at (left, top), the grid sized to width x height; the grid has no parent afterwards.
void KbdeDrawControlPictureAt(platform::TDataGrid& grid, int32_t left, int32_t top, int32_t height, int32_t width);
void KbdeDrawControlPicture(platform::TDataGrid& grid);
// The record numbers of the grid's selected rows as the number elements of set `setNumber`.
void KbdeGridSelectionToSet(platform::TDataGrid& grid, int32_t setNumber);

// Frees every grid through the host's destroy hook.
void KbdeFreeGrids();
int32_t KbdeGridFreeNumber();
// Grid `number`'s control, nullptr when there is none.
platform::TDataGrid* KbdeGridControl(int32_t number);

// DBGRID, DBGRID$, DBGRIDCOLUMN (text false) and DBGRIDCOLUMN$.
void KbdeGridStatement(TStatement& st);
void KbdeGridStringStatement(TStatement& st);
void KbdeGridColumnStatement(TStatement& st, bool text);

}  // namespace kv::kbde
