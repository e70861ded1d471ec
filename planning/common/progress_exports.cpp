// The one progress window of the library, driven by a program's calls.
#include "planning/common/common_exports.h"
#include "planning/common/export_convention.h"
#include "planning/common/progress_window.h"

using namespace kv;
using namespace kv::planning;

namespace {

// Not freed at exit: the caller frees it (the application's windows are gone by then).
TfrmProgressBar* gProgress = nullptr;

void Free() {
  delete gProgress;
  gProgress = nullptr;
}

TfrmProgressBar& Progress() {
  if (!gProgress) {
    gProgress = new TfrmProgressBar();
    OwnByHostWindow(gProgress->Form());
  }
  return *gProgress;
}

// Errors are silent in every export of the window.
template <class Body>
void Quietly(Body&& body) {
  try {
    body();
  } catch (...) {
  }
}

}  // namespace

KV_EXPORT void CreateProgressBar() { Quietly([] { Progress(); }); }
KV_EXPORT void InitProgressBar(int32_t max, const char* caption) {
  Quietly([&] { Progress().Init(max, InText(caption), false); });
}
KV_EXPORT void InitProgressBarWithLog(int32_t max, const char* caption) {
  Quietly([&] { Progress().Init(max, InText(caption), true); });
}
KV_EXPORT void InitProgressBarMarquee(const char* caption) { Quietly([&] { Progress().InitMarquee(InText(caption)); }); }
KV_EXPORT void UpdateProgressBar(int32_t position, const char* text) {
  Quietly([&] { Progress().Update(position, InText(text)); });
}
KV_EXPORT void ProgressBarAddToLog(const char* text) { Quietly([&] { Progress().AddToLog(InText(text)); }); }
KV_EXPORT void ProgressBarClearLog() { Quietly([] { Progress().ClearLog(); }); }
KV_EXPORT void ProgressBarSetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  Quietly([&] {
    platform::TForm& f = Progress().Form();
    f.SetBounds(left, top, width, height);
  });
}
KV_EXPORT void CloseProgressBar() {
  Quietly([] {
    if (!gProgress) return;
    gProgress->Form().Close();
    gProgress->Form().Hide();
    if (!gProgress->LogFlag()) Free();
  });
}
KV_EXPORT void DestroyProgressBar() { Quietly([] { Free(); }); }
KV_EXPORT void ProgressBarShowLogDialog() {
  Quietly([] {
    CloseProgressBar();
    Progress().ShowLogDialog();
  });
}
