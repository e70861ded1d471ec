// The generator's handlers of polylines: POLYLINE with its VERTEX entities (polyface meshes
// included) and LWPOLYLINE, as contours of points, lines and bulge arcs, or as records.
#include <algorithm>
#include <cmath>
#include <map>

#include "cad/exchange/kvr_file.h"

namespace kv::cad {

namespace {

// The number is a point number; callers pass NextP - 1 for the point PointText has just defined,
// or an older number to refer to that point again.
std::string PolylinePointName(int32_t n) { return "P" + KvrFormatInt(n); }

// The test is per axis and so a square, not a circle: with tol 0.001, offsets of 0.0009 on both
// axes are near although the distance is about 0.0013.
bool Near(const TKvrVertex& a, const TKvrVertex& b, double tol) {
  return std::fabs(a.X - b.X) <= tol && std::fabs(a.Y - b.Y) <= tol;
}

}  // namespace

// Segments with bulges, from the vertices next() delivers: lines and circles through two
// points, each segment a contour item.
void TKVRFile::PolylineWithBulges(const std::function<bool(TKvrVertex&)>& next, bool lw) {
  // prev is the start of the segment being built and carries the bulge that bends it; cur is its
  // end. With DirectPolylines the vertices are just buffered, without the filters below, and
  // SegmentsToRecords gets them at the end.
  TKvrOptions& o = KvrOptions;
  TKvrVertex prev, cur;
  if (!next(prev)) return;
  buffer_.clear();
  if (o.DirectPolylines) buffer_.push_back(prev);
  bool started = false;
  while (next(cur)) {
    if (o.DirectPolylines) {
      buffer_.push_back(cur);
      continue;
    }
    // prev stays here, so the dropped vertex loses its own bulge and prev's bulge bends the
    // segment to the next vertex.
    if (lw && Near(prev, cur, 1e-10)) continue;
    const double b = prev.Bulge;
    // The coordinates are compared as the text they are written as: values that differ beyond the
    // written digits would give a line through two equal points. prev moves on here, so the next
    // segment takes cur's bulge.
    if (b == 0 && KvrFormatReal(prev.X) == KvrFormatReal(cur.X) && KvrFormatReal(prev.Y) == KvrFormatReal(cur.Y)) {
      prev = cur;
      continue;
    }
    double r = 0;
    if (b != 0) {
      const double c = std::hypot(cur.X - prev.X, cur.Y - prev.Y);
      // A bulge is the tangent of a quarter of the arc's angle, so 2 * atan(b) is half that angle:
      // chord 8 and bulge 0.5 give 4 / 0.8 = 5. The chord is measured in the entity's coordinates,
      // hence TransformRadius on the result.
      r = TransformRadius(std::fabs(c / 2 / std::sin(2 * std::atan(b))));
      if (!lw && r <= 1e-4) {
        prev = cur;
        continue;
      }
    }
    // The first segment written defines both its points, a later one just its end, as it starts at
    // the point its predecessor ended with. NextP is therefore read after the points: n - 2 is the
    // start and n - 1 the end.
    if (!started) PointText(prev.X, prev.Y);
    PointText(cur.X, cur.Y);
    const int32_t n = o.NextP;
    std::string item;
    if (b != 0) {
      const double ab = std::fabs(b);
      // Two circles of radius r pass through the points, with centres on either side of the chord,
      // and the point order tells them apart. An arc above a half circle (|b| > 1) has its centre
      // on the other side, so the order swaps: with n = 3, b = 0.5 gives P1,P2 while b = 2 gives
      // P2,P1. At |b| = 1 the centres coincide.
      const bool forward = (ab < 1 && b > 0) || (ab > 1 && b < 0) || ab == 1;
      const int32_t a1 = forward ? n - 2 : n - 1, a2 = forward ? n - 1 : n - 2;
      AddLine("C" + KvrFormatInt(o.NextC++) + "=" + PolylinePointName(a1) + "," + PolylinePointName(a2) + ",R(" + KvrFormatReal(r) + ")");
      // The sign before the circle follows the bulge: positive runs counterclockwise, negative
      // clockwise.
      item = PolylinePointName(n - 2) + (b > 0 ? ",C" : ",-C") + KvrFormatInt(o.NextC - 1) + ",";
    } else {
      LineText(n - 2, n - 1);
      item = PolylinePointName(n - 2) + ",L" + KvrFormatInt(o.NextL - 1) + ",";
    }
    ContourItem(started ? 11 : 0, item);
    started = true;
    prev = cur;
  }
  if (o.DirectPolylines) {
    SegmentsToRecords(buffer_);
    buffer_.clear();
  } else if (started) {
    // When every segment was dropped no contour was opened, so there is none to end.
    ContourItem(21, "");
  }
}

void TKVRFile::DoPolyline(TDXFContainer& e, TDXFContainer& parent) {
  const int32_t flags = KvrIntOr(e, "70", 0);
  if (flags & 16) return;  // a polygon mesh
  UsePlane(MakePlane(e, true));
  TakePolyAttributes(e);
  const double tol = std::pow(10.0, -KvrOptions.Precision);
  // The vertices are siblings in the parent's list, not children of e. They are read through a
  // separate index, and parent.Cursor is left as it is.
  const int32_t first = parent.Cursor + 1;
  if (flags & 64) {
    PolyfaceMesh(parent, first, tol);
    return;
  }
  // The vertex walk: the siblings named VERTEX behind the polyline, frame points skipped, a
  // closed polyline's first vertex once more at the end.
  const bool closed = flags & 1;
  int32_t at = first;
  bool firstAgain = false, done = false;
  TKvrVertex firstVertex;
  bool haveFirst = false;
  // Delivers one vertex a call and can be drained just once, since its position lives in the
  // captured variables. A polyface face record (128 without 64) ends the walk like a foreign
  // entity does.
  auto next = [&](TKvrVertex& v) -> bool {
    while (!done) {
      if (at >= static_cast<int32_t>(parent.Items.size()) || parent.Items[static_cast<size_t>(at)]->Name != "VERTEX") {
        done = true;
        break;
      }
      auto& vertex = static_cast<TDXFContainer&>(*parent.Items[static_cast<size_t>(at++)]);
      const int32_t vf = KvrIntOr(vertex, "70", 0);
      if ((vf & 128) && !(vf & 64)) {
        done = true;
        break;
      }
      if (vf & 16) continue;
      v = {KvrReal(vertex, "10"), KvrReal(vertex, "20"), KvrRealOr(vertex, "42", 0)};
      if (!haveFirst) {
        firstVertex = v;
        haveFirst = true;
      }
      return true;
    }
    // The repeated vertex closes the figure as the end of a last segment; that segment is bent by
    // the bulge of the vertex before it.
    if (closed && haveFirst && !firstAgain) {
      firstAgain = true;
      v = firstVertex;
      return true;
    }
    return false;
  };
  // Any bulge at all?
  bool bulges = false;
  // This scan has its own index because a pass through next would use it up.
  for (int32_t i = first; i < static_cast<int32_t>(parent.Items.size()) && parent.Items[static_cast<size_t>(i)]->Name == "VERTEX"; ++i)
    bulges |= KvrRealOr(static_cast<TDXFContainer&>(*parent.Items[static_cast<size_t>(i)]), "42", 0) != 0;
  if (bulges) {
    PolylineWithBulges(next, false);
    return;
  }
  TKvrOptions& o = KvrOptions;
  buffer_.clear();
  TKvrVertex v, last;
  int32_t taken = 0;
  while (next(v)) {
    // The comparison is with the last vertex kept, so small steps add up: with tol 0.001, x = 0,
    // 0.0006, 0.0012 loses the second and keeps the third. It also drops the closing vertex when
    // the file already repeats the first one at the end.
    if (taken > 0 && Near(v, last, tol)) continue;
    last = v;
    ++taken;
    if (o.DirectPolylines) {
      buffer_.push_back(v);
      continue;
    }
    PointText(v.X, v.Y);
    ContourItem(taken == 1 ? 0 : 12, PolylinePointName(o.NextP - 1) + ",");
  }
  if (taken < 2) return;
  if (o.DirectPolylines) {
    SegmentsToRecords(buffer_);
    buffer_.clear();
  } else {
    ContourItem(22, "");
  }
}

// Draws the mesh as one contour: equal positions are merged, two opposite edges of successive
// faces are strung into chains, and the chains are joined end to end.
void TKVRFile::PolyfaceMesh(TDXFContainer& parent, int32_t first, double tol) {
  std::vector<TKvrVertex> positions;
  std::vector<std::array<int32_t, 4>> faces;
  for (int32_t i = first; i < static_cast<int32_t>(parent.Items.size()); ++i) {
    if (parent.Items[static_cast<size_t>(i)]->Name != "VERTEX") break;
    auto& vertex = static_cast<TDXFContainer&>(*parent.Items[static_cast<size_t>(i)]);
    const int32_t vf = KvrIntOr(vertex, "70", 0);
    if ((vf & 128) && (vf & 64)) {
      positions.push_back({KvrReal(vertex, "10"), KvrReal(vertex, "20"), 0});
    } else if (vf & 128) {
      std::array<int32_t, 4> f{};
      bool valid = true;
      for (int k = 0; k < 4; ++k) {
        // A negative index marks an invisible edge in DXF; the corner is the same, so the sign is
        // taken off.
        f[static_cast<size_t>(k)] = std::abs(KvrIntOr(vertex, std::to_string(71 + k), 0));
        // An index outside the positions read skips the face (0 is a face's unused corner).
        if (f[static_cast<size_t>(k)] > static_cast<int32_t>(positions.size()) || (k < 3 && f[static_cast<size_t>(k)] == 0))
          valid = false;
      }
      if (valid) faces.push_back(f);
    }
  }
  if (faces.empty()) return;
  // Equal positions take the earlier index.
  // Positions by the cell of the tolerance grid they fall in; an equal one lies in a
  // neighbouring cell.
  std::vector<int32_t> same(positions.size() + 1);
  std::map<std::pair<int64_t, int64_t>, std::vector<int32_t>> cells;
  // floor keeps cells equally wide across zero, where truncation would make one of double width.
  // The clamp keeps the quotient within int64_t, as converting a larger double is undefined.
  auto cell = [tol](double v) { return static_cast<int64_t>(std::floor(std::clamp(v / tol, -1e15, 1e15))); };
  for (size_t i = 1; i <= positions.size(); ++i) {
    const TKvrVertex& v = positions[i - 1];
    const int64_t cx = cell(v.X), cy = cell(v.Y);
    int32_t found = 0;
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy) {
        auto it = cells.find({cx + dx, cy + dy});
        if (it == cells.end()) continue;
        for (int32_t j : it->second)  // ascending: the first equal one of a cell is its earliest
          if (Near(v, positions[static_cast<size_t>(j - 1)], tol)) {
            if (!found || j < found) found = j;
            break;
          }
      }
    // The found index is already resolved, so equality passes along: x = 0, 0.0006, 0.0012 with
    // tol 0.001 all become index 1. Entry 0 stays 0 for the unused corner.
    same[i] = found ? same[static_cast<size_t>(found)] : static_cast<int32_t>(i);
    cells[{cx, cy}].push_back(static_cast<int32_t>(i));
  }
  for (auto& f : faces)
    for (int32_t& k : f) k = same[static_cast<size_t>(k)];
  std::vector<std::vector<int32_t>> chains;
  size_t c1 = 0, c2 = 1;
  // One chain follows corners 1 to 2 of the faces, the other corners 0 to 3; c1 and c2 name the
  // chains being extended. Faces 1,2,3,4 and 4,3,5,5 give 2,3,5 and 1,4,5.
  chains.push_back({faces[0][1], faces[0][2]});
  chains.push_back({faces[0][0], faces[0][3]});
  for (size_t i = 1; i < faces.size(); ++i) {
    const auto& f = faces[i];
    if (f[1] == chains[c1].back())
      chains[c1].push_back(f[2]);
    else {
      chains.push_back({f[1], f[2]});
      c1 = chains.size() - 1;
    }
    if (f[0] == chains[c2].back())
      chains[c2].push_back(f[3]);
    else {
      chains.push_back({f[0], f[3]});
      c2 = chains.size() - 1;
    }
  }
  std::vector<int32_t> outline = chains[0];
  std::vector<bool> used(chains.size(), false);
  used[0] = true;
  // Passes repeat because a chain joined late can make one skipped earlier fit. Each further pass
  // needs a newly used chain, so the loop ends.
  for (bool grown = true; grown;) {
    grown = false;
    for (size_t i = 1; i < chains.size(); ++i) {
      if (used[i]) continue;
      const auto& c = chains[i];
      // A chain that ends where the outline ends is added backwards without the shared point:
      // 2,3,5 and 1,4,5 give 2,3,5,4,1.
      if (c.back() == outline.back()) {
        outline.insert(outline.end(), c.rbegin() + 1, c.rend());
      } else if (c.front() == outline.back()) {
        outline.insert(outline.end(), c.begin() + 1, c.end());
      } else {
        continue;
      }
      used[i] = grown = true;
    }
  }
  TKvrOptions& o = KvrOptions;
  int32_t written = 0, before = -1;
  for (int32_t k : outline) {
    // The unused corner 0 is passed over without touching before, so 5,0,5 still writes point 5
    // once.
    if (k == before || k < 1) continue;
    before = k;
    const TKvrVertex& v = positions[static_cast<size_t>(k - 1)];
    PointText(v.X, v.Y);
    ContourItem(written++ == 0 ? 0 : 12, PolylinePointName(o.NextP - 1) + ",");
  }
  if (written == 0) return;
  AddLine("!The polyline is a polyface mesh");
  ContourItem(22, "");
}

