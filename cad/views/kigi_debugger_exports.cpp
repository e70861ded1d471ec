// Nothing thrown inside gets out to the run-time.
#include "cad/views/kigi_debugger_exports.h"

#include <string_view>

#include "cad/views/kigi_debugger.h"

using namespace kv;
using namespace kv::cad;

namespace {

int32_t gDeleteMode = 0;

template <class F>
void Guarded(F&& f) {
  try {
    if (KigiDeb()) f(*KigiDeb());
  } catch (...) {
  }
}

}  // namespace

KV_EXPORT void DataDef(int32_t kind, int32_t number, const double* values, const char* programName, int32_t address) {
  Guarded([&](TFKigiDeb& d) {
    const double none[3] = {};
    const double* v = values ? values : none;
    d.DataDef(kind, number, v[0], v[1], v[2], programName ? programName : "", address);
  });
}

KV_EXPORT void DogDataDef(int32_t page, int32_t offset, int32_t code, int32_t address, int32_t first) {
  Guarded([&](TFKigiDeb& d) { d.DogDataDef(page, offset, code, address, (first & 0xFF) != 0); });
}

KV_EXPORT int32_t kcadSetObjectPoints(int32_t kind, int32_t page, int32_t offset, int32_t refCode1, int32_t refNumber1,
                                      double x1, double y1, int32_t refCode2, int32_t refNumber2, double x2, double y2) {
  int32_t result = 0;
  Guarded([&](TFKigiDeb& d) {
    result = d.SetObjectPoints(kind, page, offset, refCode1, refNumber1, x1, y1, refCode2, refNumber2, x2, y2);
  });
  return result;
}

KV_EXPORT void SetErrMessage(const char* message, const char* origin, int32_t address) {
  Guarded([&](TFKigiDeb& d) { d.SetErrMessage(message ? message : "", origin ? origin : "", address); });
}

KV_EXPORT uint8_t kcadGetLineNumber(int32_t page, int32_t offset, int32_t* line) {
  int32_t found = 0, at = -1;
  Guarded([&](TFKigiDeb& d) { found = d.GetLineNumber(page, offset, at); });
  if (line) *line = at;
  return static_cast<uint8_t>(found);
}

KV_EXPORT int32_t kcadGetLineIndex(int32_t page, int32_t offset) {
  int32_t result = 0;
  Guarded([&](TFKigiDeb& d) { result = d.GetLineIndex(page, offset); });
  return result;
}

KV_EXPORT void beforeInspChange() {
  Guarded([](TFKigiDeb& d) { d.InspectorChange = true; });
}

KV_EXPORT void afterInspChange() {
  Guarded([](TFKigiDeb& d) { d.InspectorChange = false; });
}

KV_EXPORT int32_t kcadIgnoreLayerCommand() {
  int32_t result = 0;
  Guarded([&](TFKigiDeb& d) { result = d.IgnoreLayer ? 1 : 0; });
  return result;
}

KV_EXPORT int32_t kcadSetDeleteMode(int32_t mode) {
  gDeleteMode = mode;
  return mode;
}

KV_EXPORT void kcadUndoBlock(PLongStr name) {
  Guarded([&](TFKigiDeb& d) { d.UndoBlock(LongStrView(name)); });
}

KV_EXPORT void CALLKcadRunProg() {
  Guarded([](TFKigiDeb& d) {
    if (d.ProgramChanged) d.RunProgram(true);
  });
}
