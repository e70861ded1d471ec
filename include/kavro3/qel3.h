/* The run-time library libQel3.so of KAVRO 3 for Linux, for programs in C or C++ that load it
 * (link with -lQel3, or look the names up with dlsym).
 *
 * Texts: a long string is a pointer to the first character of a block laid out as
 *
 *     int32_t RefCount;  int32_t Length;  char Text[Length];  char Zero;
 *
 * (KvLongStr points at Text; NULL is the empty text). Texts are Windows-1251. A caller that
 * hands a text in may lay it out itself with RefCount -1, which marks a constant the library
 * never frees nor changes (KvLongStrInit below). A KvLongStr* is the caller's text variable that
 * the call replaces; the text it receives comes from the run-time's heap and stays valid until
 * the process ends.
 *
 * A whole run in one call: KV_Run (a program file) or KV_RunEXE (a program image in memory)
 * starts the run-time, runs the program, stops it and returns; KV_GetInterReturnCode then tells
 * how it ended (2 stopped normally, 3 broken off). A run whose input ran out ends the process
 * with exit code 4. Step by step: KX_StartInterpretator, KX_EnterInterpretator (loads),
 * KX_Call (runs a subroutine or the program), KX_StopInterpretator.
 */
#ifndef KAVRO3_QEL3_H
#define KAVRO3_QEL3_H

#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef char* KvLongStr;

/* Lays `text` out in `block` (sizeof block >= 9 + strlen(text)) as a constant long string and
 * returns it; NULL for an empty text. */
static inline KvLongStr KvLongStrInit(void* block, const char* text) {
  const int32_t length = (int32_t)strlen(text);
  int32_t* head = (int32_t*)block;
  if (length == 0) return NULL;
  head[0] = -1;
  head[1] = length;
  memcpy((char*)(head + 2), text, (size_t)length + 1);
  return (char*)(head + 2);
}

/* The length of a long string (0 for NULL). */
static inline int32_t KvLongStrLength(const char* s) { return s ? ((const int32_t*)s)[-1] : 0; }

/* One operand cell of the interpreter: a tag and eight bytes of payload (10 bytes). */
typedef struct KvOperandCell {
  int16_t Tag;
  uint8_t Payload[8];
} KvOperandCell;

/* A 6-byte real, as stored programs keep numbers. */
typedef struct KvReal48 {
  uint8_t bytes[6];
} KvReal48;

typedef struct KvClassTable KvClassTable;
typedef struct KvNextSub KvNextSub;
typedef void (*KvStepProc)(int32_t pc, int32_t callDepth, int32_t frameCount, const char* subName);

/* Host binding, paths and forms. */
void Call_KAVRO(void* window, uint8_t mode);
void* GetHandle(void);
void KV_Path(KvLongStr* path);
void KV_idePath(KvLongStr* path);
void KV_SetMainForm(void* form);
void KV_SetFocus(void);
void KV_OpenBMP(KvLongStr fileName, void* bitmap);

/* Starting, running and stopping. */
void KX_StartInterpretatorEXE(KvLongStr name, uint8_t runMode, const void* image, int32_t imageSize);
void KX_StartInterpretator(KvLongStr name, uint8_t runMode);
void KX_StartInterpretatorPChar(const char* name, uint8_t runMode);
void KX_EnterInterpretator(void);
void KX_Call(KvLongStr name, uint8_t load);
void KX_StopInterpretator(void);
void KV_Run(KvLongStr name, uint32_t width, uint32_t height);
void KV_RunEXE(KvLongStr name, const void* image, int32_t imageSize);
void KV_RunEXE_Screen(KvLongStr name, const void* image, int32_t imageSize, int32_t width, int32_t height);
void KV_StartDebug(KvLongStr name, uint32_t width, uint32_t height, void* debugger, KvStepProc step);
void KX_GetResolution(int32_t* width, int32_t* height);
int32_t KV_GetInterReturnCode(void);
uint8_t KV_GetEndWork(void);
void ResetEndWork(void);
void KV_BreakQEL(void);
void KV_BreakDebug(void);
void KV_SetWorkMode(int32_t mode);
void* SetWaitNextStep(KvStepProc step);
void KV_ResetOpenKvx(void);

/* Class models and events. */
void KX_LoadModel(KvLongStr name);
void KX_LoadModelPChar(const char* name);
void KX_UnLoadModel(void);
void KX_CallMethod(KvLongStr spec);
void KX_EventMethod(KvLongStr spec);
void KX_EventMethodPChar(const char* spec);
KvClassTable* GetKClassTable(void);

/* Calls into the loaded program. */
void KX_CallKvlSub(KvLongStr name);
int32_t KCADCallSub(void);
void* GetBusQEL(void);
KvNextSub* KV_GetSub(void);

/* The CAD editor's hand-over; the short string is a length byte and its characters. */
void* OpenQEL(KvLongStr name);
void CloseQEL(void);
void KCAD_PutVar(int32_t code, KvReal48 value);
void KCAD_PutStr(int32_t code, const uint8_t* text);

/* Values for a debugger and nested evaluation. */
double KV_GetVar(int32_t code);
void KV_GetStr(KvLongStr* text, int32_t code);
double KV_GetV(int32_t n);
uint8_t KV_GetG(int32_t kind, int32_t n, double* v1, double* v2, double* v3);
void KV_GetNewVar(KvLongStr* text, int32_t type, int32_t index, int32_t module, int32_t offset, int32_t item);
void KV_RunBuff(KvLongStr* text, const KvOperandCell* code, int32_t count, KvOperandCell* value);
void KV_RunKavroCAM(const KvOperandCell* code, int32_t count);

#ifdef __cplusplus
}
#endif

#endif /* KAVRO3_QEL3_H */
