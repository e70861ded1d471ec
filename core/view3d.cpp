/*
 * Turns two viewing angles, an eye point and a choice of vertical axis into one global view
 * matrix, then projects 3-D points through it and draws lines, markers and an axis cross. The
 * setters write View3D, and View3DBuildMatrix turns that state into View3DMatrix, which the
 * projection, pen and axis code read. The pen keeps its last point in globals, so a line depends
 * on the move or line before it. Interactive rotation changes the angles, rebuilds the matrix and
 * draws the cross in XOR mode, where a second identical draw erases the first. That makes the
 * order of drawing and rebuilding matter throughout.
 */
#include "core/view3d.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/error_byte.h"
#include "core/view3d_services.h"

namespace kv {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEyePlane = 1e-7;  // transformed z below this lies before the eye

// Stored, not computed: programs have always started from these figures.
constexpr TMat4 kInitialMatrix{{{-0.70710645, -0.4082481, 0.57735027, 0},
                                {0.70710645, -0.4082481, 0.57735027, 0},
                                {0, 0.8164962, 0.57735027, 0},
                                {0, 0, 0, 1}}};

// View3DMoveTo and View3DPoint read it straight after projecting, because the projected result no
// longer has the w and depth they need for the eye-plane test.
TVec4 lastHomog{};  // the transformed point of the last View3DProjectPoint

// View3DBuildMatrix uses the result minus one as an index into View3DAxisEnds, so the 1..3 range
// also keeps that access in bounds. A stored 0 or 7 gives 3.
uint8_t EffectiveMode() {
  const uint8_t m = View3D.AxisMode;
  return m >= 1 && m <= 3 ? m : 3;
}

// The segment through the line output procedure, when one is set.
void OutputSegment(double x1, double y1, double x2, double y2) {
  // Without a procedure the segment is dropped, but the callers still move the pen.
  if (LineOutputProc) LineOutputProc(x1, y1, x2, y2);
}

// A point far outside GR's window in the direction of (x, y).
void PushToEdge(double& x, double& y) {
  // The larger coordinate is scaled to ten times the longer window side and the other keeps its
  // proportion. With a 4 by 3 window, (0.5, 0.25) has m = 0.5 and f = 80, giving (40, 20). A point
  // almost at the origin has no usable direction and stays as it is.
  const double m = std::max(std::fabs(x), std::fabs(y));
  if (m <= kEyePlane || !View3DGR) return;
  double x0, x1, y0, y1;
  View3DGR->GetWorldWindow(x0, x1, y0, y1);
  const double f = 10 * std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)) / m;
  x *= f;
  y *= f;
}

// Dividing by the absolute value of w keeps the signs of x and y when w is negative: h = (2, 1, z,
// -4) with centre (10, 10) gives (10.5, 10.25). A w close to zero gives the centre itself instead
// of a huge quotient.
void ProjectHomog(const TVec4& h, double& x, double& y) {
  if (!View3DPerspective) {
    x = h[0];
    y = h[1];
  } else if (std::fabs(h[3]) < kEyePlane) {
    x = View3DPerspCentreX;
    y = View3DPerspCentreY;
  } else {
    x = h[0] / std::fabs(h[3]) + View3DPerspCentreX;
    y = h[1] / std::fabs(h[3]) + View3DPerspCentreY;
  }
}

TVec4 Transform(double x, double y, double z) {
  TVec4 h{{x, y, z, 1}};
  VecMulMat4(h, View3DMatrix, 4);
  return h;
}

void AxesViewport() {
  TView3DSurface& gr = *View3DGR;
  // The stored order is left, right, bottom, top, while SetViewport takes left, bottom, right,
  // top, hence the indices 0, 2, 1, 3.
  gr.SetViewport(Real48Decode(View3DAxesWindow[0]), Real48Decode(View3DAxesWindow[2]),
                 Real48Decode(View3DAxesWindow[1]), Real48Decode(View3DAxesWindow[3]));
  // The axis ends start out 20 units long, so 23 leaves a margin of 3 units for the labels at the
  // tips.
  gr.SetWindowKeepAspect(-23, -23, 23, 23);
  gr.SetTextHeight(4);
  gr.SetTextDirection(0);
  gr.SetLineStyle(1);
}

}  // namespace

