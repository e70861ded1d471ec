/*
 * Cuts file-name texts by scanning back from the end to the last dot or separator, and leaves
 * joining and expanding paths to the platform layer.
 */
#include "core/file_names.h"

#include "platform/paths.h"

namespace kv::fname {
namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }
}  // namespace

std::string ExtractFileExt(std::string_view name) {
  // The test comes before the decrement, so an empty name skips the loop and index 0 is still
  // examined.
  for (size_t i = name.size(); i-- > 0;) {
    if (name[i] == '.') return std::string(name.substr(i));
    if (IsSeparator(name[i])) break;
  }
  return {};
}

std::string ChangeFileExt(std::string_view name, std::string_view ext) {
  // The extension is a suffix of name, so its length gives the cut; "a.b\c" has none and is kept
  // whole.
  const size_t keep = name.size() - ExtractFileExt(name).size();
  return std::string(name.substr(0, keep)) + std::string(ext);
}

std::string ExtractFileName(std::string_view name) {
  for (size_t i = name.size(); i-- > 0;)
    if (IsSeparator(name[i])) return std::string(name.substr(i + 1));
  return std::string(name);
}

std::string ExtractFilePath(std::string_view name) {
  for (size_t i = name.size(); i-- > 0;)
    if (IsSeparator(name[i])) return std::string(name.substr(0, i + 1));
  return {};
}

std::string ExpandFileName(std::string_view name, std::string_view base) {
  if (base.empty() || platform::IsAbsolutePathText(name)) return platform::ExpandPathText(name);
  return platform::ExpandPathText(platform::IncludeTrailingSlash(base) + std::string(name));
}

}  // namespace kv::fname
