/*
 * Draws a window control that shows a world-coordinate picture with optional 3-D axes, and turns
 * mouse and key input into messages. The 3-D routines work on one global view, so the control
 * keeps its own state in View and lends it to the global view through TInstalled3D while it draws,
 * reads or changes it. HandleEvent posts codes for keys and mouse presses; RunHandler acts on the
 * codes by moving, scaling or rotating the view and then redraws. Drawing, mouse conversion and
 * the user's handler share the mapping set by MapWorldWindow.
 */
#include "shell/controls/graphic_view.h"

#include <numbers>

#include "graphics/kgr_view.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "shell/controls/control_params.h"
#include "shell/toolkit/drawing_primitives.h"
#include "shell/toolkit/named_operands.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {
namespace {

constexpr double kDegrees = 180 / std::numbers::pi;
// Fractions of the area inside the border, in the order of kAxisWindowNames: X from, X to, Y from,
// Y to. AxisWindow uses the same order, so one index serves the names, the defaults and the stored
// values.
constexpr double kAxisWindowDefault[4] = {0.8, 1.0, 0.8, 1.0};

// The index of a name is the coordinate it stands for, 0 for X to 2 for Z; SetEyeComponent and
// SetAxisComponent take that index directly.
const char* const kEyeNames[3] = {"XCENT", "YCENT", "ZCENT"};
const char* const kAxisNames[3] = {"XVECT", "YVECT", "ZVECT"};
const char* const kAxisWindowNames[4] = {"VWINXMIN", "VWINXMAX", "VWINYMIN", "VWINYMAX"};

int IndexOf(std::string_view name, const char* const* names, int count) {
  for (int i = 0; i < count; ++i)
    if (name == names[i]) return i;
  return -1;
}

// View3DGetAxes gives the target point first and the eye second, the reverse of this function's
// parameters.
void EyeAndTarget(double (&eye)[3], double (&target)[3]) {
  View3DGetAxes(target[0], target[1], target[2], eye[0], eye[1], eye[2]);
}

// A component of the global view's eye point: the view direction moves along with it.
void SetEyeComponent(int i, double value) {
  double eye[3], target[3];
  EyeAndTarget(eye, target);
  // The target must shift by the old eye's difference before eye[i] is overwritten. With eye X 0
  // and target X 100, a value of 30 gives eye 30 and target 130, so the direction keeps its 100.
  target[i] += value - eye[i];
  eye[i] = value;
  View3DSetEye(eye[0], eye[1], eye[2]);
  View3DSetDirection(target[0], target[1], target[2]);
}

// The eye stays where it is and the target component is replaced, so this turns the view, where
// SetEyeComponent shifts it.
void SetAxisComponent(int i, double value) {
  double eye[3], target[3];
  EyeAndTarget(eye, target);
  target[i] = value;
  View3DSetDirection(target[0], target[1], target[2]);
}

// The state keeps its angles in radians while View3DSetAngles takes degrees, hence the factor.
void InstallState(const View3DState& s) {
  View3DSetAxisMode(s.AxisMode);
  View3DSetEye(s.EyeX, s.EyeY, s.EyeZ);
  View3DSetAngles(s.Elevation * kDegrees, s.Azimuth * kDegrees);
}

// A missing parameter counts as success and leaves the field alone, so whatever the caller put
// there before is the default. False means a value of the wrong form.
bool ReadDouble(const TStatementArgs& params, std::string_view name, double& field) {
  double v = 0;
  const std::int32_t s = ReadNumberParam(params, name, v);
  if (s == kParamWrongForm) return false;
  if (s == kParamFound) field = v;
  return true;
}

// Colours are read as bytes but kept in 32-bit fields; the field is not touched when the read
// fails.
bool ReadColour(const TStatementArgs& params, std::string_view name, std::uint8_t fallback, std::int32_t& field) {
  std::uint8_t b = fallback;
  if (!ReadByteParam(params, name, fallback, b)) return false;
  field = b;
  return true;
}

// The Write helpers refuse a value that is not a number before touching the field or the redraw
// flag, so a failed assignment causes no repaint.
std::int32_t WriteNumber(const TPropValue& value, double& field, bool& redraw) {
  if (!value.IsNumber()) return kPropWrongType;
  field = value.Number;
  redraw = true;
  return kPropDone;
}

std::int32_t WriteInt16(const TPropValue& value, std::int32_t& field, bool& redraw) {
  if (!value.IsNumber()) return kPropWrongType;
  field = BusNumberToInt16(value.Number);
  redraw = true;
  return kPropDone;
}

std::int32_t WriteFlag(const TPropValue& value, bool& field, bool& redraw, bool onlyOne) {
  if (!value.IsNumber()) return kPropWrongType;
  // With onlyOne a value of 2 switches the flag off, without it 2 switches the flag on. PERSPECT
  // uses the strict form, as Init does.
  field = onlyOne ? value.Number == 1 : value.Number != 0;
  redraw = true;
  return kPropDone;
}

}  // namespace

