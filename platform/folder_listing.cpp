#include "platform/folder_listing.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace kv::platform {

namespace {

bool Match(std::string_view name, std::string_view mask) {
  size_t n = 0, m = 0, star = std::string_view::npos, back = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || AnsiUpperChar(mask[m]) == AnsiUpperChar(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      back = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++back;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool MatchesFileMask(std::string_view name, std::string_view mask) {
  if (mask == "*.*" || mask == "*") return true;
  if (Match(name, mask)) return true;
  // "NAME.*" takes "NAME" too.
  return mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" && name.find('.') == std::string_view::npos &&
         Match(name, mask.substr(0, mask.size() - 2));
}

TListResult ListFolder(std::string_view folderText, std::string_view mask, bool folders,
                       std::vector<TFolderEntry>& entries) {
  entries.clear();
  const std::string native = NativePath(folderText.empty() ? std::string_view(".") : folderText);
  std::error_code ec;
  if (!std::filesystem::exists(native, ec)) return TListResult::NoPath;
  std::filesystem::directory_iterator it(native, ec);
  if (ec) return ec == std::errc::not_a_directory ? TListResult::NoPath : TListResult::Failed;
  if (folders) {
    const auto canonical = std::filesystem::weakly_canonical(native, ec);
    if (!ec && canonical.has_relative_path()) entries.push_back({"..", true, 0, {}});
  }
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) return TListResult::Failed;
    std::error_code e2;
    const bool dir = it->is_directory(e2);
    if (dir != folders) continue;
    const std::string name = FromUtf8(it->path().filename().string());
    if (!folders && !MatchesFileMask(name, mask)) continue;
    TFolderEntry entry{name, dir, 0, {}};
    if (!dir) entry.Size = static_cast<std::int64_t>(it->file_size(e2));
    FileLastWriteTime(PathTextFromNative(it->path().string()), entry.Written);
    entries.push_back(std::move(entry));
  }
  std::stable_sort(entries.begin() + (folders && !entries.empty() && entries[0].Name == ".." ? 1 : 0), entries.end(),
                   [](const TFolderEntry& a, const TFolderEntry& b) { return AnsiCompareText(a.Name, b.Name) < 0; });
  return TListResult::Listed;
}

}  // namespace kv::platform
