#pragma once
// The database grid window of the standard windows: a view of one of the run-time's database
// grids (its data source, font, read-only flag, options and columns copied), with the
// window's geometry, caption and answer buttons from its element of the window structure.
#include <cstdint>
#include <functional>

#include "launcher/std_grid_form.h"
#include "platform/data_grid.h"

namespace kv::launcher {

// The run-time's database grid with that number, null when there is none.
using TDBGridLookup = std::function<platform::TDataGrid*(int32_t number)>;
// Over the run-time library's KV_GetDBGridControl.
TDBGridLookup LoadedDBGridLookup();

// Data source, font name, read-only flag and options, then the columns anew in the source's
// order (field, title, width, read-only flag, display format); false when anything failed.
bool CopyDBGridSettings(const platform::TDataGrid& source, platform::TDataGrid& target);

class TfrmDBGrid : public TStdButtonWindow {
 public:
  TfrmDBGrid(TStructAccess& access, TDBGridLookup lookup);
  ~TfrmDBGrid() override;
  bool LoadFromStructure(int32_t st, int32_t el, int32_t originTop, int32_t originLeft) override;
  bool SaveToStructure(int32_t st, int32_t el, int32_t originTop, int32_t originLeft) override;
  platform::TDataGrid& Grid() { return grid_; }
  int32_t GridNumber() const { return gridNumber_; }

 private:
  void LayOutGrid();
  TStructAccess& access_;
  TDBGridLookup lookup_;
  platform::TDataGrid grid_;
  int32_t gridNumber_ = 0;
};

}  // namespace kv::launcher
