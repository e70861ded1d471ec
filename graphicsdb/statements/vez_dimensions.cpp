// The dimension statements SIZEL, SIZER and SIZEA: one record each, appended first and filled
// while the operands are read (a failed statement leaves what it read), drawn when its layer
// may be used, recorded as program text and reported to the editor.
#include <cmath>
#include <string>

#include "core/error_byte.h"
#include "core/plane_geometry.h"
#include "core/unaligned.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_recording.h"
#include "graphicsdb/store/dog_base_start.h"

namespace kv {
namespace {

using namespace vez;

// Three statement handlers share one scheme: they walk the operand cells from Vez.Word + 1 to
// Vez.Count, copy what they read into the new record at once, then work out the values that need
// more than one operand. TDimensionOperands reads the operands the statements have in common, and
// OptionalParts turns them back into text. Angles arrive in degrees and are held in radians. The
// record must be stored before it is drawn, and SIZER also needs the drawing done before its text
// is built. InstallVezDimensionStatements ties the handlers to their statement tags.
constexpr double kDimensionDegree = M_PI / 180;

// The texts and the value read the same way by the three statements.
struct TDimensionOperands {
  std::string Text1, Text2;
  bool SizeGiven = false;
  // Zero together with SizeGiven asks the handler to use the measured value.
  double Size = 0;
  // The handlers put the same 9999 into the record before reading. The two must agree, since
  // reading a text or FRACT also copies Shift into the record.
  int16_t Shift = 9999;
  uint8_t Fract = 0;
  int Numbers = 0;
  double Deviation[2] = {0, 0};
  // Tag of the operand before the current one. The handlers set it after Read returns, because
  // Read needs the earlier tag to place a string.
  int LastTag = 0;

