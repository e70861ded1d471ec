#pragma once
// When a file was last written, as the workstation's clock shows it.
#include <string_view>

namespace kv::platform {

struct TLocalTime {
  int Year = 0;
  int Month = 0;  // 1..12
  int Day = 0;    // 1..31
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
};

// The last write time of the file at the path text in local time, whole seconds; false when
// there is no such file.
bool FileLastWriteTime(std::string_view pathText, TLocalTime& time);
// Gives the file that last write time; false when it could not be set.
bool SetFileLastWriteTime(std::string_view pathText, const TLocalTime& time);

}  // namespace kv::platform