// --- the 3-D state ---

TKhiGraphicView::TInstalled3D::TInstalled3D(const TKhiGraphicView& view)
    : matrix_(View3DMatrix),
      perspective_(View3DPerspective),
      centreX_(View3DPerspCentreX),
      centreY_(View3DPerspCentreY),
      param_(View3DPerspParam) {
  // Everything the guard must give back is captured before InstallState overwrites it. Perspective
  // starts switched off; Draw turns it on again inside the guard when the control wants it.
  View3DGetState(saved_);
  View3DPerspective = false;
  InstallState(view.View);
}

TKhiGraphicView::TInstalled3D::~TInstalled3D() {
  InstallState(saved_);
  // The matrix may have been a product of the 3-D statements: it comes back as it was.
  View3DMatrix = matrix_;
  // The perspective values are restored as well, because Draw may call View3DPerspectiveSetter
  // while the guard is alive.
  View3DPerspective = perspective_;
  View3DPerspCentreX = centreX_;
  View3DPerspCentreY = centreY_;
  View3DPerspParam = param_;
}

// --- construction ---

std::int32_t TKhiGraphicView::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiObject::Init(window, params, 100, 100, 200, true, "Grafic Window") != 0) return -1;
  // The current view's world window supplies the default bounds, so this has to come before XMIN,
  // XMAX, YMIN and YMAX are read.
  if (TKGRView* v = ApICurrentView()) v->GetWorldWindow(XMin, XMax, YMin, YMax);
  std::uint8_t size = 2, prop = 0, show = 0;
  if (!ReadColour(params, "BORDERCOLOR", 7, BorderColour) || !ReadByteParam(params, "BORDERSIZE", 2, size) ||
      !ReadColour(params, "CURSORCOLOR", 15, CursorColour) || !ReadColour(params, "BKGCOLOR", 0, BackColour) ||
      !ReadColour(params, "VCOLOR", 14, AxisColour) || !ReadByteParam(params, "PROP", 0, prop) ||
      !ReadDouble(params, "XMIN", XMin) || !ReadDouble(params, "YMIN", YMin) ||
      !ReadDouble(params, "XMAX", XMax) || !ReadDouble(params, "YMAX", YMax) ||
      !ReadByteParam(params, "SHOWVECT", 0, show))
    return -1;
  BorderSize = size;
  KeepAspect = prop != 0;
  ShowAxes = show != 0;
  // The defaults go into the global view and stay there.
  View3DSetAxisMode(3);
  // The eye starts at the origin and looks towards (100, 100, 100). The component parameters
  // further down change this starting point one coordinate at a time.
  View3DSetEye(0, 0, 0);
  View3DSetDirection(100, 100, 100);
  View3DGetState(View);

  double axisWindow[4] = {kAxisWindowDefault[0], kAxisWindowDefault[1], kAxisWindowDefault[2], kAxisWindowDefault[3]};
  if (!ReadDouble(params, "VWINXMIN", axisWindow[0]) || !ReadDouble(params, "VWINYMIN", axisWindow[2]) ||
      !ReadDouble(params, "VWINXMAX", axisWindow[1]) || !ReadDouble(params, "VWINYMAX", axisWindow[3]))
    return -1;
  // One bad bound discards all four. If VWINXMAX is 0.7 and VWINXMIN is left out, 0.8 >= 0.7 holds
  // and the whole axis window returns to its defaults.
  bool fallBack = axisWindow[0] >= axisWindow[1] || axisWindow[2] >= axisWindow[3];
  for (double f : axisWindow) fallBack = fallBack || f < 0 || f > 1;
  for (int i = 0; i < 4; ++i) AxisWindow[i] = Real48Encode(fallBack ? kAxisWindowDefault[i] : axisWindow[i]);

  // Needs the final XMIN and XMAX. A range of 0 to 50 gives a step of 5; an empty or reversed
  // range gives 1. An explicit STEP replaces either.
  Step = XMax - XMin > 0 ? (XMax - XMin) / 10 : 1.0;
  if (!ReadDouble(params, "STEP", Step)) return -1;
  // The eye comes before the direction because moving the eye also moves the target. XCENT 10
  // takes target X from 100 to 110, and XVECT 50 then sets it to exactly 50; in the other order it
  // would end at 60.
  for (int i = 0; i < 3; ++i) {
    double v = 0;
    const std::int32_t s = ReadNumberParam(params, kEyeNames[i], v);
    if (s == kParamWrongForm) return -1;
    if (s == kParamFound) SetEyeComponent(i, v);
  }
  for (int i = 0; i < 3; ++i) {
    double v = 0;
    const std::int32_t s = ReadNumberParam(params, kAxisNames[i], v);
    if (s == kParamWrongForm) return -1;
    if (s == kParamFound) SetAxisComponent(i, v);
  }
  // Without VAXIS the mode already in the global view is kept.
  std::uint8_t mode = View3D.AxisMode;
  if (!ReadByteParam(params, "VAXIS", mode, mode)) return -1;
  View3DSetAxisMode(mode);
  // The earlier snapshot predates the eye, direction and axis mode parameters, so View is taken
  // again.
  View3DGetState(View);

  double perspective = 0;
  if (!ReadDouble(params, "ZPERS", PerspZ) || !ReadDouble(params, "XPERS", PerspX) ||
      !ReadDouble(params, "YPERS", PerspY) || !ReadDouble(params, "APERS", PerspAngle) ||
      !ReadDouble(params, "PERSPECT", perspective))
    return -1;
  Perspective = perspective == 1;
  return 0;
}

