#pragma once
// The paged record store: one 4096-byte work page and a position in it, over two bases
// (base 1, the drawing worked on; base 2, the source of a segment copy), with appends that
// chain pages, deletes that leave fillers, and the record functions the CAD editor and the
// drafting extension call (store_exports.cpp).
//
// Invariants:
//   0 <= Offset <= 4095 while a page is loaded (CurrentPage >= 0);
//   every record the store reads or writes lies inside the work page (DogRecordFits);
//   CurrentPage <= kDogMaxPage: pages are int16 in references, so page 32768 is never made; a
//     record or segment that needs it is not made, the base stays whole and the run-time
//     error is BaseIoError ("Ошибка чтения или записи базы");
//   a continuation always names a page above its own, so every walk ends.
// The file object of a base holds whole pages: record i of its TVMA is page i.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/real48.h"
#include "core/vma.h"
#include "graphicsdb/format/dog_records.h"

namespace kv {

inline constexpr int32_t kDogMaxPage = 32767;

// The descriptor of one base.
struct TDogBase {
  std::unique_ptr<TVMA> File;
  uint8_t Open = 0;
  uint8_t Number = 0;   // 1 or 2
  std::string FileName;  // path text (Windows-1251), absolute
  double Aspect = 1.0;
  bool SavedValid = false;  // the position kept while the other base is selected
  int32_t SavedPage = -1;
  int32_t SavedOffset = 0;
  int32_t SavedSegment = 0;
  TDogLayerRecord Layers[kDogLastLayer + 1] = {};  // 1..255
  TDogFontTable Fonts = {};
  uint8_t Notch = 0;
  uint16_t OutputWord = 4;  // read by the segment output
};

// The store's shared state: one instance in the process (Dog).
struct TDogStore {
  alignas(16) uint8_t Page[kDogPageSize] = {};  // the work page
  int32_t CurrentPage = -1;                      // -1: none loaded
  uint8_t Dirty = 0;
  int32_t Offset = 0;       // the current record
  int CurrentBase = 0;      // 1 or 2; 0 before the first selection
  int32_t Segment = 0;      // page of the current segment's header
  TDogAddress LastWritten = {-1, -1};
  uint8_t InsertModel = 0;
  int32_t RememberedPage = -1;
  TDogFontTable FontTable = {};  // of the selected base
  double Aspect = 1.0;
  std::unique_ptr<uint8_t[]> Second;  // second read buffer, made on demand
  int32_t SecondPage = -1;
  TDogBase Base[3];  // [1], [2]
  // State of the base start and the editor link that the store reads.
  uint8_t Modified = 0;
  uint8_t AutoUndo = 1;   // the editor's automatic undo
  uint32_t LastModelId = 0;
  Real48 Shell[4] = {};   // current shell: x min, y min, x max, y max
  uint64_t PageLoads = 0;  // pages read into the work page, for measuring the searches
  // Counts the pages written and the bases opened, closed and cut: what is kept above the
  // pages (the pick index) is good while it stays as it was.
  uint64_t Changes = 0;
};

extern TDogStore Dog;

TDogBase& DogCurrentBase();
// Pages the selected base holds (its file's and the work page's, which may be new).
int32_t DogPageCount();
bool DogPageValid(int32_t page);

// The record at `offset` of the work page: its length (0 for 23), or -1 when it is no
// record a walk may stand on (unknown code, 0, 12, an own length below 3, or one that runs
// past the page or leaves no byte behind it).
int DogRecordLength(int32_t offset);
bool DogRecordFits(int32_t offset);
inline uint8_t DogCode() { return Dog.Page[Dog.Offset]; }
inline uint8_t* DogRecordPtr() { return Dog.Page + Dog.Offset; }
// The length a record's bytes give (own length for 24, 31 and 99, 1 for 23, else the
// table); 0 when the code has none.
int DogBytesLength(const uint8_t* record);

// Page of the selected base into the work page (GetData1): a dirty page is written first.
// False (and nothing read) for a page the base does not hold.
bool DogReadPage(int32_t page);
// Writes the work page through the selected base's write callback.
void DogWritePage();
// Writes the work page when dirty (PutCurrentBuffer).
void DogFlushPage();
// Positions on (page, offset); false (nothing moved) for an address the base does not hold.
bool DogSetPointer(int32_t page, int32_t offset);

// Steps to the next record (SetNextRecord) and returns its code.
uint8_t DogStep();
// Steps until the current record is the end marker (SetSegmEnd).
void DogSegmEnd();
// Moves behind the current record and writes 23 there (EndSegment).
void DogEndSegment();
// Appends a record of `code` and `length` in place of the end marker, chaining a new page
// when it does not leave 5 bytes free; the new record is zero but its code, the position
// stays on it and 23 follows it. DogNewRecord takes the table length. False (nothing
// written) without a loaded page or for a length that no page holds.
// Without tellEditor the editor hears nothing of it (records the store makes itself).
bool DogAddRecord(uint8_t code, int length, bool tellEditor = true);
// The page a new page of the selected base gets: the file's page count, one more when that
// is the work page not yet written.
int32_t DogNewPageNumber();
inline bool DogNewRecord(uint8_t code) { return code < kDogCodeCount && DogAddRecord(code, kDogRecordSize[code]); }
// AddRecord of the exports: the whole record; false for bytes that are no appendable record.
bool DogAppendBytes(const uint8_t* bytes, int length, TDogAddress& at);

// Turns the current record into a filler (deleteRecord); the position stays on it.
void DogDeleteRecord(bool undo);
void DogDeleteRecordAt(bool undo, int32_t page, int32_t offset);
void DogDeleteRecordsInRange(bool undo, int32_t p1, int32_t o1, int32_t p2, int32_t o2);

// The segment header at offset 0 of `page` becomes the current segment (GetSegmHeader).
bool DogGetSegmHeader(int32_t page, TDogSegmentHeader& header);
bool DogPutSegmHeader(int32_t page, const TDogSegmentHeader& header);

// Switches the store to base n (1 or 2).
void DogSelectBase(int n);
// Opens base n's file (created when missing) and initialises it (DogInitBase).
void DogOpenBase(int n, std::string_view fileName);
// The create-new callback: the file is erased first, so a new base is written.
void DogCreateNewBase(int n, std::string_view fileName);
// The close callback: the font table goes back into page 0; a base holding nothing but an
// empty root is erased, any other cut to its pages.
void DogCloseBase(int n);
// The base just opened is new (it had no pages).
bool DogBaseCameOutNew();

// The font table behind the root header (code 28 and size 163 whatever the record says), in
// the file, the main base's copy and the current one; the position stays.
void DogSetFontTable(const TDogFontTable& table);

// Layers of the selected base.
bool DogLayerUsable(int n);
// The layer record of the same number in the current segment's header page; false only
// when no layer records follow the header.
bool DogSaveLayer(const TDogLayerRecord& layer);
// The 255 records (by number) and the visible-layer set made from them; false when no layer
// records follow the header or one holds layer number 0. The position stays.
bool DogSaveLayers(const TDogLayerRecord* table);
// Base 1 is not open, or has at most 7 pages and no element record in its root segment.
bool DogBaseIsEmpty();
// Set setId (10-byte cells; made when missing, else emptied) := name and number of every
// layer in use, in layer order.
void DogLayersToSet(int32_t setId);
// Cuts base 1's file to the page an insertion began on (SetInsertModelFlag).
void DogTruncateAtRemembered();
// Reloads the layer table from the records 36 behind the header of `segmentPage`.
void DogLoadLayers(int32_t segmentPage);

// Position and the current segment, to be set back afterwards.
struct TDogSavedPosition {
  int32_t Page, Offset, Segment;
};
TDogSavedPosition DogSavePositionState();
void DogRestorePositionState(const TDogSavedPosition& saved);

// Editor calls of a store change: an undo step before it, and the line map after an append.
void DogEditorUndo();
void DogNotifyEditor(bool force);

// Position caches: the last 30 records of each kind written with an element number, for
// reference lists; one ring each for lines, circles, arcs, boxes and contours.
inline constexpr int kDogCacheKinds = 5;
inline constexpr int kDogCacheSlots = 30;
int DogCacheKind(uint8_t code);  // -1 for other codes
void DogCacheReset();
// The current record (of that code) under its number.
void DogCacheAdd(uint8_t code, int16_t number);
// Fills the entry's page and offset from the ring of its code, newest first; not there: the
// first record of that code and number in a walk of the current segment; not found:
// ErrorByte := 3, false. The position stays.
bool DogCacheFind(TDogRefEntry& entry);

// The second read buffer: a page of the selected base without moving the work page.
const uint8_t* DogReadSecond(int32_t page);

// Hooks later parts of the base fill: generated hatch lines of a hatch record at the
// position, the eraser of a whole model at its header, and what forgets the addresses of
// base 1 kept above the store when that base is opened or closed.
using TDogHatchCutsHook = void (*)(int32_t page, int32_t offset);
using TDogEraseModelHook = void (*)(uint32_t modelId);
using TDogBaseChangeHook = void (*)();
extern TDogHatchCutsHook DogDeleteHatchCuts;
extern TDogEraseModelHook EraseModel;
extern TDogBaseChangeHook DogWorkBaseChanged;

}  // namespace kv
