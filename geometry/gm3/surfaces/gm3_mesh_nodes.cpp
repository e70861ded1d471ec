// Points and spans of a node, and the cells made of other cells: the unit square, joins,
// copies, intersections and the mapping of a cell into a node.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/gm3/surfaces/gm3_mesh.h"
#include "geometry/gm3/surfaces/gm3_mesh_shape.h"
#include "runtime/sets/set_heap.h"

namespace kv {

namespace {

using gm3mesh::kEqual;

TGm3MeshShape ShapeOf(TGm3MeshHeap& m, const TGm3MeshNode& node) { return Gm3MeshReadShape(m, kGm3MeshKinds, node); }

// The first node replaces the box outright, because a new cell starts with zero bounds and
// widening those would pull the origin into the box.
void Grow(TGm3MeshCell& cell, const TGm3MeshNode& n, bool first) {
  if (first) {
    cell.VMin = n.VLow, cell.VMax = n.VHigh, cell.UMin = n.ULow, cell.UMax = n.UHigh;
    return;
  }
  cell.VMin = std::min(cell.VMin, n.VLow), cell.VMax = std::max(cell.VMax, n.VHigh);
  cell.UMin = std::min(cell.UMin, n.ULow), cell.UMax = std::max(cell.UMax, n.UHigh);
}

// The nodes of a cell; a range outside the store is a fault.
void CheckNodes(TGm3MeshHeap& m, const TGm3MeshCell& c) {
  // An empty cell is stored with LastNode one below FirstNode. It passes here unchecked, and the
  // node loops of the callers then run zero times.
  if (c.LastNode < c.FirstNode) return;
  if (c.FirstNode < 1 || c.LastNode > m.Count(gm3mesh::Node)) Gm3MeshFail(SetHeap::kErrElement);
}

// Rebuilds the node from its shape instead of copying the record. The source is read in full
// before the Put, so target may equal node, and a target of Count + 1 appends.
int32_t CopyNodeTo(TGm3MeshHeap& m, int32_t node, int32_t target) {
  const TGm3MeshShape s = ShapeOf(m, m.Get<TGm3MeshNode>(gm3mesh::Node, node));
  m.Put(gm3mesh::Node, target, Gm3MeshWriteShape(m, kGm3MeshKinds, s));
  return target;
}

int32_t AppendCell(TGm3MeshHeap& m, const TGm3MeshCell& cell) { return m.Add(gm3mesh::Cell, cell); }

}  // namespace

// Maps s across the node from left to right and t from bottom to top. With byHeight, t is a
// fraction of the height; otherwise the gaps between levels get equal shares of t. For levels at V
// 0, 0.2 and 1, t = 0.5 gives v = 0.5 by height, but v = 0.2, the middle level, without it.
bool Gm3MeshNodePoint(int32_t number, double& u, double& v, double s, double t, bool byHeight) {
  return Gm3MeshGuard(false, [&] {
    TGm3MeshHeap& m = Gm3Mesh();
    const TGm3MeshShape shape = ShapeOf(m, m.Get<TGm3MeshNode>(gm3mesh::Node, number));
    const auto& l = shape.Levels;
    double left, right;
    // Values of t at or beyond the ends land exactly on the bottom or top level. There is no such
    // clamp on s, so s outside 0 to 1 extrapolates past the sides.
    if (t <= kEqual) {
      v = l.front().V, left = l.front().Left, right = l.front().Right;
    } else if (t > 0.9999999) {
      v = l.back().V, left = l.back().Left, right = l.back().Right;
    } else {
      size_t lower, upper;
      double f;
      if (byHeight) {
        v = l.front().V + t * (l.back().V - l.front().V);
        // The search stops at the last level at the latest, so upper stays a valid index even if
        // rounding puts v slightly above the top.
        upper = 1;
        while (upper + 1 < l.size() && l[upper].V < v) ++upper;
        lower = upper - 1;
        const double dv = l[upper].V - l[lower].V;
        // Two levels at the same height would divide by zero; f = 0 takes the lower one instead.
        f = dv > 0 ? (v - l[lower].V) / dv : 0;
      } else {
        const double e = t * static_cast<double>(l.size() - 1);
        const size_t k = static_cast<size_t>(std::trunc(e));
        f = e - static_cast<double>(k);
        lower = std::min(k, l.size() - 2);
        upper = lower + 1;
        v = l[lower].V + f * (l[upper].V - l[lower].V);
      }
      left = l[lower].Left, right = l[lower].Right;
      if (f > kEqual) {
        left += f * (l[upper].Left - l[lower].Left);
        right += f * (l[upper].Right - l[lower].Right);
      }
    }
    u = left + s * (right - left);
    return true;
  });
}

// Returns the lowest-numbered node that holds the point, or 0 if none does. Nodes are widened by
// the border, so a point on a shared edge matches several and the order of the store decides.
int32_t Gm3MeshCellNodeAt(int32_t number, double u, double v) {
  return Gm3MeshGuard(0, [&] {
    TGm3MeshHeap& m = Gm3Mesh();
    const TGm3MeshCell c = m.Get<TGm3MeshCell>(gm3mesh::Cell, number);
    CheckNodes(m, c);
    constexpr double border = gm3mesh::kBorder;
    for (int32_t i = c.FirstNode; i <= c.LastNode; ++i) {
      const TGm3MeshNode n = m.Get<TGm3MeshNode>(gm3mesh::Node, i);
      // The box test comes first because it needs just the record, while the exact test has to
      // read the node's shape.
      if (v < n.VLow - border || v > n.VHigh + border || u < n.ULow - border || u > n.UHigh + border) continue;
      double left, right;
      // A point may lie up to a border below or above the node. Clamping v measures it against the
      // bottom or top edge instead of a height the shape does not have.
      Gm3MeshShapeAt(ShapeOf(m, n), std::clamp(v, n.VLow, n.VHigh), left, right);
      if (u >= left - border && u <= right + border) return i;
    }
    return 0;
  });
}

// Gives the node's left and right ends at height v. Heights outside the node take the bottom or
// top edge, so the result is a span of the node even for a v that misses it.
bool Gm3MeshNodeSpanU(const TGm3MeshNode& node, double& low, double& high, double v) {
  return Gm3MeshGuard(false, [&] {
    const TGm3MeshShape shape = ShapeOf(Gm3Mesh(), node);
    const auto& l = shape.Levels;
    if (v <= node.VLow + kEqual) {
      low = l.front().Left, high = l.front().Right;
    } else if (v >= node.VHigh - kEqual) {
      low = l.back().Left, high = l.back().Right;
    } else {
      size_t k = 1;
      while (k + 1 < l.size() && l[k].V < v) ++k;
      const TGm3MeshLevel &a = l[k - 1], &b = l[k];
      // On level a its stored ends are used unchanged; the second test keeps levels of equal
      // height out of the division below.
      if (v - a.V <= kEqual || b.V - a.V <= 0) {
        low = a.Left, high = a.Right;
      } else {
        const double f = (v - a.V) / (b.V - a.V);
        low = a.Left + f * (b.Left - a.Left);
        high = a.Right + f * (b.Right - a.Right);
      }
    }
    return true;
  });
}

// Gives the lowest and highest v at which the vertical line at u meets a level or a side. For
// levels V 0 with 0..1 and V 1 with 0.5..0.5, u = 0.25 meets the bottom at 0 and the left side at
// 0.5, so the span is 0 to 0.5.
bool Gm3MeshNodeSpanV(const TGm3MeshNode& node, double& low, double& high, double u) {
  return Gm3MeshGuard(false, [&] {
    const TGm3MeshShape shape = ShapeOf(Gm3Mesh(), node);
    const auto& l = shape.Levels;
    // The range starts inverted. If u misses the node it stays that way and the call still returns
    // true, so low > high is the sign of a miss.
    low = node.VHigh, high = node.VLow;
    auto widen = [&](double v) { low = std::min(low, v), high = std::max(high, v); };
    for (const TGm3MeshLevel& level : l)
      if (level.Left <= u && u <= level.Right) widen(level.V);
    for (size_t k = 0; k + 1 < l.size(); ++k) {
      for (const bool left : {true, false}) {
        const double u0 = left ? l[k].Left : l[k].Right, u1 = left ? l[k + 1].Left : l[k + 1].Right;
        // A vertical side has no single v for u and would divide by nearly zero, so both of its
        // ends count when u lies on it.
        if (std::fabs(u1 - u0) < kEqual) {
          if (std::fabs(u - u0) <= kEqual) widen(l[k].V), widen(l[k + 1].V);
        } else if ((u0 <= u && u <= u1) || (u1 <= u && u <= u0)) {
          widen(l[k].V + (u - u0) / (u1 - u0) * (l[k + 1].V - l[k].V));
        }
      }
    }
    return true;
  });
}

int32_t Gm3MeshNewCell() {
  return Gm3MeshGuard(0, [&] {
    TGm3MeshHeap& m = Gm3Mesh();
    // One span record serves as both bottom and top, since both run from 0 to 1; a write to it
    // changes both edges. The row range 0 to -1 below is empty.
    const int32_t span = m.Add(gm3mesh::Span, TGm3MeshSpan{0, 1, 0});
    TGm3MeshNode n{0, 1, span, span, span, span, 0, -1, 0, 1};
    const int32_t node = m.Add(gm3mesh::Node, n);
    return AppendCell(m, TGm3MeshCell{node, node, 0, 1, 0, 1});
  });
}

// Cell 0 stands for the empty cell, so joining can start from 0. The result may be a, b or a new
// number, and a reused cell is changed in place, so callers must go on with the returned number. A
// cell's nodes must be consecutive, which decides between the three cases below.
int32_t Gm3MeshJoinCells(int32_t a, int32_t b) {
  if (b == 0) return a;
  if (a == 0) return b;
  return Gm3MeshGuard(0, [&] {
    TGm3MeshHeap& m = Gm3Mesh();
    TGm3MeshCell ca = m.Get<TGm3MeshCell>(gm3mesh::Cell, a), cb = m.Get<TGm3MeshCell>(gm3mesh::Cell, b);
    CheckNodes(m, ca);
    CheckNodes(m, cb);
    int32_t na = a, nb = b;
    // After the swap ca has the lower first node, so one test for adjacency is enough.
    if (cb.FirstNode < ca.FirstNode) std::swap(ca, cb), std::swap(na, nb);
    TGm3MeshCell joined{0, 0, std::min(ca.VMin, cb.VMin), std::max(ca.VMax, cb.VMax), std::min(ca.UMin, cb.UMin),
                        std::max(ca.UMax, cb.UMax)};
    auto copyNodes = [&](const TGm3MeshCell& c) {
      for (int32_t i = c.FirstNode; i <= c.LastNode; ++i) m.Add(gm3mesh::Node, m.Get<TGm3MeshNode>(gm3mesh::Node, i));
    };
    // The ranges already touch: nodes 1..2 and 3..5 become 1..5 with no copying.
    if (ca.LastNode + 1 == cb.FirstNode) {
      joined.FirstNode = ca.FirstNode, joined.LastNode = cb.LastNode;
      m.Put(gm3mesh::Cell, na, joined);
      return na;
    }
    // The later cell ends the store, so it can grow in place. With 1..2 and 5..6 in a store of 6,
    // nodes 1 and 2 are copied to 7 and 8 and the cell becomes 5..8.
    if (cb.LastNode == m.Count(gm3mesh::Node)) {
      joined.FirstNode = cb.FirstNode;
      copyNodes(ca);
      joined.LastNode = m.Count(gm3mesh::Node);
      m.Put(gm3mesh::Cell, nb, joined);
      return nb;
    }
    joined.FirstNode = m.Count(gm3mesh::Node) + 1;
    copyNodes(ca);
    copyNodes(cb);
    joined.LastNode = m.Count(gm3mesh::Node);
    return AppendCell(m, joined);
  });
}

// False without a fault means the nodes have nothing in common, and out is then left as it was.
// The record is handed back in out and is not added to the node store here.
bool Gm3MeshNodeAnd(const TGm3MeshNode& na, const TGm3MeshNode& nb, TGm3MeshNode& out) {
  return Gm3MeshGuard(false, [&] {
    TGm3MeshHeap& m = Gm3Mesh();
    TGm3MeshShape x;
    if (!Gm3MeshShapeAnd(ShapeOf(m, na), ShapeOf(m, nb), x)) return false;
    out = Gm3MeshWriteShape(m, kGm3MeshKinds, x);
    return true;
  });
}

// Intersects the nodes of a with those of b pair by pair, so 2 nodes against 3 give at most 6. The
// results form a new cell and both inputs stay unchanged; 0 means no overlap.
int32_t Gm3MeshCellPair(int32_t a, int32_t b) {
  return Gm3MeshGuard(0, [&] {
    TGm3MeshHeap& m = Gm3Mesh();
    const TGm3MeshCell ca = m.Get<TGm3MeshCell>(gm3mesh::Cell, a), cb = m.Get<TGm3MeshCell>(gm3mesh::Cell, b);
    CheckNodes(m, ca);
    CheckNodes(m, cb);
    // The comparisons are strict, so boxes that merely touch go on to the exact test.
    if (ca.UMax < cb.UMin || cb.UMax < ca.UMin || ca.VMax < cb.VMin || cb.VMax < ca.VMin) return 0;
    TGm3MeshCell cell{m.Count(gm3mesh::Node) + 1, 0, 0, 0, 0, 0};
    cell.LastNode = cell.FirstNode - 1;
    // The inputs' node records first: the store grows behind them as results are added.
    std::vector<TGm3MeshNode> nodesA, nodesB;
    for (int32_t i = ca.FirstNode; i <= ca.LastNode; ++i) nodesA.push_back(m.Get<TGm3MeshNode>(gm3mesh::Node, i));
    for (int32_t j = cb.FirstNode; j <= cb.LastNode; ++j) nodesB.push_back(m.Get<TGm3MeshNode>(gm3mesh::Node, j));
    for (const TGm3MeshNode& p : nodesA) {
      for (const TGm3MeshNode& q : nodesB) {
        TGm3MeshShape s;
        if (!Gm3MeshShapeAnd(ShapeOf(m, p), ShapeOf(m, q), s)) continue;
        const TGm3MeshNode x = Gm3MeshWriteShape(m, kGm3MeshKinds, s);
        cell.LastNode = m.Add(gm3mesh::Node, x);
        // The first result has LastNode equal to FirstNode and sets the box; later ones widen it.
        Grow(cell, x, cell.LastNode == cell.FirstNode);
      }
    }
    if (cell.LastNode < cell.FirstNode) return 0;
    const int32_t number = AppendCell(m, cell);
    // Linking takes a cell number, so the cell must be stored first. A failure there is raised
    // again with its own error, so that this call fails too.
    if (!Gm3MeshLinkNodes(number)) throw TGm3MeshFault{Gm3MeshError()};
    return number;
  });
}

bool Gm3MeshCopyNode(int32_t node, int32_t target) {
  return Gm3MeshGuard(false, [&] {
    if (target < 1) Gm3MeshFail(SetHeap::kErrElement);
    CopyNodeTo(Gm3Mesh(), node, target);
    return true;
  });
}

int32_t Gm3MeshCopyCell(int32_t number) {
  return Gm3MeshGuard(0, [&] {
    TGm3MeshHeap& m = Gm3Mesh();
    TGm3MeshCell c = m.Get<TGm3MeshCell>(gm3mesh::Cell, number);
    CheckNodes(m, c);
    const int32_t first = m.Count(gm3mesh::Node) + 1;
    int32_t last = first - 1;
    // The count is read again for each copy, which keeps the copies consecutive. An empty cell
    // stays empty, with last = first - 1.
    for (int32_t i = c.FirstNode; i <= c.LastNode; ++i) last = CopyNodeTo(m, i, m.Count(gm3mesh::Node) + 1);
    c.FirstNode = first, c.LastNode = last;
    return AppendCell(m, c);
  });
}

int32_t Gm3MeshCellFromNode(int32_t node) {
  return Gm3MeshGuard(0, [&] {
    TGm3MeshHeap& m = Gm3Mesh();
    const int32_t copy = CopyNodeTo(m, node, m.Count(gm3mesh::Node) + 1);
    const TGm3MeshNode n = m.Get<TGm3MeshNode>(gm3mesh::Node, copy);
    return AppendCell(m, TGm3MeshCell{copy, copy, n.VLow, n.VHigh, n.ULow, n.UHigh});
  });
}

// Maps the cell, given in unit-square coordinates, into the node, rewriting the cell and its nodes
// in place. Local v becomes a fraction of the target's height and local u a fraction of its width
// there. With a target from V 2 to 4 that spans U 1 to 5 at V 3, the point (0.25, 0.5) goes to (2,
// 3).
bool Gm3MeshSplitCell(int32_t node, int32_t number) {
  return Gm3MeshGuard(false, [&] {
    TGm3MeshHeap& m = Gm3Mesh();
    const TGm3MeshShape target = ShapeOf(m, m.Get<TGm3MeshNode>(gm3mesh::Node, node));
    TGm3MeshCell c = m.Get<TGm3MeshCell>(gm3mesh::Cell, number);
    CheckNodes(m, c);
    const double v0 = target.VLow(), height = target.VHigh() - target.VLow();
    auto map = [&](double t, double s, double& u, double& v) {
      v = v0 + t * height;
      double left, right;
      Gm3MeshShapeAt(target, v, left, right);
      u = left + s * (right - left);
    };
    // The box starts inverted so that the first node sets it. This relies on mapped coordinates
    // staying between 0 and 1.
    c.UMin = 1, c.UMax = 0, c.VMin = 1, c.VMax = 0;
    for (int32_t i = c.FirstNode; i <= c.LastNode; ++i) {
      TGm3MeshNode n = m.Get<TGm3MeshNode>(gm3mesh::Node, i);
      const TGm3MeshShape local = ShapeOf(m, n);
      // The node's own levels, with the target's rows that fall between them.
      std::vector<TGm3MeshLevel> levels;
      const auto& l = local.Levels;
      for (size_t k = 0; k < l.size(); ++k) {
        levels.push_back(l[k]);
        if (k + 1 == l.size()) break;
        // The target's sides can bend at its inner rows. Without a level there, a mapped side
        // would run straight past the bend. A row at V 0.5 in a target from 0 to 2 gives t = 0.25.
        for (size_t r = 1; r + 1 < target.Levels.size(); ++r) {
          const double t = (target.Levels[r].V - v0) / height;
          // Dividing kEqual by the height turns it into local units, so a row that would land
          // almost on the next level is skipped; the max avoids a division by zero.
          if (t > l[k].V && t < l[k + 1].V - gm3mesh::kEqual / std::max(height, 1e-300)) {
            const double f = (t - l[k].V) / (l[k + 1].V - l[k].V);
            levels.push_back({t, l[k].Left + f * (l[k + 1].Left - l[k].Left), l[k].Right + f * (l[k + 1].Right - l[k].Right)});
          }
        }
      }
      TGm3MeshShape mapped;
      for (const TGm3MeshLevel& level : levels) {
        TGm3MeshLevel out;
        double v;
        map(level.V, level.Left, out.Left, v);
        map(level.V, level.Right, out.Right, out.V);
        mapped.Levels.push_back(out);
      }
      TGm3MeshSpan bottom = m.Get<TGm3MeshSpan>(gm3mesh::Span, n.BottomFirst);
      TGm3MeshSpan top = m.Get<TGm3MeshSpan>(gm3mesh::Span, n.TopFirst);
      bottom.UFrom = mapped.Levels.front().Left, bottom.UTo = mapped.Levels.front().Right;
      top.UFrom = mapped.Levels.back().Left, top.UTo = mapped.Levels.back().Right;
      m.Put(gm3mesh::Span, n.BottomFirst, bottom);
      m.Put(gm3mesh::Span, n.TopFirst, top);
      // After mapping, an edge is one straight span, so the ranges shrink to their first record.
      n.BottomLast = n.BottomFirst, n.TopLast = n.TopFirst;
      n.VLow = mapped.VLow(), n.VHigh = mapped.VHigh();
      // The new rows go to the end of the store, as their number may differ from before. Bottom
      // and top levels live in the spans, so just the inner ones are added; with none, the range
      // stays empty.
      n.RowFirst = m.Count(gm3mesh::Row) + 1;
      n.RowLast = n.RowFirst - 1;
      for (size_t k = 1; k + 1 < mapped.Levels.size(); ++k) {
        const TGm3MeshLevel& r = mapped.Levels[k];
        n.RowLast = m.Add(gm3mesh::Row, TGm3MeshRow{r.V, r.Left, r.Right});
      }
      n.ULow = mapped.ULow(), n.UHigh = mapped.UHigh();
      m.Put(gm3mesh::Node, i, n);
      c.UMin = std::min(c.UMin, n.ULow), c.UMax = std::max(c.UMax, n.UHigh);
      c.VMin = std::min(c.VMin, n.VLow), c.VMax = std::max(c.VMax, n.VHigh);
    }
    m.Put(gm3mesh::Cell, number, c);
    return true;
  });
}

}  // namespace kv
