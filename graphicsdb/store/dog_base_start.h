#pragma once
// Bringing the graphics base up and down (DogStart, DogStop), closing the base (baseClose),
// and the small services the rest of the base shares: text sizes, the saved position, the
// segment shell, fitting the view to a box.
//
// Outside the CAD editor base 1 starts as a new "NONAME.VEZ" in the process's scratch folder
// and the graphics base folder (home of the block base "dogBlock$.dog") is the folder "kavro3"
// of the user's data folder; inside the editor both are the editor's configuration folder ("noname.dog").
#include <cstdint>
#include <memory>
#include <string>

#include "core/dma.h"
#include "core/real48.h"
#include "graphicsdb/store/dog_page_reader.h"

namespace kv {

struct TDogPosition {
  uint8_t DisplayMode;
  uint8_t GraphicsOutput;
  int32_t Page;
  int32_t Offset;
  uint16_t SegmentFirstPage;
  Real48 Shell[4];
};

// An entry of the page box index the segment output for the editor builds: what one page of
// the shown segment drew, and the model header open when the page began (-1, -1: none).
struct TDogPageBox {
  int32_t Page;
  Real48 Box[4];  // x min, y min, x max, y max
  int32_t ModelPage, ModelOffset;
};
static_assert(sizeof(TDogPageBox) == 36);

// State the start makes and the stop frees (one instance: DogBase).
struct TDogBaseState {
  bool Started = false;
  std::unique_ptr<TDMA> PageBoxes;  // TDogPageBox items
  std::unique_ptr<TDMA> Highlights;  // 48-byte items
  std::unique_ptr<TDMA> BlockItems;  // 16-byte items
  uint8_t LayerFilter[32] = {};
  std::string Folder;  // the graphics base folder, ending in a separator
  std::string BlockBaseName;
  TDogPageReader BlockBase;
  uint8_t BlockBaseOpen = 0;
  Real48 BlockShell[4] = {};
  Real48 TextHeight = {}, DoubleHeight = {}, Height07 = {};
  uint8_t CurrentLayer = 1;
  uint16_t CurrentBlock = 0;   // the block being defined, 0 = none
  uint8_t ModelFlags = 0;      // bit 0: records belong to a block model
  uint8_t GraphicsOutput = 1;  // drawing to the view is on
  TDogPosition Saved = {};
};

extern TDogBaseState DogBase;

// Nothing while the VEZ module runs. A started base hears DogStartHook last (the selection
// starts empty).
void DogStart();
extern void (*DogStartHook)();
void DogStop();
// -1 when base 1 is not open; else it is closed.
int32_t DogBaseClose(uint8_t upgrade, int32_t key);

// Text height := size n (1..7: 2, 2.5, 3, 5, 7, 10, 15), its double and 0.7 of it; other n
// change nothing.
void DogSetFontSize(int32_t n);
// Waits while a mouse button is held.
void DogWaitIdle();
void DogSavePosition();
void DogRestorePosition();
void DogGetPosition(int32_t& page, int32_t& offset);
void DogGoToRoot();
// The current shell into the current segment's header; the position stays.
void DogPutSegmentShell();
// 1e37, 1e37, -1e37, -1e37: every extent grows it.
void DogResetShell();
bool DogZoomToBox(const Real48& x1, const Real48& y1, const Real48& x2, const Real48& y2);
void DogDrawRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Checks the version text of the base just opened (the current record is its first):
// error 107 without a root header, 106 with a message for a newer one; "1.8w" is upgraded.
void DogCheckBaseVersion();

}  // namespace kv
