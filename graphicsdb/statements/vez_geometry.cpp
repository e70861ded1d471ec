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

constexpr double kThreadStart = 3.2288591, kThreadEnd = 1.6580628;

// A value a 6-byte real cannot hold is stored as the largest one of its sign.
Real48 R48(double v) {
  Real48 x;
  if (!Real48TryEncode(v, x)) x = Real48Encode(std::isnan(v) ? 0 : v < 0 ? -kReal48Max : kReal48Max);
  return x;
}

void Put(uint8_t* r, size_t at, double v) { StoreUnaligned(r + at, R48(v)); }

bool LayerUsable() { return DogLayerUsable(DogBase.CurrentLayer); }
int32_t Colour() { return TDogElementHeadView(DogRecordPtr()).Color(); }

// The direction from the first point to the second, in (-pi, pi]; 0 for points closer than
// 0.00001.
double DirectionAngle(double x1, double y1, double x2, double y2) {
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
  if (kind.DrawWritten) kind.DrawWritten(r, Colour());
  else kind.Draw(r, 0, Colour());
}

// -------------------------------------------------------------------------------- CUT

void Cut() {
  if (DogRecordingBlocked()) return;
  if (Vez.End - Vez.Start < 8) {
    ErrorByte = 24;
    return;
  }
  std::string prefix;
  int16_t number = 0;
  for (int i = Vez.Start + 1; i <= Vez.End;) {
    const int16_t t = TagAt(i);
    if (t == kN) {
      number = ElementNumber(Value(i));
      prefix = NumberPrefix(number) + prefix;
      ++i;
    } else if (t == kTypl) {
      if (!SetLineType(Value(i))) {
        ErrorByte = 78;
        return;
      }
      ++i;
    } else if (t == kP) {
      TElementOperand a, b;
      if (!ElementAt(i, a) || i + 4 > Vez.End || TagAt(i + 4) != kP || !ElementAt(i + 4, b)) {
        ErrorByte = 24;
        return;
      }
      if (!a.Defined || !b.Defined) {
        ErrorByte = 26;
        return;
      }
      uint8_t* r = NewElementRecord(kDogCut);
      if (!r) return;
      SetLineTypeAndNumber(r, Vez.LineType, number);
      Put(r, offsetof(TDogCut, X1), a.X);
      Put(r, offsetof(TDogCut, Y1), a.Y);
      Put(r, offsetof(TDogCut, X2), b.X);
      Put(r, offsetof(TDogCut, Y2), b.Y);
      if (number) DogCacheAdd(kDogCut, number);
      ReportDefiningObjects(kDogCut, Object(101, a), Object(101, b));
      HandOverGeometricObjects();
      DrawWritten();
      DogRecordText("cut " + prefix + PointText(a.X, a.Y) + ", " + PointText(b.X, b.Y));
      prefix.clear();
      number = 0;
      i += 8;
    } else {
      ErrorByte = 113;
      return;
    }
  }
}

// -------------------------------------------------------------------------------- CRK

void CircleRecord(double cx, double cy, double radius, bool axis, int16_t number, const TDefiningObject& from) {
  uint8_t* r = NewElementRecord(kDogCrk);
  if (!r) return;
  SetLineTypeAndNumber(r, Vez.LineType, number);
  r[offsetof(TDogCrk, Axis)] = axis;
  Put(r, offsetof(TDogCrk, CX), cx);
  Put(r, offsetof(TDogCrk, CY), cy);
  Put(r, offsetof(TDogCrk, Radius), radius);
  if (number) DogCacheAdd(kDogCrk, number);
  if (!ReportDefiningObjects(kDogCrk, from, {})) HandOverGeometricObjects();
  DrawWritten();
  DogRecordText("crk " + NumberPrefix(number) + PointText(cx, cy) + ", " + XbFloatToText(radius) +
                (axis ? ", axis" : ""));
}