// --- properties ---

std::int32_t TKhiGraphicView::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  // The base class is asked first, and any answer other than kPropUnknown is final, a type error
  // included.
  const std::int32_t s = TKhiObject::SetProperty(name, value, redraw);
  if (s != kPropUnknown) return s;
  if (name == "BKGCOLOR") return WriteInt16(value, BackColour, redraw);
  if (name == "VCOLOR") return WriteInt16(value, AxisColour, redraw);
  if (name == "BORDERCOLOR") return WriteInt16(value, BorderColour, redraw);
  if (name == "CURSORCOLOR") return WriteInt16(value, CursorColour, redraw);
  if (name == "BORDERSIZE") {
    // WriteInt16 needs a 32-bit field, so the size passes through a local. After a wrong type the
    // local still holds the old size and writing it back changes nothing.
    std::int32_t size = BorderSize;
    const std::int32_t r = WriteInt16(value, size, redraw);
    BorderSize = static_cast<std::uint8_t>(size);
    return r;
  }
  if (name == "XMIN") return WriteNumber(value, XMin, redraw);
  if (name == "YMIN") return WriteNumber(value, YMin, redraw);
  if (name == "XMAX") return WriteNumber(value, XMax, redraw);
  if (name == "YMAX") return WriteNumber(value, YMax, redraw);
  if (name == "STEP") return WriteNumber(value, Step, redraw);
  if (name == "PROP") return WriteFlag(value, KeepAspect, redraw, false);
  if (name == "SHOWVECT") return WriteFlag(value, ShowAxes, redraw, false);
  if (name == "PERSPECT") return WriteFlag(value, Perspective, redraw, true);
  if (name == "XPERS") return WriteNumber(value, PerspX, redraw);
  if (name == "YPERS") return WriteNumber(value, PerspY, redraw);
  if (name == "ZPERS") return WriteNumber(value, PerspZ, redraw);
  if (name == "APERS") return WriteNumber(value, PerspAngle, redraw);
  if (const int i = IndexOf(name, kAxisWindowNames, 4); i >= 0) {
    if (!value.IsNumber()) return kPropWrongType;
    // A number that cannot be held as a Real48 is reported as a wrong type, with no redraw.
    if (!Real48TryEncode(value.Number, AxisWindow[i])) return kPropWrongType;
    redraw = true;
    return kPropDone;
  }
  const int eye = IndexOf(name, kEyeNames, 3), axis = IndexOf(name, kAxisNames, 3);
  if (eye >= 0 || axis >= 0 || name == "VAXIS") {
    if (!value.IsNumber()) return kPropWrongType;
    // View stores angles and no target point, so a single component can be changed only through
    // the global view: install this control's state, alter it, and copy the result to View. The
    // copy must happen before the guard goes out of scope and puts the former global state back.
    TInstalled3D installed(*this);
    if (eye >= 0) SetEyeComponent(eye, value.Number);
    else if (axis >= 0) SetAxisComponent(axis, value.Number);
    else View3DSetAxisMode(static_cast<std::uint8_t>(BusNumberTrunc(value.Number)));
    View3DGetState(View);
    redraw = true;
    return kPropDone;
  }
  return kPropUnknown;
}

