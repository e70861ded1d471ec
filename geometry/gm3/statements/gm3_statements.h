#pragma once
// The 3-D statements over the surfaces: each reads its operands through the module's
// statement cursor (Gm3.Args), calls the surfaces and the 3-D base, stores, draws, and ends
// with the module's error number in the error byte.
#include <cstdint>

namespace kv {

void Gm3CylStatement();
void Gm3CnStatement();
void Gm3HspStatement();
void Gm3SphereStatement();
void Gm3TorStatement();
void Gm3SsStatement();
void Gm3P3DStatement();
void Gm3L3DStatement();
// X3D, Y3D, Z3D: the coordinate of a stored point as the statement's value.
void Gm3PointCoordinate();

void Gm3DrawStoredLine(uint16_t number);

// The primitives' wire display through the 3-D view; false when no record has the number.
bool Gm3DrawCylinder(uint16_t number);
bool Gm3DrawCone(uint16_t number);
bool Gm3DrawHemisphere(uint16_t number);
bool Gm3DrawSphere(uint16_t number);
bool Gm3DrawTorus(uint16_t number);

// The header defaults of a new surface: grid kind 'p', display kind 'b', no box, no limits.
struct TGm3SurfaceHeader;
void Gm3SsInitHeader(TGm3SurfaceHeader& header);
// The technology offset of a new surface: the NC module's tool radius while it runs, else 0.
double Gm3TechOffset();

// The handlers into the module's dispatch.
void Gm3InstallStatements();

}  // namespace kv
