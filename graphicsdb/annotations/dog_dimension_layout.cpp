/*
 * Turns the raw bytes of a linear, radial or angular dimension record into drawing points, text
 * widths and a reading angle, without drawing anything itself. The linear and radial layouts share
 * one helper for the value, tolerances and suffix, while the angular one composes its own degree
 * string. Points are built in steps from earlier points, and the measured text width decides where
 * the arrows go, so the order of assignments matters. The text box functions check the record's
 * type byte, run the same layout and pass on the text's start, width and angle.
 */
#include "graphicsdb/annotations/dog_dimension_layout.h"

#include <algorithm>
#include <cmath>

#include "core/plane_geometry.h"
#include "core/short_string.h"
#include "graphicsdb/annotations/annotation_record.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kcad/kcad_functions.h"

namespace kv {
namespace {

using namespace annotation;

// The degree of the base's own arithmetic: pi/180 as a 6-byte real.
const double kLayoutDeg = Real48Decode(Real48Encode(M_PI / 180));
constexpr double kTwoPi = 2 * M_PI;

TDogPoint2 LayoutPolar(TDogPoint2 p, double d, double angle) { return {p.X + d * std::cos(angle), p.Y + d * std::sin(angle)}; }

// Angle from a to b in the range 0 to a full turn: straight down gives 3*pi/2, not -pi/2. The
// range tests on theta below rely on this, and coincident points give 0.
double Direction(TDogPoint2 a, TDogPoint2 b) {
  double t = std::atan2(b.Y - a.Y, b.X - a.X);
  if (std::fabs(b.Y - a.Y) < 1e-12 && std::fabs(b.X - a.X) < 1e-12) t = 0;
  if (t < 0) t += kTwoPi;
  return t;
}

std::string Trimmed(int digits, double v) {
  ShortString s;
  RealToTrimmedStr(digits, Real48Encode(v), s);
  return s.Str();
}

// A deviation that is zero, or that formats as zero, yields no text. A positive one gets an
// explicit plus, while a negative one brings its sign from the formatting.
std::string Tolerance(double v) {
  if (v == 0) return {};
  std::string s = Trimmed(4, v);
  if (s == "0" || s == "-0") return {};
  return v > 0 ? "+" + s : s;
}

// Prefix and value, the tolerances and the suffix with their widths.
TDogDimensionTexts Texts(const uint8_t* r, uint8_t fract, double value, double upper, double lower,
                         const std::string& prefix, const std::string& suffix, double threshold, double h, double ht) {
  TDogDimensionTexts t;
  std::string number = Trimmed(fract, value);
  // A value that prints as zero is left out, so only the prefix remains in Main.
  if (number == "0" || number == "-0") number.clear();
  t.Main = prefix + number;
  t.Suffix = suffix;
  // Absolute values are summed so that symmetric deviations such as +0.02 and -0.02 do not cancel
  // out.
  t.Tolerances = std::fabs(upper) + std::fabs(lower) > threshold;
  if (t.Tolerances) {
    t.Upper = Tolerance(upper);
    t.Lower = Tolerance(lower);
    // Both deviations share one column, measured by the string with more characters at the
    // tolerance height. Without tolerances TolWidth stays 0 and the total below still holds.
    t.TolWidth = Width(t.Lower.size() > t.Upper.size() ? t.Lower : t.Upper, Font(r), ht);
  }
  t.MainWidth = Width(t.Main, Font(r), h);
  t.SuffixWidth = Width(t.Suffix, Font(r), h);
  t.Width = t.MainWidth + t.TolWidth + t.SuffixWidth;
  return t;
}

bool Undefined(double v) { return v == Real48Decode(DogUndefinedReal()); }

// Without the KCAD function the answer is false, which selects the fixed arrow sizes.
bool ProportionalArrows() {
  auto f = KcadFunction<TKcadBoolFn>(TKcadFn::KCADGetArrowsProp);
  return f && f() != 0;
}

}  // namespace

TDogSizeLLayout DogLayoutSizeL(const uint8_t* r, bool notch, bool proportional) {
  TDogSizeLLayout o;
  double a = TDogSizeLView(r).Angle();
  // Dropping non-finite and huge angles also bounds the normalising loops, which step one turn at
  // a time.
  if (!std::isfinite(a) || std::fabs(a) > 32767) a = 0;
  while (a > kTwoPi) a -= kTwoPi;
  while (a < 0) a += kTwoPi;
  o.Angle = a;
  const double x1 = TDogSizeLView(r).X1(), x2 = TDogSizeLView(r).X2();
  const double y1 = TDogSizeLView(r).Y1(), y2 = TDogSizeLView(r).Y2();
  // Signed distance between the two measured points across direction a. With a = 0, points (0, 0)
  // and (50, 20) give d = 20; swapping them gives -20.
  double d = (y2 - y1) * std::cos(a) - (x2 - x1) * std::sin(a);
  o.Value = TDogSizeLView(r).Value();
  if (Undefined(o.Value)) {
    o.Value = std::fabs(d);
    o.StoreValue = true;
  }
  const double h = o.Height = TDogSizeLView(r).Height();
  const double ht = o.TolHeight = TDogSizeLView(r).TolHeight();
  o.Text = Texts(r, TDogSizeLView(r).Fract(), o.Value, TDogSizeLView(r).UpperDev(),
                 TDogSizeLView(r).LowerDev(), TDogSizeLView(r).Text1().Str(), TDogSizeLView(r).Text2().Str(), 0.0009, h,
                 ht);
  double textW = o.Text.Width;
  // The sign has to be taken before fabs removes it: it tells to which side of a the dimension
  // line runs from P[3].
  const int side = d < 0 ? -1 : 1;
  d = std::fabs(d);
  // Chooses the side of the dimension line on which the text stands, so that it is above the line
  // in reading direction.
  const int tside = a > 15 * kLayoutDeg && a < 195 * kLayoutDeg ? 1 : -1;
  o.Notch = notch;
  // At h = 5 the proportional arrow sizes equal the fixed ones: L = 5, g = 0.5 and w = 2.
  const double L = o.L = notch ? (proportional ? 0.6 * h : 3) : (proportional ? h : 5);
  const double g = proportional ? h / 10 : 0.5;
  const double w = proportional ? L / 2.5 : 2;
  // 1 puts the arrows between the extension lines, -1 outside. With L = 5 and d = 30 a text up to
  // 20 wide still fits.
  int in = textW > d - 2 * L || d < 10 ? -1 : 1;
  TDogPoint2* P = o.P;
  P[1] = {x1, y1};
  P[6] = {x2, y2};
  const double m = TDogSizeLView(r).Offset();
  P[3] = LayoutPolar(P[1], m, a);
  P[2] = LayoutPolar(P[1], m + w, a);
  P[8] = LayoutPolar(P[3], d, a + side * 90 * kLayoutDeg);
  // P[8] may lie on either side of P[6] along a, so the overrun follows the measured direction
  // instead of a.
  P[7] = LayoutPolar(P[8], w, Direction(P[6], P[8]));
  const double theta = Direction(P[3], P[8]);
  // Between 105 and 285 degrees the text would read upside down, so it starts from the P[8] end
  // and phi is turned by half a turn.
  const bool atP8 = theta > 105 * kLayoutDeg && theta < 285 * kLayoutDeg;
  const double phi = o.Phi = atP8 ? theta - M_PI : theta;
  const TDogPoint2 anchor = atP8 ? P[8] : P[3];
  const int16_t shift = TDogSizeLView(r).Shift();
  TDogPoint2 T;
  // 9999 means automatic placement: centred if the text fits (d = 60 and width 20 start 20 from
  // the anchor), otherwise beyond P[3] with a gap of L. Any other shift is measured from P[3]
  // along theta, whichever end is the anchor.
  if (shift == 9999) {
    if (in == 1) T = LayoutPolar(anchor, (d - textW) / 2, phi);
    else if (atP8) T = LayoutPolar(P[3], L, phi);
    else T = LayoutPolar(P[3], -(textW + L), theta);
  } else {
    T = LayoutPolar(P[3], shift, theta);
  }
  o.T = T;
  // The text stands h/3 off the line. P[13] and P[14] follow the main text, one text height apart,
  // and P[15] comes after the tolerance column.
  P[12] = LayoutPolar(T, h / 3 * tside, a);
  P[13] = LayoutPolar(LayoutPolar(P[12], o.Text.MainWidth, phi), -g * tside, a);
  P[14] = LayoutPolar(P[13], h * tside, a);
  P[15] = LayoutPolar(P[12], o.Text.MainWidth + o.Text.TolWidth, phi);
  // Only the text's start point is tested. A manual shift that puts it off the dimension line
  // forces the outside form even where the text would fit.
  const bool within = PointOnSegmentR(Real48Encode(P[3].X), Real48Encode(P[3].Y), Real48Encode(P[8].X),
                                      Real48Encode(P[8].Y), Real48Encode(T.X), Real48Encode(T.Y));
  if (within && in == 1) {
    P[11] = P[3];
    P[16] = P[8];
  } else {
    in = -1;
    // Keeps the segment from T to its end from shrinking to a point.
    if (textW == 0) textW = 1;
    // The line extends 1.5 L past both ends to carry the outside arrows, and the span then
    // stretches it to cover the text too. The call takes the four x values first, then the four y
    // values.
    const TDogPoint2 a11 = LayoutPolar(P[3], 1.5 * L, a - side * 90 * kLayoutDeg);
    const TDogPoint2 a16 = LayoutPolar(P[8], 1.5 * L, a + side * 90 * kLayoutDeg);
    const TDogPoint2 end = LayoutPolar(T, textW, phi);
    Real48 ax, ay, bx, by;
    CollinearSegmentsSpan(Real48Encode(a11.X), Real48Encode(a16.X), Real48Encode(T.X), Real48Encode(end.X),
                          Real48Encode(a11.Y), Real48Encode(a16.Y), Real48Encode(T.Y), Real48Encode(end.Y), ax, ay,
                          bx, by);
    P[11] = {Real48Decode(ax), Real48Decode(ay)};
    P[16] = {Real48Decode(bx), Real48Decode(by)};
  }
  o.ArrowsIn = in;
  // Each arrowhead opens 4 degrees to either side of the dimension line, at 86 and 94 degrees from
  // a. The factor s turns both heads around when they stand outside.
  const int s = side * in;
  P[4] = LayoutPolar(P[3], L, a + 94 * kLayoutDeg * s);
  P[5] = LayoutPolar(P[3], L, a + 86 * kLayoutDeg * s);
  P[9] = LayoutPolar(P[8], L, a - 94 * kLayoutDeg * s);
  P[10] = LayoutPolar(P[8], L, a - 86 * kLayoutDeg * s);
  return o;
}

// Works in a local frame with the centre at the origin and the radius along x, then rotates and
// moves all points at once. Outside text is placed after that step, because its shelf stays
// horizontal on the sheet.
TDogSizeRLayout DogLayoutSizeR(const uint8_t* r, bool proportional) {
  TDogSizeRLayout o;
  const double h = o.Height = TDogSizeRView(r).Height();
  const double ht = o.TolHeight = TDogSizeRView(r).TolHeight();
  const double L = proportional ? h : 5, g = proportional ? h / 10 : 0.5;
  const double a = TDogSizeRView(r).Angle();
  // The lower bound lies just above pi/2, so a vertical radius is not turned.
  const bool turned = std::fabs(a) > 1.570970859720096 && std::fabs(a) < 3 * M_PI / 2;
  const int rd = turned ? -1 : 1;
  o.Phi = turned ? a - M_PI : a;
  o.Text = Texts(r, TDogSizeRView(r).Fract(), TDogSizeRView(r).Value(), TDogSizeRView(r).UpperDev(),
                 TDogSizeRView(r).LowerDev(), TDogSizeRView(r).Text1().Str(), TDogSizeRView(r).Text2().Str(), 0.001, h,
                 ht);
  const double textW = o.Text.Width;
  const int kind = o.Kind = TDogSizeRView(r).Kind();
  const double R = TDogSizeRView(r).Radius();
  int16_t shelfLength = o.Shelf = TDogSizeRView(r).Shelf();
  int in;
  if (kind == 3) {
    in = shelfLength > 0 ? -1 : 1;
  } else {
    in = textW > R - 12 || shelfLength != 0 ? -1 : 1;
    if (in == -1 && kind <= 2 && shelfLength < 1.5 * L) {
      // An outside text needs a shelf of at least 1.5 L: with L = 5 a shelf of 0 becomes 7.5,
      // rounded to 8. The cap keeps the conversion within int16_t.
      shelfLength = o.Shelf = static_cast<int16_t>(std::nearbyint(std::min(1.5 * L, 32767.0)));
      o.StoreShelf = true;
    }
  }
  o.ArrowsIn = in;
  const double shelf = std::abs(static_cast<int>(shelfLength));
  TDogPoint2* P = o.P;
  // Kind 3 keeps its arrowhead on the centre's side of the arc; for other kinds it flips outwards
  // with the arrows.
  const double k = kind == 3 ? 1 : in;
  P[1] = {0, 0};
  P[2] = {R, 0};
  P[3] = {R - k * L, g};
  P[4] = {R - k * L, -g};
  if (kind == 2) {
    P[5] = {-P[2].X, P[2].Y};
    P[6] = {-P[3].X, P[3].Y};
    P[7] = {-P[4].X, P[4].Y};
  }
  P[8] = {R + shelf, 0};
  P[15] = {R + 1.5 * L, 0};
  P[14] = {-(R + 1.5 * L), 0};
  const int16_t shift = TDogSizeRView(r).Shift();
  // Derives the remaining text points from P[9], which must be set first. A factor of -1 runs them
  // backwards for turned text.
  auto textPoints = [&](int rr) {
    P[10] = {P[9].X + o.Text.MainWidth * rr, P[9].Y + h * rr};
    P[11] = {P[10].X, P[9].Y - rr * h / 5};
    P[12] = {P[9].X + (o.Text.MainWidth + o.Text.TolWidth) * rr, P[9].Y};
  };
  if (in == 1) {
    double x9 = 0;
    if (shift == 9999) {
      if (kind == 1) x9 = (R - textW * rd) / 2;
      else if (kind == 2) x9 = -rd * textW / 2;
      else if (kind == 3) {
        // Leaves 12 beyond the text width, split evenly: R = 40 and width 20 put P[8] at 8 and the
        // text from 14 to 34.
        P[8].X = R - textW - 12;
        x9 = (P[8].X + R - textW * rd) / 2;
      }
    } else if (kind == 1 || kind == 2) {
      x9 = shift;
    } else if (kind == 3) {
      P[8].X = R - shift - 2;
      x9 = R - shift + (rd < 0 ? textW : 0);
    }
    // With inside arrows the line ends at the arrow tips. Only kind 2 has set P[5]; otherwise it
    // is still the origin, so the line starts at the centre.
    P[14] = P[5];
    P[15] = P[2];
    P[9] = {x9, rd * h / 3};
    textPoints(rd);
  }
  const double c = std::cos(a), s = std::sin(a);
  const double cx = TDogSizeRView(r).CX(), cy = TDogSizeRView(r).CY();
  for (TDogPoint2& p : o.P) p = {cx + p.X * c - p.Y * s, cy + p.X * s + p.Y * c};
  if (in == -1) {
    if (shift == 9999) {
      P[9].X = P[8].X + 2;
      P[13].X = P[8].X + textW;
    } else {
      if (kind == 3) P[8] = LayoutPolar(P[2], -shelfLength, a);
      P[9].X = P[8].X + shift;
      // For a positive shift the shelf runs on under the text to its far end; otherwise the text's
      // start is already the far end.
      P[13].X = P[8].X + shift + (shift > 0 ? textW : 0);
    }
    P[9].Y = P[8].Y + h / 3;
    P[13].Y = P[8].Y;
    textPoints(1);
    o.Phi = 0;
  }
  return o;
}

TDogSizeALayout DogLayoutSizeA(const uint8_t* r, bool proportional) {
  TDogSizeALayout o;
  const double h = o.Height = TDogSizeAView(r).Height();
  o.L = proportional ? h : 5;
  o.G = proportional ? h / 10 : 0.5;
  o.W = proportional ? h / 2.5 : 2;
  double R = TDogSizeAView(r).Radius();
  // A radius the arithmetic below cannot divide by is replaced first.
  if (!(std::fabs(R) >= 0.01)) {
    R = 10;
    o.StoreRadius = true;
  }
  o.Radius = R;
  const double a1 = TDogSizeAView(r).StartAngle(), a2 = TDogSizeAView(r).EndAngle();
  // An arc through zero needs the extra turn: 350 to 20 degrees gives a sweep of 30 and a middle
  // of 365, brought back to 5.
  double sweep = a2 - a1;
  if (sweep < 0) sweep += kTwoPi;
  double mid = a1 + sweep / 2;
  if (mid > kTwoPi) mid -= kTwoPi;
  int deg = TDogSizeAView(r).Degrees(), min = TDogSizeAView(r).Minutes(),
      sec = TDogSizeAView(r).Seconds();
  const int form = TDogSizeAView(r).Form();
  std::string angle;
  // Units that are not shown are rounded into the next one: in form 1, 29 degrees 59' 30" carries
  // twice and prints as 30 degrees. An all-zero angle prints no number.
  if (deg != 0 || min != 0 || sec != 0) {
    if (form == 2 && sec > 0) {
      angle = std::to_string(sec) + '"';
    } else if (sec > 29 && ++min == 60) {
      min = 0;
      ++deg;
    }
    if ((form == 1 || form == 2) && min > 0) {
      angle = std::to_string(min) + "'" + angle;
    } else if (min > 29 && ++deg == 360) {
      deg = 0;
    }
    angle = std::to_string(deg) + '\xF8' + angle;
  }
  const std::string prefix = TDogSizeAView(r).Text1().Str(), suffix = TDogSizeAView(r).Text2().Str();
  if (!prefix.empty()) angle = prefix + " " + angle;
  if (!suffix.empty()) angle += " " + suffix;
  o.Text = angle;
  const double textW = o.TextWidth = Width(angle, Font(r), h) + 2;
  o.ArrowsIn = sweep * R < 3 * o.L ? -1 : 1;
  // On the lower half of the circle the text moves to the inner side of the arc, which keeps it
  // upright and above the line.
  const int rd = mid > 181 * kLayoutDeg && mid < 359 * kLayoutDeg ? -1 : 1;
  const TDogPoint2 C{TDogSizeAView(r).CX(), TDogSizeAView(r).CY()};
  o.Middle = LayoutPolar(C, R, mid);
  o.OnLeader = TDogSizeAView(r).Leader() != 0;
  if (o.OnLeader) {
    o.Leader = {TDogSizeAView(r).LX(), TDogSizeAView(r).LY()};
    if (Undefined(o.Leader.X)) {
      o.Leader = LayoutPolar(C, R + 8, mid);
      o.StoreLeader = true;
    }
    const int16_t shift = TDogSizeAView(r).Shift();
    double offset = shift;
    // To the left of the arc's middle the text must end 2 before the leader point: width 20 gives
    // an offset of -22, which is also the shelf's end.
    if (shift == 9999) offset = o.Leader.X > o.Middle.X ? 2 : std::nearbyint(-2 - textW);
    o.ShelfEnd = o.Leader.X + offset + (offset > 0 ? textW : 0);
    o.TextStart = {o.Leader.X + offset, o.Leader.Y + h / 3};
    o.Phi = 0;
  } else {
    const double rho = R + rd * h / 3;
    // Half the angle the text covers at radius rho. The chord across it gives the reading angle,
    // and the start lies half a width back from its middle.
    const double half = (textW / 2) / rho;
    o.Phi = Direction(LayoutPolar(C, rho, mid + half * rd), LayoutPolar(C, rho, mid - half * rd));
    o.TextStart = LayoutPolar(LayoutPolar(C, rho, mid), textW / 2, o.Phi - 22.0 / 7.0);
  }
  return o;
}

bool SizeLTextBox(const uint8_t* r, double& x, double& y, double& w, double& angle) {
  // On a mismatch the output arguments are left untouched.
  if (r[0] != kDogSizeL) return false;
  const TDogSizeLLayout l = DogLayoutSizeL(r, DogGetNotch(), ProportionalArrows());
  x = l.P[12].X;
  y = l.P[12].Y;
  w = l.Text.Width;
  angle = l.Phi;
  return true;
}

bool SizeRTextBox(const uint8_t* r, double& x, double& y, double& w, double& angle) {
  if (r[0] != kDogSizeR) return false;
  const TDogSizeRLayout l = DogLayoutSizeR(r, ProportionalArrows());
  // For outside text this point is already in sheet coordinates and the angle is 0.
  x = l.P[9].X;
  y = l.P[9].Y;
  w = l.Text.Width;
  angle = l.Phi;
  return true;
}

bool SizeATextBox(const uint8_t* r, double& x, double& y, double& w, double& angle) {
  if (r[0] != kDogSizeA) return false;
  const TDogSizeALayout l = DogLayoutSizeA(r, ProportionalArrows());
  x = l.TextStart.X;
  y = l.TextStart.Y;
  w = l.TextWidth;
  angle = l.Phi;
  return true;
}

}  // namespace kv
