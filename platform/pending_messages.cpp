/*
 * Keeps one process-wide function pointer for PumpPendingMessages to call; installing another
 * replaces it, and null turns pumping off.
 */
#include "platform/pending_messages.h"

namespace kv::platform {

namespace {

TPendingMessagesPump installedPump = nullptr;

}  // namespace

void SetPendingMessagesPump(TPendingMessagesPump pump) { installedPump = pump; }
TPendingMessagesPump GetPendingMessagesPump() { return installedPump; }

void PumpPendingMessages() {
  if (installedPump) installedPump();
}

}  // namespace kv::platform
