/*
 * Turns plain triangle meshes into shells in the solid store and proves them sound by reading them
 * back. A generator returns a mesh, BuildShell writes it to the global store tables at their next
 * free places and returns the shell number, and CheckShell walks those tables again from a shell
 * record. BuildShell needs a created store and a closed mesh, since it links two triangles to an
 * edge and checks nothing itself. Numbers inside a shell are 1-based and relative to its First
 * fields, hence the - 1 in each table access.
 */
#pragma once
// Shells for the solid store's tests: a builder from vertices and triangles (edges found and
// linked, a plane per triangle), and a checker of the invariants every shell keeps (each edge
// between two distinct triangles that run it in opposite directions, the edge cycles
// V1 -> V2 -> V3, the box), with its Euler characteristic and signed volume.
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "geometry/solids/model/solid_store.h"

namespace kv::test {

struct TTriangleMesh {
  std::vector<std::array<double, 3>> Vertices;
  std::vector<std::array<int, 3>> Triangles;  // 1-based vertex numbers, counter-clockwise outside
};

// A closed torus of n x m quads cut into triangles (Euler characteristic 0).
inline TTriangleMesh TorusMesh(int n, int m, double big = 10, double small = 3) {
  // Both n and m must be at least 3. With 2, the step forward and the step back around the ring
  // join the same two vertices, and more than two triangles would share one edge.
  TTriangleMesh mesh;
  const double pi = std::acos(-1.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      const double u = 2 * pi * i / n, v = 2 * pi * j / m;
      mesh.Vertices.push_back({(big + small * std::cos(v)) * std::cos(u), (big + small * std::cos(v)) * std::sin(u),
                               small * std::sin(v)});
    }
  // Wraps both indices, so the last row and column join the first and the surface closes. For 12 x
  // 8, at(11, 7) is 96 and at(12, 8) is 1 again.
  auto at = [&](int i, int j) { return (i % n) * m + (j % m) + 1; };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      // Both triangles use the diagonal from (i, j) to (i + 1, j + 1), in opposite directions.
      // Each quad thus adds 1 vertex, 3 edges and 2 triangles; for 12 x 8 that is 96 - 288 + 192 =
      // 0.
      mesh.Triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      mesh.Triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return mesh;
}

// A tetrahedron with its faces outward (Euler characteristic 2, volume 1/6).
inline TTriangleMesh TetrahedronMesh() {
  return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {1, 4, 3}}};
}

