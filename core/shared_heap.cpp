/*
 * Gives the module one table of allocation functions, looked up by name in a replaceable source
 * that defaults to the C heap. The first SharedHeap call runs SharedHeapInit, and through it
 * BorlndmmInstall, which loads the library, binds its exports, puts substitutes in for the
 * optional ones and makes the table current. SharedHeapDone gives the reference back and restores
 * the earlier table. These steps share one HeapState without locking, and a replacement source has
 * to be set before initialisation to be the one that gets bound.
 */
#include "core/shared_heap.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/library_folder.h"
#include "platform/codepage.h"
#include "platform/terminator.h"

namespace kv {
namespace {

std::atomic<int> processHeapModules{0};

// A size of 0 becomes 1 because malloc(0) may return null, which a caller would take for a failed
// allocation. The resize below does the same, since realloc with size 0 may free the block.
void* HeapGetMem(size_t size) { return std::malloc(size ? size : 1); }
int HeapFreeMem(void* block) {
  std::free(block);
  return 0;
}
void* HeapReallocMem(void* block, size_t size) { return std::realloc(block, size ? size : 1); }
void* HeapAllocMem(size_t size) { return std::calloc(size ? size : 1, 1); }
void HeapAddRef() { ++processHeapModules; }
void HeapRelease() { --processHeapModules; }

class ProcessHeap final : public TSharedHeapSource {
 public:
  bool IsLoaded() override { return true; }
  bool Load(std::string_view) override { return true; }
  // The two leak-registration names are not answered here, so with this source BorlndmmInstall
  // falls back to DefaultLeakRegistration for both.
  void* GetProc(std::string_view name) override {
    if (name == kSysGetMem) return reinterpret_cast<void*>(&HeapGetMem);
    if (name == kSysFreeMem) return reinterpret_cast<void*>(&HeapFreeMem);
    if (name == kSysReallocMem) return reinterpret_cast<void*>(&HeapReallocMem);
    if (name == kSysAllocMem) return reinterpret_cast<void*>(&HeapAllocMem);
    if (name == kHeapAddRef) return reinterpret_cast<void*>(&HeapAddRef);
    if (name == kHeapRelease) return reinterpret_cast<void*>(&HeapRelease);
    return nullptr;
  }
};

struct HeapState {
  TSharedHeapSource* source = nullptr;
  bool initialised = false;
  bool loaded = false;
  bool installed = false;
  TMemoryManager previous;
  TMemoryManager current;
  TMemoryManager bound;
  void (*addRef)() = nullptr;
  void (*release)() = nullptr;
  std::string dllPath;
};

// Built on the first call, so it can also be used from static initialisers in other source files.
HeapState& State() {
  static HeapState state;
  return state;
}

TSharedHeapSource& Source() {
  auto& s = State();
  return s.source ? *s.source : ProcessHeapSource();
}

// What the bound library does not export.
void* DefaultAllocMem(size_t size) {
  // Goes through `bound`, not `current`: the block must come from the same library whose FreeMem
  // will later release it.
  void* block = State().bound.GetMem(size);
  if (block) std::memset(block, 0, size);
  return block;
}
bool DefaultLeakRegistration(void*) { return false; }

// The module's own heap, in use until the shared one is installed.
TMemoryManager OwnHeap() {
  return {&HeapGetMem, &HeapFreeMem, &HeapReallocMem, &HeapAllocMem, &DefaultLeakRegistration,
          &DefaultLeakRegistration};
}

[[noreturn]] void LibraryMissing(const std::string& dllPath) {
  const std::string text = platform::FromUtf8("Не найдена критическая библиотека (") + dllPath +
                           platform::FromUtf8(")! Продолжение не возможно!");
  platform::FatalError(text.c_str(), platform::FromUtf8("Критическая ошибка!").c_str(), 666);
}

template <typename Fn>
Fn Bind(std::string_view name) {
  return reinterpret_cast<Fn>(Source().GetProc(name));
}

}  // namespace

TSharedHeapSource& ProcessHeapSource() {
  static ProcessHeap heap;
  return heap;
}

void SetSharedHeapSource(TSharedHeapSource* source) { State().source = source; }

void BorlndmmLoad() {
  auto& s = State();
  if (s.loaded) return;
  // The process heap reports itself loaded, so the registry is read only for a source that is not
  // yet in the process.
  if (Source().IsLoaded()) {
    s.loaded = true;
    return;
  }
  s.dllPath = RegReadStringUserMachine(kProductKey, "DllPath");
  // The folder text is joined to the file name as it stands, with no separator added. The bare
  // name is tried only after the full path fails.
  if (Source().Load(s.dllPath + kMemoryManagerLibrary) || Source().Load(kMemoryManagerLibrary)) {
    s.loaded = true;
    return;
  }
  LibraryMissing(s.dllPath);
}

void BorlndmmInstall() {
  auto& s = State();
  // Before initialisation `current` holds null pointers; filling it first gives `previous` a
  // working table for SharedHeapDone to restore.
  if (!s.initialised) s.current = OwnHeap();
  s.previous = s.current;
  BorlndmmLoad();
  TMemoryManager m;
  m.GetMem = Bind<void* (*)(size_t)>(kSysGetMem);
  m.FreeMem = Bind<int (*)(void*)>(kSysFreeMem);
  m.ReallocMem = Bind<void* (*)(void*, size_t)>(kSysReallocMem);
  // A library without these would fail at the first allocation; it counts as missing.
  if (!m.GetMem || !m.FreeMem || !m.ReallocMem) LibraryMissing(s.dllPath);
  m.AllocMem = Bind<void* (*)(size_t)>(kSysAllocMem);
  if (!m.AllocMem) m.AllocMem = &DefaultAllocMem;
  m.RegisterExpectedMemoryLeak = Bind<bool (*)(void*)>(kSysRegisterLeak);
  m.UnregisterExpectedMemoryLeak = Bind<bool (*)(void*)>(kSysUnregisterLeak);
  // The pair is replaced together even if just one export is missing, so registering and
  // unregistering never go to different implementations.
  if (!m.RegisterExpectedMemoryLeak || !m.UnregisterExpectedMemoryLeak) {
    m.RegisterExpectedMemoryLeak = &DefaultLeakRegistration;
    m.UnregisterExpectedMemoryLeak = &DefaultLeakRegistration;
  }
  s.bound = m;
  s.addRef = Bind<void (*)()>(kHeapAddRef);
  s.release = Bind<void (*)()>(kHeapRelease);
  // Comes after addRef is bound, as BorlndmmAddRef does nothing while that pointer is null.
  // Calling again while installed takes no second reference.
  if (!s.installed) {
    BorlndmmAddRef();
    s.current = m;
    s.installed = true;
  }
}

void BorlndmmAddRef() {
  if (State().addRef) State().addRef();
}

void BorlndmmRelease() {
  if (State().release) State().release();
}

void SharedHeapInit() {
  auto& s = State();
  if (s.initialised) return;
  BorlndmmInstall();
  // Set last because BorlndmmInstall tests this flag to decide whether to start from the module's
  // own heap.
  s.initialised = true;
}

void SharedHeapDone() {
  auto& s = State();
  if (!s.initialised) return;
  if (s.installed) BorlndmmRelease();
  s.current = s.previous;
  s.installed = false;
  // Cleared so that a later initialisation asks the source again, which may have been replaced
  // meanwhile.
  s.loaded = false;
  s.initialised = false;
}

const TMemoryManager& SharedHeap() {
  SharedHeapInit();
  return State().current;
}

bool SharedHeapInstalled() { return State().installed; }

int ProcessHeapModuleCount() { return processHeapModules; }

}  // namespace kv
