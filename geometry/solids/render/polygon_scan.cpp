/*
 * Fills polygons row by row between pairs of edges. Edges sorted by top row enter a TKgmEdgeList
 * when their row comes, and WalkRow pairs them, hands out the spans and steps them down. ScanFill
 * runs a whole polygon at once through FillSpan, while TKgmCoverScan does one row per call, beside
 * the triangles of the hidden-line pass, and writes into the same id buffer. TKgmCoverArr keeps
 * the covers until the pass reaches their top rows.
 */
#include "geometry/solids/render/polygon_scan.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/solids/render/hidden_line.h"

namespace kv {

// Nodes hold their columns for the current row, so edges must go in before WalkRow steps that row.
// An edge with an equal column goes behind, which keeps the sorted order of edges sharing a top
// point.
void TKgmEdgeList::Insert(const TKgmScanEdge& e) {
  TKgmEdgeStepper node{};
  KgmEdgeInit(node, e.Y1, e.X1, e.X2, e.Y2);
  auto it = Nodes.begin();
  while (it != Nodes.end() && it->X <= e.X1) ++it;
  Nodes.insert(it, node);
}

namespace {

// Walks the rows of sorted edges: each row's spans between pairs of edges, then the step.
template <class SpanFn>
void WalkRow(TKgmEdgeList& list, int y, SpanFn span) {
  (void)y;
  // The list is not sorted again after a step, so the pairs hold for edges that do not cross on
  // their way down.
  for (auto it = list.Nodes.begin(); it != list.Nodes.end();) {
    auto right = std::next(it);
    if (right == list.Nodes.end()) {
      // An edge without a partner draws nothing but is still stepped, so that it ends on its row.
      KgmEdgeStep(*it);
      it = it->Done ? list.Nodes.erase(it) : std::next(it);
      break;
    }
    // Spans come before the step, and an edge that reaches its lower end is removed. An edge from
    // row 2 to row 5 therefore bounds rows 2, 3 and 4.
    span(*it, *right);
    KgmEdgeStep(*it);
    KgmEdgeStep(*right);
    auto after = std::next(right);
    if (right->Done) list.Nodes.erase(right);
    if (it->Done) list.Nodes.erase(it);
    it = after;
  }
}

}  // namespace

void TKgmPolygonScan::ScanFill() {
  if (!Sorted) {
    std::stable_sort(Edges.begin(), Edges.end(), [this](const TKgmScanEdge& a, const TKgmScanEdge& b) { return Less(a, b); });
    Sorted = true;
  }
  if (Edges.size() < 3) return;
  TKgmEdgeList list;
  std::size_t next = 0;
  // Horizontal edges would be done as soon as they were set up and would upset the pairing, so
  // they never enter the list.
  auto skipHorizontal = [&] {
    while (next < Edges.size() && Edges[next].Y1 == Edges[next].Y2) ++next;
  };
  skipHorizontal();
  if (next >= Edges.size()) return;
  int y = Edges[next].Y1;
  while (next < Edges.size() || !list.Nodes.empty()) {
    // With no edge active, y jumps over the gap to the next separate part.
    if (list.Nodes.empty() && next < Edges.size()) y = std::max(y, static_cast<int>(Edges[next].Y1));
    while (next < Edges.size() && Edges[next].Y1 == y) {
      list.Insert(Edges[next]);
      ++next;
      skipHorizontal();
    }
    WalkRow(list, y, [&](const TKgmEdgeStepper& l, const TKgmEdgeStepper& r) { FillSpan(l.X, y, r.X - l.X + 1); });
    ++y;
  }
}

// The first point takes the last as its predecessor, which closes the run. Clearing Sorted makes
// the next ScanFill sort the added edges too.
void TKgmVertexPolygon::Load(const std::vector<TPoint>& points, int first, int last) {
  Sorted = false;
  for (int k = first; k <= last; ++k) {
    const TPoint& a = points[static_cast<std::size_t>(k == first ? last : k - 1)];
    const TPoint& b = points[static_cast<std::size_t>(k)];
    if (a.X == b.X && a.Y == b.Y) continue;
    if (b.Y < a.Y) Edges.push_back({b.X, b.Y, a.X, a.Y});
    else Edges.push_back({a.X, a.Y, b.X, b.Y});
  }
}

// For edges from (10, 0) to (5, 10) and to (20, 10) the last test gives 10 * -5 - 10 * 10 = -150,
// so the one going left comes first.
bool TKgmVertexPolygon::Less(const TKgmScanEdge& i, const TKgmScanEdge& j) const {
  if (i.Y1 != j.Y1) return i.Y1 < j.Y1;
  if (i.X1 != j.X1) return i.X1 < j.X1;
  // One top point: the edge going further left first.
  return (j.Y2 - j.Y1) * (i.X2 - i.X1) - (i.Y2 - i.Y1) * (j.X2 - j.X1) < 0;
}

// The sink leaves out the end point: x 3 and width 5 give a line to 7 and draw columns 3 to 6.
void TKgmLineFillPolygon::FillSpan(int x, int y, int width) { sink.PixelLineRaw(x, y, x + width - 1, y); }

TKgmCoverScan::TKgmCoverScan(const TKgmViewSetup& s, const TGm3ShadeView& v, TKgmIdBuffer& i, TKgmCover c)
    : setup(s), view(v), ids(i), cover(std::move(c)) {
  if (setup.Perspective.On) {
    const TKgmPixelPlaneMap map(setup);
    PA = static_cast<float>(cover.Plane[0] * map.ScaleX);
    PB = static_cast<float>(cover.Plane[1] * map.ScaleY);
    PC = static_cast<float>(setup.Perspective.Near * cover.Plane[2] + cover.Plane[0] * map.OffsetX +
                            cover.Plane[1] * map.OffsetY);
    PD = static_cast<float>(cover.Plane[3]);
  } else {
    KgmGradientInit(gradient, cover.NX, cover.NY, cover.Den, cover.X0, cover.Y0, cover.Depth0);
  }
  if (cover.Edges.size() < 3) Finished = true;
}

// Must be called for consecutive rows from the cover's top row on, since the edges advance by one
// row per call whatever y is.
void TKgmCoverScan::Row(int y) {
  if (Finished) return;
  while (next < cover.Edges.size() && cover.Edges[next].Y1 <= y) {
    const TKgmScanEdge& e = cover.Edges[next++];
    if (e.Y1 != e.Y2 && e.Y2 > y) list.Insert(e);
  }
  WalkRow(list, y, [&](const TKgmEdgeStepper& l, const TKgmEdgeStepper& r) {
    // Leaves only this span; the edges are still stepped on rows above the view.
    if (y < view.MinY || y > view.MaxY) return;
    // Both columns are rounded up and the right one is exclusive, as in the triangle walk, so
    // spans meeting at a common edge share no pixel.
    int left = l.X + (l.Err > 0 ? 1 : 0), right = r.X + (r.Err > 0 ? 1 : 0);
    if (left < view.MinX) left = view.MinX;
    if (right > view.MaxX) right = view.MaxX + 1;
    if (right - 1 >= left) PlaneSpan(left, y, right - 1);
  });
  Finished = (list.Nodes.empty() && next >= cover.Edges.size()) || y >= view.MaxY;
}

void TKgmCoverScan::PlaneSpan(int x1, int y, int x2) {
  // The id buffer has no columns left of 0.
  x1 = std::max(x1, 0);
  if (setup.Perspective.On) {
    const double minDepth = Real48Decode(view.MinDepth);
    float w = x1 * PA + y * PB + PC;
    for (int x = x1; x <= x2; ++x, w += PA) {
      const double d = std::clamp(std::round((PD / w - minDepth) * ids.IdDepthScale), -2147483647.0, 2147483647.0);
      // Triangles write their row first, so a cover at equal depth stays behind them.
      if (ids.DepthRow[static_cast<std::size_t>(x)] < d) {
        ids.DepthRow[static_cast<std::size_t>(x)] = static_cast<std::int32_t>(d);
        ids.IdRow[static_cast<std::size_t>(x)] = cover.Id;
      }
    }
    return;
  }
  KgmGradientMoveTo(gradient, x1, y);
  std::int32_t value = gradient.Value;
  for (int x = x1; x <= x2; ++x) {
    if (ids.DepthRow[static_cast<std::size_t>(x)] < value) {
      ids.DepthRow[static_cast<std::size_t>(x)] = value;
      ids.IdRow[static_cast<std::size_t>(x)] = cover.Id;
    }
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + gradient.DADX);
  }
}

