#pragma once
// The parameter choice "Выбор параметра": the named rows of the model's parameter table in a
// list of two columns (name, value) under the control it was opened for; a click on the chosen
// row again or "Выбрать" takes it, "Отменить" takes nothing.
#include <string>
#include <vector>

#include "cad/views/kigi_param_table.h"
#include "platform/button_control.h"
#include "platform/canvas_control.h"
#include "platform/form.h"

namespace kv::cad {

class TSelParamList : public platform::TCanvasControl {
 public:
  struct TItem {
    std::string Name, Value;
  };
  std::vector<TItem> Items;
  int Selected = -1;
  int RowHeight = 18, NameWidth = 90;
  void Select(int index);
  // A click on the row already selected.
  std::function<void()> OnChoose;

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
};

class TFSelParam {
 public:
  TFSelParam();
  ~TFSelParam();

  // The named rows of the table into the list, nothing chosen yet.
  void Fill(const TParamTable& table);
  // Shown modally below a control whose screen rectangle ends at (left, bottom); true when a
  // parameter was chosen (ChosenName, ChosenValue).
  bool Execute(const TParamTable& table, int left, int bottom);
  // The selected item taken and the form closed; nothing without a selection.
  void Choose();

  std::string ChosenName, ChosenValue;
  platform::TForm Form;
  TSelParamList VarsList;
  platform::TButtonControl SelectButton, CancelButton;

 private:
  int result_ = 0;
};

// Where the form goes: 4 pixels right of `left`, 2 below `bottom`, moved up to end 30 pixels
// above the screen's bottom and left to end 10 pixels inside its right edge.
platform::TPoint KigiSelParamPlace(int left, int bottom, int width, int height, int screenWidth, int screenHeight);

}  // namespace kv::cad