void ThreadArc(double cx, double cy, double radius, int16_t number, const TDefiningObject& from) {
  uint8_t* r = NewElementRecord(kDogArc);
  if (!r) return;
  SetLineTypeAndNumber(r, 2, number);
  Put(r, offsetof(TDogArc, StartAngle), kThreadStart);
  Put(r, offsetof(TDogArc, EndAngle), kThreadEnd);
  Put(r, offsetof(TDogArc, CX), cx);
  Put(r, offsetof(TDogArc, CY), cy);
  Put(r, offsetof(TDogArc, Radius), radius);
  if (number) DogCacheAdd(kDogCrk, number);
  if (!ReportDefiningObjects(kDogArc, from, {})) HandOverGeometricObjects();
  if (LayerUsable()) {
    DrawWritten();
    DogSetLineStyle(Vez.LineType);
  }
  DogRecordText("crk " + NumberPrefix(number) + PointText(cx, cy) + ", r(" + XbFloatToText(radius) + ")");
}

void Crk() {
  if (DogRecordingBlocked()) return;
  const int first = Vez.Start + 1;
  if (first > Vez.End) {
    ErrorByte = 14;
    return;
  }
  const int16_t t0 = TagAt(first);
  if (t0 != kP && t0 != kC && t0 != kN && t0 != kTypl && t0 != kAxis) {
    ErrorByte = 14;
    return;
  }
  // First pass: which circles (1..128 in statement order) get centre lines.
  bool axis[129] = {};
  {
    int count = 0, candidate = 0;
    double maximum = 0;
    for (int i = first; i <= Vez.End;) {
      const int16_t t = TagAt(i);
      if (t == kP) {
        maximum = 0;
        i += 4;
      } else if (t == kC) {
        ++count;
        candidate = count;
        maximum = Value(i + 3 <= Vez.End ? i + 3 : i);
        i += 4;
      } else if (IsNumber(i)) {
        ++count;
        if (Value(i) > maximum) {
          maximum = Value(i);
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
  for (int i = first; i <= Vez.End;) {
    const int16_t t = TagAt(i);
    if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p) || !p.Defined) {
        ErrorByte = 15;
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
        ErrorByte = 16;
        return;
      }
      ++count;
      CircleRecord(c.X, c.Y, c.Third, count <= 128 && axis[count], number, Object(103, c));
      number = 0;
      i += 4;
    } else if (t == kR) {
      if (!haveCentre) {
        ErrorByte = 15;
        return;
      }
      ThreadArc(cx, cy, Value(i), number, centre);
      number = 0;
      ++i;
    } else if (t == kN) {
      number = ElementNumber(Value(i));
      ++i;
    } else if (t == kTypl) {
      if (!SetLineType(Value(i))) {
        ErrorByte = 77;
        return;
      }
      ++i;
    } else if (t == kAxis) {
      ++i;
    } else if (IsNumber(i)) {
      if (!haveCentre) {
        ErrorByte = 15;
        return;
      }
      ++count;
      CircleRecord(cx, cy, Value(i), count <= 128 && axis[count], number, centre);
      number = 0;
      ++i;
    } else {
      ErrorByte = 17;
      return;
    }
  }
}

// -------------------------------------------------------------------------------- ARC

void Arc() {
  if (DogRecordingBlocked()) return;
  bool haveCentre = false, haveRadius = false;
  double cx = 0, cy = 0, radius = 0, angles[2] = {0, 0};
  int angleCount = 0;
  int16_t number = 0;
  TDefiningObject centre, byPoint;
  for (int i = Vez.Start + 1; i <= Vez.End;) {
    const int16_t t = TagAt(i);
    if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p) || !p.Defined) {
        ErrorByte = 97;
        return;
      }
      if (!haveCentre) {
        haveCentre = true;
        cx = p.X;
        cy = p.Y;
        centre = Object(101, p);
      } else if (angleCount < 2) {
        angles[angleCount++] = DirectionAngle(cx, cy, p.X, p.Y);
        if (byPoint.Kind == 99) byPoint = Object(101, p);
      }
      i += 4;
    } else if (t == kC) {
      TElementOperand c;
      if (!ElementAt(i, c) || !c.Defined) {
        ErrorByte = 98;
        return;
      }
      haveCentre = haveRadius = true;
      cx = c.X;
      cy = c.Y;
      radius = c.Third;
      centre = Object(103, c);
      i += 4;
    } else if (t == kA) {
      if (angleCount < 2) angles[angleCount++] = Value(i) * M_PI / 180;
      ++i;
    } else if (t == kN) {
      number = ElementNumber(Value(i));
      ++i;
    } else if (t == kTypl) {
      if (!SetLineType(Value(i))) {
        ErrorByte = 128;
        return;
      }
      ++i;
    } else if (IsNumber(i)) {
      radius = std::fabs(Value(i));
      haveRadius = true;
      ++i;
    } else {
      ErrorByte = 2;
      return;
    }
  }
  if (!haveCentre) {
    ErrorByte = 102;
    return;
  }
  if (!haveRadius) {
    ErrorByte = 103;
    return;
  }
  if (angleCount < 2) {
    ErrorByte = 87;
    return;
  }
  uint8_t* r = NewElementRecord(kDogArc);
  if (!r) return;
  SetLineTypeAndNumber(r, Vez.LineType, number);
  Put(r, offsetof(TDogArc, StartAngle), angles[0]);
  Put(r, offsetof(TDogArc, EndAngle), angles[1]);
  Put(r, offsetof(TDogArc, CX), cx);
  Put(r, offsetof(TDogArc, CY), cy);
  Put(r, offsetof(TDogArc, Radius), radius);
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
  bool haveCorner = false, lx = false, ly = false;
  double x = 0, y = 0, angle = 0, sizes[2] = {0, 0};
  int sizeCount = 0;
  int16_t number = 0;
  TDefiningObject corner;
  for (int i = Vez.Start + 1; i <= Vez.End;) {
    const int16_t t = TagAt(i);
    if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p) || !p.Defined) {
        ErrorByte = 19;
        return;
      }
      haveCorner = true;
      x = p.X;
      y = p.Y;
      corner = Object(101, p);
      i += 4;
    } else if (t == kA) {
      angle = Value(i) * M_PI / 180;
      ++i;
    } else if (t == kN) {
      number = ElementNumber(Value(i));
      ++i;
    } else if (t == kLX || t == kLY) {
      (t == kLX ? lx : ly) = true;
      ++i;
    } else if (t == kTypl) {
      if (!SetLineType(Value(i))) {
        ErrorByte = 79;
        return;
      }
      ++i;
    } else if (IsNumber(i)) {
      if (sizeCount == 2) {
        ErrorByte = 20;
        return;
      }
      sizes[sizeCount++] = Value(i);
      ++i;
    } else {
      ErrorByte = 22;
      return;
    }
  }
  if (sizeCount < 2) {
    ErrorByte = 21;
    return;
  }
  if (!haveCorner) {
    ErrorByte = 23;
    return;
  }
  uint8_t* r = NewElementRecord(kDogBox);
  if (!r) return;
  SetLineTypeAndNumber(r, Vez.LineType, number);
  Put(r, offsetof(TDogBox, X), x);
  Put(r, offsetof(TDogBox, Y), y);
  Put(r, offsetof(TDogBox, Angle), angle);
  r[offsetof(TDogBox, AxisX)] = lx;
  r[offsetof(TDogBox, AxisY)] = ly;
  Put(r, offsetof(TDogBox, Width), sizes[0]);
  Put(r, offsetof(TDogBox, Height), sizes[1]);
  if (number) DogCacheAdd(kDogBox, number);
  if (!ReportDefiningObjects(kDogBox, corner, {})) HandOverGeometricObjects();
  DrawWritten();
  DogRecordText("box " + NumberPrefix(number) + PointText(x, y) + ", a(" + XbAngleToText(angle) + "), " +
                XbFloatToText(sizes[0]) + ", " + XbFloatToText(sizes[1]) + (lx ? ", lx" : "") + (ly ? ", ly" : ""));
}

