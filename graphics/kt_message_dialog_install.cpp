// Apart from the dialog itself: a library that shows the dialog but is no run-time does not
// take the run-time's error reports with it.
#include "graphics/kt_message_dialog.h"
#include "platform/message_box.h"
#include "runtime/vm/error_reports.h"

namespace kv {

void InstallKtMessageDialog() {
  SetErrorDialog(KtErrorDialog);
  platform::SetMessageBoxDisplay([](const platform::MessageBoxRequest& r) {
    return KtMessageBoxDisplay(r.text, r.caption, r.flags);
  });
}

}  // namespace kv
