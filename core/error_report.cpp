#include "core/error_report.h"

#include <atomic>
#include <cstdio>

namespace kv {
namespace {
std::atomic<RuntimeErrorReporter> g_reporter{nullptr};
}  // namespace

RuntimeErrorReporter SetRuntimeErrorReporter(RuntimeErrorReporter reporter) {
  return g_reporter.exchange(reporter);
}

void ReportRuntimeError(int moduleIndex, int errorNumber, const char* detail) {
  if (RuntimeErrorReporter reporter = g_reporter.load()) {
    reporter(moduleIndex, errorNumber, detail);
    return;
  }
  std::fprintf(stderr, "Run-time error %d (module %d)%s%s\n", errorNumber, moduleIndex,
               detail && *detail ? ": " : "", detail ? detail : "");
  std::fflush(stderr);
}

}  // namespace kv
