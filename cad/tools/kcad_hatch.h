#pragma once
// The view panel's hatches: the boundary picked on the drawing, the hatch, pattern hatch and
// fill records written over it, the statement a model page gets for them, editing, recolouring
// and erasing hatches, regenerating them all, and a picked geometric circle or contour put
// into the drawing as records. The state is the view panel's; its hatch buttons, the drawing
// panel's clicks in the hatch modes and the geometry inspector's "Контур/окружность в чертеж"
// come here.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/tools/hatch_patterns.h"
#include "cad/tools/hatch_records.h"
#include "core/dyn_array.h"
#include "core/real48.h"
#include "core/short_string.h"

namespace kv::cad {

class TFViewPanel;

// The run-time's functions the hatches call, bound by name; a missing one is skipped.
struct TKcadHatchRuntime {
  void (*PrepareFind)(double x, double y, const uint8_t* codes) = nullptr;  // codes: 32-byte set
  uint8_t (*FindElement)(double* distance, uint8_t applyFilters) = nullptr;
  void (*GetFinded)(int32_t* page, int32_t* offset) = nullptr;
  void (*FindInArr)(double x1, double y1, double x2, double y2, const uint8_t* codes, PDynArray* out,
                    uint8_t flag) = nullptr;
  uint8_t (*FindStrokes)(int32_t* count) = nullptr;
  void (*DOG_DRAW)(int32_t page, int32_t offset, int32_t colour, int32_t mode, int32_t* code, void* info) = nullptr;
  void (*SetPointer)(int32_t page, int32_t offset) = nullptr;
  void (*Draw_elem)(uint8_t mode, int32_t colour, void* info) = nullptr;
  void (*deleteRecord)(uint8_t undo) = nullptr;
  void (*DrawActivePoints)() = nullptr;
  void (*GenAllHatch)() = nullptr;
  int32_t (*quantityHatch)() = nullptr;
  int32_t (*getCurHatchNumber)() = nullptr;
  void (*setMessagesFlag)(uint8_t flag) = nullptr;
  double (*GetUStrokeKoef)(const TShortStr<8>* name) = nullptr;
  void (*PointShell)(Real48 x, Real48 y) = nullptr;
  void (*ArcShell)(Real48 cx, Real48 cy, Real48 xs, Real48 ys, Real48 xe, Real48 ye, Real48 radius) = nullptr;
};
TKcadHatchRuntime& KcadHatchRuntime();
// From the loaded run-time library (the process's own exports first).
void KcadBindHatchRuntime();

// The regeneration handed to what shows its progress: it calls `run` once and may read
// `current` (the hatch being generated) against `total` (hatches met in the last drawing)
// while it runs. Unset, the job runs as it is.
using TKcadHatchProgress =
    std::function<void(const std::function<void()>& run, int32_t total, const std::function<int32_t()>& current)>;

class TKcadHatchTools {
 public:
  explicit TKcadHatchTools(TFViewPanel& panel) : p_(panel) {}

  // --- tool-bar commands ---
  void SB_SelBlockClick();
  void SB_EditStrokeClick();
  void SB_EraseStrokeClick();
  // "SB_StrokeBlock", "SB_StrokeUBlock" or "SB_FillBlock".
  void SB_StrokeBlockClick(std::string_view sender);
  void SB_UpdateHatchClick();
  void EnterHatchMode(std::string_view button);

  // --- the boundary list ---
  // False (nothing added) past 583 entries.
  bool AddHatchBoundaryElement(int32_t page, int32_t offset);
  void ToggleHatchBoundaryElement(int32_t page, int32_t offset);
  void DrawHatchBoundary(int32_t colour);
  std::vector<THatchBoundaryEntry> Boundary() const;

  // --- the drawing panel's clicks ---
  void PickHatchBoundary(double x1, double y1, double x2, double y2);
  void PickHatchToEdit(double x, double y);
  void PutGeometryIntoDrawing(double x, double y);
  void EraseHatchAtCursor(double x, double y, bool notLeftButton);

  bool RecolourEditedHatch(int32_t colour);
  // The layer combo's change: a hatch, pattern hatch or fill being edited goes onto the layer.
  bool RelayerEditedHatch(int32_t layer);
  // Enter while "Редактировать штриховку" is down.
  void WriteHatchStatement();

  int32_t NextCutNumber() { return NextNumber(14); }
  int32_t NextArcNumber() { return NextNumber(16); }
  int32_t NextCrkNumber() { return NextNumber(15); }
  int32_t NextBoxNumber() { return NextNumber(17); }
  // By record kind 14 cut, 15 crk, 16 arc, 17 box.
  int32_t NextNumber(int32_t kind);

  void LoadHatchPatterns();
  // "Обновить штриховки" pressed while the job runs through `progress`.
  void RegenerateHatches(bool press);
  THatchPatterns Patterns;
  TKcadHatchProgress Progress;

 private:
  TFViewPanel& p_;
  void Status(const char* utf8);
  void SaveAndMarkCurrent();
  void ShowCurrentInInspector();
  // The hatch or fill over the drawing point, searched in the run-time's view; false when none.
  bool FindHatchAt(double x, double y, int32_t& page, int32_t& offset);
  void Draw(int32_t page, int32_t offset, int32_t colour, int32_t* kind = nullptr);
};

// The view panel's hatches; null while there is no view panel.
TKcadHatchTools* KcadHatchTools();
// Hooks the hatches into the view panel, the drawing panel and the geometry inspector when the
// main form is made (once; libKCAD.so does it when loaded).
void KcadInstallHatchTools();

}  // namespace kv::cad
