#pragma once
// The stored records of the GM3 module. They go to the object store's swap file, to saved
// models and to the point stream and display file, so every layout is byte-exact,
// little-endian and packed: take fields by value, never by reference or pointer.
//
// TGm3IndexEntry (kinds 20, 21, 22, 23; 5 bytes)
//   0 state (curve kind 1 plane / 2 spatial; 2 surface defined; segments of a conic)
//   1 int32 number (curve number, header slot, first kind-10 or kind-9 record)
//
// TGm3CurveHeader (kind 1, 201 bytes)
//   0 method   1 M (double)   9 STEP (double)   17 placement matrix, 16 doubles row by row
//   145 int16 spans between nodes   147 CONTR count   148 int32 first element
//   152 int32 last element   156 int32 first node (kind 7)   160, 176 CONTR points (x, y)
//   192 RGT flag   193 length (double)
//
// TGm3CurveNode (kind 7, 36 bytes): x, y, z, position (doubles), int32 element at 32.
// TGm3ConicSegment (kind 10, 93 bytes): P0, P1, P2 (3 doubles each), weights at 72 and 80,
//   coordinate count at 88, int32 next segment at 89 (0 = last).
// TGm3StreamPoint (gm3.ssd, 25 bytes): flag, x, y, z.   TGm3ShdRecord (GM3.SHD, 17 bytes):
//   flag, X, Y.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/real48.h"

