#pragma once
// The libraries that RUNDLL calls into stay loaded between calls in five scored slots: a hit
// earns 5, every call costs the other slots 1 (down to 1), and a new library replaces the
// lowest-scored slot when all are taken.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

struct TExternalLibSlot {
  std::string Name;
  void* Handle = nullptr;  // nil: a free slot
  int32_t Score = 0;
};

class TExternalLibCache {
 public:
  static constexpr int SlotCount = 5;
  using TLoader = void* (*)(std::string_view name);
  using TFreer = void (*)(void* handle);

  TExternalLibCache(TLoader loader, TFreer freer) : load_(loader), free_(freer) {}

  // The library's handle, loaded when no slot holds it; nil when it cannot be loaded.
  void* Load(std::string_view name);
  // Forgets every slot without freeing (a new run).
  void Clear();
  // Frees every cached library; a failing free does not stop the others.
  void FreeAll();

  const std::array<TExternalLibSlot, SlotCount>& Slots() const { return slots_; }
  std::array<TExternalLibSlot, SlotCount>& Slots() { return slots_; }

 private:
  TLoader load_;
  TFreer free_;
  std::array<TExternalLibSlot, SlotCount> slots_{};
};

// The run-time's cache over the platform's loader. Bare library names are looked for in the
// program's folder first, then where the platform's loader looks (the library folders and
// the system's path, never the current folder); a relative folder is taken from the
// program's folder, and without a program folder such a name is not loaded.
TExternalLibCache& ExternalLibCache();

void* QelLoadExternalLib(std::string_view name);
void QelClearExternalLibs();
void QelFreeExternalLibs();

}  // namespace kv
