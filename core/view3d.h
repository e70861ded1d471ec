#pragma once
// The one global 3-D view of the run-time: two viewing angles, an eye point and the world axis
// that stands vertical on the screen give the view matrix (row vectors: world (x, y, z, 1)
// becomes screen x, screen y, depth, w). A pen projects 3-D points and draws through
// LineOutputProc; a small axis cross is drawn in a corner viewport of GR.
//
// An axis mode outside 1..3 is taken as 3 wherever the view is computed, so the matrix and the
// axes stay defined whatever a caller stored.
#include <cstdint>

#include "core/homo_matrix.h"
#include "core/kt_defs.h"
#include "core/long_string.h"
#include "core/real48.h"
#include "core/short_string.h"

namespace kv {

struct View3DState {
  double Elevation;  // radians
  double Azimuth;    // radians
  double EyeX, EyeY, EyeZ;
  uint8_t AxisMode;  // 1 x, 2 y, 3 z is vertical
};

// What View3DSaveView keeps of GR.
struct TView3DSavedView {
  uint32_t ControlColor = 0;
  int32_t LineStyle = 0;
  double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
  double Left = 0, Right = 0, Bottom = 0, Top = 0;
  double TextHeight = 0, TextDirection = 0;
  double TextX = 0, TextY = 0;
};

extern View3DState View3D;
extern TMat4 View3DMatrix;
extern TMat4 View3DSavedMatrix;
extern double View3DThickness;
extern double View3DRotateStep;
extern bool View3DPerspective;
extern double View3DPerspCentreX, View3DPerspCentreY;
extern double View3DPerspParam;  // kept for the GM3 perspective statement
extern TVec4 View3DAxisEnds[3];
extern TShortStr<1> View3DAxisLabels[3];
extern Real48 View3DAxesWindow[4];  // left, right, bottom, top
extern TKTPointD2 View3DAxisTips[3];     // projected axis ends as last drawn
extern TKTPointD3 View3DPenPoint;        // screen x, screen y, depth
extern TVec4 View3DPenHomog;
extern bool View3DPenVisible;
extern PLongStr KgrRedrawSubName;

// Puts every global of the view back to its starting value (the stored initial matrix).
void View3DReset();

// State.
void View3DSetEye(double x, double y, double z);
void View3DSetAxisMode(uint8_t mode);
void View3DSetAngles(double a, double b);  // degrees
void View3DSetDirection(double x, double y, double z);
void View3DGetState(View3DState& s);
bool View3DSameState(const View3DState& s);
void View3DGetAxes(double& tx, double& ty, double& tz, double& ex, double& ey, double& ez);
void View3DSetWindow(double x1, double y1, double x2, double y2);
// Central perspective from the eye (x, y, z) with the view angle a (degrees) over GR's world
// window; the angle is not checked. The view matrix keeps its rotation until the next rebuild.
void View3DSetPerspective(Real48 x, Real48 y, Real48 z, Real48 a);
// How the window toolkit's graphic views set their perspective: View3DSetPerspective until the
// 3-D module puts in its own, which also makes its perspective viewport.
extern void (*View3DPerspectiveSetter)(Real48 x, Real48 y, Real48 z, Real48 a);
// Angle of the vector (x, y) in [0, 2pi).
double Atan2Full(double x, double y);

// Matrix.
void View3DBuildMatrix();
void Mat4StandardView(TMat4& m, uint8_t kind, double depth);
void View3DPushMatrix(const TMat4& m);
void View3DPopMatrix();

// Projection and pen.
void View3DProject(TVec4& p, double& x, double& y);
void View3DProjectPoint(const double p[3], double r[3]);
void View3DMoveTo(double x, double y, double z);
void View3DLineTo(double x, double y, double z);
void View3DLine(double x1, double y1, double z1, double x2, double y2, double z2);
void View3DLineXY(double x1, double y1, double x2, double y2);
void View3DPoint(double x, double y, double z);
void View3DPointXY(double x, double y);

// Axes and rotation.
void View3DSaveView(TView3DSavedView& saved);
void View3DRestoreView(const TView3DSavedView& saved);
void View3DDrawAxes();
void View3DRedrawAxes();
void View3DShowAxes();
void View3DUpdateAxes();
void View3DRotateByMouse();

}  // namespace kv
