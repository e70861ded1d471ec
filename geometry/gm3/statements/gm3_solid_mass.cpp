/*
 * Cuts the faces of a solid into triangles and either sums an integral over them or writes them to
 * two text files. A statement first resets and fills the shared Sink, then Gm3ExportFace runs for
 * each face: a whole face is cut as a regular grid, a trimmed one through the raster's polygon
 * callback. Both ways end in EmitTriangle, which adds to the sum or writes according to Sink.Kind.
 * The sums are raw multiples, and the statement applies the last divisor. As Sink is global, only
 * one such run can be active at a time.
 */
#include "geometry/gm3/statements/gm3_solid_mass.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/real48.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/statements/gm3_solid_faces.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/surfaces/gm3_mesh.h"
#include "geometry/gm3/surfaces/gm3_raster.h"
#include "geometry/gm3/surfaces/gm3_surface_types.h"
#include "platform/paths.h"
#include "runtime/vm/variables.h"

namespace kv {

namespace {

namespace e = err::gm3;

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}
void Sub(const double a[3], const double b[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}

enum class TSink { Export, Volume, Area, Centre, Inertia, LineInertia };

// Where the triangles of the running statement go.
struct TTriangleSink {
  TSink Kind = TSink::Volume;
  bool Reversed = false;
  double Volume = 0, Area = 0, Line = 0;  // 6-byte sums, every addition rounded
  double First[3] = {}, Second[3] = {};
  TMat4 LineFrame{};  // the line's point to the origin, its direction to z
  std::ofstream* Triangles = nullptr;
  std::ofstream* Corners = nullptr;
  // The face being cut.
  uint8_t Type = 0;
  int32_t Number = 0;
};
// The raster calls PolygonToTriangles with nothing but a count and corners, so the face and the
// destination have to reach it through this global.
TTriangleSink Sink;

// Rounding after each addition makes the last digits depend on the order of the triangles, so
// reordering faces or cells can change a result slightly.
void Add48(double& sum, double v) { sum = Through48(sum + v); }

void WriteNumber(std::ofstream& out, double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%4.4f ", v);
  out << text;
}

// Swapping two corners turns the normal round, so the faces of a solid contribute with one
// consistent sign. The area does not depend on it.
void EmitTriangle(const double a0[3], const double b0[3], const double c[3]) {
  const double* a = Sink.Reversed ? b0 : a0;
  const double* b = Sink.Reversed ? a0 : b0;
  auto same = [](const double* p, const double* q) {
    return std::abs(p[0] - q[0]) < 1e-4 && std::abs(p[1] - q[1]) < 1e-4 && std::abs(p[2] - q[2]) < 1e-4;
  };
  // Triangles with two corners closer than 1e-4 on every axis are dropped, as happens where a grid
  // row shrinks to a point. The tolerance is absolute and does not scale with the solid.
  if (same(a, b) || same(b, c) || same(a, c)) return;
  switch (Sink.Kind) {
    case TSink::Export: {
      std::ofstream& out = *Sink.Triangles;
      const double* corners[3] = {a, b, c};
      for (int k = 0; k < 3; ++k) {
        if (k > 0) out << "  ";
        for (int i = 0; i < 3; ++i) WriteNumber(out, corners[k][i]);
      }
      out << "\r\n";
      break;
    }
    case TSink::Volume: Add48(Sink.Volume, Gm3TriangleVolume(a, b, c)); break;
    case TSink::Area: Add48(Sink.Area, Gm3TriangleArea(a, b, c)); break;
    case TSink::Centre: {
      double m[3];
      Gm3TriangleFirstMoments(a, b, c, m);
      // Subtracted, unlike the other sums, because Gm3TriangleFirstMoments works with the normal
      // that points inwards.
      for (int i = 0; i < 3; ++i) Sink.First[i] -= m[i];
      break;
    }
    case TSink::Inertia: {
      double m[3];
      Gm3TriangleSecondMoments(a, b, c, m);
      for (int i = 0; i < 3; ++i) Sink.Second[i] += m[i];
      break;
    }
    case TSink::LineInertia: {
      double p[3][3];
      const double* src[3] = {a, b, c};
      const TMat4& f = Sink.LineFrame;
      // Points are row vectors: each is multiplied by the frame's first three rows and shifted by
      // the fourth, which puts the line on the z axis.
      for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) p[k][i] = src[k][0] * f[0][i] + src[k][1] * f[1][i] + src[k][2] * f[2][i] + f[3][i];
      double m[3];
      Gm3TriangleSecondMoments(p[0], p[1], p[2], m);
      // With the line on the z axis, x² + y² is the squared distance from it, so only the first
      // two moments count.
      Add48(Sink.Line, m[0] + m[1]);
      break;
    }
  }
}

void PointAt(double u, double v, double p[3]) {
  p[0] = p[1] = p[2] = 0;
  Gm3SurfacePointByType(Sink.Type, Sink.Number, p, u, v);
}

// A raster piece: its corners on the surface to the corner file, then a fan of triangles.
void PolygonToTriangles(int32_t count, const TGm3RasterPoint* corners) {
  std::vector<std::array<double, 3>> pts(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) PointAt(corners[i].U, corners[i].V, pts[static_cast<size_t>(i)].data());
  if (Sink.Kind == TSink::Export && Sink.Corners) {
    for (int32_t i = 0; i < count; ++i) {
      for (int k = 0; k < 3; ++k) WriteNumber(*Sink.Corners, pts[static_cast<size_t>(i)][static_cast<size_t>(k)]);
      // Three corners go on a line, and the last line may be shorter: a piece of four corners
      // takes one line of three and one of one.
      if (i % 3 == 2 || i == count - 1) *Sink.Corners << "\r\n";
    }
  }
  // A quadrilateral is split along the diagonal from corner 1 to corner 3, while other pieces fan
  // out from corner 0. Both keep the winding of the piece.
  if (count == 4) {
    EmitTriangle(pts[0].data(), pts[1].data(), pts[3].data());
    EmitTriangle(pts[1].data(), pts[2].data(), pts[3].data());
    return;
  }
  for (int32_t i = 1; i + 1 < count; ++i) EmitTriangle(pts[0].data(), pts[static_cast<size_t>(i)].data(), pts[static_cast<size_t>(i + 1)].data());
}

// Every row restarts u at 0 and adds the same rounded steps, so neighbouring rows meet at
// identical parameters and leave no gap. Both triangles of a cell run counter-clockwise in (u, v).
void GridFace(int32_t nu, int32_t nv, double du, double dv) {
  double v = 0;
  for (int32_t j = 0; j < nv; ++j) {
    const double below = v;
    v = Through48(v + dv);
    double u = 0, lt[3], lb[3];
    PointAt(u, v, lt);
    PointAt(u, below, lb);
    for (int32_t i = 0; i < nu; ++i) {
      u = Through48(u + du);
      double rt[3], rb[3];
      PointAt(u, v, rt);
      PointAt(u, below, rb);
      EmitTriangle(lt, lb, rt);
      EmitTriangle(lb, rb, rt);
      // The right edge becomes the left edge of the next cell, so a cell needs only two new
      // surface points.
      for (int k = 0; k < 3; ++k) lt[k] = rt[k], lb[k] = rb[k];
    }
  }
}

bool PolygonFace(int32_t cell, int32_t nu, double du, double dv) {
  TGm3MeshCell c{};
  // The cell is copied out inside the guard, so a failed mesh access ends the face before a raster
  // exists.
  if (!Gm3MeshGuard(false, [&] {
        c = Gm3Mesh().Get<TGm3MeshCell>(gm3mesh::Cell, cell);
        return true;
      }))
    return false;
  if (!Gm3RasterCreate(nu, du)) return false;
  // The callback is installed after the last early return, so the single restore below covers
  // success and failure alike.
  const TGm3PolygonProcedure before = Gm3PolygonProc;
  Gm3PolygonProc = PolygonToTriangles;
  bool ok = true;
  // FirstNode to LastNode is inclusive. The first node that fails stops the filling, and the
  // raster is then destroyed without emitting anything.
  for (int32_t node = c.FirstNode; node <= c.LastNode && ok; ++node) ok = Gm3RasterFillCell(node, dv, du);
  if (ok) ok = Gm3RasterEmit(nu, du);
  else Gm3RasterDestroy();
  Gm3PolygonProc = before;
  return ok;
}

// The solid's faces to the sink; error 87 when there is no such solid.
bool SolidToSink(double value) {
  std::vector<TGm3Face> faces;
  // Numbers are truncated here, so 2.9 names solid 2, and anything below 1 is refused.
  const double t = std::trunc(value);
  if (t < 1 || t > 65535 || !Gm3ReadFaceChain(false, static_cast<int32_t>(t), faces)) {
    ErrorByte = e::PointOrLineUndefined;
    return false;
  }
  for (const TGm3Face& f : faces) Gm3ExportFace(f);
  return true;
}

}  // namespace

