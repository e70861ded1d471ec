#include "graphicsdb/draw/dog_draw_dispatch.h"

#include <array>
#include <cstring>
#include <utility>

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

void DimensionSettings(uint8_t code) {
  auto arrows = KcadFunction<TKcadBoolFn>(TKcadFn::KCADGetArrowsProp);
  DogDraw.ProportionalArrows = arrows ? arrows() != 0 : 0;
  if (code == kDogSizeL) DogDraw.Notch = DogGetNotch();
}

// The forms, as bits of TForms::Skipped.
enum Form : uint8_t { kElem = 1, kCurrent = 2, kShow = 4 };

// What the forms do with a record of one code besides calling its drawer.
struct TForms {
  // The forms that leave the record undrawn.
  uint8_t Skipped = 0;
  // Before the drawer: the settings it reads besides the record.
  void (*Prepare)(uint8_t code, Form form) = nullptr;
  // In place of the drawer: the record drawn whole by its own layer, with the rectangle it
  // covers.
  void (*Whole)(const uint8_t* r, uint8_t mode, int32_t colour, TDogInfoArea* info) = nullptr;
  // The show form draws it in its own colours (colour -1), not in its head's colour.
  bool OwnColours = false;
};

void Dimension(uint8_t code, Form) { DimensionSettings(code); }

constexpr std::pair<uint8_t, TForms> kFormEntries[] = {
    {kDogSizeL, {.Prepare = [](uint8_t code, Form form) {
                   DimensionSettings(code);
                   if (form == kElem) DogDraw.RecalcDimension = 1;
                 }}},
    {kDogSizeR, {.Prepare = Dimension}},
    {kDogSizeA, {.Prepare = Dimension}},
    {kDogKont3D, {.Skipped = kShow,
                  .Whole = [](const uint8_t*, uint8_t mode, int32_t colour, TDogInfoArea*) {
                    DogDrawMatrixRecord(mode, colour);
                  }}},
    {kDogSegment3D, {.Skipped = kShow}},
    {kDogHatch, {.Skipped = kShow,
                 .Whole = [](const uint8_t* r, uint8_t mode, int32_t colour, TDogInfoArea*) {
                   if (!DrawHatch) return;
                   TDogHatch h;
                   std::memcpy(&h, r, sizeof h);
                   DrawHatch(h, mode, colour);
                 }}},
    // Drawn through its hatch when current.
    {kDogHatchLine, {.Skipped = kCurrent}},
    {kDogBitmap, {.Whole = [](const uint8_t* r, uint8_t mode, int32_t colour, TDogInfoArea* info) {
                    TDogInfoArea local;
                    if (DogDrawBitmapRecord) DogDrawBitmapRecord(r, mode, colour, info ? info : &local);
                  },
                  .OwnColours = true}},
};

// The entry of each code, -1 for none; made when compiled, so that a record without an entry
// costs the walks one look.
constexpr std::array<int8_t, kDogCodeCount> kFormsAt = [] {
  std::array<int8_t, kDogCodeCount> t{};
  t.fill(-1);
  for (size_t i = 0; i < std::size(kFormEntries); ++i) t[kFormEntries[i].first] = static_cast<int8_t>(i);
  return t;
}();

// Every form; the record is the bytes at `r` (the store's current record, or a copy).
void Dispatch(Form form, const uint8_t* r, uint8_t mode, int32_t colour, TDogInfoArea* info) {
  const uint8_t code = r[0];
  if (code >= kDogCodeCount) return;
  if (const int8_t at = kFormsAt[code]; at >= 0) {
    const TForms& forms = kFormEntries[at].second;
    if (forms.Skipped & form) return;
    if (form == kShow && forms.OwnColours) colour = -1;
    if (forms.Prepare) forms.Prepare(code, form);
    if (forms.Whole) return forms.Whole(r, mode, colour, info);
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
  const TDogKind* kind = DogKind(code);
  const bool force = kind && kind->LineTyped() && colour == 255;
  // The forced line type must never reach the file: the page goes out before it is set.
  if (force) DogFlushPage();
  const TDogSavedPosition at = DogSavePositionState();
  const uint8_t savedType = TDogElementHeadView(r).LineType();
  if (force) TDogElementHeadEdit(r).SetLineType(1);
  Dispatch(kElem, r, mode, colour, info);
  if (kind && kind->DrawsBehind) DogRestorePositionState(at);
  if (force && Dog.CurrentPage == at.Page) TDogElementHeadEdit(Dog.Page + at.Offset).SetLineType(savedType);
}

void DogDrawCurrentRecord(uint8_t mode, int32_t colour) {
  if (Dog.CurrentPage < 0 || !DogRecordFits(Dog.Offset)) return;
  Dispatch(kCurrent, DogRecordPtr(), mode, colour, nullptr);
}

void DogShowCurrentRecord() {
  if (Dog.CurrentPage < 0 || !DogRecordFits(Dog.Offset)) return;
  const uint8_t* r = DogRecordPtr();
  Dispatch(kShow, r, 0, TDogElementHeadView(r).Color(), nullptr);
}

void DogShowReaderRecord(TDogPageReader& reader) {
  if (reader.RecordSize() <= 0) return;
  const uint8_t* r = reader.Record();
  const uint8_t code = r[0];
  const int32_t colour = TDogElementHeadView(r).Color();
  if (const TDogKind* kind = DogKind(code); kind && kind->DrawFromReader) return kind->DrawFromReader(reader, colour);
  // A private copy of the record: drawing leaves the reader untouched.
  uint8_t copy[kDogPageSize];
  std::memcpy(copy, r, static_cast<size_t>(reader.RecordSize()));
  Dispatch(kShow, copy, 0, colour, nullptr);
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
