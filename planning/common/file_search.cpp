/*
 * Collects the files that match a mask by walking a folder tree depth first. SearchFiles splits
 * the mask into folder and pattern, and Search calls itself for each subfolder, adding to one
 * shared result. It merges separate listings of files and folders, which needs both to be sorted
 * by name.
 */
#include "planning/common/file_search.h"

#include "core/file_names.h"
#include "platform/folder_listing.h"

namespace kv::planning {

namespace {

void Search(const std::string& folder, const std::string& pattern, bool subfolders, std::vector<std::string>& found) {
  std::vector<platform::TFolderEntry> entries;
  // A folder that cannot be listed ends only its own branch; what was found elsewhere stays.
  if (platform::ListFolder(folder, "*.*", false, entries) != platform::TListResult::Listed) return;
  std::vector<platform::TFolderEntry> folders;
  if (subfolders) platform::ListFolder(folder, "*", true, folders);
  // Files and folders in name order, as one listing gives them.
  size_t f = 0;
  for (const platform::TFolderEntry& file : entries) {
    // Enters the folders whose names sort before this file. Skipping "." and ".." keeps the
    // recursion from going round for ever.
    for (; f < folders.size() && folders[f].Name < file.Name; ++f)
      if (folders[f].Name != "." && folders[f].Name != "..")
        Search(folder + folders[f].Name + "\\", pattern, true, found);
    if (platform::MatchesFileMask(file.Name, pattern)) found.push_back(folder + file.Name);
  }
  // The folders that sort after the last file.
  for (; f < folders.size(); ++f)
    if (folders[f].Name != "." && folders[f].Name != "..") Search(folder + folders[f].Name + "\\", pattern, true, found);
}

}  // namespace

std::vector<std::string> SearchFiles(std::string_view mask, bool subfolders) {
  std::string pattern = fname::ExtractFileName(mask);
  if (pattern.empty()) pattern = "*.*";
  std::vector<std::string> found;
  Search(fname::ExtractFilePath(mask), pattern, subfolders, found);
  return found;
}

}  // namespace kv::planning
