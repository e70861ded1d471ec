// The CAD editor's link to the geometric processor: kcadToolsOnGPS binds the editor's
// functions that hear of element definitions while the editor follows a running program.
#include <memory>
#include <string>

#include "core/library_folder.h"
#include "geometry/gps/gps_handlers.h"
#include "platform/export.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "runtime/vm/console.h"  // ApIInsideCad
#include "runtime/vm/error_reports.h"
#include "runtime/vm/geo_usage.h"
#include "runtime/vm/variables.h"

namespace kv {

namespace {

// The editor's record of an element's reference points and what it depends on, of the
// export's own type: kind, page, offset, then two references each of code, number, x and y.
using TKcadSetObjectPoints = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, double, double, int32_t,
                                         int32_t, double, double);
TKcadSetObjectPoints gSetObjectPoints = nullptr;

std::unique_ptr<tGeomExtElem> gUsageRoot;

template <typename F>
F Bind(platform::HMODULE editor, const char* name) {
  return editor ? reinterpret_cast<F>(platform::GetProcAddress(editor, name)) : nullptr;
}

}  // namespace

void GpsReportCircleCentre(int32_t circle, int32_t point, double x, double y) {
  if (!ApIInsideCad || !gSetObjectPoints) return;
  gSetObjectPoints(103, circle, -1, 101, point, x, y, 99, 0, 0, 0);
}

}  // namespace kv

using namespace kv;

KV_EXPORT void kcadToolsOnGPS() {
  try {
    // The editor calls this itself, so its library is in memory when it follows a program; a
    // library that is not loaded is not loaded here (its functions would be gone again when
    // the load was given back).
    platform::HMODULE editor = EditorLibrary;
    if (!editor) editor = platform::GetModuleHandle(WithTrailingDelimiter(platform::ModuleFolder()) + "kcad.dll");
    // Without an editor nothing stays bound.
    gSetObjectPoints = Bind<TKcadSetObjectPoints>(editor, "kcadSetObjectPoints");
    DataDefProc = Bind<TDataDefProc>(editor, "DataDef");
    GeomObjectPointsProc = Bind<TGeomObjectPointsProc>(editor, "kcadSetGeomObjectPoints");
    gUsageRoot = std::make_unique<tGeomExtElem>(0, 0);
    GeomUsageRoot = gUsageRoot.get();
  } catch (...) {
  }
}
