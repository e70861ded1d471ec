#pragma once
// The 3-D statements over the surfaces: each reads its operands through the module's
// statement cursor (Gm3.Args), calls the surfaces and the 3-D base, stores, draws, and ends
// with the module's error number in the error byte.
#include <cstdint>
#include <vector>

#include "geometry/gm3/gm3_records.h"
#include "geometry/gm3/gm3_vectors.h"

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
// CONIC n ; ...: a conic from elements, or a copy, reversal or join of conics; drawn after.
void Gm3ConicStatement();
// A conic's pieces in the XY plane of the graphics window, 20 chords a curved piece.
void Gm3DrawConic(uint16_t conic);
// PNT, CRV, DISC/DISCR, KONT and NUMBR of a conic; NUMBR of a curve or a surface grid.
void Gm3ConicQuery(int16_t& op);
// The same as the statement of its word; PNT only of a conic (its other forms are P3D's).
void Gm3ConicQueryStatement();
// SURFAREA: a surface's area, a curve's length, an angle, or a contour's section properties.
void Gm3SurfArea();
// SLICE: a chain of a surface grid's section by an axial plane as a contour value.
void Gm3Slice();
// PROJEC of a curve onto a coordinate plane as a contour value.
void Gm3Projec();

void Gm3DrawStoredLine(uint16_t number);
// The line whose points all fall on window point (x, y) in the current 3-D view: its point
// with one coordinate 0, the viewing direction; false when the view sees no such point.
bool Gm3LineOfSight(TGm3Line& out, double x, double y);

// The primitives' wire display through the 3-D view; false when no record has the number.
bool Gm3DrawCylinder(uint16_t number);
bool Gm3DrawCone(uint16_t number);
bool Gm3DrawHemisphere(uint16_t number);
bool Gm3DrawSphere(uint16_t number);
bool Gm3DrawTorus(uint16_t number);

// The header defaults of a new surface: grid kind 'p', display kind 'b', no box, no limits.
void Gm3SsInitHeader(TGm3SurfaceHeader& header);
// The technology offset of a new surface: the NC module's tool radius while it runs, else 0.
double Gm3TechOffset();

// The limit cell at i into `out` (a TGm3LimitPair) and, when the next is one too, the second;
// the last cell read.
int Gm3SsReadLimits(int i, uint8_t out[18]);

// The working state of one SS construction: the base curves, then the drives, the law
// counter and the flags of what was given.
struct TGm3SsState {
  std::vector<int16_t> Bases, Drives;
  uint8_t Number = 0;  // the surface being built
  int LawCounter = 1;
  uint8_t FilletMode = 0;  // 0 none, 1 FILLET, 2 FILLET with a law list
  bool BasesGiven = false, StepGiven = false, SecondStepGiven = false, AccuracyGiven = false,
       LimitsGiven = false, LawsGiven = false, Shade = false;
};
extern TGm3SsState Gm3Ss;
// The construction form of SS from its method word at cell `at`.
void Gm3SsConstructionForm(uint8_t number, int at, TGm3SurfaceHeader& header);

// The handlers into the module's dispatch.
void Gm3InstallStatements();

}  // namespace kv
