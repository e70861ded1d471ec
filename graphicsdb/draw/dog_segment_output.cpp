#include "graphicsdb/draw/dog_segment_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "core/unaligned.h"
#include "graphics/arc_geometry.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphics/kgr_view_wmf.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_box_tree.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/image/operand_cell.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/console.h"

namespace kv {

TDogWalkState DogWalk;
TDogWalkHooks DogWalkHooks;
bool DogDrawIndexOn = true;

namespace {

// Stops a walk that never meets its end marker.
constexpr int64_t kWalkLimit = int64_t{kDogMaxPage + 1} * kDogPageSize;

bool Drawable(uint8_t code) { return DogElementCode(code); }

uint8_t CurrentLayer() { return TDogElementHeadView(Dog.Page + Dog.Offset).Layer(); }

bool PrintingView() {
  TKGRView* v = GR();
  return v && v->IsPrinterView() && KcadAttached();
}

// After a visible record of a printing walk; false when the printing was cancelled.
bool PrintStep(uint8_t code) {
  if (!PrintingView()) return true;
  if (GR()->PrintCancelled()) return false;
  if (Drawable(code))
    if (auto inc = KcadFunction<TKcadVoidFn>(TKcadFn::incElemNum)) {
      const TDogSavedPosition at = DogSavePositionState();
      inc();
      DogRestorePositionState(at);
    }
  Console().ProcessMessages();
  return true;
}

void DrawSetup() {
  if (TKGRView* v = GR()) {
    v->SetCopyMode();
    v->SetLineStyle(1);
    v->SetPenColorIndex(-1);
  }
}

void SaveShell(Real48 (&saved)[4]) { std::memcpy(saved, Dog.Shell, sizeof saved); }
void RestoreShell(const Real48 (&saved)[4]) { std::memcpy(Dog.Shell, saved, sizeof saved); }

// The view window to the shell with a margin of a twentieth.
void FitToShell() {
  TKGRView* v = GR();
  if (!v) return;
  const double x1 = Real48Decode(Dog.Shell[0]), y1 = Real48Decode(Dog.Shell[1]);
  const double x2 = Real48Decode(Dog.Shell[2]), y2 = Real48Decode(Dog.Shell[3]);
  if (x1 > x2 || y1 > y2) return;
  const double dx = (x2 - x1) / 20, dy = (y2 - y1) / 20;
  v->SetWindowKeepAspect(x1 - dx, y1 - dy, x2 + dx, y2 + dy);
}

bool Before(int32_t page, int32_t offset, int32_t endPage, int32_t endOffset) {
  return page < endPage || (page == endPage && offset < endOffset);
}

int32_t ActiveSet() { return DogWalkHooks.ActiveSetNumber ? DogWalkHooks.ActiveSetNumber() : 0; }

// The walk of the current segment from the position on, calling `visit` for each record up
// to the end marker; `visit` returns false to stop.
template <typename F>
void Walk(F visit) {
  int64_t steps = 0;
  for (uint8_t code = DogCode(); code != kDogEnd && Dog.CurrentPage >= 0; code = DogStep()) {
    if (!visit(code) || ++steps > kWalkLimit) break;
  }
}

// The walk from the current record on without it.
template <typename F>
void WalkOn(F visit) {
  int64_t steps = 0;
  for (uint8_t code = DogStep(); code != kDogEnd && Dog.CurrentPage >= 0; code = DogStep()) {
    if (!visit(code) || ++steps > kWalkLimit) break;
  }
}

// The records of a segment as a redraw from its header meets them, the lines by their boxes.
// Made on the second redraw of the same unchanged segment, so that a program that redraws
// after each change walks as before; made again when the store reports a change.
struct TDrawIndex {
  bool Made = false;
  bool Whole = false;  // the walk reached the end marker
  int Base = 0;
  int32_t Segment = -1;
  uint64_t Changes = 0;
  TDogAddress Start{-1, 0}, End{-1, 0};
  std::vector<TDogAddress> At;   // every record in walk order
  std::vector<uint8_t> Layer;    // its layer
  std::vector<uint8_t> Type;     // its line type
  std::vector<uint32_t> Always;  // the places of the records without a box
  TDogBoxTree Lines;             // the lines, by place
  std::vector<uint32_t> Hits;
  std::vector<uint32_t> Beside;  // lines of the window's box that pass beside the view's clip
  // The last redraw that walked: a second one of the same state makes the index.
  int WalkedBase = 0;
  int32_t WalkedSegment = -1;
  uint64_t WalkedChanges = ~uint64_t{0};
};
TDrawIndex gDraw;

bool At(const TDogAddress& a) { return Dog.CurrentPage == a.Page && Dog.Offset == a.Offset; }

void MakeDrawIndex(TDrawIndex& ix) {
  ix.At.clear(), ix.Layer.clear(), ix.Type.clear(), ix.Always.clear(), ix.Lines.Clear();
  ix.Start = {Dog.CurrentPage, Dog.Offset};
  ix.Whole = false;
  int64_t steps = 0;
  uint8_t code = DogCode();
  for (; code != kDogEnd && Dog.CurrentPage >= 0; code = DogStep()) {
    if (++steps > kWalkLimit) return;
    const auto place = static_cast<uint32_t>(ix.At.size());
    ix.At.push_back({Dog.CurrentPage, Dog.Offset});
    ix.Layer.push_back(CurrentLayer());
    ix.Type.push_back(TDogElementHeadView(DogRecordPtr()).LineType());
    bool boxed = false;
    if (code == kDogCut) {
      const TDogCutView r(DogRecordPtr());
      const double x1 = r.X1(), y1 = r.Y1(), x2 = r.X2(), y2 = r.Y2();
      if (!std::isnan(x1) && !std::isnan(y1) && !std::isnan(x2) && !std::isnan(y2)) {
        ix.Lines.Add(TDogExtent::Outward(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)), place);
        boxed = true;
      }
    }
    if (!boxed) ix.Always.push_back(place);
  }
  if (code != kDogEnd) return;
  ix.End = {Dog.CurrentPage, Dog.Offset};
  ix.Lines.Pack();
  ix.Whole = true;
}

// A view's DrawSegment leaves out a line wholly on one side of the world window, and nothing
// else of it reaches the surface; a metafile recording takes every line.
bool DrawsOnlyInWindow(TKGRView& v) { return !dynamic_cast<const TKGRViewWMF*>(&v) && !v.BackBuffer().recording; }

// The pen style a line type gives in copy mode (as the view's SetLineStyle maps it): 3 dashes,
// 4 dash-dots, 5 dots, else solid.
int StyleOfType(uint8_t t) { return t == 3 || t == 4 || t == 5 ? t : 1; }
int StyleOfPen(platform::TPenStyle s) {
  using enum platform::TPenStyle;
  return s == psDash ? 3 : s == psDashDot ? 4 : s == psDot ? 5 : s == psSolid ? 1 : 0;
}

// Whether lines can be told apart by where their pixels would fall: the view maps the world
// to pixels unturned and clips each line to its viewport (a clip of its own may be larger).
bool LinesByPixels(const TKGRView& v) {
  return !v.quarterTurn && !v.clipped && std::isfinite(v.scaleX) && std::isfinite(v.scaleY) &&
         std::isfinite(v.offsetX) && std::isfinite(v.offsetY);
}

// A line that, drawn, would light no pixel of the view's viewport: it misses the viewport with
// a margin of three pixels (its ends are rounded to pixels), and its ends are not clamped.
bool PassesBeside(const TKGRView& v, double x1, double y1, double x2, double y2) {
  const double flip = static_cast<double>(v.savedViewport.top) + v.savedViewport.bottom;
  double ax = x1 * v.scaleX + v.offsetX, ay = flip - (y1 * v.scaleY + v.offsetY);
  const double bx = x2 * v.scaleX + v.offsetX, by = flip - (y2 * v.scaleY + v.offsetY);
  const double limit = kDrawingCoordinateLimit / 2.0;
  if (!(std::fabs(ax) < limit && std::fabs(ay) < limit && std::fabs(bx) < limit && std::fabs(by) < limit)) return false;
  const TPixelRect& r = v.pixelViewport;
  const double left = r.left - 3.0, right = r.right + 3.0, top = r.top - 3.0, bottom = r.bottom + 3.0;
  // Liang-Barsky: the part of the line inside the widened viewport, if any.
  const double dx = bx - ax, dy = by - ay;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy}, q[4] = {ax - left, right - ax, ay - top, bottom - ay};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return true;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return true;
  }
  return false;
}

