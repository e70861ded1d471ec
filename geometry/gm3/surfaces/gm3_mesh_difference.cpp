// A minus B: the nodes of A are copied into a scratch store of their own ("GM3.PLP") and
// held as the piece list; each node of B cuts every piece it meets into the convex pieces
// around it, the pieces it cut are tidied among themselves, and the last list becomes a new
// cell of the mesh store.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/gm3/surfaces/gm3_mesh.h"
#include "geometry/gm3/surfaces/gm3_mesh_shape.h"
#include "runtime/sets/set_heap.h"

namespace kv {

namespace {

using gm3mesh::kBorder;
using gm3mesh::kEqual;
using Pieces = std::vector<TGm3MeshShape>;

constexpr TGm3MeshKinds kScratchKinds{1, 2, 3, 4};

// The scratch store of one difference; its swap file goes with it.
struct TScratch {
  std::unique_ptr<SetHeap> Heap;
  std::unique_ptr<TGm3MeshHeap> Typed;
  TScratch() : Heap(std::make_unique<SetHeap>(gm3mesh::kPageBytes, ShortString("GM3.PLP"), gm3mesh::kPagesInMemory)) {
    Heap->NewSet(kScratchKinds.Node, sizeof(TGm3MeshNode));
    Heap->NewSet(kScratchKinds.Row, sizeof(TGm3MeshRow));
    Heap->NewSet(kScratchKinds.Span, sizeof(TGm3MeshSpan));
    Heap->NewSet(kScratchKinds.Cell, sizeof(TGm3MeshCell));
    Typed = std::make_unique<TGm3MeshHeap>(*Heap);
  }
};

// Part of p between levels v0 and v1 (inside p's range).
TGm3MeshShape Clip(const TGm3MeshShape& p, double v0, double v1) {
  TGm3MeshShape s;
  double l, r;
  Gm3MeshShapeAt(p, v0, l, r);
  s.Levels.push_back({v0, l, r});
  for (const TGm3MeshLevel& level : p.Levels)
    if (level.V > v0 + kEqual && level.V < v1 - kEqual) s.Levels.push_back(level);
  Gm3MeshShapeAt(p, v1, l, r);
  s.Levels.push_back({v1, l, r});
  s.SpansFromLevels();
  return s;
}

void AddIfWide(Pieces& out, TGm3MeshShape&& s) {
  bool wide = false;
  for (TGm3MeshLevel& l : s.Levels) {
    if (l.Right < l.Left) l.Right = l.Left;
    wide |= l.Right - l.Left > kEqual;
  }
  if (!wide) return;
  s.SpansFromLevels();
  out.push_back(std::move(s));
}

// The pieces of p outside the convex q, which lies inside p: below, beside each band of q
// (left, then right), above.
void Outside(const TGm3MeshShape& p, const TGm3MeshShape& q, Pieces& out) {
  if (q.VLow() > p.VLow() + kEqual) AddIfWide(out, Clip(p, p.VLow(), q.VLow()));
  const auto& ql = q.Levels;
  for (size_t k = 0; k + 1 < ql.size(); ++k) {
    const TGm3MeshLevel &a = ql[k], &b = ql[k + 1];
    if (b.V - a.V < kEqual) continue;
    std::vector<double> vs{a.V};
    for (const TGm3MeshLevel& level : p.Levels)
      if (level.V > a.V + kEqual && level.V < b.V - kEqual) vs.push_back(level.V);
    vs.push_back(b.V);
    TGm3MeshShape left, right;
    for (const double v : vs) {
      double pl, pr;
      Gm3MeshShapeAt(p, v, pl, pr);
      const double f = (v - a.V) / (b.V - a.V);
      const double qlu = a.Left + f * (b.Left - a.Left), qru = a.Right + f * (b.Right - a.Right);
      left.Levels.push_back({v, pl, qlu});
      right.Levels.push_back({v, qru, pr});
    }
    AddIfWide(out, std::move(left));
    AddIfWide(out, std::move(right));
  }
  if (p.VHigh() > q.VHigh() + kEqual) AddIfWide(out, Clip(p, q.VHigh(), p.VHigh()));
}

bool BoxInside(const TGm3MeshShape& b, double ulow, double uhigh, const TGm3MeshShape& p, double pu0, double pu1) {
  return !(b.VHigh() - p.VHigh() >= kBorder || p.VLow() - b.VLow() >= kBorder || uhigh - pu1 >= kBorder ||
           pu0 - ulow >= kBorder);
}

}  // namespace

// Copies the nodes of cell A into the scratch store, renumbered from 1; their shapes are the
// first piece list.
Pieces Gm3MeshToScratch(TGm3MeshHeap& mesh, TGm3MeshHeap& scratch, const TGm3MeshCell& a) {
  Pieces list;
  for (int32_t i = a.FirstNode; i <= a.LastNode; ++i) {
    list.push_back(Gm3MeshReadShape(mesh, kGm3MeshKinds, mesh.Get<TGm3MeshNode>(gm3mesh::Node, i)));
    scratch.Add(kScratchKinds.Node, Gm3MeshWriteShape(scratch, kScratchKinds, list.back()));
  }
  return list;
}

// The upper piece joined onto the lower, which sits directly below it.
TGm3MeshShape Gm3MeshScratchMerge(const TGm3MeshShape& lower, const TGm3MeshShape& upper) {
  TGm3MeshShape s;
  s.Levels = lower.Levels;
  s.Levels.insert(s.Levels.end(), upper.Levels.begin() + 1, upper.Levels.end());
  s.Bottom = lower.Bottom;
  s.Top = upper.Top;
  return s;
}

// One pass of neighbour swaps by height, then every piece sitting directly on another with the
// same shared edge and convex sides through it is merged into the lower one.
void Gm3MeshScratchTidy(Pieces& list) {
  for (size_t k = 0; k + 1 < list.size(); ++k) {
    const TGm3MeshShape &a = list[k], &b = list[k + 1];
    if (a.VLow() - b.VLow() > kBorder || (std::fabs(a.VLow() - b.VLow()) <= kBorder && b.VHigh() - a.VHigh() > kBorder))
      std::swap(list[k], list[k + 1]);
  }
  auto joins = [](const TGm3MeshShape& lower, const TGm3MeshShape& upper) {
    if (std::fabs(lower.VHigh() - upper.VLow()) > kBorder) return false;
    const TGm3MeshLevel &top = lower.Levels.back(), &bottom = upper.Levels.front();
    if (std::fabs(top.Left - bottom.Left) > kEqual || std::fabs(top.Right - bottom.Right) > kEqual) return false;
    const TGm3MeshLevel &before = lower.Levels[lower.Levels.size() - 2], &after = upper.Levels[1];
    return Gm3MeshTurnKeepsConvex(before, top, after, true) && Gm3MeshTurnKeepsConvex(before, top, after, false);
  };
  // From the lowest piece up, each absorbs the pieces sitting on its top edge one after the
  // other; they are found by their bottom level and left end.
  const size_t n = list.size();
  std::vector<int32_t> order(n);
  for (size_t k = 0; k < n; ++k) order[k] = static_cast<int32_t>(k);
  auto key = [&](int32_t k) { return std::make_pair(list[k].VLow(), list[k].Levels.front().Left); };
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return key(a) < key(b); });
  std::vector<char> gone(n, 0);
  for (const int32_t g : order) {
    if (gone[g]) continue;
    for (bool merged = true; merged;) {
      merged = false;
      const double top = list[g].VHigh(), left = list[g].Levels.back().Left;
      auto at = std::lower_bound(order.begin(), order.end(), top - kBorder,
                                 [&](int32_t k, double v) { return list[k].VLow() < v; });
      while (at != order.end() && list[*at].VLow() <= top + kBorder) {
        // Within one bottom level the pieces run by their left end.
        const double level = list[*at].VLow();
        auto end = std::upper_bound(at, order.end(), level, [&](double v, int32_t k) { return v < list[k].VLow(); });
        auto c = std::lower_bound(at, end, left - kEqual,
                                  [&](int32_t k, double u) { return list[k].Levels.front().Left < u; });
        for (; c != end && list[*c].Levels.front().Left <= left + kEqual; ++c) {
          if (*c == g || gone[*c] || !joins(list[g], list[*c])) continue;
          list[g] = Gm3MeshScratchMerge(list[g], list[*c]);
          gone[*c] = 1;
          merged = true;
          break;
        }
        if (merged) break;
        at = end;
      }
    }
  }
  size_t kept = 0;
  for (size_t k = 0; k < n; ++k)
    if (!gone[k]) {
      if (kept != k) list[kept] = std::move(list[k]);
      ++kept;
    }
  list.resize(kept);
}

