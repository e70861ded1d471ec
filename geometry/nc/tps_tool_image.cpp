#include "geometry/nc/tps_tool_image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/view3d.h"
#include "core/view3d_curves.h"
#include "core/view3d_services.h"
#include "geometry/gm3/gm3_outlines.h"
#include "geometry/gm3/gm3_vectors.h"
#include "geometry/nc/tps_capture.h"
#include "geometry/nc/tps_display.h"
#include "geometry/nc/tps_state.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/module_table.h"

namespace kv {

namespace {

constexpr int kMostCornerSteps = kTpsCornerPoints - 1;

void SetPoint(TTpsProfilePoint& p, double rho, double h) {
  p.Rho.Set(rho);
  p.H.Set(h);
}

// The standard view the tool stands in for each display axis order, and the axis it turns
// about (1 x, 2 y, 3 z).
uint8_t StandardView(uint8_t order) { return order == 3 ? 4 : order == 4 ? 3 : 0; }
int ToolAxis(uint8_t order) { return order == 3 ? 1 : order == 4 ? 2 : 3; }

// The frame of the tool at `depth` along its axis: in multi-axis output that of the tool axis
// of the last point, else the standard view of the display order.
void ToolFrame(TMat4& m, double depth) {
  const TTpsState& s = Tps();
  if (!s.MultiAxis) {
    Mat4StandardView(m, StandardView(s.AxisOrder), depth);
    return;
  }
  TGm3Vec3 a{s.ToolAxis[0], s.ToolAxis[1], s.ToolAxis[2]};
  const double n = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  a = n > 1e-12 ? TGm3Vec3{a.x / n, a.y / n, a.z / n} : TGm3Vec3{0, 0, 1};
  Gm3MatrixFromDirection(a, m);
  m[3][0] = depth * a.x;
  m[3][1] = depth * a.y;
  m[3][2] = depth * a.z;
}

void PushToolFrame(double depth) {
  TMat4 m;
  ToolFrame(m, depth);
  View3DPushMatrix(m);
}

// The corner points joined by straight lines in 8 half-planes through the tool axis.
void DrawCorner() {
  const TTpsState& s = Tps();
  const TTpsToolProfile& p = s.ToolProfile;
  TMat4 frame;
  ToolFrame(frame, 0);
  for (int k = 1; k <= 8; ++k) {
    TMat4 turn, m = frame;
    if (s.MultiAxis) {
      // About the tool's own axis, then into its frame.
      Gm3AxisRotation(m, 3, k * std::numbers::pi / 4);
      Mat4Multiply(frame, m);
    } else {
      Gm3AxisRotation(turn, ToolAxis(s.AxisOrder), k * std::numbers::pi / 4);
      Mat4Multiply(turn, m);  // frame, then the turn about the axis
    }
    View3DPushMatrix(m);
    for (int i = 0; i <= p.N; ++i) {
      const double rho = p.Q[i].Rho.Get(), h = p.Q[i].H.Get();
      if (i == 0) View3DMoveTo(rho, 0, h);
      else View3DLineTo(rho, 0, h);
    }
    View3DPopMatrix();
  }
}

void DrawWireframe() {
  const TTpsState& s = Tps();
  const TTpsToolProfile& p = s.ToolProfile;
  const double r = s.ToolCornerRadius.Get();
  const double kept = View3DThickness;
  PushToolFrame(p.P[1].H.Get());
  if (s.ToolOutline) {
    // A tool defined by a contour: its elements extruded over the tool's length.
    View3DThickness = s.ToolLength.Get();
    View3DContour(s.OutlineFirst, s.OutlineLast);
    View3DPopMatrix();
    View3DThickness = kept;
    return;
  }
  if (s.ToolAngle.Get() > 0) {
    Gm3DrawConeOutline(p.P[2].H.Get() - p.P[1].H.Get(), p.P[1].Rho.Get(), p.P[2].Rho.Get(), 0, 0);
  } else {
    View3DThickness = s.ToolLength.Get();
    View3DCircle(0, 0, p.P[1].Rho.Get());
  }
  View3DPopMatrix();
  View3DThickness = kept;
  if (r > 0) {
    View3DThickness = 0;
    if (p.P[0].Rho.Get() > 0) {
      PushToolFrame(0);
      View3DCircle(0, 0, p.P[0].Rho.Get());
      View3DPopMatrix();
    }
    DrawCorner();
    View3DThickness = kept;
  }
}

}  // namespace

double TpsCornerStep(double r) {
  double step = std::numbers::pi / 4;
  if (TKGRView* view = GR(); view && r != 0) {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0, left = 0, right = 0, bottom = 0, top = 0;
    view->GetWorldWindow(xMin, xMax, yMin, yMax);
    view->GetViewportFractions(left, right, bottom, top);
    const double share = std::abs(top - bottom);
    if (share > 0) step = 10 * std::abs(yMax - yMin) / (std::abs(r) * share * 250);
  }
  return std::clamp(step, std::numbers::pi / 180, std::numbers::pi / 4);
}

void TpsComputeToolProfile() {
  TTpsState& s = Tps();
  TTpsToolProfile& p = s.ToolProfile;
  const double R = s.ToolRadius.Get(), r = s.ToolCornerRadius.Get(), a = s.ToolAngle.Get(), L = s.ToolLength.Get();
  SetPoint(p.P[2], R + L * std::tan(a), L);
  if (r == 0) {
    SetPoint(p.P[0], R, 0);
    SetPoint(p.P[1], R, 0);
    p.Q[0] = p.P[0];
    p.N = 0;
    return;
  }
  const double c = R - r * std::tan((std::numbers::pi / 2 - a) / 2);
  SetPoint(p.P[0], c, 0);
  SetPoint(p.P[1], c + r * std::cos(a), r * (1 - std::sin(a)));
  const double sweep = std::numbers::pi / 2 - a;
  // The table holds Q0 ... Q89: a step too fine for it is widened until n is 89.
  // Bounded before it becomes an integer: a damaged tool (a replayed CL file) can ask for any
  // number of steps, or none that is a number.
  const double steps = std::trunc(sweep / TpsCornerStep(r)) + 1;
  const int n = steps >= 1 && steps <= kMostCornerSteps ? static_cast<int>(steps) : steps > kMostCornerSteps ? kMostCornerSteps : 1;
  p.N = static_cast<uint8_t>(n);
  p.Q[0] = p.P[0];
  for (int k = 1; k < n; ++k) {
    const double t = k * sweep / n;
    // (0, -r) turned by t about the arc's centre (c, r).
    SetPoint(p.Q[k], c + r * std::sin(t), r - r * std::cos(t));
  }
  p.Q[n] = p.P[1];
}

void TpsBuildToolImage() {
  TTpsState& s = Tps();
  if (!ModuleTable[module::Kgr].Running) return;
  // The same element numbers serve again while nothing was written after the last image.
  if (GpsWritePos == s.ToolImageEnd && s.ToolImageEnd > s.ToolImageStart) GpsWritePos = s.ToolImageStart;
  s.ToolImageStart = GpsWritePos;
  if (!TpsLineCaptureBegin()) return;
  DrawWireframe();
  TpsLineCaptureEnd();
  s.ToolImageEnd = GpsWritePos;
  s.ToolImage.assign(static_cast<size_t>(std::max(s.ToolImageEnd - s.ToolImageStart, 0)), TGpsElement{});
  if (!s.ToolImage.empty())
    GpsReadElements(s.ToolImage.data(), s.ToolImageStart, static_cast<int32_t>(s.ToolImage.size()));
  TVec4 origin{0, 0, 0, 1};
  double ox = 0, oy = 0;
  View3DProject(origin, ox, oy);
  for (TGpsElement& e : s.ToolImage) {
    e.X -= ox;
    e.Y -= oy;
  }
  View3DGetState(s.ToolImageView);
}

void TpsDrawTool(int32_t colour, double x, double y, double z) {
  TTpsState& s = Tps();
  if (!s.ToolDisplay || (s.ToolRadius.Get() == 0 && !s.ToolOutline)) return;
  TKGRView* view = GR();
  if (!view || !ModuleTable[module::Kgr].Running) return;
  // The erasing drawing (the second tool colour) keeps the image the tool was drawn with.
  const bool axisMayHaveTurned = s.MultiAxis && colour != s.SecondToolColour;
  if (s.XorTool) colour = s.ToolColour;
  if (s.ToolImage.empty() || !View3DSameState(s.ToolImageView) || axisMayHaveTurned) TpsBuildToolImage();
  if (s.XorTool) view->SetXorMode();
  view->SetPenColorIndex(colour);
  TVec4 p{x, y, z, 1};
  double px = 0, py = 0;
  View3DProject(p, px, py);
  if (LineOutputProc) {
    for (size_t i = 0; i + 1 < s.ToolImage.size(); ++i) {
      const TGpsElement& e = s.ToolImage[i];
      const TGpsElement& next = s.ToolImage[i + 1];
      if (e.Kind == 2) LineOutputProc(px + e.X, py + e.Y, px + next.X, py + next.Y);
    }
  }
  view->SetCopyMode();
  view->SetPenColorIndex(s.PathColour);
}

void TpsChangeTool(const TTpsToolValues& v) {
  TTpsState& s = Tps();
  if (!s.ToolUpdate) {
    TpsShowToolAt(s.SecondToolColour, TpsToolViewPoint());
    if (v.SecondColour != 0) s.SecondToolColour = v.SecondColour;
    s.ToolImage.clear();
  } else if (v.SecondColour != 0) {
    s.SecondToolColour = v.SecondColour;
  }
  s.ToolRadius.Set(v.Radius);
  s.ToolCornerRadius.Set(v.Corner);
  s.ToolAngle.Set(v.Angle);
  s.ToolLength.Set(v.Length);
  s.ToolPlane = v.Plane;
  s.AxisOrder = v.Plane;
  s.ToolOutline = v.Outline ? 1 : 0;
  s.OutlineFirst = v.OutlineFirst;
  s.OutlineLast = v.OutlineLast;
  TpsComputeToolProfile();
  s.ToolImage.clear();
  if (v.Colour != 0) s.ToolColour = v.Colour;
  s.ToolUpdate = 0;
  TpsShowToolAt(s.ToolColour, TpsToolViewPoint());
}

}  // namespace kv