// The index for a redraw of the current segment from the position; null when it must walk.
// Only a view that leaves out the lines outside its window, in no other pass than drawing
// (not gathering the shell, exporting or printing), may skip them.
TDrawIndex* DrawIndex() {
  TKGRView* v = GR();
  if (!DogDrawIndexOn || Dog.Dirty || Dog.CurrentPage < 0 || Dog.CurrentPage != Dog.Segment || !v ||
      !DrawsOnlyInWindow(*v) || DogOut.ShellFlag || DogOut.ExportMode || PrintingView())
    return nullptr;
  TDrawIndex& ix = gDraw;
  if (ix.Made && ix.Base == Dog.CurrentBase && ix.Segment == Dog.Segment && ix.Changes == Dog.Changes && At(ix.Start))
    return ix.Whole ? &ix : nullptr;
  if (ix.WalkedBase != Dog.CurrentBase || ix.WalkedSegment != Dog.Segment || ix.WalkedChanges != Dog.Changes) {
    ix.WalkedBase = Dog.CurrentBase, ix.WalkedSegment = Dog.Segment, ix.WalkedChanges = Dog.Changes;
    return nullptr;
  }
  const TDogAddress start{Dog.CurrentPage, Dog.Offset};
  MakeDrawIndex(ix);
  // Stepping over damage ends the segment there and writes that page: the index is of what
  // the walk meets from now on.
  ix.Made = true;
  ix.Base = Dog.CurrentBase, ix.Segment = Dog.Segment, ix.Changes = Dog.Changes;
  DogSetPointer(start.Page, start.Offset);
  return ix.Whole ? &ix : nullptr;
}

