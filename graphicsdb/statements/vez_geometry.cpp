// The geometric drawing statements CUT, CRK, ARC, BOX, POZ and TRS: each appends one record
// per element to the current segment, draws it when its layer may be used, tells the editor
// what defined it and records its program text. The first error ends a statement; records
// already written stay.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/unaligned.h"
#include "errors/vez.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_recording.h"
#include "graphicsdb/statements/vez_statements.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {
namespace {

using namespace vez;

// Radians, the unit in which arc records hold their angles: about 185 and 95 degrees. ThreadArc
// stores them whatever the centre and radius.
constexpr double kThreadStart = 3.2288591, kThreadEnd = 1.6580628;

// A value a 6-byte real cannot hold is stored as the largest one of its sign.
Real48 R48(double v) {
  Real48 x;
  // A NaN has no usable sign and becomes 0.
  if (!Real48TryEncode(v, x)) x = Real48Encode(std::isnan(v) ? 0 : v < 0 ? -kReal48Max : kReal48Max);
  return x;
}

bool LayerUsable() { return DogLayerUsable(DogBase.CurrentLayer); }
// Reads the store's current record, so the position must be on the record that is about to be
// drawn.
int32_t Colour() { return TDogElementHeadView(DogRecordPtr()).Color(); }

// The direction from the first point to the second, in (-pi, pi]; 0 for points closer than
// 0.00001.
double DirectionAngle(double x1, double y1, double x2, double y2) {
  // From (2, 2) to (2, -3) the result is -pi/2. Points count as coincident only when both
  // differences are below the limit.
  const double dx = x2 - x1, dy = y2 - y1;
  if (std::fabs(dx) < 0.00001 && std::fabs(dy) < 0.00001) return 0;
  return std::atan2(dy, dx);
}

TDefiningObject Object(int32_t kind, const TElementOperand& e) { return {kind, e.Number, e.X, e.Y}; }

// The record just written (the store's current record), through its kind's drawer, when its
// layer may be used.
void DrawWritten() {
  if (!LayerUsable()) return;
  const uint8_t* r = DogRecordPtr();
  const TDogKind& kind = *DogKind(r[0]);
  // A kind may have a drawer of its own for fresh records; the others go through the general one.
  // The record's code must belong to a known kind, as the pointer from DogKind is used directly.
  if (kind.DrawWritten) kind.DrawWritten(r, Colour());
  else kind.Draw(r, 0, Colour());
}

// -------------------------------------------------------------------------------- CUT

void Cut() {
  if (DogRecordingBlocked()) return;
  // Two point operands of four cells each are the least a segment needs, so a shorter statement is
  // refused before any record is made.
  if (Vez.Count - Vez.Word < 8) {
    ErrorByte = err::vez::SegmentNeedsTwoPoints;
    return;
  }
  std::string prefix;
  int16_t number = 0;
  // Points are taken in pairs and not chained: P1, P2, P3, P4 give the segments P1-P2 and P3-P4.
  // With P1, P2, P3 the first segment is written before the error for the unpaired point. An N
  // holds for the next segment only.
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kN) {
      number = ElementNumber(Vez.NumberAt(i));
      prefix = NumberPrefix(number) + prefix;
      ++i;
    } else if (t == kTypl) {
      if (!SetLineType(Vez.NumberAt(i))) {
        ErrorByte = err::vez::SegmentLineTypeRange;
        return;
      }
      ++i;
    } else if (t == kP) {
      TElementOperand a, b;
      // The bound on i + 4 is tested before that cell is looked at, so a point at the end of the
      // statement does not read past the operands.
      if (!ElementAt(i, a) || i + 4 > Vez.Count || Vez.Cell(i + 4).Tag != kP || !ElementAt(i + 4, b)) {
        ErrorByte = err::vez::SegmentNeedsTwoPoints;
        return;
      }
      if (!a.Defined || !b.Defined) {
        ErrorByte = err::vez::SegmentPointUndefined;
        return;
      }
      uint8_t* r = NewElementRecord(kDogCut);
      if (!r) return;
      SetLineTypeAndNumber(r, Vez.LineType, number);
      TDogCutEdit(r).SetX1Raw(R48(a.X));
      TDogCutEdit(r).SetY1Raw(R48(a.Y));
      TDogCutEdit(r).SetX2Raw(R48(b.X));
      TDogCutEdit(r).SetY2Raw(R48(b.Y));
      // Number 0 means unnumbered and stays out of the cache. FILL, STROKE and STROKEU look up
      // their boundaries there by code and number.
      if (number) DogCacheAdd(kDogCut, number);
      ReportDefiningObjects(kDogCut, Object(101, a), Object(101, b));
      // Called here whatever the report returned. With a single defining object, as in
      // CircleRecord, ThreadArc and Box, the geometry is handed over only when the report returns
      // false.
      HandOverGeometricObjects();
      DrawWritten();
      DogRecordText("cut " + prefix + PointText(a.X, a.Y) + ", " + PointText(b.X, b.Y));
      prefix.clear();
      number = 0;
      i += 8;
    } else {
      ErrorByte = err::vez::BadOperand;
      return;
    }
  }
}

