#pragma once
// The run-time's functions the editor calls, bound by name from libQel3.so when the editor
// starts; an entry the process lacks stays null and its call is skipped.
#include <cstdint>

#include "core/long_string.h"
#include "core/real48.h"
#include "core/short_string.h"
#include "graphicsdb/format/dog_records.h"
#include "platform/library.h"

namespace kv::cad {

struct TKcadRuntime {
  void* (*OpenQEL)(char* name) = nullptr;  // the name is a shared long string
  void (*CloseQEL)() = nullptr;
  void* (*GetBusQEL)() = nullptr;
  uint8_t (*SetKCADFlag)(uint8_t flag) = nullptr;
  // The graphics base's and the geometric processor's links to the editor library.
  void (*KcadToolsIni)() = nullptr;
  void (*kcadToolsOnGPS)() = nullptr;
  void (*DogStart)() = nullptr;
  void (*DogStop)() = nullptr;
  void (*Close1)() = nullptr;
  void (*SetKGRView)(int32_t kind) = nullptr;
  void (*SetWindSize)(int32_t width, int32_t height) = nullptr;
  void (*ResetEndWork)() = nullptr;
  void (*KV_idePath)(char** path) = nullptr;
  void (*GetCommand)(int32_t type, const void* data, uint32_t length) = nullptr;
  void (*SetFntTab)(TDogFontTable table) = nullptr;
  uint8_t (*KcadCalcExpression)(ShortString* text) = nullptr;
  // The graphics base: a record appended (bytes 0..high) at its address; a record deleted.
  void (*AddRecord)(const uint8_t* bytes, int32_t high, int32_t* page, int32_t* offset) = nullptr;
  void (*deleteRecordFromAddr)(uint8_t undo, int32_t page, int32_t offset) = nullptr;

  // The record cursor (the undo files, the origin of a segment).
  void (*GetBuff)(void* dest) = nullptr;
  void (*GetBuffByAdr)(void* dest, int32_t page, int32_t offset) = nullptr;
  void (*PutBuff)(const void* src, int32_t offset) = nullptr;
  uint8_t (*GetBaseAdr)(int32_t* page, int32_t* offset, uint8_t* code) = nullptr;
  int32_t (*SizeRecord)() = nullptr;
  void (*GetData1)(int32_t page) = nullptr;
  uint8_t (*SetNextRecord)() = nullptr;
  void (*GetSegmHeader)(int32_t page, TDogSegmentHeader* header) = nullptr;
  void (*SetSegmEnd)() = nullptr;
  void (*GetBaseInfo)(ShortString* dest, int32_t maxLength, int32_t* segment) = nullptr;
  void (*copyRecordFromAddr)(uint8_t undo, int32_t page, int32_t offset, uint8_t report, int32_t* done,
                             int32_t* code, int32_t* outPage, int32_t* outOffset) = nullptr;
  int32_t (*getElemCode)(int32_t page, int32_t offset) = nullptr;
  TDogFontTable* (*GetFntTab)(TDogFontTable* dest) = nullptr;
  // The segment's extents, measured (OutSegmToKCAD with 1, 1) and read back.
  struct TWindow {
    uint8_t Use = 0;
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  };
  void (*OutSegmToKCAD)(uint8_t shell, uint8_t measureOnly, int32_t layer, TWindow window) = nullptr;
  void (*GetShell)(double* xMin, double* yMin, double* xMax, double* yMax) = nullptr;
  void (*CorrectShell)(Real48 xMin, Real48 yMin, Real48 xMax, Real48 yMax) = nullptr;
  // The drawing written as DXF from a template, the editor's geometry and the graphics kinds chosen.
  int32_t (*doExportDXF)(const ShortString* file, const ShortString* templ, uint8_t useWindow, double x1, double y1,
                         double x2, double y2, int32_t decimals, uint8_t points, int32_t pointsColour, uint8_t circles,
                         int32_t circlesColour, uint8_t contours, int32_t contoursColour, const uint8_t* kinds) = nullptr;
  // The find filters of type, line, colour and layer (256-bit sets).
  void (*setFilters)(const uint8_t* type, const uint8_t* line, const uint8_t* colour, const uint8_t* layer) = nullptr;
  // A segment's records removed.
  void (*ClearSegm)(int32_t segment) = nullptr;
  // The paged base closed (compacted when asked) and opened again.
  int32_t (*baseClose)(uint8_t upgrade, int32_t key) = nullptr;
  uint8_t (*OpenOldBase)(const ShortString* name) = nullptr;
  // The open paged base has no element.
  uint8_t (*BaseIsEmpty)() = nullptr;
  // The caught circles: five 32-byte entries (first byte non-zero while used, the point as
  // doubles at 8 and 16); a slot 1..5 cleared.
  void (*getCatchedCircles)(void* dest) = nullptr;
  void (*qelDimDownCatchedCircle)(int32_t slot) = nullptr;
  // Search, active set, keys.
  void (*ResetFindRange)() = nullptr;
  void (*BreakFinded)() = nullptr;
  void (*ResetActiveSetNum)() = nullptr;
  void (*DrawActiveSet)() = nullptr;
  // The current segment's graphics up to an address (the active set left out when asked).
  void (*ShowTillAdr)(int32_t page, int32_t offset, uint8_t skipActive) = nullptr;
  void (*saveActSet)() = nullptr;
  void (*kcadSetReturnKey)() = nullptr;
  void (*continueWriteBlock)(double x, double y) = nullptr;
  void (*MDOWN)(uint8_t button, uint8_t shift, int32_t x, int32_t y) = nullptr;
  // The snap search at a point (32-byte snap set, the caught point out) and what it caught.
  uint8_t (*callFindInBase)(const uint8_t* set, double x, double y, double* outX, double* outY, uint8_t skipActive,
                            int32_t rangePage, int32_t rangeOffset) = nullptr;
  uint8_t (*getCathedElem)(int32_t* kind, int32_t* code, int32_t* page, int32_t* offset) = nullptr;
  // Runs: a program or library function for the editor, broken by KV_BreakQEL.
  void (*ExecuteKVL)(PLongStr name, PLongStr module, PLongStr parameters, int32_t width, int32_t height) = nullptr;
  void (*KV_BreakQEL)() = nullptr;
  uint8_t (*SetKCADInspFlag)(uint8_t flag) = nullptr;
};

// Where an entry of the run-time (or of another library the editor calls into) is found. A
// program that carries the run-time itself (kvrun, a host, a test) exports its functions.
enum class TEntrySource {
  Library,              // the library's only
  HostFirst,            // the executable's export, else the library's
  HostFirstNotEditors,  // the same, but an export of the editor's own module of that name
                        // (GetCommand) is not the run-time's
};
// Null when neither has it (or `library` is null and the host has none).
void* KcadEntry(platform::HMODULE library, const char* name, TEntrySource source);
template <class F>
void KcadBind(platform::HMODULE library, F& entry, const char* name, TEntrySource source) {
  entry = reinterpret_cast<F>(KcadEntry(library, name, source));
}

// Binds the table (again) from the loaded run-time library.
const TKcadRuntime& KcadBindRuntime();
const TKcadRuntime& KcadRuntime();
// The table itself, for a test that puts its own functions in (after the editor started).
TKcadRuntime& KcadRuntimeTable();

}  // namespace kv::cad
