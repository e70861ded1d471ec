#pragma once
// Moves that follow a surface while a path statement's modifier is in force: on sphere n of the
// table (SPH n, inside as a bowl or OUT as a dome) the tool at the height Z0 it had when the
// modifier was read follows the sphere where it touches it; on a tilted plane (SPINDL n) arcs
// become chords whose points TpsMoveTo lifts onto the plane. The move display hands the moves
// over here; each output move is displayed and put out with the sphere flag cleared around it.
namespace kv {

// The chord tolerance of the sampled moves.
inline constexpr double kTpsChordTolerance = 0.01;

// The step angle of chords of a circle of radius c that stay within the tolerance.
double TpsChordStep(double c);
// The sphere's height z(Q) of the tool point over (x, y) (the sphere modifier's sphere and
// side, the tool's radius and corner radius).
double TpsSphereHeight(double x, double y);
// A straight move from the current point to (xt, yt) limited by the sphere.
void TpsSphereMove(double xt, double yt);
// An arc from the current point about (cx, cy) to (ex, ey), signed radius r, on the sphere.
void TpsSphereArc(double r, double cx, double cy, double ex, double ey);
// The same arc in chords on the plane of the plane modifier.
void TpsPlaneArc(double r, double cx, double cy, double ex, double ey);

}  // namespace kv