// -------------------------------------------------------------------------------- CRK

void CircleRecord(double cx, double cy, double radius, bool axis, int16_t number, const TDefiningObject& from) {
  uint8_t* r = NewElementRecord(kDogCrk);
  if (!r) return;
  SetLineTypeAndNumber(r, Vez.LineType, number);
  TDogCrkEdit(r).SetAxis(axis);
  TDogCrkEdit(r).SetCXRaw(R48(cx));
  TDogCrkEdit(r).SetCYRaw(R48(cy));
  TDogCrkEdit(r).SetRadiusRaw(R48(radius));
  if (number) DogCacheAdd(kDogCrk, number);
  if (!ReportDefiningObjects(kDogCrk, from, {})) HandOverGeometricObjects();
  // Drawing reads the store's current record, so the fields must all be set by now and the
  // position must still be on it.
  DrawWritten();
  DogRecordText("crk " + NumberPrefix(number) + PointText(cx, cy) + ", " + XbFloatToText(radius) +
                (axis ? ", axis" : ""));
}

void ThreadArc(double cx, double cy, double radius, int16_t number, const TDefiningObject& from) {
  uint8_t* r = NewElementRecord(kDogArc);
  if (!r) return;
  // The record gets line type 2 regardless of the statement's own type in Vez.LineType.
  SetLineTypeAndNumber(r, 2, number);
  TDogArcEdit(r).SetStartAngleRaw(R48(kThreadStart));
  TDogArcEdit(r).SetEndAngleRaw(R48(kThreadEnd));
  TDogArcEdit(r).SetCXRaw(R48(cx));
  TDogArcEdit(r).SetCYRaw(R48(cy));
  TDogArcEdit(r).SetRadiusRaw(R48(radius));
  if (number) DogCacheAdd(kDogCrk, number);
  if (!ReportDefiningObjects(kDogArc, from, {})) HandOverGeometricObjects();
  // The layer is tested here as well as in DrawWritten, so that the line style is left alone when
  // nothing is drawn. After drawing a record of type 2, the style is set back to the statement's
  // type for what follows.
  if (LayerUsable()) {
    DrawWritten();
    DogSetLineStyle(Vez.LineType);
  }
  // Recorded as a crk with r(...), not as an arc, so that running the text leads back to this
  // function.
  DogRecordText("crk " + NumberPrefix(number) + PointText(cx, cy) + ", r(" + XbFloatToText(radius) + ")");
}

