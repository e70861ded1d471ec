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

// Record access that leaves the store's position as it was.
KV_EXPORT int32_t getElemCode(int32_t page, int32_t offset);
KV_EXPORT void getCut(kv::TDogCut* buffer, int32_t page, int32_t offset);
KV_EXPORT void getArc(kv::TDogArc* buffer, int32_t page, int32_t offset);
KV_EXPORT void getCircle(kv::TDogCrk* buffer, int32_t page, int32_t offset);
KV_EXPORT void getBox(kv::TDogBox* buffer, int32_t page, int32_t offset);
KV_EXPORT void getKont(kv::kontElems* elements, int32_t page, int32_t offset);

// The editor function table.
KV_EXPORT void KcadToolsIni();
