// The outline of a region: snapping and simplifying its samples, and the scan lines with their
// crossings at every vertex level.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/gm3/surfaces/gm3_mesh.h"
#include "geometry/gm3/surfaces/gm3_mesh_sort.h"
#include "runtime/sets/set_heap.h"

namespace kv {

namespace {

// With 32768 samples the edges are numbered 0 to 32767, which is the largest int16.
constexpr int32_t kMaxOutline = 32768;  // the crossing's edge is an int16

using Sample = TGm3MeshSample;

// An outline occupies records 1 to count of the sample store, while the vector counts from 0.
std::vector<Sample> ReadSamples(TGm3MeshHeap& m, int32_t count) {
  if (count < 0 || count > m.Count(gm3mesh::Sample)) Gm3MeshFail(SetHeap::kErrElement);
  std::vector<Sample> s(static_cast<size_t>(count));
  for (int32_t i = 1; i <= count; ++i) s[i - 1] = m.Get<Sample>(gm3mesh::Sample, i);
  return s;
}

// (b - a) divided by its larger absolute component; m := that component.
Sample Direction(const Sample& a, const Sample& b, double& m) {
  Sample d{b.U - a.U, b.V - a.V};
  m = std::max(std::fabs(d.U), std::fabs(d.V));
  // Equal points leave m at 0 and the direction at zero; callers test m to detect them.
  if (m > 0) d = {d.U / m, d.V / m};
  return d;
}

// True for the same or the opposite direction. It needs vectors from Direction, whose larger
// component is 1 or -1, so that the tolerance does not depend on the edge's length.
bool Parallel(const Sample& a, const Sample& b) {
  return (std::fabs(a.U - b.U) <= gm3mesh::kEqual && std::fabs(a.V - b.V) <= gm3mesh::kEqual) ||
         (std::fabs(a.U + b.U) <= gm3mesh::kEqual && std::fabs(a.V + b.V) <= gm3mesh::kEqual);
}

// Side of v against level L: 1 below, -1 above, 0 on it.
int Side(double v, double level) {
  if (v < level - gm3mesh::kEqual) return 1;
  if (v > level + gm3mesh::kEqual) return -1;
  return 0;
}

}  // namespace

// Snaps the samples to a grid of du by dv, then drops repeated points and points inside straight
// runs. With du = 0.1, a U of 0.27 becomes 0.3. The result overwrites the first records and count
// shrinks to match; records past it keep their old contents.
void Gm3MeshAddSamples(int32_t& count, double du, double dv) {
  // A step this small would make the divisions in snap meaningless, so the samples are left alone.
  if (du < gm3mesh::kEqual || dv < gm3mesh::kEqual) return;
  Gm3MeshGuard(0, [&] {
    TGm3MeshHeap& m = Gm3Mesh();
    const std::vector<Sample> in = ReadSamples(m, count);
    if (in.empty()) return 0;
    auto snap = [&](Sample p) { return Sample{du * std::nearbyint(p.U / du), dv * std::nearbyint(p.V / dv)}; };
    std::vector<Sample> out{snap(in[0])};
    // No component of a direction exceeds 1, so this start value is parallel to nothing.
    Sample previous{2, 2};
    for (size_t k = 1; k < in.size(); ++k) {
      const Sample p = snap(in[k]);
      double mm;
      const Sample d = Direction(out.back(), p, mm);
      if (mm == 0) continue;
      // The run goes on, so its end moves to p: (0,0), (0.5,0), (1,0) keeps just the outer two. An
      // edge that doubles back is merged in the same way.
      if (out.size() >= 2 && Parallel(d, previous))
        out.back() = p;
      else
        out.push_back(p);
      previous = d;
    }
    // Closing: the last point on the line from its neighbour to the first goes.
    if (out.size() >= 2) {
      double mm;
      const Sample d = Direction(out.back(), out.front(), mm);
      if (mm == 0 || Parallel(d, previous)) out.pop_back();
    }
    // The first point on the line through its neighbours: the nearer of it and the last goes.
    if (out.size() >= 3) {
      const Sample f = out.front(), s = out[1], l = out.back();
      double m0, m1;
      const Sample d0 = Direction(f, s, m0), d1 = Direction(f, l, m1);
      if (m1 == 0 || Parallel(d1, d0)) {
        // Distances are compared along an axis on which the line has extent; on a vertical line
        // the U differences would be zero. With the second point at U 0, the first at 0.4 and the
        // last at 1, the first is in the middle and goes.
        const bool alongU = std::fabs(d1.U) >= gm3mesh::kEqual;
        const double fs = alongU ? std::fabs(f.U - s.U) : std::fabs(f.V - s.V);
        const double ls = alongU ? std::fabs(l.U - s.U) : std::fabs(l.V - s.V);
        if (fs > ls)
          out.pop_back();
        else
          out.erase(out.begin());
      }
    }
    for (size_t i = 0; i < out.size(); ++i) m.Put(gm3mesh::Sample, static_cast<int32_t>(i + 1), out[i]);
    count = static_cast<int32_t>(out.size());
    return 0;
  });
}

// Builds one scan line per distinct v of the outline, with its crossings sorted by u and repeated
// where needed so that they pair up as spans.
bool Gm3MeshSortSamples(TGm3MeshOutline& outline) {
  return Gm3MeshGuard(false, [&] {
    TGm3MeshHeap& m = Gm3Mesh();
    outline.Lines = 0;
    outline.Crossings = 0;
    const int32_t n = outline.Count;
    if (n > kMaxOutline) Gm3MeshFail(SetHeap::kErrElement);
    std::vector<Sample> s = ReadSamples(m, n);
    // The index sorted by v, one entry left per level.
    std::vector<int32_t> index(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) index[i] = i;
    Gm3MeshQuickSort(
        0, n - 1, [&](int32_t i) { return s[index[i]].V; }, [&](int32_t i, int32_t j) { std::swap(index[i], index[j]); });
    std::vector<double> levels;
    std::vector<int32_t> levelOf(static_cast<size_t>(n));  // 0-based level of each sample
    std::vector<std::vector<int32_t>> onLevel;
    size_t kept = 0;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t i = index[k];
      // The comparison is with the level's own v, not the previous sample's, so a chain of close
      // samples cannot drift. The store gets the merged v too.
      if (!levels.empty() && std::fabs(s[i].V - levels.back()) <= gm3mesh::kEqual) {
        s[i].V = levels.back();
        m.Put(gm3mesh::Sample, i + 1, s[i]);
      } else {
        levels.push_back(s[i].V);
        onLevel.emplace_back();
        // kept does not run ahead of k, so this overwrites entries that were already read.
        index[kept++] = i;
      }
      levelOf[i] = static_cast<int32_t>(levels.size()) - 1;
      onLevel.back().push_back(i);
    }
    index.resize(kept);
    m.Truncate(gm3mesh::SampleIndex, 0);
    for (size_t k = 0; k < index.size(); ++k) m.Put(gm3mesh::SampleIndex, static_cast<int32_t>(k + 1), index[k] + 1);
    if (levels.size() > 32767) Gm3MeshFail(SetHeap::kErrElement);

    // The edges that cross each level between their ends are active over the levels strictly
    // between their end levels.
    std::vector<std::vector<int32_t>> startingAt(levels.size());
    for (int32_t c = 0; c < n; ++c) {
      const int32_t d = (c + 1) % n;
      const int32_t lo = std::min(levelOf[c], levelOf[d]), hi = std::max(levelOf[c], levelOf[d]);
      // Edge c runs from sample c to the next one, wrapping at the end. With end levels 1 and 4 it
      // becomes active at 2 and is removed at 4.
      if (hi - lo >= 2) startingAt[lo + 1].push_back(c);
    }
    m.Truncate(gm3mesh::Line, 0);
    m.Truncate(gm3mesh::Crossing, 0);
    std::vector<int32_t> active, vertices;
    std::vector<TGm3MeshCrossing> work;
    int32_t written = 0;
    for (size_t j = 0; j < levels.size(); ++j) {
      const double level = levels[j];
      const int32_t lj = static_cast<int32_t>(j);
      active.erase(std::remove_if(active.begin(), active.end(),
                                  [&](int32_t c) { return std::max(levelOf[c], levelOf[(c + 1) % n]) <= lj; }),
                   active.end());
      active.insert(active.end(), startingAt[j].begin(), startingAt[j].end());
      // In outline order, as a walk round the outline meets them.
      vertices = active;
      vertices.insert(vertices.end(), onLevel[j].begin(), onLevel[j].end());
      // An active edge and the sample of the same number cannot both be in the list, since the
      // edge's ends lie on other levels. The levelOf test below can therefore tell them apart.
      std::sort(vertices.begin(), vertices.end());
      work.clear();
      for (const int32_t c : vertices) {
        const Sample& C = s[c];
        const Sample& P = s[(c + n - 1) % n];
        const Sample& N = s[(c + 1) % n];
        if (levelOf[c] != lj) {
          // The edge's ends lie on either side of this level, so the divisor is not zero.
          const double u = C.U + (N.U - C.U) * (level - C.V) / (N.V - C.V);
          work.push_back({1, u, static_cast<int16_t>(c)});
          continue;
        }
        const int sp = Side(P.V, level), sn = Side(N.V, level);
        int8_t code;
        int times = 1;
        // Codes 2 and 3 mark the ends of a flat edge on the line: 2 when the other neighbour is
        // above, otherwise 3.
        if (sn == 0)
          code = sp == -1 ? 2 : 3;
        else if (sp == 0)
          code = sn == -1 ? 2 : 3;
        else if (sp == sn) {
          code = sp == 1 ? 0 : -1;
          // Both neighbours lie on one side, so the outline touches the line without crossing it.
          // Two records keep the pairing intact: inside a span they close it and open the next.
          times = 2;
        } else
          code = -2;
        for (int t = 0; t < times; ++t) work.push_back({code, C.U, static_cast<int16_t>(c)});
      }
      Gm3MeshQuickSort(
          0, static_cast<int32_t>(work.size()) - 1, [&](int32_t i) { return work[i].U; },
          [&](int32_t i, int32_t k) { std::swap(work[i], work[k]); });
      m.Truncate(gm3mesh::WorkCrossing, 0);
      for (size_t k = 0; k < work.size(); ++k) m.Put(gm3mesh::WorkCrossing, static_cast<int32_t>(k + 1), work[k]);
      // The final list: on the line, consecutive records pair up as the interior spans.
      const int32_t first = written + 1;
      // Codes 1 and -2 switch between outside and inside. A flat switches only if its two end
      // codes differ. An end met while inside is written twice, closing one span and opening
      // another. Entering through a flat with codes 2 and 3 gives start, end, end, and the next
      // crossing closes the last span.
      bool inside = false;
      int previous = -10, flats = 0;
      for (const TGm3MeshCrossing& c : work) {
        m.Put(gm3mesh::Crossing, ++written, c);
        bool again = false;
        if (c.Code == 1 || c.Code == -2) {
          inside = !inside;
        } else if (c.Code == 2 || c.Code == 3) {
          if (previous < 2) {
            again = inside;
          } else if (c.Code == previous) {
            again = inside;
          } else {
            inside = !inside;
            again = inside;
          }
        }
        if (again) m.Put(gm3mesh::Crossing, ++written, c);
        previous = c.Code;
        // Two ends complete a flat, so the next end must count as the start of a new one.
        if ((c.Code == 2 || c.Code == 3) && ++flats % 2 == 0) previous = -10;
      }
      // A line stores just its first crossing; its list runs up to the next line's first, or to
      // outline.Crossings for the last line.
      m.Put(gm3mesh::Line, lj + 1, TGm3MeshLine{level, first});
      outline.Lines = static_cast<int16_t>(lj + 1);
    }
    outline.Crossings = written;
    return true;
  });
}

}  // namespace kv
