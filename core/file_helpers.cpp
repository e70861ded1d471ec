#include "core/file_helpers.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/file_names.h"
#include "core/stream.h"
#include "platform/ansi_text.h"
#include "platform/paths.h"

namespace kv {

std::string StrRemoveExt(std::string_view fileName) { return fname::ChangeFileExt(fileName, ""); }

void SplitFileName(std::string_view fileName, std::string& dir, std::string& name, std::string& ext) {
  dir = fname::ExtractFilePath(fileName);
  ext = fname::ExtractFileExt(fileName);
  name = fname::ChangeFileExt(fname::ExtractFileName(fileName), "");
  ext.resize(std::min<size_t>(ext.size(), 6));
}

std::string MakeRelativePath(std::string_view fileName, std::string_view baseDir) {
  const std::string full = platform::ExpandPathText(fileName);
  const std::string base = platform::NormalizePathText(baseDir);
  if (base.empty() || full.size() < base.size()) return full;
  if (platform::AnsiUpperCase(std::string_view(full).substr(0, base.size())) != platform::AnsiUpperCase(base)) return full;
  if (base.back() == '/') return full.substr(base.size());
  if (full.size() == base.size()) return {};
  if (full[base.size()] != '/') return full;  // "/A/B" is not a folder of "/A/BC/x"
  return full.substr(base.size() + 1);
}

std::string MakeRelativePathUpper(std::string_view fileName, std::string_view baseDir) {
  return MakeRelativePath(fileName, baseDir);
}

std::string MakeRelativeToCurDir(std::string_view fileName) {
  return MakeRelativePath(fileName, platform::CurrentFolderText());
}

std::string CombinePath(std::string_view baseDir, std::string_view path) {
  if (baseDir.empty()) return std::string(path);
  if (path.empty()) return {};
  if ((path.size() >= 2 && path[1] == ':') || path[0] == '/') return std::string(path);
  if (path[0] == '\\') {
    if (baseDir.size() >= 2 && baseDir[1] == ':') return std::string(baseDir.substr(0, 2)) + std::string(path);
    return std::string(path);
  }
  return platform::IncludeTrailingSlash(baseDir) + std::string(path);
}

std::string ExpandEnvVars(std::string_view s) {
  if (s.empty()) return {};
  return platform::ExpandEnvironmentStrings(s);
}

std::string MakeTempFileName(std::string_view prefix, std::string_view dir) {
  return platform::CreateTempFile(dir.empty() ? std::string() : platform::IncludeTrailingSlash(dir), prefix);
}

std::string GetSpecialFolder(int csidl) { return platform::IncludeTrailingSlash(platform::SpecialFolderPath(csidl)); }

std::string GetUserAppDataFolder() { return GetSpecialFolder(platform::CSIDL_APPDATA); }
std::string GetCommonAppDataFolder() { return GetSpecialFolder(platform::CSIDL_COMMON_APPDATA); }

std::string GetLocalAppDataFolder(bool create) {
  return platform::SpecialFolderPath(platform::CSIDL_LOCAL_APPDATA | (create ? platform::CSIDL_FLAG_CREATE : 0));
}

void GetAvailableDrives(TDriveList& drives) {
  drives.fill(0);
  for (int d : platform::AvailableDrives()) {
    if (drives[0] >= 26 || d < 0 || d > 25) continue;
    drives[++drives[0]] = static_cast<uint8_t>(d);
  }
}

bool CopyFileBlocks(std::string_view src, std::string_view dst) {
  constexpr size_t kBlock = 16383;
  const std::string from = platform::NativePath(src);
  const std::string to = platform::NativePath(dst);
  std::error_code ec;
  if (std::filesystem::equivalent(from, to, ec)) return false;
  TFileStream in;
  if (!in.Open(from, TFileStream::Mode::Read)) return false;
  TFileStream out;
  if (!out.Open(to, TFileStream::Mode::Create)) return false;
  std::vector<char> block(kBlock);
  for (;;) {
    const size_t n = in.Read(block.data(), kBlock);
    if (n && out.Write(block.data(), n) != n) return false;
    if (n < kBlock) break;
  }
  return out.Flush();
}

}  // namespace kv