View3DState View3D;
TMat4 View3DMatrix;
TMat4 View3DSavedMatrix;
double View3DThickness;
double View3DRotateStep;
bool View3DPerspective;
double View3DPerspCentreX, View3DPerspCentreY;
double View3DPerspParam;
TVec4 View3DAxisEnds[3];
TShortStr<1> View3DAxisLabels[3];
Real48 View3DAxesWindow[4];
TKTPointD2 View3DAxisTips[3];
TKTPointD3 View3DPenPoint;
TVec4 View3DPenHomog;
bool View3DPenVisible;
// Owned here: View3DReset releases it and sets it to null. A non-empty name makes
// View3DRotateByMouse run that sub after each turn instead of moving just the axis cross.
PLongStr KgrRedrawSubName = nullptr;

void View3DReset() {
  // The angles are about 35.26 and 45 degrees, which give a direction with three equal parts of
  // about 0.577, matching the third column of the stored matrix. The matrix is copied, not
  // rebuilt, so the two must be changed together.
  View3D = {0.61548, 0.7854, 0, 0, 0, 3};
  View3DMatrix = kInitialMatrix;
  View3DSavedMatrix = TMat4{};
  View3DThickness = 0;
  View3DRotateStep = 0.1;
  View3DPerspective = false;
  View3DPerspCentreX = View3DPerspCentreY = View3DPerspParam = 0;
  View3DAxisEnds[0] = TVec4{{20, 0, 0, 1}};
  View3DAxisEnds[1] = TVec4{{0, 20, 0, 1}};
  View3DAxisEnds[2] = TVec4{{0, 0, 20, 1}};
  View3DAxisLabels[0] = "x";
  View3DAxisLabels[1] = "y";
  View3DAxisLabels[2] = "z";
  View3DAxesWindow[0] = Real48Encode(0);
  View3DAxesWindow[1] = Real48Encode(0.3);
  View3DAxesWindow[2] = Real48Encode(0);
  View3DAxesWindow[3] = Real48Encode(0.3);
  for (auto& t : View3DAxisTips) t = {};
  View3DPenPoint = {};
  View3DPenHomog = TVec4{};
  View3DPenVisible = false;
  lastHomog = TVec4{};
  LongStrRelease(KgrRedrawSubName);
  KgrRedrawSubName = nullptr;
}

namespace {
// The starting values are in place before any module runs.
const bool initialised = (View3DReset(), true);
}  // namespace

// --- state ---

void View3DSetEye(double x, double y, double z) {
  // The matrix is not rebuilt here, so a new eye shows up at the next View3DBuildMatrix.
  View3D.EyeX = x;
  View3D.EyeY = y;
  View3D.EyeZ = z;
}

// Stored unchecked and without a rebuild; EffectiveMode sorts out odd values when the view is
// computed.
void View3DSetAxisMode(uint8_t mode) { View3D.AxisMode = mode; }

void View3DSetAngles(double a, double b) {
  View3D.Elevation = a * kPi / 180;
  View3D.Azimuth = b * kPi / 180;
  View3DBuildMatrix();
}

