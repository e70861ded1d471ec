#pragma once
// The renderer's geometric front end: the scene's pixel rectangle and depth range, display
// vertices carried through the view transformation and classified against the view pyramid,
// and triangles clipped by its four side planes and handed out again as fans.
//
// The renderer takes the window's pixel mapping and the perspective viewport as plain values
// (`TKgmWindowMap`, `TKgmPerspective`), so that it draws into a buffer of its own and can be
// driven without a window.
#include <cstdint>

#include "core/homo_matrix.h"
#include "core/real48.h"

namespace kv {

// The graphics window's world-to-pixel mapping and viewport rectangle (pixels, inclusive).
struct TKgmWindowMap {
  double ScaleX = 1, OffsetX = 0, ScaleY = 1, OffsetY = 0;
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  // The world window, which the perspective rasters map pixels back through.
  double XMin = 0, XMax = 0, YMin = 0, YMax = 0;

  std::int32_t WorldToPixelX(double x) const;
  std::int32_t WorldToPixelY(double y) const;
};

struct TKgmSidePlane {
  double A, B, C, D;
};

// What the renderer reads of the perspective viewport.
struct TKgmPerspective {
  bool On = false;
  double Near = 0;                // the negative view distance, -d
  double CentreX = 0, CentreY = 0;
  TKgmSidePlane Sides[4] = {};    // left, top, right, bottom, through the eye
  double Step = 0;                // the near step, d / 200
  double ViewDistance = 0;        // d
};

struct TKgmViewSetup {
  TKgmWindowMap Window;
  TMat4 Matrix{};          // model to view space, row vectors
  TKgmPerspective Perspective;
};

#pragma pack(push, 1)
struct TGm3ShadeView {
  Real48 Front;
  std::uint8_t Empty;
  std::int32_t MaxX, MinX, MaxY, MinY;
  Real48 MinDepth, MaxDepth, DepthScale;
};

// The part of a display vertex that the rasterisers read: pixel position, then the attributes
// they interpolate.
struct TGm3ScreenVertex {
  std::int16_t PixelX, PixelY;
  std::int16_t Normal[3];
  std::int16_t TexU, TexV;
  float U, V;
};

struct TGm3DisplayVertex {
  double X, Y, Z;
  std::uint8_t ClipCode;
  double PlaneValue[4];
  std::uint8_t Kind;
  TGm3ScreenVertex Screen;
};

struct TGm3ClipPolygon {
  std::uint8_t Done;
  std::int32_t Count;
  std::int32_t Next;
  TGm3DisplayVertex Slot[12];
};
#pragma pack(pop)
static_assert(sizeof(TGm3ShadeView) == 6 + 1 + 16 + 18);
static_assert(sizeof(TGm3ScreenVertex) == 22);
static_assert(sizeof(TGm3DisplayVertex) == 80);

inline constexpr std::uint8_t kKgmVertexPosition = 2, kKgmVertexNormal = 5, kKgmVertexTextured = 7;
inline constexpr std::uint8_t kKgmClipBehindEye = 1;

void Gm3ShadeViewInit(TGm3ShadeView& view);
void Gm3ShadeViewDone(TGm3ShadeView& view);
void Gm3ShadeViewAddSegment(TGm3ShadeView& view, const TKgmWindowMap& window, const double p1[3], const double p2[3]);
// Clips the box to the viewport (parallel view) or takes the viewport (perspective view) and
// fixes the depth scale. A scene of no depth range gets depth 1500 for every point.
void Gm3ShadeViewSetup(TGm3ShadeView& view, const TKgmViewSetup& setup);
// 0 at the farthest depth of the scene, 3000 at the nearest.
std::int32_t Gm3DepthToInt(const TGm3ShadeView& view, double z);

// Vertex operations over the view setup; `view` is the shading view whose `Front` scales
// texture coordinates.
struct TKgmVertexContext {
  const TKgmViewSetup& Setup;
  const TGm3ShadeView& View;
};
void Gm3ViewTransformPoint(const TKgmVertexContext& c, TGm3DisplayVertex& v, const double p[3]);
void Gm3ViewTransformNormal(const TKgmVertexContext& c, TGm3DisplayVertex& v, const double p[3], const double n[3]);
void Gm3SetVertexNormalXY(const TKgmVertexContext& c, TGm3DisplayVertex& v, double nx, double ny);
void Gm3SetShadedVertex(const TKgmVertexContext& c, TGm3DisplayVertex& v, const double p[3], const double n[3],
                        double u, double tv);
void Gm3ClassifyVertex(const TKgmVertexContext& c, TGm3DisplayVertex& v, int firstPlane);
void Gm3ClipEdgeVertex(const TKgmVertexContext& c, TGm3DisplayVertex& out, const TGm3DisplayVertex& a,
                       const TGm3DisplayVertex& b, int plane);
// plane = normal and offset (n.p + d = 0) in model space, turned into view space in place.
void Gm3ViewTransformPlane(const TMat4& m, double plane[4]);

void Gm3ClipTriangle(const TKgmVertexContext& c, TGm3ClipPolygon& poly, const TGm3DisplayVertex& p1,
                     const TGm3DisplayVertex& p2, const TGm3DisplayVertex& p3);
void Gm3ClipNextVertices(TGm3ClipPolygon& poly, TGm3ScreenVertex*& s1, TGm3ScreenVertex*& s2, TGm3ScreenVertex*& s3);

}  // namespace kv
