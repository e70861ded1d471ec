/*
 * Switches the 3-D view between central and parallel projection and keeps a viewport that matches
 * it. The statement checks its operands and reads the eye point, then Gm3SetPerspective sets the
 * view and builds the viewport from the resulting distance, centre and world window. The viewport
 * is owned through Gm3.ActiveViewport, and ReplaceViewport is where it changes hands, so the
 * pointer and the PerspectiveOn flag stay in step.
 */
#include "geometry/gm3/gm3_perspective.h"

#include <cmath>
#include <cstdlib>

#include "core/error_byte.h"
#include "core/view3d.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/kernel/space/space_types.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"

namespace kv {

namespace {

void ReplaceViewport(TGm3Viewport* viewport) {
  // Frees the viewport in use before its pointer is overwritten; passing null just ends the
  // perspective.
  if (Gm3ActiveViewport()) Gm3ViewportDone(Gm3ActiveViewport());
  Gm3.ActiveViewport = viewport;
  Gm3.PerspectiveOn = viewport != nullptr;
}

}  // namespace

void Gm3PlaneThroughThreePoints48(TGm3ViewPlane& plane, const double p1[3], const double p2[3], const double p3[3]) {
  const double a[3] = {p3[0] - p2[0], p3[1] - p2[1], p3[2] - p2[2]};
  const double b[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  const space::TVector n = space::Cross({a[0], a[1], a[2]}, {b[0], b[1], b[2]});
  plane.Normal[0] = n.x;
  plane.Normal[1] = n.y;
  plane.Normal[2] = n.z;
  // P3 satisfies the plane equation by this choice; a plane that passes through the origin gets
  // offset 0.
  plane.Offset = -(plane.Normal[0] * p3[0] + plane.Normal[1] * p3[1] + plane.Normal[2] * p3[2]);
}

TGm3Viewport* Gm3ViewportInit(const double eye[3]) {
  auto* v = new TGm3Viewport{};
  const double d = View3DPerspParam, cx = View3DPerspCentreX, cy = View3DPerspCentreY;
  v->Near = Real48Encode(-d);
  v->DepthScale = Real48Encode(-d * 0.001);
  v->CentreX = Real48Encode(cx);
  v->CentreY = Real48Encode(cy);
  for (int i = 0; i < 3; ++i) v->Eye[i] = eye[i];
  v->Step = Real48Encode(d * 0.005);
  double x0 = -1, x1 = 1, y0 = -1, y1 = 1;
  int32_t left = 0, top = 0, right = 1, bottom = 1;
  if (TKGRView* gr = GR()) {
    gr->GetWorldWindow(x0, x1, y0, y1);
    gr->GetViewportRect(left, top, right, bottom);
  }
  // A viewport without width or height gives scale 0 instead of a division by zero. A window from
  // -100 to 100 over pixels 0 to 800 gives 0.25, and with the centre at 0 an XOffset of -100, so
  // pixel 400 maps to 0.
  const double xs = right != left ? (x1 - x0) / (right - left) : 0;
  const double ys = bottom != top ? -(y1 - y0) / (bottom - top) : 0;
  v->XScale = static_cast<float>(xs);
  v->YScale = static_cast<float>(ys);
  v->XOffset = static_cast<float>(x0 - left * xs - cx);
  // The bottom row is the world window's y min (ys is negative), as the renderer maps pixels.
  v->YOffset = static_cast<float>(y0 - bottom * ys - cy);
  // The window two pixels larger on every side, about the centre, at depth -d.
  const double ex = 2 * std::fabs(xs), ey = 2 * std::fabs(ys);
  const double xmin = x0 - ex - cx, xmax = x1 + ex - cx, ymin = y0 - ey - cy, ymax = y1 + ey - cy;
  const double origin[3] = {0, 0, 0};
  // The order of the two corners decides which way a normal points. For a positive d all four face
  // into the pyramid: with xmin = -1, y from -1 to 1 and d = 2 the left normal is (4, 0, -2),
  // which is positive at (0, 0, -2). Swapping a pair would turn that side outward.
  const double corners[4][2][3] = {
      {{xmin, ymax, -d}, {xmin, ymin, -d}},  // left
      {{xmax, ymax, -d}, {xmin, ymax, -d}},  // top
      {{xmax, ymin, -d}, {xmax, ymax, -d}},  // right
      {{xmin, ymin, -d}, {xmax, ymin, -d}},  // bottom
  };
  for (int i = 0; i < 4; ++i) Gm3PlaneThroughThreePoints48(v->Sides[i], origin, corners[i][0], corners[i][1]);
  return v;
}

void Gm3ViewportDone(TGm3Viewport* viewport) { delete viewport; }

void Gm3SetPerspective(Real48 x, Real48 y, Real48 z, Real48 angle) {
  const double a = std::fabs(Real48Decode(angle));
  // Written as a negated range so that a NaN is turned away too.
  if (!(a >= 1 && a <= 179)) return;
  // Must come first: the distance below and Gm3ViewportInit both read the view's perspective
  // values.
  View3DSetPerspective(x, y, z, Real48Encode(a));
  Gm3.ViewDistance = View3DPerspParam;
  const double eye[3] = {Real48Decode(x), Real48Decode(y), Real48Decode(z)};
  ReplaceViewport(Gm3ViewportInit(eye));
}

void Gm3PerspectiveOff() {
  // Either flag alone is enough to go on; with both clear the matrix is not rebuilt.
  if (!Gm3.PerspectiveOn && !View3DPerspective) return;
  ReplaceViewport(nullptr);
  // The perspective matrix goes with the flag: the parallel view of the same angles.
  View3DPerspective = false;
  View3DBuildMatrix();
}

void Gm3PerspectiveRelease() { ReplaceViewport(nullptr); }

void Gm3PerspectStatement(int first) {
  if (first > Gm3.Args.Count) {
    ErrorByte = err::gm3::PointOrLineUndefined;
    return;
  }
  if (std::abs(Gm3.Args.TagAt(first)) == gm3word::Off) return Gm3PerspectiveOff();
  const bool point = std::abs(Gm3.Args.TagAt(first)) == gm3word::P3D && Gm3.Args.NumberAt(first) > 0;
  const bool angle = first + 1 <= Gm3.Args.Count && Gm3.Args.TagAt(first + 1) == gm3word::A;
  // The sign of the angle is dropped, so -60 counts as 60. A missing angle gives 0 and fails the
  // range test below.
  const double a = angle ? std::fabs(Gm3.Args.NumberAt(first + 1)) : 0;
  if (!point || !angle || !(a >= 1 && a <= 179)) {
    ErrorByte = err::gm3::PointOrLineUndefined;
    return;
  }
  TGm3Vec3 eye;
  if (!Gm3ReadPoint(Gm3RoundedAt(first), eye)) {
    ErrorByte = err::gm3::RecordMissing;  // the view stays as it was
    return;
  }
  Gm3SetPerspective(Real48Encode(eye.x), Real48Encode(eye.y), Real48Encode(eye.z), Real48Encode(a));
}

}  // namespace kv