// Takes a target point, not a vector: the direction runs from the eye to (x, y, z), so the eye
// must be set first. The length does not affect the angles, so a difference too short to normalise
// is used as it is.
void View3DSetDirection(double x, double y, double z) {
  double dx = x - View3D.EyeX, dy = y - View3D.EyeY, dz = z - View3D.EyeZ;
  const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (len >= 1e-9) {
    dx /= len;
    dy /= len;
    dz /= len;
  }
  // (h, p) span the horizontal plane, u is the vertical part, q the azimuth's x.
  double h, p, u, q;
  switch (EffectiveMode()) {
    case 2:
      h = dx;
      if (std::fabs(dx) + std::fabs(dz) == 0) {
        dz = 1e-6;
        dx = dy < 0 ? -0.999 : 0.999;
      }
      p = dz, u = dy, q = dx;
      break;
    case 1:
      h = dy;
      if (std::fabs(dy) + std::fabs(dz) == 0) {
        dz = 1e-6;
        dy = dx < 0 ? -0.999 : 0.999;
      }
      p = dz, u = dx, q = dy;
      break;
    default:
      // With no horizontal part the azimuth would be undefined, so a small one is put in. h has
      // already taken the old dx, 0, so the elevation sees just 1e-6 while the azimuth sees 0.999.
      // A target straight above gives an elevation just under pi/2 and an azimuth of about 1e-6.
      h = dx;
      if (std::fabs(dx) + std::fabs(dy) == 0) {
        dy = 1e-6;
        dx = dz < 0 ? -0.999 : 0.999;
      }
      p = dy, u = dz, q = dx;
      break;
  }
  // Atan2Full gives no negative angles, so a target below the eye gets an elevation above 3pi/2:
  // horizontal 1 and vertical -1 give 7pi/4, with the same sine and cosine as -pi/4.
  View3D.Elevation = Atan2Full(std::sqrt(h * h + p * p), u);
  View3D.Azimuth = Atan2Full(q, p);
  View3DBuildMatrix();
}

void View3DGetState(View3DState& s) { s = View3D; }

// Compares the stored values exactly, so angles of 0 and 2pi differ, as do axis modes 0 and 3,
// although each pair gives the same view.
bool View3DSameState(const View3DState& s) {
  return s.AxisMode == View3D.AxisMode && s.Elevation == View3D.Elevation &&
         s.Azimuth == View3D.Azimuth && s.EyeX == View3D.EyeX && s.EyeY == View3D.EyeY &&
         s.EyeZ == View3D.EyeZ;
}

// Returns the eye and a point one unit from it in the direction of the angles. With eye (1, 2, 3),
// both angles 0 and mode 3 the point is (2, 2, 3). The distance once passed to View3DSetDirection
// is not kept. The switch must assign the axes as View3DBuildMatrix does.
void View3DGetAxes(double& tx, double& ty, double& tz, double& ex, double& ey, double& ez) {
  const double c1 = std::cos(View3D.Elevation) * std::cos(View3D.Azimuth);
  const double c2 = std::cos(View3D.Elevation) * std::sin(View3D.Azimuth);
  const double c3 = std::sin(View3D.Elevation);
  double d[3];
  switch (EffectiveMode()) {
    case 1: d[0] = c3, d[1] = c1, d[2] = c2; break;
    case 2: d[0] = c1, d[1] = c3, d[2] = c2; break;
    default: d[0] = c1, d[1] = c2, d[2] = c3; break;
  }
  ex = View3D.EyeX;
  ey = View3D.EyeY;
  ez = View3D.EyeZ;
  tx = ex + d[0];
  ty = ey + d[1];
  tz = ez + d[2];
}

void View3DSetWindow(double x1, double y1, double x2, double y2) {
  // Nothing is reported here: a value no 6-byte real holds leaves the window as it was.
  Real48 w[4];
  // The slots are filled as x1, x2, y1, y2 to match the left, right, bottom, top order of
  // View3DAxesWindow.
  if (Real48TryEncode(x1, w[0]) && Real48TryEncode(x2, w[1]) && Real48TryEncode(y1, w[2]) &&
      Real48TryEncode(y2, w[3]))
    for (int i = 0; i < 4; ++i) View3DAxesWindow[i] = w[i];
}

// The arguments come as x, y, the reverse of std::atan2. The arctangent covers half a turn, so the
// signs pick what to add: (-1, -1) gives pi/4 + pi = 5pi/4, and (1, -1) gives -pi/4 + 2pi = 7pi/4.
// The zero vector gives 0.
double Atan2Full(double x, double y) {
  if (x == 0) {
    if (y > 0) return kPi / 2;
    if (y < 0) return 3 * kPi / 2;
    return 0;
  }
  const double t = std::atan(y / x);
  if (y >= 0) return x >= 0 ? t : t + kPi;
  return x < 0 ? t + kPi : t + 2 * kPi;
}

// --- matrix ---

