#include "platform/system_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

#include "platform/library.h"
#include "platform/terminator.h"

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

void OpenOwnModule(const char* file, const void* anchor, const char* symbol, const char* what, const char* caption,
                   const std::function<bool(void* address)>& take) {
  std::string failures;
  const std::string noTable = std::string("no ") + what + " module entry";
  const void* opened = OpenSystemModule(
      file, anchor, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE, symbol,
      [&](void* address, std::string& why) {
        if (take(address)) return true;
        why = noTable;
        return false;
      },
      failures);
  if (opened) return;
  const std::string text = std::string("The ") + what + " module " + file + " cannot be loaded" +
                           (failures.empty() ? std::string(": not found") : failures);
  FatalError(text.c_str(), caption);
}

}  // namespace kv::platform
