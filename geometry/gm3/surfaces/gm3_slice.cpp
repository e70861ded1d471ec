/*
 * Cuts a point grid by walking pairs of neighbouring rows, turning each cut cell into one segment
 * and linking segments whose ends coincide. Gm3SliceCut drives the work: ReadRow supplies the
 * rows, TSlicer gathers the segments, Chains links them through indices into the same vector, and
 * the wanted chain is read out from its first segment. An error found in a cell stops the
 * remaining cells and strips, and the result then carries only that code.
 */
#include "geometry/gm3/surfaces/gm3_slice.h"

#include <algorithm>
#include <cmath>

#include "core/real48.h"
#include "geometry/gm3/gm3_point_stream.h"

namespace kv {
namespace {

constexpr size_t kRowPoints = 199;

struct TPoint3 {
  double c[3];
};

// The cut of one cell, its ends given in the plane's two coordinates. Used marks an end already
// joined to another segment, so an end is never joined twice.
struct TSegment {
  TGm3P2 P[2];
  bool Used[2] = {false, false};
  int Next = -1;  // the next segment of its chain
  bool Chained = false;
};

struct TChain {
  int First, Last;
};

// Neighbouring cells each compute the cut of their common edge for themselves, so ends are matched
// within a tolerance and not by equality.
bool SamePoint(const TGm3P2& a, const TGm3P2& b) { return std::fabs(a.x - b.x) <= 1e-7 && std::fabs(a.y - b.y) <= 1e-7; }

// The largest coordinate difference, the measure of nearness between grid points.
double MaxDiff(const TPoint3& a, const TPoint3& b) {
  double d = 0;
  for (int k = 0; k < 3; ++k) d = std::max(d, Through48(std::fabs(a.c[k] - b.c[k])));
  return d;
}

class TSlicer {
 public:
  TSlicer(const TGm3Plane& plane, const int axes[2]) : Plane(plane), U(axes[0]), V(axes[1]) {}

  int Error = 0;
  std::vector<TSegment> Segments;

  // With the net flag and equal counts, points are paired by index. Otherwise the longer row
  // leads: for each of its steps the shorter row moves to its point nearest the step's end, never
  // backwards. When it stays where it is, the cell shrinks to a triangle with s[j] used twice.
  void Strip(const std::vector<TPoint3>& r1, const std::vector<TPoint3>& r2, bool net) {
    if (r1.size() == r2.size() && net) {
      for (size_t i = 0; i + 1 < r1.size() && !Error; ++i) Cell(r1[i], r1[i + 1], r2[i], r2[i + 1]);
      return;
    }
    const std::vector<TPoint3>& l = r1.size() >= r2.size() ? r1 : r2;
    const std::vector<TPoint3>& s = r1.size() >= r2.size() ? r2 : r1;
    if (s.empty()) return;
    size_t j = 0;
    for (size_t i = 0; i + 1 < l.size() && !Error; ++i) {
      size_t k = j;
      for (size_t m = j + 1; m < s.size(); ++m)
        if (MaxDiff(s[m], l[i + 1]) < MaxDiff(s[k], l[i + 1])) k = m;
      if (k <= j + 1) {
        Cell(l[i], l[i + 1], s[j], s[k]);
      } else {
        // The shorter row has moved by more than one point, so each of its steps gets a cell of
        // its own. Along the longer row, p advances only where its next point is nearer to the end
        // of that step.
        size_t p = i;
        for (size_t m = j; m < k && !Error; ++m) {
          size_t q = p;
          if (p + 1 < l.size() && MaxDiff(l[p + 1], s[m + 1]) < MaxDiff(l[p], s[m + 1])) q = p + 1;
          Cell(l[p], l[q], s[m], s[m + 1]);
          p = q;
        }
      }
      j = k;
    }
  }

 private:
  TGm3Plane Plane;
  int U, V;

  double Side(const TPoint3& p) const {
    return Through48(Plane.A * p.c[0] + Plane.B * p.c[1] + Plane.C * p.c[2] + Plane.D);
  }
  TGm3P2 InPlane(const TPoint3& p) const { return {Through48(p.c[U]), Through48(p.c[V])}; }

  void Edge(const TPoint3& a, const TPoint3& b, std::vector<TGm3P2>& out) const {
    const double sa = Side(a), sb = Side(b);
    // An edge lying in the plane gives both its ends, or just one if they are no more than 0.01
    // apart.
    if (sa == 0 && sb == 0) {
      out.push_back(InPlane(a));
      if (MaxDiff(a, b) > 0.01) out.push_back(InPlane(b));
    } else if ((sa < 0 && sb > 0) || (sa > 0 && sb < 0)) {
      // Distances of -1 and 3 give t = 0.25, a quarter of the way from a to b. The signs differ
      // strictly here, so the divisor cannot be zero.
      const double t = std::fabs(sa) / (std::fabs(sa) + std::fabs(sb));
      TPoint3 p;
      for (int k = 0; k < 3; ++k) p.c[k] = a.c[k] + t * (b.c[k] - a.c[k]);
      out.push_back(InPlane(p));
    }
  }

