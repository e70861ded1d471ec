#pragma once
// Plane regions of a surface's (u, v) square in the mesh store (gm3_mesh_store.h): an outline
// becomes scan lines, crossings and a cell of convex nodes; cells are joined, intersected,
// copied, mapped and cut. Every routine returns its result (0 or false for none); a fault of
// the store gives the empty result and leaves the store's error (Gm3MeshError()).
#include <cstdint>

#include "geometry/gm3/surfaces/gm3_mesh_records.h"
#include "geometry/gm3/surfaces/gm3_mesh_store.h"

namespace kv {

// --- Outline to cell ---
// Snaps samples 1..count to the grid du x dv and drops repeated and collinear points; count
// becomes the new number. Nothing happens when du or dv is below 1e-7.
void Gm3MeshAddSamples(int32_t& count, double du, double dv);
// Scan lines (kind 3, from 1) at every vertex level and their crossings (kind 4, from 1) of
// samples 1..outline.Count; fills Lines and Crossings. Samples within 1e-7 of a level are
// pulled onto it. False on a fault (an outline of more than 32768 samples is one).
bool Gm3MeshSortSamples(TGm3MeshOutline& outline);
// The nodes and one new cell of the region of the scanned outline: the cell's number (its
// nodes may be none), 0 on a fault.
int32_t Gm3MeshBuildCells(const TGm3MeshOutline& outline);
// Removes the rows of a node where both its sides go on straight; false on a fault.
bool Gm3MeshNodeTidy(int32_t node);
// Writes into each top span of a node of the cell the node whose bottom span it meets, and
// the other way round.
bool Gm3MeshLinkNodes(int32_t cell);

// --- Node geometry ---
// The point of a node at fractions s (across) and t (upwards); false on a fault.
bool Gm3MeshNodePoint(int32_t node, double& u, double& v, double s, double t, bool byHeight);
// The node of a cell that holds (u, v), a point within 1e-8 of a node's border counting as
// inside it (the first such node); 0 when none does.
int32_t Gm3MeshCellNodeAt(int32_t cell, double u, double v);
// The u interval of a node at level v; the v interval along the line of constant u (low >
// high when the line misses the node).
bool Gm3MeshNodeSpanU(const TGm3MeshNode& node, double& low, double& high, double v);
bool Gm3MeshNodeSpanV(const TGm3MeshNode& node, double& low, double& high, double u);

// --- Region operations ---
// A cell of one node covering the unit square.
int32_t Gm3MeshNewCell();
// The cell of all nodes of a and b (0 stands for no cell).
int32_t Gm3MeshJoinCells(int32_t a, int32_t b);
// The cell of the intersection of a and b; 0 when it is empty.
int32_t Gm3MeshCellPair(int32_t a, int32_t b);
// The intersection of two convex nodes; its spans and rows are appended to the store and
// `out` names them (not written as a node). False when it is empty.
bool Gm3MeshNodeAnd(const TGm3MeshNode& a, const TGm3MeshNode& b, TGm3MeshNode& out);
// A copy of a node with copies of its spans and rows, written under `target`.
bool Gm3MeshCopyNode(int32_t node, int32_t target);
int32_t Gm3MeshCopyCell(int32_t cell);
int32_t Gm3MeshCellFromNode(int32_t node);
// Maps the nodes of a cell, drawn in the node's unit square, into the node's region.
bool Gm3MeshSplitCell(int32_t node, int32_t cell);
// The cell of A minus B (through the scratch store "GM3.PLP"); 0 when B's box is not inside
// A's or on a fault.
int32_t Gm3MeshIntersect(int32_t a, int32_t b);

}  // namespace kv
