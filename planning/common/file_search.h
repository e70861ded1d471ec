#pragma once
// The files a mask names ("C:\Tmp\*.bak"; "*.*" when it has no name part), in the mask's
// folder and, with `subfolders`, in every folder below it, a subfolder's files where the
// subfolder was met. Folders themselves are never collected. Results are path texts.
#include <string>
#include <string_view>
#include <vector>

namespace kv::planning {

std::vector<std::string> SearchFiles(std::string_view mask, bool subfolders);

}  // namespace kv::planning
