#pragma once
// The exports of libKavroTP.so, after the export convention of
// planning/common/export_convention.h. Besides these the module carries copies of the common
// library's string, file, date and process helpers under their names
// (planning/common/common_exports.h).
#include <cstdint>

#include "platform/export.h"

extern "C" {

// Files from the rows of a selection into a folder: 1 when a content was written, 0 when none,
// -1 on a failure (after a warning box). The Ex form works on the program's numbered database.
KV_EXPORT int32_t BLOBtoFileEx(int32_t database, const char* sql, const char* folder);
KV_EXPORT int32_t BLOBtoFile(int32_t handle, const char* sql, const char* folder);
// One file (zipped when `zip`) into the blob parameter FILE_ of a statement: 1, or -1.
KV_EXPORT int32_t FiletoBLOBEx(int32_t database, int32_t zip, const char* sql, const char* file);
KV_EXPORT int32_t FiletoBLOB(int32_t handle, int32_t zip, const char* sql, const char* file);

}  // extern "C"

// Exchange with plug-in libraries (planning/module/exchange.h).
extern "C" {
KV_EXPORT int32_t ExportTPObjectsEx(const char* alias, const char* selection, const char* plugin, uint8_t options);
KV_EXPORT int32_t ExportTPObjects(int32_t handle, const char* selection, const char* plugin);
KV_EXPORT int32_t kvExportTPObjectsEx(int32_t handle, int32_t options, const char* selection, const char* plugin);
KV_EXPORT int32_t ExportImportTPObjects(int32_t handle, const char* selection, const char* plugin);
KV_EXPORT int32_t ImportKvKonstr(int32_t handle, const char* plugin);
KV_EXPORT void DestroyTPObjectList();
KV_EXPORT int32_t GetTPObjectListCount();
KV_EXPORT int32_t MapObjectToStruct(int32_t handle, int32_t number);
KV_EXPORT void GetObjectAttrValue(char** out, int32_t number, const char* code);
KV_EXPORT void GetLinkAttrValue(char** out, int32_t number, int32_t link, const char* code);
KV_EXPORT void GetLinkObjectAttrValue(char** out, int32_t number, int32_t link, const char* code);
}