  // A string, SIZE, SHIFT or FRACT at i; false for another operand.
  bool Read(int i) {
    const int16_t t = Vez.Cell(i).Tag;
    if (Vez.IsStringAt(i)) {
      std::string s = StoredText(i, 40);
      // A string straight after SIZE is the second text even if no first one has come. So "a",
      // SIZE, "b" gives Text1 a and Text2 b, while SIZE, "b" fills Text2 alone.
      if (LastTag == kSize || !Text1Set) {
        if (LastTag == kSize) Text2 = s;
        else {
          Text1 = s;
          Text1Set = true;
        }
      } else {
        Text2 = s;
      }
    } else if (t == kSize) {
      SizeGiven = true;
      Size = Vez.NumberAt(i);
      // A size that is not a finite number turns into a request for the measured one.
      if (!std::isfinite(Size)) Size = 0;
    } else if (t == kShift) {
      Shift = ElementNumber(Vez.NumberAt(i));
    } else if (t == kFract) {
      // Clamped before narrowing so that it cannot wrap: 300 becomes 255 and -2 becomes 0.
      Fract = static_cast<uint8_t>(std::lround(std::clamp(Vez.NumberAt(i), 0.0, 255.0)));
    } else {
      return false;
    }
    return true;
  }
  // Kept apart from Text1 itself so that an empty first string still counts as the first.
  bool Text1Set = false;
};

// The optional parts of the recorded text: texts, the value, shift, fraction digits and the
// deviations.
std::string OptionalParts(const TDimensionOperands& o, bool writeSize, bool sizeDiffers, const std::string& size,
                          bool deviations) {
  // The order text, size, text is the one Read depends on to tell the two texts apart.
  std::string text = QuotedPart(o.Text1);
  // The number is added only where it differs from the measured one: with 50 measured, a value of
  // 50 gives a bare size and 52 is written out.
  if (writeSize) text += ", size" + (sizeDiffers ? " " + size : std::string());
  text += QuotedPart(o.Text2);
  if (o.Shift != 0) text += ", shift " + std::to_string(o.Shift);
  if (o.Fract != 0) text += ", fract " + std::to_string(o.Fract);
  // Both deviations are written when either is nonzero, because the linear and radial statements
  // reject a single one.
  if (deviations && (o.Deviation[0] != 0 || o.Deviation[1] != 0))
    text += ", " + XbFloatToText(o.Deviation[0]) + ", " + XbFloatToText(o.Deviation[1]);
  return text;
}

void DimensionSettings() {
  DogDraw.Notch = DogGetNotch();
  auto arrows = KcadFunction<TKcadBoolFn>(TKcadFn::KCADGetArrowsProp);
  // Without the editor's function, arrows are not proportional.
  DogDraw.ProportionalArrows = arrows ? arrows() != 0 : 0;
}

void FinishDimension(uint8_t code, const std::string& text, const TDefiningObject& first, const TDefiningObject& second) {
  DogRecordText(text);
  if (CurrentLayerUsable()) {
    DimensionSettings();
    DrawCurrentRecord();
  }
  ReportFirstObject(code, first, second);
}

// ------------------------------------------------------------------------------ SIZEL

void SizeL() {
  if (DogRecordingBlocked()) return;
  TNewRecord<TDogSizeL> n(kDogSizeL);
  if (!n.Made) return;
  TDogSizeL& r = n.Rec;
  r.Shift = 9999;
  // The same 8 is the starting value of the local offset below; keep the two equal.
  r.Offset = R48(8);
  r.Height = DogBase.TextHeight;
  r.TolHeight = DogBase.Height07;
  TDimensionOperands o;
  TElementOperand points[3];
  int count = 0;
  double angle = 0, offset = 8;
  bool offsetGiven = false;
  // Once the record is made, an error exit has to come through here, or the operands read so far
  // are not stored.
  auto fail = [&](uint8_t e) {
    ErrorByte = e;
    n.Store();
  };
  // The branches advance i themselves: a point takes four cells, the other operands one.
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p)) return fail(5);
      if (count == 3) return fail(6);
      if (!p.Defined) return fail(9);
      points[count++] = p;
      // The first two points are the measured ends. A third one is not stored; it only places the
      // dimension line, further down.
      if (count <= 2) {
        (count == 1 ? r.X1 : r.X2) = R48(p.X);
        (count == 1 ? r.Y1 : r.Y2) = R48(p.Y);
      }
      i += 4;
    } else if (t == kA) {
      angle = Vez.NumberAt(i) * kDimensionDegree;
      r.Angle = R48(angle);
      ++i;
    } else if (t == kM) {
      offset = Vez.NumberAt(i);
      offsetGiven = true;
      r.Offset = R48(offset);
      ++i;
    } else if (Vez.IsNumberAt(i)) {
      if (o.Numbers == 2) return fail(5);
      o.Deviation[o.Numbers++] = Vez.NumberAt(i);
      (o.Numbers == 1 ? r.UpperDev : r.LowerDev) = R48(Vez.NumberAt(i));
      ++i;
    } else if (o.Read(i)) {
      // Copied after each shared operand, so that a failure at a later operand still finds them in
      // the record.
      r.Text1 = o.Text1;
      r.Text2 = o.Text2;
      r.Shift = o.Shift;
      r.Fract = o.Fract;
      o.LastTag = t;
      ++i;
      continue;
    } else {
      return fail(5);
    }
    o.LastTag = t;
  }
  if (count < 2) return fail(8);
  // Deviations come as a pair or not at all.
  if (o.Numbers == 1) return fail(45);
  const TElementOperand &a = points[0], &b = points[1];
  if (count == 3) {
    const TElementOperand& c = points[2];
    // The third point is projected on the line through the first at the given angle. With a =
    // (0,0), angle 0 and c = (3,4), t is 3 and the foot is (3,0).
    const double t = (c.X - a.X) * std::cos(angle) + (c.Y - a.Y) * std::sin(angle);
    const double qx = a.X + t * std::cos(angle), qy = a.Y + t * std::sin(angle);
    // A foot that falls on the first point gives no direction, so the angle becomes 0.
    angle = std::fabs(qx - a.X) < 1e-12 && std::fabs(qy - a.Y) < 1e-12 ? 0 : std::atan2(qy - a.Y, qx - a.X);
    // The default of 8 does not count here. With the foot 3 away, M 5 gives 8 and no M gives 3.
    offset = (offsetGiven ? offset : 0) + std::hypot(qx - a.X, qy - a.Y);
  } else {
    offset = std::fabs(offset);
  }
  r.Angle = R48(angle);
  r.Offset = R48(offset);
  // Extent of b - a across the angle's direction: for a = (0,0) and b = (30,40) it is 40 at 0
  // degrees and 30 at 90.
  const double measured = std::fabs(std::cos(angle) * (b.Y - a.Y) - std::sin(angle) * (b.X - a.X));
  const double value = !o.SizeGiven ? 0 : o.Size == 0 ? measured : o.Size;
  r.Value = R48(value);
  r.Head.FontSlot = DogFontNumber();
  n.Store();
  // The resolved offset and angle are written, so a statement given with three points is recorded
  // with two.
  const std::string text = "sizeL " + PointText(a.X, a.Y) + ", " + PointText(b.X, b.Y) + ", m(" +
                           XbFloatToText(offset) + "), a(" + XbAngleToText(angle) + ")" +
                           OptionalParts(o, value != 0, std::fabs(value - measured) > 0.001, XbFloatToText(value), true);
  FinishDimension(kDogSizeL, text, {101, a.Number, a.X, a.Y}, {101, b.Number, b.X, b.Y});
}

// ------------------------------------------------------------------------------ SIZER

