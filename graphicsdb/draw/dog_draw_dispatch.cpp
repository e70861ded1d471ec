#include "graphicsdb/draw/dog_draw_dispatch.h"

#include <cstring>

#include "graphicsdb/draw/dog_drawers.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/store/dog_page_reader.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {

TDogRecordDrawer DogRecordDrawers[kDogCodeCount] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  //  0 ..  9
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,                    // 10 .. 17
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, DogDraw3DSegment,          // 18 .. 25
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, DogDrawHatchCuts, // 26 .. 34
    nullptr, nullptr,                                                                         // 35 .. 36
};
TDogHatchDrawer DrawHatch = nullptr;
TDogBitmapDrawer DogDrawBitmapRecord = nullptr;
void (*drawCurrentModel)(uint8_t mode, int32_t colour) = nullptr;
TDogDrawState DogDraw;

namespace {

bool LineLike(uint8_t code) {
  return code == kDogCut || code == kDogCrk || code == kDogArc || code == kDogBox || code == kDogKont;
}

void DimensionSettings(uint8_t code) {
  auto arrows = KcadFunction<TKcadBoolFn>(TKcadFn::KCADGetArrowsProp);
  DogDraw.ProportionalArrows = arrows ? arrows() != 0 : 0;
  if (code == kDogSizeL) DogDraw.Notch = DogGetNotch();
}

enum class Form { Elem, Current, Show };

// The switch of every form; the record is the bytes at `r` (the store's current record, or a
// page reader's).
void Dispatch(Form form, const uint8_t* r, uint8_t mode, int32_t colour, TDogInfoArea* info) {
  const uint8_t code = r[0];
  if (code >= kDogCodeCount) return;
  switch (code) {
    case kDogSizeL:
    case kDogSizeR:
    case kDogSizeA:
      DimensionSettings(code);
      if (form == Form::Elem && code == kDogSizeL) DogDraw.RecalcDimension = 1;
      break;
    case kDogKont3D:
      if (form != Form::Show) DogDrawMatrixRecord(mode, colour);
      return;
    case kDogSegment3D:
      if (form == Form::Show) return;
      break;
    case kDogHatch:
      if (form != Form::Show && DrawHatch) {
        TDogHatch h;
        std::memcpy(&h, r, sizeof h);
        DrawHatch(h, mode, colour);
      }
      return;
    case kDogHatchLine:
      if (form == Form::Current) return;
      break;
    case kDogBitmap: {
      TDogInfoArea local;
      if (DogDrawBitmapRecord) DogDrawBitmapRecord(r, mode, form == Form::Show ? -1 : colour, info ? info : &local);
      return;
    }
    default:
      break;
  }
  if (TDogRecordDrawer drawer = DogDrawerOf(code)) drawer(r, mode, colour);
}

}  // namespace

TDogRecordDrawer DogDrawerOf(uint8_t code) {
  if (code >= kDogCodeCount) return nullptr;
  const TDogKind* kind = DogKind(code);
  return kind && kind->Draw ? kind->Draw : DogRecordDrawers[code];
}

bool DogGetNotch() {
  if (KcadAttached()) return KcadGetNotch();
  return Dog.Base[1].Notch != 0;
}

void DogDrawElem(uint8_t mode, int32_t colour, TDogInfoArea* info) {
  if (Dog.CurrentPage < 0 || !DogRecordFits(Dog.Offset)) return;
  uint8_t* r = DogRecordPtr();
  if (colour < 0) colour = TDogElementHeadView(r).Color();
  const uint8_t code = r[0];
  const bool force = LineLike(code) && colour == 255;
  // The forced line type must never reach the file: the page goes out before it is set.
  if (force) DogFlushPage();
  const TDogSavedPosition at = DogSavePositionState();
  const uint8_t savedType = TDogElementHeadView(r).LineType();
  if (force) TDogElementHeadEdit(r).SetLineType(1);
  Dispatch(Form::Elem, r, mode, colour, info);
  if (code == kDogKont) DogRestorePositionState(at);
  if (force && Dog.CurrentPage == at.Page) TDogElementHeadEdit(Dog.Page + at.Offset).SetLineType(savedType);
}

void DogDrawCurrentRecord(uint8_t mode, int32_t colour) {
  if (Dog.CurrentPage < 0 || !DogRecordFits(Dog.Offset)) return;
  Dispatch(Form::Current, DogRecordPtr(), mode, colour, nullptr);
}

void DogShowCurrentRecord() {
  if (Dog.CurrentPage < 0 || !DogRecordFits(Dog.Offset)) return;
  const uint8_t* r = DogRecordPtr();
  Dispatch(Form::Show, r, 0, TDogElementHeadView(r).Color(), nullptr);
}

void DogShowReaderRecord(TDogPageReader& reader) {
  if (reader.RecordSize() <= 0) return;
  const uint8_t* r = reader.Record();
  const uint8_t code = r[0];
  const int32_t colour = TDogElementHeadView(r).Color();
  if (code == kDogKont) {
    DogDrawMode(0, colour);
    DogDrawKontFromReader(0, colour, TDogElementHeadView(r).Layer(), reader);
    return;
  }
  // A private copy of the record: drawing leaves the reader untouched.
  uint8_t copy[kDogPageSize];
  std::memcpy(copy, r, static_cast<size_t>(reader.RecordSize()));
  if (code == kDogKont3D || code == kDogSegment3D || code == kDogHatch) return;
  if (code == kDogBitmap) {
    TDogInfoArea local;
    if (DogDrawBitmapRecord) DogDrawBitmapRecord(copy, 0, -1, &local);
    return;
  }
  if (code == kDogSizeL || code == kDogSizeR || code == kDogSizeA) DimensionSettings(code);
  if (TDogRecordDrawer drawer = DogDrawerOf(code)) drawer(copy, 0, colour);
}

bool DogDrawAt(int32_t page, int32_t offset, int32_t colour, uint8_t mode, int32_t& code, TDogInfoArea* info) {
  if (!DogSetPointer(page, offset)) return false;
  code = DogCode();
  if (code == kDogModel) {
    if (drawCurrentModel) drawCurrentModel(mode, colour);
  } else {
    DogDrawElem(mode, colour, info);
  }
  return true;
}

}  // namespace kv
