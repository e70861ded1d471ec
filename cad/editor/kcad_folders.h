#pragma once
// The editor's folders, fixed once when the editor starts (KcadInitEditor) and held for the
// library's life. Every one ends with a separator ('/', as the system's path texts do).
//
//   KcadLibraryDir   folder of the editor library itself
//   KcadProgramDir   folder of the running program; from StartDebug the registry value
//                    "ExecutablePath" of HKCU "Software\Kavro Technology\KavroCAD"
//   KcadIdeDir       the run-time's development folder, else KcadLibraryDir
//   KcadProjectsDir  documents + "Проекты KavroCAD"
//   KcadConfDir      application data + "KAVRO Technology/KavroCAD/Version 3/"
//   KcadBlocksDir    KcadConfDir + "Blocks/"
//
// A folder that is missing is made (silently). The projects folder of an embedded editor (and
// of model mode) falls back to KcadProgramDir instead; the configuration chain and the blocks
// folder are made for every editor, so that no settings file lands beside the executable.
#include <string>
#include <string_view>

namespace kv::cad {

struct TKcadFolders {
  std::string LibraryDir, ProgramDir, IdeDir, ProjectsDir, ConfDir, BlocksDir;
};

// The folders the editor works with (filled by KcadInitFolders).
TKcadFolders& KcadFolders();

// Appends a separator unless the text ends with one.
std::string KcadIncludeBackslash(std::string_view folder);

// Where the folders come from: what the process and the user's shell folders say.
struct TKcadFolderSources {
  std::string LibraryDir;    // the library's own folder
  std::string ProgramDir;    // the program's folder
  std::string IdeDir;        // KV_idePath, may be empty
  std::string DocumentsDir;  // the personal documents shell folder
  std::string AppDataDir;    // the roaming application-data shell folder
};

// Steps 1 to 5 of the start: the six folders by the create-or-fall-back rule. `standalone`
// creates a missing projects folder; `fromStartDebug` reads the program folder from the
// registry.
TKcadFolders KcadInitFolders(const TKcadFolderSources& sources, bool standalone, bool fromStartDebug);

// The program folder model mode uses: the registry value, or `programDir` when the key
// cannot be opened or holds no value (an empty program folder would send every relative
// file of the editor to the current folder).
std::string KcadReadExecutablePath(std::string_view programDir);

// Step 6: the default files of the library folder that the configuration folder lacks are
// copied there. The library folder may be shared by every user, so nothing is deleted in it.
// Nothing happens when the configuration folder is the program folder.
void KcadCopyDefaultFiles(const TKcadFolders& folders);

// The sources of the running process (the library's folder, the shell folders).
TKcadFolderSources KcadProcessFolderSources();

}  // namespace kv::cad
