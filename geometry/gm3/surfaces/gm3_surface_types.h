#pragma once
// Any surface object by its type code: open, close, point at (u, v), the point moved against
// the normal, and the bounding box. Codes outside the table leave every output unwritten.
#include <cstdint>

#include "core/homo_matrix.h"

namespace kv {

namespace gm3surface {
inline constexpr uint8_t BoundedPlane = 0, Cylinder = 1, Cone = 2, Hemisphere = 3, Torus = 4, Sphere = 11,
                         Revolved = 12, Extruded = 13, Grid = 23;
}  // namespace gm3surface

#pragma pack(push, 1)
// A plane profile revolved (type 12) or extruded (type 13) and placed (object kind 26).
struct TGm3ProfileSurfaceRecord {
  uint8_t Type;
  int32_t First, Last;  // GPS element records of the profile
  double Sweep;         // the revolution angle (radians) or the extrusion height
  TMat4 Placement;
  double BoxA[3], BoxB[3];  // the local box's corners
};
#pragma pack(pop)
static_assert(sizeof(TGm3ProfileSurfaceRecord) == 193);

// The bounded plane last loaded: its number, rectangle and matrix.
struct TGm3CurrentPlane {
  int32_t Number = 0;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  TMat4 Matrix{};
};
extern TGm3CurrentPlane Gm3CurrentPlane;

// False when a point-grid surface cannot be opened or a bounded plane is not stored.
bool Gm3OpenSurfaceByType(uint8_t type, int32_t number);
void Gm3CloseSurfaceByType(uint8_t type, int32_t number);
void Gm3SurfacePointByType(uint8_t type, int32_t number, double p[3], double u, double v);
// The point moved by d against the surface's normal (a grid's normal is left in
// Gm3CurrentNormal).
void Gm3SurfaceDerivsByType(uint8_t type, int32_t number, double p[3], double u, double v, double d);
void Gm3SurfaceBoxByType(uint8_t type, int32_t number, double minimum[3], double maximum[3]);

bool Gm3LoadBoundedPlane(int32_t number);
void Gm3BoundedPlanePoint(int32_t number, double p[3], double u, double v, double offset);
void Gm3ProfileSurfacePoint(int32_t number, double p[3], double u, double v, double offset);

// The common part of [s1, e1] and [s2, e2]: it starts at the later start.
void Gm3IntervalOverlap(double& start, double& end, bool& overlap, double s1, double e1, double s2, double e2);
inline void Gm3IntervalIntersection(double& start, double& end, bool& overlap, double s1, double e1, double s2,
                                    double e2) {
  Gm3IntervalOverlap(start, end, overlap, s1, e1, s2, e2);
}

}  // namespace kv
