#include "platform/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/codepage.h"
#include "platform/leftovers.h"
#include "platform/paths.h"

namespace kv::platform {
namespace {

long RealWrite(int fd, const void* data, size_t size) { return static_cast<long>(::write(fd, data, size)); }

FileWriteFn g_write = &RealWrite;

// The new file of a replacement is the target's name, this mark, the process id, "_" and the
// attempt.
constexpr std::string_view kReplacementMark = ".~";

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

void RemoveReplacementLeftovers(std::string_view pathText) {
  std::string target = NativePath(pathText);
  if (char* real = ::realpath(target.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  const std::filesystem::path file(target);
  const std::string prefix = file.filename().string() + std::string(kReplacementMark);
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    // NAME.~PID_ATTEMPT
    const std::string rest = name.substr(prefix.size());
    const size_t bar = rest.find('_');
    if (bar == 0 || bar == std::string::npos || bar + 1 == rest.size() ||
        rest.find_first_not_of("0123456789_") != std::string::npos || rest.find('_', bar + 1) != std::string::npos)
      continue;
    int64_t pid = 0;
    if (std::from_chars(rest.data(), rest.data() + bar, pid).ptr != rest.data() + bar) continue;
    // A process of another machine or container may write beside it under the same number:
    // only a file quiet for a while goes.
    const auto changed = std::filesystem::last_write_time(e.path(), ec);
    const bool quiet = !ec && changed < std::filesystem::file_time_type::clock::now() - std::chrono::seconds(10);
    if (!ProcessAlive(pid) && quiet && e.is_regular_file(ec)) std::filesystem::remove(e.path(), ec);
  }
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
    temp_ = target_ + std::string(kReplacementMark) + std::to_string(::getpid()) + "_" + std::to_string(attempt);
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
