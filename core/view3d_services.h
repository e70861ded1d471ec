#pragma once
// What the 3-D view draws through and reads from. The core cannot see the drawing surface,
// the window toolkit, the interpreter or the element store; those layers implement these
// interfaces and install them here. Nothing installed means nothing drawn or read.
#include <cstdint>
#include <string_view>

#include "core/keyboard_mouse.h"

namespace kv {

// The operations of the current graphics view GR that the 3-D view uses. World coordinates,
// y up; viewport fractions of the client area.
class TView3DSurface {
 public:
  virtual ~TView3DSurface() = default;

  virtual void GetWorldWindow(double& xMin, double& xMax, double& yMin, double& yMax) = 0;
  virtual void GetViewportFractions(double& left, double& right, double& bottom,
                                    double& top) = 0;
  virtual void SetWindow(double xMin, double yMin, double xMax, double yMax) = 0;
  virtual void SetWindowKeepAspect(double xMin, double yMin, double xMax, double yMax) = 0;
  virtual void SetViewport(double left, double bottom, double right, double top) = 0;

  // Vector-text pen and line settings, read back so that a view can be put back as it was.
  virtual uint32_t ControlColor() = 0;
  virtual int32_t LineStyle() = 0;
  virtual double TextHeight() = 0;
  virtual double TextDirection() = 0;
  virtual void GetTextPos(double& x, double& y) = 0;
  virtual void SetTextHeight(double height) = 0;
  virtual void SetTextDirection(double angle) = 0;
  virtual void SetTextPos(double x, double y) = 0;
  virtual void SetLineStyle(int32_t lineType) = 0;

  virtual void SetXorMode() = 0;
  virtual void SetCopyMode() = 0;
  virtual void LockScreen() = 0;
  virtual void UnlockScreen() = 0;
  virtual void Paint() = 0;  // shows the back buffer

  virtual void DrawSegment(double x1, double y1, double x2, double y2) = 0;
  virtual void DrawCrossMarker(double x, double y) = 0;
  virtual void DrawLineEquation(double a, double b, double c) = 0;
  virtual void VectorTextOut(std::string_view text) = 0;

  // The control's place and size in pixels.
  virtual int32_t Left() = 0;
  virtual int32_t Top() = 0;
  virtual int32_t Width() = 0;
  virtual int32_t Height() = 0;
};

// The window toolkit's keyboard and mouse and the nested subroutine call, as the interactive
// rotation uses them.
class TView3DToolkit {
 public:
  virtual ~TView3DToolkit() = default;

  // The keyboard and mouse in use.
  virtual TKeyboardMouse& Input() = 0;
  // Runs a subroutine of the running program to its end.
  virtual void RunSubByName(std::string_view name) = 0;
  // True once the run's work has ended: no answer can come, the waits give up.
  virtual bool WorkEnded() { return false; }
};

// One element of a stored contour: kind (+-1 start mark, +-2 line, +-3 arc; negative is the
// same kind run backwards), the start point and, for an arc, its centre and signed radius.
// It ends where the next element starts.
struct TView3DContourElement {
  int16_t Kind = 0;
  double X = 0, Y = 0;
  double CX = 0, CY = 0, R = 0;
};

// The contour store: element `index` into `e`; false when there is no such element.
class TView3DContourSource {
 public:
  virtual ~TView3DContourSource() = default;
  virtual bool ReadElement(int32_t index, TView3DContourElement& e) = 0;
};

// Draws one segment in world coordinates of GR. Set by the console start; the NC module puts
// its own in for a while. Null: nothing is drawn through it.
using TLineOutputProc = void (*)(double x1, double y1, double x2, double y2);
extern TLineOutputProc LineOutputProc;

// GR as the 3-D view sees it, the toolkit and the contour store; each null until installed.
extern TView3DSurface* View3DGR;
extern TView3DToolkit* View3DToolkit;
extern TView3DContourSource* View3DContours;

}  // namespace kv