std::int32_t TKhiGraphicView::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t s = TKhiObject::GetProperty(name, value);
  if (s != kPropUnknown) return s;
  if (name == "BKGCOLOR") return Answer(value, BackColour);
  if (name == "VCOLOR") return Answer(value, AxisColour);
  if (name == "BORDERCOLOR") return Answer(value, BorderColour);
  if (name == "CURSORCOLOR") return Answer(value, CursorColour);
  if (name == "BORDERSIZE") return Answer(value, BorderSize);
  if (name == "XMIN") return Answer(value, XMin);
  if (name == "YMIN") return Answer(value, YMin);
  if (name == "XMAX") return Answer(value, XMax);
  if (name == "YMAX") return Answer(value, YMax);
  if (name == "STEP") return Answer(value, Step);
  if (name == "PROP") return Answer(value, KeepAspect ? 1 : 0);
  if (name == "SHOWVECT") return Answer(value, ShowAxes ? 1 : 0);
  if (name == "PERSPECT") return Answer(value, Perspective ? 1 : 0);
  if (name == "XPERS") return Answer(value, PerspX);
  if (name == "YPERS") return Answer(value, PerspY);
  if (name == "ZPERS") return Answer(value, PerspZ);
  if (name == "APERS") return Answer(value, PerspAngle);
  if (const int i = IndexOf(name, kAxisWindowNames, 4); i >= 0) return Answer(value, Real48Decode(AxisWindow[i]));
  if (name == "VAXIS") return Answer(value, View.AxisMode);
  const int eye = IndexOf(name, kEyeNames, 3), axis = IndexOf(name, kAxisNames, 3);
  if (eye < 0 && axis < 0) return kPropUnknown;
  // Even this read borrows the global view, since the target has to be computed from the installed
  // state. The numbers are copied to locals and the guard restores the view on return.
  TInstalled3D installed(*this);
  double e[3], t[3];
  EyeAndTarget(e, t);
  return Answer(value, eye >= 0 ? e[eye] : t[axis]);
}

// The mouse corners are stored in pixels and converted when asked for, with the world window in
// force at that moment. After a scroll the same press therefore answers different coordinates.
std::int32_t TKhiGraphicView::GetMessageProperty(std::string_view name, TPropValue& value) {
  const bool first = name == "XMOUSE" || name == "YMOUSE", second = name == "XMOUSE2" || name == "YMOUSE2";
  if (first || second) {
    TKGRView* v = ApICurrentView();
    if (!v) return Answer(value, 0);
    double left, right, bottom, top, x0, x1, y0, y1;
    // The getters return left, right, bottom, top and X from, X to, Y from, Y to, while the
    // setters below take the lower corner and then the upper one. Keep the argument orders apart
    // when changing this.
    v->GetViewportFractions(left, right, bottom, top);
    v->GetWorldWindow(x0, x1, y0, y1);
    std::int32_t l, t, r, b;
    v->GetViewportRect(l, t, r, b);
    MapWorldWindow();
    double x = 0, y = 0;
    v->PixelToWorld(first ? MouseX1 : MouseX2, first ? MouseY1 : MouseY2, x, y);
    v->SetWindow(x0, y0, x1, y1);
    v->SetViewport(left, bottom, right, top);
    // The pixel rectangle goes back last, so it ends as saved whatever SetViewport did to it.
    v->SetViewportRect(l, t, r, b);
    return Answer(value, name[0] == 'X' ? x : y);
  }
  if (name == "BUTTONMOUSESTATE") return Answer(value, MouseButtons);
  if (name == "KEYSTATE") return Answer(value, ShellKeyStatus(KeyState));
  return TKhiObject::GetMessageProperty(name, value);
}

