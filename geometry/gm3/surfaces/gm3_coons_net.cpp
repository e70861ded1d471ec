/*
 * Turns a surface's point grid into a Hermite net in the node file, and a net back into a stream
 * of points. The first path runs splines along v through the grid's columns, then along u through
 * the rows and through the v derivatives just found, so the column pass has to come first; the
 * caller's slot is filled in last, once the nodes are written. The return path loads the nodes,
 * spaces samples over the patch extents in both directions and evaluates the patch under each
 * sample, moving the point along the normal when an offset or a tool asks for it.
 */
#include "geometry/gm3/surfaces/gm3_coons_net.h"

#include <algorithm>
#include <cmath>

#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/gm3_spline.h"
#include "geometry/gm3/gm3_spline_store.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"

namespace kv {

namespace {

struct TV3 {
  double v[3];
};

double PointGap(const TV3& a, const TV3& b) {
  return std::sqrt((b.v[0] - a.v[0]) * (b.v[0] - a.v[0]) + (b.v[1] - a.v[1]) * (b.v[1] - a.v[1]) +
                   (b.v[2] - a.v[2]) * (b.v[2] - a.v[2]));
}

// The knot derivatives per chord length of the interpolating spline through `values`, its
// chord parameters taken from the points `along` (the values themselves or not). Fewer than
// four values take the two- and three-point end tangents; more take the spline's own ends.
std::vector<TV3> SplineDerivs(const std::vector<TV3>& values, const std::vector<TV3>& along) {
  const auto n = static_cast<int32_t>(values.size());
  std::vector<TV3> out(values.size(), TV3{{0, 0, 0}});
  // A single value has no chord, so its derivative stays zero and no spline storage is taken.
  if (n < 2) return out;
  TGm3Spline s;
  s.Count = static_cast<uint16_t>(n);
  s.Coords = 3;
  std::vector<double> column(static_cast<size_t>(n));
  for (int k = 0; k < 3; ++k) {
    Gm3SplAlloc(s.Points[k], n);
    for (int32_t i = 0; i < n; ++i) column[i] = values[i].v[k];
    Gm3SplWriteBlock(s.Points[k], n, column.data());
  }
  Gm3SplAlloc(s.Params, n - 1);
  std::vector<double> h(static_cast<size_t>(n - 1));
  for (int32_t i = 0; i + 1 < n; ++i) {
    const double d = PointGap(along[i], along[i + 1]);
    // Coincident points would give a zero knot interval, so gaps under about 0.0003 (squares below
    // 1e-7) count as length 1.
    h[i] = d * d < 1e-7 ? 1.0 : d;  // as the spline's own chord parameters take it
  }
  Gm3SplWriteBlock(s.Params, n - 1, h.data());
  double t0[3] = {}, t1[3] = {};
  if (n == 2) {
    // Both ends get the unit vector from the first value to the second: (0, 0, 0) and (3, 4, 0)
    // give (0.6, 0.8, 0). Nearly equal values keep their tiny raw difference instead of being
    // divided by a length near zero.
    double d[3], len2 = 0;
    for (int k = 0; k < 3; ++k) d[k] = values[1].v[k] - values[0].v[k], len2 += d[k] * d[k];
    const double scale = len2 <= 1e-7 ? 1 : 1 / std::sqrt(len2);
    for (int k = 0; k < 3; ++k) t0[k] = t1[k] = d[k] * scale;
  } else if (n == 3) {
    double p1[3], p2[3], p3[3];
    for (int k = 0; k < 3; ++k) p1[k] = values[0].v[k], p2[k] = values[1].v[k], p3[k] = values[2].v[k];
    // Works in place: p1 and p3 go in as the outer points and are read back as the end tangents.
    Gm3ThreePointEndTangents(p1, p2, p3);
    for (int k = 0; k < 3; ++k) t0[k] = p1[k], t1[k] = p3[k];
  }
  Gm3SplineBuild(s, t0, t1);
  for (int k = 0; k < 3; ++k) {
    Gm3SplReadBlock(s.Derivs[k], n, column.data());
    for (int32_t i = 0; i < n; ++i) out[i].v[k] = column[i];
  }
  Gm3SplineFree(s);
  for (int k = 2; k >= 0; --k) Gm3SplFree(s.Points[k], n);
  return out;
}

// The smaller of the intervals before and after each point (the ends take their one).
std::vector<double> NodeLengths(const std::vector<TV3>& points, double& total) {
  const size_t n = points.size();
  std::vector<double> d(n > 1 ? n - 1 : 0), out(n, 0);
  total = 0;
  for (size_t i = 0; i + 1 < n; ++i) total += d[i] = PointGap(points[i], points[i + 1]);
  // Gaps 2, 5, 3 give the lengths 2, 2, 3, 3 and a total of 10. A single point gets length 0.
  for (size_t i = 0; i < n && n > 1; ++i)
    out[i] = i == 0 ? d[0] : i == n - 1 ? d[n - 2] : std::min(d[i - 1], d[i]);
  return out;
}

}  // namespace

TGm3CoonsStatus Gm3CoonsFromSurface(int32_t surface, TGm3CoonsSlot& slot) {
  if (!Gm3SurfaceOpen(surface)) return TGm3CoonsStatus::NotOpen;
  // The map holds 1-based slot numbers, hence the - 1, and a negative surface number finds the
  // same entry as its absolute value. The grid is read through this reference while the columns
  // are built, so the surface must stay open until then.
  const TGm3SurfaceSlot& open = Gm3SurfaceSlots[Gm3SurfaceMap[std::abs(surface)] - 1];
  const int32_t P = open.Nu, R = open.Nv;
  if (P > 32767 || R > 32767) {  // the slot's counts are int16
    Gm3SurfaceClose(surface);
    return TGm3CoonsStatus::FileFault;
  }
  TGm3CoonsSlot s{};
  s.CountU = static_cast<int16_t>(P);
  s.CountV = static_cast<int16_t>(R);
  // The grid's points themselves: the nodes interpolate them exactly.
  const auto point = [&](int32_t i, int32_t j) {
    const double* q = &open.Grid[3 * (static_cast<size_t>(j) * P + i)];
    return TV3{{q[0], q[1], q[2]}};
  };
  std::vector<TGm3CoonsNode> nodes(static_cast<size_t>(P) * R);
  // The grid runs fastest along u but the nodes run fastest along v. With P = 3 and R = 4, point
  // (2, 1) is grid point 5 and node 9.
  const auto node = [&](int32_t i, int32_t j) -> TGm3CoonsNode& { return nodes[static_cast<size_t>(R) * i + j]; };
  // Along v: one spline a column.
  std::vector<TV3> line;
  for (int32_t i = 0; i < P; ++i) {
    line.clear();
    for (int32_t j = 0; j < R; ++j) line.push_back(point(i, j));
    double total = 0;
    const std::vector<double> hv = NodeLengths(line, total);
    s.LengthV = std::max(double{s.LengthV}, total);
    const std::vector<TV3> dv = SplineDerivs(line, line);
    for (int32_t j = 0; j < R; ++j) {
      TGm3CoonsNode& n = node(i, j);
      // DerivU and Twist are placeholders until the row pass, which reads the DerivV stored here
      // and multiplies the y record's Scale into the z record's.
      for (int k = 0; k < 3; ++k) n.C[k] = {line[j].v[k], 0, dv[j].v[k], 0, 0};
      n.C[1].Scale = hv[j];
    }
  }
  // Along u: one spline a row through its points, one through their v derivatives.
  std::vector<TV3> derivs;
  for (int32_t j = 0; j < R; ++j) {
    line.clear();
    derivs.clear();
    for (int32_t i = 0; i < P; ++i) {
      const TGm3CoonsNode& n = node(i, j);
      line.push_back({{n.C[0].Value, n.C[1].Value, n.C[2].Value}});
      derivs.push_back({{n.C[0].DerivV, n.C[1].DerivV, n.C[2].DerivV}});
    }
    double total = 0;
    const std::vector<double> hu = NodeLengths(line, total);
    s.LengthU = std::max(double{s.LengthU}, total);
    // The twist spline takes its parameters from the points, not from the derivatives it
    // interpolates, so that DerivU and Twist are both rates per the same chord length along u.
    const std::vector<TV3> du = SplineDerivs(line, line), twist = SplineDerivs(derivs, line);
    for (int32_t i = 0; i < P; ++i) {
      TGm3CoonsNode& n = node(i, j);
      for (int k = 0; k < 3; ++k) n.C[k].DerivU = du[i].v[k], n.C[k].Twist = twist[i].v[k];
      n.C[0].Scale = hu[i];
      n.C[2].Scale = hu[i] * n.C[1].Scale;
    }
  }
  Gm3SurfaceClose(surface);
  // Starting at the current record count appends the net and leaves the nets already in the file
  // untouched. A 3 by 4 grid adds 36 records.
  s.FirstConRecord = Gm3ConRecordCount();
  if (!Gm3ConWrite(s.FirstConRecord, 3 * P * R, &nodes[0].C[0])) return TGm3CoonsStatus::FileFault;
  s.Defined = 1;
  slot = s;
  return TGm3CoonsStatus::Ok;
}

std::vector<TGm3CoonsSample> Gm3CoonsSpacing(double delta, const std::vector<double>& extents) {
  std::vector<TGm3CoonsSample> out;
  // Steps of 2 over extents 3 and 4 fall at 0, 2, 4 and 6 of the total 7. The first extent gets T
  // = 0 and 2/3 and carries 1 over, the second gets T = 0.25 and 0.75, and T = 1 is added for the
  // far end. `delta` is a divisor and must be above zero.
  double c = 0;  // from the current extent's start to the next sample
  const auto m = static_cast<int32_t>(extents.size());
  for (int32_t e = 0; e < m; ++e) {
    const double H = extents[e];
    const bool last = e == m - 1;
    // An extent that is empty or shorter than the carry holds no sample and only shortens the
    // carry. In the last extent, delta - c is then the distance from the latest sample to the end,
    // and the end is added if that gap is real.
    if (c > H || H <= 0) {
      c -= H;
      if (last && delta - c > 1e-5) out.push_back({e, 1});
      continue;
    }
    const auto k = static_cast<int64_t>(std::trunc((H - c) / delta));
    const size_t firstHere = out.size();
    for (int64_t j = 0; j <= k; ++j) out.push_back({e, (c + static_cast<double>(j) * delta) / H});
    // The bracket is what remains of this extent after its last sample. A sample exactly on the
    // border leaves a carry of a full delta, so the next extent does not repeat it.
    c = delta - (H - c - static_cast<double>(k) * delta);
    if (last) {
      // Step 1 over a single extent of 1.1 puts samples at 0 and 1. The remaining 0.1 is below a
      // fifth of the step, so no end sample is added and the one at 1 is moved to the end, which
      // avoids a sliver cell.
      if (delta - c > 1e-5 && (delta - c) / H > (delta / H) / 5) out.push_back({e, 1});
      // A sample nearer the end than a fifth of the local step goes onto it.
      for (size_t i = firstHere; i < out.size(); ++i)
        if (out[i].T > 1 || 1 - out[i].T < (delta / H) / 5) out[i].T = 1;
    }
  }
  return out;
}

bool Gm3CoonsToGrid(const TGm3SurfaceHeader& h, const TGm3CoonsSlot& slot, const TGm3ToolShape* tool) {
  const double Q = h.Offset + slot.PatchOffset;
  const bool offset = std::abs(Q) >= 1e-7;
  const bool normals = offset || tool;
  std::vector<TGm3CoonsNode> nodes;
  if (slot.CountU < 2 || slot.CountV < 2) return true;  // no patch: no grid
  if (!Gm3CoonsLoadNodes(slot, nodes)) return false;
  // One more than the rounded quotient keeps the real step below the requested one: length 10 with
  // step 3 gives 4 intervals of 2.5.
  const int32_t S = static_cast<int32_t>(std::nearbyint(slot.LengthU / h.Step1)) + 1;
  const int32_t U = static_cast<int32_t>(std::nearbyint(slot.LengthV / h.Step2)) + 1;
  const double du = slot.LengthU / S, dv = slot.LengthV / U;
  const int32_t cu = slot.CountU, cv = slot.CountV;
  const auto at = [&](int32_t a, int32_t b) -> const TGm3CoonsNode& {
    return nodes[static_cast<size_t>(cv) * (b - 1) + (a - 1)];
  };
  // All rows share one spacing, so a patch column takes the largest v scale found among the nodes
  // on its lower-v side; patch rows do likewise with the u scales.
  std::vector<double> Hv(static_cast<size_t>(cv - 1), 0), Hu(static_cast<size_t>(cu - 1), 0);
  for (int32_t a = 1; a < cv; ++a)
    for (int32_t b = 1; b <= cu; ++b) Hv[a - 1] = std::max(Hv[a - 1], double{at(a, b).C[1].Scale});
  for (int32_t b = 1; b < cu; ++b)
    for (int32_t a = 1; a < cv; ++a) Hu[b - 1] = std::max(Hu[b - 1], double{at(a, b).C[0].Scale});
  const bool serpentine = h.GridKind == 'p';
  const uint8_t pen = serpentine ? 0 : 1;
  // The v samples of a forward row and of a backward one: (patch column, basis rows at v').
  struct TVSample {
    int32_t Column;
    double H[4], D[4];
  };
  std::vector<TVSample> along[2];
  for (int back = 0; back < 2; ++back) {
    std::vector<double> extents;
    // A backward row is spaced afresh from the far end, so its points need not line up with the
    // forward ones: extents 3 and 4 with step 2 give 0, 2, 4, 6, 7 forward and 7, 5, 3, 1, 0
    // backward. The column and t are mirrored back below, so that with cv = 4 extent 0 is column
    // 3.
    for (int32_t l = 1; l < cv; ++l) extents.push_back(Hv[(back ? cv - l : l) - 1]);
    for (const TGm3CoonsSample& s : Gm3CoonsSpacing(dv, extents)) {
      TVSample v{};
      v.Column = back ? cv - 1 - s.Extent : s.Extent + 1;
      const double t = back ? 1 - s.T : s.T;
      Gm3HermiteRow(t, v.H);
      Gm3HermiteRowDeriv(t, v.D);
      along[back].push_back(v);
    }
  }
  const std::vector<TGm3CoonsSample> rows = Gm3CoonsSpacing(du, Hu);
  std::vector<TGm3CoonsPatch> patches(static_cast<size_t>(cv - 1));
  int32_t patchRow = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    const int32_t b = rows[r].Extent + 1;
    // Consecutive rows often fall into the same patch row, so the matrices are rebuilt only when b
    // changes. Starting patchRow at 0 forces the first build, since b starts at 1.
    if (b != patchRow) {
      for (int32_t a = 1; a < cv; ++a) Gm3CoonsPatchFromNodes(a, b, cv, nodes, patches[a - 1]);
      patchRow = b;
    }
    double hu[4], hd[4];
    Gm3HermiteRow(rows[r].T, hu);
    Gm3HermiteRowDeriv(rows[r].T, hd);
    const std::vector<TVSample>& vs = along[serpentine && (r & 1) ? 1 : 0];
    for (size_t i = 0; i < vs.size(); ++i) {
      const TGm3CoonsPatch& p = patches[vs[i].Column - 1];
      TGm3StreamPoint out{};
      double P[3];
      Gm3CoonsPatchPoint(p, hu, vs[i].H, P);
      if (normals) {
        double Pu[3], Pv[3];
        Gm3CoonsPatchPoint(p, hd, vs[i].H, Pu);
        Gm3CoonsPatchPoint(p, hu, vs[i].D, Pv);
        // This is Pv x Pu; swapping the factors would send the offset to the other side. The
        // derivatives are per patch parameter, which does not matter once the vector is
        // normalized.
        double n[3] = {Pv[1] * Pu[2] - Pv[2] * Pu[1], Pv[2] * Pu[0] - Pv[0] * Pu[2], Pv[0] * Pu[1] - Pv[1] * Pu[0]};
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const bool zero = len <= 1e-8;
        for (int k = 0; k < 3; ++k) n[k] = zero ? 0 : n[k] / len;
        if (offset) {
          // Without a usable normal the offset leaves the point where it is, and the flag bit
          // marks it.
          if (zero) out.Flag |= 8;
          for (int k = 0; k < 3; ++k) P[k] += Q * n[k];
        }
        if (tool) {
          double o[3];
          Gm3ToolOffset(*tool, n, o, h.Reversed != 0);
          for (int k = 0; k < 3; ++k) P[k] += o[k];
        }
      }
      if (i + 1 == vs.size()) out.Flag |= kGm3EndOfRun;
      out.X = P[0], out.Y = P[1], out.Z = P[2];
      Gm3EmitPoint(out, pen);
    }
  }
  return true;
}

}  // namespace kv
