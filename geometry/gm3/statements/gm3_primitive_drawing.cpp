/*
 * Draws stored primitives as wireframes in the 3D view. A routine fetches the record by its number
 * into a zeroed local and returns false when that fails. Otherwise it draws in the primitive's own
 * axes, between a matrix push and its pop. The sphere looks the same however it is turned, so it
 * takes just the centre from its frame's last row.
 */
#include <cmath>

#include "core/view3d.h"
#include "core/view3d_curves.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_outlines.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_primitives.h"

namespace kv {

namespace {

// m := a * frame: the local shift or turn first, then the record's placement.
TMat4 Then(const TMat4& a, const TMat4& frame) {
  // Mat4Multiply changes its second argument in place, so the copy ends as a * frame. With the
  // order swapped, a lift would run along the outer z axis instead of the primitive's own.
  TMat4 m = a;
  Mat4Multiply(frame, m);
  return m;
}

TMat4 Lift(double z) {
  TMat4 m;
  Mat4Identity(m);
  m[3][2] = z;
  return m;
}

TMat4 TurnAboutZ(double angle) {
  TMat4 m;
  Mat4Identity(m);
  const double c = std::cos(angle), s = std::sin(angle);
  m[0][0] = c, m[0][1] = s, m[1][0] = -s, m[1][1] = c;
  return m;
}

}  // namespace

bool Gm3DrawCylinder(uint16_t number) {
  alignas(8) TGm3CylinderRecord r{};
  if (!Gm3GetPrimitive(gm3kind::Cylinder, number, r)) return false;
  View3DPushMatrix(r.Frame);
  View3DThickness = r.H;  // the top circle and the edges between
  View3DCircle(0, 0, r.R);
  View3DPopMatrix();
  return true;
}

bool Gm3DrawCone(uint16_t number) {
  alignas(8) TGm3ConeRecord r{};
  if (!Gm3GetPrimitive(gm3kind::Cone, number, r)) return false;
  View3DPushMatrix(r.Frame);
  Gm3DrawArc3D(0, 0, r.R1, r.R2, r.H);
  View3DPopMatrix();
  return true;
}

bool Gm3DrawHemisphere(uint16_t number) {
  alignas(8) TGm3HemisphereRecord r{};
  if (!Gm3GetPrimitive(gm3kind::Hemisphere, number, r)) return false;
  View3DPushMatrix(r.Frame);
  View3DThickness = r.R;
  Gm3DrawCircleXY(r.R, 0, 0);
  View3DPopMatrix();
  return true;
}

bool Gm3DrawSphere(uint16_t number) {
  alignas(8) TGm3SphereRecord r{};
  if (!Gm3GetPrimitive(gm3kind::Sphere, number, r)) return false;
  Gm3DrawCircleAtZ(r.Frame[3][0], r.Frame[3][1], r.Frame[3][2], r.R);
  return true;
}

bool Gm3DrawTorus(uint16_t number) {
  alignas(8) TGm3TorusRecord r{};
  if (!Gm3GetPrimitive(gm3kind::Torus, number, r)) return false;
  // A tube radius above the ring radius still counts as found, but nothing is drawn.
  if (r.A < r.B) return true;
  View3DThickness = 0;
  // Parallels lie every 30 degrees round the tube, so h is b * cos 30. With a = 10 and b = 2, the
  // circles at z = 1 have radii 11.73 and 8.27.
  const double a = r.A, b = r.B, h = b * std::sqrt(3.0) / 2;
  const struct {
    double Z, R;
  } circles[] = {{0, a + b}, {0, a - b}, {b, a}, {-b, a}, {b / 2, a + h}, {b / 2, a - h}, {-b / 2, a + h}, {-b / 2, a - h}};
  for (const auto& c : circles) {
    View3DPushMatrix(Then(Lift(c.Z), r.Frame));
    View3DCircle(0, 0, c.R);
    View3DPopMatrix();
  }
  // Meridians in six planes through the axis, 30 degrees apart: the XZ and YZ views turned.
  for (uint8_t kind : {uint8_t{2}, uint8_t{4}}) {
    TMat4 plane;
    Mat4StandardView(plane, kind, 0);
    for (int k = 0; k < 3; ++k) {
      // The turn stands between the view and the record's frame, which keeps it about the torus's
      // own axis. One plane cuts the tube in two circles, at a and -a.
      View3DPushMatrix(Then(plane, Then(TurnAboutZ(k * M_PI / 6), r.Frame)));
      View3DCircle(a, 0, b);
      View3DCircle(-a, 0, b);
      View3DPopMatrix();
    }
  }
  return true;
}

}  // namespace kv