void View3DBuildMatrix() {
  const uint8_t mode = EffectiveMode();
  const double c1 = std::cos(View3D.Elevation) * std::cos(View3D.Azimuth);
  const double c2 = std::cos(View3D.Elevation) * std::sin(View3D.Azimuth);
  const double c3 = std::sin(View3D.Elevation);
  double p, q1, q2;
  switch (mode) {
    case 1: p = c3, q1 = c1, q2 = c2; break;
    case 2: p = c1, q1 = c3, q2 = c2; break;
    default: p = c1, q1 = c2, q2 = c3; break;
  }
  // (p, q1, q2) is a unit vector, and the two turns below carry it onto the depth axis. Scaled by
  // l, q1 and q2 are the sine and cosine of the first turn; p and l are those of the second. When
  // l is 0 the vector already lies in the plane of the second turn, and q1 = 1 keeps the first a
  // proper rotation.
  const double l = std::sqrt(q1 * q1 + q2 * q2);
  if (l == 0) {
    q1 = 1;
  } else {
    q1 /= l;
    q2 /= l;
  }

  TMat4& m = View3DMatrix;
  // Moves the eye to the origin first, so that the turns go round the eye.
  Mat4StandardView(m, 0, -View3D.EyeZ);
  m[3][0] = -View3D.EyeX;
  m[3][1] = -View3D.EyeY;

  TMat4 t;
  Mat4Identity(t);  // turn about x
  t[1][1] = q2, t[1][2] = q1, t[2][1] = -q1, t[2][2] = q2;
  Mat4Multiply(t, m);

  Mat4Identity(t);  // turn about y
  t[0][0] = l, t[0][2] = p, t[2][0] = -p, t[2][2] = l;
  Mat4Multiply(t, m);

  // Where the vertical axis points on the screen so far: the eye and the eye moved 20 units
  // up that axis, both through the matrix.
  TVec4 v{{View3D.EyeX, View3D.EyeY, View3D.EyeZ, 1}};
  TVec4 w = v;
  for (int i = 0; i < 3; ++i) w[i] += View3DAxisEnds[mode - 1][i];
  VecMulMat4(v, m, 4);
  VecMulMat4(w, m, 4);
  const double r = Atan2Full((w[0] - v[0]) / 20, (w[1] - v[1]) / 20);
  // Brings the angle r to pi/2, with the turn kept in 0..2pi: r = 0 turns by pi/2, r = pi by
  // 3pi/2.
  const double turn = r > kPi / 2 ? 5 * kPi / 2 - r : kPi / 2 - r;

  Mat4Identity(t);  // turn about the screen normal, vertical axis upright
  t[0][0] = std::cos(turn), t[0][1] = std::sin(turn);
  t[1][0] = -std::sin(turn), t[1][1] = std::cos(turn);
  Mat4Multiply(t, m);

  Mat4Identity(t);
  // Puts the eye back at its own x and y on the screen. Depth is not put back, so it stays
  // measured from the eye, which is what the tests against kEyePlane rely on.
  t[3][0] = View3D.EyeX, t[3][1] = View3D.EyeY;
  Mat4Multiply(t, m);
}

void Mat4StandardView(TMat4& m, uint8_t kind, double depth) {
  m = TMat4{};
  // Per kind: the columns that world x, y and z go to; world z takes the depth.
  static constexpr int kColumns[6][3] = {{0, 1, 2}, {1, 0, 2}, {0, 2, 1},
                                         {2, 0, 1}, {1, 2, 0}, {2, 1, 0}};
  // Kind 2, for instance, sends y to depth and z to screen y, with the offset in the screen y
  // column. A kind above 5 leaves just the corner 1, which sends every point to the origin.
  if (kind <= 5) {
    for (int row = 0; row < 3; ++row) m[row][kColumns[kind][row]] = 1;
    m[3][kColumns[kind][2]] = depth;
  }
  m[3][3] = 1;
}

// There is one saved matrix, not a stack: a second push before a pop overwrites the first. The
// product lands in the second argument of Mat4Multiply, so it is formed in a copy of m.
void View3DPushMatrix(const TMat4& m) {
  View3DSavedMatrix = View3DMatrix;
  TMat4 r = m;
  Mat4Multiply(View3DMatrix, r);
  View3DMatrix = r;
}

void View3DPopMatrix() { View3DMatrix = View3DSavedMatrix; }

