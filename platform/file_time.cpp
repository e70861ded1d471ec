#include "platform/file_time.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "platform/paths.h"

namespace kv::platform {

bool FileLastWriteTime(std::string_view pathText, TLocalTime& time) {
  const std::string native = NativePath(pathText);
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  std::tm local{};
  if (!::localtime_r(&st.st_mtime, &local)) return false;
  time.Year = local.tm_year + 1900;
  time.Month = local.tm_mon + 1;
  time.Day = local.tm_mday;
  time.Hour = local.tm_hour;
  time.Minute = local.tm_min;
  time.Second = local.tm_sec > 59 ? 59 : local.tm_sec;
  return true;
}

bool SetFileLastWriteTime(std::string_view pathText, const TLocalTime& time) {
  std::tm local{};
  local.tm_year = time.Year - 1900;
  local.tm_mon = time.Month - 1;
  local.tm_mday = time.Day;
  local.tm_hour = time.Hour;
  local.tm_min = time.Minute;
  local.tm_sec = time.Second;
  local.tm_isdst = -1;
  const std::time_t t = std::mktime(&local);
  if (t == static_cast<std::time_t>(-1)) return false;
  const struct timespec times[2] = {{t, 0}, {t, 0}};
  return ::utimensat(AT_FDCWD, NativePath(pathText).c_str(), times, 0) == 0;
}

}  // namespace kv::platform
