#pragma once
// The packed records of the solid store. Numbers inside a shell's records (vertex, edge,
// triangle, plane) are 1-based and relative to the shell's runs, so a shell's runs move as
// plain blocks.
#include <cstddef>
#include <cstdint>

#include "core/view3d.h"

namespace kv {

#pragma pack(push, 1)

// A node of a solid's shell tree: first child (Inner), next sibling (Next).
struct TKgmNode {
  uint16_t Shell;
  int32_t Inner;
  int32_t Next;
};

struct TKgmShell {
  uint16_t EdgeCount, VertexCount, TriangleCount, PlaneCount;
  int32_t FirstEdge, FirstVertex, FirstTriangle, FirstPlane;
  double BoxMax[3];
  double BoxMin[3];
  // The view the shell's view points were projected for; all zero: never projected.
  uint8_t ViewState[48];
  uint8_t Unused[4];
};

struct TKgmVertex {
  double X, Y, Z;
};

struct TKgmViewPoint {
  double X, Y;
};

struct TKgmEdge {
  uint16_t V1, V2;
  uint16_t Next1, Next2;  // the edge after this one around T1, around T2
  uint16_t T1, T2;
  uint8_t Flags;  // bit 0: visible
};

struct TKgmTriangle {
  uint16_t FirstEdge;  // the edge from V1 to V2
  uint16_t Plane;
  uint16_t V1, V2, V3;
};

struct TKgmPlane {
  double A, B, C, D;  // A x + B y + C z + D = 0, (A, B, C) the face normal
};

struct TKgmCutPoint {
  double Point[3];
  uint8_t Kind;
  uint16_t First, Second;
};

#pragma pack(pop)

static_assert(sizeof(TKgmNode) == 10 && offsetof(TKgmNode, Inner) == 2 && offsetof(TKgmNode, Next) == 6);
static_assert(sizeof(TKgmShell) == 124 && offsetof(TKgmShell, FirstEdge) == 8 &&
              offsetof(TKgmShell, FirstPlane) == 20 && offsetof(TKgmShell, BoxMax) == 24 &&
              offsetof(TKgmShell, BoxMin) == 48 && offsetof(TKgmShell, ViewState) == 72 &&
              offsetof(TKgmShell, Unused) == 120);
static_assert(sizeof(View3DState) == sizeof(TKgmShell::ViewState));
static_assert(sizeof(TKgmVertex) == 24 && sizeof(TKgmViewPoint) == 16);
static_assert(sizeof(TKgmEdge) == 13 && offsetof(TKgmEdge, Next1) == 4 && offsetof(TKgmEdge, T1) == 8 &&
              offsetof(TKgmEdge, Flags) == 12);
static_assert(sizeof(TKgmTriangle) == 10 && offsetof(TKgmTriangle, Plane) == 2 && offsetof(TKgmTriangle, V1) == 4);
static_assert(sizeof(TKgmPlane) == 32);
static_assert(sizeof(TKgmCutPoint) == 29 && offsetof(TKgmCutPoint, Kind) == 24 &&
              offsetof(TKgmCutPoint, First) == 25 && offsetof(TKgmCutPoint, Second) == 27);

}  // namespace kv