  // p1, p2 lie on one row and p3, p4 opposite them on the other; the last two edges run across the
  // strip. Two hits make a segment, fewer leave no trace, and more are refused because their
  // pairing would be ambiguous.
  void Cell(const TPoint3& p1, const TPoint3& p2, const TPoint3& p3, const TPoint3& p4) {
    std::vector<TGm3P2> hits;
    Edge(p1, p2, hits);
    Edge(p3, p4, hits);
    Edge(p1, p3, hits);
    Edge(p2, p4, hits);
    if (hits.size() > 2) {
      Error = 69;
      return;
    }
    if (hits.size() == 2) {
      TSegment s;
      s.P[0] = hits[0], s.P[1] = hits[1];
      Segments.push_back(s);
    }
  }
};

// The grid row from `pos` on: up to and including the first point ending a row.
bool ReadRow(int32_t& pos, int32_t last, std::vector<TPoint3>& row) {
  row.clear();
  while (pos <= last) {
    TGm3StreamPoint p{};
    // pos moves on before the flag is tested, so after a row it stands at the first record of the
    // next one.
    Gm3StreamRead(pos++, p);
    row.push_back({{p.X, p.Y, p.Z}});
    if (p.Flag & 2) break;
  }
  return row.size() <= kRowPoints;
}

// Joins segment c to the chain at the chain's first segment, else at its last one.
bool Attach(std::vector<TSegment>& s, TChain& chain, int c) {
  // In a chain of one segment First and Last are the same, so its first neighbour goes in front
  // whichever end it meets; the end left free then serves as the tail.
  for (const bool atFirst : {true, false}) {
    const int end = atFirst ? chain.First : chain.Last;
    for (int e = 0; e < 2; ++e) {
      if (s[end].Used[e]) continue;
      for (int g = 0; g < 2; ++g) {
        if (!SamePoint(s[end].P[e], s[c].P[g])) continue;
        s[end].Used[e] = s[c].Used[g] = true;
        s[c].Chained = true;
        if (atFirst) {
          s[c].Next = chain.First;
          chain.First = c;
        } else {
          s[end].Next = c;
          chain.Last = c;
        }
        return true;
      }
    }
  }
  return false;
}

// The first segment not yet chained seeds each chain, so chains are numbered by the order in which
// their seeds were cut.
std::vector<TChain> Chains(std::vector<TSegment>& s) {
  std::vector<TChain> chains;
  for (;;) {
    const auto free = std::find_if(s.begin(), s.end(), [](const TSegment& g) { return !g.Chained; });
    if (free == s.end()) break;
    const int start = static_cast<int>(free - s.begin());
    free->Chained = true;
    TChain chain{start, start};
    for (bool attached = true; attached;) {
      attached = false;
      for (size_t c = 0; c < s.size(); ++c)
        if (!s[c].Chained && Attach(s, chain, static_cast<int>(c))) {
          // The search starts over after each join, because the chain's new end may fit a segment
          // that was passed over before.
          attached = true;
          break;
        }
    }
    chains.push_back(chain);
  }
  return chains;
}

}  // namespace

bool Gm3SliceAxes(const TGm3Plane& plane, int axes[2]) {
  const double c[3] = {plane.A, plane.B, plane.C};
  int zeros = 0, one = -1;
  for (int k = 0; k < 3; ++k) {
    // The limit on the index keeps the write inside axes when all three coefficients are 0; zeros
    // is then 3 and the plane is refused. Coefficients 0, 1, 0 give the axes 0 and 2.
    if (c[k] == 0) axes[std::min(zeros, 1)] = k, ++zeros;
    else if (c[k] == 1) one = k;
  }
  return zeros == 2 && one >= 0;
}

TGm3SliceResult Gm3SliceCut(const TGm3SurfaceHeader& header, const TGm3Plane& plane, int32_t chain) {
  TGm3SliceResult result;
  int axes[2];
  if (!Gm3SliceAxes(plane, axes)) {
    result.Error = 65;
    return result;
  }
  TSlicer slicer(plane, axes);
  int32_t pos = header.FirstRecord;
  std::vector<TPoint3> r1, r2;
  if (!ReadRow(pos, header.LastRecord, r1)) {
    result.Error = 68;
    return result;
  }
  for (int strip = 1; pos <= header.LastRecord && !slicer.Error; ++strip) {
    if (!ReadRow(pos, header.LastRecord, r2)) {
      result.Error = 68;
      return result;
    }
    // In a 'p' grid every second row is stored backwards. Strip 1 reads the second row, strip 3
    // the fourth, so the odd strips turn theirs to run the same way as r1.
    if (strip % 2 == 1 && header.GridKind == 'p') std::reverse(r2.begin(), r2.end());
    slicer.Strip(r1, r2, header.NetFlag != 0);
    r1.swap(r2);
  }
  if (slicer.Error) {
    result.Error = slicer.Error;
    return result;
  }
  std::vector<TSegment>& s = slicer.Segments;
  const std::vector<TChain> chains = Chains(s);
  result.Chains = static_cast<int32_t>(chains.size());
  if (chain < 1) chain = 1;
  if (static_cast<size_t>(chain) > chains.size()) {
    result.Error = 64;
    return result;
  }
  const TChain& c = chains[chain - 1];
  // A lone segment with coinciding ends is a mere touch of the plane and counts as no chain.
  if (c.First == c.Last && SamePoint(s[c.First].P[0], s[c.First].P[1])) {
    result.Error = 64;
    return result;
  }
  const TSegment& head = s[c.First];
  // The walk starts at the head's free end: if only P[0] is joined to the next segment, P[1] comes
  // first.
  const int firstEnd = head.Used[0] && !head.Used[1] ? 1 : 0;
  result.Points.push_back(head.P[firstEnd]);
  result.Points.push_back(head.P[1 - firstEnd]);
  for (int at = head.Next; at >= 0; at = s[at].Next) {
    const TSegment& g = s[at];
    // Each segment adds the end that is not yet in the list: after (1, 0), the segment (2, 0) to
    // (1, 0) adds (2, 0).
    result.Points.push_back(SamePoint(g.P[0], result.Points.back()) ? g.P[1] : g.P[0]);
  }
  return result;
}

}  // namespace kv
