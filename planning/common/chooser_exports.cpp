// The small modal choosers programs open with one export each, their entries read from and
// their answers written to the caller's structure.
#include <string>

#include "planning/common/bindings.h"
#include "planning/common/common_exports.h"
#include "planning/common/export_convention.h"
#include "planning/common/index_window.h"

using namespace kv;
using namespace kv::planning;

KV_EXPORT void ShowIndexWindow(char** result, char** upper, char** lower) {
  GuardedVoid([&] {
    const std::string up = upper ? InText(*upper) : std::string();
    const std::string low = lower ? InText(*lower) : std::string();
    TFrmIndex window;
    OwnByHostWindow(window.Form());
    window.UpEdit().SetText(up);
    window.LowEdit().SetText(low);
    if (window.ShowModal() == mrOk) {
      SetOutText(result, "OK");
      if (upper) SetOutText(upper, window.UpEdit().Text());
      if (lower) SetOutText(lower, window.LowEdit().Text());
    } else {
      SetOutText(result, "");
    }
  });
}
