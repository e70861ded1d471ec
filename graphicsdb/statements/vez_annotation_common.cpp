#include "graphicsdb/statements/vez_annotation_common.h"

#include <cmath>

#include "core/heap_string.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/store/dog_base_start.h"
#include "runtime/vm/geo_usage.h"
#include "runtime/vm/variables.h"

namespace kv::vez {

Real48 R48(double v) {
  Real48 x;
  if (!Real48TryEncode(v, x)) x = Real48Encode(std::isnan(v) ? 0 : v < 0 ? -kReal48Max : kReal48Max);
  return x;
}

std::string StoredText(int i, size_t capacity) { return DogTextEncode(TakeStringAt(i)).substr(0, capacity); }

bool IsNumberVariable(int i) { return Vez.Cell(i).Tag >= tag::LastErrorNumber && Vez.IsNumberAt(i); }
bool IsStringVariable(int i) {
  return tag::IsStringVariable(Vez.Cell(i).Tag) || (Vez.Cell(i).Tag != tag::String && Vez.IsStringAt(i));
}

void SetNumberVariable(int i, double v) {
  Vez.Cell(i).SetNumber(v);
  QelStoreCell(i);
}

void SetStringVariable(int i, std::string_view text) {
  if (IsStringVariable(i)) {
    PHeapStr old = Vez.Cell(i).HeapStr();
    Vez.Cell(i).SetHeapStr(HeapStrNew(text));
    HeapStrFree(old);
    QelStoreCell(i);
  }
}

bool CurrentLayerUsable() { return DogLayerUsable(DogBase.CurrentLayer); }

void DrawCurrentRecord() {
  uint8_t* r = DogRecordPtr();
  if (r[0] == kDogBitmap) {
    TDogInfoArea info;
    if (DogDrawBitmapRecord) DogDrawBitmapRecord(r, 0, -1, &info);
    return;
  }
  if (TDogRecordDrawer drawer = DogDrawerOf(r[0])) drawer(r, 0, TDogElementHeadView(r).Color());
}

void ReportFirstObject(uint8_t code, const TDefiningObject& first, const TDefiningObject& second) {
  if (first.Number > 0 && ReportDefiningObjects(code, first, second)) {
    if (GeomUsageRoot) GeomUsageRoot->Clear();
    return;
  }
  HandOverGeometricObjects();
}

std::string QuotedPart(const std::string& stored) {
  return stored.empty() ? std::string() : ", \"" + DogTextDecode(stored) + "\"";
}

}  // namespace kv::vez