// The mesh as a new shell at the store's counters; its shell record number.
inline uint16_t BuildShell(const TTriangleMesh& mesh) {
  const uint16_t number = KgmAllocShell();
  TKgmShell shell{};
  KgmInitShell(shell);
  for (size_t i = 0; i < mesh.Vertices.size(); ++i)
    KgmVertexAt(shell.FirstVertex + static_cast<int32_t>(i)) = {mesh.Vertices[i][0], mesh.Vertices[i][1], mesh.Vertices[i][2]};
  // Maps an unordered vertex pair to its 1-based edge number, so the second triangle on a side
  // finds the edge the first one made.
  std::map<std::pair<int, int>, uint16_t> edges;
  uint16_t edgeCount = 0;
  for (size_t k = 0; k < mesh.Triangles.size(); ++k) {
    const auto t = static_cast<uint16_t>(k + 1);
    const auto& v = mesh.Triangles[k];
    uint16_t e[3];
    for (int s = 0; s < 3; ++s) {
      const int a = v[s], b = v[(s + 1) % 3];
      // Sorting the ends gives both directions one key. In the tetrahedron, triangle 1 (1, 3, 2)
      // makes edge 3 as 2 -> 1; triangle 2 (1, 2, 4) runs 1 -> 2, finds that edge and becomes its
      // T2.
      const auto key = std::minmax(a, b);
      auto found = edges.find(key);
      if (found == edges.end()) {
        found = edges.emplace(key, ++edgeCount).first;
        TKgmEdge& edge = KgmEdgeAt(shell.FirstEdge + edgeCount - 1);
        // The direction of the first triangle is kept as V1 -> V2. T2 stays 0 until a second
        // triangle comes, and CheckShell reports an edge left that way.
        edge = {static_cast<uint16_t>(a), static_cast<uint16_t>(b), 0, 0, t, 0, 1};
      } else {
        KgmEdgeAt(shell.FirstEdge + found->second - 1).T2 = t;
      }
      e[s] = found->second;
    }
    // Linking waits for a second loop because the successor of a side is known only when all three
    // edges have numbers. T1 tells which of the two Next fields belongs to this triangle.
    for (int s = 0; s < 3; ++s) {
      TKgmEdge& edge = KgmEdgeAt(shell.FirstEdge + e[s] - 1);
      if (edge.T1 == t) edge.Next1 = e[(s + 1) % 3];
      else edge.Next2 = e[(s + 1) % 3];
    }
    const auto& p = mesh.Vertices[v[0] - 1];
    const auto& q = mesh.Vertices[v[1] - 1];
    const auto& r = mesh.Vertices[v[2] - 1];
    const double ux = q[0] - p[0], uy = q[1] - p[1], uz = q[2] - p[2];
    const double wx = r[0] - p[0], wy = r[1] - p[1], wz = r[2] - p[2];
    // Cross product of two sides, pointing outward for counter-clockwise corners. It is not
    // normalised: its length is twice the triangle's area.
    const double a = uy * wz - uz * wy, b = uz * wx - ux * wz, c = ux * wy - uy * wx;
    KgmPlaneAt(shell.FirstPlane + t - 1) = {a, b, c, -(a * p[0] + b * p[1] + c * p[2])};
    // The first edge must be the side V1 -> V2, as CheckShell starts its walk there. Plane number
    // and triangle number are the same here.
    KgmTriangleAt(shell.FirstTriangle + t - 1) = {e[0], t, static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]),
                                                   static_cast<uint16_t>(v[2])};
  }
  shell.VertexCount = static_cast<uint16_t>(mesh.Vertices.size());
  shell.EdgeCount = edgeCount;
  shell.TriangleCount = static_cast<uint16_t>(mesh.Triangles.size());
  shell.PlaneCount = shell.TriangleCount;
  // The counters move only now, past everything written above, so the next shell starts on fresh
  // places.
  KgmNextVertex += shell.VertexCount;
  KgmNextEdge += shell.EdgeCount;
  KgmNextTriangle += shell.TriangleCount;
  KgmNextPlane += shell.PlaneCount;
  // The box goes into the local record, so it has to be computed before that record is stored.
  KgmShellBox(shell);
  KgmShellAt(number) = shell;
  return number;
}

struct TShellReport {
  std::vector<std::string> Faults;
  int Euler = 0;
  double Volume = 0;
};

