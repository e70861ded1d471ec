#pragma once
// The shared heap: every module of the process allocates its shared texts and blocks from one
// memory manager, so memory allocated in one module may be kept, resized and freed in another.
//
// The manager comes from the memory-manager library "borlndmm.dll", bound by the names of its
// exports. On Linux all modules of a process already share one C heap, so the default source
// of that library is the process heap itself: it counts as loaded and answers the allocate,
// free, resize and zero-filled-allocate names over malloc, free, realloc and calloc, and
// counts the modules using it. A test puts a source of its own in, to watch the loading order
// or make the library go missing (the process then ends with exit code 666).
#include <cstddef>
#include <string_view>

namespace kv {

inline constexpr char kMemoryManagerLibrary[] = "borlndmm.dll";
inline constexpr char kSysGetMem[] = "@Borlndmm@SysGetMem$qqri";
inline constexpr char kSysFreeMem[] = "@Borlndmm@SysFreeMem$qqrpv";
inline constexpr char kSysReallocMem[] = "@Borlndmm@SysReallocMem$qqrpvi";
inline constexpr char kSysAllocMem[] = "@Borlndmm@SysAllocMem$qqri";
inline constexpr char kSysRegisterLeak[] = "@Borlndmm@SysRegisterExpectedMemoryLeak$qqrpi";
inline constexpr char kSysUnregisterLeak[] = "@Borlndmm@SysUnregisterExpectedMemoryLeak$qqrpi";
inline constexpr char kHeapAddRef[] = "@Borlndmm@HeapAddRef$qqrv";
inline constexpr char kHeapRelease[] = "@Borlndmm@HeapRelease$qqrv";

struct TMemoryManager {
  void* (*GetMem)(size_t size) = nullptr;
  int (*FreeMem)(void* block) = nullptr;  // 0 on success
  void* (*ReallocMem)(void* block, size_t size) = nullptr;
  void* (*AllocMem)(size_t size) = nullptr;  // zero-filled
  bool (*RegisterExpectedMemoryLeak)(void* block) = nullptr;
  bool (*UnregisterExpectedMemoryLeak)(void* block) = nullptr;
};

// Where the memory-manager library is found and bound.
class TSharedHeapSource {
 public:
  virtual ~TSharedHeapSource() = default;
  // The library is already in the process.
  virtual bool IsLoaded() = 0;
  // Loads it by that name (a folder and file name, or the bare name); true on success.
  virtual bool Load(std::string_view fileName) = 0;
  // The export of that name, null when it has none.
  virtual void* GetProc(std::string_view name) = 0;
};

// The process's own heap as the library (the default source).
TSharedHeapSource& ProcessHeapSource();
// Null puts the process heap back. The source must outlive its use.
void SetSharedHeapSource(TSharedHeapSource* source);

// Module initialisation and finalisation of the heap hook. Initialisation runs once (also on
// first use of SharedHeap); a missing library, or one without the allocate, free and resize
// exports, shows "Не найдена критическая библиотека (<DllPath>)! Продолжение не возможно!"
// and ends the process with exit code 666 (which a Linux parent sees as 666 & 0xFF = 154).
void SharedHeapInit();
void SharedHeapDone();
// The bound library (loads it when the module has not yet).
void BorlndmmLoad();
// Binds the library's functions and installs them as the module's memory manager.
void BorlndmmInstall();
void BorlndmmAddRef();
void BorlndmmRelease();

// The module's memory manager.
const TMemoryManager& SharedHeap();
bool SharedHeapInstalled();

// The process heap's count of modules using it (HeapAddRef less HeapRelease).
int ProcessHeapModuleCount();

}  // namespace kv
