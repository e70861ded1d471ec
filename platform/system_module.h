#pragma once
// The modules of the system that are loaded on first use (the editors, kvrun's Qt objects):
// looked for beside the library or program that holds the caller's copy of the platform, then
// in the library folder beside that folder, then in the build's library folder.
#include <functional>
#include <string>

namespace kv::platform {

// Opens the first such module file that loads and whose `symbol` `accept` takes (told the
// symbol's address; false with its reason in `why`), and returns
// that address, the module staying loaded. Null when none does, with `failures` saying why,
// one line per file tried (empty: no file was found). `anchor` is any address in the caller's
// copy of the platform; `flags` those of dlopen.
void* OpenSystemModule(const char* file, const void* anchor, int flags, const char* symbol,
                       const std::function<bool(void* address, std::string& why)>& accept,
                       std::string& failures);

// The table of a module of the platform's own that a process cannot do without once it asks
// for it: its entry `symbol` (of type Table*()) gives it. A module that cannot be loaded ends
// the process with a message ("The <what> module <file> cannot be loaded ...", titled
// `caption`).
template <class Table>
const Table* LoadOwnModule(const char* file, const void* anchor, const char* symbol, const char* what,
                           const char* caption) {
  const Table* table = nullptr;
  OpenOwnModule(file, anchor, symbol, what, caption, [&table](void* address) {
    table = reinterpret_cast<const Table* (*)()>(address)();
    return table != nullptr;
  });
  return table;
}
// What LoadOwnModule stands on: `take` is told the entry's address and says whether it gave a
// table; it returns only when one did.
void OpenOwnModule(const char* file, const void* anchor, const char* symbol, const char* what, const char* caption,
                   const std::function<bool(void* address)>& take);

// The build's library folder, the last place looked in; null in a build that names none.
const char* BuildModuleFolder();

}  // namespace kv::platform
