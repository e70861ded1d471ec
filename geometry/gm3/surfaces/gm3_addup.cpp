/*
 * Builds one surface from the upper envelope of several, optionally after shifting each by a
 * tool's offset. Gm3AddupBuild has every surface sampled into a list of points, turned so that the
 * cutting planes are planes of constant x. For each level Gm3AddupSections adds the (y, z) pieces
 * of every list to one vector, and Gm3AddupEnvelope reduces them to a single row of highest
 * points. The rows are turned back, emitted to the point stream in alternating directions and
 * stored under the target number. The first two records of a sample list carry its grid size and x
 * ranges, on which the later stages depend.
 */
#include "geometry/gm3/surfaces/gm3_addup.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "geometry/gm3/gm3_display_file.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"

namespace kv {

namespace {

struct TV {
  double x, y, z;
};

TV Sub(TV a, TV b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TV Cross(TV a, TV b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(TV a, TV b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A vector too short to have a direction becomes zero, which the edge strips test for before they
// turn a normal.
TV Unit(TV a) {
  const double l = std::sqrt(Dot(a, a));
  return l > 1e-12 ? TV{a.x / l, a.y / l, a.z / l} : TV{0, 0, 0};
}
// v turned by `angle` about the unit axis k (Rodrigues).
TV Turn(TV v, TV k, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const TV kv = Cross(k, v);
  const double kd = Dot(k, v) * (1 - c);
  return {v.x * c + kv.x * s + k.x * kd, v.y * c + kv.y * s + k.y * kd, v.z * c + kv.z * s + k.z * kd};
}

// A grid point of the open surface with its unit normal.
struct TSample {
  TV P, N;
};

}  // namespace

bool Gm3ToolSampleSurface(int32_t surface, const TGm3ToolShape* tool, bool edgeStrips, double angle,
                          TGm3ToolSamples& out, double& highest) {
  // On failure out and highest are left untouched. Once open, the surface is copied whole into
  // grid and closed again before any offsetting, so it stays open only while it is read.
  if (!Gm3SurfaceOpen(surface)) return false;
  int32_t nu = 0, nv = 0;
  Gm3SurfaceGridSize(surface, nu, nv);
  std::vector<TSample> grid(static_cast<size_t>(nu) * nv);
  for (int32_t j = 0; j < nv; ++j)
    for (int32_t i = 0; i < nu; ++i) {
      TGm3SurfaceSample s{};
      Gm3SurfaceDerivsAt(surface, s, 4, static_cast<double>(i) / (nu - 1), static_cast<double>(j) / (nv - 1));
      // The normal is taken from the shared Gm3CurrentNormal right after the evaluation, before
      // the next grid point is evaluated.
      grid[static_cast<size_t>(j) * nu + i] = {{s.X, s.Y, s.Z}, {Gm3CurrentNormal[0], Gm3CurrentNormal[1], Gm3CurrentNormal[2]}};
    }
  Gm3SurfaceClose(surface);
  const auto at = [&](int32_t i, int32_t j) -> const TSample& { return grid[static_cast<size_t>(j) * nu + i]; };
  const auto offset = [&](TV n) {
    double o[3] = {0, 0, 0};
    const double nn[3] = {n.x, n.y, n.z};
    if (tool) Gm3ToolOffset(*tool, nn, o, false);
    return TV{o[0], o[1], o[2]};
  };
  const bool turned = std::abs(std::abs(angle) - 90) >= 1e-4;
  // At 90 degrees nothing turns and the levels are planes of constant x. At angle 0, phi is 90
  // degrees and the point (3, 2) becomes (-2, 3); Gm3AddupBuild turns by the opposite angle to get
  // (3, 2) back.
  const double phi = (90 - angle) * std::numbers::pi / 180, c = std::cos(phi), s = std::sin(phi);
  const int strip = edgeStrips ? kGm3EdgeStrip : 0;
  const int32_t nx = nu + 2 * strip, ny = nv + 2 * strip;
  out.assign(2 + static_cast<size_t>(nx) * ny, TGm3StreamPoint{});
  double mainLo = 1e300, mainHi = -1e300, allLo = 1e300, allHi = -1e300;
  highest = -1e300;
  for (int32_t jj = 0; jj < ny; ++jj)
    for (int32_t ii = 0; ii < nx; ++ii) {
      // A strip point reuses the nearest border point of the grid, so only its tool offset can
      // move it away from the edge.
      const int32_t i = std::clamp(ii - strip, 0, nu - 1), j = std::clamp(jj - strip, 0, nv - 1);
      const TSample& g = at(i, j);
      TV p = g.P;
      TV o = offset(g.N);
      // How far out into a strip the point lies, and which way is out.
      const int32_t outU = ii < strip ? strip - ii : ii >= strip + nu ? ii - strip - nu + 1 : 0;
      // With a strip of 5 beside 10 rows, jj = 3 lies 2 out and jj = 15 lies 1 out; inside the
      // grid the result is 0.
      const int32_t outV = jj < strip ? strip - jj : jj >= strip + nv ? jj - strip - nv + 1 : 0;
      const bool inStrip = outU > 0 || outV > 0;
      if (inStrip && tool) {
        // Outwards: away from the grid's inside neighbour, horizontal.
        TV away{0, 0, 0};
        if (outU > 0 && nu > 1) away = Sub(g.P, at(i == 0 ? 1 : nu - 2, j).P);
        else if (nv > 1) away = Sub(g.P, at(i, j == 0 ? 1 : nv - 2).P);
        away.z = 0;
        const TV e = Unit(away), k = Unit(Cross(g.N, e));
        const int step = std::max(outU, outV);
        // The axis is zero when the normal already points outwards or no horizontal outward
        // direction exists; the edge point's own offset is kept then.
        if (Dot(k, k) > 0) {
          // The normal leans step by step from its own direction towards the outward one, which
          // carries the tool round the edge. For an upright normal theta is 90 degrees: step 1
          // turns it by about 17.6 degrees and step 5 by 88.2, just short of horizontal.
          double theta = std::acos(std::clamp(Dot(g.N, e), -1.0, 1.0));
          o = offset(Turn(g.N, k, step * theta / 5.1));
        }
      }
      p = {p.x + o.x, p.y + o.y, p.z + o.z};
      if (turned) p = {c * p.x - s * p.y, s * p.x + c * p.y, p.z};
      TGm3StreamPoint& q = out[2 + static_cast<size_t>(jj) * nx + ii];
      q = {static_cast<uint8_t>(inStrip ? kGm3StripPoint : 0), p.x, p.y, p.z};
      allLo = std::min(allLo, p.x), allHi = std::max(allHi, p.x), highest = std::max(highest, p.z);
      if (!inStrip) mainLo = std::min(mainLo, p.x), mainHi = std::max(mainHi, p.x);
    }
  // These two records are the list's header: X and Y of the first hold the grid size, strips
  // included, and its Z with the Z of the second the x range of all points. X and Y of the second
  // hold the range without the strips.
  out[0] = {static_cast<uint8_t>(std::abs(surface)), double(nx), double(ny), allLo};
  out[1] = {5, mainLo, mainHi, allHi};
  return true;
}

// ---------------------------------------------------------------- sections

namespace {

// A crossing of the plane with a grid edge: its (y, z) and whether an edge-strip point ends
// the edge.
struct TCrossing {
  double Y, Z;
  bool Strip;
};

}  // namespace

// Cuts the list with the plane x = level and appends to pieces without clearing it, so that
// several surfaces can share one vector. A level outside the list's full x range adds nothing.
void Gm3AddupSections(double level, const TGm3ToolSamples& s, std::vector<TGm3AddupPiece>& pieces) {
  if (s.size() < 2 || !(s[0].Z <= level && level <= s[1].Z)) return;
  const auto nx = static_cast<int32_t>(s[0].X), ny = static_cast<int32_t>(s[0].Y);
  if (nx < 2 || ny < 2) return;
  const auto pt = [&](int32_t i, int32_t j) -> const TGm3StreamPoint& { return s[2 + static_cast<size_t>(j) * nx + i]; };
  // A point exactly on the level counts as above, so each corner is on one definite side and a
  // cell has 0, 2 or 4 crossed edges.
  const auto above = [&](int32_t i, int32_t j) { return pt(i, j).X >= level; };
  // Edges: horizontal (i, j)-(i+1, j) as 2 (j nx + i), vertical (i, j)-(i, j+1) as 2 (j nx + i) + 1.
  std::map<int64_t, TCrossing> crossing;
  const auto edgeCrossing = [&](int64_t id) -> bool {
    if (crossing.count(id)) return true;
    // Undoes the edge numbering: with nx = 10, edges 46 and 47 both give cell 23, that is i = 3, j
    // = 2, the even one running along i and the odd one along j.
    const int32_t cell = static_cast<int32_t>(id / 2), i = cell % nx, j = cell / nx;
    const TGm3StreamPoint& p = pt(i, j);
    const TGm3StreamPoint& q = id % 2 ? pt(i, j + 1) : pt(i + 1, j);
    if ((p.X >= level) == (q.X >= level)) return false;
    // The crossing starts as the point q and is interpolated only if the edge has a usable
    // difference in x, which avoids dividing by almost nothing. It counts as strip if either end
    // does.
    TCrossing c{q.Y, q.Z, (p.Flag | q.Flag) & kGm3StripPoint ? true : false};
    if (!(std::abs(q.X - p.X) < 1e-9 || std::abs(q.X - level) < 1e-9)) {
      const double t = (level - p.X) / (q.X - p.X);
      c.Y = p.Y + t * (q.Y - p.Y), c.Z = p.Z + t * (q.Z - p.Z);
    }
    crossing[id] = c;
    return true;
  };
  // Marching squares: each cell joins its crossed edges in pairs.
  std::map<int64_t, std::vector<int64_t>> links;
  for (int32_t j = 0; j + 1 < ny; ++j)
    for (int32_t i = 0; i + 1 < nx; ++i) {
      // A neighbouring cell computes the same number for the shared edge, and that is what joins
      // the pieces of single cells into chains.
      const int64_t bottom = 2 * (int64_t{j} * nx + i), top = 2 * (int64_t{j + 1} * nx + i);
      const int64_t left = bottom + 1, right = 2 * (int64_t{j} * nx + i + 1) + 1;
      std::vector<int64_t> e;
      for (const int64_t id : {bottom, right, top, left})
        if (edgeCrossing(id)) e.push_back(id);
      if (e.size() == 2) {
        links[e[0]].push_back(e[1]), links[e[1]].push_back(e[0]);
      } else if (e.size() == 4) {
        // A saddle: the centre decides which corners the pieces go round.
        const double centre = (pt(i, j).X + pt(i + 1, j).X + pt(i, j + 1).X + pt(i + 1, j + 1).X) / 4;
        const bool cornerAbove = above(i, j);
        // The two pieces cut off the corners that differ from the centre. With level 0, corners 1
        // and 2 on one diagonal and -1 and -1 on the other, the centre is 0.25 and above, so
        // bottom joins right and top joins left, leaving the high corners connected.
        const bool joinBottomLeft = (centre >= level) != cornerAbove;
        const int64_t a1 = bottom, b1 = joinBottomLeft ? left : right, a2 = top, b2 = joinBottomLeft ? right : left;
        links[a1].push_back(b1), links[b1].push_back(a1), links[a2].push_back(b2), links[b2].push_back(a2);
      }
    }
  // Chains: from the ends first, then the closed ones.
  std::map<int64_t, bool> used;
  std::vector<std::vector<TCrossing>> lines;
  const auto walk = [&](int64_t from) {
    std::vector<TCrossing> line;
    int64_t prev = -1, at = from;
    while (at >= 0 && !used[at]) {
      used[at] = true;
      line.push_back(crossing[at]);
      int64_t next = -1;
      for (const int64_t n : links[at])
        if (n != prev && !used[n]) next = n;
      prev = at, at = next;
    }
    if (line.size() > 1) lines.push_back(std::move(line));
  };
  // Open chains must be walked from an end, an edge with one link; started in the middle they
  // would fall into two lines. What is still unused after this pass belongs to closed chains.
  for (const auto& [id, l] : links)
    if (l.size() == 1 && !used[id]) walk(id);
  for (const auto& [id, l] : links)
    if (!used[id]) walk(id);
  // Pieces: runs of one kind of point along which y only grows or only falls.
  for (const auto& line : lines) {
    size_t a = 0;
    while (a + 1 < line.size()) {
      size_t b = a + 1;
      const bool strip = line[a].Strip;
      int sense = 0;
      while (b < line.size() && line[b].Strip == strip) {
        const double dy = line[b].Y - line[b - 1].Y;
        const int here = dy > 1e-12 ? 1 : dy < -1e-12 ? -1 : 0;
        // Steps of no more than 1e-12 in y have no sense and do not end a run. For y = 0, 1, 2,
        // 1.5, 1 the first run is 0, 1, 2 and the second 2, 1.5, 1.
        if (sense != 0 && here != 0 && here != sense) break;
        if (here != 0) sense = here;
        ++b;
      }
      TGm3AddupPiece piece;
      piece.Main = !strip;
      std::vector<std::pair<double, double>> kept{{line[a].Y, line[a].Z}};
      // Thins the run to points more than 0.05 apart in y. After the reversal of falling runs, Y
      // strictly grows in every piece, as the search and the division in ZAt require.
      for (size_t k = a + 1; k < b; ++k)
        if (std::abs(line[k].Y - kept.back().first) > 0.05) kept.push_back({line[k].Y, line[k].Z});
      if (sense < 0) std::reverse(kept.begin(), kept.end());
      if (kept.size() > 1 && kept.back().first - kept.front().first > 0.06) {
        for (const auto& [y, z] : kept) piece.Y.push_back(y), piece.Z.push_back(z);
        pieces.push_back(std::move(piece));
      }
      // The next run starts at the last point of this one, so the two pieces meet at the turn. A
      // run of a single point moves on by one, or the loop would not end.
      a = b - 1 > a ? b - 1 : b;
    }
  }
}

// ---------------------------------------------------------------- envelope

namespace {

// z of a piece at y inside its range.
double ZAt(const TGm3AddupPiece& p, double y) {
  const auto it = std::upper_bound(p.Y.begin(), p.Y.end(), y);
  // The two end cases also catch a y that lies a rounding error outside the piece, which the
  // envelope lets through.
  if (it == p.Y.begin()) return p.Z.front();
  if (it == p.Y.end()) return p.Z.back();
  const size_t k = static_cast<size_t>(it - p.Y.begin());
  const double t = (y - p.Y[k - 1]) / (p.Y[k] - p.Y[k - 1]);
  return p.Z[k - 1] + t * (p.Z[k] - p.Z[k - 1]);
}

}  // namespace

// Takes the pieces by value because it sorts and extends them. The row returned has rising y and
// the highest z of the pieces at each.
std::vector<std::pair<double, double>> Gm3AddupEnvelope(std::vector<TGm3AddupPiece> pieces) {
  std::vector<std::pair<double, double>> row;
  if (pieces.empty()) return row;
  // Gaps along y are bridged 0.01 below the neighbouring ends.
  std::sort(pieces.begin(), pieces.end(), [](const TGm3AddupPiece& a, const TGm3AddupPiece& b) { return a.Y.front() < b.Y.front(); });
  std::vector<TGm3AddupPiece> bridges;
  double coveredY = pieces.front().Y.back(), coveredZ = pieces.front().Z.back();
  for (size_t k = 1; k < pieces.size(); ++k) {
    const TGm3AddupPiece& p = pieces[k];
    // Being lower than both ends, the bridge loses to the real pieces where it touches them.
    // Between a piece ending at (4, 2) and one starting at (6, 3) it runs from (4, 1.99) to (6,
    // 2.99).
    if (p.Y.front() > coveredY + 1e-9) bridges.push_back({{coveredY, p.Y.front()}, {coveredZ - 0.01, p.Z.front() - 0.01}, true});
    if (p.Y.back() > coveredY) coveredY = p.Y.back(), coveredZ = p.Z.back();
  }
  pieces.insert(pieces.end(), bridges.begin(), bridges.end());
  const double lo = pieces.front().Y.front();
  double hi = lo;
  for (const auto& p : pieces) hi = std::max(hi, p.Y.back());
  // Candidates: every vertex and every place where two pieces cross.
  std::vector<double> ys;
  for (const auto& p : pieces) ys.insert(ys.end(), p.Y.begin(), p.Y.end());
  for (size_t a = 0; a < pieces.size(); ++a)
    for (size_t b = a + 1; b < pieces.size(); ++b) {
      const TGm3AddupPiece &p = pieces[a], &q = pieces[b];
      const double from = std::max(p.Y.front(), q.Y.front()), to = std::min(p.Y.back(), q.Y.back());
      if (from >= to) continue;
      std::vector<double> cuts{from, to};
      for (const double y : p.Y) if (y > from && y < to) cuts.push_back(y);
      for (const double y : q.Y) if (y > from && y < to) cuts.push_back(y);
      std::sort(cuts.begin(), cuts.end());
      // Between neighbouring cuts both pieces are straight, so a change of sign in their
      // difference means one crossing, found by proportion. Between y = 2 and 6 with differences 1
      // and -3 it lies at 2 + 4 * 1 / 4 = 3.
      for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        const double d0 = ZAt(p, cuts[k]) - ZAt(q, cuts[k]), d1 = ZAt(p, cuts[k + 1]) - ZAt(q, cuts[k + 1]);
        if ((d0 < 0) != (d1 < 0) && d0 != d1) ys.push_back(cuts[k] + (cuts[k + 1] - cuts[k]) * d0 / (d0 - d1));
      }
    }
  std::sort(ys.begin(), ys.end());
  double lastCandidate = -1e300;
  for (const double y : ys) {
    if (y < lastCandidate + 0.02 && y < hi) continue;  // the sweep resumes a little further on
    double z = -1e300;
    for (const auto& p : pieces)
      if (y >= p.Y.front() - 1e-12 && y <= p.Y.back() + 1e-12) z = std::max(z, ZAt(p, y));
    if (z == -1e300) continue;
    lastCandidate = y;
    // A point is dropped only if it is near the last one in both y and z, so a steep wall keeps
    // its points although they are close in y.
    if (!row.empty() && std::abs(y - row.back().first) < 0.1 && std::abs(z - row.back().second) < 0.1) {
      if (y >= hi) row.back() = {y, z};  // the row ends at the level's largest y
      continue;
    }
    row.push_back({y, z});
  }
  return row;
}

// ---------------------------------------------------------------- build

TGm3AddupStatus Gm3AddupBuild(const std::vector<int32_t>& surfaces, uint8_t target, const TGm3ToolShape* tool,
                              double step, double angle) {
  std::vector<TGm3ToolSamples> lists(surfaces.size());
  double levelMin = 1e300, levelMax = -1e300;
  for (size_t k = 0; k < surfaces.size(); ++k) {
    double highest = 0;
    // Edge strips are sampled only with a tool. A surface that cannot be opened ends the build
    // here, before drawing has begun or the target has been touched.
    if (!Gm3ToolSampleSurface(surfaces[k], tool, tool != nullptr, angle, lists[k], highest))
      return TGm3AddupStatus::NotOpen;
    // The levels span the surfaces without their strips; strip points are still cut wherever a
    // level meets them.
    levelMin = std::min(levelMin, double{lists[k][1].X});
    levelMax = std::max(levelMax, double{lists[k][1].Y});
  }
  const double range = levelMax - levelMin;
  const double levels = std::trunc(std::abs(range / step));
  // Both limits are checked on the double before it is cast to an integer. A zero step over a
  // positive range gives infinity and returns TooManyLevels.
  if (levels < 2) return TGm3AddupStatus::TooFewLevels;
  if (levels > 200) return TGm3AddupStatus::TooManyLevels;
  const auto k = static_cast<int32_t>(levels);
  const double theta = (angle - 90) * std::numbers::pi / 180, c = std::cos(theta), s = std::sin(theta);
  const bool turned = std::abs(angle - 90) >= 1e-4;
  Gm3BeginDraw();
  Gm3ShdOpenWrite(0, 0);
  TGm3SurfaceHeader h{};
  h.GridKind = 'p';
  h.DisplayKind = 'b';
  h.Accuracy = 0.1;
  h.FirstRecord = Gm3PointCount();
  bool forward = true;
  // The remainder is shared between both ends: a range of 11 with step 2 has k = 5 and six levels,
  // from 0.5 to 10.5 above levelMin. With step -2 the same formula starts at 10.5 and runs down to
  // 0.5.
  double level = levelMin + (range - step * k) / 2;
  // The direction flips in the loop header, so an empty level counts too and a row's direction
  // follows from its level number alone.
  for (int32_t l = 0; l <= k; ++l, level += step, forward = !forward) {
    std::vector<TGm3AddupPiece> pieces;
    for (const TGm3ToolSamples& list : lists) Gm3AddupSections(level, list, pieces);
    std::vector<std::pair<double, double>> row = Gm3AddupEnvelope(std::move(pieces));
    if (row.empty()) continue;
    if (!forward) std::reverse(row.begin(), row.end());
    for (size_t i = 0; i < row.size(); ++i) {
      double x = level, y = row[i].first;
      if (turned) {
        const double tx = c * x - s * y, ty = s * x + c * y;
        x = tx, y = ty;
      }
      // The flag on the last point ends the row, which is needed because rows can differ in their
      // number of points.
      Gm3EmitPoint({static_cast<uint8_t>(i + 1 == row.size() ? kGm3EndOfRun : 0), x, y, row[i].second}, 0);
    }
  }
  h.LastRecord = Gm3PointCount() - 1;
  Gm3EndDraw();
  int32_t first = 0, next = 0;
  Gm3ShdCloseWrite(first, next);
  h.ShdFirst = first, h.ShdNext = next;
  // Without any emitted point LastRecord is one less than FirstRecord. The target then keeps what
  // it held, and the drawing and the display file have already been closed.
  if (h.LastRecord < h.FirstRecord) return TGm3AddupStatus::Ok;  // no level met a surface
  Gm3SaveView(h);
  Gm3PutSurface(target, h);
  return TGm3AddupStatus::Ok;
}

}  // namespace kv