void TKgmCoverArr::Add(TKgmCover cover) {
  // Counting down from 0 keeps covers apart from the background number 0.
  cover.Id = --nextId;
  // TopRow reads the first edge, and Row takes the edges in this order.
  std::stable_sort(cover.Edges.begin(), cover.Edges.end(),
                   [](const TKgmScanEdge& a, const TKgmScanEdge& b) { return a.Y1 < b.Y1; });
  covers.push_back(std::move(cover));
}

void TKgmCoverArr::Sort() {
  // Descending, so the smallest top row is at the back, where NextTopRow and PopScan look. Sort
  // must therefore follow the last Add.
  std::stable_sort(covers.begin(), covers.end(), [](const TKgmCover& a, const TKgmCover& b) { return a.TopRow() > b.TopRow(); });
}

std::unique_ptr<TKgmCoverScan> TKgmCoverArr::PopScan(const TKgmViewSetup& setup, const TGm3ShadeView& view,
                                                    TKgmIdBuffer& ids) {
  if (covers.empty()) return nullptr;
  // The scan owns its cover but only refers to setup, view and ids, which must outlive it.
  auto scan = std::make_unique<TKgmCoverScan>(setup, view, ids, std::move(covers.back()));
  covers.pop_back();
  return scan;
}

}  // namespace kv
