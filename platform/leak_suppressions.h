#pragma once
#include <string>

namespace kv::platform {

// Links the leak checker's suppressions into every program that uses a library keeping
// process-long allocations (font configuration, the Firebird client); does nothing else.
void KeepLeakSuppressions();

// While one lives, the leak checker does not track new allocations of this thread: for
// libraries whose caches live as long as the process. Without the checker it does nothing.
// Whether this build runs the leak checker.
bool LeakCheckerRuns();

// In a build with the leak checker, loads every shared library of `folder` for good. The
// checker keeps a record of the thread-local blocks of the libraries loaded while it runs, and
// after such a library has been unloaded again it would scan a block that is gone and crash;
// a library that stays loaded never leaves that behind. Without the checker it does nothing.
void KeepLibrariesLoadedForLeakChecker(const std::string& folder);

class UntrackedAllocations {
 public:
  UntrackedAllocations();
  ~UntrackedAllocations();
  UntrackedAllocations(const UntrackedAllocations&) = delete;
  UntrackedAllocations& operator=(const UntrackedAllocations&) = delete;
};

}  // namespace kv::platform
