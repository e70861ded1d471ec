#pragma once
// The editor library's exports, with the signatures the run-time's editor table calls.
#include <cstdint>

#include "core/long_string.h"
#include "platform/export.h"
#include "platform/message_loop.h"

// Start, show, stop and free the editor.
KV_EXPORT void Call_KCAD(void* host, int32_t standalone);
KV_EXPORT void StartDebug(const char* text, const char* commandLine, int32_t flag);
KV_EXPORT void Free_KCAD();
KV_EXPORT void KCAD_Visible(int32_t flag);
KV_EXPORT int32_t KcadTerminate();
KV_EXPORT void KX_Close();
KV_EXPORT void ApplicationOnMessage(kv::platform::TMsg& msg, bool& handled);
KV_EXPORT int32_t kcadMessageDlg(kv::PLongStr text, uint8_t type, uint16_t buttons, int32_t helpContext);
KV_EXPORT int32_t GetButtonState(kv::PLongStr caption, int32_t number, int32_t mode);
KV_EXPORT void GetCommand(int32_t type, const void* data, int32_t length);

// The drawing's geometry for the run-time: an element equal to the one given, a free element
// number (types 14-17: the view panel's statement counters), the lower bound of free numbers.
KV_EXPORT uint8_t KCADFind(int32_t type, double* x, double* y, double* third, int32_t* index, int32_t* page,
                           int32_t* offset, int32_t* line);
KV_EXPORT int32_t KCADFindFreeInd(int32_t type, int32_t* index);
KV_EXPORT void kcadSetFreeInd(int32_t type, int32_t index);

// True: this editor is of generation 3.
KV_EXPORT bool kcadIs33();

// The live settings the run-time reads.
KV_EXPORT double KCADGetGridStep();
KV_EXPORT int32_t KCADGetDigPastPoint();
KV_EXPORT int32_t KCADGetActiveCol();
KV_EXPORT int32_t KCADGetCatchCol();
KV_EXPORT int32_t kcadGetBackColor();
KV_EXPORT uint8_t KCADGetNotch();
KV_EXPORT uint8_t KCADGetArrowsProp();
KV_EXPORT uint8_t KCADGetBMPOutDown();
