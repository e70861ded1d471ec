/*
 * Turns scene geometry into the values the rasterisers read. After Gm3ShadeViewInit, the segments
 * added gather a pixel box and depth range, from which Gm3ShadeViewSetup fixes the limits, Front
 * and the depth scale; depth conversion and textured vertices need these. Vertices are
 * transformed, classified against the side planes and projected only if no clip bit is set.
 * Gm3ClipTriangle cuts by one plane after another from the stored plane values, and
 * Gm3ClipNextVertices hands the polygon out as a fan.
 */
#include "geometry/solids/render/shade_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kv {
namespace {

constexpr std::int32_t kPixelLimit = 32767 * 2;

// NaN would pass both limit tests and make the cast undefined, so it is caught first. In the
// default rounding mode halves go to the even pixel: 2.5 gives 2, 3.5 gives 4.
std::int32_t ToPixel(double v) {
  if (std::isnan(v)) return 0;
  if (v > kPixelLimit) return kPixelLimit;
  if (v < -kPixelLimit) return -kPixelLimit;
  return static_cast<std::int32_t>(std::nearbyint(v));
}

double R48(const Real48& r) { return Real48Decode(r); }
Real48 ToR48(double v) { return Real48Encode(v); }

std::int16_t Round16(double v) {
  const double r = std::round(v);
  return static_cast<std::int16_t>(std::clamp(r, -32768.0, 32767.0));
}

void AddPoint(TGm3ShadeView& view, const TKgmWindowMap& window, const double p[3]) {
  const std::int32_t px = window.WorldToPixelX(p[0]), py = window.WorldToPixelY(p[1]);
  // The else is enough because the box already holds a first point, so its minimum never exceeds
  // its maximum.
  if (px < view.MinX) view.MinX = px;
  else if (px > view.MaxX) view.MaxX = px;
  if (py < view.MinY) view.MinY = py;
  else if (py > view.MaxY) view.MaxY = py;
  const double z = Through48(p[2]);
  if (z < R48(view.MinDepth)) view.MinDepth = ToR48(z);
  else if (z > R48(view.MaxDepth)) view.MaxDepth = ToR48(z);
}

// Exactly 0 counts as outside here, though it sets no bit in ClipCode.
bool Inside(const TGm3DisplayVertex& v, int k) { return v.PlaneValue[k - 1] > 0; }

}  // namespace

std::int32_t TKgmWindowMap::WorldToPixelX(double x) const { return ToPixel(x * ScaleX + OffsetX); }
std::int32_t TKgmWindowMap::WorldToPixelY(double y) const {
  // Flips the axis: with Top 0 and Bottom 479, a mapped y of 100 lands on row 379.
  return ToPixel(static_cast<double>(Top) + Bottom - (y * ScaleY + OffsetY));
}

void Gm3ShadeViewInit(TGm3ShadeView& view) {
  std::memset(&view, 0, sizeof view);
  view.Empty = 1;
}

void Gm3ShadeViewDone(TGm3ShadeView&) {}

void Gm3ShadeViewAddSegment(TGm3ShadeView& view, const TKgmWindowMap& window, const double p1[3], const double p2[3]) {
  if (view.Empty) {
    view.MinX = view.MaxX = window.WorldToPixelX(p1[0]);
    view.MinY = view.MaxY = window.WorldToPixelY(p1[1]);
    view.MinDepth = view.MaxDepth = ToR48(p1[2]);
    view.Empty = 0;
  }
  AddPoint(view, window, p1);
  AddPoint(view, window, p2);
}

// Call once per gathered box: in perspective a second call would divide the depths by the view
// distance again.
void Gm3ShadeViewSetup(TGm3ShadeView& view, const TKgmViewSetup& setup) {
  const TKgmWindowMap& w = setup.Window;
  if (setup.Perspective.On) {
    if (R48(view.MaxDepth) > 0) view.MaxDepth = ToR48(0);
    // The nearest scene depth, but at least Step in front of the eye, taken before MaxDepth is
    // divided below. Times 10000, it turns a texture coordinate of 1 into 10000 at that depth and
    // 5000 at twice the distance.
    double front = -setup.Perspective.Step;
    if (R48(view.MaxDepth) < front) front = R48(view.MaxDepth);
    view.Front = ToR48(front * 10000);
    const double d = Through48(setup.Perspective.ViewDistance);
    view.MinDepth = ToR48(R48(view.MinDepth) / d);
    view.MaxDepth = ToR48(R48(view.MaxDepth) / d);
    view.MaxX = w.Right;
    view.MinX = w.Left;
    view.MaxY = w.Bottom;
    view.MinY = w.Top;
  } else {
    // The view is packed: its fields are read by value.
    const std::int32_t maxX = view.MaxX, minX = view.MinX, maxY = view.MaxY, minY = view.MinY;
    view.MaxX = std::min(maxX, w.Right);
    view.MinX = std::max(minX, w.Left);
    view.MaxY = std::min(maxY, w.Bottom);
    view.MinY = std::max(minY, w.Top);
    // The shading rasters start right of MinX, so the box gains a column there.
    if (view.MinX > 0) --view.MinX;
    if (view.MaxY < w.Bottom) ++view.MaxY;
    if (view.MinY > w.Top) --view.MinY;
  }
  const double range = R48(view.MaxDepth) - R48(view.MinDepth);
  // A scene without depth (a face seen head-on in a parallel view): every point halfway.
  view.DepthScale = ToR48(range > 0 ? 3000 / range : 0);
}

