// The cell of a scanned outline: the region between each two scan lines is cut by the edges
// crossing it into trapezoids (the interior lies between the first and second edge, the third
// and fourth, ...); a trapezoid whose bottom is exactly the top of one below grows that node
// upwards while both its sides stay convex, else it starts a node.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/gm3/surfaces/gm3_mesh.h"
#include "geometry/gm3/surfaces/gm3_mesh_shape.h"
#include "runtime/sets/set_heap.h"

namespace kv {

namespace {


struct TOpenNode {
  double Left, Right;  // its top
  int32_t Node;        // index into the shapes
};

// The u of edge c -> d at level v: the end itself at an end's level.
double EdgeAt(const TGm3MeshSample& c, const TGm3MeshSample& d, double v) {
  if (v == c.V) return c.U;
  if (v == d.V) return d.U;
  return c.U + (d.U - c.U) * (v - c.V) / (d.V - c.V);
}

// Splits the spans of `edges` (one per shape, all on one level) at the ends of the `others`
// that fall strictly inside them.
void SplitAt(std::vector<TGm3MeshSpan>& spans, const std::vector<std::pair<double, double>>& others) {
  std::vector<TGm3MeshSpan> out;
  for (const TGm3MeshSpan& s : spans) {
    std::vector<double> cuts;
    for (const auto& [a, b] : others) {
      if (a > s.UFrom + gm3mesh::kEqual && a < s.UTo - gm3mesh::kEqual) cuts.push_back(a);
      if (b > s.UFrom + gm3mesh::kEqual && b < s.UTo - gm3mesh::kEqual) cuts.push_back(b);
    }
    std::sort(cuts.begin(), cuts.end());
    double from = s.UFrom;
    for (const double c : cuts) {
      if (c - from <= gm3mesh::kEqual) continue;
      out.push_back({from, c, 0});
      from = c;
    }
    out.push_back({from, s.UTo, 0});
  }
  spans.swap(out);
}

// Splits the top spans of the shapes ending at each level and the bottom spans of those
// starting there where the other side's edges end, so that a span meets at most one node.
void SplitSpans(std::vector<TGm3MeshShape>& shapes) {
  std::vector<int32_t> byTop(shapes.size()), byBottom(shapes.size());
  for (size_t i = 0; i < shapes.size(); ++i) byTop[i] = byBottom[i] = static_cast<int32_t>(i);
  std::sort(byTop.begin(), byTop.end(), [&](int32_t a, int32_t b) { return shapes[a].VHigh() < shapes[b].VHigh(); });
  std::sort(byBottom.begin(), byBottom.end(), [&](int32_t a, int32_t b) { return shapes[a].VLow() < shapes[b].VLow(); });
  size_t t = 0, b = 0;
  while (t < byTop.size()) {
    const double level = shapes[byTop[t]].VHigh();
    size_t tEnd = t;
    while (tEnd < byTop.size() && shapes[byTop[tEnd]].VHigh() - level < gm3mesh::kBorder) ++tEnd;
    while (b < byBottom.size() && shapes[byBottom[b]].VLow() <= level - gm3mesh::kBorder) ++b;
    size_t bEnd = b;
    while (bEnd < byBottom.size() && shapes[byBottom[bEnd]].VLow() < level + gm3mesh::kBorder) ++bEnd;
    if (bEnd > b) {
      std::vector<std::pair<double, double>> tops, bottoms;
      for (size_t k = t; k < tEnd; ++k) tops.emplace_back(shapes[byTop[k]].Top.front().UFrom, shapes[byTop[k]].Top.back().UTo);
      for (size_t k = b; k < bEnd; ++k)
        bottoms.emplace_back(shapes[byBottom[k]].Bottom.front().UFrom, shapes[byBottom[k]].Bottom.back().UTo);
      for (size_t k = t; k < tEnd; ++k) SplitAt(shapes[byTop[k]].Top, bottoms);
      for (size_t k = b; k < bEnd; ++k) SplitAt(shapes[byBottom[k]].Bottom, tops);
    }
    t = tEnd;
  }
}

}  // namespace

bool Gm3MeshNodeTidy(int32_t number) {
  return Gm3MeshGuard(false, [&] {
    TGm3MeshHeap& m = Gm3Mesh();
    TGm3MeshNode node = m.Get<TGm3MeshNode>(gm3mesh::Node, number);
    TGm3MeshShape shape = Gm3MeshReadShape(m, kGm3MeshKinds, node);
    const size_t before = shape.Levels.size();
    Gm3MeshTidyShape(shape);
    const int32_t removed = static_cast<int32_t>(before - shape.Levels.size());
    if (removed == 0) return true;
    // The rows left move up to the end of the node's rows.
    node.RowFirst += removed;
    for (size_t k = 1; k + 1 < shape.Levels.size(); ++k) {
      const TGm3MeshLevel& l = shape.Levels[k];
      m.Put(gm3mesh::Row, node.RowFirst + static_cast<int32_t>(k) - 1, TGm3MeshRow{l.V, l.Left, l.Right});
    }
    m.Put(gm3mesh::Node, number, node);
    return true;
  });
}

bool Gm3MeshLinkNodes(int32_t number) {
  return Gm3MeshGuard(false, [&] {
    TGm3MeshHeap& m = Gm3Mesh();
    const TGm3MeshCell cell = m.Get<TGm3MeshCell>(gm3mesh::Cell, number);
    if (cell.LastNode < cell.FirstNode) return true;
    if (cell.FirstNode < 1 || cell.LastNode > m.Count(gm3mesh::Node)) Gm3MeshFail(SetHeap::kErrElement);
    const int32_t spans = m.Count(gm3mesh::Span);
    // The spans of every node read once: a top or bottom edge and its node.
    struct TEdge {
      double Level, From, To;
      int32_t Span, Node;
    };
    std::vector<TEdge> tops, bottoms;
    for (int32_t i = cell.FirstNode; i <= cell.LastNode; ++i) {
      const TGm3MeshNode n = m.Get<TGm3MeshNode>(gm3mesh::Node, i);
      if (n.BottomFirst < 1 || n.BottomLast < n.BottomFirst || n.BottomLast > spans || n.TopFirst < 1 ||
          n.TopLast < n.TopFirst || n.TopLast > spans)
        Gm3MeshFail(SetHeap::kErrElement);
      for (int32_t k = n.BottomFirst; k <= n.BottomLast; ++k) {
        const TGm3MeshSpan sp = m.Get<TGm3MeshSpan>(gm3mesh::Span, k);
        bottoms.push_back({n.VLow, sp.UFrom, sp.UTo, k, i});
      }
      for (int32_t k = n.TopFirst; k <= n.TopLast; ++k) {
        const TGm3MeshSpan sp = m.Get<TGm3MeshSpan>(gm3mesh::Span, k);
        tops.push_back({n.VHigh, sp.UFrom, sp.UTo, k, i});
      }
    }
    auto byLevel = [](const TEdge& a, const TEdge& b) { return a.Level < b.Level || (a.Level == b.Level && a.From < b.From); };
    std::sort(tops.begin(), tops.end(), byLevel);
    std::sort(bottoms.begin(), bottoms.end(), byLevel);
    std::vector<std::pair<int32_t, int32_t>> links;  // span, node it names
    // Both lists run by level, then by u; on one level the edges of either side are apart, so
    // a bottom left of one top is left of every later top of that level.
    size_t first = 0, cursor = 0;
    double level = 0;
    bool started = false;
    for (const TEdge& t : tops) {
      if (!started || t.Level != level) {
        while (first < bottoms.size() && bottoms[first].Level <= t.Level - gm3mesh::kBorder) ++first;
        cursor = first;
        level = t.Level;
        started = true;
      }
      while (cursor < bottoms.size() && bottoms[cursor].Level < t.Level + gm3mesh::kBorder && bottoms[cursor].To <= t.From)
        ++cursor;
      for (size_t k = cursor; k < bottoms.size() && bottoms[k].Level < t.Level + gm3mesh::kBorder; ++k) {
        const TEdge& b = bottoms[k];
        if (b.From >= t.To && b.Level == bottoms[cursor].Level) break;
        if (b.Node == t.Node || !(std::fabs(t.Level - b.Level) < gm3mesh::kBorder)) continue;
        if (t.To > b.From && b.To > t.From) {
          links.emplace_back(t.Span, b.Node);
          links.emplace_back(b.Span, t.Node);
        }
      }
    }
    for (const auto& [span, node] : links) {
      TGm3MeshSpan sp = m.Get<TGm3MeshSpan>(gm3mesh::Span, span);
      sp.Link = static_cast<int16_t>(static_cast<uint16_t>(node));
      m.Put(gm3mesh::Span, span, sp);
    }
    return true;
  });
}

int32_t Gm3MeshBuildCells(const TGm3MeshOutline& outline) {
  return Gm3MeshGuard(0, [&] {
    TGm3MeshHeap& m = Gm3Mesh();
    const int32_t n = outline.Count;
    if (n < 0 || n > m.Count(gm3mesh::Sample) || outline.Lines < 0 || outline.Lines > m.Count(gm3mesh::Line))
      Gm3MeshFail(SetHeap::kErrElement);
    std::vector<TGm3MeshSample> s(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) s[i] = m.Get<TGm3MeshSample>(gm3mesh::Sample, i + 1);
    std::vector<double> levels;
    for (int32_t j = 1; j <= outline.Lines; ++j) levels.push_back(m.Get<TGm3MeshLine>(gm3mesh::Line, j).V);
    // Each sample's level; a sample off every level (the store changed behind the scan) is a fault.
    std::vector<int32_t> levelOf(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      const auto it = std::lower_bound(levels.begin(), levels.end(), s[i].V - gm3mesh::kEqual);
      if (it == levels.end() || std::fabs(*it - s[i].V) > gm3mesh::kEqual) Gm3MeshFail(SetHeap::kErrElement);
      levelOf[i] = static_cast<int32_t>(it - levels.begin());
      s[i].V = *it;
    }
    std::vector<std::vector<int32_t>> startingAt(levels.size() + 1);
    for (int32_t c = 0; c < n; ++c) {
      const int32_t d = (c + 1) % n;
      if (levelOf[c] != levelOf[d]) startingAt[std::min(levelOf[c], levelOf[d])].push_back(c);
    }
    std::vector<TGm3MeshShape> shapes;
    std::vector<TOpenNode> open, next;
    std::vector<std::pair<double, int32_t>> edges;  // u at the middle of the band, edge
    std::vector<int32_t> active;
    for (size_t j = 0; j + 1 < levels.size(); ++j) {
      const double low = levels[j], high = levels[j + 1], middle = 0.5 * (low + high);
      const int32_t lj = static_cast<int32_t>(j);
      active.erase(std::remove_if(active.begin(), active.end(),
                                  [&](int32_t c) { return std::max(levelOf[c], levelOf[(c + 1) % n]) <= lj; }),
                   active.end());
      active.insert(active.end(), startingAt[j].begin(), startingAt[j].end());
      edges.clear();
      for (const int32_t c : active) edges.emplace_back(EdgeAt(s[c], s[(c + 1) % n], middle), c);
      std::sort(edges.begin(), edges.end());
      next.clear();
      for (size_t k = 0; k + 1 < edges.size(); k += 2) {
        const int32_t a = edges[k].second, b = edges[k + 1].second;
        const TGm3MeshLevel bottom{low, EdgeAt(s[a], s[(a + 1) % n], low), EdgeAt(s[b], s[(b + 1) % n], low)};
        const TGm3MeshLevel top{high, EdgeAt(s[a], s[(a + 1) % n], high), EdgeAt(s[b], s[(b + 1) % n], high)};
        if (!(bottom.Right - bottom.Left > 0 || top.Right - top.Left > 0)) continue;
        // The node below whose top is this bottom, when the sides stay convex through it.
        int32_t grow = -1;
        const auto it = std::lower_bound(open.begin(), open.end(), bottom.Left,
                                         [](const TOpenNode& o, double u) { return o.Left < u; });
        if (it != open.end() && it->Left == bottom.Left && it->Right == bottom.Right) {
          const auto& l = shapes[it->Node].Levels;
          const TGm3MeshLevel& before = l[l.size() - 2];
          if (Gm3MeshTurnKeepsConvex(before, l.back(), top, true) && Gm3MeshTurnKeepsConvex(before, l.back(), top, false))
            grow = it->Node;
        }
        if (grow < 0) {
          grow = static_cast<int32_t>(shapes.size());
          shapes.push_back({{bottom}, {}, {}});
        }
        shapes[grow].Levels.push_back(top);
        next.push_back({top.Left, top.Right, grow});
      }
      std::sort(next.begin(), next.end(), [](const TOpenNode& a, const TOpenNode& b) { return a.Left < b.Left; });
      open.swap(next);
    }
    for (TGm3MeshShape& shape : shapes) {
      Gm3MeshTidyShape(shape);
      shape.SpansFromLevels();
    }
    SplitSpans(shapes);
    TGm3MeshCell cell{};
    cell.FirstNode = m.Count(gm3mesh::Node) + 1;
    cell.LastNode = cell.FirstNode - 1;
    for (const TGm3MeshShape& shape : shapes) {
      const TGm3MeshNode node = Gm3MeshWriteShape(m, kGm3MeshKinds, shape);
      cell.LastNode = m.Add(gm3mesh::Node, node);
      if (cell.LastNode == cell.FirstNode) {
        cell.VMin = node.VLow, cell.VMax = node.VHigh, cell.UMin = node.ULow, cell.UMax = node.UHigh;
      } else {
        cell.VMin = std::min(cell.VMin, node.VLow), cell.VMax = std::max(cell.VMax, node.VHigh);
        cell.UMin = std::min(cell.UMin, node.ULow), cell.UMax = std::max(cell.UMax, node.UHigh);
      }
    }
    const int32_t number = m.Add(gm3mesh::Cell, cell);
    if (!Gm3MeshLinkNodes(number)) throw TGm3MeshFault{Gm3MeshError()};
    return number;
  });
}

}  // namespace kv
