#include "platform/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/codepage.h"
#include "platform/paths.h"

namespace kv::platform {
namespace {

long RealWrite(int fd, const void* data, size_t size) { return static_cast<long>(::write(fd, data, size)); }

FileWriteFn g_write = &RealWrite;

std::string Reason(int err) { return FromUtf8(std::strerror(err)); }

}  // namespace

FileWriteFn SetFileWrite(FileWriteFn fn) {
  FileWriteFn previous = g_write;
  g_write = fn ? fn : &RealWrite;
  return previous;
}

bool ReplaceFileContents(std::string_view pathText, std::string_view bytes, std::string& error) {
  std::string target = NativePath(pathText);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) {
    if (S_ISDIR(old.st_mode)) {
      error = Reason(EISDIR);
      return false;
    }
    if (::access(target.c_str(), W_OK) != 0) {
      error = Reason(errno);
      return false;
    }
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }

  // A name of our own beside the target, so the final rename stays on one file system.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = target + ".~" + std::to_string(::getpid()) + "_" + std::to_string(attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = Reason(errno);
    return false;
  }

  int err = 0;
  if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) err = errno;
  size_t done = 0;
  while (!err && done < bytes.size()) {
    const size_t chunk = bytes.size() - done < static_cast<size_t>(INT_MAX) ? bytes.size() - done : INT_MAX;
    const long n = g_write(fd, bytes.data() + done, chunk);
    if (n < 0) {
      if (errno != EINTR) err = errno ? errno : EIO;
    } else if (n == 0) {
      err = EIO;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(temp.c_str());
    error = Reason(err);
    return false;
  }
  return true;
}

}  // namespace kv::platform
