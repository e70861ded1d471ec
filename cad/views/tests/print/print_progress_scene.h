#pragma once
// The progress window's picture: seven of ten elements sent.
#include "cad/views/tprint_progress_form.h"

namespace kv::cad::test {

inline void ShowPrintProgressScene(TPrintProgress& window) {
  window.ShowProgress("70", 7, 10);
  window.Form.Show();
}

}  // namespace kv::cad::test
