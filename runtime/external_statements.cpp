#include "runtime/external_statements.h"

#include "runtime/error_reports.h"
#include "runtime/external_calls.h"
#include "runtime/external_command.h"
#include "runtime/lib_cache.h"
#include "runtime/opcodes.h"
#include "runtime/text_files.h"

namespace kv {

void QelStartExternalStatements() {
  QelRegisterRunDll();
  QelRegisterOpcode(39, QelOpInput);
  QelRegisterOpcode(40, QelOpPrint);
  QelRegisterOpcode(79, QelOpExecCommand);
  QelClearExternalLibs();
  QelFreeTextFiles();
  // A report of a pending input/output error closes the files, keeping their positions.
  TErrorReportHooks hooks;
  hooks.CloseTextFiles = QelCloseTextFiles;
  SetErrorReportHooks(hooks);
}

void QelStopExternalStatements() {
  try {
    QelFreeTextFiles();
  } catch (...) {
  }
  QelFreeExternalLibs();
}

}  // namespace kv