// --- drawing ---

TShRect TKhiGraphicView::Inside() const {
  const TShRect& s = ScreenRect;
  return {s.x1 + BorderSize, s.y1 + BorderSize, s.x2 - BorderSize, s.y2 - BorderSize};
}

// Screen Y grows downwards and viewport fractions grow upwards, so Y is flipped. In a view 400
// high, a rectangle from Y 100 to 300 without border gives bottom 0.25 and top 0.75. The mapping
// stays in the view, so a caller that needs the old one must save it first.
void TKhiGraphicView::MapWorldWindow() {
  TKGRView* v = ApICurrentView();
  if (!v) return;
  const TShRect& s = ScreenRect;
  const double w = v->Width(), h = v->Height(), b = BorderSize;
  v->SetViewport((s.x1 + b) / w, (h - (s.y2 - b)) / h, (s.x2 - b) / w, (h - (s.y1 + b)) / h);
  if (KeepAspect) v->SetWindowKeepAspect(XMin, YMin, XMax, YMax);
  else v->SetWindow(XMin, YMin, XMax, YMax);
}

// Places the axes inside the border by the AxisWindow fractions, measured from the lower left. An
// inner width of 200 starting at X 0 with fractions 0.8 to 1.0 covers X 160 to 200; the default is
// thus the upper right corner.
void TKhiGraphicView::SetAxisWindow() {
  TKGRView* v = ApICurrentView();
  if (!v) return;
  const TShRect& s = ScreenRect;
  const double w = v->Width(), h = v->Height(), b = BorderSize;
  const double iw = s.x2 - s.x1 - 2 * b, ih = s.y2 - s.y1 - 2 * b;
  const double f[4] = {Real48Decode(AxisWindow[0]), Real48Decode(AxisWindow[1]), Real48Decode(AxisWindow[2]),
                       Real48Decode(AxisWindow[3])};
  View3DSetWindow((s.x1 + b + f[0] * iw) / w, 1 - (s.y2 - b + 1 - f[2] * ih) / h, (s.x1 + b + f[1] * iw) / w,
                  1 - (s.y2 - b - f[3] * ih) / h);
}

// Drawing in XOR mode means a second call with the same state removes the axes again, which
// GV_SETVECT relies on. Needs the axis window set and this control's 3-D state installed.
void TKhiGraphicView::DrawAxes() {
  TKGRView* v = ApICurrentView();
  if (!v) return;
  v->SetXorMode();
  v->SetPenColorIndex(AxisColour);
  View3DRedrawAxes();
  v->SetCopyMode();
}

void TKhiGraphicView::Draw() {
  TKGRView* v = ApICurrentView();
  if (!v) return;
  const TShRect& s = ScreenRect;
  v->SetCopyMode();
  // The raised frame is for a control with a CodeId in its usual or pressed state; in other cases,
  // the focused state among them, the frame is sunken.
  const auto bevel = CodeId != 0 && (State == kStateUsual || State == kStatePressed) ? DrawRaisedBevel : DrawSunkenBevel;
  const std::uint8_t frame = static_cast<std::uint8_t>(BorderColour), back = static_cast<std::uint8_t>(BackColour);
  if (BorderSize > 0) bevel(s.x1, s.y1, s.x2, s.y2, frame, back, BorderSize, false);
  // The view's background index is shared, so it is lent to the face and put back at the end; an
  // early return added in between would leave this control's colour behind.
  const std::uint8_t savedBack = v->backIndex;
  v->backIndex = back;
  const TShRect in = Inside();
  FillRectClipped(in.x1, in.y1, in.x2, in.y2, back);
  {
    TInstalled3D installed(*this);
    if (ShowAxes) SetAxisWindow();
    std::int32_t l, t, r, b;
    v->GetViewportRect(l, t, r, b);
    MapWorldWindow();
    v->SetViewportRect(l, t, r, b);
    {
      TClipScope clip;
      if (clip.Narrow(in)) {
        // This must follow the guard, whose constructor switches perspective off. If one of the
        // four values does not fit a Real48, the face is drawn without perspective.
        if (Perspective) {
          Real48 p[4];
          if (Real48TryEncode(PerspX, p[0]) && Real48TryEncode(PerspY, p[1]) && Real48TryEncode(PerspZ, p[2]) &&
              Real48TryEncode(PerspAngle, p[3]))
            View3DPerspectiveSetter(p[0], p[1], p[2], p[3]);
        }
        DrawFace();
      }
    }
    // The axes come after the face, so that they lie over it, and outside the clip but still under
    // the installed state.
    if (ShowAxes) DrawAxes();
  }
  v->backIndex = savedBack;
}