// Takes the record and not a number, so a copy that was never entered in the shell table can be
// checked too. It collects faults and goes on, which lets one run show several.
inline TShellReport CheckShell(const TKgmShell& shell) {
  TShellReport r;
  auto fault = [&](std::string what) {
    // Stops at 20 messages, so that a badly broken shell does not flood the test output.
    if (r.Faults.size() < 20) r.Faults.push_back(std::move(what));
  };
  auto edgeAt = [&](int e) { return KgmEdgeAt(shell.FirstEdge + e - 1); };
  // Each edge once forward (V1 -> V2) and once backward by the triangles' cycles.
  std::vector<int> forward(shell.EdgeCount + 1), backward(shell.EdgeCount + 1);
  // Edges of collapsed triangles (Flags 254) keep their place and belong to no triangle.
  auto deleted = [&](int e) { return edgeAt(e).Flags == 254; };
  for (int e = 1; e <= shell.EdgeCount; ++e) {
    const TKgmEdge edge = edgeAt(e);
    if (deleted(e)) continue;
    if (edge.T1 == edge.T2 || edge.T1 < 1 || edge.T2 < 1 || edge.T1 > shell.TriangleCount ||
        edge.T2 > shell.TriangleCount)
      fault("edge " + std::to_string(e) + " lies between triangles " + std::to_string(edge.T1) + " and " +
            std::to_string(edge.T2));
    if (edge.V1 == edge.V2 || edge.V1 < 1 || edge.V2 < 1 || edge.V1 > shell.VertexCount || edge.V2 > shell.VertexCount)
      fault("edge " + std::to_string(e) + " has bad vertices");
  }
  for (int t = 1; t <= shell.TriangleCount; ++t) {
    const TKgmTriangle tri = KgmTriangleAt(shell.FirstTriangle + t - 1);
    const uint16_t corners[3] = {tri.V1, tri.V2, tri.V3};
    int e = tri.FirstEdge;
    for (int s = 0; s < 3; ++s) {
      // The range is tested before the edge is read, since a wrong link would otherwise lead
      // outside the shell's run.
      if (e < 1 || e > shell.EdgeCount) {
        fault("triangle " + std::to_string(t) + " reaches edge " + std::to_string(e));
        break;
      }
      const TKgmEdge edge = edgeAt(e);
      const uint16_t a = corners[s], b = corners[(s + 1) % 3];
      if (edge.T1 != t && edge.T2 != t) fault("triangle " + std::to_string(t) + " is on no side of edge " + std::to_string(e));
      if (edge.V1 == a && edge.V2 == b) ++forward[e];
      else if (edge.V1 == b && edge.V2 == a) ++backward[e];
      else fault("triangle " + std::to_string(t) + " step " + std::to_string(s) + " is not its side");
      // Follows the link of this triangle's own side; after three steps the walk must be back at
      // the first edge.
      e = edge.T1 == t ? edge.Next1 : edge.Next2;
    }
    if (e != tri.FirstEdge) fault("the cycle of triangle " + std::to_string(t) + " does not close");
    const TKgmVertex p = KgmVertexAt(shell.FirstVertex + tri.V1 - 1), q = KgmVertexAt(shell.FirstVertex + tri.V2 - 1),
                     w = KgmVertexAt(shell.FirstVertex + tri.V3 - 1);
    // Signed volume of the tetrahedron from the origin to this triangle. Over a closed shell the
    // parts outside cancel, and the sum is positive for counter-clockwise faces. In
    // TetrahedronMesh only (2, 3, 4) misses the origin and gives 1/6.
    r.Volume += (p.X * (q.Y * w.Z - q.Z * w.Y) - p.Y * (q.X * w.Z - q.Z * w.X) + p.Z * (q.X * w.Y - q.Y * w.X)) / 6;
  }
  for (int e = 1; e <= shell.EdgeCount; ++e)
    if (!deleted(e) && (forward[e] != 1 || backward[e] != 1)) fault("edge " + std::to_string(e) + " is not run once each way");
  if (shell.VertexCount > 0) {
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (int v = 1; v <= shell.VertexCount; ++v) {
      const TKgmVertex p = KgmVertexAt(shell.FirstVertex + v - 1);
      const double c[3] = {p.X, p.Y, p.Z};
      for (int k = 0; k < 3; ++k) lo[k] = std::fmin(lo[k], c[k]), hi[k] = std::fmax(hi[k], c[k]);
    }
    // Compared exactly: the box has to hold the very coordinates of its vertices, with no
    // tolerance.
    for (int k = 0; k < 3; ++k)
      if (shell.BoxMin[k] != lo[k] || shell.BoxMax[k] != hi[k]) fault("the box is not the vertices'");
  }
  // Uses the plain counts, so edges of collapsed triangles are still included.
  r.Euler = shell.VertexCount - shell.EdgeCount + shell.TriangleCount;
  return r;
}

}  // namespace kv::test
