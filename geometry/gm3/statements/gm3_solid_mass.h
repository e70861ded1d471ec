#pragma once
// A SOLID's faces cut into triangles, written as text (EXPORT) or integrated (VOLUME, AREA,
// CENTRE, INERC): whole faces on their own step grid, trimmed faces through the raster.
#include <cstdint>
#include <string>

namespace kv {

struct TGm3Face;

// The contributions of one triangle (a, b, c): six times the signed volume of the tetrahedron
// from the origin; twice the area; the first and second moment terms per axis (see the .cpp).
double Gm3TriangleVolume(const double a[3], const double b[3], const double c[3]);
double Gm3TriangleArea(const double a[3], const double b[3], const double c[3]);
void Gm3TriangleFirstMoments(const double a[3], const double b[3], const double c[3], double out[3]);
void Gm3TriangleSecondMoments(const double a[3], const double b[3], const double c[3], double out[3]);

// Triangles of one face to the current sink; false on a fault of the raster or mesh store.
bool Gm3ExportFace(const TGm3Face& face);

// VOLUME, AREA, CENTRE, INERC with a SOLID in cell p + 1.
void Gm3SolidMassStatement(int32_t p, int32_t c);
// EXPORT SOLID n, "name": the triangle file and the corner file (name's last character raised).
void Gm3SolidExportStatement(int32_t p);

// The name with its last character raised by one; false when that would give a path
// separator, a dot at the end or run past 255 (or the name is empty).
bool Gm3RaisedName(const std::string& name, std::string& raised);

}  // namespace kv
