#pragma once
// The console's exports: hosts choose where the console lives and hand it their keys and
// mouse; the CAD editor and the drafting extension take surfaces for printing and metafiles.
// Surfaces, panels, menus and controls pass as the objects' addresses.
#include <cstdint>

#include "platform/export.h"

// Set-up and hosts.
KV_EXPORT void ApIInit();
KV_EXPORT void ApIClose();
KV_EXPORT void SetKGRView(int32_t kind);
KV_EXPORT void SetQelForKavroX(void* window);
KV_EXPORT void SetQelForJex(void* window);
KV_EXPORT void SetQelForJex3r(void* window);
KV_EXPORT void SetWindSize(int32_t width, int32_t height);
KV_EXPORT void GetKavroPanel(void** view, void** textPanel, void** popupMenu);
KV_EXPORT void ChangeAutoPopupMenu(void** control, void** popupMenu, bool attach);
KV_EXPORT void CreateAppEvents(void** events);
// Copies the module table to `destination` and answers the table's address.
KV_EXPORT void* GetSysTools(void* destination);

// Keys and mouse of hosts (QEL... from the launcher, D... and M... from the CAD editor).
KV_EXPORT void QELKeyDown(uint16_t* key, uint8_t shift);
KV_EXPORT void QELKeyUp(uint16_t* key, uint8_t shift);
KV_EXPORT void QELKeyPress(char* character);
KV_EXPORT void QELKeyPsevdoDown(uint8_t key, uint8_t shift, uint8_t waiting);
KV_EXPORT void ResetKey();
KV_EXPORT void DKeyDown(uint16_t* key, uint8_t shift);
KV_EXPORT void DKeyUp(uint16_t* key, uint8_t shift);
KV_EXPORT void DKeyPress(char* character);
KV_EXPORT void MDOWN(uint8_t button, uint8_t shift, int32_t x, int32_t y);
KV_EXPORT void MUp(uint8_t button, uint8_t shift, int32_t x, int32_t y);
KV_EXPORT void MMOVE(uint8_t shift, int32_t x, int32_t y);

// The CAD editor's, printing and metafile surfaces.
KV_EXPORT void ApIInit_KCAD();
KV_EXPORT void* GetKcadGr();
KV_EXPORT void* GetKcadTr();
KV_EXPORT void* GetPrintGr();
KV_EXPORT void* GetPrintTr();
KV_EXPORT void* GetWMFGr();
KV_EXPORT void ApIInit_Print();
// A name (Windows-1251) starts a metafile of that size for that file; an empty one writes it.
KV_EXPORT void QELSwithToWMF(void* view, const char* fileName, int32_t height, int32_t width);
KV_EXPORT void QELSetMOVE(void* view);
KV_EXPORT void* SetGRtoPrinter(void* view);
KV_EXPORT void* RestoreGR();
// Inside the CAD editor; the editor's object inspector. The run-time defines them
// (runtime/vm/console.cpp), since the graphics base reads the flags.
KV_EXPORT uint8_t SetKCADFlag(uint8_t flag);
KV_EXPORT uint8_t SetKCADInspFlag(uint8_t flag);