void TKhiGraphicView::Unfocus() {
  if (CodeId == 0 || State == kStateDisabled) return;
  State = kStateUsual;
  Redraw();
}

void TKhiGraphicView::Focus() {
  TKhiObject::Focus();
  State = kStateDefault;
  Redraw();
}

// --- input ---

void TKhiGraphicView::PostToSelf(std::int32_t code) {
  TShellEvent e = TShellEvent::Message(nullptr, Window, nullptr, this, code);
  PostEvent(e);
}

// Tracks the drag until the buttons are released or the program ends. If no button is held on
// entry, no frame is drawn and the second corner is simply the current position.
void TKhiGraphicView::RubberBand() {
  TKGRView* v = ApICurrentView();
  auto band = [&] {
    if (!v) return;
    v->SetXorMode();
    v->SetPenColorIndex(15);
    v->PixelLine(MouseX1, MouseY1, MouseX2, MouseY1);
    v->PixelLine(MouseX2, MouseY1, MouseX2, MouseY2);
    v->PixelLine(MouseX2, MouseY2, MouseX1, MouseY2);
    v->PixelLine(MouseX1, MouseY2, MouseX1, MouseY1);
    v->SetCopyMode();
  };
  auto wait = [] {
    while (!EndOfWork && ApIMouseButtons != 0 && !ApIMouseMoved()) {
    }
  };
  TClipScope clip;
  clip.Narrow(Inside());
  wait();
  while (ApIMouseButtons != 0 && !EndOfWork) {
    // The two XOR calls draw and then erase the same frame, so MouseX2 and MouseY2 may change only
    // after the second one. Changing them earlier would leave a stray frame on the picture.
    band();
    wait();
    band();
    MouseX2 = ApIMouseX;
    MouseY2 = ApIMouseY;
  }
  MouseX2 = ApIMouseX;
  MouseY2 = ApIMouseY;
}

std::int32_t TKhiGraphicView::HandleEvent() {
  TKhiWindowManager* manager = ShellManager();
  if (!manager || !manager->Current) return 0;
  const TShellEvent& e = *manager->Current;
  if (e.Kind == 1) {
    // Focus repaints the control, so it must finish before the rubber band starts: XOR lines erase
    // properly only over an unchanged picture.
    Focus();
    // The press's own buttons: a press and release that came together have none held any more.
    MouseButtons = e.Buttons ? e.Buttons : ApIMouseButtons;
    KeyState = ApIShiftFlags();
    MouseX1 = MouseX2 = ApIMouseX;
    MouseY1 = MouseY2 = ApIMouseY;
    RubberBand();
    // Posted after RubberBand returns, so both corners, the buttons and the key state are already
    // fixed when the receiver asks for them.
    TShellEvent pressed = TShellEvent::Message(nullptr, TargetWindow, nullptr, TargetObject, GV_MOUSEPRESSED);
    PostEvent(pressed);
    return 1;
  }
  if (e.Kind == 2) {
    std::int32_t code = 0;
    if (e.KeyKind == 3) {
      switch (e.KeyCode) {
        case 72: code = GV_UP; break;
        case 75: code = GV_LEFT; break;
        case 76: code = GV_SHELL; break;
        case 77: code = GV_RIGHT; break;
        case 80: code = GV_DOWN; break;
        default: break;
      }
    } else if (e.KeyKind == 0) {
      switch (e.KeyCode) {
        case '*': code = GV_STEPINC; break;
        case '+': code = GV_INC; break;
        case '-': code = GV_DEC; break;
        case '/': code = GV_STEPDEC; break;
        default: break;
      }
    }
    // A key without a code here is left unhandled; a mapped one is only posted, and the change
    // itself happens in RunHandler.
    if (code == 0) return 0;
    PostToSelf(code);
    return 1;
  }
  return TKhiObject::HandleEvent();
}