// A redraw's walk: through the index, the records whose box meets the view's window and those
// without a box, in walk order; else every record. A line left out draws nothing but its pen:
// the last line of a visible layer before each record visited is drawn too (off the window),
// and before it the first that turns the pen from another style to dashes (that clears the
// brush for good), so the view's pen, style and brush are what the whole walk would leave.
// Whatever moves the
// position on (a contour over its elements) skips what it passed; a drawing that changes the
// base goes on by walking.
template <typename F>
void RedrawWalk(F counted) {
  DogWalk.RedrawVisits = 0;
  auto visit = [&](uint8_t code) {
    ++DogWalk.RedrawVisits;
    return counted(code);
  };
  TDrawIndex* ix = DrawIndex();
  if (!ix) return Walk(visit);
  double x0, x1, y0, y1;
  GR()->GetWorldWindow(x0, x1, y0, y1);
  ix->Hits.clear();
  ix->Lines.Search(x0, y0, x1, y1, ix->Hits);
  const size_t n = ix->At.size();
  // Most of the segment showing: the walk costs less than the places.
  if ((ix->Hits.size() + ix->Always.size()) * 4 > n) return Walk(visit);
  std::sort(ix->Hits.begin(), ix->Hits.end());
  TKGRView& v = *GR();
  ix->Beside.clear();
  if (LinesByPixels(v)) {
    size_t kept = 0;
    for (const uint32_t place : ix->Hits) {
      const TDogAddress& a = ix->At[place];
      bool beside = false;
      if (DogSetPointer(a.Page, a.Offset) && DogCode() == kDogCut) {
        const TDogCutView r(DogRecordPtr());
        beside = PassesBeside(v, r.X1(), r.Y1(), r.X2(), r.Y2());
      }
      if (beside) ix->Beside.push_back(place);
      else ix->Hits[kept++] = place;
    }
    ix->Hits.resize(kept);
  }
  const uint64_t changes = Dog.Changes;
  uint32_t next = 0;  // the first place the walk has not passed
  auto draw = [&](uint32_t k) {
    const TDogAddress& a = ix->At[k];
    return DogSetPointer(a.Page, a.Offset) && visit(DogCode());
  };
  auto pen = [&](uint32_t to) {
    if (to == next) return true;
    uint32_t last = to, dashing = to;
    int style = StyleOfPen(v.ScreenCanvas().Pen().style);
    for (uint32_t k = next; k < to; ++k) {
      if (!DogLayerVisible(ix->Layer[k])) continue;
      const int s = StyleOfType(ix->Type[k]);
      if (dashing == to && s != style && (s == 3 || s == 4)) dashing = k;
      style = s, last = k;
    }
    // The last line beside the clip leaves the canvas's pen position as the walk would.
    uint32_t beside = to;
    for (auto b = std::lower_bound(ix->Beside.begin(), ix->Beside.end(), to); b != ix->Beside.begin();) {
      --b;
      if (*b < next) break;
      if (DogLayerVisible(ix->Layer[*b])) {
        beside = *b;
        break;
      }
    }
    uint32_t order[3] = {dashing, beside, last};
    std::sort(order, order + 3);
    for (int k = 0; k < 3; ++k)
      if (order[k] != to && (k == 0 || order[k] != order[k - 1]) && !draw(order[k])) return false;
    return true;
  };
  size_t a = 0, h = 0;
  while (a < ix->Always.size() || h < ix->Hits.size()) {
    const bool always = h == ix->Hits.size() || (a < ix->Always.size() && ix->Always[a] < ix->Hits[h]);
    const uint32_t place = always ? ix->Always[a++] : ix->Hits[h++];
    if (place < next) continue;
    if (!pen(place)) return;
    const TDogAddress& at = ix->At[place];
    if (!DogSetPointer(at.Page, at.Offset) || !visit(DogCode())) return;
    if (Dog.Changes != changes || Dog.Dirty) return WalkOn(visit);
    next = place + 1;
    if (!At(at)) {
      while (next < n && !At(ix->At[next])) ++next;
      if (next == n) return WalkOn(visit);
      ++next;
    }
  }
  if (!pen(static_cast<uint32_t>(n))) return;
  DogSetPointer(ix->End.Page, ix->End.Offset);
}

}  // namespace

