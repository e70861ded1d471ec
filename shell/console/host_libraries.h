#pragma once
// The host libraries the console takes functions from: the launcher (grid hooks, its edit
// control) and the document and report libraries. Each is loaded from the library folder on
// first use and kept loaded while its functions may be called, until FreeHostLibraries.
namespace kv {

enum class THostLibrary { Launcher, Jex, Jex3r };

// "KavroX3.DLL", "JEX3.DLL", "JEX3R.DLL".
const char* HostLibraryName(THostLibrary which);
// The named export of the library; nullptr when the library or the function is missing.
void* HostProc(THostLibrary which, const char* name);
void FreeHostLibraries();

}  // namespace kv
