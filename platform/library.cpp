/*
 * Turns a Windows library name into a file and hands it to the dynamic linker. A name is split
 * into folder and base, the base becomes a Linux file name, and that is matched in the one folder
 * or in the list of search folders. Loading and the lookup of a loaded module share this search,
 * and for bare names both can go on to the system's own. The added folders are shared by all
 * threads under one mutex, while the last error is kept per thread.
 */
#include "platform/library.h"

#include <mutex>
#include <vector>

#include <dlfcn.h>
#include <link.h>
#include <sys/auxv.h>

#include "platform/codepage.h"
#include "platform/ansi_text.h"

namespace kv::platform {
namespace {

// A static inside a function is made at first use, so a call from another file's static
// initializer also finds it ready.
std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::vector<std::filesystem::path>& SearchFolders() {
  static std::vector<std::filesystem::path> folders;
  return folders;
}

// A successful load does not clear the text, so it is meaningful only right after a failed one on
// the same thread.
std::string& LastError() {
  static thread_local std::string error;
  return error;
}

bool EndsWithText(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && AnsiSameText(s.substr(s.size() - suffix.size()), suffix);
}

struct SplitName {
  std::string folder;  // Windows-1251, with its separator; empty for a bare name
  std::string base;
};

// "C:\K\a.dll" gives "C:\K\" and "a.dll". A name that ends in a separator gives an empty base,
// which FindLibraryFile rejects.
SplitName Split(std::string_view name) {
  const size_t sep = name.find_last_of("\\/");
  if (sep == std::string_view::npos) return {std::string(), std::string(name)};
  return {std::string(name.substr(0, sep + 1)), std::string(name.substr(sep + 1))};
}

std::filesystem::path NativeFolder(std::string_view folder) {
  std::string utf8 = ToUtf8(folder);
  for (auto& c : utf8)
    if (c == '\\') c = '/';
  return utf8.empty() ? std::filesystem::path(".") : std::filesystem::path(utf8);
}

// The file of that name in the folder, else one that differs only in letter case.
std::filesystem::path FindInFolder(const std::filesystem::path& folder, const std::string& linuxName) {
  std::error_code ec;
  const auto exact = folder / ToUtf8(linuxName);
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  // A missing or unreadable folder sets ec instead of throwing, so the loop does not run and the
  // result is empty. Of several names that differ in case, the first the directory yields wins.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = FromUtf8(it->path().filename().string());
    if (AnsiSameText(entry, linuxName) && std::filesystem::is_regular_file(it->path(), ec)) return it->path();
  }
  return {};
}

std::vector<std::filesystem::path> BareNameFolders() {
  std::vector<std::filesystem::path> folders;
  {
    // The list is copied so that the slow search of the disk runs without the mutex.
    std::lock_guard guard(Lock());
    folders = SearchFolders();
  }
  folders.push_back(ExecutableFile().parent_path());
  // This function's own address identifies the module the code was linked into.
  folders.push_back(ModuleFileOf(reinterpret_cast<const void*>(&BareNameFolders)).parent_path());
  return folders;
}

}  // namespace

std::string LinuxLibraryName(std::string_view windowsName) {
  std::string base = Split(windowsName).base;
  if (EndsWithText(base, ".so")) return base;
  // Both extensions are four characters long, so one cut serves either.
  if (EndsWithText(base, ".dll") || EndsWithText(base, ".exe")) base.resize(base.size() - 4);
  return "lib" + base + ".so";
}

std::filesystem::path FindLibraryFile(std::string_view windowsName) {
  const SplitName split = Split(windowsName);
  if (split.base.empty()) return {};
  const std::string linuxName = LinuxLibraryName(split.base);
  if (!split.folder.empty()) return FindInFolder(NativeFolder(split.folder), linuxName);
  for (const auto& folder : BareNameFolders()) {
    // An empty folder joined with the name would be a relative path, and so a search of the
    // current folder.
    if (folder.empty()) continue;
    if (auto found = FindInFolder(folder, linuxName); !found.empty()) return found;
  }
  return {};
}

