#include "shell/console/host_libraries.h"

#include <string>

#include "core/library_folder.h"
#include "platform/library.h"

namespace kv {
namespace {

struct TSlot {
  bool tried = false;
  platform::HMODULE module = nullptr;
};

TSlot gSlots[3];

TSlot& SlotOf(THostLibrary which) { return gSlots[static_cast<int>(which)]; }

}  // namespace

const char* HostLibraryName(THostLibrary which) {
  switch (which) {
    case THostLibrary::Launcher: return "KavroX3.DLL";
    case THostLibrary::Jex: return "JEX3.DLL";
    case THostLibrary::Jex3r: return "JEX3R.DLL";
  }
  return "";
}

void* HostProc(THostLibrary which, const char* name) {
  TSlot& s = SlotOf(which);
  if (!s.tried) {
    s.tried = true;
    const char* file = HostLibraryName(which);
    s.module = platform::LoadLibrary(GetDllPath(file) + file);
  }
  return s.module ? platform::GetProcAddress(s.module, name) : nullptr;
}

void FreeHostLibraries() {
  for (TSlot& s : gSlots) {
    if (s.module) platform::FreeLibrary(s.module);
    s = TSlot{};
  }
}

}  // namespace kv
