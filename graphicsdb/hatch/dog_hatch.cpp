/*
 * Turns hatch definitions into cut lines, draws them and keeps them as records at the end of the
 * segment. DogDrawHatchRecord passes a hatch to DogDrawHatch, which either repeats the stored cuts
 * or has Generate replace them: old cuts go, the boundary is found and scanned row by row, and new
 * cuts are appended. All of this shares the one cursor in Dog, so the hatch's address is noted
 * before the cursor moves. DogHatchRun carries the segment end from one hatch to the next.
 */
#include "graphicsdb/hatch/dog_hatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/unaligned.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/fills/dog_edge_list.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/hatch/dog_hatch_boundary.h"
#include "graphicsdb/hatch/dog_hatch_cuts.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/search/dog_pick_index.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {
namespace {

double D(const Real48& r) { return Real48Decode(r); }

// The negated range test also refuses NaN, which fails both comparisons; casting such a value
// would be undefined.
bool Grid(double v, int32_t& out) {
  const double r = std::nearbyint(v);
  if (!(r > std::numeric_limits<int32_t>::min() && r < std::numeric_limits<int32_t>::max())) return false;
  out = static_cast<int32_t>(r);
  return true;
}

// The pieces turned by -angle into grid edges; not valid when a point leaves the grid.
TDogEdgeList GridEdges(const std::vector<TDogBoundaryPiece>& pieces, double c, double s) {
  TDogEdgeList list;
  int64_t lo = std::numeric_limits<int64_t>::max(), hi = std::numeric_limits<int64_t>::min();
  for (const TDogBoundaryPiece& p : pieces) {
    if (list.Edges.size() == kDogMaxEdges) break;
    TDogEdge e;
    // Turning by -angle makes the hatch rows horizontal, so a scan at constant Y yields the cuts.
    // At 90 degrees c is 0 and s is 1, and the point (2, 5) becomes (5, -2) before scaling.
    if (!Grid((p.X1 * c + p.Y1 * s) * kDogGridUnits, e.X1) || !Grid((p.Y1 * c - p.X1 * s) * kDogGridUnits, e.Y1) ||
        !Grid((p.X2 * c + p.Y2 * s) * kDogGridUnits, e.X2) || !Grid((p.Y2 * c - p.X2 * s) * kDogGridUnits, e.Y2))
      return {};
    lo = std::min<int64_t>({lo, e.Y1, e.Y2});
    hi = std::max<int64_t>({hi, e.Y1, e.Y2});
    list.Edges.push_back(e);
  }
  list.YMin = lo;
  list.YMax = hi;
  list.Valid = !list.Edges.empty();
  return list;
}

// Leaves the data alone unless a hatch stands at the address; a changed page is written at once.
void SetSuccess(int32_t page, int32_t offset, uint8_t value) {
  if (!DogSetPointer(page, offset) || DogCode() != kDogHatch) return;
  TDogHatchEdit(DogRecordPtr()).SetGenerated(value);
  Dog.Dirty = 1;
  DogWritePage();
}

void Mode(bool xorMode) {
  if (TKGRView* v = GR()) {
    if (xorMode) v->SetXorMode();
    else v->SetCopyMode();
  }
}

bool ShellOnly() { return DogOut.ShellFlag == 1 && DogOut.ShellOnly; }

// Generates the cuts of the hatch at `at`; false when nothing could be drawn.
bool Generate(const TDogHatch& h, const TDogAddress& at, uint8_t mode, int32_t colour, double step) {
  // The rows are anchored by the window's corner; a window no row can be placed by draws
  // nothing and changes nothing.
  TKGRView* v = GR();
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  if (v) v->GetWorldWindow(xMin, xMax, yMin, yMax);
  const double a = D(h.Angle), c = std::cos(a), s = std::sin(a);
  const double anchor = std::nearbyint((xMax * s + yMax * c) / kDogGridUnits);
  // Returning the stored state keeps DogDrawHatchRecord from changing the flag. The limit also
  // keeps the later cast to 64 bits in range, and NaN is refused too.
  if (!(std::fabs(anchor) < 1e15)) return h.Generated == 1;
  TDogHatchRun& run = DogHatchRun;
  if (run.HasNoCuts(at.Page, at.Offset)) {
    DogFlushPage();
  } else {
    // The redraw reads the cut records, so it must come before their deletion.
    DogRedrawHatchCuts(at.Page, at.Offset, false, 255);
    DogDeleteHatchCutsAt(at.Page, at.Offset, true);
    if (run.Active) {
      // Deleted cuts may have moved the end or dropped pages.
      run.Owners.erase(TDogHatchRun::Key(at.Page, at.Offset));
      // Page -1 fails the test further down, so the end is looked up afresh.
      run.End = {-1, 0};
      DogPickIndexHeldStale();
    }
  }
  TDogHatchLine cut{};
  cut.Code = kDogHatchLine;
  cut.Length = sizeof(TDogHatchLine);
  cut.Block = h.Head.Block;
  cut.Layer = h.Head.Layer;
  cut.Color = colour >= 0 && colour <= 255 ? static_cast<uint8_t>(colour) : 0;
  cut.Flags = h.Head.Flags;
  cut.One = 1;
  cut.OwnerPage = at.Page;
  cut.OwnerOffset = at.Offset;
  // Cuts in colours from 16 up are drawn without being stored.
  const bool store = colour < 16;

  DogFind.FindRangeR = {true, at.Page, at.Offset};
  std::vector<TDogBoundaryPiece> boundary;
  const bool found = HatchFindBoundary(boundary, D(h.X), D(h.Y)) && !boundary.empty();
  if (!found) {
    SetSuccess(at.Page, at.Offset, 0);
    return false;
  }
  const TDogEdgeList list = GridEdges(boundary, c, s);
  // In 32 bits: a step past the 16-bit grid step never wraps, and 0 is never a step.
  const int64_t rowStep = static_cast<int64_t>(std::nearbyint(step * kDogGridUnits));
  if (!list.Valid || rowStep <= 0) {
    SetSuccess(at.Page, at.Offset, 0);
    return false;
  }
  Mode(mode != 0);
  DogSetColor(colour);
  DogSetLineStyle(2);
  const int64_t w = static_cast<int64_t>(anchor);
  // Rows lie whole steps away from w. The loop subtracts before it scans, so this starts one step
  // early: with w 1000, rowStep 30 and YMax 500 the quotient is 16, row starts at 550 and the
  // first scan is at 520, so no row inside the boundary is missed.
  int64_t row = w - rowStep * ((w - list.YMax) / rowStep - 1);
  if (run.Active && run.End.Page >= 0 && DogSetPointer(run.End.Page, run.End.Offset) && DogCode() == kDogEnd) {
    // The run put the end there.
  } else {
    DogSetPointer(at.Page, at.Offset);
    DogSegmEnd();
  }
  int64_t drawn = 0;
  const double g = kDogGridUnits;
  for (;;) {
    row -= rowStep;
    for (const TDogSpan& span : DogScanLine(list, row)) {
      const double y = static_cast<double>(row), x1 = static_cast<double>(span.X1), x2 = static_cast<double>(span.X2);
      // Turns the span back by +angle and out of grid units: (5, -2) at 90 degrees is (2, 5)
      // again.
      const double ax = (x1 * c - y * s) / g, ay = (y * c + x1 * s) / g;
      const double bx = (x2 * c - y * s) / g, by = (y * c + x2 * s) / g;
      if (store && DogAddRecord(kDogHatchLine, sizeof(TDogHatchLine), false)) {
        cut.X1 = Real48Encode(ax);
        cut.Y1 = Real48Encode(ay);
        cut.X2 = Real48Encode(bx);
        cut.Y2 = Real48Encode(by);
        std::memcpy(DogRecordPtr(), &cut, sizeof cut);
        Dog.Dirty = 1;
      }
      // The line is drawn and counted even when no record was added for it.
      DogOutLine(h.Head.Layer, ax, ay, bx, by);
      ++drawn;
    }
    if (row < list.YMin) break;
  }
  if (run.Active) {
    DogSegmEnd();
    run.End = {Dog.CurrentPage, Dog.Offset};
    // Drawn again inside the run (a repaint while it lets messages in), the hatch has cuts.
    if (store && drawn > 0) run.Owners.insert(TDogHatchRun::Key(at.Page, at.Offset));
  }
  DogFlushPage();
  if (drawn == 0) SetSuccess(at.Page, at.Offset, 0);
  // The caller finds the cursor on the hatch again, not among the appended cuts.
  DogSetPointer(at.Page, at.Offset);
  return drawn > 0;
}

}  // namespace

