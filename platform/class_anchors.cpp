// The functions that hold the vtables and type information of the platform's classes that the
// layers above derive from. They live outside the Qt objects, in libkv_base.so itself: the
// layers above find the classes' data there before the Qt module is loaded (lazy_module.h), and
// the module takes it from there too.
#include "platform/canvas.h"
#include "platform/canvas_control.h"
#include "platform/check_control.h"
#include "platform/combo_box_control.h"
#include "platform/edit_control.h"
#include "platform/label_control.h"
#include "platform/page_control.h"
#include "platform/panel_control.h"
#include "platform/speed_button.h"
#include "platform/tool_bar.h"

namespace kv::platform {

TCanvas::~TCanvas() = default;

void TCanvasControl::ClassAnchor() {}
void TEditControl::ClassAnchor() {}
void TPanelControl::ClassAnchor() {}
void TSpeedButton::ClassAnchor() {}
void TTabSheet::ClassAnchor() {}
void TCheckControl::ClassAnchor() {}
void TComboBoxControl::ClassAnchor() {}
void TToolBar::ClassAnchor() {}
void TLabelControl::ClassAnchor() {}

}  // namespace kv::platform
