// Nothing thrown inside gets out to the run-time.
#include "cad/views/kigi_debugger_exports.h"

#include <cstring>
#include <string_view>

#include "cad/views/kigi_debugger.h"
#include "cad/views/tfviewpanel.h"
#include "core/dyn_array.h"
#include "runtime/vm/geo_usage.h"

using namespace kv;
using namespace kv::cad;

namespace {

// Runs f on the debugger when there is one, and skips it otherwise. Results therefore travel
// through variables captured by reference: an export sets them to its "nothing" answer first, and
// that answer stands when the debugger is absent or when f throws before assigning.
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
    // A null `values` reads as three zeros, so the debugger gets numbers either way. A non-null
    // one must point to at least three doubles.
    const double none[3] = {};
    const double* v = values ? values : none;
    d.DataDef(kind, number, v[0], v[1], v[2], programName ? programName : "", address);
  });
}

KV_EXPORT void DogDataDef(int32_t page, int32_t offset, int32_t code, int32_t address, int32_t first) {
  // The low byte of `first` decides the flag: 1 gives true, while 256 gives false.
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

KV_EXPORT int32_t kcadSetTrsPoints(int32_t page, int32_t offset, const void* pairs) {
  int32_t result = 0;
  Guarded([&](TFKigiDeb& d) {
    if (!pairs) return;
    // The copy below reads sizeof table, 480 bytes, from the caller. The assertion stops the build
    // if TRefPair changes size, since the ten records would then be cut at the wrong places.
    static_assert(sizeof(TFKigiDeb::TRefPair) == 48);
    // The records are copied into a typed local table, so `pairs` needs no particular alignment
    // and the debugger works on memory of this call.
    TFKigiDeb::TRefPair table[10];
    std::memcpy(table, pairs, sizeof table);
    result = d.SetTrsPoints(page, offset, table, 10);
  });
  return result;
}

KV_EXPORT int32_t kcadSetGObjectPoints(int32_t elemCode, int32_t elemNumber, int32_t, int32_t page, int32_t offset,
                                       int32_t refCode, int32_t refNumber, double x, double y) {
  int32_t result = 0;
  Guarded([&](TFKigiDeb& d) { result = d.SetGObjectPoints(elemCode, elemNumber, page, offset, refCode, refNumber, x, y); });
  return result;
}

KV_EXPORT void kcadSetFindProgLineMethod(int32_t method) {
  // Narrowed to a byte, so 257 selects the same method as 1.
  Guarded([&](TFKigiDeb& d) { d.ProgLines.SetSearchMethod(static_cast<uint8_t>(method)); });
}

KV_EXPORT uint8_t KcadModelMode() {
  // Asks the view panel and not the debugger, so it doesn't go through Guarded. No panel counts as
  // not modelling.
  const TFViewPanel* p = KcadViewPanel();
  return p && p->Modelling ? 1 : 0;
}

KV_EXPORT void SetErrMessage(const char* message, const char* origin, int32_t address) {
  Guarded([&](TFKigiDeb& d) { d.SetErrMessage(message ? message : "", origin ? origin : "", address); });
}

KV_EXPORT uint8_t kcadGetLineNumber(int32_t page, int32_t offset, int32_t* line) {
  int32_t found = 0, at = -1;
  Guarded([&](TFKigiDeb& d) { found = d.GetLineNumber(page, offset, at); });
  // Written whether or not a line was found, and -1 stays in it when there is no debugger. Callers
  // should test the returned byte before using the line.
  if (line) *line = at;
  return static_cast<uint8_t>(found);
}

KV_EXPORT int32_t kcadGetLineIndex(int32_t page, int32_t offset) {
  int32_t result = 0;
  Guarded([&](TFKigiDeb& d) { result = d.GetLineIndex(page, offset); });
  return result;
}

KV_EXPORT void beforeInspChange() {
  // A plain flag and not a counter: after nested before/after pairs, the first afterInspChange
  // already ends the state.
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
  Guarded([&](TFKigiDeb& d) { d.DeleteMode = mode; });
  // Hands back the mode passed in, not the previous one, also when no debugger took it.
  return mode;
}

KV_EXPORT void AddLineInModel(PLongStr text, int32_t page, int32_t offset, int32_t code, int32_t first, int32_t second,
                              int32_t third, int32_t fourth, int32_t page2, int32_t offset2, uint8_t update) {
  Guarded([&](TFKigiDeb& d) {
    d.AddLineInModel(std::string(LongStrView(text)), page, offset, code, first, second, third, fourth, page2, offset2,
                     update != 0);
  });
}

KV_EXPORT void DogDataErase(int32_t page, int32_t offset, int32_t) {
  Guarded([&](TFKigiDeb& d) { d.DogDataErase(page, offset); });
}

KV_EXPORT void kcadUndoBlock(PLongStr name) {
  Guarded([&](TFKigiDeb& d) { d.UndoBlock(LongStrView(name)); });
}

KV_EXPORT void CALLKcadRunProg() {
  Guarded([](TFKigiDeb& d) {
    // With ProgramChanged false the call does nothing, so repeated calls don't cost repeated runs.
    if (d.ProgramChanged) d.RunProgram(true);
  });
}

KV_EXPORT void kcadSetGeomObjectPoints(void* tree) {
  Guarded([&](TFKigiDeb& d) {
    const auto* objects = static_cast<const kv::tGeomExtElem*>(tree);
    if (!objects) return;
    std::vector<TFKigiDeb::TUsedElement> used;
    // Walks the direct children of the root and doesn't go down into theirs. A root without
    // children still reports an empty list, whereas a null tree reports nothing.
    for (const auto& e : objects->SubElems) {
      TFKigiDeb::TUsedElement u;
      u.Type = e->ElemKind;
      u.Number = e->ElemNumber;
      u.Sign = e->ElemSign;
      used.push_back(u);
    }
    d.GeomObjectsUsed(used);
  });
}

KV_EXPORT int32_t kcadGetGeomElemIndex(int32_t kind, int32_t ordinal, int32_t page, int32_t offset, int32_t* line,
                                       PLongStr* text) {
  int32_t result = -1;
  Guarded([&](TFKigiDeb& d) {
    int32_t at = -1;
    std::string t;
    result = d.GetGeomElemIndex(kind, ordinal, page, offset, at, t);
    // A negative index leaves `line` and `text` as the caller had them.
    if (result < 0) return;
    if (line) *line = at;
    if (text) {
      // The string already held there is released before being replaced, so *text must be
      // initialised before the call.
      LongStrRelease(*text);
      *text = LongStrNew(t);
    }
  });
  return result;
}

KV_EXPORT int32_t kcadGetGGeomElemIndex(int32_t line, int32_t ordinal, int32_t* defining, int32_t* code, double* p1,
                                        double* p2, double* p3, int32_t* sign) {
  // These defaults reach the caller when no debugger answers, because the outputs below are
  // written unconditionally. Null output pointers are skipped one by one.
  int32_t result = -1, at = -1, c = 99, s = 0;
  double v1 = 0, v2 = 0, v3 = 0;
  Guarded([&](TFKigiDeb& d) { result = d.GetGGeomElemIndex(line, ordinal, at, c, v1, v2, v3, s); });
  if (defining) *defining = at;
  if (code) *code = c;
  if (p1) *p1 = v1;
  if (p2) *p2 = v2;
  if (p3) *p3 = v3;
  if (sign) *sign = s;
  return result;
}

KV_EXPORT void kcadGetDependentElems(int32_t line, void** list) {
  Guarded([&](TFKigiDeb& d) {
    if (!list) return;
    const auto addresses = d.DependentAddresses(line);
    // Resizing starts from the array the caller already holds, so *list must be initialised. Items
    // are 8 bytes, two int32 values: item 3 has its page at index 6 and its offset at index 7.
    PDynArray array = *list;
    DynArraySetLength(array, static_cast<int32_t>(addresses.size()), 8);
    auto* items = static_cast<int32_t*>(array);
    for (size_t k = 0; k < addresses.size(); ++k) {
      items[2 * k] = addresses[k].first;
      items[2 * k + 1] = addresses[k].second;
    }
    *list = array;
  });
}

KV_EXPORT void kcadChangeAddressInProgLines(int32_t oldPage, int32_t oldOffset, int32_t newPage, int32_t newOffset) {
  Guarded([&](TFKigiDeb& d) { d.ChangeAddress(oldPage, oldOffset, newPage, newOffset); });
}

KV_EXPORT void kcadDeleteXModel(int32_t line) {
  Guarded([&](TFKigiDeb& d) { d.DeleteXModel(line); });
}

KV_EXPORT uint8_t kcadGetElemLocks(int32_t page, int32_t offset, void* locks) {
  bool result = false;
  Guarded([&](TFKigiDeb& d) { result = d.GetElemLocks(page, offset, static_cast<TProgLineRef*>(locks)); });
  return result ? 1 : 0;
}

KV_EXPORT void kcadSetElemLocks(const void* locks) {
  Guarded([&](TFKigiDeb& d) { d.SetElemLocks(static_cast<const TProgLineRef*>(locks)); });
}

KV_EXPORT void kcadNillLocks() {
  Guarded([](TFKigiDeb& d) { d.NillLocks(); });
}

KV_EXPORT uint8_t SetLockShowFlag(uint8_t flag) {
  // While this is set, the highlighter's HighlightFoundElements returns at once and lights
  // nothing.
  Guarded([&](TFKigiDeb& d) { d.LockDisplay = flag != 0; });
  return flag;
}

KV_EXPORT void KCAD_FillVarTab() {
  Guarded([](TFKigiDeb& d) { d.FillVarTab(); });
}
