/*
 * Writes a drawing record as a line of program text by reading it through its view and leaving out
 * values equal to the statement's defaults. Callers go through two lookups by record code:
 * XbRecordStatement gives the writer together with the settings it needs beforehand, and
 * XbHatchHead gives the opening of a hatching. The dimension writers first work out the measured
 * size themselves and pass it to DimensionTail, which decides whether a number has to be written.
 * No state is kept between calls.
 */
#include "cad/base/xb_record_statements.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad/base/xb_program_text.h"
#include "core/plane_geometry.h"
#include "core/real48.h"
#include "graphicsdb/format/dog_record_views.h"

namespace kv {
namespace {

using namespace xbtext;

// The hatch's default angle, 45 degrees, as a record holds it.
const double kStoredQuarterPi = Real48Decode(Real48Encode(0.78539816339744830963));

// ", size" when the record's value is given, with the value when it is not the measured one.
std::string SizeText(double value, double natural) {
  // With a measured size of 50, a stored 50.000001 gives the bare ", size" and a stored 52 gives
  // ", size 52".
  return ", size" + (std::fabs(value - natural) > 1e-5 ? " " + Num(value) : std::string());
}

// The texts, size, shift and fraction every dimension ends with.
template <class View>
std::string DimensionTail(const View& r, bool given, double value, double natural) {
  std::string s;
  // The first text goes before the size and the second after it. Empty texts and a zero shift or
  // fraction leave no trace in the statement.
  const std::string t1 = r.Text1().Str(), t2 = r.Text2().Str();
  if (!t1.empty()) s += ", " + Text(t1);
  if (given) s += SizeText(value, natural);
  if (!t2.empty()) s += ", " + Text(t2);
  if (r.Shift() != 0) s += ", shift " + Int(r.Shift());
  if (r.Fract() != 0) s += ", fract " + Int(r.Fract());
  return s;
}

std::string Cut(const uint8_t* record) {
  const TDogCutView r(record);
  return "cut " + Pt(r.X1(), r.Y1()) + ", " + Pt(r.X2(), r.Y2());
}

std::string Crk(const uint8_t* record) {
  const TDogCrkView r(record);
  return "crk " + Pt(r.CX(), r.CY()) + ", " + Num(r.Radius()) + (r.Axis() ? ", axis" : "");
}

std::string ArcStatement(const uint8_t* record) {
  const TDogArcView r(record);
  return "arc " + Pt(r.CX(), r.CY()) + ", " + Num(r.Radius()) + ", a(" + Ang(r.StartAngle()) + "), a(" +
         Ang(r.EndAngle()) + ")";
}

std::string Box(const uint8_t* record) {
  const TDogBoxView r(record);
  return "box " + Pt(r.X(), r.Y()) + ", a(" + Ang(r.Angle()) + "), " + Num(r.Width()) + ", " + Num(r.Height()) +
         (r.AxisX() ? ", lx" : "") + (r.AxisY() ? ", ly" : "");
}

std::string SizeL(const uint8_t* record) {
  const TDogSizeLView r(record);
  double a, b, c;
  // The measured size is the distance from the first point to a line built from the second point
  // and the record's angle. It therefore differs from the distance between the two points whenever
  // they are shifted along that line.
  LineNormalForm(r.X2(), r.Y2(), 0, r.Angle(), a, b, c);
  const double natural = PointLineDistance(a, b, c, r.X1(), r.Y1());
  std::string s = "sizeL " + Pt(r.X1(), r.Y1()) + ", " + Pt(r.X2(), r.Y2()) + ", m(" + Num(r.Offset()) + "), a(" +
                  Ang(r.Angle()) + ")";
  s += DimensionTail(r, r.Value() != 0, r.Value(), natural);
  // The deviations go out as a pair: if either is set, the other is written even when zero, so
  // that each keeps its position.
  if (r.UpperDev() != 0 || r.LowerDev() != 0) s += ", " + Num(r.UpperDev()) + ", " + Num(r.LowerDev());
  return s;
}

std::string SizeR(const uint8_t* record) {
  const TDogSizeRView r(record);
  const int kind = r.Kind();
  // A kind other than 1, 2 or 3 writes no letter.
  std::string s = std::string("sizeR ") + (kind == 1 ? "r, " : kind == 2 ? "d, " : kind == 3 ? "s, " : "") + "c[" +
                  Pt(r.CX(), r.CY()) + ", r(" + Num(r.Radius()) + ")], m(" + Int(r.Shelf()) + "), a(" +
                  Ang(r.Angle()) + ")";
  // Kind 2 is measured across the whole circle: with radius 10, a stored value of 20 gives the
  // bare ", size", while any other kind compares with 10.
  const double natural = kind == 2 ? 2 * r.Radius() : r.Radius();
  s += DimensionTail(r, r.Value() != 0, r.Value(), natural);
  if (r.UpperDev() != 0 || r.LowerDev() != 0) s += ", " + Num(r.UpperDev()) + ", " + Num(r.LowerDev());
  return s;
}

// An angular dimension's fraction is its form byte.
struct TSizeAText : TDogSizeAView {
  using TDogSizeAView::TDogSizeAView;
  // DimensionTail is instantiated with this type, so its call to Fract() lands here and the shared
  // tail works for angles as well.
  uint8_t Fract() const { return Form(); }
};

std::string SizeA(const uint8_t* record) {
  const TSizeAText r(record);
  std::string s = "sizeA " + Pt(r.CX(), r.CY()) + ", " + (r.Leader() ? Pt(r.LX(), r.LY()) + ", " : std::string()) +
                  "r(" + Num(r.Radius()) + "), r(" + Num(r.ExtRadius()) + "), a(" + Ang(r.StartAngle()) + "), a(" +
                  Ang(r.EndAngle()) + ")";
  // Both angles are brought up from negative values and the difference is wrapped once more, so an
  // arc across zero measures correctly: from 350 to 20 degrees gives -330, then 30. The result is
  // turned into degrees to be comparable with the stored value.
  double a = r.StartAngle(), b = r.EndAngle();
  if (a < 0) a += 2 * std::numbers::pi;
  if (b < 0) b += 2 * std::numbers::pi;
  double natural = b - a;
  if (natural < 0) natural += 2 * std::numbers::pi;
  natural *= 180 / std::numbers::pi;
  // 30 degrees 30 minutes becomes 30.5. The size counts as given when at least one of the three
  // parts is not zero.
  const double d = r.Degrees() + r.Minutes() / 60.0 + r.Seconds() / 3600.0;
  s += DimensionTail(r, r.Degrees() != 0 || r.Minutes() != 0 || r.Seconds() != 0, d, natural);
  return s;
}

std::string Format(const uint8_t* record) {
  const TDogFormatView r(record);
  // Number 11 is the default and is left out.
  std::string s = "format " + (r.Number() != 11 ? "size " + Int(r.Number()) + ", " : std::string()) +
                  Pt(r.X(), r.Y()) + (r.Rotated() ? ", rot" : "");
  // No height has been written yet; -1 makes the first filled field from the ninth on write its
  // own, even if that is 0.
  int lastHeight = -1;
  // Fields 1 to 14; the fifteenth is the format's own.
  for (int k = 0; k < 14; ++k) {
    const std::string t = r.FieldText(k).Str();
    if (t.empty()) continue;
    // The first eight fields carry no height. From the ninth on, h() is written when the height
    // changes, so neighbours of equal height share one; a stored 35 becomes h(3.5). Empty fields
    // are skipped before this and do not affect it.
    if (k >= 8 && r.FieldHeight(k) != lastHeight) {
      lastHeight = r.FieldHeight(k);
      s += ", h(" + Num(lastHeight / 10.0) + ")";
    }
    s += ", n(" + Int(k + 1) + "), " + Text(t);
  }
  return s;
}

std::string Poz(const uint8_t* record) {
  const TDogPozView r(record);
  std::string s = "poz " + Pt(r.X1(), r.Y1()) + ", " + Pt(r.X2(), r.Y2()) + (r.Right() ? ", rgt" : "");
  // The cap keeps a larger count in the record from reading beyond six texts.
  for (int k = 0; k < std::min<int>(r.Count(), 6); ++k) s += ", " + Text(r.Text(k).View());
  return s;
}

std::string Trs(const uint8_t* record) {
  const TDogTrsView r(record);
  std::string s = "trs";
  // The letter is a single byte, and zero stands for no letter.
  if (r.Letter() != 0) s += " " + Text(std::string(1, r.Letter()));
  if (r.Right() == 0) s += ", left";
  // At most 20 points are read, whatever count the record holds.
  for (int k = 0; k < std::min<int>(r.Count(), 20); ++k) s += ", " + Pt(r.X(k), r.Y(k));
  return s;
}

std::string Sher(const uint8_t* record) {
  const TDogSherView r(record);
  return "sher " + (r.Kind() != 1 ? "mode " + Int(r.Kind()) + ", " : std::string()) + Pt(r.X(), r.Y()) + ", " +
         Text(r.Text().View()) + (r.Angle() != 0 ? ", a(" + Ang(r.Angle()) + ")" : std::string());
}

std::string String(const uint8_t* record) {
  const TDogStringView r(record);
  return "string " + Pt(r.X(), r.Y()) + ", h(" + Num(r.Height()) + "), " +
         (r.Angle() != 0 ? "a(" + Ang(r.Angle()) + "), " : std::string()) + Text(r.Text().View());
}

std::string Hatch(const uint8_t* record) {
  const TDogHatchView r(record);
  // Step 6 and the 45 degree angle are left out. The angle is compared exactly, which works
  // because the constant has been through the Real48 encoding too; a plain double of pi/4 has more
  // digits than that format keeps and would not be equal.
  return "hatch " + Pt(r.X(), r.Y()) + (r.Step() != 6 ? ", step " + Num(r.Step()) : std::string()) +
         (r.Angle() != kStoredQuarterPi ? ", a(" + Ang(r.Angle()) + ")" : std::string());
}

std::string Bitmap(const uint8_t* record) {
  const TDogBitmapView r(record);
  // The file name goes through Name, not Text, so its bytes skip the stored text codec.
  std::string s = "bitmap " + Name(r.FileName().View()) + ", x(" + Num(r.X()) + "), y(" + Num(r.Y()) + ")";
  if (r.Scale() != 1) s += ", m(" + Num(r.Scale()) + ")";
  if (r.Visible()) s += ", visible";
  if (r.Transparent()) {
    s += ", transparent";
    // The colour follows the word "transparent" and is written when it differs from this default.
    if (r.TransparentColor() != 3330710) s += ", " + Int(r.TransparentColor());
  }
  if (r.NoScale()) s += ", noScale";
  return s;
}

std::string Stroke(const uint8_t* record) {
  const TDogStrokeView r(record);
  return "stroke a(" + Ang(r.Angle()) + "), step " + Num(r.Step());
}

// A fill has no parameters, so the record is not read.
std::string Fill(const uint8_t*) { return "fill "; }

std::string StrokeU(const uint8_t* record) {
  const TDogStrokeUView r(record);
  return "strokeU a(" + Ang(r.Angle()) + "), " + Num(r.Scale()) + ", " + Name(r.Pattern().View());
}

// Gives each view's Height() the plain function form that the table below can hold.
template <class View>
double Height(const uint8_t* record) {
  return View(record).Height();
}

struct TEntry {
  uint8_t Code;
  TXbRecordStatement Statement;
};

// Rows with TXbSettings::Text carry a Height function and the others leave it null. A new Text row
// needs one too, since the font setting takes its height from there.
const TEntry kStatements[] = {
    {kDogCut, {TXbSettings::Element, Cut}},
    {kDogCrk, {TXbSettings::Element, Crk}},
    {kDogArc, {TXbSettings::Element, ArcStatement}},
    {kDogBox, {TXbSettings::Element, Box}},
    {kDogSizeL, {TXbSettings::Text, SizeL, Height<TDogSizeLView>}},
    {kDogSizeR, {TXbSettings::Text, SizeR, Height<TDogSizeRView>}},
    {kDogSizeA, {TXbSettings::Text, SizeA, Height<TDogSizeAView>}},
    {kDogFormat, {TXbSettings::TextInForce, Format}},
    {kDogPoz, {TXbSettings::Text, Poz, Height<TDogPozView>}},
    {kDogTrs, {TXbSettings::Text, Trs, Height<TDogTrsView>}},
    {kDogSher, {TXbSettings::Text, Sher, Height<TDogSherView>}},
    {kDogString, {TXbSettings::TextInForce, String}},
    {kDogHatch, {TXbSettings::Plain, Hatch}},
    {kDogBitmap, {TXbSettings::LayerOnly, Bitmap}},
};

}  // namespace

// The returned pointer leads into the constant table, so it stays valid and must not be freed.
const TXbRecordStatement* XbRecordStatement(uint8_t code) {
  for (const TEntry& e : kStatements)
    if (e.Code == code) return &e.Statement;
  return nullptr;
}

TXbHatchHead XbHatchHead(uint8_t code) {
  static constexpr std::pair<uint8_t, TXbHatchHead> kHeads[] = {
      {kDogStroke, Stroke}, {kDogFill, Fill}, {kDogStrokeU, StrokeU}};
  for (const auto& [c, head] : kHeads)
    if (c == code) return head;
  return nullptr;
}

}  // namespace kv
