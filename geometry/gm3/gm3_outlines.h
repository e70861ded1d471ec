#pragma once
// Unbounded 3-D lines and the outlines of cones, cylinders, hemispheres and spheres, drawn in
// parallel projection through the current view matrix m of the 3-D view. The caller pushes
// the primitive's placement first, so that it stands on the local XY plane with its axis
// along local z. A circle parallel to XY becomes the ellipse with semi-axes r along the angle
// Gm3PolarAngle(-m21, m20) and r |m22| across it.
namespace kv {

void Gm3DrawUnboundedLine(double x, double y, double z, double dx, double dy, double dz);
void Gm3DrawHemisphereOutline(double r, double x, double y);
void Gm3DrawSphereOutline(double r, double x, double y, double z);
void Gm3DrawConeOutline(double h, double r1, double r2, double x, double y);
// The projected centre of a circle parallel to XY (at z = 0 or at z) and its ellipse's angle.
void Gm3ProjectedEllipse(double& x, double& y, double& angle);
void Gm3ProjectedEllipseAtZ(double& x, double& y, double z, double& angle);
// The circle of radius r parallel to XY through (x, y, z), as ellipse segments.
void Gm3DrawCircleAtZ(double x, double y, double z, double r);

// The names the neighbouring subsystems call them by.
inline void Gm3DrawLine3D(const double p[4], const double d[4]) { Gm3DrawUnboundedLine(p[0], p[1], p[2], d[0], d[1], d[2]); }
inline void Gm3DrawArc3D(double x0, double y0, double r1, double r2, double h) { Gm3DrawConeOutline(h, r1, r2, x0, y0); }
inline void Gm3DrawCircleXY(double r, double x, double y) { Gm3DrawHemisphereOutline(r, x, y); }

}  // namespace kv
