#pragma once
// Windows-style file-name texts (Windows-1251, '\' or '/') as the program object handles
// them, and their way to the Linux file system.
#include <string>
#include <string_view>

namespace kv::fname {

// Upper case by the ANSI code page's rules.
std::string AnsiUpper(std::string_view text);
// Case-insensitive comparison of the ANSI code page (-1, 0, 1).
int AnsiCompareText(std::string_view a, std::string_view b);

// The extension from the last '.' that no separator ('\', '/', ':') follows; "" when none.
std::string ExtractFileExt(std::string_view name);
std::string ChangeFileExt(std::string_view name, std::string_view ext);
// The part after the last separator.
std::string ExtractFileName(std::string_view name);
// Everything up to and including the last separator.
std::string ExtractFilePath(std::string_view name);

// An absolute name with '.' and '..' resolved; relative names are taken from `base`
// (a folder text), or from the process's current folder when `base` is empty.
std::string ExpandFileName(std::string_view name, std::string_view base = {});

// The Linux path of an existing file named by the text, letter case ignored where the exact
// name is missing; "" when there is none.
std::string FindDiskFile(std::string_view name);
inline bool FileExists(std::string_view name) { return !FindDiskFile(name).empty(); }

}  // namespace kv::fname
