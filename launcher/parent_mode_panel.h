#pragma once
// The mode panel: a small fixed part of the form with one edit and one combo box and their
// captions, described by element 1 of the mode panel structure. Its builder fills it, writes
// it back and sends its changes to the program as owner 7 (tag 1 the edit, 2 the combo box).
#include <cstdint>
#include <functional>

#include "cad/base/kt_combo_box.h"
#include "launcher/parent_obj.h"
#include "platform/edit_control.h"
#include "platform/label_control.h"
#include "runtime/model/class_model_interface.h"

namespace kv::launcher {

using platform::TLabelControl;

class TParentModePanel : public TParentObj {
 public:
  // The controls are the form's; `resize` lays the form out again.
  TParentModePanel(TFormXAbstract& form, TStructAccess& access, TEventMethod eventMethod, std::function<void()> resize,
                   cad::TKTComboBox& combo, TLabelControl& comboLabel, platform::TEditControl& edit,
                   TLabelControl& editLabel, platform::TCanvasControl& panel);

  bool Build(TAbstractKClass* root);
  // Element 1 into the controls; read failures are reported and the load goes on.
  bool Load();
  // The controls into element 1; write failures are reported and the save goes on.
  bool Save();
  void EditChange();
  void ComboChange();
  int32_t Struct() const { return struct_; }
  bool EditVisible() const { return editVisible_; }
  bool ComboVisible() const { return comboVisible_; }
  // The panel with its controls on it, as the screen shows it.
  platform::TBitmap Picture();

 private:
  void Changed(int32_t tag);
  int32_t struct_ = 0;
  platform::TCanvasControl& panel_;
  bool editVisible_ = false;
  TLabelControl& editLabel_;
  platform::TEditControl& edit_;
  bool comboVisible_ = false;
  TLabelControl& comboLabel_;
  cad::TKTComboBox& combo_;
  std::function<void()> resize_;
  int32_t width_ = 0;
};

}  // namespace kv::launcher
