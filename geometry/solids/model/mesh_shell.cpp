/*
 * Turns an indexed triangle mesh into the linked vertex, edge, plane and triangle records of one
 * shell. The writer checks the space first, fills the runs that start at the store's counters, and
 * gathers the edges in a local list while it walks the triangles. Only after the last check does
 * it copy that list, advance the counters and store the shell record. The signed volume lets a
 * caller decide whether a mesh must be reversed before it is written.
 */
#include "geometry/solids/model/mesh_shell.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "geometry/solids/model/solid_store.h"

namespace kv {

// Each term is a . (b x c), six times the signed volume of the tetrahedron from the origin to the
// triangle; on a closed mesh the parts outside the solid cancel. The triangle (1,0,0), (0,1,0),
// (0,0,1) adds 1, which is 1/6 after the division.
double KgmMeshVolume(const TKgmMesh& mesh) {
  long double sum = 0;
  for (const auto& t : mesh.Triangles) {
    const TKgmVertex& a = mesh.Vertices[t[0] - 1];
    const TKgmVertex& b = mesh.Vertices[t[1] - 1];
    const TKgmVertex& c = mesh.Vertices[t[2] - 1];
    sum += static_cast<long double>(a.X) * (b.Y * c.Z - b.Z * c.Y) + static_cast<long double>(a.Y) * (b.Z * c.X - b.X * c.Z) +
           static_cast<long double>(a.Z) * (b.X * c.Y - b.Y * c.X);
  }
  return static_cast<double>(sum / 6);
}

void KgmReverseMesh(TKgmMesh& mesh) {
  for (auto& t : mesh.Triangles) std::swap(t[1], t[2]);
}

TKgmMeshStatus KgmWriteMeshShell(const TKgmMesh& mesh, uint16_t shellIndex) {
  const size_t nv = mesh.Vertices.size(), nt = mesh.Triangles.size();
  // A closed mesh has 3/2 edges per triangle.
  if (nv > static_cast<size_t>(KgmShellItemLimit) || nt * 3 / 2 > static_cast<size_t>(KgmShellItemLimit) ||
      KgmCheckShellSpace(0, static_cast<int64_t>(nv), static_cast<int64_t>(nt * 3 / 2), static_cast<int64_t>(nt),
                         static_cast<int64_t>(nt)) != TKgmStoreStatus::Ok)
    return TKgmMeshStatus::Full;
  TKgmShell shell{};
  KgmInitShell(shell);
  for (size_t i = 0; i < nv; ++i) KgmVertexAt(shell.FirstVertex + static_cast<int32_t>(i)) = mesh.Vertices[i];
  // The store's triangles run V1 -> V2 -> V3 clockwise seen from outside, the plane's normal
  // (P3 - P1) x (P2 - P1) outwards; an edge runs V2 -> V1 in its T1 and V1 -> V2 in its T2.
  std::map<std::pair<uint32_t, uint32_t>, uint16_t> edges;
  std::vector<TKgmEdge> list;
  list.reserve(nt * 3 / 2 + 1);
  bool closed = true;
  for (size_t k = 0; k < nt; ++k) {
    const auto t = static_cast<uint16_t>(k + 1);
    // The mesh runs counter-clockwise and the store clockwise, so the last two corners change
    // places: {1, 2, 3} is stored as 1, 3, 2.
    const uint32_t s[3] = {mesh.Triangles[k][0], mesh.Triangles[k][2], mesh.Triangles[k][1]};
    uint16_t e[3];
    bool first[3];
    for (int a = 0; a < 3; ++a) {
      const uint32_t from = s[a], to = s[(a + 1) % 3];
      // The smaller number comes first, so both triangles of an edge find the same entry although
      // they run it in opposite directions.
      const auto key = std::minmax(from, to);
      auto found = edges.find(key);
      if (found == edges.end()) {
        list.push_back(TKgmEdge{static_cast<uint16_t>(to), static_cast<uint16_t>(from), 0, 0, t, 0, 1});
        found = edges.emplace(key, static_cast<uint16_t>(list.size())).first;
        first[a] = true;
      } else {
        const TKgmEdge& edge = list[found->second - 1u];
        // A third triangle on the edge, or a second one running it the same way as the first,
        // breaks the closed surface.
        if (edge.T2 != 0 || edge.V1 != from || edge.V2 != to) closed = false;
        first[a] = false;
      }
      e[a] = found->second;
    }
    // The links need a second pass, because the last edge's number is not known until all three
    // sides have been looked up.
    for (int a = 0; a < 3; ++a) {
      TKgmEdge& edge = list[e[a] - 1u];
      if (first[a]) edge.Next1 = e[(a + 1) % 3];
      else edge.T2 = t, edge.Next2 = e[(a + 1) % 3];
    }
    const TKgmVertex& p1 = mesh.Vertices[s[0] - 1];
    const TKgmVertex& p2 = mesh.Vertices[s[1] - 1];
    const TKgmVertex& p3 = mesh.Vertices[s[2] - 1];
    const double ux = p3.X - p1.X, uy = p3.Y - p1.Y, uz = p3.Z - p1.Z;
    const double wx = p2.X - p1.X, wy = p2.Y - p1.Y, wz = p2.Z - p1.Z;
    double a = uy * wz - uz * wy, b = uz * wx - ux * wz, c = ux * wy - uy * wx;
    const double len = std::sqrt(a * a + b * b + c * c);
    // A triangle without area keeps a zero normal instead of dividing by zero.
    if (len > 0) a /= len, b /= len, c /= len;
    KgmPlaneAt(shell.FirstPlane + t - 1) = {a, b, c, -(a * p1.X + b * p1.Y + c * p1.Z)};
    KgmTriangleAt(shell.FirstTriangle + t - 1) = {e[0], t, static_cast<uint16_t>(s[0]), static_cast<uint16_t>(s[1]),
                                                   static_cast<uint16_t>(s[2])};
  }
  // Unshared edges can bring an open mesh above 3/2 edges per triangle, so the real count is
  // tested before the counters move.
  if (list.size() > static_cast<size_t>(KgmShellItemLimit)) return TKgmMeshStatus::Full;
  for (TKgmEdge& edge : list) {
    if (edge.T2 == 0) {
      closed = false;
      continue;
    }
    const TKgmPlane p = KgmPlaneAt(shell.FirstPlane + edge.T1 - 1), q = KgmPlaneAt(shell.FirstPlane + edge.T2 - 1);
    // The tolerance on D grows with the distance from the origin: at D = 5000 it is 5e-9.
    const double scale = std::max({1.0, std::fabs(p.D), std::fabs(q.D)});
    if (std::fabs(p.A - q.A) < 1e-12 && std::fabs(p.B - q.B) < 1e-12 && std::fabs(p.C - q.C) < 1e-12 &&
        std::fabs(p.D - q.D) < 1e-12 * scale)
      edge.Flags = 0;
  }
  // The edges are copied last, since their second triangle, links and flag change until here.
  for (size_t i = 0; i < list.size(); ++i) KgmEdgeAt(shell.FirstEdge + static_cast<int32_t>(i)) = list[i];
  shell.VertexCount = static_cast<uint16_t>(nv);
  shell.EdgeCount = static_cast<uint16_t>(list.size());
  shell.TriangleCount = static_cast<uint16_t>(nt);
  shell.PlaneCount = static_cast<uint16_t>(nt);
  KgmNextVertex += shell.VertexCount;
  KgmNextEdge += shell.EdgeCount;
  KgmNextTriangle += shell.TriangleCount;
  KgmNextPlane += shell.PlaneCount;
  KgmShellBox(shell);
  KgmShellAt(shellIndex) = shell;
  return closed ? TKgmMeshStatus::Ok : TKgmMeshStatus::Open;
}

}  // namespace kv
