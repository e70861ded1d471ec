#pragma once
// Where the system's libraries lie, and the product key of the registry it is read from.
// Folder texts are Windows-1251 and end with a path delimiter, since callers append file
// names to them; folders found on this machine end with "/", a folder from the registry keeps
// the delimiter it was stored with.
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace kv {

inline constexpr char kProductKey[] = "\\Software\\Kavro Technology\\KAVRO 3";

// The REG_SZ value ValueName of Key (given with a leading backslash, which is dropped) under
// RootKey, without its terminating zero; empty when the key or value is missing, empty, or
// of another type.
std::string RegReadString(std::string_view Key, std::string_view ValueName, platform::HKEY RootKey);
// The current user's value, else the local machine's.
std::string RegReadStringUserMachine(std::string_view Key, std::string_view ValueName);

// The executable's folder when FileName exists there, else the module's library folder.
std::string GetDllPath(std::string_view FileName);
// `KavroIDEPath` of the local machine; a non-empty answer is kept for later calls.
std::string GetKavroIDEPath();

// The module's library folder. The host sets it with InitHostLibraryFolder at start (the
// registry's `DllPath`, else the executable's folder); anywhere else it is the folder of the
// module's own file, found on first use.
const std::string& LibraryFolder();
// The host's library folder by that rule, leaving the module's as it is: a host keeps its own.
std::string HostLibraryFolder();
void InitHostLibraryFolder();
void InitModuleLibraryFolder();
// A program that carries the run-time inside itself (a runner, a test) names the folder.
void SetLibraryFolder(std::string folder);

// A folder text with a trailing delimiter ("/" added when it has none).
std::string WithTrailingDelimiter(std::string folder);

}  // namespace kv