void DogLoadVisibleLayers() {
  if (!DogReadPage(Dog.Segment)) return;
  std::memcpy(DogWalk.VisibleLayers, TDogSegmentHeaderEdit(Dog.Page).VisibleAt(), 32);
}

bool DogLayerVisible(uint8_t layer) { return DogSetHas(DogWalk.VisibleLayers, layer); }

bool DogBitmapsApart() {
  if (!KcadAttached()) return true;
  auto apart = KcadFunction<TKcadBoolFn>(TKcadFn::KCADGetBMPOutDown);
  return apart && apart() != 0;
}

bool DogInActiveSet(int32_t page, int32_t offset) {
  const int32_t id = ActiveSet();
  TSetsStores* stores = SetsStores();
  if (id <= 0 || !stores || !stores->Sets) return false;
  TSetDesc* set = stores->Sets->FindSet(id);
  if (!set) return false;
  // The addresses of the set, kept until the set changes: a walk asks once per record.
  static struct {
    const SetHeap* Heap = nullptr;
    int32_t Id = 0, Count = -1;
    uint64_t Changes = 0;
    std::unordered_set<uint64_t> Held;
  } cache;
  const SetHeap* heap = stores->Sets.get();
  if (cache.Heap != heap || cache.Id != id || cache.Count != set->Count || cache.Changes != heap->Changes) {
    cache.Held.clear();
    for (int32_t i = 1; i + 1 <= set->Count && i + 1 <= 65535; i += 2) {
      TOperandCell p{}, o{};
      stores->Sets->GetElement(id, static_cast<uint16_t>(i), &p);
      stores->Sets->GetElement(id, static_cast<uint16_t>(i + 1), &o);
      cache.Held.insert(static_cast<uint64_t>(static_cast<uint32_t>(std::lround(p.Number()))) << 32 |
                        static_cast<uint32_t>(std::lround(o.Number())));
    }
    cache.Heap = heap, cache.Id = id, cache.Count = set->Count, cache.Changes = heap->Changes;
  }
  return cache.Held.count(static_cast<uint64_t>(static_cast<uint32_t>(page)) << 32 | static_cast<uint32_t>(offset)) != 0;
}

void DogPendingHatchAdd() {
  if (DogOut.ExportMode == 2 && DogExport.XmlRecord) DogExport.XmlRecord(DogRecordPtr());
  DogWalk.PendingHatches.push_back({Dog.CurrentPage, Dog.Offset, 0});
}

bool DogPendingHatchFind(int32_t page, int32_t offset) {
  for (const TDogPendingHatch& h : DogWalk.PendingHatches)
    if (h.Page == page && h.Offset == offset) return true;
  return false;
}