// --- projection and pen ---

void View3DProject(TVec4& p, double& x, double& y) {
  // The caller's p is overwritten with the transformed point, and lastHomog is left alone.
  VecMulMat4(p, View3DMatrix, 4);
  ProjectHomog(p, x, y);
}

void View3DProjectPoint(const double p[3], double r[3]) {
  lastHomog = Transform(p[0], p[1], p[2]);
  ProjectHomog(lastHomog, r[0], r[1]);
  r[2] = lastHomog[2];
}

void View3DMoveTo(double x, double y, double z) {
  const double p[3] = {x, y, z};
  double r[3];
  View3DProjectPoint(p, r);
  View3DPenPoint = {r[0], r[1], r[2]};
  // Outside perspective these two keep their old values, so after switching perspective on, a move
  // must come before the first line.
  if (View3DPerspective) {
    View3DPenVisible = lastHomog[2] < kEyePlane;
    View3DPenHomog = lastHomog;
  }
}

void View3DLineTo(double x, double y, double z) {
  // Taken before the pen moves, since View3DMoveTo overwrites View3DPenPoint.
  double sx = View3DPenPoint.x, sy = View3DPenPoint.y;
  if (!View3DPerspective) {
    View3DMoveTo(x, y, z);
    OutputSegment(sx, sy, View3DPenPoint.x, View3DPenPoint.y);
    return;
  }
  // Clipped at the eye plane: the part behind the eye is replaced by a run out to the edge.
  const TVec4 h = Transform(x, y, z);
  const TVec4 old = View3DPenHomog;
  const bool visible = h[2] < kEyePlane;
  if (visible && View3DPenVisible) {
    ProjectHomog(h, View3DPenPoint.x, View3DPenPoint.y);
    View3DPenPoint.z = h[2];
    OutputSegment(sx, sy, View3DPenPoint.x, View3DPenPoint.y);
  } else if (!visible && View3DPenVisible) {
    // The share of the way from the old point to the new one at which depth reaches 0: depths -1
    // and 3 give t = 1/4.
    const double t = std::fabs(old[2]) / (std::fabs(h[2]) + std::fabs(old[2]));
    double cx = old[0] + (h[0] - old[0]) * t, cy = old[1] + (h[1] - old[1]) * t;
    PushToEdge(cx, cy);
    View3DPenPoint = {cx, cy, h[2]};
    OutputSegment(sx, sy, cx, cy);
  } else if (visible) {
    // Here the share runs from the new, visible point back to the old one: depths -3 (new) and 1
    // (old) give t = 3/4.
    const double t = std::fabs(h[2]) / (std::fabs(h[2]) + std::fabs(old[2]));
    sx = h[0] + (old[0] - h[0]) * t;
    sy = h[1] + (old[1] - h[1]) * t;
    PushToEdge(sx, sy);
    ProjectHomog(h, View3DPenPoint.x, View3DPenPoint.y);
    View3DPenPoint.z = h[2];
    OutputSegment(sx, sy, View3DPenPoint.x, View3DPenPoint.y);
  }
  // Updated in all four cases. With both ends behind the eye nothing is drawn and View3DPenPoint
  // stays, but the next segment must still be clipped from the true end point.
  View3DPenVisible = visible;
  View3DPenHomog = h;
}

void View3DLine(double x1, double y1, double z1, double x2, double y2, double z2) {
  View3DMoveTo(x1, y1, z1);
  View3DLineTo(x2, y2, z2);
}

void View3DLineXY(double x1, double y1, double x2, double y2) {
  View3DLine(x1, y1, 0, x2, y2, 0);
}

// Leaves the pen where it is, though lastHomog changes.
void View3DPoint(double x, double y, double z) {
  const double p[3] = {x, y, z};
  double r[3];
  View3DProjectPoint(p, r);
  if (!View3DGR) return;
  if (!View3DPerspective || lastHomog[2] < kEyePlane) View3DGR->DrawCrossMarker(r[0], r[1]);
}

void View3DPointXY(double x, double y) { View3DPoint(x, y, 0); }

// --- axes ---

