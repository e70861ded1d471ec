#pragma once
// PERSPECT: the 3-D view's central perspective from an eye point with a view angle, and the
// perspective viewport that the shading and hidden-line code clips against (the view pyramid)
// and maps pixels through. One viewport exists from a perspective set to PERSPECT OFF or the
// next one; the module state names it.
#include "core/real48.h"
#include "geometry/gm3/gm3_records.h"
#include "geometry/gm3/gm3_state.h"

namespace kv {

#pragma pack(push, 1)
struct TGm3ViewPlane {
  double Normal[3];
  double Offset;
};
struct TGm3Viewport {
  Real48 Near;        // -d
  Real48 DepthScale;  // -d / 1000
  Real48 CentreX, CentreY;
  TGm3ViewPlane Sides[4];  // left, top, right, bottom, through the eye
  double Eye[3];
  Real48 Step;             // d / 200
  float XScale, YScale;    // world units per pixel
  float XOffset, YOffset;
};
#pragma pack(pop)
static_assert(sizeof(TGm3Viewport) == 24 + 128 + 24 + 6 + 16);

void Gm3PerspectStatement(int first);
// Perspective from (x, y, z) with the view angle `angle` in degrees; an angle outside 1..179
// changes nothing.
void Gm3SetPerspective(Real48 x, Real48 y, Real48 z, Real48 angle);
// Ends the perspective: the viewport goes and the view is parallel again.
void Gm3PerspectiveOff();
// The viewport freed and the module's perspective flag cleared, the view left as it is
// (module start and end).
void Gm3PerspectiveRelease();

TGm3Viewport* Gm3ViewportInit(const double eye[3]);
void Gm3ViewportDone(TGm3Viewport* viewport);
// n := (P3 - P2) x (P2 - P1), offset := -n P3 (not normalised).
void Gm3PlaneThroughThreePoints48(TGm3ViewPlane& plane, const double p1[3], const double p2[3], const double p3[3]);

inline TGm3Viewport* Gm3ActiveViewport() { return static_cast<TGm3Viewport*>(Gm3.ActiveViewport); }
inline bool Gm3PerspectiveOn() { return Gm3.PerspectiveOn; }
inline double Gm3ViewDistance() { return Gm3.ViewDistance; }

}  // namespace kv