bool DogPendingHatchMarkDrawn(int32_t page, int32_t offset) {
  for (TDogPendingHatch& h : DogWalk.PendingHatches)
    if (h.Page == page && h.Offset == offset) {
      h.Drawn = 1;
      return true;
    }
  return false;
}

bool DogDrawPendingHatches() {
  DogWalk.HatchGeneration = 1;
  bool any = false;
  for (const TDogPendingHatch& h : DogWalk.PendingHatches) {
    if (h.Drawn || !DogSetPointer(h.Page, h.Offset) || DogCode() != kDogHatch || !DrawHatch) continue;
    TDogHatch record;
    std::memcpy(&record, DogRecordPtr(), sizeof record);
    if (record.Generated != 1) continue;
    DrawHatch(record, 0, record.Head.Color);
    any = true;
  }
  DogFlushPage();
  DogWalk.HatchGeneration = 0;
  return any;
}

void DogBaseOut() {
  const bool apart = DogBitmapsApart();
  RedrawWalk([&](uint8_t code) {
    if (!DogLayerVisible(CurrentLayer())) return true;
    if (!(code == kDogBitmap && apart)) DogDrawCurrentRecord(0, TDogElementHeadView(Dog.Page + Dog.Offset).Color());
    return PrintStep(code);
  });
}

void DogBaseBmpOut() {
  const bool apart = DogBitmapsApart();
  RedrawWalk([&](uint8_t code) {
    if (!DogLayerVisible(CurrentLayer())) return true;
    if (code == kDogBitmap && apart) DogDrawCurrentRecord(0, TDogElementHeadView(Dog.Page + Dog.Offset).Color());
    return PrintStep(code);
  });
}

int32_t DogCalcBaseOut() {
  int32_t n = 0;
  Walk([&](uint8_t code) {
    if (DogLayerVisible(CurrentLayer()) && Drawable(code)) ++n;
    return true;
  });
  return n;
}

void DogShowFromAdr(int32_t page, int32_t offset, bool fit, bool points) {
  DogLoadVisibleLayers();
  DogWalk.LoopFlag = 1;
  Real48 saved[4];
  SaveShell(saved);
  if (fit && DogSetPointer(page, offset)) {
    DogResetShell();
    DogOut.ShellFlag = 1;
    DogOut.ShellOnly = 1;
    Walk([](uint8_t) {
      if (DogLayerVisible(CurrentLayer())) DogShowCurrentRecord();
      return true;
    });
    FitToShell();
  }
  DrawSetup();
  DogWalk.DrawnCount = 0;
  DogOut.ShellFlag = 0;
  DogOut.ShellOnly = 0;
  if (DogSetPointer(page, offset))
    Walk([&](uint8_t) {
      if (!DogLayerVisible(CurrentLayer())) return true;
      DogWalk.ClearFlag = 0;
      const TDogSavedPosition at = DogSavePositionState();
      DogShowCurrentRecord();
      if (points && DogWalkHooks.DrawActivePoints) {
        const TDogSavedPosition after = DogSavePositionState();
        DogRestorePositionState(at);
        DogWalkHooks.DrawActivePoints();
        DogRestorePositionState(after);
      }
      return true;
    });
  DogWalk.LoopFlag = 0;
  if (fit) RestoreShell(saved);
}

void DogShowTillAdr(int32_t page, int32_t offset, bool skipActive) {
  DogLoadVisibleLayers();
  DrawSetup();
  DogWalk.PendingHatches.clear();
  DogOut.ShellFlag = 0;
  DogOut.ShellOnly = 0;
  int32_t endPage = page, endOffset = offset;
  bool skip = skipActive && ActiveSet() > 0;
  if (DogWalkHooks.InsertionEnd) {
    const TDogAddress end = DogWalkHooks.InsertionEnd();
    if (end.Page >= 0) {
      endPage = end.Page;
      endOffset = end.Offset;
      skip = false;
    }
  }
  if (!DogReadPage(Dog.Segment)) return;
  Walk([&](uint8_t code) {
    if (!Before(Dog.CurrentPage, Dog.Offset, endPage, endOffset)) return false;
    if (skip && DogInActiveSet(Dog.CurrentPage, Dog.Offset)) {
      if (code == kDogHatch) DogPendingHatchAdd();
      return true;
    }
    if (!DogLayerVisible(CurrentLayer())) return true;
    if (code == kDogHatchLine) {
      const int32_t p = TDogHatchLineView(DogRecordPtr()).OwnerPage();
      const int32_t o = TDogHatchLineView(DogRecordPtr()).OwnerOffset();
      if (DogPendingHatchFind(p, o)) return true;
    }
    DogShowCurrentRecord();
    return true;
  });
}

