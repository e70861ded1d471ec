#pragma once
// The entry points the process-planning libraries take from the run-time library "qel3.dll"
// and the outside document library "jex3r.dll", bound by name when a library is loaded. A
// library that is not there, or a name it lacks, leaves its entry points empty; an export that
// needs an empty one gives its failure value.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/short_string.h"

namespace kv::planning {

struct TQelEntryPoints {
  int32_t (*GetStructFldStr)(int32_t, int32_t, const ShortString*, uint8_t*, int32_t, int32_t) = nullptr;
  int32_t (*GetStructFldInt)(int32_t, int32_t, const ShortString*, int32_t*, int32_t) = nullptr;
  int32_t (*GetStructFldReal)(int32_t, int32_t, const ShortString*, double*, int32_t) = nullptr;
  int32_t (*PutStructFldStr)(int32_t, int32_t, const ShortString*, const ShortString*, int32_t) = nullptr;
  int32_t (*PutStructFldInt)(int32_t, int32_t, const ShortString*, int32_t, int32_t) = nullptr;
  int32_t (*PutStructFldReal)(int32_t, int32_t, const ShortString*, double, int32_t) = nullptr;
  void* KBDE_GetDatabaseHandle = nullptr;
  void* KV_OpenBMP = nullptr;
  void* (*GetHandle)() = nullptr;
  void* GetMessagesFlag = nullptr;
  void* GetVersion = nullptr;
};

// The twelve functions of the outside document library, in their binding order; the helpers
// call the field lists, GetVersion and JEX_GetJexWindowHandle.
struct TJexEntryPoints {
  void* PrintDocWithConfig = nullptr;
  void* PrintDoc = nullptr;
  void* LoadDoc = nullptr;
  void* PrinterSetup = nullptr;
  void* JEX_GetFieldsFromJEXObject = nullptr;
  void* JEX_GetFieldsFromRecord = nullptr;
  void* JEX_GetFieldsFromAbsRecord = nullptr;
  void* GetVersion = nullptr;
  void* JEX_GetJexWindowHandle = nullptr;
  void* PrintKindDialog = nullptr;
  void* PrintDocument = nullptr;
  void* PrintChangePrinter = nullptr;
};

extern TQelEntryPoints Qel;
extern TJexEntryPoints Jex;

// Loads the library by its bare name and fills the entry points that are still empty. A
// handle held from an earlier binding is let go first; the entry points stay as they are.
// The process-planning libraries share these bindings (libKavCommon.so holds them): each binding
// counts one holder, and FreeBindings lets a library go once its last holder is gone.
void BindQel();
void BindJex();
// Lets both libraries go (the document library first), each when no other holder is left.
void FreeBindings();

// The caller's structure fields, through the run-time's accessors: texts are read with at most
// 255 characters and cut to 255 when written. Each gives the accessor's result, 0 when the
// run-time is not bound.
int32_t CallGetStructFldStr(int32_t handle, int32_t row, std::string_view field, std::string& text,
                            int32_t maxLength = 255, int32_t element = 1);
int32_t CallGetStructFldInt(int32_t handle, int32_t row, std::string_view field, int32_t& value,
                            int32_t element = 1);
int32_t CallGetStructFldReal(int32_t handle, int32_t row, std::string_view field, double& value,
                             int32_t element = 1);
int32_t PutStructFldLStr(int32_t handle, int32_t row, std::string_view field, std::string_view text,
                         int32_t element = 1);
int32_t CallPutStructFldInt(int32_t handle, int32_t row, std::string_view field, int32_t value,
                            int32_t element = 1);
int32_t CallPutStructFldReal(int32_t handle, int32_t row, std::string_view field, double value,
                             int32_t element = 1);

// A value of a field as the exports carry it: none, a whole number or truth, a floating value
// (dates too), or a text.
using TFieldValue = std::variant<std::monostate, int32_t, double, std::string>;

// Writes the value through the path of its kind; none writes nothing. True when a field was
// written (the accessor's result nonzero in its low byte).
bool PutStructFldVariant(int32_t handle, int32_t row, std::string_view field, const TFieldValue& value,
                         int32_t element = 1);

}  // namespace kv::planning