void SizeR() {
  if (DogRecordingBlocked()) return;
  TNewRecord<TDogSizeR> n(kDogSizeR);
  if (!n.Made) return;
  TDogSizeR& r = n.Rec;
  r.Shift = 9999;
  r.Height = DogBase.TextHeight;
  r.TolHeight = DogBase.Height07;
  TDimensionOperands o;
  double cx = 0, cy = 0, radius = 0, angle = 0;
  TDefiningObject first;
  auto fail = [&](uint8_t e) {
    ErrorByte = e;
    n.Store();
  };
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    // A circle brings its radius in Third; a point leaves the radius as it was. A later centre
    // replaces an earlier one.
    if (t == kP || t == kC) {
      TElementOperand e;
      if (!ElementAt(i, e)) return fail(49);
      if (!e.Defined) return fail(t == kP ? 46 : 47);
      cx = e.X;
      cy = e.Y;
      if (t == kC) radius = e.Third;
      first = {t == kP ? 101 : 103, e.Number, e.X, e.Y};
      r.CX = R48(cx);
      r.CY = R48(cy);
      r.Radius = R48(radius);
      i += 4;
    } else if (t == kR || t == kD || t == kS) {
      // These numbers index kKind below, and 2 also selects the doubling of the radius.
      r.Kind = t == kR ? 1 : t == kD ? 2 : 3;
      ++i;
    } else if (t == kA) {
      angle = Vez.NumberAt(i) * kDimensionDegree;
      r.Angle = R48(angle);
      ++i;
    } else if (t == kM) {
      r.Shelf = static_cast<int16_t>(std::abs(ElementNumber(Vez.NumberAt(i))));
      ++i;
    } else if (Vez.IsNumberAt(i)) {
      if (o.Numbers == 2) return fail(48);
      o.Deviation[o.Numbers++] = Vez.NumberAt(i);
      (o.Numbers == 1 ? r.UpperDev : r.LowerDev) = R48(Vez.NumberAt(i));
      ++i;
    } else if (o.Read(i)) {
      r.Text1 = o.Text1;
      r.Text2 = o.Text2;
      r.Shift = o.Shift;
      r.Fract = o.Fract;
      o.LastTag = t;
      ++i;
      continue;
    } else {
      return fail(49);
    }
    o.LastTag = t;
  }
  const double twice = r.Kind == 2 ? 2 : 1;
  double value = o.SizeGiven ? o.Size : 0;
  // SIZE 0 takes the value from the circle: D on a radius of 15 gives 30. The next line goes the
  // other way, so R at a point with SIZE 25 gets radius 25.
  if (o.SizeGiven && o.Size == 0) value = twice * radius;
  else if (o.SizeGiven && radius == 0) radius = value;
  r.Value = R48(value);
  r.Radius = R48(radius);
  // Checked after the value and radius are in the record, so a statement without R, D or S still
  // stores them.
  if (r.Kind == 0) return fail(49);
  if (value == 0 && radius == 0) return fail(51);
  if (o.Numbers == 1) return fail(48);
  // Brings a negative angle up by one turn: -30 becomes 330.
  if (angle < 0) angle += 2 * M_PI;
  r.Angle = R48(angle);
  r.Head.FontSlot = DogFontNumber();
  n.Store();
  // Drawn before it is recorded: the drawer lengthens the shelf of a text that stands
  // outside, and the recorded text gives the shelf the record holds.
  if (CurrentLayerUsable()) {
    DimensionSettings();
    DrawCurrentRecord();
  }
  // Read back from the stored record because drawing may have changed the shelf. If the position
  // is no longer on a radial dimension, the value read from the operands is used.
  const int16_t shelf = DogCode() == kDogSizeR ? TDogSizeRView(DogRecordPtr()).Shelf()
                                               : r.Shelf;
  static const char* const kKind[] = {"", "r, ", "d, ", "s, "};
  const std::string text = std::string("sizeR ") + kKind[r.Kind] + "c[" + PointText(cx, cy) + ", r(" +
                           XbFloatToText(radius) + ")], m(" + std::to_string(shelf) + "), a(" +
                           XbAngleToText(angle) + ")" +
                           OptionalParts(o, value != 0, std::fabs(value - twice * radius) > 0.001,
                                         XbFloatToText(value), true);
  DogRecordText(text);
  ReportFirstObject(kDogSizeR, first, {});
}

// ------------------------------------------------------------------------------ SIZEA

