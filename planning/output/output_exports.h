#pragma once
// The module's imports, its printing and its style manager, after the export convention of
// planning/common/export_convention.h.
#include <cstdint>

#include "platform/export.h"

extern "C" {

// Parts-list rows into the caller's structure: the rows written, -1 on a failure.
KV_EXPORT int32_t ImportTechnoPro(int32_t handle, const char* databaseFile);
KV_EXPORT int32_t ImportAVS(int32_t handle, const char* tableFile);
// A drawing through the first drawing-import library that loads: its result, -1 when none did.
KV_EXPORT int32_t AcadImport(const char* file, const char* text);
// The sketch-import settings in `iniFile`: 1 after OK, 0 after Cancel, -1 on a failure.
KV_EXPORT int32_t EskizImportProp(const char* iniFile, const char* ignored);
// Visible="1"/"0" on the dialog description's elements from the metadata's methods.
KV_EXPORT void SetNormTPDlgElementsVisible(const char* xmlFile);

// The print dialog over `count` rows of the structure.
KV_EXPORT void PrintPrj(int32_t handle, int32_t count);
// The PDF options: 1 with the path and both modes, 0 (path empty, modes untouched) otherwise.
KV_EXPORT int32_t GetPDFPrintOtions(char** path, uint8_t* fileMode, uint8_t* scaleMode);

// The style manager over the style file: 1 with the style chosen, 0 otherwise.
KV_EXPORT int32_t kvStyleManager(const char* iniFile, char** styleName, int32_t* scope);

}  // extern "C"