void DogShowRange(int32_t pageFrom, int32_t offsetFrom, int32_t pageTo, int32_t offsetTo, int32_t colour,
                  uint8_t mode, int32_t& code, TDogInfoArea* info) {
  DogOut.ShellFlag = 0;
  DogOut.ShellOnly = 0;
  if (pageTo < 0) {
    if (offsetFrom >= 0) DogDrawAt(pageFrom, offsetFrom, colour, mode, code, info);
    return;
  }
  DogLoadVisibleLayers();
  if (!DogSetPointer(pageFrom, offsetFrom)) return;
  code = DogCode();
  DrawSetup();
  DogWalk.PendingHatches.clear();
  Walk([&](uint8_t) {
    if (Before(pageTo, offsetTo, Dog.CurrentPage, Dog.Offset)) return false;
    if (DogLayerVisible(CurrentLayer())) DogDrawElem(mode, colour, info);
    return true;
  });
}

void DogDrawActiveSet() {
  const int32_t id = ActiveSet();
  TSetsStores* stores = SetsStores();
  if (id <= 0 || !stores || !stores->Sets) return;
  TSetDesc* set = stores->Sets->FindSet(id);
  if (!set || set->Count < 2) return;
  int32_t colour = 0, xorFlag = 0;
  uint8_t points = 0;
  if (DogWalkHooks.ActiveSetParameters) DogWalkHooks.ActiveSetParameters(colour, xorFlag, points);
  for (int32_t i = 1; i + 1 <= set->Count && i + 1 <= 65535; i += 2) {
    if (DogWalk.Interruptible) {
      Console().ProcessMessages();
      TKGRView* v = GR();
      if (v && (v->mouseX != DogWalk.MouseX || v->mouseY != DogWalk.MouseY)) break;
    }
    TOperandCell p{}, o{};
    stores->Sets->GetElement(id, static_cast<uint16_t>(i), &p);
    stores->Sets->GetElement(id, static_cast<uint16_t>(i + 1), &o);
    const auto page = static_cast<int32_t>(std::lround(p.Number())), offset = static_cast<int32_t>(std::lround(o.Number()));
    int32_t code = 0;
    TDogInfoArea info;
    if (xorFlag == 1) DogDrawAt(page, offset, 255, 0, code, &info);
    else DogDrawAt(page, offset, colour, static_cast<uint8_t>(xorFlag & 0xFF), code, &info);
    if (points && DogWalkHooks.DrawActivePoints && DogSetPointer(page, offset)) DogWalkHooks.DrawActivePoints();
  }
  if (DogWalkHooks.DrawLocks) DogWalkHooks.DrawLocks();
}

void DogShowBlockBase() {
  TDogBaseState& s = DogBase;
  if (!s.BlockBaseOpen) return;
  TDogPageReader& r = s.BlockBase;
  try {
    r.ReadPage(0);
    std::memcpy(DogWalk.VisibleLayers, TDogSegmentHeaderEdit(r.PageStart()).VisibleAt(), 32);
    DogWalk.LoopFlag = 1;
    Real48 saved[4];
    SaveShell(saved);
    auto pass = [&](bool clear) {
      r.ReadPage(0);
      int64_t steps = 0;
      for (uint8_t code = r.Code(); code != kDogEnd && ++steps < kWalkLimit; code = r.StepRecord()) {
        if (!DogLayerVisible(TDogElementHeadView(r.Record()).Layer())) continue;
        if (clear) DogWalk.ClearFlag = 0;
        DogShowReaderRecord(r);
      }
    };
    DogResetShell();
    DogOut.ShellFlag = 1;
    DogOut.ShellOnly = 1;
    pass(false);
    FitToShell();
    DrawSetup();
    DogWalk.DrawnCount = 0;
    DogOut.ShellFlag = 0;
    DogOut.ShellOnly = 0;
    pass(true);
    DogWalk.LoopFlag = 0;
    RestoreShell(saved);
  } catch (const EDogIoError&) {
    DogWalk.LoopFlag = 0;
  }
}

}  // namespace kv
