#pragma once
// The graphics base's exports, as the CAD editor library and the drafting extension call
// them (the calling rules are in dog_abi.h). Addresses are (page, offset) pairs; a negative
// part, a page the base does not hold or an offset outside its page makes a call do nothing.
#include <cstdint>

#include "core/short_string.h"
#include "graphicsdb/format/dog_abi.h"
#include "graphicsdb/format/dog_records.h"
#include "platform/export.h"

// The paged record store.
KV_EXPORT void GetData1(int32_t page);
KV_EXPORT uint8_t SetNextRecord();
KV_EXPORT void SetSegmEnd();
KV_EXPORT void EndSegment();
KV_EXPORT void AddRecord(const uint8_t* bytes, int32_t high, int32_t* page, int32_t* offset);
KV_EXPORT int32_t SizeRecord();
KV_EXPORT void SetPointer(int32_t page, int32_t offset);
KV_EXPORT uint8_t GetBaseAdr(int32_t* page, int32_t* offset, uint8_t* code);
KV_EXPORT uint8_t GetCodeByAdr(int32_t page, int32_t offset, uint8_t* code);
KV_EXPORT void GetBuff(void* dest);
KV_EXPORT void GetBuffByAdr(void* dest, int32_t page, int32_t offset);
KV_EXPORT void PutBuff(const void* src, int32_t offset);
KV_EXPORT void PutCurrentBuffer();
KV_EXPORT void GetSegmHeader(int32_t page, kv::TDogSegmentHeader* header);
KV_EXPORT void PutSegmHeader(int32_t page, kv::TDogSegmentHeader header);
KV_EXPORT void CorrectShell(kv::Real48 xMin, kv::Real48 yMin, kv::Real48 xMax, kv::Real48 yMax);
KV_EXPORT void GetBaseInfo(kv::ShortString* dest, int32_t maxLength, int32_t* segment);
KV_EXPORT kv::TDogBool getExtLayers(kv::TDogLayerRecord* dest);
KV_EXPORT kv::TDogBool saveLayer(kv::TDogLayerRecord layer);
KV_EXPORT kv::TDogBool saveLayers(const kv::TDogLayerRecord* table);
KV_EXPORT kv::TDogBool DogLayerUsable(int32_t n);
KV_EXPORT kv::TDogBool BaseIsEmpty();
KV_EXPORT void TruncBase(int32_t page, int32_t offset);
KV_EXPORT void SetInsertModelFlag(kv::TDogBool flag);
KV_EXPORT void TruncDogBase();
KV_EXPORT void deleteRecord(kv::TDogBool undo);
KV_EXPORT void deleteRecordFromAddr(kv::TDogBool undo, int32_t page, int32_t offset);
KV_EXPORT void deleteRecordsInRange(kv::TDogBool undo, int32_t page1, int32_t offset1, int32_t page2,
                                    int32_t offset2);
KV_EXPORT void copyRecordFromAddr(kv::TDogBool undo, int32_t page, int32_t offset, kv::TDogBool report,
                                  int32_t* done, int32_t* code, int32_t* outPage, int32_t* outOffset);
KV_EXPORT void Close1();

// Base start and stop.
KV_EXPORT void DogStart();
KV_EXPORT void DogStop();
KV_EXPORT int32_t baseClose(uint8_t upgrade, int32_t key);
KV_EXPORT void SetFontSize(int32_t n);

// Segments, the font table and compaction.
KV_EXPORT int32_t MakeSegm(int32_t parent, int32_t* created, const kv::ShortString* name);
KV_EXPORT int32_t RenSegm(int32_t segment, const kv::ShortString* name);
KV_EXPORT kv::TDogBool SubSegmExists(int32_t segment);
KV_EXPORT int32_t DeleteSegm(int32_t segment);
KV_EXPORT void ClearSegm(int32_t segment);
KV_EXPORT kv::TDogFontTable* GetFntTab(kv::TDogFontTable* dest);
KV_EXPORT void SetFntTab(kv::TDogFontTable table);
KV_EXPORT int32_t comprBase(const kv::ShortString* name, uint8_t upgrade, int32_t key);
// The base switched to a file (an XML graphics base: its scratch base and the XML base).
KV_EXPORT kv::TDogBool OpenOldBase(const kv::ShortString* name);

