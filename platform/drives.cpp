#include "platform/drives.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/ansi_text.h"
#include "platform/paths.h"

namespace kv::platform {
namespace {

std::vector<TDrive>& SetList() {
  static std::vector<TDrive> drives;
  return drives;
}

char Upper(char c) { return AnsiUpperChar(c); }

}  // namespace

std::vector<TDrive> Drives() {
  if (!SetList().empty()) return SetList();
  return {TDrive{'C', DRIVE_FIXED, {}}};
}

void SetDrives(std::vector<TDrive> drives) {
  for (TDrive& d : drives) d.Letter = Upper(d.Letter);
  std::sort(drives.begin(), drives.end(), [](const TDrive& a, const TDrive& b) { return a.Letter < b.Letter; });
  SetList() = std::move(drives);
}

int DriveType(char letter) {
  for (const TDrive& d : Drives())
    if (d.Letter == Upper(letter)) return d.Type;
  return DRIVE_NO_ROOT_DIR;
}

std::string DriveFolder(char letter) {
  letter = Upper(letter);
  if (SetList().empty() && letter == 'C') return WindowsPathText(CurrentFolderText());
  for (const TDrive& d : Drives())
    if (d.Letter == letter && !d.Folder.empty()) return d.Folder;
  return std::string(1, letter) + ":\\";
}

std::string WindowsPathText(std::string_view path) {
  const char drive = HasDrivePrefix(path) ? Upper(path[0]) : 'C';
  std::string text = ExpandPathText(path);
  std::replace(text.begin(), text.end(), '/', '\\');
  return std::string(1, drive) + ":" + text;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  if (mask == "*.*" || mask == "*") return true;
  // Classic wildcard matching with one back-track point for the last '*'.
  std::size_t n = 0, m = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || Upper(mask[m]) == Upper(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      mark = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // "NAME." asks for names without extension: a final '.' matches the end.
  if (m + 1 == mask.size() && mask[m] == '.') ++m;
  return m == mask.size();
}

std::vector<TFoundEntry> FindEntries(std::string_view folder, std::string_view mask, bool directories) {
  std::vector<TFoundEntry> found;
  const std::string native = NativePath(folder);
  std::error_code ec;
  std::filesystem::directory_iterator it(native.empty() ? "/" : native, ec);
  if (ec) return found;
  if (directories) {
    if (MatchesMask(".", mask)) found.push_back({".", true});
    if (std::filesystem::path(native).lexically_normal() != "/" && MatchesMask("..", mask)) found.push_back({"..", true});
  }
  std::vector<TFoundEntry> names;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code kind;
    const bool dir = it->is_directory(kind);
    if (dir != directories || (!dir && !it->is_regular_file(kind))) continue;
    std::string name = PathTextFromNative(it->path().filename().string());
    if (MatchesMask(name, mask)) names.push_back({std::move(name), dir});
  }
  // A stable order: the file system's own order differs from one machine to the next.
  std::sort(names.begin(), names.end(), [](const TFoundEntry& a, const TFoundEntry& b) { return a.Name < b.Name; });
  found.insert(found.end(), names.begin(), names.end());
  return found;
}

std::vector<int> AvailableDrives() {
  std::vector<int> numbers;
  for (const TDrive& d : Drives())
    if (d.Letter >= 'A' && d.Letter <= 'Z') numbers.push_back(d.Letter - 'A');
  return numbers;
}

}  // namespace kv::platform
