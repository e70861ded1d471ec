#pragma once
// A shared module whose functions a program calls through stubs made at build time
// (tools/lazy_module.py): each stub jumps through a slot, and every slot first leads to a
// resolver that loads the module and fills all of them from the module's table. A program
// that never calls one of the functions never loads the module nor the libraries it needs.
#include <cstddef>
#include <cstdint>

namespace kv::platform {

// One module as the generated stubs describe it. The layout is the generator's.
struct TLazyModule {
  const char* File;         // its file name, looked up beside the program and in the library folder
  const char* TableSymbol;  // the module's table: signature, count, then the functions' addresses
  std::uint64_t Signature;  // of the list of functions; the module's table must carry the same
  void** Slots;
  std::uint64_t Count;
  std::uint64_t Loaded;
};

}  // namespace kv::platform

// Loads the module once (the first caller loads, others wait) and fills its slots; a module
// that is missing or does not fit the stubs ends the process with the reason.
extern "C" void KvLoadLazyModule(kv::platform::TLazyModule* module) noexcept;