// Record access that leaves the store's position as it was.
KV_EXPORT int32_t getElemCode(int32_t page, int32_t offset);
KV_EXPORT void getCut(kv::TDogCut* buffer, int32_t page, int32_t offset);
KV_EXPORT void getArc(kv::TDogArc* buffer, int32_t page, int32_t offset);
KV_EXPORT void getCircle(kv::TDogCrk* buffer, int32_t page, int32_t offset);
KV_EXPORT void getBox(kv::TDogBox* buffer, int32_t page, int32_t offset);
KV_EXPORT void getKont(kv::kontElems* elements, int32_t page, int32_t offset);
// The record's description for the editor's drawing panel; empty for codes without one.
KV_EXPORT void qelGetObjInfo(kv::PLongStr* result, int32_t page, int32_t offset);

// The model header of that id in the current segment, copied into a page-sized buffer: the
// buffer, or null (page and offset -1) when the segment has none.
KV_EXPORT void* GetModelHeader(int32_t id, void* record, int32_t* page, int32_t* offset);

// The editor function table.
KV_EXPORT void KcadToolsIni();

// The output layer's shell and text width.
KV_EXPORT void PointShell(kv::Real48 x, kv::Real48 y);
KV_EXPORT void ArcShell(kv::Real48 cx, kv::Real48 cy, kv::Real48 xs, kv::Real48 ys, kv::Real48 xe, kv::Real48 ye,
                        kv::Real48 radius);
// The text as a zero-ended UTF-16 string.
KV_EXPORT double TextWidth(const char16_t* text, uint8_t font, kv::Real48 height);

// Drawing records, and the segment output.
KV_EXPORT void Draw_elem(uint8_t mode, int32_t colour, void* info);
KV_EXPORT void ReDrawElement();
KV_EXPORT void DOG_DRAW(int32_t page, int32_t offset, int32_t colour, int32_t mode, int32_t* code, void* info);
KV_EXPORT void DrawCut(const void* record, uint8_t mode, int32_t colour);
KV_EXPORT void DrawBox(const void* record, uint8_t mode, int32_t colour);
KV_EXPORT void BaseOut();
KV_EXPORT void baseBmpOut();
KV_EXPORT int32_t calcBaseOut();
KV_EXPORT void ShowFromAdr(int32_t page, int32_t offset, uint8_t fit, uint8_t points);
KV_EXPORT void ShowTillAdr(int32_t page, int32_t offset, uint8_t skipActive);
KV_EXPORT void ShowRange(int32_t pageFrom, int32_t offsetFrom, int32_t pageTo, int32_t offsetTo, int32_t colour,
                         uint8_t mode, int32_t* code, void* info);
KV_EXPORT void DrawActiveSet();
KV_EXPORT void showBlockBase();
KV_EXPORT void GetShell(double* xMin, double* yMin, double* xMax, double* yMax);
KV_EXPORT void SetSolidBrush();
KV_EXPORT uint8_t GetClearFlag();
KV_EXPORT uint8_t GetLoopFlag();
KV_EXPORT uint8_t GetLoopExitFlag();
KV_EXPORT uint8_t GetHatchExistsFlag();
KV_EXPORT void SetClearFlag(uint8_t flag);
KV_EXPORT void SetLoopFlag(uint8_t flag);
KV_EXPORT void SetLoopExitFlag(uint8_t flag);
KV_EXPORT void SetHatchExistsFlag(uint8_t flag);

// Seed hatches and their cut lists.
KV_EXPORT kv::TDogBool DrawHatch(kv::TDogHatch hatch, uint8_t mode, int32_t colour);
KV_EXPORT int32_t quantityHatch();
KV_EXPORT int32_t getCurHatchNumber();
KV_EXPORT kv::TDogBool HCuts_KillAll();
KV_EXPORT void HCuts_Hide(int32_t page, int32_t offset);
KV_EXPORT void HCuts_Trunc(int32_t page, int32_t offset);
KV_EXPORT void GenAllHatch();
KV_EXPORT void GenHatchFromAdr(int32_t page, int32_t offset);
KV_EXPORT void setMessagesFlag(uint8_t flag);