// The last piece list as a new cell of the mesh store.
int32_t Gm3MeshFromScratch(TGm3MeshHeap& mesh, const std::vector<const TGm3MeshShape*>& list) {
  TGm3MeshCell cell{mesh.Count(gm3mesh::Node) + 1, 0, 0, 0, 0, 0};
  cell.LastNode = cell.FirstNode - 1;
  for (const TGm3MeshShape* s : list) {
    const TGm3MeshNode n = Gm3MeshWriteShape(mesh, kGm3MeshKinds, *s);
    const bool first = cell.LastNode < cell.FirstNode;
    cell.LastNode = mesh.Add(gm3mesh::Node, n);
    if (first) {
      cell.VMin = n.VLow, cell.VMax = n.VHigh, cell.UMin = n.ULow, cell.UMax = n.UHigh;
    } else {
      cell.VMin = std::min(cell.VMin, n.VLow), cell.VMax = std::max(cell.VMax, n.VHigh);
      cell.UMin = std::min(cell.UMin, n.ULow), cell.UMax = std::max(cell.UMax, n.UHigh);
    }
  }
  const int32_t number = mesh.Add(gm3mesh::Cell, cell);
  if (!Gm3MeshLinkNodes(number)) throw TGm3MeshFault{Gm3MeshError()};
  return number;
}

