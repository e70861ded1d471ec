// Paths, folders and files.
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/file_names.h"
#include "planning/common/common_exports.h"
#include "planning/common/export_convention.h"
#include "planning/common/file_search.h"
#include "planning/common/path_texts.h"
#include "platform/ansi_text.h"
#include "platform/paths.h"

using namespace kv;
using namespace kv::planning;
namespace fs = std::filesystem;

namespace {

// The file operations below that use std::filesystem take their paths through here, so a program's
// path text is turned into a native one in a single place.
fs::path Native(const char* pathText) { return fs::path(platform::NativePath(InText(pathText))); }

// The file made writable by its owner, as Windows sets a file's attributes to normal.
void ClearReadOnly(const fs::path& file) {
  // The error is dropped on purpose of the callers' flow: the copy or removal that follows reports
  // its own failure.
  std::error_code ec;
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ec);
}

// An existing target is either refused or made writable first, since a read-only file could not be
// overwritten. The target's folders are created only when the target is missing and its text has a
// folder part; a bare file name goes to the current folder.
bool Copy(const char* source, const char* target, bool overwrite) {
  const fs::path from = Native(source), to = Native(target);
  std::error_code ec;
  if (fs::exists(to, ec)) {
    if (!overwrite) return false;
    ClearReadOnly(to);
  } else if (!fname::ExtractFilePath(InText(target)).empty()) {
    platform::ForceDirectories(fname::ExtractFilePath(InText(target)));
  }
  // By this point overwriting has been allowed or the target was absent, so the option can be
  // fixed. Errors come back in ec rather than as exceptions, and a missing source gives false.
  return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) && !ec;
}

// The folders of a ";" list, each ending in a separator.
std::vector<std::string> FolderList(std::string_view list) {
  std::vector<std::string> folders;
  size_t start = 0;
  // Empty entries are skipped, and the last folder needs no ";" after it. "C:\a;;D:" gives "C:\a\"
  // and "D:".
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string_view::npos) end = list.size();
    std::string folder(list.substr(start, end - start));
    if (!folder.empty()) {
      // Callers append a file name directly, hence the separator. After a bare drive none is
      // added, because "D:\" would mean the root instead of the drive's current folder.
      if (!platform::IsPathDelimiter(folder.back()) && folder.back() != ':') folder += '\\';
      folders.push_back(folder);
    }
    start = end + 1;
  }
  return folders;
}

// The shell folder numbers by the names programs ask for.
int FolderNumber(const std::string& upperName) {
  static const struct {
    const char* name;
    int csidl;
  } kFolders[] = {
      {"PERSONAL", platform::CSIDL_PERSONAL}, {"APPDATA", platform::CSIDL_APPDATA},
      {"LOCAL_APPDATA", platform::CSIDL_LOCAL_APPDATA}, {"INTERNET_CACHE", platform::CSIDL_INTERNET_CACHE},
      {"COOKIES", platform::CSIDL_COOKIES}, {"HISTORY", platform::CSIDL_HISTORY},
      {"COMMON_APPDATA", platform::CSIDL_COMMON_APPDATA}, {"WINDOWS", platform::CSIDL_WINDOWS},
      {"SYSTEM", platform::CSIDL_SYSTEM}, {"PROGRAM_FILES", platform::CSIDL_PROGRAM_FILES},
      {"MYPICTURES", platform::CSIDL_MYPICTURES}, {"PROGRAM_FILES_COMMON", platform::CSIDL_PROGRAM_FILES_COMMON},
      {"COMMON_DOCUMENTS", platform::CSIDL_COMMON_DOCUMENTS},
      {"COMMON_ADMINTOOLS", platform::CSIDL_COMMON_ADMINTOOLS}, {"ADMINTOOLS", platform::CSIDL_ADMINTOOLS},
  };
  for (const auto& f : kFolders)
    if (upperName == f.name) return f.csidl;
  return -1;
}

}  // namespace

// The exports from here to kvExtractRelativePath only convert the texts in and out; the path rules
// themselves are in the functions they call.
KV_EXPORT void kvExtractFileName(char** out, const char* path) { SetOutText(out, fname::ExtractFileName(InText(path))); }
KV_EXPORT void kvExtractFileExt(char** out, const char* path) { SetOutText(out, fname::ExtractFileExt(InText(path))); }
KV_EXPORT void kvExtractFileDrive(char** out, const char* path) { SetOutText(out, ExtractFileDrive(InText(path))); }
KV_EXPORT void kvExtractFileDir(char** out, const char* path) { SetOutText(out, ExtractFileDir(InText(path))); }
KV_EXPORT void kvExtractFilePath(char** out, const char* path) { SetOutText(out, fname::ExtractFilePath(InText(path))); }
KV_EXPORT void kvExpandFileName(char** out, const char* path) {
  SetOutText(out, platform::ExpandPathText(InText(path)));
}
KV_EXPORT void kvChangeFileExt(char** out, const char* path, const char* extension) {
  SetOutText(out, fname::ChangeFileExt(InText(path), InText(extension)));
}
KV_EXPORT void kvExtractRelativePath(char** out, const char* base, const char* target) {
  SetOutText(out, ExtractRelativePath(InText(base), InText(target)));
}