void Crk() {
  if (DogRecordingBlocked()) return;
  const int first = Vez.Word + 1;
  if (first > Vez.Count) {
    ErrorByte = err::vez::CircleFirstOperand;
    return;
  }
  const int16_t t0 = Vez.Cell(first).Tag;
  if (t0 != kP && t0 != kC && t0 != kN && t0 != kTypl && t0 != kAxis) {
    ErrorByte = err::vez::CircleFirstOperand;
    return;
  }
  // First pass: which circles (1..128 in statement order) get centre lines.
  bool axis[129] = {};
  {
    // An axis operand comes after the radii it refers to, so it has to be resolved before any
    // circle is written. It marks the largest radius since the last P or C. For P, 10, 25, 15,
    // axis the circles are counted 1, 2, 3, the candidate stays at 2 and only the circle of radius
    // 25 gets centre lines.
    int count = 0, candidate = 0;
    double maximum = 0;
    for (int i = first; i <= Vez.Count;) {
      const int16_t t = Vez.Cell(i).Tag;
      if (t == kP) {
        maximum = 0;
        i += 4;
      } else if (t == kC) {
        ++count;
        candidate = count;
        // A circle operand becomes the candidate at once, and a later plain radius replaces it
        // only if larger. The radius is in the operand's fourth cell; the test keeps the index
        // within the statement.
        maximum = Vez.NumberAt(i + 3 <= Vez.Count ? i + 3 : i);
        i += 4;
      } else if (Vez.IsNumberAt(i)) {
        ++count;
        // Strictly greater, so the first of several equal radii keeps the centre lines. After a P,
        // a radius of 0 or less does not become the candidate.
        if (Vez.NumberAt(i) > maximum) {
          maximum = Vez.NumberAt(i);
          candidate = count;
        }
        ++i;
      } else {
        if (t == kAxis && candidate >= 1 && candidate <= 128) axis[candidate] = true;
        ++i;
      }
    }
  }
  bool haveCentre = false;
  double cx = 0, cy = 0;
  TDefiningObject centre;
  int16_t number = 0;
  int count = 0;
  // The second pass writes the circles. count must advance for the same operands as in the first
  // pass, or axis[count] would belong to another circle. A centre stays in force until the next P,
  // so P, 10, 20 gives two concentric circles, while a number is used up by one element.
  for (int i = first; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p) || !p.Defined) {
        ErrorByte = err::vez::CircleCentreUndefined;
        return;
      }
      haveCentre = true;
      cx = p.X;
      cy = p.Y;
      centre = Object(101, p);
      i += 4;
    } else if (t == kC) {
      TElementOperand c;
      if (!ElementAt(i, c) || !c.Defined) {
        ErrorByte = err::vez::CircleUndefined;
        return;
      }
      ++count;
      // The test on count comes first because axis has no entry above 128; later circles are
      // written without centre lines.
      CircleRecord(c.X, c.Y, c.Third, count <= 128 && axis[count], number, Object(103, c));
      number = 0;
      i += 4;
    } else if (t == kR) {
      if (!haveCentre) {
        ErrorByte = err::vez::CircleCentreUndefined;
        return;
      }
      ThreadArc(cx, cy, Vez.NumberAt(i), number, centre);
      number = 0;
      ++i;
    } else if (t == kN) {
      number = ElementNumber(Vez.NumberAt(i));
      ++i;
    } else if (t == kTypl) {
      if (!SetLineType(Vez.NumberAt(i))) {
        ErrorByte = err::vez::CircleLineTypeRange;
        return;
      }
      ++i;
    } else if (t == kAxis) {
      // Nothing left to do, as the first pass has already turned it into a mark in axis.
      ++i;
    } else if (Vez.IsNumberAt(i)) {
      if (!haveCentre) {
        ErrorByte = err::vez::CircleCentreUndefined;
        return;
      }
      ++count;
      CircleRecord(cx, cy, Vez.NumberAt(i), count <= 128 && axis[count], number, centre);
      number = 0;
      ++i;
    } else {
      ErrorByte = err::vez::BadCircleOperand;
      return;
    }
  }
}

// -------------------------------------------------------------------------------- ARC

