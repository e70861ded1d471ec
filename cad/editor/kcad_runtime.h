#pragma once
// The run-time's functions the editor calls, bound by name from libQel3.so when the editor
// starts; an entry the process lacks stays null and its call is skipped.
#include <cstdint>

#include "core/short_string.h"
#include "graphicsdb/format/dog_records.h"

namespace kv::cad {

struct TKcadRuntime {
  void* (*OpenQEL)(char* name) = nullptr;  // the name is a shared long string
  void (*CloseQEL)() = nullptr;
  void* (*GetBusQEL)() = nullptr;
  uint8_t (*SetKCADFlag)(uint8_t flag) = nullptr;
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
};

// Binds the table (again) from the loaded run-time library.
const TKcadRuntime& KcadBindRuntime();
const TKcadRuntime& KcadRuntime();

}  // namespace kv::cad
