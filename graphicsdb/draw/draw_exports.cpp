// Drawing exports for the editor and the drafting extension.
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/draw/dog_drawers.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/store/dog_store.h"

namespace {

// Null stays null here, so DOG_DRAW and ShowRange test the pointer first and pass a local area
// instead, while Draw_elem hands on whatever the caller gave.
kv::TDogInfoArea* Info(void* info) { return static_cast<kv::TDogInfoArea*>(info); }

}  // namespace

KV_EXPORT void Draw_elem(uint8_t mode, int32_t colour, void* info) {
  kv::DogExportGuard([&] { kv::DogDrawElem(mode, colour, Info(info)); });
}

KV_EXPORT void ReDrawElement() {
  // The info area lives only for this call, so whatever the drawing puts in it is dropped.
  kv::DogExportGuard([] {
    kv::TDogInfoArea local;
    kv::DogDrawElem(1, -1, &local);
  });
}

KV_EXPORT void DOG_DRAW(int32_t page, int32_t offset, int32_t colour, int32_t mode, int32_t* code, void* info) {
  kv::DogExportGuard([&] {
    int32_t c = 0;
    kv::TDogInfoArea local;
    // Only the low byte of mode is used, so 257 draws as mode 1. The caller's code is written only
    // when DogDrawAt returns true; otherwise it keeps its old value.
    if (kv::DogDrawAt(page, offset, colour, static_cast<uint8_t>(mode & 0xFF), c, info ? Info(info) : &local) && code)
      *code = c;
  });
}

KV_EXPORT void DrawCut(const void* record, uint8_t mode, int32_t colour) {
  if (record) kv::DogExportGuard([&] { kv::DogDrawCut(static_cast<const uint8_t*>(record), mode, colour); });
}

KV_EXPORT void DrawBox(const void* record, uint8_t mode, int32_t colour) {
  if (record) kv::DogExportGuard([&] { kv::DogDrawBox(static_cast<const uint8_t*>(record), mode, colour); });
}

KV_EXPORT void BaseOut() {
  kv::DogExportGuard([] { kv::DogBaseOut(); });
}

KV_EXPORT void baseBmpOut() {
  kv::DogExportGuard([] { kv::DogBaseBmpOut(); });
}

KV_EXPORT int32_t calcBaseOut() {
  int32_t n = 0;
  // The segment's own visible layers, which the BaseOut after it draws too.
  kv::DogExportGuard([&] {
    kv::DogLoadVisibleLayers();
    n = kv::DogCalcBaseOut();
  });
  return n;
}

KV_EXPORT void ShowFromAdr(int32_t page, int32_t offset, uint8_t fit, uint8_t points) {
  kv::DogExportGuard([&] { kv::DogShowFromAdr(page, offset, fit != 0, points != 0); });
}

KV_EXPORT void ShowTillAdr(int32_t page, int32_t offset, uint8_t skipActive) {
  kv::DogExportGuard([&] { kv::DogShowTillAdr(page, offset, skipActive != 0); });
}

KV_EXPORT void ShowRange(int32_t pageFrom, int32_t offsetFrom, int32_t pageTo, int32_t offsetTo, int32_t colour,
                         uint8_t mode, int32_t* code, void* info) {
  kv::DogExportGuard([&] {
    // Here code goes both ways: the caller's value goes in and the result comes back through the
    // same pointer, while DOG_DRAW starts from 0. A null pointer counts as 0 and gets nothing
    // back.
    int32_t c = code ? *code : 0;
    kv::TDogInfoArea local;
    kv::DogShowRange(pageFrom, offsetFrom, pageTo, offsetTo, colour, mode, c, info ? Info(info) : &local);
    if (code) *code = c;
  });
}

KV_EXPORT void DrawActiveSet() {
  kv::DogExportGuard([] { kv::DogDrawActiveSet(); });
}

KV_EXPORT void showBlockBase() {
  kv::DogExportGuard([] { kv::DogShowBlockBase(); });
}

KV_EXPORT void GetShell(double* xMin, double* yMin, double* xMax, double* yMax) {
  // The order has to match Shell, whose elements 0 to 3 go out as xMin, yMin, xMax and yMax. Each
  // pointer may be null on its own.
  double* out[4] = {xMin, yMin, xMax, yMax};
  for (int k = 0; k < 4; ++k)
    if (out[k]) *out[k] = kv::Real48Decode(kv::Dog.Shell[k]);
}

KV_EXPORT void SetSolidBrush() {
  // Without a current view there is no brush to set and the call does nothing.
  if (kv::TKGRView* v = kv::GR()) v->BufferCanvas().Brush().style = kv::platform::TBrushStyle::bsSolid;
}

// The flag accessors work directly on DogWalk, the state shared with the walks, so a new value
// shows at the next read. Bytes are stored as given, not reduced to 0 or 1.
KV_EXPORT uint8_t GetClearFlag() { return kv::DogWalk.ClearFlag; }
KV_EXPORT uint8_t GetLoopFlag() { return kv::DogWalk.LoopFlag; }
KV_EXPORT uint8_t GetLoopExitFlag() { return kv::DogWalk.LoopExitFlag; }
KV_EXPORT uint8_t GetHatchExistsFlag() { return kv::DogWalk.HatchExists; }
KV_EXPORT void SetClearFlag(uint8_t flag) { kv::DogWalk.ClearFlag = flag; }
KV_EXPORT void SetLoopFlag(uint8_t flag) { kv::DogWalk.LoopFlag = flag; }
KV_EXPORT void SetLoopExitFlag(uint8_t flag) { kv::DogWalk.LoopExitFlag = flag; }
KV_EXPORT void SetHatchExistsFlag(uint8_t flag) { kv::DogWalk.HatchExists = flag; }