void Arc() {
  if (DogRecordingBlocked()) return;
  // Everything is gathered and checked before the record is made, so a rejected ARC leaves no
  // record behind. Most operands may come in any order, but a centre must precede the points that
  // give directions, since each angle is computed from the centre known at that moment.
  bool haveCentre = false, haveRadius = false;
  double cx = 0, cy = 0, radius = 0, angles[2] = {0, 0};
  int angleCount = 0;
  int16_t number = 0;
  TDefiningObject centre, byPoint;
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p) || !p.Defined) {
        ErrorByte = err::vez::ArcPointUndefined;
        return;
      }
      if (!haveCentre) {
        haveCentre = true;
        cx = p.X;
        cy = p.Y;
        centre = Object(101, p);
      } else if (angleCount < 2) {
        // After the centre a point gives only a direction; its distance does not set the radius.
        // With the centre at (0, 0), the points (10, 0) and (0, 7) give the angles 0 and pi/2. The
        // first angle is the start, the second the end, and further ones are ignored.
        angles[angleCount++] = DirectionAngle(cx, cy, p.X, p.Y);
        // Object sets Kind to 101, so the test on 99 lets only the first direction point in; a
        // second one is not reported.
        if (byPoint.Kind == 99) byPoint = Object(101, p);
      }
      i += 4;
    } else if (t == kC) {
      TElementOperand c;
      if (!ElementAt(i, c) || !c.Defined) {
        ErrorByte = err::vez::ArcCircleUndefined;
        return;
      }
      // A circle supplies centre and radius together and replaces those read before. Any P after
      // it is a direction, not a new centre.
      haveCentre = haveRadius = true;
      cx = c.X;
      cy = c.Y;
      radius = c.Third;
      centre = Object(103, c);
      i += 4;
    } else if (t == kA) {
      // Degrees in the statement, radians in the record. Angles and direction points share the two
      // places, so one of each may be mixed.
      if (angleCount < 2) angles[angleCount++] = Vez.NumberAt(i) * M_PI / 180;
      ++i;
    } else if (t == kN) {
      number = ElementNumber(Vez.NumberAt(i));
      ++i;
    } else if (t == kTypl) {
      if (!SetLineType(Vez.NumberAt(i))) {
        ErrorByte = err::vez::ArcLineTypeRange;
        return;
      }
      ++i;
    } else if (Vez.IsNumberAt(i)) {
      // The sign is dropped here, unlike in CRK, which stores the radius as given.
      radius = std::fabs(Vez.NumberAt(i));
      haveRadius = true;
      ++i;
    } else {
      ErrorByte = err::vez::BadArcOperand;
      return;
    }
  }
  if (!haveCentre) {
    ErrorByte = err::vez::ArcCentreMissing;
    return;
  }
  if (!haveRadius) {
    ErrorByte = err::vez::ArcRadiusMissing;
    return;
  }
  if (angleCount < 2) {
    ErrorByte = err::vez::ArcNeedsTwoAngles;
    return;
  }
  uint8_t* r = NewElementRecord(kDogArc);
  if (!r) return;
  SetLineTypeAndNumber(r, Vez.LineType, number);
  TDogArcEdit(r).SetStartAngleRaw(R48(angles[0]));
  TDogArcEdit(r).SetEndAngleRaw(R48(angles[1]));
  TDogArcEdit(r).SetCXRaw(R48(cx));
  TDogArcEdit(r).SetCYRaw(R48(cy));
  TDogArcEdit(r).SetRadiusRaw(R48(radius));
  if (number) DogCacheAdd(kDogArc, number);
  ReportDefiningObjects(kDogArc, centre, byPoint);
  HandOverGeometricObjects();
  DrawWritten();
  DogRecordText("arc " + NumberPrefix(number) + PointText(cx, cy) + ", " + XbFloatToText(radius) + ", a(" +
                XbAngleToText(angles[0]) + "), a(" + XbAngleToText(angles[1]) + ")");
}

// -------------------------------------------------------------------------------- BOX

void Box() {
  if (DogRecordingBlocked()) return;
  // As in ARC, the record is made only after all operands have passed. Corner, angle, number and
  // line type keep the last value given, while the two sizes are counted and a third is an error.
  bool haveCorner = false, lx = false, ly = false;
  double x = 0, y = 0, angle = 0, sizes[2] = {0, 0};
  int sizeCount = 0;
  int16_t number = 0;
  TDefiningObject corner;
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p) || !p.Defined) {
        ErrorByte = err::vez::RectangleCornerUndefined;
        return;
      }
      haveCorner = true;
      x = p.X;
      y = p.Y;
      corner = Object(101, p);
      i += 4;
    } else if (t == kA) {
      angle = Vez.NumberAt(i) * M_PI / 180;
      ++i;
    } else if (t == kN) {
      number = ElementNumber(Vez.NumberAt(i));
      ++i;
    } else if (t == kLX || t == kLY) {
      (t == kLX ? lx : ly) = true;
      ++i;
    } else if (t == kTypl) {
      if (!SetLineType(Vez.NumberAt(i))) {
        ErrorByte = err::vez::RectangleLineTypeRange;
        return;
      }
      ++i;
    } else if (Vez.IsNumberAt(i)) {
      if (sizeCount == 2) {
        ErrorByte = err::vez::ExtraRectangleSize;
        return;
      }
      // The order matters: the first plain number becomes the width and the second the height.
      sizes[sizeCount++] = Vez.NumberAt(i);
      ++i;
    } else {
      ErrorByte = err::vez::BadRectangleOperand;
      return;
    }
  }
  if (sizeCount < 2) {
    ErrorByte = err::vez::RectangleNeedsTwoSizes;
    return;
  }
  if (!haveCorner) {
    ErrorByte = err::vez::RectangleCornerMissing;
    return;
  }
  uint8_t* r = NewElementRecord(kDogBox);
  if (!r) return;
  SetLineTypeAndNumber(r, Vez.LineType, number);
  TDogBoxEdit(r).SetXRaw(R48(x));
  TDogBoxEdit(r).SetYRaw(R48(y));
  TDogBoxEdit(r).SetAngleRaw(R48(angle));
  TDogBoxEdit(r).SetAxisX(lx);
  TDogBoxEdit(r).SetAxisY(ly);
  TDogBoxEdit(r).SetWidthRaw(R48(sizes[0]));
  TDogBoxEdit(r).SetHeightRaw(R48(sizes[1]));
  if (number) DogCacheAdd(kDogBox, number);
  if (!ReportDefiningObjects(kDogBox, corner, {})) HandOverGeometricObjects();
  DrawWritten();
  DogRecordText("box " + NumberPrefix(number) + PointText(x, y) + ", a(" + XbAngleToText(angle) + "), " +
                XbFloatToText(sizes[0]) + ", " + XbFloatToText(sizes[1]) + (lx ? ", lx" : "") + (ly ? ", ly" : ""));
}