// The cursor must stand on the hatch, since its address is taken from there. False can come only
// from Generate; skipping and redrawing report true.
bool DogDrawHatch(TDogHatch h, uint8_t mode, int32_t colour) {
  TKGRView* v = GR();
  if (!DogWalk.HatchRunning || !v || ShellOnly() || Dog.CurrentPage < 0) return true;
  double xMin, xMax, yMin, yMax;
  v->GetWorldWindow(xMin, xMax, yMin, yMax);
  const double step = D(h.Step);
  if (xMax < xMin || !(step >= 0.001)) return true;
  const TDogFindBound left = DogFind.FindRangeL, right = DogFind.FindRangeR;
  const uint8_t autoUndo = Dog.AutoUndo;
  const TDogAddress at{Dog.CurrentPage, Dog.Offset};
  bool result = true;
  if (colour == 255) {
    DogRedrawHatchCuts(at.Page, at.Offset, mode != 0, 255);
  } else if (!DogWalk.HatchGeneration) {
    DogRedrawHatchCuts(at.Page, at.Offset, mode != 0, colour);
  } else {
    Dog.AutoUndo = 0;
    result = Generate(h, at, mode, colour, step);
  }
  DogFind.FindRangeL = left;
  DogFind.FindRangeR = right;
  Dog.AutoUndo = autoUndo;
  return result;
}

