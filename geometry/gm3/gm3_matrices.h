#pragma once
// MATR: named 4x4 matrices (kind 3) from rotations and shifts, products, mirrors, plane
// systems and rotations about lines; the local-to-world matrix of a plane system or bounded
// plane; the plane system's drawn symbol. Row vectors: (x, y, z, 1) M, and in A B the matrix A
// acts first.
#include <cstdint>

#include "core/homo_matrix.h"
#include "core/real48.h"
#include "geometry/gm3/gm3_records.h"

namespace kv {

void Gm3MatrStatement();

// Identity with the rotation by `radians` counter-clockwise about axis X (5), Y (6) or Z (15).
void Gm3AxisRotation(TMat4& m, int16_t axis, double radians);
// Reflection in the plane a x + b y + c z + d = 0 (unit normal).
void Gm3MatrixMirror(const TGm3Plane& plane, TMat4& m);
// c := a b.
TMat4 Gm3MatrixProduct(const TMat4& a, const TMat4& b);
// Of a plane system (kind 5) or, without the flag, a bounded plane (kind 19); error 32 when
// the record is missing.
void Gm3ObjectMatrix(int32_t number, TMat4& m, bool planeSystem);
// The plane system's two axis arrows with their marks, `size` long, through the 3-D view.
void Gm3DrawPlaneSystem(int32_t number, Real48 size);

}  // namespace kv
