#pragma once
// A node held in memory while it is cut, joined or mapped: its levels from the bottom up
// (bottom edge, rows, top edge) and its bottom and top spans. Between two consecutive levels
// each side is straight.
#include <cstdint>
#include <vector>

#include "geometry/gm3/surfaces/gm3_mesh_store.h"

namespace kv {

struct TGm3MeshLevel {
  double V, Left, Right;
};

struct TGm3MeshShape {
  std::vector<TGm3MeshLevel> Levels;  // at least two
  std::vector<TGm3MeshSpan> Bottom, Top;
  double ULow() const;
  double UHigh() const;
  double VLow() const { return Levels.front().V; }
  double VHigh() const { return Levels.back().V; }
  // One span each for the bottom and top edges, from the levels.
  void SpansFromLevels();
};

// The shape of a node record of `heap` (its spans and rows must be there: else a fault).
TGm3MeshShape Gm3MeshReadShape(TGm3MeshHeap& heap, const TGm3MeshKinds& kinds, const TGm3MeshNode& node);
// Appends the shape's bottom spans, top spans and rows and returns the node record naming
// them (not written).
TGm3MeshNode Gm3MeshWriteShape(TGm3MeshHeap& heap, const TGm3MeshKinds& kinds, const TGm3MeshShape& shape);

// The turn at B of A -> B -> C keeps a left side (true) or right side convex.
bool Gm3MeshTurnKeepsConvex(const TGm3MeshLevel& a, const TGm3MeshLevel& b, const TGm3MeshLevel& c, bool left);
// Removes the rows where both sides go on straight.
void Gm3MeshTidyShape(TGm3MeshShape& shape);
// The left and right u of the shape at level v (v within the shape's range).
void Gm3MeshShapeAt(const TGm3MeshShape& shape, double v, double& left, double& right);

// The intersection of two convex shapes, tidied, one span each at bottom and top; false when
// it has no height or no width (the shapes only touch).
bool Gm3MeshShapeAnd(const TGm3MeshShape& a, const TGm3MeshShape& b, TGm3MeshShape& out);

}  // namespace kv
