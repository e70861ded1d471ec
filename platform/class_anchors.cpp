// The functions that hold the vtables and type information of the platform's classes that the
// layers above derive from, make, free or check the type of (the sanitized build's checks of
// dynamic types name the type information). They live outside the Qt objects, in libkv_base.so
// itself: the layers above find the classes' data there before the Qt module is loaded
// (lazy_module.h), and the module takes it from there too.
//
// The image canvas's header brings Qt's headers along for its members' types; nothing of Qt is
// used here, and this object must not tie libkv_base.so to Qt by Qt's version tag.
#define QT_NO_VERSION_TAGGING
#include "platform/application_events.h"
#include "platform/canvas.h"
#include "platform/canvas_control.h"
#include "platform/check_control.h"
#include "platform/combo_box_control.h"
#include "platform/edit_control.h"
#include "platform/label_control.h"
#include "platform/page_control.h"
#include "platform/panel_control.h"
#include "platform/printer_canvas.h"
#include "platform/qt_image_canvas.h"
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
void TPageControl::ClassAnchor() {}
void TPageScroller::ClassAnchor() {}
void TImageCanvas::ClassAnchor() {}
void TPrinterCanvas::ClassAnchor() {}
void TApplicationEvents::ClassAnchor() {}

}  // namespace kv::platform
