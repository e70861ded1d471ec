/*
 * Splits and joins Windows-style path texts without looking at the disk. The folder and
 * relative-path functions work on where the last separator or colon stands, and the relative path
 * also compares drives and then folder names one by one. Inputs are not changed; each result is a
 * new string.
 */
#include "planning/common/path_texts.h"

#include <vector>

#include "core/file_names.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace kv::planning {

namespace {

// Where the name part begins: after the last separator or ":".
size_t NameStart(std::string_view path) {
  const size_t last = path.find_last_of("\\/:");
  return last == std::string_view::npos ? 0 : last + 1;
}

// Empty parts are dropped, so leading, trailing and doubled separators make no difference:
// "\a\\b\" gives "a" and "b".
std::vector<std::string> Parts(std::string_view folder) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : folder) {
    if (platform::IsPathDelimiter(c)) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

std::string ExtractFileDrive(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') return std::string(path.substr(0, 2));
  if (path.size() >= 2 && platform::IsPathDelimiter(path[0]) && platform::IsPathDelimiter(path[1])) {
    // "\\server\share": up to the separator after the share's name.
    size_t i = 2;
    // "\\srv\pub\dir" gives "\\srv\pub"; without a second separator the whole text is the drive.
    int separators = 0;
    for (; i < path.size(); ++i)
      if (platform::IsPathDelimiter(path[i]) && ++separators == 2) break;
    return std::string(path.substr(0, i));
  }
  return {};
}

std::string ExtractFileDir(std::string_view path) {
  size_t end = NameStart(path);
  // The separator that ends the folder goes, unless a separator or the drive's ":" stands
  // before it (a root keeps it).
  if (end > 1 && platform::IsPathDelimiter(path[end - 1]) && !platform::IsPathDelimiter(path[end - 2]) && path[end - 2] != ':') --end;
  return std::string(path.substr(0, end));
}

std::string ExtractRelativePath(std::string_view base, std::string_view target) {
  // No chain of "..\" leads to another drive, so the target is returned unchanged.
  if (!platform::SameTextAnsi(ExtractFileDrive(base), ExtractFileDrive(target))) return std::string(target);
  const size_t driveLength = ExtractFileDrive(base).size();
  const std::vector<std::string> from = Parts(fname::ExtractFilePath(base).substr(driveLength));
  const std::vector<std::string> to = Parts(fname::ExtractFilePath(target).substr(driveLength));
  size_t same = 0;
  while (same < from.size() && same < to.size() && platform::SameTextAnsi(from[same], to[same])) ++same;
  std::string relative;
  // One step up for each base folder past the shared ones: from "C:\a\b\x.txt" to "C:\a\c\y.txt"
  // gives "..\c\y.txt". The base must end in a separator if its last part is a folder, or that
  // part is taken as a file name.
  for (size_t i = same; i < from.size(); ++i) relative += "..\\";
  for (size_t i = same; i < to.size(); ++i) relative += to[i] + "\\";
  return relative + fname::ExtractFileName(target);
}

// The listed characters are removed, not replaced: "a:b?.txt" becomes "ab.txt". Separators go too,
// so this is for a bare name, not a path.
std::string CorrectFileName(std::string_view name) {
  std::string out;
  for (char c : name)
    if (std::string_view("\\/?|*<>:").find(c) == std::string_view::npos) out += c;
  return out;
}

}  // namespace kv::planning