// Depths from -400 to -100 give scale 10, so -250 becomes 1500. In perspective z must already be
// divided by the view distance, as MinDepth is; the result is not clamped.
std::int32_t Gm3DepthToInt(const TGm3ShadeView& view, double z) {
  const double scale = R48(view.DepthScale);
  if (scale == 0) return 1500;
  return static_cast<std::int32_t>(std::round((Through48(z) - R48(view.MinDepth)) * scale));
}

void Gm3ViewTransformPoint(const TKgmVertexContext& c, TGm3DisplayVertex& v, const double p[3]) {
  const TMat4& m = c.Setup.Matrix;
  v.Kind = kKgmVertexPosition;
  double out[3];
  for (int i = 0; i < 3; ++i) out[i] = p[0] * m[0][i] + p[1] * m[1][i] + p[2] * m[2][i] + m[3][i];
  v.X = out[0];
  v.Y = out[1];
  v.Z = out[2];
  Gm3ClassifyVertex(c, v, 1);
}

void Gm3ViewTransformNormal(const TKgmVertexContext& c, TGm3DisplayVertex& v, const double p[3], const double n[3]) {
  Gm3ViewTransformPoint(c, v, p);
  v.Kind = kKgmVertexNormal;
  const TMat4& m = c.Setup.Matrix;
  // A direction is not translated, so row 3 stays out; a component of 1 is stored as 1000.
  for (int i = 0; i < 3; ++i) {
    double sum = 0;
    for (int j = 0; j < 3; ++j) sum = Through48(sum + n[j] * m[j][i]);
    v.Screen.Normal[i] = Round16(1000 * sum);
  }
}

void Gm3SetVertexNormalXY(const TKgmVertexContext& c, TGm3DisplayVertex& v, double nx, double ny) {
  v.Kind = kKgmVertexNormal;
  const TMat4& m = c.Setup.Matrix;
  nx = Through48(nx);
  ny = Through48(ny);
  for (int i = 0; i < 3; ++i) v.Screen.Normal[i] = Round16(1000 * Through48(nx * m[0][i] + ny * m[1][i]));
}

void Gm3SetShadedVertex(const TKgmVertexContext& c, TGm3DisplayVertex& v, const double p[3], const double n[3],
                        double u, double tv) {
  Gm3ViewTransformNormal(c, v, p, n);
  // Kind was still position during classification, which therefore left TexU and TexV alone; they
  // are set below. U and V stay undivided for clipping to interpolate.
  v.Kind = kKgmVertexTextured;
  const double w = R48(c.View.Front) / v.Z;
  v.Screen.U = static_cast<float>(u);
  v.Screen.V = static_cast<float>(tv);
  v.Screen.TexU = Round16(Through48(u) * w);
  v.Screen.TexV = Round16(Through48(tv) * w);
}

// Plane k sets bit k, so plane 3 adds 8. Planes before firstPlane are not tested and keep their
// old values.
void Gm3ClassifyVertex(const TKgmVertexContext& c, TGm3DisplayVertex& v, int firstPlane) {
  const TKgmPerspective& p = c.Setup.Perspective;
  v.ClipCode = 0;
  if (v.Z >= 0) v.ClipCode |= kKgmClipBehindEye;
  for (int k = firstPlane; k <= 4; ++k) {
    const TKgmSidePlane& s = p.Sides[k - 1];
    double value = Through48(s.A * v.X);
    value = Through48(value + s.B * v.Y);
    value = Through48(value + s.C * v.Z);
    value = Through48(value + s.D);
    v.PlaneValue[k - 1] = value;
    if (value < 0) v.ClipCode |= static_cast<std::uint8_t>(1u << k);
  }
  // Clipped vertices get no new pixel position. Past this return Z is negative, so the division
  // works: Near -500 and Z -1000 give s = 0.5.
  if (v.ClipCode != 0) return;
  const double s = p.Near / v.Z;
  v.Screen.PixelX = static_cast<std::int16_t>(c.Setup.Window.WorldToPixelX(s * v.X + p.CentreX));
  v.Screen.PixelY = static_cast<std::int16_t>(c.Setup.Window.WorldToPixelY(s * v.Y + p.CentreY));
  if (v.Kind == kKgmVertexTextured) {
    const double w = R48(c.View.Front) / v.Z;
    v.Screen.TexU = Round16(w * v.Screen.U);
    v.Screen.TexV = Round16(w * v.Screen.V);
  }
}

