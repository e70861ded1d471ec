#include "runtime/calls/lib_cache.h"

#include "platform/library.h"
#include "platform/paths.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/interpreter_state.h"

namespace kv {

void* TExternalLibCache::Load(std::string_view name) {
  ErrorContext = " (\xe1\xe8\xe1\xeb\xe8\xee\xf2\xe5\xea\xe0:" + std::string(name) + ")";
  int hit = -1;
  for (int k = 0; k < SlotCount; ++k)
    if (slots_[k].Handle && slots_[k].Name == name) {
      hit = k;
      break;
    }
  if (hit < 0) {
    void* handle = load_ ? load_(name) : nullptr;
    if (!handle) return nullptr;
    for (int k = 0; k < SlotCount; ++k)
      if (slots_[k].Handle == handle) {
        // The same library under another name: keep one reference.
        if (free_) free_(handle);
        hit = k;
        break;
      }
    if (hit < 0) {
      int slot = -1;
      for (int k = 0; k < SlotCount && slot < 0; ++k)
        if (!slots_[k].Handle) slot = k;
      if (slot < 0) {
        slot = 0;
        for (int k = 1; k < SlotCount; ++k)
          if (slots_[k].Score < slots_[slot].Score) slot = k;
        try {
          if (free_) free_(slots_[slot].Handle);
        } catch (...) {
        }
      }
      slots_[slot] = TExternalLibSlot{std::string(name), handle, 5};
      for (int k = 0; k < SlotCount; ++k)
        if (k != slot && slots_[k].Score > 1) --slots_[k].Score;
      return handle;
    }
  }
  slots_[hit].Score += 5;
  for (int k = 0; k < SlotCount; ++k)
    if (k != hit && slots_[k].Score > 1) --slots_[k].Score;
  return slots_[hit].Handle;
}

void TExternalLibCache::Clear() {
  for (auto& s : slots_) s = TExternalLibSlot{};
}

void TExternalLibCache::FreeAll() {
  for (auto& s : slots_) {
    if (s.Handle) {
      try {
        if (free_) free_(s.Handle);
      } catch (...) {
      }
    }
    s.Handle = nullptr;
    s.Score = 0;
  }
}

namespace {

void* PlatformLoad(std::string_view name) {
  std::string text(name);
  if (!platform::IsAbsolutePathText(text)) {
    bool hasFolder = false;
    for (char c : text) hasFolder = hasFolder || platform::IsPathDelimiter(c);
    // A relative folder never means the current one: without a program folder it means none.
    if (ProgramFolder.empty()) {
      if (hasFolder) return nullptr;
    } else {
      const std::string inProgramFolder = platform::IncludeTrailingSlash(ProgramFolder) + text;
      if (hasFolder || !platform::FindLibraryFile(inProgramFolder).empty()) text = inProgramFolder;
    }
  }
  return platform::LoadLibrary(text);
}

void PlatformFree(void* handle) { platform::FreeLibrary(handle); }

}  // namespace

TExternalLibCache& ExternalLibCache() {
  static TExternalLibCache cache(PlatformLoad, PlatformFree);
  return cache;
}

void* QelLoadExternalLib(std::string_view name) { return ExternalLibCache().Load(name); }
void QelClearExternalLibs() { ExternalLibCache().Clear(); }
void QelFreeExternalLibs() { ExternalLibCache().FreeAll(); }

}  // namespace kv