namespace kv {

static_assert(std::endian::native == std::endian::little, "the stored records are little-endian");

// Object kinds of the store.
namespace gm3kind {
inline constexpr int32_t CurveHeader = 1, SurfaceHeader = 2, Matrix = 3, Plane = 4, PlaneSystem = 5,
                         CurveNode = 7, Law = 8, ListEntry = 9, ConicSegment = 10, Point = 11,
                         Cylinder = 12, Cone = 13, Hemisphere = 14, Torus = 15, Line = 16, Solid = 17,
                         Sphere = 18, BoundedPlane = 19, ConicIndex = 20, CurveIndex = 21,
                         SurfaceIndex = 22, ListIndex = 23, AsIndex = 24, SolidIndex = 25,
                         SweptSurface = 26, Modeller = 28;
}  // namespace gm3kind

#pragma pack(push, 1)

struct TGm3IndexEntry {
  uint8_t State;
  int32_t Number;
};
static_assert(sizeof(TGm3IndexEntry) == 5);

struct TGm3CurveHeader {
  uint8_t Method;
  double M;
  double Step;
  double Matrix[16];
  int16_t SpanCount;
  uint8_t ContrCount;
  int32_t First;
  int32_t Last;
  int32_t FirstNode;
  double Contr[4];  // x, y of the first point, then of the second at 176
  uint8_t Rgt;
  double Length;
};
static_assert(sizeof(TGm3CurveHeader) == 201);
static_assert(offsetof(TGm3CurveHeader, M) == 1 && offsetof(TGm3CurveHeader, Step) == 9 &&
              offsetof(TGm3CurveHeader, Matrix) == 17 && offsetof(TGm3CurveHeader, SpanCount) == 145 &&
              offsetof(TGm3CurveHeader, ContrCount) == 147 && offsetof(TGm3CurveHeader, First) == 148 &&
              offsetof(TGm3CurveHeader, Last) == 152 && offsetof(TGm3CurveHeader, FirstNode) == 156 &&
              offsetof(TGm3CurveHeader, Contr) == 160 && offsetof(TGm3CurveHeader, Rgt) == 192 &&
              offsetof(TGm3CurveHeader, Length) == 193);

struct TGm3CurveNode {
  double X, Y, Z;
  double Position;
  int32_t Element;
};
static_assert(sizeof(TGm3CurveNode) == 36 && offsetof(TGm3CurveNode, Element) == 32);

// The two limit heights of a surface header (Limits1, Limits2): each absolute or added to a
// point's height.
struct TGm3LimitPair {
  uint8_t FirstIsAbs, SecondIsAbs;
  double First, Second;
};
static_assert(sizeof(TGm3LimitPair) == 18);

// Surface header (kind 2, 155 bytes).
struct TGm3SurfaceHeader {
  uint8_t Method;       // construction method code
  uint8_t GridKind;     // 'p': rows stored serpentine; 'w': every row the same way
  uint8_t DisplayKind;  // 'b': rows as built; 'd': written again transposed
  double Offset;
  double Accuracy;
  double Step1, Step2;
  uint8_t NetFlag;   // 1: may be transposed
  uint8_t Reversed;  // 1: built with reversed orientation
  int32_t FirstRecord, LastRecord;  // point-stream records of the grid
  uint8_t Limits1[18], Limits2[18];
  double ViewB;   // second view angle
  double ViewA;   // first view angle
  uint8_t ViewAxis;
  int32_t ShdFirst, ShdNext;  // display run: first record and the one after the last
  uint8_t BoxValid;
  double BoxMin[3], BoxMax[3];
};
static_assert(sizeof(TGm3SurfaceHeader) == 155);
static_assert(offsetof(TGm3SurfaceHeader, GridKind) == 1 && offsetof(TGm3SurfaceHeader, DisplayKind) == 2 &&
              offsetof(TGm3SurfaceHeader, Offset) == 3 && offsetof(TGm3SurfaceHeader, Accuracy) == 11 &&
              offsetof(TGm3SurfaceHeader, Step1) == 19 && offsetof(TGm3SurfaceHeader, Step2) == 27 &&
              offsetof(TGm3SurfaceHeader, NetFlag) == 35 && offsetof(TGm3SurfaceHeader, Reversed) == 36 &&
              offsetof(TGm3SurfaceHeader, FirstRecord) == 37 && offsetof(TGm3SurfaceHeader, LastRecord) == 41 &&
              offsetof(TGm3SurfaceHeader, Limits1) == 45 && offsetof(TGm3SurfaceHeader, Limits2) == 63 &&
              offsetof(TGm3SurfaceHeader, ViewB) == 81 && offsetof(TGm3SurfaceHeader, ViewA) == 89 &&
              offsetof(TGm3SurfaceHeader, ViewAxis) == 97 && offsetof(TGm3SurfaceHeader, ShdFirst) == 98 &&
              offsetof(TGm3SurfaceHeader, ShdNext) == 102 && offsetof(TGm3SurfaceHeader, BoxValid) == 106 &&
              offsetof(TGm3SurfaceHeader, BoxMin) == 107 && offsetof(TGm3SurfaceHeader, BoxMax) == 131);

struct TGm3Plane {
  double A, B, C, D;
};
static_assert(sizeof(TGm3Plane) == 32);

// The three-point frame: two Householder reflections that take P0 to the origin, P0->P1 onto
// +x and P2 into the xy plane (y >= 0).
struct TGm3Frame {
  double Origin[3];
  Real48 H1;    // |d1|^2 - |d1| d1.x
  Real48 H2;    // q^2 - q w.y
  double U[3];  // d1 - |d1| (1, 0, 0)
  Real48 V[2];  // (w.y - q, w.z)
  double L1;    // |P1 - P0|
  double X2;    // x of P2 in the frame
  double Q;     // y of P2 in the frame
};
static_assert(sizeof(TGm3Frame) == 96);
static_assert(offsetof(TGm3Frame, H1) == 24 && offsetof(TGm3Frame, H2) == 30 && offsetof(TGm3Frame, U) == 36 &&
              offsetof(TGm3Frame, V) == 60 && offsetof(TGm3Frame, L1) == 72 && offsetof(TGm3Frame, X2) == 80 &&
              offsetof(TGm3Frame, Q) == 88);

struct TGm3PlaneSystem {
  TGm3Plane Plane;
  TGm3Frame Frame;
  double Rows[9];  // accumulated rotation
  uint8_t RowsSet;
};
static_assert(sizeof(TGm3PlaneSystem) == 201 && offsetof(TGm3PlaneSystem, Frame) == 32 &&
              offsetof(TGm3PlaneSystem, Rows) == 128 && offsetof(TGm3PlaneSystem, RowsSet) == 200);

struct TGm3ConicSegment {
  double P0[3], P1[3], P2[3];
  double W0, W2;  // both zero: a straight segment from P0 to P2
  uint8_t Coords;
  int32_t Next;
};
static_assert(sizeof(TGm3ConicSegment) == 93 && offsetof(TGm3ConicSegment, W0) == 72 &&
              offsetof(TGm3ConicSegment, Coords) == 88 && offsetof(TGm3ConicSegment, Next) == 89);

struct TGm3Law {
  uint8_t Defined;
  uint8_t Constant;
  union {
    double Value;
    struct {
      int16_t First, Last;
    } Run;
  };
};
static_assert(sizeof(TGm3Law) == 10 && offsetof(TGm3Law, Value) == 2);

struct TGm3SolidRecord {
  uint8_t Own0[25];
  int16_t Next;  // slot of the next record of the body; 0 or less: the last
  uint8_t Own27[48];
};
static_assert(sizeof(TGm3SolidRecord) == 75 && offsetof(TGm3SolidRecord, Next) == 25);

struct TGm3StreamPoint {
  uint8_t Flag;  // 2: last point of a polyline or grid row
  double X, Y, Z;
};
static_assert(sizeof(TGm3StreamPoint) == 25 && offsetof(TGm3StreamPoint, X) == 1);

struct TGm3ShdRecord {
  uint8_t Flag;
  double X, Y;
};
static_assert(sizeof(TGm3ShdRecord) == 17 && offsetof(TGm3ShdRecord, X) == 1);

#pragma pack(pop)

inline constexpr uint8_t kGm3EndOfRun = 2;  // the flag bit of a polyline's last point

}  // namespace kv