// The name is tried as given first, then in each folder in order, and the first hit wins. The
// result is the joined text without expansion, and it is empty when nothing is found.
KV_EXPORT void kvFileSearch(char** out, const char* name, const char* folders) {
  const std::string file = InText(name);
  std::string found;
  if (platform::FileExists(file)) {
    found = file;
  } else {
    for (const std::string& folder : FolderList(InText(folders)))
      if (platform::FileExists(folder + file)) {
        found = folder + file;
        break;
      }
  }
  SetOutText(out, found);
}

KV_EXPORT void kvSearchPath(char** out, const char* name, const char* folders) {
  // The given folders, else the program search path; never the current folder unasked.
  std::string list = InText(folders);
  if (list.empty())
    if (const char* path = std::getenv("PATH")) {
      // The system's list is separated by ":", which FolderList would not split, so it is changed
      // to ";" first. Folders given by the caller are left alone, as their ":" may belong to a
      // drive.
      list = path;
      for (char& c : list)
        if (c == ':') c = ';';
    }
  std::string found;
  for (const std::string& folder : FolderList(list)) {
    const std::string candidate = folder + InText(name);
    if (platform::FileExists(candidate)) {
      // Unlike kvFileSearch, the hit is returned expanded, and the name alone is not tried before
      // the folders.
      found = platform::ExpandPathText(candidate);
      break;
    }
  }
  // A path over 260 characters is returned as empty, the same as not found; one of exactly 260
  // still passes.
  SetOutText(out, found.size() > 260 ? std::string() : found);
}

KV_EXPORT void kvGetTempPath(char** out) { SetOutText(out, platform::IncludeTrailingSlash(platform::TempFolder())); }

KV_EXPORT void kvSHGetFolderPath(char** out, const char* folderName) {
  std::string upper = InText(folderName);
  // Only the letters a to z are raised, which is enough for the table's names and does not depend
  // on the locale.
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const int csidl = FolderNumber(upper);
  // The create flag is combined with the folder number to ask for the folder to be made if it is
  // missing. An unknown name skips the call, and the result stays empty without a lone separator.
  const std::string folder = csidl < 0 ? std::string() : platform::ShellFolderPath(csidl | platform::CSIDL_FLAG_CREATE);
  SetOutText(out, folder.empty() ? std::string() : platform::IncludeTrailingSlash(folder));
}

KV_EXPORT void kvGetCurrentDir(char** out) { SetOutText(out, platform::CurrentFolderText()); }
// The current folder belongs to the whole process, so relative paths used afterwards by any part
// of it resolve against the new one.
KV_EXPORT int32_t kvSetCurrentDir(const char* folder) {
  std::error_code ec;
  fs::current_path(Native(folder), ec);
  return ec ? 0 : 1;
}
KV_EXPORT int32_t kvFileExists(const char* file) { return platform::FileExists(InText(file)) ? 1 : 0; }
KV_EXPORT int32_t kvDirectoryExists(const char* folder) { return platform::DirectoryExists(InText(folder)) ? 1 : 0; }
KV_EXPORT int32_t kvForceDirectories(const char* folder) {
  return Guarded(0, [&] {
    // An empty name is raised as a failure with its own message, inside Guarded, instead of being
    // passed on to the folder creation.
    if (InText(folder).empty()) throw TCallFailure("Unable to create directory");
    return platform::ForceDirectories(InText(folder)) ? 1 : 0;
  });
}
KV_EXPORT int32_t kvRenameFile(const char* oldName, const char* newName) {
  std::error_code ec;
  const fs::path from = Native(oldName), to = Native(newName);
  if (!fs::exists(from, ec) || fs::exists(to, ec)) return 0;  // a move never replaces a file
  fs::rename(from, to, ec);
  return ec ? 0 : 1;
}
KV_EXPORT int32_t kvDeleteFile(const char* file) {
  const fs::path path = Native(file);
  std::error_code ec;
  // Folders and missing files give 0, so this call cannot remove an empty folder, which fs::remove
  // would do.
  if (!fs::is_regular_file(path, ec)) return 0;
  ClearReadOnly(path);
  return fs::remove(path, ec) ? 1 : 0;
}
// Each file goes through kvDeleteFile, so read-only ones are made writable first. A file that
// cannot be deleted does not stop the rest, and the caller is not told about it.
KV_EXPORT void kvDeleteFilesEx(const char* mask, int32_t subfolders) {
  for (const std::string& file : SearchFiles(InText(mask), subfolders != 0)) kvDeleteFile(file.c_str());
}
KV_EXPORT void kvDeleteFiles(const char* mask) { kvDeleteFilesEx(mask, 0); }
KV_EXPORT int32_t kvCopyFile(const char* source, const char* target) { return Copy(source, target, true) ? 1 : 0; }
// Only 1 allows replacing: any other number, -1 or 2 included, refuses an existing target.
KV_EXPORT int32_t kvCopyFileEX(const char* source, const char* target, int32_t overwrite) {
  return Copy(source, target, overwrite == 1) ? 1 : 0;
}

KV_EXPORT int32_t IsDirAccessible(const char* folder) {
  // The folder's text and "temp.000" joined as they stand: the caller ends the folder with its
  // separator. A folder that is missing cannot be written either: -1, as for a refused one.
  const std::string probe = InText(folder) + "temp.000";
  const fs::path native = fs::path(platform::NativePath(probe));
  std::error_code ec;
  if (!fs::is_directory(native.parent_path(), ec)) return -1;
  {
    std::ofstream file(native, std::ios::binary | std::ios::trunc);
    if (!file) return -1;
  }
  fs::remove(native, ec);
  return 1;
}
