#pragma once
// What a killed process leaves behind: the files and folders it held while it worked on them.
// A process holds such a file or folder by a lock on an open descriptor, which the system lets
// go when the process ends however it ends; whoever finds the lock free and the file older
// than a few seconds (the time between making a file and locking it) knows it for a leftover.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::platform {

// Holds the file or folder `nativePath` for as long as the object lives; holds nothing when
// it cannot be opened.
class THeldPath {
 public:
  explicit THeldPath(const std::string& nativePath);
  ~THeldPath();
  THeldPath(const THeldPath&) = delete;
  THeldPath& operator=(const THeldPath&) = delete;

 private:
  int fd_ = -1;
};

// Whether the file or folder `nativePath` is a leftover: no living process holds it and it was
// last changed more than `quietSeconds` ago. False when it cannot be opened.
bool IsLeftover(const std::string& nativePath, int quietSeconds = 10);

// Whether the process `pid` lives (a process of another user counts as living).
bool ProcessAlive(int64_t pid);
// This process's id, as ProcessAlive takes it: what names a file this process alone writes.
int64_t CurrentProcessId();

}  // namespace kv::platform
