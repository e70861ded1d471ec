#include "platform/system_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

#include "platform/library.h"

namespace kv::platform {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Candidates(const char* file, const void* anchor) {
  std::vector<fs::path> out;
  if (const fs::path holder = ModuleFileOf(anchor); !holder.empty()) {
    const fs::path folder = holder.parent_path();
    out.push_back(folder / file);
    out.push_back(folder.parent_path() / "lib" / file);
  }
  if (const char* build = BuildModuleFolder()) out.push_back(fs::path(build) / file);
  return out;
}

}  // namespace

void* OpenSystemModule(const char* file, const void* anchor, int flags, const char* symbol,
                       const std::function<bool(void* address, std::string& why)>& accept,
                       std::string& failures) {
  for (const fs::path& path : Candidates(file, anchor)) {
    std::error_code ec;
    if (!fs::exists(path, ec)) continue;
    void* handle = dlopen(path.c_str(), flags);
    if (!handle) {
      failures += std::string("\n") + dlerror();
      continue;
    }
    void* address = dlsym(handle, symbol);
    if (!address) {
      failures += "\n" + path.string() + ": no " + symbol;
      continue;
    }
    std::string why;
    if (accept(address, why)) return address;
    failures += "\n" + path.string() + ": " + why;
  }
  return nullptr;
}

}  // namespace kv::platform