// -------------------------------------------------------------------------------- POZ

void DrawAnnotation(uint8_t code) {
  if (TDogRecordDrawer drawer = DogRecordDrawers[code]) drawer(DogRecordPtr(), 0, Colour());
}

void Poz() {
  if (DogRecordingBlocked()) return;
  uint8_t* r = NewElementRecord(kDogPoz);
  if (!r) return;
  const TDogSavedPosition at = DogSavePositionState();
  TDogPoz poz;
  std::memcpy(&poz, r, sizeof poz);
  int points = 0;
  std::vector<std::string> texts;
  auto store = [&] {
    DogRestorePositionState(at);
    std::memcpy(DogRecordPtr(), &poz, sizeof poz);
    Dog.Dirty = 1;
  };
  for (int i = Vez.Start + 1; i <= Vez.End;) {
    const int16_t t = TagAt(i);
    if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p) || !p.Defined) {
        ErrorByte = 10;
        return store();
      }
      if (points == 2) {
        ErrorByte = 11;
        return store();
      }
      (points ? poz.X2 : poz.X1) = R48(p.X);
      (points ? poz.Y2 : poz.Y1) = R48(p.Y);
      ++points;
      i += 4;
    } else if (IsString(i) || IsNumber(i)) {
      if (texts.size() == 6) {
        ErrorByte = 11;
        return store();
      }
      const std::string text = IsString(i) ? DogTextEncode(TakeString(i)).substr(0, 4)
                                           : std::to_string(std::lround(std::clamp(Value(i), -1e9, 1e9)));
      poz.Text[texts.size()] = text;
      texts.push_back(text);
      ++i;
    } else if (t == kRgt) {
      poz.Right = 1;
      ++i;
    } else {
      ErrorByte = 12;
      return store();
    }
  }
  poz.Count = static_cast<uint8_t>(texts.size());
  poz.Height = DogBase.TextHeight;
  poz.Head.FontSlot = DogFontNumber();
  store();
  if (points < 2) {
    ErrorByte = 13;
    return;
  }
  std::string text = "poz " + PointText(Real48Decode(poz.X1), Real48Decode(poz.Y1)) + ", " +
                     PointText(Real48Decode(poz.X2), Real48Decode(poz.Y2)) + (poz.Right ? ", rgt" : "");
  for (const std::string& t : texts) text += ", \"" + DogTextDecode(t) + "\"";
  DogRecordText(text);
  if (LayerUsable()) DrawAnnotation(kDogPoz);
}