void View3DSaveView(TView3DSavedView& saved) {
  if (!View3DGR) return;
  TView3DSurface& gr = *View3DGR;
  saved.ControlColor = gr.ControlColor();
  saved.LineStyle = gr.LineStyle();
  gr.GetWorldWindow(saved.XMin, saved.XMax, saved.YMin, saved.YMax);
  gr.GetViewportFractions(saved.Left, saved.Right, saved.Bottom, saved.Top);
  saved.TextHeight = gr.TextHeight();
  saved.TextDirection = gr.TextDirection();
  gr.GetTextPos(saved.TextX, saved.TextY);
  // Comes last because it changes the very settings just saved. GR stays in the corner viewport
  // until View3DRestoreView is called.
  AxesViewport();
}

void View3DRestoreView(const TView3DSavedView& saved) {
  if (!View3DGR) return;
  TView3DSurface& gr = *View3DGR;
  gr.SetWindow(saved.XMin, saved.YMin, saved.XMax, saved.YMax);
  gr.SetViewport(saved.Left, saved.Bottom, saved.Right, saved.Top);
  gr.SetTextHeight(saved.TextHeight);
  gr.SetTextDirection(saved.TextDirection);
  gr.SetTextPos(saved.TextX, saved.TextY);
  gr.SetLineStyle(saved.LineStyle);
}

void View3DDrawAxes() {
  if (!View3DGR) return;
  for (int i = 0; i < 3; ++i) {
    TVec4 e = View3DAxisEnds[i];
    VecMulMat4(e, View3DMatrix, 3);
    // Snaps a nearly upright axis to exactly upright: an x of 0.00003 becomes 0.
    const double x = std::fabs(e[0]) < 0.0001 ? 0 : e[0];
    View3DAxisTips[i] = {x, e[1]};
    View3DGR->DrawSegment(0, 0, x, e[1]);
    View3DGR->SetTextPos(x, e[1]);
    View3DGR->VectorTextOut(View3DAxisLabels[i].View());
  }
}

void View3DRedrawAxes() {
  TView3DSavedView saved;
  View3DSaveView(saved);
  View3DDrawAxes();
  View3DRestoreView(saved);
}

// Toggles the cross: the first call draws it, and a second with the same matrix removes it.
void View3DShowAxes() {
  if (!View3DGR) return;
  AxesViewport();
  View3DGR->SetXorMode();
  View3DDrawAxes();
}

// Expects XOR mode and the cross on screen. The first draw erases it and so must use the matrix it
// was drawn with; rebuilding earlier would leave the old cross behind.
void View3DUpdateAxes() {
  View3DDrawAxes();
  View3DBuildMatrix();
  View3DDrawAxes();
}

// --- interactive rotation ---

