#include "cad/editor/kcad_folders.h"

#include "core/file_helpers.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace kv::cad {

namespace {

bool EndsWithSeparator(std::string_view s) { return !s.empty() && (s.back() == '/' || s.back() == '\\'); }

// A folder that exists stays; a missing one is made (standalone) or replaced by the program
// folder. The result ends with a separator.
std::string Settle(const std::string& folder, bool standalone, const std::string& programDir) {
  if (!platform::DirectoryExists(folder)) {
    if (standalone) platform::ForceDirectories(folder);
    else return programDir;
  }
  return KcadIncludeBackslash(folder);
}

}  // namespace

TKcadFolders& KcadFolders() {
  static TKcadFolders folders;
  return folders;
}

std::string KcadIncludeBackslash(std::string_view folder) {
  std::string s(folder);
  if (!EndsWithSeparator(s)) s += '/';
  return s;
}

TKcadFolders KcadInitFolders(const TKcadFolderSources& sources, bool standalone, bool fromStartDebug) {
  TKcadFolders f;
  f.LibraryDir = KcadIncludeBackslash(sources.LibraryDir);
  f.ProgramDir = KcadIncludeBackslash(fromStartDebug ? KcadReadExecutablePath(sources.ProgramDir) : sources.ProgramDir);
  f.IdeDir = KcadIncludeBackslash(sources.IdeDir.empty() ? f.LibraryDir : sources.IdeDir);
  f.ProjectsDir = Settle(KcadIncludeBackslash(sources.DocumentsDir) + platform::FromUtf8("Проекты KavroCAD"), standalone,
                         f.ProgramDir);
  // The settings, desk, undo and print files are the user's, whoever started the editor: the
  // program's folder may be shared or not writable, and a host's settings would mix with them.
  f.ConfDir = Settle(KcadIncludeBackslash(sources.AppDataDir) + "KAVRO Technology", true, f.ProgramDir);
  f.ConfDir = Settle(f.ConfDir + "KavroCAD", true, f.ProgramDir);
  f.ConfDir = Settle(f.ConfDir + "Version 3", true, f.ProgramDir);
  f.BlocksDir = Settle(f.ConfDir + "Blocks", true, f.ProgramDir);
  return f;
}

std::string KcadReadExecutablePath(std::string_view programDir) {
  if (auto key = platform::RegistryKey::Open(platform::HKEY_CURRENT_USER, "Software\\Kavro Technology\\KavroCAD",
                                             platform::KEY_READ))
    if (auto value = key->ReadString("ExecutablePath"); value && !value->empty()) return KcadIncludeBackslash(*value);
  return KcadIncludeBackslash(programDir);
}

void KcadCopyDefaultFiles(const TKcadFolders& folders) {
  if (folders.ConfDir == folders.ProgramDir) return;
  for (const char* name : {"kcad.dsk", "kcad33.ini", "kcad33tool.ini", "default.ini"}) {
    const std::string target = folders.ConfDir + name, source = folders.LibraryDir + name;
    if (!platform::FileExists(target) && platform::FileExists(source)) CopyFileBlocks(source, target);
  }
}

TKcadFolderSources KcadProcessFolderSources() {
  TKcadFolderSources s;
  s.LibraryDir = platform::ModuleFolder();
  s.ProgramDir = platform::ExecutableFolder();
  s.DocumentsDir = platform::SpecialFolderPath(platform::CSIDL_PERSONAL);
  s.AppDataDir = platform::SpecialFolderPath(platform::CSIDL_APPDATA);
  return s;
}

}  // namespace kv::cad
