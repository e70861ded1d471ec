#pragma once
// The rubber band that follows the mouse while a window is dragged out over a control, drawn
// on the screen as exclusive-or focus rectangles, so drawing a band twice removes it.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/canvas.h"
#include "platform/canvas_control.h"

namespace kv::cad {

// The screen as a canvas: coordinates relative to an origin, clipped to a form.
class TScreenCanvas {
 public:
  // Coordinates given afterwards are relative to the screen point (x, y).
  void SetOrigin(int x, int y);
  void SetOriginToControl(const platform::TCanvasControl& control);
  // The form whose screen rectangle clips the drawing; null: none.
  void SetClipForm(const platform::TCanvasControl* form) { clipForm_ = form; }
  // Thickness nested focus rectangles between the corners (in any order); nothing when the
  // corners meet.
  void DrawBand(int x1, int y1, int x2, int y2, int thickness);
  platform::TPen& Pen() { return pen_; }
  platform::TPoint PreviousOrigin() const { return previous_; }

 private:
  platform::TPoint origin_, previous_;
  const platform::TCanvasControl* clipForm_ = nullptr;
  platform::TPen pen_;
};

// The screen position of a control's client point (0, 0), and the form it lies on.
platform::TPoint ClientToScreen(const platform::TCanvasControl& control);
const platform::TCanvasControl& FormOf(const platform::TCanvasControl& control);

class TRubberBand {
 public:
  // The rectangle from the start corner to the end corner, not normalised.
  using TRBandEvent = std::function<void(TRubberBand& sender, const platform::TRect& rect)>;

  // `owner`: the form the band belongs to, which serves when no control is set.
  explicit TRubberBand(platform::TCanvasControl* owner = nullptr) : owner_(owner) {}
  ~TRubberBand();

  platform::TCanvasControl* Control() const { return control_; }
  // A running band is erased and ends without its event.
  void SetControl(platform::TCanvasControl* value);
  int CurX() const { return cur_.x; }
  int CurY() const { return cur_.y; }
  int Thickness = 1;
  bool FormOnly = true;
  bool active() const { return canvas_ != nullptr; }
  TRBandEvent OnRubberband;

  // Client coordinates of the control. BeginDrag draws nothing yet; each DragTo erases the
  // band and draws it to the new corner; EndDrag erases it and reports the rectangle. A band
  // with no control and no owner form throws "Unable to match rubberband to a control.".
  void BeginDrag(int x, int y);
  void DragTo(int x, int y);
  void EndDrag(int x, int y);

 private:
  platform::TCanvasControl& Resolve();
  void Draw();

  platform::TCanvasControl* owner_;
  platform::TCanvasControl* control_ = nullptr;
  platform::TPoint start_, cur_;
  std::unique_ptr<TScreenCanvas> canvas_;
};

}  // namespace kv::cad
