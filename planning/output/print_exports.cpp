// PrintPrj and GetPDFPrintOtions: the rows come from the caller's structure by the run-time's
// accessors; each list entry keeps the number of its row.
#include "planning/common/bindings.h"
#include "planning/common/export_convention.h"
#include "planning/common/form_position.h"
#include "planning/output/output_exports.h"
#include "planning/output/print_prj.h"

using namespace kv::planning;

namespace {

// The structure's rows count from 1, and that number stays in the row. A zero or negative count
// gives an empty list.
std::vector<TPrintRow> ReadRows(int32_t handle, int32_t count) {
  std::vector<TPrintRow> rows;
  for (int32_t r = 1; r <= count; ++r) {
    TPrintRow row;
    row.Row = r;
    CallGetStructFldStr(handle, r, "KOD_OBJ", row.KodObj);
    CallGetStructFldStr(handle, r, "NAME_OBJ", row.NameObj);
    CallGetStructFldStr(handle, r, "NAME_ATTR", row.NameAttr);
    CallGetStructFldStr(handle, r, "KOD_ATTR", row.KodAttr);
    CallGetStructFldStr(handle, r, "FILE_DOC", row.FileDoc);
    CallGetStructFldStr(handle, r, "KOD_CLASS", row.KodClass);
    CallGetStructFldInt(handle, r, "ID_ATTR", row.IdAttr);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

KV_EXPORT void PrintPrj(int32_t handle, int32_t count) {
  GuardedVoid([&] {
    TfrmPrintPrj w(ReadRows(handle, count));
    OwnByHostWindow(w.Form());
    SetFormPosition(w.Form());
    // With no rows the form is built and placed but not shown.
    if (count > 0) w.ShowModal();
  });
}

KV_EXPORT int32_t GetPDFPrintOtions(char** path, uint8_t* fileMode, uint8_t* scaleMode) {
  // Emptied before the guarded part, so that a cancel or an exception returns 0 with an empty path
  // and not with the caller's old pointer.
  SetOutText(path, "");
  return Guarded<int32_t>(0, [&] {
    TfrmPDFOpt w;
    OwnByHostWindow(w.Form());
    SetFormPosition(w.Form());
    // Leaving here on a cancel keeps both modes as the caller had them.
    if (w.ShowModal() != mrOk) return 0;
    const TPdfPrintOptions o = w.Chosen();
    SetOutText(path, o.Path);
    // The caller may pass null for a mode it does not want.
    if (fileMode) *fileMode = o.FileMode;
    if (scaleMode) *scaleMode = o.ScaleMode;
    return 1;
  });
}
