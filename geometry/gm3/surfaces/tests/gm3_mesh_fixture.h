#pragma once
// A fresh mesh store per test, regions made from outlines, and the nodes of a cell as
// polygons.
#include <gtest/gtest.h>

#include <vector>

#include "geometry/gm3/surfaces/gm3_mesh.h"
#include "geometry/gm3/surfaces/gm3_mesh_shape.h"
#include "geometry/gm3/surfaces/tests/gm3_mesh_dump.h"
#include "geometry/gm3/tests/gm3_fixture.h"  // Copy, a packed record's field by value

namespace kv::test {

struct UV {
  double u, v;
};
using Polygon = std::vector<UV>;

class MeshTest : public ::testing::Test {
 protected:
  void SetUp() override { Gm3MeshCreate(); }
  void TearDown() override { Gm3MeshFree(); }

  // Writes the outline as samples and scans it.
  static TGm3MeshOutline Scan(const Polygon& outline) {
    for (size_t i = 0; i < outline.size(); ++i)
      Gm3Mesh().Put(gm3mesh::Sample, static_cast<int32_t>(i + 1), TGm3MeshSample{outline[i].u, outline[i].v});
    TGm3MeshOutline o;
    o.Count = static_cast<int32_t>(outline.size());
    EXPECT_TRUE(Gm3MeshSortSamples(o));
    return o;
  }
  static int32_t CellOf(const Polygon& outline) {
    const TGm3MeshOutline o = Scan(outline);
    return Gm3MeshBuildCells(o);
  }
  static TGm3MeshCell Cell(int32_t number) { return Gm3Mesh().Get<TGm3MeshCell>(gm3mesh::Cell, number); }
  static TGm3MeshNode Node(int32_t number) { return Gm3Mesh().Get<TGm3MeshNode>(gm3mesh::Node, number); }
  static TGm3MeshShape Shape(int32_t node) { return Gm3MeshReadShape(Gm3Mesh(), kGm3MeshKinds, Node(node)); }
  static int32_t NodeCount(int32_t cell) {
    const TGm3MeshCell c = Cell(cell);
    return c.LastNode - c.FirstNode + 1;
  }
  // A node's outline, counter-clockwise: up the right side, down the left.
  static Polygon NodePolygon(int32_t node) {
    const TGm3MeshShape s = Shape(node);
    Polygon p;
    for (const TGm3MeshLevel& l : s.Levels) p.push_back({l.Right, l.V});
    for (auto it = s.Levels.rbegin(); it != s.Levels.rend(); ++it) p.push_back({it->Left, it->V});
    return p;
  }
  static std::vector<Polygon> CellPolygons(int32_t cell) {
    std::vector<Polygon> out;
    const TGm3MeshCell c = Cell(cell);
    for (int32_t n = c.FirstNode; n <= c.LastNode; ++n) out.push_back(NodePolygon(n));
    return out;
  }
  static double Area(const Polygon& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const UV& s = p[i];
      const UV& t = p[(i + 1) % p.size()];
      a += s.u * t.v - t.u * s.v;
    }
    return a / 2;
  }
  static double CellArea(int32_t cell) {
    double a = 0;
    for (const Polygon& p : CellPolygons(cell)) a += Area(p);
    return a;
  }
};

}  // namespace kv::test
