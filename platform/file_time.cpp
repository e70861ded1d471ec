#include "platform/file_time.h"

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

}  // namespace kv::platform
