/*
 * Turns the name a caller gave into a path for writing, with the temporary folder's file as the
 * fallback. A name with no file behind it yet is proved by making that file and deleting it again,
 * so resolving touches the disk.
 */
#include "drafting/metafile_name.h"

#include <filesystem>
#include <fstream>

#include "platform/paths.h"

namespace kv::drafting {

namespace {

constexpr std::string_view kTempName = "temp.emf";

std::string InTempFolder() { return platform::IncludeTrailingSlash(platform::TempFolder()) + std::string(kTempName); }

// Whether the file can be made: an empty one is written and removed again.
bool Creatable(const std::string& pathText) {
  const std::string native = platform::NativePath(pathText);
  {
    std::ofstream probe(native, std::ios::binary);
    if (!probe) return false;
  }
  std::error_code ec;
  std::filesystem::remove(native, ec);
  return true;
}

}  // namespace

std::string ResolveMetafileName(std::string_view name) {
  const std::string given(name);
  if (!given.empty() && platform::FileExists(given)) return given;
  // Catches the empty name too, so given.back() below has a character to read.
  if (given.find_first_not_of(' ') == std::string::npos) return InTempFolder();
  std::string candidate = given;
  if (platform::IsPathDelimiter(given.back()) || platform::DirectoryExists(given))
    candidate = platform::IncludeTrailingSlash(given) + std::string(kTempName);
  // The existence test comes first: Creatable would empty and then delete a file already there.
  if (platform::FileExists(candidate) || Creatable(candidate)) return candidate;
  return InTempFolder();
}

}  // namespace kv::drafting
