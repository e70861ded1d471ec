/*
 * Construction keeps the current view's cursor and shows the hourglass; destruction asks for the
 * view again, because there may be none by then, and reads the flag through its reference as it
 * stands at that moment.
 */
#include "geometry/gm3/gm3_statement_frame.h"

#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "platform/cursors.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

TGm3StatementFrame::TGm3StatementFrame(bool& resultKept) : resultKept_(resultKept) {
  if (TKGRView* view = GR()) {
    saved_ = view->Cursor();
    cursorSaved_ = true;
    view->SetCursor(static_cast<platform::TCursor>(platform::kHourGlassCursor));
  }
}

TGm3StatementFrame::~TGm3StatementFrame() {
  if (cursorSaved_) {
    if (TKGRView* view = GR()) view->SetCursor(saved_);
  }
  if (resultKept_) resultKept_ = false;
  else OperandBus.SetArgEnd(OperandBus.ArgBase());
}

}  // namespace kv
