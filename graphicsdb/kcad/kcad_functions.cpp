/*
 * Keeps one table of function pointers into the editor library, filled by name when a library is
 * bound and read through KcadEntry before each use. The handle is either borrowed from
 * EditorLibrary or loaded here, and gLoadedHere records which, so that only a reference taken here
 * is freed. Lookups pass through LiveHandle first, which drops the table once a borrowed handle no
 * longer matches EditorLibrary. The notch query and the DXF import can also load the library for a
 * single call, leaving the table alone.
 */
#include "graphicsdb/kcad/kcad_functions.h"

#include <cstring>
#include <string>

#include "core/library_folder.h"
#include "core/long_string.h"
#include "graphicsdb/kcad/kcad_layer_words.h"
#include "platform/export.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"

namespace kv {
namespace {

// Built from the same list as TKcadFn, so one index serves the enum, this array and gEntries.
constexpr const char* kNames[kKcadFunctionCount] = {
#define KCAD_NAME(n) #n,
#include "graphicsdb/kcad/kcad_names.inc"
#undef KCAD_NAME
};

void* gHandle = nullptr;
bool gLoadedHere = false;
void* gEntries[kKcadFunctionCount] = {};

std::string EditorLibraryFile() { return WithTrailingDelimiter(platform::ModuleFolder()) + "kcad.dll"; }

// The handle bound, unless it was the editor's own and the editor has let the run-time go
// (CloseQEL freed it): then the table is empty.
void* LiveHandle() {
  // A borrowed handle is stale as soon as EditorLibrary differs from it, whether null or another
  // library; the old entries would point into code that may be unloaded.
  if (gHandle && !gLoadedHere && gHandle != EditorLibrary) {
    gHandle = nullptr;
    for (void*& e : gEntries) e = nullptr;
  }
  return gHandle;
}

}  // namespace

const char* KcadFunctionName(TKcadFn fn) {
  const int i = static_cast<int>(fn);
  return i >= 0 && i < kKcadFunctionCount ? kNames[i] : "";
}

bool KcadAttached() { return ApIInsideCad != 0 && LiveHandle() != nullptr; }

void* KcadEntry(TKcadFn fn) {
  const int i = static_cast<int>(fn);
  if (!KcadAttached() || i < 0 || i >= kKcadFunctionCount) return nullptr;
  return gEntries[i];
}

void* KcadReplaceEntry(TKcadFn fn, void* entry) {
  const int i = static_cast<int>(fn);
  // Attachment is not tested, so null can mean a bad index or a slot that was already empty.
  if (i < 0 || i >= kKcadFunctionCount) return nullptr;
  void* old = gEntries[i];
  gEntries[i] = entry;
  return old;
}

void* KcadLookup(const char* name) {
  return KcadAttached() ? platform::GetProcAddress(gHandle, name) : nullptr;
}

void KcadToolsBind(std::string_view libraryFile) {
  void* handle = nullptr;
  bool here = false;
  if (EditorLibrary) {
    handle = EditorLibrary;
  } else {
    handle = platform::LoadLibrary(libraryFile);
    here = handle != nullptr;
  }
  if (!handle) return;
  // One reference of our own at most: a new binding drops the one the last binding took.
  if (gLoadedHere && gHandle) platform::FreeLibrary(gHandle);
  gHandle = handle;
  gLoadedHere = here;
  // An export that is not found leaves null in its slot, overwriting any earlier pointer.
  for (int i = 0; i < kKcadFunctionCount; ++i) gEntries[i] = platform::GetProcAddress(handle, kNames[i]);
}

void KcadToolsRelease() {
  if (gLoadedHere && gHandle) {
    platform::FreeLibrary(gHandle);
    gHandle = nullptr;
    gLoadedHere = false;
    for (void*& e : gEntries) e = nullptr;
  }
}

void* KcadLibrary() { return LiveHandle(); }
bool KcadLoadedHere() { return gLoadedHere; }

bool KcadGetNotch() {
  using Fn = TDogBool (*)();
  // Unlike KcadEntry, this does not ask for the editor mode flag.
  void* handle = LiveHandle() ? gHandle : EditorLibrary;
  if (handle) {
    auto f = reinterpret_cast<Fn>(platform::GetProcAddress(handle, "KCADGetNotch"));
    return f ? f() != 0 : true;
  }
  void* own = platform::LoadLibrary(EditorLibraryFile());
  if (!own) return true;
  auto f = reinterpret_cast<Fn>(platform::GetProcAddress(own, "KCADGetNotch"));
  // The answer is taken before the library is freed, because f points into it.
  const bool notch = f ? f() != 0 : true;
  platform::FreeLibrary(own);
  return notch;
}

bool KcadStartDxfImport(std::string_view file, int32_t segments, double tolerance, bool dimsAsSets, bool dosText) {
  using Fn = TDogBool (*)(PLongStr file, int32_t segments, double tolerance, TDogBool dims, TDogBool dos);
  PLongStr name = LongStrNew(file);
  bool ok = false;
  if (auto bound = KcadFunction<Fn>(TKcadFn::forQEL_StartDXFImport)) {
    ok = bound(name, segments, tolerance, dimsAsSets, dosText) != 0;
  } else if (void* own = platform::LoadLibrary(EditorLibraryFile())) {
    // Bound for this call alone.
    if (auto f = reinterpret_cast<Fn>(platform::GetProcAddress(own, "forQEL_StartDXFImport")))
      ok = f(name, segments, tolerance, dimsAsSets, dosText) != 0;
    platform::FreeLibrary(own);
  }
  LongStrRelease(name);
  return ok;
}

void KcadAddLayer(const TDogLayerRecord& layer) {
  // The record goes by value as 24 four-byte words.
  auto add = KcadFunction<void (*)(TKcadLayerWords)>(TKcadFn::addLayerToKcad);
  if (!add) return;
  // Zeroed first, so the bytes past the record's end go over as 0.
  TKcadLayerWords w{};
  std::memcpy(w.Bytes, &layer, sizeof layer);
  add(w);
}

void KcadRefreshLayers() {
  if (auto refresh = KcadFunction<TKcadVoidFn>(TKcadFn::kcadRefreshLayers)) refresh();
}

}  // namespace kv

KV_EXPORT void KcadToolsIni() {
  try {
    kv::KcadToolsBind(kv::EditorLibraryFile());
  } catch (...) {
  }
}