void TKhiGraphicView::RedrawAndPost(bool redraw) {
  if (redraw) Redraw();
  RunPostEvent();
}

std::int32_t TKhiGraphicView::RunHandler() {
  TKhiWindowManager* manager = ShellManager();
  if (!manager || !manager->Current) return 0;
  const TShellEvent& e = *manager->Current;
  if (e.Kind != 3) return TKhiObject::RunHandler();
  TKGRView* v = ApICurrentView();
  switch (e.Code) {
    case GV_SETVECT: {
      // Rotation follows the mouse on the screen, so it is refused unless the window is topmost.
      if (!manager->IsTopmost(Window)) return 0;
      {
        TInstalled3D installed(*this);
        SetAxisWindow();
        // This call erases the axes left by Draw, and the one after the rotation shows them in
        // their new position.
        if (ShowAxes) DrawAxes();
        if (v) v->SetPenColorIndex(AxisColour);
        View3DRotateByMouse();
        if (ShowAxes) DrawAxes();
        if (!View3DSameState(installed.Saved())) View3DGetState(View);
      }
      // The guard has ended by now, so Redraw starts from the restored global view and installs
      // the updated View itself.
      RedrawAndPost(true);
      return 1;
    }
    // The window moves against the named direction so that the picture moves along it. With bounds
    // 0 to 100 and a step of 10, the bounds become 10 to 110 and a point at 50 moves from the
    // middle to 40 percent.
    case GV_LEFT: XMin += Step, XMax += Step; RedrawAndPost(true); return 1;
    case GV_RIGHT: XMin -= Step, XMax -= Step; RedrawAndPost(true); return 1;
    case GV_UP: YMin -= Step, YMax -= Step; RedrawAndPost(true); return 1;
    case GV_DOWN: YMin += Step, YMax += Step; RedrawAndPost(true); return 1;
    // A step of zero or less could never grow or shrink by doubling or halving, so it restarts at
    // 1. The picture does not depend on Step, hence no redraw.
    case GV_STEPINC: Step = Step > 0 ? Step * 2 : 1.0; RedrawAndPost(false); return 1;
    case GV_STEPDEC: Step = Step > 0 ? Step / 2 : 1.0; RedrawAndPost(false); return 1;
    case GV_INC:
      // Each side loses one step, so the range must exceed two. With a step of 10 a width of 100
      // goes to 80, 60, 40 and 20 and then stays, as 20 > 20 fails; the message still counts as
      // handled.
      if (XMax - XMin > 2 * Step) {
        XMin += Step, XMax -= Step, YMin += Step, YMax -= Step;
        RedrawAndPost(true);
      }
      return 1;
    case GV_DEC: XMin -= Step, XMax += Step, YMin -= Step, YMax += Step; RedrawAndPost(true); return 1;
    case GV_INPUT: {
      manager->ClipToObject(this);
      std::int32_t answer = 0;
      {
        // The program's handler runs with this control's 3-D state, world mapping and clip in
        // force, so its own drawing lands inside the control. The answer is kept outside the
        // scopes so that they unwind before it is returned.
        TInstalled3D installed(*this);
        if (ShowAxes) SetAxisWindow();
        std::int32_t l = 0, t = 0, r = 0, b = 0;
        if (v) v->GetViewportRect(l, t, r, b);
        MapWorldWindow();
        if (v) v->SetViewportRect(l, t, r, b);
        {
          TClipScope clip;
          clip.Narrow(Inside());
          answer = TKhiObject::RunHandler();
        }
        if (ShowAxes) DrawAxes();
      }
      return answer;
    }
    default: {
      // Other codes go to HandleViewMessage first; an answer of 0 passes the message on to the
      // base handler.
      const std::int32_t answer = HandleViewMessage();
      return answer != 0 ? answer : TKhiObject::RunHandler();
    }
  }
}

}  // namespace kv
