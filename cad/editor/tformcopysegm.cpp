/*
 * Builds a fixed 320 by 170 form: the constructor hangs each control on the form's scroll box and
 * places it by pixel, and the destructor takes the labels off again before the members are
 * destroyed.
 */
#include "cad/editor/tformcopysegm.h"

#include "platform/codepage.h"

namespace kv::cad {

using platform::FromUtf8;

TFormCopySegm::TFormCopySegm() {
  Form.SetCaption("FormCopySegm");
  Form.SetScrollBarsVisible(false, false);
  Form.SetBounds(0, 0, 320, 170);
  platform::TNativeWindow* const parent = Form.ScrollBox();
  const auto label = [parent](platform::TLabelControl& l, const char* text, int x, int y, int width) {
    l.SetParentWindow(parent);
    l.SetCaption(FromUtf8(text));
    l.SetBounds(x, y, width, 16);
    l.SetTransparent(true);
  };
  label(LabelSource, "Чертеж ИСТОЧНИК", 8, 8, 200);
  label(LabelBase, "Базовая точка", 8, 56, 200);
  label(LabelX, "X", 8, 79, 12);
  label(LabelY, "Y", 160, 79, 12);
  const auto edit = [parent](platform::TEditControl& e, int x, int y, int width) {
    e.SetBounds(x, y, width, 21);
    e.SetParentWindow(parent);
    e.Show();
  };
  edit(EditSource, 8, 26, 304);
  edit(EditX, 22, 76, 130);
  edit(EditY, 174, 76, 138);
  CopyButton.SetParentWindow(parent);
  CopyButton.SetCaption(FromUtf8("Копировать"));
  CopyButton.SetBounds(64, 110, 90, 25);
  CancelButton.SetParentWindow(parent);
  CancelButton.SetCaption(FromUtf8("Отменить"));
  CancelButton.SetBounds(166, 110, 90, 25);
  // 148 + 22 = 170, so the strip ends exactly at the form's lower edge; a change of the form's
  // height has to move it too.
  StatusBar.SetParentWindow(parent);
  StatusBar.SetBevelOuter(platform::pbLowered);
  StatusBar.SetBounds(0, 148, 320, 22);
}

// The body runs while the members are still alive, so the labels let go of the scroll box before
// Form is destroyed.
TFormCopySegm::~TFormCopySegm() {
  for (auto* l : {&LabelSource, &LabelBase, &LabelX, &LabelY}) l->SetParentWindow(nullptr);
}

}  // namespace kv::cad
