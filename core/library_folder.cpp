#include "core/library_folder.h"

#include <filesystem>
#include <optional>

#include "platform/library.h"
#include "platform/paths.h"

namespace kv {
namespace {

std::optional<std::string>& Folder() {
  static std::optional<std::string> folder;
  return folder;
}

std::string FolderText(const std::filesystem::path& folder) {
  return WithTrailingDelimiter(platform::PathTextFromNative(folder.string()));
}

void SetFolder(std::string folder) {
  if (!folder.empty()) platform::AddLibrarySearchFolder(platform::NativePath(folder));
  Folder() = std::move(folder);
}

}  // namespace

std::string WithTrailingDelimiter(std::string folder) {
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '/';
  return folder;
}

std::string RegReadString(std::string_view Key, std::string_view ValueName, platform::HKEY RootKey) {
  if (Key.empty()) return {};
  const auto key = platform::RegistryKey::Open(RootKey, Key.substr(1), platform::KEY_READ);
  if (!key) return {};
  const auto value = key->QueryValue(ValueName);
  if (!value || value->type != platform::REG_SZ || value->data.empty()) return {};
  std::string text = value->data;
  if (text.back() == '\0') text.pop_back();
  return text;
}

std::string RegReadStringUserMachine(std::string_view Key, std::string_view ValueName) {
  std::string text = RegReadString(Key, ValueName, platform::HKEY_CURRENT_USER);
  if (text.empty()) text = RegReadString(Key, ValueName, platform::HKEY_LOCAL_MACHINE);
  return text;
}

std::string GetDllPath(std::string_view FileName) {
  const std::string exeFolder = platform::IncludeTrailingSlash(platform::ExecutableFolder());
  if (!FileName.empty() && platform::FileExists(exeFolder + std::string(FileName))) return exeFolder;
  return WithTrailingDelimiter(LibraryFolder());
}

std::string GetKavroIDEPath() {
  static std::string remembered;
  if (remembered.empty()) remembered = RegReadString(kProductKey, "KavroIDEPath", platform::HKEY_LOCAL_MACHINE);
  return remembered;
}

const std::string& LibraryFolder() {
  if (!Folder()) InitModuleLibraryFolder();
  return *Folder();
}

std::string HostLibraryFolder() {
  std::string folder = RegReadStringUserMachine(kProductKey, "DllPath");
  if (folder.empty()) folder = FolderText(platform::ExecutableFile().parent_path());
  return folder;
}

void InitHostLibraryFolder() { SetFolder(HostLibraryFolder()); }

void SetLibraryFolder(std::string folder) { SetFolder(WithTrailingDelimiter(std::move(folder))); }

void InitModuleLibraryFolder() {
  SetFolder(FolderText(platform::ModuleFileOf(reinterpret_cast<const void*>(&InitModuleLibraryFolder)).parent_path()));
}

}  // namespace kv
