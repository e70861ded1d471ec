#pragma once
// The display of stored GM3 objects and their copy into the drawing base: SHOW (also under
// TOBASE, whose capture turns its segments into line records), TOBASE3D (the objects as 3-D
// elements) and the screen distance of a point from a shown curve or surface. A surface's
// projected grid is kept in "GM3.SHD" with the view it was projected in, and replayed while
// the view has not turned.
#include <cstdint>

#include "geometry/gm3/gm3_records.h"

namespace kv {

// --- Surface lines ---
// Where the iso lines go: false, through the 3-D view onto the screen; true, into the drawing
// base as 3-D segments. TOBASE3D of a body sets it, SHOW of a body clears it.
extern bool Gm3LinesToBase;
// The u x v iso net of a whole surface of any type, every edge once: the row v = 0, then each
// row with its rungs back to the row below. Counts of at least 1; the surface is open.
void Gm3SurfaceIsoToBase(uint8_t type, int32_t number, int32_t uSteps, int32_t vSteps);
// The iso lines of a surface inside mesh cell `cell`, spaced from the cell box's lower corner.
void Gm3CellsToBase(uint8_t type, int32_t number, int32_t cell, int32_t uSteps, int32_t vSteps);

// --- SHOW ---
// The statement: its word at `cursor`, its cells up to `count`.
void Gm3Show(int32_t cursor, int32_t count);
// The iso net of a point-grid surface from the access cache; without `explicitCounts` one net
// line a grid line.
void Gm3DrawSurfaceNet(uint8_t surface, int32_t p, int32_t q, bool explicitCounts);
// Projects, draws and records the grid in "GM3.SHD" (in place of its old records), stamps the
// view and stores the header.
void Gm3ShowSurfaceGrid(uint8_t surface, TGm3SurfaceHeader& header);
// Draws the recorded grid.
void Gm3ReplaySurfaceGrid(const TGm3SurfaceHeader& header);
void Gm3ShowPlanarCurve(int32_t curve);
void Gm3ShowSpaceCurve(int32_t curve);
// The patch-table slot's display, bound by the patch-table layer; null draws nothing.
extern void (*Gm3ShowPatchSlot)(int32_t slot);

// --- TOBASE3D ---
void Gm3ToBase3D();
// A planar curve as a 3-D contour head with its placement and its elements.
void Gm3PlanarCurveToBase(int32_t curve);
// A space curve as a chain of 3-D segments between its element points.
void Gm3SpaceCurveToBase(int32_t curve);

// --- Screen distance (op 114) ---
void Gm3ScreenDistance();
// The distance of (qx, qy) from the segment (x1, y1) - (x2, y2).
double Gm3ScreenDistSegment(double qx, double qy, double x1, double y1, double x2, double y2);
double Gm3ScreenDistSpaceCurve(int32_t curve, double qx, double qy);
double Gm3ScreenDistPlanarCurve(int32_t curve, double qx, double qy);
double Gm3ScreenDistSurfaceProject(uint8_t surface, TGm3SurfaceHeader& header, double qx, double qy);
double Gm3ScreenDistSurfaceRecorded(const TGm3SurfaceHeader& header, double qx, double qy);

// --- Shared by the three ---
// The faces of body `number` (AS when `as`), each drawn by its iso lines with c1 x c2 cells
// or, without explicit counts, its own steps times `factor`; counts are at least 1. False
// (error 87) when the body is missing.
bool Gm3BodyToLines(bool as, int32_t number, int32_t c1, int32_t c2, bool explicitCounts, double factor);

}  // namespace kv
