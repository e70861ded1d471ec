/*
 * Writes the mesh store as text by walking it from cells to nodes to the levels and spans of each
 * node. Gm3MeshDump prints the store's counts, then a line for each cell in its range, and
 * DumpNode adds the nodes the cell's record names; Line appends all of it to one string. A fault
 * thrown by the store ends the walk, but the text gathered so far is returned with the fault's
 * number at its end.
 */
#include "geometry/gm3/surfaces/tests/gm3_mesh_dump.h"

#include <cstdio>

#include "geometry/gm3/surfaces/gm3_mesh.h"
#include "geometry/gm3/surfaces/gm3_mesh_shape.h"

namespace kv::test {

namespace {

// A call adds at most 255 characters, as snprintf cuts at the buffer's size. The values are taken
// by copy, so fields of packed records can be passed; their types must match the format.
void Line(std::string& out, const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  out += buffer;
}

void DumpNode(std::string& out, TGm3MeshHeap& m, int32_t number) {
  const TGm3MeshNode n = m.Get<TGm3MeshNode>(gm3mesh::Node, number);
  Line(out, "  node %d  v %.9g..%.9g  u %.9g..%.9g  bottom %d..%d top %d..%d rows %d..%d\n", number, n.VLow, n.VHigh,
       n.ULow, n.UHigh, n.BottomFirst, n.BottomLast, n.TopFirst, n.TopLast, n.RowFirst, n.RowLast);
  const TGm3MeshShape s = Gm3MeshReadShape(m, kGm3MeshKinds, n);
  for (const TGm3MeshLevel& l : s.Levels) Line(out, "    level v %.9g  u %.9g..%.9g\n", l.V, l.Left, l.Right);
  for (const TGm3MeshSpan& sp : s.Bottom) Line(out, "    bottom span %.9g..%.9g link %d\n", sp.UFrom, sp.UTo, sp.Link);
  for (const TGm3MeshSpan& sp : s.Top) Line(out, "    top span %.9g..%.9g link %d\n", sp.UFrom, sp.UTo, sp.Link);
}

}  // namespace

std::string Gm3MeshDump(int32_t cell) {
  std::string out;
  try {
    TGm3MeshHeap& m = Gm3Mesh();
    Line(out, "mesh store: %d samples, %d lines, %d crossings, %d nodes, %d cells, %d spans, %d rows\n",
         m.Count(gm3mesh::Sample), m.Count(gm3mesh::Line), m.Count(gm3mesh::Crossing), m.Count(gm3mesh::Node),
         m.Count(gm3mesh::Cell), m.Count(gm3mesh::Span), m.Count(gm3mesh::Row));
    // Cells count from 1, so in an empty store the range is 1..0 and the loop does not run.
    const int32_t first = cell > 0 ? cell : 1, last = cell > 0 ? cell : m.Count(gm3mesh::Cell);
    for (int32_t c = first; c <= last; ++c) {
      const TGm3MeshCell r = m.Get<TGm3MeshCell>(gm3mesh::Cell, c);
      Line(out, "cell %d  nodes %d..%d  u %.9g..%.9g  v %.9g..%.9g\n", c, r.FirstNode, r.LastNode, r.UMin, r.UMax,
           r.VMin, r.VMax);
      for (int32_t n = r.FirstNode; n <= r.LastNode; ++n) DumpNode(out, m, n);
    }
  } catch (const TGm3MeshFault& f) {
    Line(out, "(store fault %d)\n", f.Error);
  }
  return out;
}

}  // namespace kv::test