void Gm3ClipEdgeVertex(const TKgmVertexContext& c, TGm3DisplayVertex& out, const TGm3DisplayVertex& a,
                       const TGm3DisplayVertex& b, int k) {
  // The ends lie on different sides, so the divisor is not 0; values 3 and -1 give t = 0.75. Kind
  // must already be set in out, as it selects the attributes interpolated.
  const double t = Through48(a.PlaneValue[k - 1] / (a.PlaneValue[k - 1] - b.PlaneValue[k - 1]));
  out.X = a.X + t * (b.X - a.X);
  out.Y = a.Y + t * (b.Y - a.Y);
  out.Z = a.Z + t * (b.Z - a.Z);
  if (out.Kind > 3)
    for (int i = 0; i < 3; ++i)
      out.Screen.Normal[i] =
          static_cast<std::int16_t>(a.Screen.Normal[i] + Round16(t * (b.Screen.Normal[i] - a.Screen.Normal[i])));
  if (out.Kind > 5) {
    out.Screen.U = static_cast<float>(a.Screen.U + t * (b.Screen.U - a.Screen.U));
    out.Screen.V = static_cast<float>(a.Screen.V + t * (b.Screen.V - a.Screen.V));
  }
  Gm3ClassifyVertex(c, out, k + 1);
}

// Assumes the upper 3x3 part is a rotation. Plane (0, 0, 1, 0) moved by -500 along z gets offset
// 500, so its points at z = -500 still give 0.
void Gm3ViewTransformPlane(const TMat4& m, double plane[4]) {
  const double offset = Through48(plane[3]);
  double n[3];
  for (int i = 0; i < 3; ++i) n[i] = plane[0] * m[0][i] + plane[1] * m[1][i] + plane[2] * m[2][i];
  double d = offset;
  for (int i = 0; i < 3; ++i) d -= m[3][i] * n[i];
  plane[0] = n[0];
  plane[1] = n[1];
  plane[2] = n[2];
  plane[3] = d;
}

void Gm3ClipTriangle(const TKgmVertexContext& c, TGm3ClipPolygon& poly, const TGm3DisplayVertex& p1,
                     const TGm3DisplayVertex& p2, const TGm3DisplayVertex& p3) {
  poly.Done = 0;
  poly.Count = 3;
  poly.Slot[1] = p1;
  poly.Slot[2] = p2;
  poly.Slot[3] = p3;
  for (int k = 1; k <= 4 && poly.Count > 0; ++k) {
    // The polygon with the crossings put in before the vertex that ends their edge.
    TGm3DisplayVertex work[12];
    int count = 0, first = 0, second = 0;
    int prev = poly.Count;
    for (int j = 1; j <= poly.Count; prev = j, ++j) {
      if (second == 0 && Inside(poly.Slot[prev], k) != Inside(poly.Slot[j], k) && count < 10) {
        TGm3DisplayVertex& cut = work[++count];
        // The copy supplies Kind; the position and attributes are then overwritten.
        cut = poly.Slot[j];
        Gm3ClipEdgeVertex(c, cut, poly.Slot[prev], poly.Slot[j], k);
        (first == 0 ? first : second) = count;
      }
      if (count < 11) work[++count] = poly.Slot[j];
    }
    if (first == 0) {
      if (!Inside(poly.Slot[1], k)) poly.Count = 0;
      continue;
    }
    // A crossing is always followed by the vertex that ends its edge, so the run between the
    // two crossings is not empty and lies wholly on one side.
    int n = 0;
    // With only vertex 1 outside, work holds cut, 1, cut, 2, 3; the run between the cuts is
    // dropped and four vertices remain.
    if (Inside(work[first + 1], k)) {
      for (int i = first; i <= second; ++i) poly.Slot[++n] = work[i];
    } else {
      for (int i = 1; i <= first; ++i) poly.Slot[++n] = work[i];
      for (int i = second; i <= count; ++i) poly.Slot[++n] = work[i];
    }
    poly.Count = n;
  }
  poly.Done = (poly.Count < 3 || poly.Slot[1].Z > 0) ? 1 : 0;
  poly.Next = 3;
}

// Test Done before each call. Four vertices give 1, 2, 3 and then 1, 3, 4, after which Next is 5
// and Done is set. The pointers lead into poly itself.
void Gm3ClipNextVertices(TGm3ClipPolygon& poly, TGm3ScreenVertex*& s1, TGm3ScreenVertex*& s2, TGm3ScreenVertex*& s3) {
  s1 = &poly.Slot[1].Screen;
  s2 = &poly.Slot[poly.Next - 1].Screen;
  s3 = &poly.Slot[poly.Next].Screen;
  ++poly.Next;
  poly.Done = poly.Next > poly.Count ? 1 : 0;
}

}  // namespace kv
