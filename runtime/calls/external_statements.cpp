#include "runtime/calls/external_statements.h"

#include "runtime/calls/external_calls.h"
#include "runtime/calls/external_command.h"
#include "runtime/calls/lib_cache.h"
#include "runtime/io/text_files.h"
#include "runtime/vm/opcodes.h"

namespace kv {

void QelStartExternalStatements() {
  QelRegisterRunDll();
  QelRegisterOpcode(op::ExecCommand, QelOpExecCommand);
  QelClearExternalLibs();
}

void QelStopExternalStatements() {
  try {
    QelFreeTextFiles();
  } catch (...) {
  }
  QelFreeExternalLibs();
}

}  // namespace kv
