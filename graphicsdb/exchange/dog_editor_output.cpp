/*
 * Draws or measures the current segment in one walk over its records. DogOutSegmToKcad calls Pass
 * until it returns true; Pass returns false when the bitmap pass finds the walk disturbed, and
 * then starts over from the segment's first page. Inside a pass the optional bitmap walk comes
 * first, then the main walk sends visible records through DogViewDrawRecord, and pending hatches
 * come last. The position lives in Dog, the counters and pending hatches in DogWalk, the mode
 * flags in DogOut, so a pass sets these up again before it draws.
 */
#include "graphicsdb/exchange/dog_editor_output.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/real48.h"
#include "core/unaligned.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/search/dog_hit_tests.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/export.h"
#include "runtime/vm/console.h"

namespace kv {
namespace {

// Stops a walk that never meets its end marker.
constexpr int64_t kOutputWalkLimit = int64_t{kDogMaxPage + 1} * kDogPageSize;

uint8_t Layer() { return TDogElementHeadView(Dog.Page + Dog.Offset).Layer(); }
uint8_t Colour() { return TDogElementHeadView(Dog.Page + Dog.Offset).Color(); }

// MeasuredPage is the page whose extent Dog.Shell is gathering now. Model is the address of the
// model bracket open at the current record, PreviousModel the one that was open when the walk came
// onto MeasuredPage; -1 stands for none.
struct TWalk {
  bool Shell;
  int32_t MeasuredPage = -1;
  TDogAddress Model{-1, -1}, PreviousModel{-1, -1};
};

// Appends the measured page's extent, then measures the current page from nothing.
void ClosePageShell(TWalk& w) {
  TDMA* boxes = DogBase.PageBoxes.get();
  if (boxes) {
    // Value-initialised, so a field not set here reaches the index as zero.
    TDogPageBox e{};
    e.Page = w.MeasuredPage;
    std::memcpy(e.Box, Dog.Shell, sizeof e.Box);
    e.ModelPage = w.PreviousModel.Page;
    e.ModelOffset = w.PreviousModel.Offset;
    std::memcpy(boxes->AppendPtr(), &e, sizeof e);
  }
  // The model moves on only after the entry is written: NoteModel has already seen the first
  // record of the new page, while the entry must name the model open when the old page began.
  w.PreviousModel = w.Model;
  w.MeasuredPage = Dog.CurrentPage;
  DogResetShell();
}

}  // namespace

void DogViewSetup() {
  TKGRView* v = GR();
  if (!v) return;
  v->SetCopyMode();
  v->SetLineStyle(1);
  v->colorOutput = DogWalk.ColourMode != 0;
  if (v->colorOutput) v->SetPenColorIndex(-1);
}

namespace {

void Counted() {
  ++DogWalk.DrawnCount;
  DogWalk.ClearFlag = 0;
}

}  // namespace

bool DogViewBitmapPass() {
  int64_t steps = 0;
  for (uint8_t code = DogCode(); code != kDogEnd && Dog.CurrentPage >= 0 && ++steps < kOutputWalkLimit;
       code = DogStep()) {
    // The flag is cleared just before messages are handled, so finding it set afterwards means
    // that a handler run by ProcessMessages raised it. A moved position is tested too, because
    // `code` would then belong to another record.
    DogWalk.LoopExitFlag = 0;
    const TDogAddress at{Dog.CurrentPage, Dog.Offset};
    if (DogWalk.DrawnCount > 256 || DogWalk.HatchGeneration) Console().ProcessMessages();
    if (DogWalk.LoopExitFlag || Dog.CurrentPage != at.Page || Dog.Offset != at.Offset) return false;
    if (!DogElementCode(code) || !DogLayerVisible(Layer())) continue;
    // Other visible elements count as well as bitmaps, so a long segment passes 256 and starts
    // handling messages even when it holds few pictures.
    Counted();
    if (code == kDogBitmap && DogDrawBitmapRecord) {
      TDogInfoArea local;
      DogDrawBitmapRecord(DogRecordPtr(), 0, -1, &local);
    }
  }
  return true;
}

namespace {

// The records the walk draws otherwise than as the current record, by code.
using TWalkDrawer = void (*)(bool bitmapsApart);
constexpr std::pair<uint8_t, TWalkDrawer> kWalkDrawers[] = {
    // A hatching goes over what it hatches, after the walk.
    {kDogHatch, [](bool) { DogPendingHatchAdd(); }},
    // A hatch line is drawn once, with the first of its hatching's lines the walk meets.
    {kDogHatchLine,
     [](bool) {
       const uint8_t* r = DogRecordPtr();
       const int32_t page = TDogHatchLineView(r).OwnerPage();
       const int32_t offset = TDogHatchLineView(r).OwnerOffset();
       if (DogPendingHatchMarkDrawn(page, offset))
         if (TDogRecordDrawer draw = DogRecordDrawers[kDogHatchLine]) draw(r, 0, Colour());
     }},
    // Pictures that go apart had a pass of their own.
    {kDogBitmap,
     [](bool bitmapsApart) {
       if (!bitmapsApart) DogDrawCurrentRecord(0, Colour());
     }},
};

// Null for a code outside the table; the record is then drawn as the current record.
TWalkDrawer WalkDrawerOf(uint8_t code) {
  for (const auto& [c, drawer] : kWalkDrawers)
    if (c == code) return drawer;
  return nullptr;
}

}  // namespace

void DogViewDrawRecord(uint8_t code, bool bitmapsApart) {
  if (TWalkDrawer drawer = WalkDrawerOf(code)) return drawer(bitmapsApart);
  DogDrawCurrentRecord(0, Colour());
}

namespace {

// After a step: model brackets reach the XML export and raise the highest model id.
void NoteModel(TWalk& w) {
  // Called after the step and before the record is drawn, so a header is reported and its address
  // noted ahead of the elements it encloses.
  const uint8_t code = DogCode();
  if (code == kDogModel) {
    if (DogOut.ExportMode == 2 && DogExport.XmlRecord) {
      uint8_t copy[sizeof(TDogModel)];
      std::memcpy(copy, DogRecordPtr(), sizeof copy);
      DogExport.XmlRecord(copy);
    }
    w.Model = {Dog.CurrentPage, Dog.Offset};
    Dog.LastModelId = std::max(Dog.LastModelId, TDogModelView(DogRecordPtr()).Id());
  } else if (code == kDogModelEnd) {
    if (DogOut.ExportMode == 2 && DogExport.XmlRecord) DogExport.XmlRecord(DogRecordPtr());
    w.Model = {-1, -1};
  }
}

// One whole walk; false when it must start again.
bool Pass(bool shell, bool measureOnly, int32_t layer, const TDogWindow& window) {
  // A pass cut short leaves its hatches here; kept, they would be drawn again for the new pass.
  DogWalk.PendingHatches.clear();
  DogOut.ShellFlag = shell;
  DogOut.ShellOnly = measureOnly;
  TWalk w{shell};
  TDMA* boxes = DogBase.PageBoxes.get();
  // Empties the index, so that a repeated pass does not append the same pages twice.
  if (shell && boxes) boxes->Last = -1;
  DogWalk.LoopFlag = 1;
  DogWalk.HatchExists = 0;
  Dog.LastModelId = 0;
  // True although nothing was drawn: false would make the caller try the same page for ever.
  if (!DogReadPage(Dog.Segment)) return true;
  w.MeasuredPage = Dog.CurrentPage;
  if (layer < 0) {
    DogLoadVisibleLayers();
  } else {
    // A single layer replaces the header's set. A number above 255 leaves the set empty.
    std::memset(DogWalk.VisibleLayers, 0, sizeof DogWalk.VisibleLayers);
    if (layer <= 255) DogSetPut(DogWalk.VisibleLayers, layer, true);
  }
  if (shell) DogResetShell();
  DogViewSetup();
  DogWalk.DrawnCount = 0;
  const bool apart = DogBitmapsApart();
  if (apart) {
    if (!DogViewBitmapPass()) return false;
    // The bitmap pass stopped at the segment's end, so the main walk has to go back to the first
    // page.
    DogReadPage(Dog.Segment);
    w.MeasuredPage = Dog.CurrentPage;
  }
  if (window.Use) {
    DogFind.FindBox[0] = Real48Encode(window.XMin);
    DogFind.FindBox[1] = Real48Encode(window.YMin);
    DogFind.FindBox[2] = Real48Encode(window.XMax);
    DogFind.FindBox[3] = Real48Encode(window.YMax);
  }
  int64_t steps = 0;
  for (uint8_t code = DogCode(); code != kDogEnd && Dog.CurrentPage >= 0 && ++steps < kOutputWalkLimit;) {
    if (code == kDogLayer) {
      if (DogOut.ExportMode == 2 && DogExport.XmlRecord) DogExport.XmlRecord(DogRecordPtr());
    } else if ((DogElementCode(code) || code == kDogHatchLine) && DogLayerVisible(Layer()) &&
               (!window.Use || ElementInFindBox())) {
      Counted();
      DogViewDrawRecord(code, apart);
    }
    code = DogStep();
    NoteModel(w);
    // The shell still holds what was drawn before the step, so it is booked to the page just left.
    // The order of step, NoteModel and this test matters: the record now current has not been
    // drawn yet.
    if (shell && Dog.CurrentPage != w.MeasuredPage) ClosePageShell(w);
  }
  if (shell) {
    // The loop closes a page on leaving it, so the last one is closed here.
    ClosePageShell(w);
    DogResetShell();
    if (boxes)
      for (int32_t i = 0; i < boxes->Count(); ++i) {
        TDogPageBox e;
        std::memcpy(&e, boxes->ItemPtr(i), sizeof e);
        for (int k = 0; k < 4; ++k) {
          // Sides 0 and 1 are minima and take the smaller value, 2 and 3 are maxima and take the
          // larger: x from 0 to 10 on one page and from 5 to 20 on another unite to 0 to 20.
          const double v = Real48Decode(e.Box[k]), now = Real48Decode(Dog.Shell[k]);
          if (k < 2 ? v < now : v > now) Dog.Shell[k] = e.Box[k];
        }
      }
  }
  if (!measureOnly) DogDrawPendingHatches();
  return true;
}

}  // namespace

void DogOutSegmToKcad(bool shell, bool measureOnly, int32_t layer, const TDogWindow& window) {
  if (!Dog.Base[1].Open) return;
  while (!Pass(shell, measureOnly, layer, window)) {
  }
  DogOut.ShellFlag = 0;
  DogOut.ShellOnly = 0;
  DogWalk.LoopFlag = 0;
}

}  // namespace kv

KV_EXPORT void OutSegmToKCAD(uint8_t shell, uint8_t measureOnly, int32_t layer, kv::TDogWindow window) {
  try {
    kv::DogOutSegmToKcad(shell != 0, measureOnly != 0, layer, window);
  } catch (...) {
    // Left set, this flag would make the draw list functions of dog_models.cpp return without
    // drawing.
    kv::DogWalk.LoopFlag = 0;
  }
}

// Holds what the latest walk found, unless setLastModelId has written it since.
KV_EXPORT uint32_t GetLastModelID() { return kv::Dog.LastModelId; }
