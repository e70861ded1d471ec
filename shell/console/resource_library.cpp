#include "shell/console/resource_library.h"

#include <memory>
#include <string>

#include "core/library_folder.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace kv {
namespace {

struct TState {
  bool tried = false;
  std::unique_ptr<platform::TResourceBundle> bundle;
};

TState& State() {
  static TState state;
  return state;
}

}  // namespace

const platform::TResourceBundle* ResourceLibrary() {
  TState& s = State();
  if (!s.tried) {
    s.tried = true;
    const std::string file = GetDllPath(kResourceLibraryName) + kResourceLibraryName;
    auto bundle = std::make_unique<platform::TResourceBundle>();
    if (bundle->Open(platform::NativePath(file))) s.bundle = std::move(bundle);
  }
  return s.bundle.get();
}

void CheckResourceLibrary() {
  if (!ResourceLibrary())
    platform::MessageBox("\xce\xf8\xe8\xe1\xea\xe0! \xcd\xe5 \xed\xe0\xe9\xe4\xe5\xed\xe0 ROZOZAZA.DLL!", "",
                         platform::MB_OK | platform::MB_ICONERROR);
}

void ResetResourceLibrary() { State() = TState{}; }

}  // namespace kv
