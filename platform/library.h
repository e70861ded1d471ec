#pragma once
// Libraries loaded by their Windows names over dlopen. "Qel3.DLL" (or "Qel3", or
// "KavroCAM.EXE") stands for the file "libQel3.so": the ".dll" or ".exe" extension is dropped,
// the base name keeps the letter case it is given in, and when no file of exactly that name
// is in the folder, one whose name differs only in letter case is taken. A name that already
// ends in ".so" is used as it is.
//
// A name with a folder ("C:\K\borlndmm.dll", "/opt/kavro/Qel3.dll"; "\" and "/" both
// separate) is looked for in that folder only. A bare name is looked for in the folders given
// to AddLibrarySearchFolder, then in the running executable's folder, then beside the library
// that holds this code, and last through the system's own search (which never includes the
// current folder). Names are Windows-1251 texts.
#include <filesystem>
#include <string>
#include <string_view>

namespace kv::platform {

using HMODULE = void*;

// "Qel3.DLL" -> "libQel3.so".
std::string LinuxLibraryName(std::string_view windowsName);

// The file LoadLibrary would open for the name, empty when there is none (the system's own
// search is not looked into).
std::filesystem::path FindLibraryFile(std::string_view windowsName);

// Null when the library cannot be found or loaded (LastLibraryError says why). Every load
// adds a reference that FreeLibrary takes back.
HMODULE LoadLibrary(std::string_view windowsName);
// The library when it is already loaded in the process, without adding a reference.
HMODULE GetModuleHandle(std::string_view windowsName);
// An export of the library itself, never one of the libraries it needs (null then); on the
// executable's module, any name of the process.
void* GetProcAddress(HMODULE module, const char* name);
bool FreeLibrary(HMODULE module);
std::string LastLibraryError();

// A folder looked into for bare names before the executable's own.
void AddLibrarySearchFolder(const std::filesystem::path& folder);
void ClearLibrarySearchFolders();

// The file of the module (executable or shared library) that holds the code or data at
// `address`; empty when none does.
std::filesystem::path ModuleFileOf(const void* address);
// The running executable's file.
std::filesystem::path ExecutableFile();
// The running executable as a module, for GetProcAddress of its own exports (the host's).
HMODULE ExecutableModule();

}  // namespace kv::platform
