#pragma once
// AS and SOLID: bodies as chains of faces (gm3_solid_faces.h) from plane regions, point-grid
// surfaces, primitives (a SOLID closed by disc caps), and copies, transforms and joins of
// other bodies.
#include <cstdint>

#include "core/homo_matrix.h"

namespace kv {

struct TGm3Face;
struct TGm3BoundedPlane;

// The statement of Gm3.Args; `as` true for AS.
void Gm3SolidStatement(bool as);

// The chord-tolerance step angle of an arc of that radius (2 pi when there is none).
double Gm3ArcStepAngle(double tolerance, double radius);
// A circular cap of radius r at local height h of a primitive's frame as a bounded plane (its
// number into face.Number); with `build` its outline is sampled into new cells, else the
// face's present cells are copied. False on a fault of the mesh store.
bool Gm3DiscFace(TGm3Face& face, const TMat4& frame, bool build, double height, double radius, double tolerance);

}  // namespace kv
