/*
 * Connects the 3-D view to this layer through three adapters without data of their own and one
 * replaceable curve reader. InstallView3DAdapters stores the adapters' addresses in the view's
 * service pointers; after that each surface call looks up the current GR and forwards to it, so a
 * change of view needs no new installation. The curve functions work apart from this and depend
 * only on SetGm3CurveReader.
 */
#include "graphics/view3d_adapters.h"

#include "core/view3d_services.h"
#include "graphics/current_view.h"
#include "graphics/kgr_console.h"
#include "graphics/kgr_module.h"
#include "graphics/kgr_view.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/interpreter_state.h"

namespace kv {

namespace {

// Every operation goes to the GR of the moment; without one nothing is drawn and the
// readings are zero.
class TGRSurface final : public TView3DSurface {
 public:
  void GetWorldWindow(double& xMin, double& xMax, double& yMin, double& yMax) override {
    // Cleared before the lookup, so the caller gets defined values even when there is no view to
    // overwrite them.
    xMin = xMax = yMin = yMax = 0;
    if (TKGRView* v = GR()) v->GetWorldWindow(xMin, xMax, yMin, yMax);
  }
  void GetViewportFractions(double& left, double& right, double& bottom, double& top) override {
    left = right = bottom = top = 0;
    if (TKGRView* v = GR()) v->GetViewportFractions(left, right, bottom, top);
  }
  void SetWindow(double x1, double y1, double x2, double y2) override {
    if (TKGRView* v = GR()) v->SetWindow(x1, y1, x2, y2);
  }
  void SetWindowKeepAspect(double x1, double y1, double x2, double y2) override {
    if (TKGRView* v = GR()) v->SetWindowKeepAspect(x1, y1, x2, y2);
  }
  // The order is left, bottom, right, top, while GetViewportFractions gives left, right, bottom,
  // top. A reading of 0, 1, 0, 0.5 therefore has to be passed back as 0, 0, 1, 0.5.
  void SetViewport(double left, double bottom, double right, double top) override {
    if (TKGRView* v = GR()) v->SetViewport(left, bottom, right, top);
  }
  // The one-line readings look GR up once for the test and again for the value; no pointer is kept
  // between calls.
  uint32_t ControlColor() override { return GR() ? GR()->Color() : 0; }
  int32_t LineStyle() override { return GR() ? GR()->lineType : 0; }
  double TextHeight() override { return GR() ? GR()->GetTextHeight() : 0; }
  double TextDirection() override { return GR() ? GR()->GetTextDirection() : 0; }
  void GetTextPos(double& x, double& y) override {
    x = GR() ? GR()->GetTextPosX() : 0;
    y = GR() ? GR()->GetTextPosY() : 0;
  }
  void SetTextHeight(double h) override {
    if (TKGRView* v = GR()) v->SetTextHeight(h);
  }
  void SetTextDirection(double a) override {
    if (TKGRView* v = GR()) v->SetTextDirection(a);
  }
  void SetTextPos(double x, double y) override {
    if (TKGRView* v = GR()) v->SetTextPos(x, y);
  }
  void SetLineStyle(int32_t t) override {
    if (TKGRView* v = GR()) v->SetLineStyle(t);
  }
  void SetXorMode() override {
    if (TKGRView* v = GR()) v->SetXorMode();
  }
  void SetCopyMode() override {
    if (TKGRView* v = GR()) v->SetCopyMode();
  }
  void LockScreen() override {
    if (TKGRView* v = GR()) v->LockScreen();
  }
  void UnlockScreen() override {
    if (TKGRView* v = GR()) v->UnlockScreen();
  }
  void Paint() override {
    if (TKGRView* v = GR()) v->Repaint();
  }
  void DrawSegment(double x1, double y1, double x2, double y2) override {
    if (TKGRView* v = GR()) v->DrawSegment(x1, y1, x2, y2);
  }
  void DrawCrossMarker(double x, double y) override {
    if (TKGRView* v = GR()) v->DrawCrossMarker(x, y);
  }
  void DrawLineEquation(double a, double b, double c) override {
    if (TKGRView* v = GR()) v->DrawLineEquation(a, b, c);
  }
  void VectorTextOut(std::string_view text) override {
    if (TKGRView* v = GR()) v->VectorTextOut(text);
  }
  int32_t Left() override { return GR() ? GR()->Left() : 0; }
  int32_t Top() override { return GR() ? GR()->Top() : 0; }
  int32_t Width() override { return GR() ? GR()->Width() : 0; }
  int32_t Height() override { return GR() ? GR()->Height() : 0; }
};

class TConsoleToolkit final : public TView3DToolkit {
 public:
  TKeyboardMouse& Input() override { return KgrConsole(); }
  void RunSubByName(std::string_view name) override {
    // The procedure is an optional hook; while it is null the request is dropped silently.
    if (KgrRunSubProc) KgrRunSubProc(name);
  }
  bool WorkEnded() override { return EndOfWork != 0; }
};

class TGpsContours final : public TView3DContourSource {
 public:
  bool ReadElement(int32_t index, TView3DContourElement& e) override {
    TGpsElement g{};
    // The caller's element is written only after a successful read, so a failure leaves it as it
    // was.
    if (!GpsReadElement(g, index)) return false;
    e.Kind = g.Kind;
    e.X = g.X;
    e.Y = g.Y;
    // P1, P2 and P3 go to CX, CY and R whatever the Kind, so the reader of the element must know
    // from Kind which of them count.
    e.CX = g.P1;
    e.CY = g.P2;
    e.R = g.P3;
    return true;
  }
};

// These live as long as the program, so the pointers installed below do not dangle while it runs.
TGRSurface surface;
TConsoleToolkit toolkit;
TGpsContours contours;

}  // namespace

void InstallView3DAdapters() {
  View3DGR = &surface;
  View3DToolkit = &toolkit;
  View3DContours = &contours;
}

namespace {
// Null until a reader is set; setting null again makes each curve read as not defined.
TGm3CurveReader curveReader = nullptr;
}  // namespace

void SetGm3CurveReader(TGm3CurveReader reader) { curveReader = reader; }

bool Gm3CurveExists(int32_t number) {
  // Existence is tested by a full header read into a throwaway curve, so it costs as much as
  // Gm3GetCurve.
  TGm3Curve probe;
  return curveReader && curveReader(number, probe);
}

bool Gm3GetCurve(int32_t number, TGm3Curve& curve) { return curveReader && curveReader(number, curve); }

}  // namespace kv
