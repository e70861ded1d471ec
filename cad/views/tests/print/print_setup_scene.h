#pragma once
// The print setup dialog's picture: the stored defaults on an A4 page, a thicker main line.
#include "cad/views/tprint_setup_form.h"

namespace kv::cad::test {

inline void ShowPrintSetupScene(TPrintSetUp& dialog) {
  dialog.GetSetUp();
  dialog.SpinButtonUpClick(0);
  dialog.Form.Show();
}

}  // namespace kv::cad::test