void TKVRFile::DoLwPolyline(TDXFContainer& e, TDXFContainer&) {
  if (!KvrHas(e, "90")) return;
  const int32_t count = KvrInt(e, "90");
  const int32_t flags = KvrIntOr(e, "70", 0);
  TakePolyAttributes(e);
  // The vertices: successive 10/20 pairs, each with the 42 that directly follows it; those
  // present when the file holds fewer than its count.
  std::vector<TKvrVertex> vertices;
  bool bulges = false;
  // The max turns a negative count into no vertices.
  for (size_t i = 0; i < e.Items.size() && static_cast<int32_t>(vertices.size()) < std::max(count, 0); ++i) {
    if (e.Items[i]->Name != "10") continue;
    const auto* x = dynamic_cast<const TDXFReParam*>(e.Items[i].get());
    const auto* y = i + 1 < e.Items.size() && e.Items[i + 1]->Name == "20"
                        ? dynamic_cast<const TDXFReParam*>(e.Items[i + 1].get())
                        : nullptr;
    if (!x || !y) continue;
    TKvrVertex v{x->Value, y->Value, 0};
    for (size_t j = i + 2; j < e.Items.size() && e.Items[j]->Name != "10"; ++j)
      if (e.Items[j]->Name == "42") {
        if (const auto* b = dynamic_cast<const TDXFReParam*>(e.Items[j].get())) v.Bulge = b->Value;
        // The presence of a 42 selects the segment form, even with the value 0.
        bulges = true;
        break;
      } else if (e.Items[j]->Name != "30" && e.Items[j]->Name != "40" && e.Items[j]->Name != "41" &&
                 e.Items[j]->Name != "91") {
        break;
      }
    vertices.push_back(v);
  }
  if (vertices.empty()) return;
  const bool closed = flags & 1;
  TKvrOptions& o = KvrOptions;
  if (bulges) {
    size_t at = 0;
    bool again = false;
    PolylineWithBulges(
        [&](TKvrVertex& v) {
          if (at < vertices.size()) {
            v = vertices[at++];
            return true;
          }
          if (closed && !again) {
            again = true;
            v = vertices.front();
            return true;
          }
          return false;
        },
        true);
    return;
  }
  const double tol = std::pow(10.0, -o.Precision);
  buffer_.clear();
  int32_t kept = 0, firstPoint = 0;
  TKvrVertex last;
  for (const TKvrVertex& v : vertices) {
    if (kept > 0 && Near(v, last, tol)) continue;
    last = v;
    ++kept;
    if (o.DirectPolylines) {
      buffer_.push_back(v);
      continue;
    }
    PointText(v.X, v.Y);
    // Kept so that the closing item can name the first point again instead of defining a second
    // one at the same place.
    if (kept == 1) firstPoint = o.NextP - 1;
    ContourItem(kept == 1 ? 0 : 12, PolylinePointName(o.NextP - 1) + ",");
  }
  // The closing step is left out when the last kept vertex already lies on the first, within a
  // fixed 1e-4 per axis and not tol.
  if (closed && kept >= 2 &&
      (std::fabs(last.X - vertices.front().X) > 1e-4 || std::fabs(last.Y - vertices.front().Y) > 1e-4)) {
    if (o.DirectPolylines) {
      buffer_.push_back(vertices.front());
    } else {
      // The flag is up for this one ContourItem call, the one item that names an older point.
      CloseByFirst = true;
      ContourItem(12, PolylinePointName(firstPoint) + ",");
      CloseByFirst = false;
    }
  }
  if (kept < 2) return;
  if (o.DirectPolylines) {
    SegmentsToRecords(buffer_);
    buffer_.clear();
  } else {
    ContourItem(22, "");
  }
}

}  // namespace kv::cad