// -------------------------------------------------------------------------------- TRS

void Trs() {
  if (DogRecordingBlocked()) return;
  uint8_t* r = NewElementRecord(kDogTrs);
  if (!r) return;
  const TDogSavedPosition at = DogSavePositionState();
  TDogTrs trs;
  std::memcpy(&trs, r, sizeof trs);
  trs.Count = 0;
  trs.Letter = 'A';
  trs.Right = 1;
  trs.Height = DogBase.TextHeight;
  bool letterGiven = false;
  struct TTrsPoint {
    int32_t Kind, Number;
    double X, Y;
  };
  std::vector<TTrsPoint> points;
  auto store = [&] {
    DogRestorePositionState(at);
    std::memcpy(DogRecordPtr(), &trs, sizeof trs);
    Dog.Dirty = 1;
  };
  for (int i = Vez.Start + 1; i <= Vez.End;) {
    const int16_t t = TagAt(i);
    if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p) || !p.Defined) {
        ErrorByte = 27;
        return store();
      }
      if (trs.Count == 20) {
        ErrorByte = 32;
        return store();
      }
      trs.X[trs.Count] = R48(p.X);
      trs.Y[trs.Count] = R48(p.Y);
      ++trs.Count;
      points.push_back({101, p.Number, p.X, p.Y});
      i += 4;
    } else if (IsString(i)) {
      const std::string letter = DogTextEncode(TakeString(i));
      if (!letter.empty()) {
        trs.Letter = letter[0];
        letterGiven = true;
      }
      ++i;
    } else if (t == kRgt || t == kLeft) {
      trs.Right = t == kRgt;
      ++i;
    } else {
      ErrorByte = 28;
      return store();
    }
  }
  trs.Head.FontSlot = DogFontNumber();
  store();
  if (trs.Count < 2) {
    ErrorByte = 31;
    return;
  }
  using TSetTrsPoints = void (*)(int32_t page, int32_t offset, const void* table);
  if (auto f = KcadFunction<TSetTrsPoints>(TKcadFn::kcadSetTrsPoints)) {
#pragma pack(push, 1)
    struct TEntry {
      int32_t Kind, Number;
      double X, Y;
    } table[20];
#pragma pack(pop)
    static_assert(sizeof(TEntry) == 24);
    for (int k = 0; k < 20; ++k) table[k] = {99, 0, 0, 0};
    for (size_t k = 0; k < points.size(); ++k) table[k] = {points[k].Kind, points[k].Number, points[k].X, points[k].Y};
    f(at.Page, at.Offset, table);
    DogRestorePositionState(at);
  }
  std::string text = "trs";
  if (letterGiven) text += " \"" + DogTextDecode(std::string(1, trs.Letter)) + "\"";
  if (!trs.Right) text += ", left";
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