void DogDrawHatchRecord(const uint8_t* record, uint8_t mode, int32_t colour) {
  DogWalk.HatchExists = 1;
  if (!DogWalk.HatchGeneration) return;
  TDogHatch h;
  std::memcpy(&h, record, sizeof h);
  const TDogAddress at{Dog.CurrentPage, Dog.Offset};
  const bool ok = DogDrawHatch(h, mode, colour);
  if (!DogSetPointer(at.Page, at.Offset) || DogCode() != kDogHatch) return;
  const TDogHatchEdit hatch(DogRecordPtr());
  // An unchanged flag does not mark the page dirty.
  if (ok != (hatch.Generated() == 1)) {
    hatch.SetGenerated(ok ? 1 : 0);
    Dog.Dirty = 1;
  }
}

void DogRedrawHatchCuts(int32_t page, int32_t offset, bool xorMode, int32_t colour) {
  if (!DogSetPointer(page, offset)) return;
  if (DogCode() != kDogHatch) return;
  bool met = false;
  for (uint8_t code = DogStep(); code != kDogEnd; code = DogStep()) {
    const uint8_t* r = DogRecordPtr();
    const bool own = code == kDogHatchLine && TDogHatchLineView(r).OwnerPage() == page &&
                     TDogHatchLineView(r).OwnerOffset() == offset;
    if (!own) {
      // A hatch's cuts are taken to stand together, so the first other record after them ends the
      // walk.
      if (met) break;
      continue;
    }
    // Set up at the first cut, so a hatch without cuts leaves colour, style and mode alone.
    if (!met) {
      DogSetColor(colour);
      DogSetLineStyle(2);
      Mode(xorMode);
      met = true;
    }
    DogOutLine(TDogHatchLineView(r).Layer(), D(TDogHatchLineView(r).X1Raw()),
               D(TDogHatchLineView(r).Y1Raw()),
               D(TDogHatchLineView(r).X2Raw()),
               D(TDogHatchLineView(r).Y2Raw()));
  }
  DogSetPointer(page, offset);
}

// Calls through these two hooks reach the functions here only after this has run.
void InstallHatchDrawers() {
  DrawHatch = DogDrawHatch;
  DogDeleteHatchCuts = [](int32_t page, int32_t offset) { DogDeleteHatchCutsAt(page, offset, false); };
}

}  // namespace kv