// -------------------------------------------------------------------------------- POZ

void DrawAnnotation(uint8_t code) {
  // Does nothing for a code without a drawer. The layer is not tested here, so callers do that.
  if (TDogRecordDrawer drawer = DogDrawerOf(code)) drawer(DogRecordPtr(), 0, Colour());
}

// The record is appended before the operands are read. After an operand error, store() still
// writes back what had been read, and the record stays in the segment without being drawn or
// recorded as program text.
void Poz() {
  if (DogRecordingBlocked()) return;
  uint8_t* r = NewElementRecord(kDogPoz);
  if (!r) return;
  const TDogSavedPosition at = DogSavePositionState();
  // The statement works on a copy that starts from the new record's contents, so the head filled
  // in by NewElementRecord is kept when the copy is written back.
  TDogPoz poz;
  std::memcpy(&poz, r, sizeof poz);
  int points = 0;
  std::vector<std::string> texts;
  // Goes back to the saved position first, because DogRecordPtr follows the store's position and
  // the copy must land in this record. Dirty marks the page as changed.
  auto store = [&] {
    DogRestorePositionState(at);
    std::memcpy(DogRecordPtr(), &poz, sizeof poz);
    Dog.Dirty = 1;
  };
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p) || !p.Defined) {
        ErrorByte = err::vez::LeaderPointUndefined;
        return store();
      }
      // The first point fills X1 and Y1, the second X2 and Y2; a third is an error.
      if (points == 2) {
        ErrorByte = err::vez::TooManyPositionParts;
        return store();
      }
      (points ? poz.X2 : poz.X1) = R48(p.X);
      (points ? poz.Y2 : poz.Y1) = R48(p.Y);
      ++points;
      i += 4;
    } else if (Vez.IsStringAt(i) || Vez.IsNumberAt(i)) {
      if (texts.size() == 6) {
        ErrorByte = err::vez::TooManyPositionParts;
        return store();
      }
      // A string is encoded before it is cut, so the limit of 4 counts encoded characters. A
      // number is rounded to a whole one, 12.6 giving 13, and the clamp keeps lround within the
      // range of a 32-bit long.
      const std::string text = Vez.IsStringAt(i) ? DogTextEncode(TakeStringAt(i)).substr(0, 4)
                                           : std::to_string(std::lround(std::clamp(Vez.NumberAt(i), -1e9, 1e9)));
      poz.Text[texts.size()] = text;
      texts.push_back(text);
      ++i;
    } else if (t == kRgt) {
      poz.Right = 1;
      ++i;
    } else {
      ErrorByte = err::vez::BadPositionOperand;
      return store();
    }
  }
  poz.Count = static_cast<uint8_t>(texts.size());
  poz.Height = DogBase.TextHeight;
  poz.Head.FontSlot = DogFontNumber();
  store();
  // Tested after the store, so the record remains even though the statement reports an error and
  // stops before recording and drawing.
  if (points < 2) {
    ErrorByte = err::vez::PositionNeedsTwoPoints;
    return;
  }
  std::string text = "poz " + PointText(Real48Decode(poz.X1), Real48Decode(poz.Y1)) + ", " +
                     PointText(Real48Decode(poz.X2), Real48Decode(poz.Y2)) + (poz.Right ? ", rgt" : "");
  // The texts were kept in encoded form for the record, so they are decoded again for the program
  // text.
  for (const std::string& t : texts) text += ", \"" + DogTextDecode(t) + "\"";
  DogRecordText(text);
  if (LayerUsable()) DrawAnnotation(kDogPoz);
}

// -------------------------------------------------------------------------------- TRS