namespace {

// Angle change for a mouse movement of `delta` pixels over an extent of `size` pixels.
double MouseTurn(int32_t delta, int32_t size, double per) {
  if (delta == 0 || size == 0) return 0;  // a zero-sized view would give no number
  // A move of 14 pixels over 700 with per = 70 and a step of 0.1 turns by 14 * 0.1 / 10 = 0.14
  // radians.
  return delta * View3DRotateStep / (size / per);
}

void RotateWithRedraw(TView3DSurface& gr, TView3DToolkit& tk, const TView3DSavedView& saved) {
  TKeyboardMouse& in = tk.Input();
  int32_t refX = in.MouseX(), refY = in.MouseY();
  do {
    in.MouseClicked();
    const int32_t dx = in.MouseX() - refX, dy = in.MouseY() - refY;
    const double da = MouseTurn(dx, gr.Width(), 70), de = MouseTurn(dy, gr.Height(), 35);
    if (da != 0 || de != 0) {
      View3D.Azimuth -= da;
      View3D.Elevation += de;
      // The reference moves on after each applied turn, so the next difference counts just the new
      // movement.
      refX = in.MouseX();
      refY = in.MouseY();
      View3DBuildMatrix();
      gr.LockScreen();
      // The sub must draw in copy mode and in the user's own window, not in XOR mode inside the
      // corner viewport, so both are put back before it runs.
      gr.SetCopyMode();
      View3DRestoreView(saved);
      tk.RunSubByName(LongStrView(KgrRedrawSubName));
      gr.UnlockScreen();
      gr.Paint();
      View3DShowAxes();
      // An error during the redraw ends the rotation, yet the steps after the loop still erase the
      // cross and restore the view.
      if (ErrorByte != 0) break;
    }
  } while (in.MouseDown() && !tk.WorkEnded());
  View3DShowAxes();
  gr.SetCopyMode();
  View3DRestoreView(saved);
}

void RotateInteractively(TView3DSurface& gr, TView3DToolkit& tk, const TView3DSavedView& saved) {
  TKeyboardMouse& in = tk.Input();
  // Kept for cancelling. It holds the angles, eye and axis mode, but not View3DRotateStep, so step
  // changes outlast a cancel.
  const View3DState start = View3D;
  View3DBuildMatrix();
  const bool mouse = in.MouseEnabled();
  int32_t savedX = 0, savedY = 0, refX = 0, refY = 0;
  if (mouse) {
    savedX = in.MouseX();
    savedY = in.MouseY();
    in.HidePointer();
    // Starting from the middle leaves room to move in every direction. The reference is read back
    // after the move, so the jump itself does not count as a turn.
    in.SetMousePos(gr.Left() + gr.Width() / 2, gr.Top() + gr.Height() / 2);
    refX = in.MouseX();
    refY = in.MouseY();
  }
  uint8_t kind = 0, code = 0;
  for (;;) {
    // With the work ended no key or click can come: the turn so far stays, as after Enter.
    if (tk.WorkEnded()) {
      kind = 2;
      break;
    }
    if (mouse) {
      in.MouseClicked();
      const int32_t dx = in.MouseX() - refX, dy = in.MouseY() - refY;
      const double da = MouseTurn(dx, in.DisplayClientWidth(), 70);
      const double de = MouseTurn(dy, in.DisplayClientHeight(), 35);
      if (da != 0 || de != 0) {
        View3D.Azimuth -= da;
        View3D.Elevation += de;
        refX = in.MouseX();
        refY = in.MouseY();
        View3DUpdateAxes();
      }
    }
    const bool key = in.KeyPressed();
    if (!key && !in.MouseDown()) continue;
    if (key) {
      in.ReadKey(kind, code);
      if (kind == 3) {
        const double step = View3DRotateStep;
        bool turned = true;
        switch (code) {
          case 72: View3D.Elevation -= step; break;
          case 80: View3D.Elevation += step; break;
          case 75: View3D.Azimuth -= step; break;
          case 77: View3D.Azimuth += step; break;
          default: turned = false; break;
        }
        if (turned) View3DUpdateAxes();
      } else if (kind == 0) {
        // Doubles or halves the step for later keys and for mouse movement too, since MouseTurn
        // uses the same value: 0.1 becomes 0.2 or 0.05.
        if (code == '+') View3DRotateStep *= 2;
        if (code == '-') View3DRotateStep /= 2;
      }
    } else {
      // An odd result keeps the turn (2), an even one cancels it (1), the same two endings a key
      // can give.
      kind = in.WaitMouseClick() % 2 ? 2 : 1;
    }
    if (kind == 1 || kind == 2) break;
  }
  // Erases the cross, so it must run while XOR mode and the matrix of the last draw still hold,
  // before the cancel below rebuilds the matrix.
  View3DDrawAxes();
  gr.SetCopyMode();
  View3DRestoreView(saved);
  if (mouse) {
    in.SetMousePos(savedX, savedY);
    in.ShowPointer();
  }
  if (kind == 1) {
    View3D = start;
    View3DBuildMatrix();
  }
}

}  // namespace

void View3DRotateByMouse() {
  // Cleared first, because a value left from earlier would stop RotateWithRedraw after its first
  // redraw.
  ErrorByte = 0;
  if (!View3DGR || !View3DToolkit) return;
  TView3DSavedView saved;
  View3DSaveView(saved);
  View3DGR->SetXorMode();
  View3DDrawAxes();
  if (LongStrLength(KgrRedrawSubName) > 0)
    RotateWithRedraw(*View3DGR, *View3DToolkit, saved);
  else
    RotateInteractively(*View3DGR, *View3DToolkit, saved);
}

}  // namespace kv
