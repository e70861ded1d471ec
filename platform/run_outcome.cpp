/*
 * Keeps one process-wide flag, atomic so that threads may set and read it without a lock.
 */
#include "platform/run_outcome.h"

#include <atomic>

namespace kv::platform {
namespace {
std::atomic<bool> gInputRanOut{false};
}  // namespace

void SetInputRanOut(bool ranOut) { gInputRanOut = ranOut; }

bool InputRanOut() { return gInputRanOut; }

}  // namespace kv::platform