void Trs() {
  if (DogRecordingBlocked()) return;
  // Works like POZ: the record comes first, a local copy is filled, and each way out after that
  // writes it back, with the points read so far.
  uint8_t* r = NewElementRecord(kDogTrs);
  if (!r) return;
  const TDogSavedPosition at = DogSavePositionState();
  TDogTrs trs;
  std::memcpy(&trs, r, sizeof trs);
  trs.Count = 0;
  // The letter and side used when the statement names none.
  trs.Letter = 'A';
  trs.Right = 1;
  trs.Height = DogBase.TextHeight;
  bool letterGiven = false;
  struct TTrsPoint {
    int32_t Kind, Number;
    double X, Y;
  };
  // Holds the same points as trs, but as plain doubles with their numbers, for the call to the
  // editor below.
  std::vector<TTrsPoint> points;
  auto store = [&] {
    DogRestorePositionState(at);
    std::memcpy(DogRecordPtr(), &trs, sizeof trs);
    Dog.Dirty = 1;
  };
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p) || !p.Defined) {
        ErrorByte = err::vez::SectionPointUndefined;
        return store();
      }
      // trs.X and trs.Y have room for 20 points. points grows together with Count, so the limit
      // also keeps the table of 20 entries further down from overflowing.
      if (trs.Count == 20) {
        ErrorByte = err::vez::TooManySectionPoints;
        return store();
      }
      trs.X[trs.Count] = R48(p.X);
      trs.Y[trs.Count] = R48(p.Y);
      ++trs.Count;
      points.push_back({101, p.Number, p.X, p.Y});
      i += 4;
    } else if (Vez.IsStringAt(i)) {
      const std::string letter = DogTextEncode(TakeStringAt(i));
      if (!letter.empty()) {
        // Only the first encoded character counts, and an empty string leaves the letter as it
        // was.
        trs.Letter = letter[0];
        letterGiven = true;
      }
      ++i;
    } else if (t == kRgt || t == kLeft) {
      trs.Right = t == kRgt;
      ++i;
    } else {
      ErrorByte = err::vez::BadSectionOperand;
      return store();
    }
  }
  trs.Head.FontSlot = DogFontNumber();
  store();
  if (trs.Count < 2) {
    ErrorByte = err::vez::SectionNeedsTwoPoints;
    return;
  }
  using TSetTrsPoints = void (*)(int32_t page, int32_t offset, const void* table);
  // The call is made only if the editor provides the function; the statement completes without it.
  if (auto f = KcadFunction<TSetTrsPoints>(TKcadFn::kcadSetTrsPoints)) {
#pragma pack(push, 1)
    // The table is handed over as raw memory, so its layout is part of the interface: two 4-byte
    // integers and two 8-byte doubles, 24 bytes without padding, which the assertion below holds
    // fixed.
    struct TEntry {
      int32_t Kind, Number;
      double X, Y;
    } table[20];
#pragma pack(pop)
    static_assert(sizeof(TEntry) == 24);
    // The function gets no count, so the whole table is filled and unused entries are marked by
    // kind 99. With three points, entries 0 to 2 are real and 3 to 19 are marked.
    for (int k = 0; k < 20; ++k) table[k] = {99, 0, 0, 0};
    for (size_t k = 0; k < points.size(); ++k) table[k] = {points[k].Kind, points[k].Number, points[k].X, points[k].Y};
    f(at.Page, at.Offset, table);
    // Drawing below reads the store's current record, so the position is put back in case the call
    // moved it.
    DogRestorePositionState(at);
  }
  std::string text = "trs";
  // The letter and the side are recorded only where they were given or differ from the default, so
  // a plain TRS is recorded as just its points.
  if (letterGiven) text += " \"" + DogTextDecode(std::string(1, trs.Letter)) + "\"";
  if (!trs.Right) text += ", left";
  // The points are decoded from the record, so the text shows the coordinates as stored, after
  // their conversion to 6-byte reals.
  for (int k = 0; k < trs.Count; ++k) text += ", " + PointText(Real48Decode(trs.X[k]), Real48Decode(trs.Y[k]));
  DogRecordText(text);
  if (LayerUsable()) DrawAnnotation(kDogTrs);
}

}  // namespace

void InstallVezGeometryStatements() {
  VezSetHandler(vez::kCut, Cut);
  VezSetHandler(vez::kCrk, Crk);
  VezSetHandler(vez::kArc, Arc);
  VezSetHandler(vez::kBox, Box);
  VezSetHandler(vez::kPoz, Poz);
  VezSetHandler(vez::kTrs, Trs);
}

}  // namespace kv
