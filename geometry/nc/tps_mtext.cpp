// MTEXT: a text engraved with the window's vector font, along a straight baseline or along a
// contour. Each character is stroked as the window draws it and every stroke captured as line
// elements; the strokes are then machined at the tool's height, each one entered and left
// through the clearance plane.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "core/view3d_services.h"
#include "errors/tps.h"
#include "geometry/nc/tps_capture.h"
#include "geometry/nc/tps_display.h"
#include "geometry/nc/tps_geometry.h"
#include "geometry/nc/tps_graphics.h"
#include "geometry/nc/tps_modifiers.h"
#include "geometry/nc/tps_motion.h"
#include "geometry/nc/tps_offset_contour.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphics/vector_font.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/operand_bus.h"

namespace kv::tps {

namespace {

struct TMtext {
  std::string Text;
  double Cos = 1, Sin = 0;
  double Space = 0, Feed = 0;
  bool Mirror = false, HavePath = false;
  int32_t First = 0, Last = 0;
};

// The window's text pen as MTEXT found it.
struct TTextState {
  double Direction, Height, Slant, X, Y;
  int32_t LineStyle;
};

// The pen the font strokes a character through: each segment drawn in the window and handed
// to the line output, which the capture has taken.
class TEngravingPen : public TFont2ViewStub {
 public:
  explicit TEngravingPen(TKGRView& view) : view_(view) {}
  void MoveTo(double x, double y) override { atX_ = x, atY_ = y; }
  void LineTo(double x, double y) override {
    view_.MoveTo(atX_, atY_);
    view_.LineTo(x, y);
    if (LineOutputProc) LineOutputProc(atX_, atY_, x, y);
    atX_ = x, atY_ = y;
  }