void SizeA() {
  if (DogRecordingBlocked()) return;
  TNewRecord<TDogSizeA> n(kDogSizeA);
  if (!n.Made) return;
  TDogSizeA& r = n.Rec;
  r.Shift = 9999;
  r.Height = DogBase.TextHeight;
  r.CharWidth = DogBase.Height07;
  r.Radius = R48(10);
  // Marks the leader point as absent until a second point is read.
  r.LX = DogUndefinedReal();
  TDimensionOperands o;
  TElementOperand points[2];
  int count = 0, angles = 0, radii = 0;
  double a[2] = {0, 0}, radius[2] = {10, 0};
  auto fail = [&](uint8_t e) {
    ErrorByte = e;
    n.Store();
  };
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p)) return fail(43);
      if (count == 2) return fail(38);
      if (!p.Defined) return fail(39);
      points[count++] = p;
      (count == 1 ? r.CX : r.LX) = R48(p.X);
      (count == 1 ? r.CY : r.LY) = R48(p.Y);
      i += 4;
    } else if (t == kA) {
      if (angles == 2) return fail(41);
      double v = Vez.NumberAt(i) * kDimensionDegree;
      // Adds as many whole turns as needed: for -450 the ceiling of 1.25 is 2, and 720 more gives
      // 270.
      if (v < 0) v += std::ceil(-v / (2 * M_PI)) * 2 * M_PI;
      a[angles++] = v;
      (angles == 1 ? r.StartAngle : r.EndAngle) = R48(v);
      ++i;
    } else if (t == kR) {
      if (radii == 2) return fail(40);
      radius[radii++] = Vez.NumberAt(i);
      (radii == 1 ? r.Radius : r.ExtRadius) = R48(Vez.NumberAt(i));
      ++i;
    } else if (t == kFract) {
      // This and the SIZE branch must stay ahead of the general Read, which would take both tags
      // without filling Form or the degrees. The negated comparison also rejects a value that is
      // not a number.
      if (!(Vez.NumberAt(i) < 3)) return fail(42);
      o.Read(i);
      r.Form = o.Fract;
      o.LastTag = t;
      ++i;
    } else if (t == kSize) {
      o.Read(i);
      const double v = std::fabs(o.Size);
      if (v > 0) {
        // Splits decimal degrees by cutting, not rounding: 30.125 gives 30 degrees, 7.5 minutes
        // cut to 7, and 30 seconds.
        const double d = std::trunc(v), m = std::trunc((v - d) * 60), s = std::trunc(((v - d) * 60 - m) * 60);
        r.Degrees = static_cast<int16_t>(std::clamp(d, -32768.0, 32767.0));
        r.Minutes = static_cast<int16_t>(m);
        r.Seconds = static_cast<int16_t>(s);
      }
      o.LastTag = t;
      ++i;
    } else if (o.Read(i)) {
      r.Text1 = o.Text1;
      r.Text2 = o.Text2;
      r.Shift = o.Shift;
      o.LastTag = t;
      ++i;
    } else {
      return fail(43);
    }
  }
  // The second point and second radius may be left out; the centre, one radius and both angles may
  // not.
  if (count == 0 || radii == 0 || angles < 2) return fail(44);
  r.Leader = count == 2;
  double difference = (a[1] - a[0]) / kDimensionDegree;
  // The angle is measured from the first to the second, so 350 to 20 gives -330 and then 30. Equal
  // angles give a full 360.
  if (difference <= 0) difference += 360;
  if (o.SizeGiven && o.Size == 0) {
    int16_t d = 0, m = 0, sec = 0;
    DegToDMS(Real48Encode(difference), d, m, sec);
    r.Degrees = d;
    r.Minutes = m;
    r.Seconds = sec;
  }
  r.Head.FontSlot = DogFontNumber();
  n.Store();
  const TElementOperand& c = points[0];
  std::string text = "sizeA " + PointText(c.X, c.Y) + ", ";
  if (count == 2) text += PointText(points[1].X, points[1].Y) + ", ";
  text += "r(" + XbFloatToText(radius[0]) + "), r(" + XbFloatToText(radius[1]) + "), a(" + XbAngleToText(a[0]) +
          "), a(" + XbAngleToText(a[1]) + ")";
  // The parts are joined again for the comparison: 30 + 7/60 + 30/3600 is 30.125.
  const double stored = r.Degrees + r.Minutes / 60.0 + r.Seconds / 3600.0;
  o.Fract = r.Form;
  // No deviations here: a plain number in this statement ends in error 43.
  text += OptionalParts(o, r.Degrees != 0 || r.Minutes != 0 || r.Seconds != 0, std::fabs(stored - difference) > 0.001,
                        XbFloatToText(stored), false);
  FinishDimension(kDogSizeA, text, {101, c.Number, c.X, c.Y},
         count == 2 ? TDefiningObject{101, points[1].Number, points[1].X, points[1].Y} : TDefiningObject{});
}

}  // namespace

void InstallVezDimensionStatements() {
  VezSetHandler(kSizeL, SizeL);
  VezSetHandler(kSizeR, SizeR);
  VezSetHandler(kSizeA, SizeA);
}

}  // namespace kv