int32_t Gm3MeshIntersect(int32_t a, int32_t b) {
  return Gm3MeshGuard(0, [&] {
    TGm3MeshHeap& m = Gm3Mesh();
    const TGm3MeshCell ca = m.Get<TGm3MeshCell>(gm3mesh::Cell, a), cb = m.Get<TGm3MeshCell>(gm3mesh::Cell, b);
    for (const TGm3MeshCell* c : {&ca, &cb})
      if (c->LastNode >= c->FirstNode && (c->FirstNode < 1 || c->LastNode > m.Count(gm3mesh::Node)))
        Gm3MeshFail(SetHeap::kErrElement);
    auto within = [](double x, double lo, double hi) { return x >= lo - kEqual && x <= hi + kEqual; };
    const double cu = 0.5 * (cb.UMin + cb.UMax), cv = 0.5 * (cb.VMin + cb.VMax);
    if (!within(cb.UMin, ca.UMin, ca.UMax) || !within(cb.UMax, ca.UMin, ca.UMax) || !within(cb.VMin, ca.VMin, ca.VMax) ||
        !within(cb.VMax, ca.VMin, ca.VMax) || !(cu >= ca.UMin && cu <= ca.UMax && cv >= ca.VMin && cv <= ca.VMax))
      return 0;
    TScratch scratch;
    TGm3MeshHeap& s = *scratch.Typed;
    Pieces first = Gm3MeshToScratch(m, s, ca);
    // The pieces with their u extents, found by the nodes of B through a grid over A's box:
    // tall thin pieces (the teeth of a comb) then fill a column of the grid, not every row.
    struct TPiece {
      TGm3MeshShape Shape;
      double U0, U1;
      bool Alive;
    };
    std::vector<TPiece> pieces;
    const double v0 = ca.VMin, height = std::max(ca.VMax - ca.VMin, 1e-300);
    const double u0a = ca.UMin, width = std::max(ca.UMax - ca.UMin, 1e-300);
    const int32_t side = std::clamp(static_cast<int32_t>(std::sqrt(static_cast<double>(ca.LastNode - ca.FirstNode + 1))), 4, 256);
    std::vector<std::vector<int32_t>> bucket(static_cast<size_t>(side) * side);
    auto rowOf = [&](double v) {
      return std::clamp(static_cast<int32_t>(std::floor((v - v0) / height * side)), 0, side - 1);
    };
    auto columnOf = [&](double u) {
      return std::clamp(static_cast<int32_t>(std::floor((u - u0a) / width * side)), 0, side - 1);
    };
    auto add = [&](TGm3MeshShape&& p) {
      const double u0 = p.ULow(), u1 = p.UHigh();
      const int32_t index = static_cast<int32_t>(pieces.size());
      const int32_t r0 = rowOf(p.VLow() - kEqual), r1 = rowOf(p.VHigh() + kEqual);
      const int32_t c0 = columnOf(u0 - kEqual), c1 = columnOf(u1 + kEqual);
      pieces.push_back({std::move(p), u0, u1, true});
      for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c) bucket[static_cast<size_t>(r) * side + c].push_back(index);
    };
    for (TGm3MeshShape& p : first) add(std::move(p));
    std::vector<int32_t> seen;
    Pieces fresh;
    for (int32_t j = cb.FirstNode; j <= cb.LastNode; ++j) {
      const TGm3MeshNode bn = m.Get<TGm3MeshNode>(gm3mesh::Node, j);
      const TGm3MeshShape hole = Gm3MeshReadShape(m, kGm3MeshKinds, bn);
      const double hu0 = hole.ULow(), hu1 = hole.UHigh();
      fresh.clear();
      seen.resize(pieces.size(), -1);
      const int32_t c0 = columnOf(hu0 - kEqual), c1 = columnOf(hu1 + kEqual);
      // The grid cells of the node's box, row by row.
      const int32_t r0 = rowOf(hole.VLow() - kEqual), r1 = rowOf(hole.VHigh() + kEqual);
      for (int32_t k = r0 * side + c0; k <= r1 * side + c1; k += (k % side == c1) ? side - (c1 - c0) : 1) {
        // Pieces cut by earlier nodes leave the bucket as it is walked.
        std::vector<int32_t>& in = bucket[static_cast<size_t>(k)];
        in.erase(std::remove_if(in.begin(), in.end(), [&](int32_t index) { return !pieces[index].Alive; }), in.end());
        for (const int32_t index : in) {
          TPiece& piece = pieces[index];
          if (!piece.Alive || seen[index] == j) continue;
          seen[index] = j;
          const TGm3MeshShape& p = piece.Shape;
          // A piece the node's box misses is kept as it is.
          if (!BoxInside(hole, hu0, hu1, p, piece.U0, piece.U1) &&
              (p.VHigh() - hole.VLow() < kEqual || hole.VHigh() - p.VLow() < kEqual || piece.U1 - hu0 < kEqual ||
               hu1 - piece.U0 < kEqual))
            continue;
          // Also where the hole lies inside p's box: it need not lie inside p itself.
          TGm3MeshShape x;
          if (!Gm3MeshShapeAnd(p, hole, x)) continue;
          Outside(p, x, fresh);
          piece.Alive = false;
        }
      }
      // The pieces cut by this node are tidied among themselves; the others were before.
      Gm3MeshScratchTidy(fresh);
      for (TGm3MeshShape& p : fresh) add(std::move(p));
    }
    std::vector<const TGm3MeshShape*> last;
    for (const TPiece& p : pieces)
      if (p.Alive) last.push_back(&p.Shape);
    return Gm3MeshFromScratch(m, last);
  });
}

}  // namespace kv
