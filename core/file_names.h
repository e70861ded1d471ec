#pragma once
// Parts of Windows-style file-name texts (Windows-1251, '\' or '/'; ':' ends a drive or a
// library name).
#include <string>
#include <string_view>

namespace kv::fname {

// The extension from the last '.' that no separator ('\', '/', ':') follows; "" when none.
std::string ExtractFileExt(std::string_view name);
std::string ChangeFileExt(std::string_view name, std::string_view ext);
// The part after the last separator.
std::string ExtractFileName(std::string_view name);
// Everything up to and including the last separator.
std::string ExtractFilePath(std::string_view name);

// The full path text; a relative name is taken from the folder `base` when one is given,
// else from the current folder.
std::string ExpandFileName(std::string_view name, std::string_view base = {});

}  // namespace kv::fname
