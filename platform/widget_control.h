#pragma once
// A control made of the window system's widgets on a window of its own: they take the
// control's colour and font again whenever it paints or its font changes, and the control's
// picture on its parent is theirs.
#include "platform/bitmap.h"
#include "platform/canvas_control.h"

namespace kv::platform {

class TWidgetControl : public TCanvasControl {
 public:
  // The colour or the font changed: the widgets show them.
  virtual void Restyle() = 0;
  // The control as the screen shows it.
  virtual TBitmap Picture() = 0;
  void PaintOn(TCanvas& canvas, const TBitmap&) override { canvas.Draw(Left(), Top(), Picture()); }

 protected:
  void Paint() override { Restyle(); }
  void DoFontChanged() override { Restyle(); }
};

}  // namespace kv::platform
