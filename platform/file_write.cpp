#include "platform/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

}  // namespace

namespace {

int64_t RealFreeSpace(std::string_view folderText) {
  struct statvfs v {};
  if (::statvfs(NativePath(folderText.empty() ? std::string_view(".") : folderText).c_str(), &v) != 0) return -1;
  return static_cast<int64_t>(v.f_bavail) * static_cast<int64_t>(v.f_frsize);
}

FreeSpaceFn g_freeSpace = &RealFreeSpace;

std::string ErrorText(int err) { return FromUtf8(std::strerror(err)); }

}  // namespace

int64_t FreeDiskSpace(std::string_view folderText) { return g_freeSpace(folderText); }

FreeSpaceFn SetFreeSpaceSource(FreeSpaceFn fn) {
  FreeSpaceFn previous = g_freeSpace;
  g_freeSpace = fn ? fn : &RealFreeSpace;
  return previous;
}

bool CommitFileOver(std::string_view tempPathText, std::string_view targetPathText, std::string& error) {
  const std::string temp = NativePath(tempPathText), target = NativePath(targetPathText);
  auto fail = [&](int err) {
    error = ErrorText(err);
    ::unlink(temp.c_str());
    return false;
  };
  const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(err);
  }
  ::close(fd);
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  error.clear();
  return true;
}

FileWriteFn SetFileWrite(FileWriteFn fn) {
  FileWriteFn previous = g_write;
  g_write = fn ? fn : &RealWrite;
  return previous;
}

TFileReplacement::TFileReplacement(std::string_view pathText) : target_(NativePath(pathText)) {
  struct stat old {};
  const bool exists = ::stat(target_.c_str(), &old) == 0;
  if (exists) {
    if (S_ISDIR(old.st_mode)) {
      Fail(EISDIR);
      return;
    }
    if (::access(target_.c_str(), W_OK) != 0) {
      Fail(errno);
      return;
    }
    if (char* real = ::realpath(target_.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
  }
  // A name of our own beside the target, so the final rename stays on one file system.
  for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
    temp_ = target_ + ".~" + std::to_string(::getpid()) + "_" + std::to_string(attempt);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temp_.clear();
    Fail(errno);
    return;
  }
  if (exists && ::fchmod(fd_, old.st_mode & 07777) != 0) Fail(errno);
}

TFileReplacement::~TFileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void TFileReplacement::Fail(int err) {
  if (error_.empty()) error_ = FromUtf8(std::strerror(err ? err : EIO));
}

bool TFileReplacement::Write(const void* data, size_t size) {
  if (!error_.empty()) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const long n = g_write(fd_, p, size < static_cast<size_t>(INT_MAX) ? size : INT_MAX);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(n < 0 ? errno : EIO);
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool TFileReplacement::Commit() {
  if (!error_.empty()) return false;
  if (::fsync(fd_) != 0) Fail(errno);
  if (::close(fd_) != 0) Fail(errno);
  fd_ = -1;
  if (error_.empty() && ::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
  if (!error_.empty()) return false;
  temp_.clear();
  return true;
}

}  // namespace kv::platform
