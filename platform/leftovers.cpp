#include "platform/leftovers.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::platform {

THeldPath::THeldPath(const std::string& nativePath) {
  fd_ = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

THeldPath::~THeldPath() {
  if (fd_ >= 0) ::close(fd_);
}

bool IsLeftover(const std::string& nativePath, int quietSeconds) {
  const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool leftover = ::fstat(fd, &st) == 0 && st.st_mtime + quietSeconds < std::time(nullptr) &&
                  ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);  // lets the lock go again
  return leftover;
}

int64_t CurrentProcessId() { return static_cast<int64_t>(getpid()); }

bool ProcessAlive(int64_t pid) {
  if (pid <= 0 || pid != static_cast<pid_t>(pid)) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace kv::platform
