#pragma once
// The exported run-time API of libQel3.so. Texts are long strings of the shared heap
// (core/long_string.h) unless a zero-terminated (PChar) or ShortString form is named; a
// `PLongStr*` is the caller's string variable, which the call replaces (releasing what it
// held). No exception leaves an export.
#include <cstdint>

#include "core/long_string.h"
#include "core/real48.h"
#include "platform/export.h"
#include "runtime/image/operand_cell.h"

namespace kv {
class TClassTable;
struct TNextSub;
}  // namespace kv

// A procedure the interpreter calls between statements while it steps for a debugger.
using TKvStepProc = void (*)(int32_t pc, int32_t callDepth, int32_t frameCount, const char* subName);

extern "C" {

// Host binding, paths and forms.
KV_EXPORT void Call_KAVRO(void* window, uint8_t mode);
KV_EXPORT void* GetHandle();
KV_EXPORT void KV_Path(kv::PLongStr* path);
KV_EXPORT void KV_idePath(kv::PLongStr* path);
KV_EXPORT void KV_SetMainForm(void* form);
KV_EXPORT void KV_SetFocus();
// Bitmap: a kv::platform::TBitmap.
KV_EXPORT void KV_OpenBMP(kv::PLongStr fileName, void* bitmap);

// Starting, running and stopping.
KV_EXPORT void KX_StartInterpretatorEXE(kv::PLongStr name, uint8_t runMode, const void* image, int32_t imageSize);
KV_EXPORT void KX_StartInterpretator(kv::PLongStr name, uint8_t runMode);
KV_EXPORT void KX_StartInterpretatorPChar(const char* name, uint8_t runMode);
KV_EXPORT void KX_EnterInterpretator();
KV_EXPORT void KX_Call(kv::PLongStr name, uint8_t load);
KV_EXPORT void KX_StopInterpretator();
KV_EXPORT void KV_Run(kv::PLongStr name, uint32_t width, uint32_t height);
KV_EXPORT void KV_RunEXE(kv::PLongStr name, const void* image, int32_t imageSize);
KV_EXPORT void KV_RunEXE_Screen(kv::PLongStr name, const void* image, int32_t imageSize, int32_t width,
                                int32_t height);
KV_EXPORT void KV_StartDebug(kv::PLongStr name, uint32_t width, uint32_t height, void* debugger, TKvStepProc step);
KV_EXPORT void KX_GetResolution(int32_t* width, int32_t* height);
KV_EXPORT int32_t KV_GetInterReturnCode();
KV_EXPORT uint8_t KV_GetEndWork();
KV_EXPORT void ResetEndWork();
KV_EXPORT void KV_BreakQEL();
KV_EXPORT void KV_BreakDebug();
KV_EXPORT void KV_SetWorkMode(int32_t mode);
KV_EXPORT void* SetWaitNextStep(TKvStepProc step);
KV_EXPORT void KV_ResetOpenKvx();

// Class models and events.
KV_EXPORT void KX_LoadModel(kv::PLongStr name);
KV_EXPORT void KX_LoadModelPChar(const char* name);
KV_EXPORT void KX_UnLoadModel();
KV_EXPORT void KX_CallMethod(kv::PLongStr spec);
KV_EXPORT void KX_EventMethod(kv::PLongStr spec);
KV_EXPORT void KX_EventMethodPChar(const char* spec);
KV_EXPORT kv::TClassTable* GetKClassTable();

// Calls into the loaded program.
KV_EXPORT void KX_CallKvlSub(kv::PLongStr name);
KV_EXPORT int32_t KCADCallSub();
KV_EXPORT void* GetBusQEL();
KV_EXPORT kv::TNextSub* KV_GetSub();

// The CAD editor's hand-over. The ShortString is its length byte and characters.
KV_EXPORT void* OpenQEL(kv::PLongStr name);
KV_EXPORT void CloseQEL();
KV_EXPORT void KCAD_PutVar(int32_t code, kv::Real48 value);
KV_EXPORT void KCAD_PutStr(int32_t code, const uint8_t* text);

// Values for the debugger and nested evaluation.
KV_EXPORT double KV_GetVar(int32_t code);
KV_EXPORT void KV_GetStr(kv::PLongStr* text, int32_t code);
KV_EXPORT double KV_GetV(int32_t n);
KV_EXPORT uint8_t KV_GetG(int32_t kind, int32_t n, double* v1, double* v2, double* v3);
KV_EXPORT void KV_GetNewVar(kv::PLongStr* text, int32_t type, int32_t index, int32_t module, int32_t offset,
                            int32_t item);
KV_EXPORT void KV_RunBuff(kv::PLongStr* text, const kv::TOperandCell* code, int32_t count, kv::TOperandCell* value);
KV_EXPORT void KV_RunKavroCAM(const kv::TOperandCell* code, int32_t count);

}  // extern "C"
