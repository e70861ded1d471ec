#pragma once
// The primitive surfaces: their records made from two points, their points at (u, v) moved
// along the outward normal by an offset, the grid sizes a chord tolerance asks for, and their
// point grids as point-grid surfaces of the point stream. u runs around the axis (angle 2 pi
// u from local x); v along the axis (cylinder, cone), from the base circle to the pole
// (hemisphere), from the south to the north pole (sphere) or around the tube (torus).
// Parameters, offsets and tolerances are taken as 6-byte reals.
#include <cstddef>
#include <cstdint>

#include "geometry/gm3/gm3_records.h"
#include "geometry/gm3/gm3_vectors.h"
#include "geometry/gm3/surfaces/gm3_primitive_records.h"

namespace kv {

inline constexpr double kGm3TwoPi = 2 * 3.14159265358979323846;

enum class TGm3PrimitiveStatus : uint8_t {
  Ok = 0,
  RecordMissing = 87,
  BadTolerance = 1,  // a tolerance that asks for no step at all (0 or below) or for too many
};

// Records from their points and dimensions; `Mirrored` is 0.
void Gm3CylinderSetup(const TGm3Vec3& base, const TGm3Vec3& top, TGm3CylinderRecord& r, double radius);
void Gm3ConeSetup(const TGm3Vec3& base, const TGm3Vec3& top, TGm3ConeRecord& r, double r1, double r2);
void Gm3HemisphereSetup(const TGm3Vec3& centre, const TGm3Vec3& pole, TGm3HemisphereRecord& r, double radius);
void Gm3SphereSetup(const TGm3Vec3& centre, TGm3SphereRecord& r, double radius);
void Gm3TorusSetup(const TGm3Vec3& centre, const TGm3Vec3& axis, TGm3TorusRecord& r, double a, double b);

// Model points of a record.
void Gm3CylinderPointOf(const TGm3CylinderRecord& r, double p[3], double d, double u, double v);
void Gm3ConePointOf(const TGm3ConeRecord& r, double p[3], double d, double u, double v);
void Gm3HemispherePointOf(const TGm3HemisphereRecord& r, double p[3], double d, double u, double v);
void Gm3SpherePointOf(const TGm3SphereRecord& r, double p[3], double d, double u, double v);
void Gm3TorusPointOf(const TGm3TorusRecord& r, double p[3], double d, double u, double v);
// The local point of the sphere core of radius `radius` + d at (u, w), w = 1 at the pole;
// within the last degree before the pole the point moves over it along x = constant.
void Gm3SphereLocalPoint(double radius, double d, double u, double w, double p[3]);

// The record of that kind and number (its size given): false when it was never stored.
bool Gm3GetPrimitive(int32_t kind, uint16_t number, void* record, size_t size);
template <class Record>
bool Gm3GetPrimitive(int32_t kind, uint16_t number, Record& record) {
  return Gm3GetPrimitive(kind, number, &record, sizeof record);
}

// The same from the stored record of that number; a missing record leaves p untouched.
TGm3PrimitiveStatus Gm3CylinderPoint(uint16_t number, double p[3], double d, double u, double v);
TGm3PrimitiveStatus Gm3ConePoint(uint16_t number, double p[3], double d, double u, double v);
TGm3PrimitiveStatus Gm3HemispherePoint(uint16_t number, double p[3], double d, double u, double v);
TGm3PrimitiveStatus Gm3SpherePoint(uint16_t number, double p[3], double d, double u, double v);
TGm3PrimitiveStatus Gm3TorusPoint(uint16_t number, double p[3], double d, double u, double v);

// Steps around the axis (n) and along v (m) for the chord tolerance t.
int32_t Gm3AngularSteps(double radius, double t, bool& ok);
TGm3PrimitiveStatus Gm3CylinderGridSize(uint16_t number, int32_t& n, int32_t& m, double t);
TGm3PrimitiveStatus Gm3ConeGridSize(uint16_t number, int32_t& n, int32_t& m, double t);
TGm3PrimitiveStatus Gm3HemisphereGridSize(uint16_t number, int32_t& n, int32_t& m, double t);
TGm3PrimitiveStatus Gm3SphereGridSize(uint16_t number, int32_t& n, int32_t& m, double t);
TGm3PrimitiveStatus Gm3TorusGridSize(uint16_t number, int32_t& n, int32_t& m, double t);

// Point grids appended to the point stream, one run a generator (cylinder, cone) or a
// meridian (hemisphere, torus): kind 'w' every run from v = 0, kind 'p' serpentine.
TGm3PrimitiveStatus Gm3CylinderGrid(uint16_t number, uint8_t gridKind, double t, double axialStep);
TGm3PrimitiveStatus Gm3ConeGrid(uint16_t number, uint8_t gridKind, double t, double axialStep);
TGm3PrimitiveStatus Gm3HemisphereGrid(uint16_t number, uint8_t gridKind, double t);
TGm3PrimitiveStatus Gm3TorusGrid(uint16_t number, uint8_t gridKind, double t);
// The hemisphere's grid point: the quarter circle without the pole treatment, v = 1 taken
// as 0.99999.
void Gm3HemisphereGridPoint(const TGm3HemisphereRecord& r, double p[3], double u, double v);

// The primitive's grid stored as surface `surface` with the header's grid kind, accuracy
// and, for the cylinder and cone, |Step1| as the axial step; a grid of one point is not stored.
TGm3PrimitiveStatus Gm3CylinderToSurface(uint8_t surface, TGm3SurfaceHeader& header, uint16_t number);
TGm3PrimitiveStatus Gm3ConeToSurface(uint8_t surface, TGm3SurfaceHeader& header, uint16_t number);
TGm3PrimitiveStatus Gm3HemisphereToSurface(uint8_t surface, TGm3SurfaceHeader& header, uint16_t number);
TGm3PrimitiveStatus Gm3TorusToSurface(uint8_t surface, TGm3SurfaceHeader& header, uint16_t number);

}  // namespace kv
