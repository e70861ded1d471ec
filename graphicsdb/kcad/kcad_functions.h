#pragma once
// The CAD editor's functions, bound by name (the editor function table). The run-time works
// alone or inside the CAD editor; inside it, the graphics base and the VEZ statements call
// back into the editor library. Nothing is linked: every entry is found by its exact name,
// may be missing, and is used only when the editor mode flag is set, the library handle is
// there and the entry was found (KcadFunction tests all three before each use).
//
// The library: the handle OpenQEL keeps when the editor started the run-time inside itself,
// else "kcad.dll" of the run-time's own folder (libKCAD.so in the library folder), loaded
// here and freed again at the VEZ module's end in editor mode; the table is emptied then.
#include <cstdint>
#include <string_view>

#include "core/short_string.h"
#include "graphicsdb/format/dog_abi.h"
#include "graphicsdb/format/dog_records.h"

namespace kv {

// In the order the table binds them.
enum class TKcadFn : int {
#define KCAD_NAME(n) n,
#include "graphicsdb/kcad/kcad_names.inc"
#undef KCAD_NAME
  Count
};
inline constexpr int kKcadFunctionCount = static_cast<int>(TKcadFn::Count);
static_assert(kKcadFunctionCount == 101);

// The exact export name of an entry.
const char* KcadFunctionName(TKcadFn fn);

// Signatures the run-time calls (the editor library implements them).
using TKcadVoidFn = void (*)();
using TKcadBoolFn = TDogBool (*)();
using TKcadInt32Fn = int32_t (*)();
using TKcadDoubleFn = double (*)();
using TKcadDogDataEraseFn = void (*)(int32_t page, int32_t offset, int32_t unused);
using TKcadDogDataDefFn = void (*)(int32_t page, int32_t offset, int32_t code, int32_t position, int32_t replace);
using TKcadUndoTruncFn = void (*)(int32_t page, int32_t offset);
using TKcadPathFn = void (*)(PLongStr* path);
// Line style, colour, pressed snap button, layer, 1, ortho mode, font number, font size,
// grid step, font code, font name, a value of the view panel.
using TKcadEnvInfoFn = void (*)(int32_t* lineStyle, int32_t* colour, int32_t* snapButton, int32_t* layer,
                                int32_t* one, int32_t* ortho, int32_t* fontNumber, double* fontSize,
                                double* gridStep, int32_t* fontCode, ShortString* fontName, int32_t* viewValue);

// KCADFind: an element of the editor's geometry equal to the one given (kind 1 a point at
// (x, y)); its values come back in x, y and third.
using TKcadFindFn = TDogBool (*)(int32_t kind, double* x, double* y, double* third, int32_t* index, int32_t* page,
                                 int32_t* offset, int32_t* line);

// The editor mode flag is set and the library is bound.
bool KcadAttached();
// The entry when it may be called now (flag, handle and entry), else null.
void* KcadEntry(TKcadFn fn);
template <typename Fn>
Fn KcadFunction(TKcadFn fn) {
  return reinterpret_cast<Fn>(KcadEntry(fn));
}
// Puts `entry` in the table's place of fn and returns what stood there: a statement unbinds
// an entry for its duration and puts it back.
void* KcadReplaceEntry(TKcadFn fn, void* entry);
// An export of the bound library looked up by name outside the table (null when the
// editor is not attached or lacks it).
void* KcadLookup(const char* name);

// Binds the table from OpenQEL's handle, else from `libraryFile`, loaded here. Without a
// library the table keeps what it had.
void KcadToolsBind(std::string_view libraryFile);
// The VEZ module's end in editor mode: a library loaded here is freed and the table emptied.
void KcadToolsRelease();
// The handle in use (null: none) and whether it was loaded here.
void* KcadLibrary();
bool KcadLoadedHere();

// The editor's notch setting of linear dimensions: 1 when the library or its function is
// missing. Asks the bound library, else the editor library of the library folder for the
// call alone.
bool KcadGetNotch();

// The editor's DXF importer, from the bound library or, without one, from the editor library
// loaded for the call alone; false when there is none or the import failed.
bool KcadStartDxfImport(std::string_view file, int32_t segments, double tolerance, bool dimsAsSets, bool dosText);

// The editor's layer list: a layer record handed over, and the list reloaded for the current
// segment (nothing when the editor lacks them).
void KcadAddLayer(const TDogLayerRecord& layer);
void KcadRefreshLayers();

}  // namespace kv