// Six times the signed volume of the tetrahedron from the origin to the triangle. Corners (1,0,0),
// (0,1,0), (0,0,1) give n = (1,1,1) and the result 1, for a volume of 1/6. Over a closed surface
// the parts outside the body cancel.
double Gm3TriangleVolume(const double a[3], const double b[3], const double c[3]) {
  double ab[3], ac[3], n[3];
  Sub(b, a, ab), Sub(c, a, ac), Cross(ab, ac, n);
  return a[0] * n[0] + a[1] * n[1] + a[2] * n[2];
}

// Twice the area: a right triangle with legs 3 and 4 gives 12, and the caller halves the sum.
double Gm3TriangleArea(const double a[3], const double b[3], const double c[3]) {
  double ab[3], ac[3], n[3];
  Sub(b, a, ab), Sub(c, a, ac), Cross(ab, ac, n);
  return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// n := (c - b) x (b - a), against the outward normal; per axis n_i times the integral of x_i^2
// over the triangle divided by twice its area.
void Gm3TriangleFirstMoments(const double a[3], const double b[3], const double c[3], double out[3]) {
  double cb[3], ba[3], n[3];
  Sub(c, b, cb), Sub(b, a, ba), Cross(cb, ba, n);
  for (int i = 0; i < 3; ++i) {
    const double w = b[i] - a[i], u = c[i] - b[i];
    // Expands (a² + b² + c² + ab + bc + ca) / 12 in edge differences. Coordinates 0, 1, 0 give w =
    // 1, u = -1 and 1/12; three equal coordinates of 1 give 1/2.
    out[i] = n[i] * (u * u / 12 + w * (u + w) / 4 + a[i] * (u + 2 * w) / 3 + a[i] * a[i] / 2);
  }
}

// Per axis the integral of x_i^3 over the triangle times the outward normal scaled by twice
// the area: over a closed surface, three times the integral of x_i^2 over the volume.
void Gm3TriangleSecondMoments(const double a[3], const double b[3], const double c[3], double out[3]) {
  double ab[3], ac[3], n[3];
  Sub(b, a, ab), Sub(c, a, ac), Cross(ab, ac, n);
  for (int i = 0; i < 3; ++i) {
    const double x = a[i], y = b[i], z = c[i];
    // s is the sum of all ten cubic products of the three coordinates. With all of them 1 it is
    // 10, and 10 / 20 = 1/2 is the triangle's area over twice its area, as it must be.
    const double s = x * x * x + y * y * y + z * z * z + x * x * (y + z) + y * y * (x + z) + z * z * (x + y) + x * y * z;
    out[i] = n[i] * s / 20;
  }
}

bool Gm3ExportFace(const TGm3Face& face) {
  // The step is turned into a whole number of cells and then recomputed from it: 0.3 gives 3 cells
  // of 1/3, so the cells span the unit range. A step of 0 or above 1 gives one cell.
  int32_t nu = static_cast<int32_t>(std::trunc(face.StepU > 0 ? std::min(1 / face.StepU, 1e5) : 0));
  int32_t nv = static_cast<int32_t>(std::trunc(face.StepV > 0 ? std::min(1 / face.StepV, 1e5) : 0));
  if (nu == 0) nu = 1;
  if (nv == 0) nv = 1;
  const double du = Through48(1.0 / nu), dv = Through48(1.0 / nv);
  // These fields must be set before any cutting, since PointAt and EmitTriangle read them for
  // every point and triangle.
  Sink.Reversed = face.Reversed != 0;
  Sink.Type = face.Type;
  Sink.Number = face.Number;
  if (!Gm3OpenSurfaceByType(face.Type, face.Number)) return false;
  bool ok = true;
  if (face.Whole != 0) GridFace(nu, nv, du, dv);
  else ok = PolygonFace(face.Cells, nu, du, dv);
  Gm3CloseSurfaceByType(face.Type, face.Number);
  return ok;
}

// "part.a" gives "part.b". Names ending in '-', '.' or '[' are refused, because the next character
// would be a dot or a path separator, and byte 255 has no successor. `raised` is left alone on
// refusal.
bool Gm3RaisedName(const std::string& name, std::string& raised) {
  if (name.empty()) return false;
  const auto last = static_cast<unsigned char>(name.back());
  if (last == 255) return false;
  const char up = static_cast<char>(last + 1);
  if (up == '/' || up == '.' || up == '\\') return false;
  raised = name;
  raised.back() = up;
  return true;
}

void Gm3SolidMassStatement(int32_t p, int32_t) {
  TStatementArgs& a = Gm3.Args;
  const auto op = static_cast<int16_t>(std::abs(a.TagAt(p)));
  // The sums and the line frame of the previous statement would otherwise carry over into this
  // one.
  Sink = TTriangleSink{};
  int32_t target = 0;
  if (op == gm3word::Centre) {
    if (!a.IsTagAt(p + 2, gm3word::P3D)) return void(ErrorByte = e::OutsideUnitSquare);
    Sink.Kind = TSink::Centre;
  } else if (op == gm3word::Inerc) {
    if (a.IsTagAt(p + 2, gm3word::L3D)) {
      if (!a.IsNumberVariableAt(p + 3)) return void(ErrorByte = e::NotVariable);
      TGm3Line line{};
      const double t = std::trunc(a.NumberAt(p + 2));
      if (t < 1 || t > 65535 || !Gm3ReadLine(static_cast<int32_t>(t), line)) return void(ErrorByte = e::PointOrLineUndefined);
      TMat4 turn{};
      Gm3MatrixFromDirection({line.D[0], line.D[1], line.D[2]}, turn);
      // The frame's rows carry a point: shift to the line's point, then turn z onto it.
      Sink.LineFrame = turn;
      // The fourth row is minus the line's point after turning, so that point itself maps to the
      // origin.
      for (int i = 0; i < 3; ++i)
        Sink.LineFrame[3][i] = -(line.P[0] * turn[0][i] + line.P[1] * turn[1][i] + line.P[2] * turn[2][i]);
      Sink.Kind = TSink::LineInertia;
    } else if (a.IsTagAt(p + 2, gm3word::P3D)) {
      Sink.Kind = TSink::Inertia;
    } else {
      return void(ErrorByte = e::TooManyRows);
    }
  } else {
    Sink.Kind = op == gm3word::Volume ? TSink::Volume : TSink::Area;
  }
  // The target number is checked before the solid is cut, so a bad one costs no work and stores
  // nothing.
  if (Sink.Kind == TSink::Centre || Sink.Kind == TSink::Inertia) {
    const double t = std::trunc(a.NumberAt(p + 2));
    if (t < 1 || t > 65535) return void(ErrorByte = e::NumberNotPositive);
    target = static_cast<int32_t>(t);
  }
  if (!SolidToSink(a.NumberAt(p + 1))) return;
  switch (Sink.Kind) {
    case TSink::Volume:
    case TSink::Area: {
      const double v = Sink.Kind == TSink::Volume ? Sink.Volume / 6 : Sink.Area * 0.5;
      if (ErrorByte == 0) Gm3ReturnNumber(v);
      break;
    }
    case TSink::Centre: {
      // By the divergence theorem, half the surface sum of x_i² times the normal is the integral
      // of x_i over the volume.
      const TGm3Vec3 c{Sink.First[0] * 0.5, Sink.First[1] * 0.5, Sink.First[2] * 0.5};
      Gm3PutObject(gm3kind::Point, static_cast<uint16_t>(target), &c);
      break;
    }
    case TSink::Inertia: {
      // The same theorem with x_i³ gives three times the integral of x_i², hence the divisor 3,
      // which the line inertia below shares.
      const TGm3Vec3 c{Sink.Second[0] / 3, Sink.Second[1] / 3, Sink.Second[2] / 3};
      Gm3PutObject(gm3kind::Point, static_cast<uint16_t>(target), &c);
      break;
    }
    case TSink::LineInertia:
      QelStoreNumber(a.TagAt(p + 3), OperandBus.BusAddress[p + 3], OperandBus.BusElementType[p + 3],
                     Sink.Line / 3);
      break;
    case TSink::Export: break;
  }
}

void Gm3SolidExportStatement(int32_t p) {
  TStatementArgs& a = Gm3.Args;
  const double t = std::trunc(a.NumberAt(p + 1));
  std::vector<TGm3Face> faces;
  // A value of 0 passes the range test but is still refused, since the chain reader finds no
  // object below 1.
  if (t < 0 || t > 65535 || !Gm3ReadFaceChain(false, static_cast<int32_t>(t), faces))
    return void(ErrorByte = e::PointOrLineUndefined);
  if (!a.IsStringAt(p + 2)) return void(ErrorByte = e::NoFileName);
  std::string name = a.TakeStringAt(p + 2);
  // The cut to 80 characters comes before the sibling name is formed, so the two names differ in
  // their last character only.
  if (name.size() > 80) name.resize(80);
  std::string cornersName;
  // A refused sibling name writes nothing at all.
  if (!Gm3RaisedName(name, cornersName)) return void(ErrorByte = e::BadFile);
  std::ofstream triangles(platform::NativePath(name), std::ios::binary | std::ios::trunc);
  if (!triangles) return void(ErrorByte = e::BadFile);
  std::ofstream corners(platform::NativePath(cornersName), std::ios::binary | std::ios::trunc);
  if (!corners) return void(ErrorByte = e::BadFile);
  Sink = TTriangleSink{};
  Sink.Kind = TSink::Export;
  Sink.Triangles = &triangles;
  Sink.Corners = &corners;
  for (const TGm3Face& f : faces) Gm3ExportFace(f);
  // Both streams are locals, and the global Sink must not keep pointers to them after the return.
  Sink.Triangles = Sink.Corners = nullptr;
  triangles.close();
  corners.close();
  // Tested after closing, so that a failure while the last buffered text is written out is
  // reported too.
  if (!triangles || !corners) ErrorByte = e::BadFile;
}

}  // namespace kv
