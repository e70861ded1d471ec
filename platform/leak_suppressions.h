#pragma once
namespace kv::platform {

// Links the leak checker's suppressions into every program that uses a library keeping
// process-long allocations (font configuration, the Firebird client); does nothing else.
void KeepLeakSuppressions();

// While one lives, the leak checker does not track new allocations of this thread: for
// libraries whose caches live as long as the process. Without the checker it does nothing.
class UntrackedAllocations {
 public:
  UntrackedAllocations();
  ~UntrackedAllocations();
  UntrackedAllocations(const UntrackedAllocations&) = delete;
  UntrackedAllocations& operator=(const UntrackedAllocations&) = delete;
};

}  // namespace kv::platform
