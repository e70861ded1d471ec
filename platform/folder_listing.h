#pragma once
// A folder's entries the way a Windows file search gives them: ".." in every folder but the
// root, names matched against a wildcard mask ("*", "?", "*.*" for all) ignoring letter case.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_time.h"

namespace kv::platform {

struct TFolderEntry {
  std::string Name;  // Windows-1251
  bool Folder = false;
  std::int64_t Size = 0;
  TLocalTime Written;
};

enum class TListResult { Listed, NoPath, Failed };

// The folders (folders = true) or the files matching `mask` of the folder at a path text
// (empty: the current folder), sorted by name ignoring letter case.
TListResult ListFolder(std::string_view folderText, std::string_view mask, bool folders,
                       std::vector<TFolderEntry>& entries);

// A file name against a wildcard mask, letter case ignored; "*.*" also matches names
// without a dot, as on Windows.
bool MatchesFileMask(std::string_view name, std::string_view mask);

}  // namespace kv::platform