 private:
  TKGRView& view_;
  double atX_ = 0, atY_ = 0;
};

bool IsChrFont(const TKGRView& view) {
  std::string name = view.GetVectorFontName();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  return name.size() >= 4 && name.compare(name.size() - 4, 4, ".CHR") == 0;
}

// Strokes one character at the window's pen position in the direction (cos, sin); the pen
// then stands one advance further.
void Stroke(TKGRView& view, uint8_t character, double c, double s) {
  TEngravingPen pen(view);
  pen.direction = std::atan2(s, c);
  pen.height = view.GetTextHeight();
  // The .FNT glyphs are stroked upright; a .CHR glyph takes the window's slant.
  pen.slant = IsChrFont(view) ? view.GetTextSlant() : 0;
  pen.posX = view.GetTextPosX();
  pen.posY = view.GetTextPosY();
  const char text[1] = {static_cast<char>(character)};
  view.VectorFont()->DrawText(std::string_view(text, 1), pen);
  view.SetTextPosX(pen.posX);
  view.SetTextPosY(pen.posY);
}

bool MtextReadOperands(TTpsStatement& st, TMtext& m, TKGRView& view) {
  while (st.Has()) {
    const int at = st.Pos;
    const TOperandCell& c = st.Cell(at);
    if (BusCellIsString(at)) {
      m.Text = st.TakeString();
      continue;
    }
    const int t = std::abs(c.Tag);
    if (t == kPoint || t == kContour) {
      if (!st.HasAt(at + 3)) return ErrorByte = err::tps::BadOperand, false;
      const double a = st.Cell(at + 1).Number(), b = st.Cell(at + 2).Number();
      if (t == kPoint) {
        if (st.Cell(at + 3).Number() == kTpsUndefined) return ErrorByte = err::tps::PointUndefined, false;
        view.SetTextPosX(a);
        view.SetTextPosY(b);
      } else {
        m.First = static_cast<int32_t>(std::lrint(a));
        m.Last = static_cast<int32_t>(std::lrint(b));
        if (c.Tag < 0) TpsReversedCopy(m.First, m.Last);
        m.HavePath = true;
      }
      st.Pos += 4;
      continue;
    }
    switch (t) {
      case kA: {
        const double angle = c.Number() * std::numbers::pi / 180;
        view.SetTextDirection(angle);
        m.Cos = std::cos(angle);
        m.Sin = std::sin(angle);
        break;
      }
      case kWordMirror: m.Mirror = true; break;
      case kWordSpace: m.Space = c.Number(); break;
      case kWordItalic: view.SetTextSlant(c.Number()); break;
      case kWordSpindl:
        if (!TpsAxisModifier(c)) return false;
        break;
      case kWordFr: m.Feed = std::abs(c.Number()); break;
      case kWordLineStyle: view.SetLineStyle(static_cast<int32_t>(std::lrint(c.Number()))); break;
      case kWordSph:
        if (!TpsLimitModifier(c)) return false;
        break;
      case kWordOut: Tps().Reg.Sphere.Side = 1; break;
      case kWordHeight: view.SetTextHeight(c.Number()); break;
      default: return ErrorByte = err::tps::BadOperand, false;
    }
    ++st.Pos;
  }
  return true;
}

// The length along element i from (x, y) to its end.
double LengthToEnd(const TGpsElement& e, const TGpsElement& next, double x, double y) {
  if (std::abs(e.Kind) != 3) return Distance2D(x, y, next.X, next.Y);
  double sweep = 0;
  TpsArcSweep(sweep, e.P1, e.P2, e.P3, x, y, next.X, next.Y);
  return std::abs(e.P3) * sweep;
}

// The point `length` along element i from (x, y).
void PointAlong(const TGpsElement& e, const TGpsElement& next, double x, double y, double length, double& qx,
                double& qy) {
  if (std::abs(e.Kind) != 3) {
    const double full = Distance2D(x, y, next.X, next.Y);
    const double t = full > 0 ? length / full : 0;
    qx = x + t * (next.X - x);
    qy = y + t * (next.Y - y);
    return;
  }
  const double turn = length / std::abs(e.P3) * (e.P3 < 0 ? -1 : 1);
  const double c = std::cos(turn), s = std::sin(turn);
  qx = e.P1 + (x - e.P1) * c - (y - e.P2) * s;
  qy = e.P2 + (x - e.P1) * s + (y - e.P2) * c;
}

// The characters placed along the parallel of the path through the pen position, each
// turned to the chord it spans; those beyond the path's end go on straight.
void AlongPath(TMtext& m, TKGRView& view) {
  TTpsState& s = Tps();
  const uint8_t trace = s.Trace;
  s.Trace = 0;
  const double px = view.GetTextPosX(), py = view.GetTextPosY();
  TpsContourDistance(m.First, m.Last, px, py);
  if (ErrorByte == 0) TpsOffsetContour(m.First, m.Last, s.Reg.Distance * s.Reg.Side);
  s.Trace = trace;
  if (ErrorByte != 0) return;
  const std::vector<TGpsElement> w = s.WorkingContour;
  s.WorkingContour.clear();
  // The element the pen stands on: the one nearest to it.
  size_t at = 0;
  double best = 1e300;
  for (size_t i = 0; i + 1 < w.size(); ++i) {
    if (std::abs(w[i].Kind) == 1) continue;
    s.Reg.K[2].X = px;
    s.Reg.K[2].Y = py;
    const bool on = std::abs(w[i].Kind) == 3 ? TpsPointOnArc(w[i], w[i + 1].X, w[i + 1].Y)
                                              : TpsPointOnLine(w[i], w[i + 1].X, w[i + 1].Y);
    const double d = on ? 0 : Distance2D(px, py, w[i].X, w[i].Y);
    if (d < best) best = d, at = i;
  }
  double x = px, y = py;
  bool onPath = at + 1 < w.size();
  for (const char ch : m.Text) {
    const uint8_t code = static_cast<uint8_t>(ch);
    if (!onPath) {
      Stroke(view, code, m.Cos, m.Sin);
      view.SetTextPosX(view.GetTextPosX() + m.Space * m.Cos);
      view.SetTextPosY(view.GetTextPosY() + m.Space * m.Sin);
      continue;
    }
    double remaining = view.VectorTextWidth(std::string_view(&ch, 1)) + m.Space;
    double qx = x, qy = y;
    while (onPath) {
      if (std::abs(w[at].Kind) == 1) {
        ++at;
        onPath = at + 1 < w.size();
        continue;
      }
      const double left = LengthToEnd(w[at], w[at + 1], qx, qy);
      if (remaining <= left) {
        PointAlong(w[at], w[at + 1], qx, qy, remaining, qx, qy);
        remaining = 0;
        break;
      }
      remaining -= left;
      qx = w[at + 1].X, qy = w[at + 1].Y;
      ++at;
      onPath = at + 1 < w.size() && std::abs(w[at].Kind) != 1;
    }
    if (std::hypot(qx - x, qy - y) > kTpsEpsilon) {
      const double len = std::hypot(qx - x, qy - y);
      m.Cos = (qx - x) / len;
      m.Sin = (qy - y) / len;
    }
    view.SetTextPosX(x);
    view.SetTextPosY(y);
    Stroke(view, code, m.Cos, m.Sin);
    if (!onPath) {
      // The path ended inside this character: the rest follow straight on.
      view.SetTextPosX(view.GetTextPosX() + m.Space * m.Cos);
      view.SetTextPosY(view.GetTextPosY() + m.Space * m.Sin);
    }
    x = qx, y = qy;
  }
}

double MtextCurX() { return Tps().Current.X.Get(); }
double MtextCurY() { return Tps().Current.Y.Get(); }
double MtextCurZ() { return Tps().Current.Z.Get(); }
void MtextStraight(double x, double y, double z) { TpsStraightMove(x, y, z); }

double Clearance() {
  const TTpsState& s = Tps();
  return TpsIsUndefined(s.SafePlane.Get()) ? s.Home.Z.Get() : s.SafePlane.Get();
}

// The captured strokes machined at the tool's height: up to the clearance after each, over
// at the rapid feed and down at the engraving feed.
void TpsEngraveStrokes(double feed) {
  TTpsState& s = Tps();
  const std::vector<TGpsElement> w = s.WorkingContour;
  int16_t previous = 2;
  double height = MtextCurZ(), feedBefore = s.Feed.Get();
  for (size_t i = 0; i < w.size(); ++i) {
    const TGpsElement& r = w[i];
    uint8_t plane = 0, sphere = 0;
    bool saved = false;
    if (std::abs(previous) == 1) {
      plane = s.PlaneFlag, sphere = s.SphereFlag, saved = true;
      s.PlaneFlag = s.SphereFlag = 0;
      height = MtextCurZ();
      feedBefore = s.Feed.Get();
      TpsSetFeed(s.RapidThreshold.Get());
      MtextStraight(MtextCurX(), MtextCurY(), Clearance());
    }
    bool firstSaved = false;
    uint8_t firstPlane = 0, firstSphere = 0;
    if (i == 0) {
      if (s.PlaneFlag || s.SphereFlag) {
        firstPlane = s.PlaneFlag, firstSphere = s.SphereFlag, firstSaved = true;
        s.PlaneFlag = s.SphereFlag = 0;
      } else if (MtextCurX() != r.X || MtextCurY() != r.Y) {
        const double engrave = MtextCurZ(), current = s.Feed.Get();
        TpsSetFeed(s.RapidThreshold.Get());
        MtextStraight(MtextCurX(), MtextCurY(), s.Home.Z.Get());
        MtextStraight(r.X, r.Y, MtextCurZ());
        TpsSetFeed(feed > 0 ? feed : current);
        MtextStraight(r.X, r.Y, engrave);
      }
    }
    MtextStraight(r.X, r.Y, MtextCurZ());
    if (firstSaved) {
      s.PlaneFlag = firstPlane, s.SphereFlag = firstSphere;
      MtextStraight(MtextCurX(), MtextCurY(), MtextCurZ());
    }
    if (saved) {
      s.PlaneFlag = plane, s.SphereFlag = sphere;
      TpsSetFeed(feed > 0 ? feed : feedBefore);
      MtextStraight(MtextCurX(), MtextCurY(), height);
    }
    previous = r.Kind;
  }
  TpsFlushMotion(3);
  s.WorkingContour.clear();
}

}  // namespace

void TpsMtext(TTpsStatement& st) {
  TKGRView* view = GR();
  if (!view || !view->VectorFont()) {
    ErrorByte = err::tps::BadOperand;  // no window font to stroke the text with
    return;
  }
  const TTextState saved{view->GetTextDirection(), view->GetTextHeight(), view->GetTextSlant(),
                         view->GetTextPosX(),      view->GetTextPosY(),   view->lineType};
  TMtext m;
  m.Cos = std::cos(saved.Direction);
  m.Sin = std::sin(saved.Direction);
  if (!MtextReadOperands(st, m, *view)) return;
  const double startX = view->GetTextPosX(), startY = view->GetTextPosY();
  GpsWritePos = std::max(GpsWritePos, GpsHighWater);
  const int32_t from = GpsWritePos;
  if (!TpsLineCaptureBegin()) return;
  if (m.HavePath) {
    AlongPath(m, *view);
  } else {
    for (const char ch : m.Text) {
      Stroke(*view, static_cast<uint8_t>(ch), m.Cos, m.Sin);
      view->SetTextPosX(view->GetTextPosX() + m.Space * m.Cos);
      view->SetTextPosY(view->GetTextPosY() + m.Space * m.Sin);
    }
  }
  TpsLineCaptureEnd();
  if (ErrorByte != 0) return;
  TTpsState& s = Tps();
  std::vector<TGpsElement>& w = s.WorkingContour;
  w.assign(static_cast<size_t>(std::max(0, GpsWritePos - from)), TGpsElement{});
  if (!w.empty()) GpsReadElements(w.data(), from, static_cast<int32_t>(w.size()));
  if (m.Mirror) {
    // In the line through the start perpendicular to the text's direction.
    const double c = std::cos(view->GetTextDirection()), sn = std::sin(view->GetTextDirection());
    TpsSetLine(1, -c, -sn, startX * c + startY * sn);
    for (TGpsElement& e : w) {
      double x = e.X, y = e.Y;  // the record is packed: no references into it
      TpsMirrorPoint(x, y);
      e.X = x, e.Y = y;
    }
  }
  if (m.Feed > 0) TpsSetFeed(m.Feed);
  TpsEngraveStrokes(m.Feed);
  if (view->lineType != saved.LineStyle) view->SetLineStyle(saved.LineStyle);
  if (view->GetTextDirection() != saved.Direction) view->SetTextDirection(saved.Direction);
  if (view->GetTextHeight() != saved.Height) view->SetTextHeight(saved.Height);
  view->SetTextSlant(saved.Slant);
  view->SetTextPosX(saved.X);
  view->SetTextPosY(saved.Y);
}

}  // namespace kv::tps
