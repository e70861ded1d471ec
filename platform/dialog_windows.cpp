// Whether dialog windows can be shown, and the test driver that shows them anywhere: answered
// without the window system wherever that can be, so that asking loads none of it.
#include <utility>

#include "platform/form.h"
#include "platform/qt_dialog.h"

namespace kv::platform {
namespace {

TDialogWindowDriver& Driver() {
  static TDialogWindowDriver driver;
  return driver;
}

}  // namespace

bool DisplayAvailable() { return DisplayPresent() && PrimaryScreenExists(); }

TDialogWindowDriver SetDialogWindowDriver(TDialogWindowDriver driver) {
  return std::exchange(Driver(), std::move(driver));
}

const TDialogWindowDriver& DialogWindowDriver() { return Driver(); }

bool DialogWindowsAvailable() { return Driver() != nullptr || DisplayAvailable(); }

}  // namespace kv::platform