HMODULE LoadLibrary(std::string_view windowsName) {
  const auto file = FindLibraryFile(windowsName);
  void* handle = nullptr;
  if (!file.empty()) {
    // RTLD_NOW makes an unresolved symbol fail here and not at a later call; RTLD_LOCAL keeps the
    // exports from resolving symbols of libraries loaded afterwards.
    handle = dlopen(std::filesystem::absolute(file).c_str(), RTLD_NOW | RTLD_LOCAL);
  } else if (Split(windowsName).folder.empty() && !Split(windowsName).base.empty()) {
    // The system's search: a name without "/" never reaches the current folder.
    handle = dlopen(ToUtf8(LinuxLibraryName(windowsName)).c_str(), RTLD_NOW | RTLD_LOCAL);
  } else {
    LastError() = "library not found: " + ToUtf8(windowsName);
    return nullptr;
  }
  if (!handle) {
    // dlerror clears its text as it returns it, so it is called once and the result kept.
    const char* why = dlerror();
    LastError() = why ? why : "library not loaded";
  }
  return handle;
}

HMODULE GetModuleHandle(std::string_view windowsName) {
  void* handle = nullptr;
  const auto file = FindLibraryFile(windowsName);
  if (!file.empty()) handle = dlopen(std::filesystem::absolute(file).c_str(), RTLD_NOW | RTLD_NOLOAD);
  // Unlike LoadLibrary, this tries the system's name even when a file was found but is not loaded.
  if (!handle && Split(windowsName).folder.empty() && !Split(windowsName).base.empty())
    handle = dlopen(ToUtf8(LinuxLibraryName(windowsName)).c_str(), RTLD_NOW | RTLD_NOLOAD);
  // The probe took a reference of its own; the library stays loaded by its other holders.
  if (handle) dlclose(handle);
  return handle;
}

void* GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name) return nullptr;
  dlerror();
  void* address = dlsym(module, name);
  // A library's exports are its own: the dynamic linker also looks through the libraries it
  // needs, which a library's name never reaches. The executable stands for the process (the
  // host's exports are its body's, libkv_host.so).
  if (!address || module == ExecutableModule()) return address;
  link_map* own = nullptr;
  link_map* holder = nullptr;
  Dl_info info{};
  // When the owner of either side cannot be determined, the address is returned unchecked.
  if (dlinfo(module, RTLD_DI_LINKMAP, &own) != 0 ||
      !dladdr1(address, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP))
    return address;
  // Asked for malloc, a library that merely needs libc gets null: dlsym finds the address, but its
  // holder is libc.
  return holder == own ? address : nullptr;
}

bool FreeLibrary(HMODULE module) { return module && dlclose(module) == 0; }

std::string LastLibraryError() { return LastError(); }

void AddLibrarySearchFolder(const std::filesystem::path& folder) {
  std::lock_guard guard(Lock());
  // The order of adding is the order of searching, and a repeated folder keeps its first place.
  for (const auto& f : SearchFolders())
    if (f == folder) return;
  SearchFolders().push_back(folder);
}

void ClearLibrarySearchFolders() {
  std::lock_guard guard(Lock());
  SearchFolders().clear();
}

std::filesystem::path ModuleFileOf(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return {};
  std::error_code ec;
  // The executable's own entry may be its bare argv[0] name.
  Dl_info exeInfo{};
  // The program headers lie inside the executable's image, so their load base tells whether the
  // address belongs to it.
  const auto* exeHeaders = reinterpret_cast<const void*>(getauxval(AT_PHDR));
  if (exeHeaders && dladdr(exeHeaders, &exeInfo) && info.dli_fbase == exeInfo.dli_fbase) return ExecutableFile();
  auto path = std::filesystem::weakly_canonical(info.dli_fname, ec);
  return ec ? std::filesystem::path(info.dli_fname) : path;
}

std::filesystem::path ExecutableFile() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : path;
}

HMODULE ExecutableModule() {
  static void* const handle = dlopen(nullptr, RTLD_NOW);
  return handle;
}

}  // namespace kv::platform
