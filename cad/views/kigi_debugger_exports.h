#pragma once
// The debugger's exports: what the run-time calls while the drawing's program runs (the
// definitions, records, references and errors it reports) and the queries and controls its
// statements call afterwards.
#include <cstdint>

#include "core/long_string.h"
#include "platform/export.h"

KV_EXPORT void DataDef(int32_t kind, int32_t number, const double* values, const char* programName, int32_t address);
KV_EXPORT void DogDataDef(int32_t page, int32_t offset, int32_t code, int32_t address, int32_t first);
KV_EXPORT int32_t kcadSetObjectPoints(int32_t kind, int32_t page, int32_t offset, int32_t refCode1, int32_t refNumber1,
                                      double x1, double y1, int32_t refCode2, int32_t refNumber2, double x2, double y2);
// `pairs`: ten 48-byte records {code1, number1, x1, y1, code2, number2, x2, y2}.
KV_EXPORT int32_t kcadSetTrsPoints(int32_t page, int32_t offset, const void* pairs);
KV_EXPORT int32_t kcadSetGObjectPoints(int32_t elemCode, int32_t elemNumber, int32_t unused, int32_t page, int32_t offset,
                                       int32_t refCode, int32_t refNumber, double x, double y);
KV_EXPORT void kcadSetFindProgLineMethod(int32_t method);
// The view panel edits a model.
KV_EXPORT uint8_t KcadModelMode();
KV_EXPORT void SetErrMessage(const char* message, const char* origin, int32_t address);
KV_EXPORT uint8_t kcadGetLineNumber(int32_t page, int32_t offset, int32_t* line);
KV_EXPORT int32_t kcadGetLineIndex(int32_t page, int32_t offset);
KV_EXPORT void beforeInspChange();
KV_EXPORT void afterInspChange();
KV_EXPORT int32_t kcadIgnoreLayerCommand();
KV_EXPORT int32_t kcadSetDeleteMode(int32_t mode);
KV_EXPORT void kcadUndoBlock(kv::PLongStr name);
KV_EXPORT void AddLineInModel(kv::PLongStr text, int32_t page, int32_t offset, int32_t code, int32_t first,
                              int32_t second, int32_t third, int32_t fourth, int32_t page2, int32_t offset2,
                              uint8_t update);
KV_EXPORT void DogDataErase(int32_t page, int32_t offset, int32_t unused);
// `objects`: the run-time's tree of the elements the statement used (its tGeomExtElem).
KV_EXPORT void kcadSetGeomObjectPoints(void* objects);
KV_EXPORT int32_t kcadGetGeomElemIndex(int32_t kind, int32_t ordinal, int32_t page, int32_t offset, int32_t* line,
                                       kv::PLongStr* text);
KV_EXPORT int32_t kcadGetGGeomElemIndex(int32_t line, int32_t ordinal, int32_t* defining, int32_t* code, double* p1,
                                        double* p2, double* p3, int32_t* sign);
// The recorded addresses (page, offset pairs) of the lines that depend on a line, as a
// dynamic array the caller frees.
KV_EXPORT void kcadGetDependentElems(int32_t line, void** list);
KV_EXPORT void kcadChangeAddressInProgLines(int32_t oldPage, int32_t oldOffset, int32_t newPage, int32_t newOffset);
KV_EXPORT void kcadDeleteXModel(int32_t line);
// The locks of the element drawn at (page, offset) into the caller's 20 slots (each a 48-byte
// reference, its lock point behind x and y); false outside a project's page.
KV_EXPORT uint8_t kcadGetElemLocks(int32_t page, int32_t offset, void* locks);
KV_EXPORT void kcadSetElemLocks(const void* locks);
KV_EXPORT void kcadNillLocks();
KV_EXPORT uint8_t SetLockShowFlag(uint8_t flag);
// The running library model's parameter values into the run-time's variables.
KV_EXPORT void KCAD_FillVarTab();
// Runs the program when it changed since its last run.
KV_EXPORT void CALLKcadRunProg();
