#pragma once
// The copy-drawing form "FormCopySegm": the source drawing, the base point's X and Y, a
// status line and the buttons "Копировать" and "Отменить". It holds the controls only: no
// command of the editor acts through it yet.
#include <array>

#include "platform/button_control.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/label_control.h"
#include "platform/panel_control.h"

namespace kv::cad {

class TFormCopySegm {
 public:
  TFormCopySegm();
  ~TFormCopySegm();

  platform::TForm Form;
  platform::TLabelControl LabelSource, LabelBase, LabelX, LabelY;
  platform::TEditControl EditSource, EditX, EditY;
  platform::TPanelControl StatusBar;
  platform::TButtonControl CopyButton, CancelButton;
};

}  // namespace kv::cad
