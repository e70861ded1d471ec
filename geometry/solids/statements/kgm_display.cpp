/*
 * Draws solids as wire frames and tests them against a pixel window. Control runs from a solid
 * number to its root node, through the node tree to shells and on to each shell's visible edges,
 * which end as 2-D lines in parallel projection or as 3-D lines in perspective. The parallel route
 * and the window test share the view points kept beside the vertices, so KgmProjectShell has to
 * run before either reads them. Both statements take operand cells p to c, with p the statement's
 * own cell, and report failures through KgmPendingError.
 */
#include "geometry/solids/statements/kgm_display.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/error_byte.h"
#include "core/view3d.h"
#include "core/view3d_services.h"
#include "geometry/gm3/gm3_handlers.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/statements/gm3_show_operands.h"
#include "geometry/solids/kgm_module.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/statements/kgm_store_errors.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_args.h"

namespace kv {
namespace {

constexpr int16_t kDisplaySolidTag = 121, kDisplaySetTag = 101, kDisplayPointTag = 1;

// Calls fn(edge) for each visible edge of the shell.
template <typename F>
void ForVisibleEdges(const TKgmShell& s, F fn) {
  for (int32_t e = 0; e < s.EdgeCount; ++e) {
    const TKgmEdge edge = KgmEdgeAt(s.FirstEdge + e);
    // V1 and V2 count from 1 within the shell. The range test lets callers index the vertex store
    // without checks of their own, and an edge with a number outside the shell is left out.
    if ((edge.Flags & 1) && edge.V1 >= 1 && edge.V2 >= 1 && edge.V1 <= s.VertexCount && edge.V2 <= s.VertexCount)
      fn(edge);
  }
}

// Each chain walked in place, Inner subtrees recursively; a damaged tree ends at the node count.
template <typename F>
void ForTreeShells(int32_t node, F fn, int depth = 0) {
  for (int32_t guard = KgmNodeCount; node > 0 && node <= KgmNodeCount && guard > 0 && depth <= KgmNodeCount; --guard) {
    const TKgmNode n = KgmNodeAt(node);
    // A node with shell 0 draws nothing itself but can still lead to others, so Inner and Next are
    // followed in either case.
    if (n.Shell != 0) fn(n.Shell);
    if (n.Inner > 0) ForTreeShells(n.Inner, fn, depth + 1);
    node = n.Next;
  }
}

}  // namespace

void KgmProjectShell(uint16_t index) {
  TKgmShell s = KgmShellAt(index);
  View3DState view{};
  View3DGetState(view);
  if (KgmProjectionCurrent(s, view)) return;
  // The view state is recorded in the local copy, so the copy must be written back; otherwise the
  // shell would be projected again on every call.
  KgmKeepProjection(s, view);
  KgmShellAt(index) = s;
  for (int32_t v = 0; v < s.VertexCount; ++v) {
    const TKgmVertex q = KgmVertexAt(s.FirstVertex + v);
    TVec4 p{{q.X, q.Y, q.Z, 1}};
    double x = 0, y = 0;
    View3DProject(p, x, y);
    // View points use the same indices as the vertices, so one FirstVertex serves both stores.
    KgmViewPointAt(s.FirstVertex + v) = {x, y};
  }
}

// Projection comes before the LineOutputProc test, so the view points are brought up to date even
// when there is nowhere to draw. Edge ends turn into store indices by FirstVertex + V - 1: with
// FirstVertex 41, vertex 3 is at 43.
void KgmDrawShellProjected(uint16_t index) {
  KgmProjectShell(index);
  const TKgmShell s = KgmShellAt(index);
  if (!LineOutputProc) return;
  ForVisibleEdges(s, [&](const TKgmEdge& e) {
    const TKgmViewPoint a = KgmViewPointAt(s.FirstVertex + e.V1 - 1), b = KgmViewPointAt(s.FirstVertex + e.V2 - 1);
    LineOutputProc(a.X, a.Y, b.X, b.Y);
  });
}

// The kept view points are neither read nor refreshed on this route, so a later window test has to
// project the shell itself.
void KgmDrawShellPerspective(uint16_t index) {
  const TKgmShell s = KgmShellAt(index);
  ForVisibleEdges(s, [&](const TKgmEdge& e) {
    const TKgmVertex a = KgmVertexAt(s.FirstVertex + e.V1 - 1), b = KgmVertexAt(s.FirstVertex + e.V2 - 1);
    View3DLine(a.X, a.Y, a.Z, b.X, b.Y, b.Z);
  });
}

void KgmDrawShell(uint16_t index) {
  if (View3DPerspective) KgmDrawShellPerspective(index);
  else KgmDrawShellProjected(index);
}

void KgmDrawNodeTree(int32_t node) { ForTreeShells(node, KgmDrawShell); }

// The view points must already be current. Only vertices are judged: an edge that passes through
// the window with both ends outside is no hit, nor is a vertex exactly on the border.
bool KgmShellHitsRect(uint16_t index, const TKgmPixelRect& r) {
  const TKgmShell s = KgmShellAt(index);
  TKGRView* view = GR();
  if (!view) return false;
  for (int32_t v = 0; v < s.VertexCount; ++v) {
    const TKgmViewPoint p = KgmViewPointAt(s.FirstVertex + v);
    const double x = view->WorldToPixelX(p.X), y = view->WorldToPixelY(p.Y);
    if (x > r.XMin && x < r.XMax && y > r.YMin && y < r.YMax) return true;
  }
  return false;
}

bool KgmSolidHitsRect(int32_t node, const TKgmPixelRect& rect) {
  bool hit = false;
  ForTreeShells(node, [&](uint16_t shell) {
    // The view points judged are those of the current view, never stale ones.
    KgmProjectShell(shell);
    // The walk has no early end: after the first hit the remaining shells are still projected, but
    // no longer tested.
    hit = hit || KgmShellHitsRect(shell, rect);
  });
  return hit;
}

int KgmDrawModellerSolid(int32_t solid) {
  if (!KgmSolidDefined(solid)) return 3;
  KgmDrawNodeTree(KgmSolidRoot(solid));
  return 0;
}

void KgmSshowStatement(int32_t p, int32_t c) {
  // Solid operands become GM3's modeller solids, which its SHOW draws through the node tree.
  for (int32_t i = p + 1; i <= c; ++i)
    if (OperandBus.Cells[i].Tag == kDisplaySolidTag) OperandBus.Cells[i].Tag = gm3word::ModellerSolid;
  TKGRView* view = GR();
  // Remembers whether the clip was really set, so that RestoreClip is called only to match it.
  const bool clipped = view && view->ClipToViewport();
  if (Gm3Handlers.Show) {
    // SHOW gets its operand range through Gm3.Args as well as its parameters, so the caller's
    // range is saved and put back afterwards.
    const TStatementArgs saved = Gm3.Args;
    Gm3.Args = TStatementArgs(p, c);
    Gm3Handlers.Show(p, p, c);
    Gm3.Args = saved;
  } else {
    // Without GM3's statements each solid is drawn here.
    for (int32_t i = p + 1; i <= c && KgmPendingError == 0; ++i) {
      if (OperandBus.Cells[i].Tag != gm3word::ModellerSolid) continue;
      const double v = OperandBus.Cells[i].Number();
      // Rounds to the nearest number, 2.6 giving 3. Values that are not finite or too large for
      // int32_t become 0 before the conversion.
      const int32_t solid = std::isfinite(v) && std::fabs(v) < 2e9 ? static_cast<int32_t>(std::lround(v)) : 0;
      KgmPendingError = KgmDrawModellerSolid(solid);
    }
  }
  if (clipped) view->RestoreClip();
}

// The set, its elements, both corners and the view are checked before the set is changed, so a
// statement that ends in an error leaves its contents as they were.
void KgmSelectStatement(int32_t p, int32_t c) {
  if (p + 1 > c || OperandBus.Cells[p + 1].Tag != kDisplaySetTag) {
    KgmPendingError = 87;
    return;
  }
  const double sv = OperandBus.Cells[p + 1].Number();
  const auto set = static_cast<int16_t>(std::isfinite(sv) && std::fabs(sv) < 32768 ? std::trunc(sv) : 0);
  TSetsStores* stores = SetsStores();
  const TSetDesc* d = stores && stores->Sets ? stores->Sets->FindSet(set) : nullptr;
  // The element size must match because GetElement fills a TOperandCell below.
  if (!d || d->Count == 0 || d->ElemSize != sizeof(TOperandCell)) {
    KgmPendingError = 114;
    return;
  }
  std::vector<int32_t> solids;
  const uint8_t before = ErrorByte;
  for (int32_t i = 1; i <= d->Count; ++i) {
    TOperandCell cell{};
    stores->Sets->GetElement(set, static_cast<uint16_t>(i), &cell);
    if (cell.Tag != kDisplaySolidTag) {
      // Whatever the element reads did to ErrorByte is undone, leaving 115 as the error.
      ErrorByte = before;
      KgmPendingError = 115;
      return;
    }
    const double v = cell.Number();
    solids.push_back(std::isfinite(v) && std::fabs(v) < 2e9 ? static_cast<int32_t>(v) : 0);
  }
  double corner[2][2]{};
  for (int k = 0; k < 2; ++k) {
    // Each corner takes four cells: with p = 10 they start at 12 and 16.
    const int32_t at = p + 2 + 4 * k;
    if (at + 3 > c || OperandBus.Cells[at].Tag != kDisplayPointTag) {
      KgmPendingError = 73;
      return;
    }
    // Written as a negated comparison so that NaN is refused too.
    if (!(OperandBus.Cells[at + 3].Number() < 1e37)) {
      KgmPendingError = 10;
      return;
    }
    corner[k][0] = OperandBus.Cells[at + 1].Number();
    corner[k][1] = OperandBus.Cells[at + 2].Number();
  }
  TKGRView* view = GR();
  if (!view) {
    KgmPendingError = 1;
    return;
  }
  const double x1 = view->WorldToPixelX(corner[0][0]), x2 = view->WorldToPixelX(corner[1][0]);
  const double y1 = view->WorldToPixelY(corner[0][1]), y2 = view->WorldToPixelY(corner[1][1]);
  // The corners may be given in either order: pixels (200, 50) and (100, 80) give X 100 to 200 and
  // Y 50 to 80.
  const TKgmPixelRect rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  size_t kept = 0;
  for (int32_t solid : solids) {
    if (!KgmSolidDefined(solid) || !KgmSolidHitsRect(KgmSolidRoot(solid), rect)) continue;
    // Compacts the list in place, since kept never passes the element being read. From 4, 7, 9
    // with 7 outside the window, 4 and 9 remain in that order.
    solids[kept++] = solid;
    KgmDrawNodeTree(KgmSolidRoot(solid));
  }
  // With two solids kept, Truncate is given 3 and the loop rewrites elements 1 and 2.
  stores->Sets->Truncate(set, static_cast<uint16_t>(kept + 1));
  for (size_t i = 0; i < kept; ++i) {
    TOperandCell cell{};
    cell.Tag = kDisplaySolidTag;
    cell.SetNumber(solids[i]);
    stores->Sets->PutElement(set, static_cast<uint16_t>(i + 1), &cell);
  }
}

}  // namespace kv
