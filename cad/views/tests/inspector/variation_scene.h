#pragma once
// The debugger's window with its variation strip: X down, the first line's x taken.
#include "cad/views/kigi_debugger.h"
#include "cad/views/kigi_highlight.h"
#include "cad/views/tfkigideb_form.h"
#include "platform/form.h"

namespace kv::cad::test {

struct TVariationScene {
  platform::TForm Form;
  std::unique_ptr<TFKigiDebForm> Window;
  TVariationScene() {
    KigiCreateDebugger();
    KigiDeb()->SetLines({"p11=x(10.5),y(3)", "l12=p11,a(30)"});
    Form.SetScrollBarsVisible(false, false);
    Form.SetBounds(0, 0, 320, 120);
    Window = std::make_unique<TFKigiDebForm>(*KigiDeb(), Form.ScrollBox());
    Window->SetBounds(320, 120);
    Window->Refresh();
    KigiHighlighter()->SB_XClick(kVaryX, true);
    KigiHighlighter()->StartVariation(0);
    Form.Show();
  }
  ~TVariationScene() {
    Window.reset();
    KigiDestroyDebugger();
  }
};

}  // namespace kv::cad::test
