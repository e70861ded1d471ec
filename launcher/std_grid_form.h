#pragma once
// The grid window of the standard windows: a text grid whose cells come from a cell structure
// (one element per cell: Col, Row, Str, and the row's Height in column 0, the column's Width
// in row 0) and go back to it, with the window's geometry, caption and answer buttons from
// its element of the window structure.
#include <cstdint>

#include "graphics/kt_panel.h"
#include "launcher/button_row.h"
#include "launcher/parent_std_windows.h"
#include "launcher/string_grid.h"
#include "launcher/binding/struct_access.h"
#include "platform/form.h"

namespace kv::launcher {

// The closing button's number, else 0; the window's modal result is set by its buttons.
class TStdButtonWindow : public TStdStructWindow {
 public:
  TStdButtonWindow();
  platform::TForm& Form() override { return form_; }
  int& ModalResult() override { return modalResult_; }
  TButtonRow& Buttons() { return row_; }
  TKtPanel& ButtonPanel() { return panel_; }
  int ButtonCurrent() const { return buttonCurrent_; }
  int32_t Position = 0;

 protected:
  // Places the panel at the bottom and gives the rest to `client`.
  void LayOut(platform::TCanvasControl* client);
  void SetButtons(const std::string& captions, int32_t focused);
  platform::TForm form_;
  TKtPanel panel_;
  TButtonRow row_;
  int modalResult_ = 0;
  int buttonCurrent_ = 0;
};

class TfrmKXStdGrid : public TStdButtonWindow {
 public:
  explicit TfrmKXStdGrid(TStructAccess& access);
  ~TfrmKXStdGrid() override;
  bool LoadFromStructure(int32_t st, int32_t el, int32_t originTop, int32_t originLeft) override;
  bool SaveToStructure(int32_t st, int32_t el, int32_t originTop, int32_t originLeft) override;
  TStringGrid& Grid() { return grid_; }

 private:
  // Col and Row of a cell element, each >= 0; false after the message.
  bool CellPlace(int32_t cells, int32_t i, int32_t& col, int32_t& row);
  TStructAccess& access_;
  TStringGrid grid_;
};

}  // namespace kv::launcher
