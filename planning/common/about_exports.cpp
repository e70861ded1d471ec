// The one about window of the library.
#include "planning/common/about_window.h"
#include "planning/common/common_exports.h"
#include "planning/common/export_convention.h"
#include "planning/common/form_position.h"
#include "platform/paths.h"

using namespace kv;
using namespace kv::planning;

namespace {

// Not freed at exit: the caller frees it.
TfrmAbout* gAbout = nullptr;

// Runs the body on the current window and does nothing when none exists, so the exports may be
// called in an unexpected order. Exceptions stop here, since none may cross the C boundary to the
// caller.
template <class Body>
void WithAbout(Body&& body) {
  try {
    if (gAbout) body(*gAbout);
  } catch (...) {
  }
}

}  // namespace

KV_EXPORT void CreateAbout() {
  try {
    // A second call replaces the window, dropping the earlier picture and its texts.
    delete gAbout;
    gAbout = new TfrmAbout();
    OwnByHostWindow(gAbout->Form());
    SetFormPosition(gAbout->Form());
  } catch (...) {
  }
}
KV_EXPORT void InitAbout(const char* caption, const char* file, int32_t borderStyle) {
  WithAbout([&](TfrmAbout& w) { w.Init(InText(caption), InText(file), borderStyle); });
}
// Just the low byte of bold counts as the truth value: 1 is bold, 0x100 is not.
KV_EXPORT void TextOutAbout(int32_t x, int32_t y, const char* text, int32_t colour, int32_t bold, int32_t size) {
  WithAbout([&](TfrmAbout& w) { w.TextOut(x, y, InText(text), colour, (bold & 0xFF) != 0, size); });
}
KV_EXPORT void ShowAbout() { WithAbout([](TfrmAbout& w) { w.ShowAbout(); }); }
KV_EXPORT void CloseAbout() { WithAbout([](TfrmAbout& w) { w.CloseAbout(); }); }
KV_EXPORT void DestroyAbout() {
  try {
    delete gAbout;
    // Cleared so that later calls find no window and a repeated destroy deletes null.
    gAbout = nullptr;
  } catch (...) {
  }
}
