#include "runtime/calls/external_statements.h"

#include "runtime/calls/external_calls.h"
#include "runtime/calls/external_command.h"
#include "runtime/calls/lib_cache.h"
#include "runtime/io/text_files.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/opcodes.h"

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
