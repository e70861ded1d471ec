// The functions that hold the vtables and type information of the platform's classes that the
// layers above derive from. They live outside the Qt objects, so a program that has those
// objects in a module it loads later (lazy_module.h) has the classes' data in itself; the
// module carries its own copy of this file.
#include "platform/canvas.h"
#include "platform/canvas_control.h"
#include "platform/edit_control.h"
#include "platform/panel_control.h"
#include "platform/speed_button.h"

namespace kv::platform {

TCanvas::~TCanvas() = default;

void TCanvasControl::ClassAnchor() {}
void TEditControl::ClassAnchor() {}
void TPanelControl::ClassAnchor() {}
void TSpeedButton::ClassAnchor() {}

}  // namespace kv::platform
