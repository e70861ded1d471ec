/*
 * Reads numbers and elements from the cells of the running statement, fills the heads of new
 * element records and passes geometry on to the editor. Operands come from Vez, drawing defaults
 * from DogBase and the current view, and records go through the shared position in Dog.
 * NewElementRecord fills block, layer, colour and flags; SetLineTypeAndNumber then adds the other
 * two head values to that record. The editor calls are skipped when the editor has not supplied
 * the function.
 */
#include "graphicsdb/statements/vez_statements.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/heap_string.h"
#include "core/unaligned.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_recording.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/vm/console.h"
#include "runtime/vm/geo_usage.h"
#include "runtime/vm/variables.h"

namespace kv::vez {

bool ElementAt(int i, TElementOperand& e) {
  // Cells i to i + 3 must exist: with Count 4, i = 1 passes and i = 2 fails, leaving e as it was.
  if (i + 3 > Vez.Count) return false;
  // Clamped before rounding so the result fits in 32 bits.
  e.Number = static_cast<int32_t>(std::lround(std::clamp(Vez.NumberAt(i), -2e9, 2e9)));
  e.X = Vez.NumberAt(i + 1);
  e.Y = Vez.NumberAt(i + 2);
  e.Third = Vez.NumberAt(i + 3);
  e.Defined = Vez.Cell(i + 3).HasOperand() && std::isfinite(e.X) && std::isfinite(e.Y) && std::isfinite(e.Third);
  return true;
}

uint8_t* NewElementRecord(uint8_t code) {
  if (!DogNewRecord(code)) return nullptr;
  uint8_t* r = DogRecordPtr();
  TDogElementHeadEdit(r).SetBlock(DogBase.CurrentBlock);
  TDogElementHeadEdit(r).SetLayer(DogBase.CurrentLayer);
  TKGRView* v = GR();
  // Colour 7 stands in when there is no current view.
  TDogElementHeadEdit(r).SetColor(v ? v->penColorIndex : 7);
  TDogElementHeadEdit(r).SetFlags(DogBase.ModelFlags & 1);
  Dog.Dirty = 1;
  return r;
}

void SetLineTypeAndNumber(uint8_t* r, uint8_t lineType, int16_t number) {
  TDogElementHeadEdit(r).SetLineType(lineType);
  TDogElementHeadEdit(r).SetNumber(number);
}

bool ReportDefiningObjects(uint8_t code, const TDefiningObject& a, const TDefiningObject& b) {
  using TSetObjectPoints = int32_t (*)(int32_t code, int32_t page, int32_t offset, int32_t kind1, int32_t number1,
                                    double x1, double y1, int32_t kind2, int32_t number2, double x2, double y2);
  auto f = KcadFunction<TSetObjectPoints>(TKcadFn::kcadSetObjectPoints);
  if (!f || (a.Number <= 0 && b.Number <= 0)) return false;
  // The position is kept across the call into the editor and put back, so the caller goes on at
  // the record it was writing.
  const TDogSavedPosition at = DogSavePositionState();
  f(code, at.Page, at.Offset, a.Kind, a.Number, a.X, a.Y, b.Kind, b.Number, b.X, b.Y);
  DogRestorePositionState(at);
  return true;
}

void HandOverGeometricObjects() {
  if (!GeomUsageRoot) return;
  if (ApIInsideCad && GeomObjectPointsProc) GeomObjectPointsProc(GeomUsageRoot);
  // Cleared even when nothing was handed over, so one statement's objects don't run into the next.
  GeomUsageRoot->Clear();
}

std::string PointText(double x, double y) {
  return "p[x(" + XbFloatToText(x) + "), y(" + XbFloatToText(y) + ")]";
}

std::string NumberPrefix(int32_t number) { return number ? "n." + std::to_string(number) + ", " : std::string(); }

bool SetLineType(double value) {
  if (!std::isfinite(value)) return false;
  // Rounding comes before the range test: 4.4 is taken as 4, while 4.5 becomes 5 and is refused
  // with nothing changed or recorded.
  const long v = std::lround(value);
  if (v < 1 || v > 4) return false;
  Vez.LineType = static_cast<uint8_t>(v);
  if (TKGRView* view = GR()) view->SetLineStyle(static_cast<int32_t>(v));
  DogRecordText("setLine " + std::to_string(v));
  return true;
}

// Out-of-range values stop at the 16-bit limits, so 40000 gives 32767; infinities and NaN give 0,
// which NumberPrefix writes as no number.
int16_t ElementNumber(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int16_t>(std::clamp<double>(std::nearbyint(value), std::numeric_limits<int16_t>::min(),
                                                 std::numeric_limits<int16_t>::max()));
}

}  // namespace kv::vez
