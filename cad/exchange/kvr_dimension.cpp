// The generator's handler of DIMENSION: the dimension's block translated for its
// texts (or for all its elements, with dimensions as sets), then a SizeL, SizeA or SizeR
// statement, or a record of kind 4, 6 or 5.
//
// The dimension's text becomes literals of the statement: the fixed text, or the parts before
// and after the measurement mark "<>", each converted (Windows to DOS, then the codes) and
// quoted by KvrQuoteText, so that a text of the file cannot end a literal: 1"2 gives
// ,"1"+chr(34)+"2".
#include <algorithm>
#include <cmath>
#include <cstring>

#include "cad/exchange/kvr_file.h"
#include "cad/exchange/kvr_text.h"
#include "core/plane_geometry.h"
#include "core/real48.h"
#include "graphicsdb/format/dog_records.h"
#include "platform/codepage.h"

namespace kv::cad {

namespace {

constexpr double kDimensionRadian = M_PI / 180;

struct TPt {
  double X = 0, Y = 0;
};

double Distance(TPt a, TPt b) { return std::hypot(b.X - a.X, b.Y - a.Y); }
// Direction from a to b in degrees, (-180, 180].
double Direction(TPt a, TPt b) { return std::atan2(b.Y - a.Y, b.X - a.X) / kDimensionRadian; }

Real48 DimensionR48(double v) {
  Real48 r{};
  if (!Real48TryEncode(v, r)) throw EKVRGeneratorError("Number out of range");
  return r;
}

int16_t Int16(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
}

// The text height and the tolerance height every dimension record carries: 2 (the 6-byte
// real 82 00 00 00 00 00, read as int32 130 and int16 0) and 1.4.
const Real48 kHeight = Real48Encode(2.0);
const Real48 kTolHeight = Real48Encode(1.4);
// The angular dimension's leader x: 9.999999999997e36, "computed at drawing".
constexpr uint8_t kUndefined[6] = {0xFB, 0xBB, 0x1A, 0xC2, 0xBD, 0x70};

template <typename Record>
Record NewDimension(uint8_t code, int32_t layer, int32_t colour) {
  Record r{};
  r.Head.Code = code;
  r.Head.Length = sizeof r;
  r.Head.Layer = static_cast<uint8_t>(std::clamp(layer, 0, 255));
  r.Head.Color = static_cast<uint8_t>(std::clamp(colour, 0, 15));
  r.Head.FontSlot = static_cast<uint8_t>(std::clamp(KvrOptions.FontNo, 1, 10));
  return r;
}

// An angle in degrees made non-negative, in radians.
double NonNegativeRadians(double degrees) {
  if (degrees < 0) degrees += 360;
  return degrees * kDimensionRadian;
}

// The dimension's text: empty, fixed, or measured with the parts around "<>"; DOS, codes
// decoded.
struct TDimText {
  bool Empty = true, Measured = true;
  std::string Fixed, Before, After;
};

TDimText ReadDimText(TDXFContainer& e) {
  std::string raw = KvrStrOr(e, "1", "");
  if (!KvrOptions.DosText) raw = platform::AnsiToOem(raw);
  if (const size_t nul = raw.find('\0'); nul != std::string::npos) raw.erase(nul);
  if (const size_t semicolon = raw.rfind(';'); semicolon != std::string::npos) raw.erase(0, semicolon + 1);
  TDimText t;
  if (raw.empty()) return t;
  t.Empty = false;
  const size_t mark = raw.find("<>");
  if (mark == std::string::npos) {
    t.Measured = false;
    t.Fixed = KvrConvertText(raw);
  } else {
    t.Before = KvrConvertText(std::string_view(raw).substr(0, mark));
    t.After = KvrConvertText(std::string_view(raw).substr(mark + 2));
  }
  return t;
}

// The statement's tail: ",Size 0" after a block that drew the text; the fixed text; ",SIZE";
// or the parts before and after the measured value.
std::string Suffix(const TDimText& t, bool blockDrawn) {
  if (blockDrawn) return ",Size 0";
  if (t.Empty) return ",SIZE";
  if (!t.Measured) return "," + KvrTextLiteral(t.Fixed);
  std::string s = ",";
  if (!t.Before.empty()) s += KvrTextLiteral(t.Before) + ",";
  s += "SIZE";
  if (!t.After.empty()) s += "," + KvrTextLiteral(t.After);
  return s;
}

// The texts of a linear or angular record: the fixed text; the text after "<>", or the one
// before it when there is none after.
void RecordTexts(const TDimText& t, bool blockDrawn, TShortStr<40>& fixed, TShortStr<40>& second) {
  if (blockDrawn) return;
  fixed = t.Fixed;
  second = t.After.empty() ? t.Before : t.After;
}

}  // namespace

void TKVRFile::DoDimension(TDXFContainer& e, TDXFContainer&) {
  TKvrOptions& o = KvrOptions;
  // 1. The block: its texts, or all of it with dimensions as sets.
  bool blockDrawn = false;
  if (KvrHas(e, "2")) {
    const std::string name = KvrStr(e, "2");
    TDXFContainer* block = &InsertableBlock(name);
    struct TBlockState {
      TKVRFile& f;
      bool inBlock, thin, style;
      ~TBlockState() {
        f.InDimBlock = inBlock;
        f.DimThin = thin;
        f.DimBlockStyle = style;
        f.insertChain_.pop_back();
      }
    } keep{*this, InDimBlock, DimThin, DimBlockStyle};
    insertChain_.push_back(name);
    InDimBlock = DimBlockStyle = true;
    DimThin = o.DimsAsSets;
    DimTextHeight = DimTextWidth = 0;
    const std::string entity = o.EntityName;
    DispatchEntities(*block);
    o.EntityName = entity;
    blockDrawn = true;
    if (o.DimsAsSets) return;
  }
  // 2. Points, all through the INSERT stack.
  auto point = [&](int k, bool needed) {
    const std::string gx = std::to_string(10 + k), gy = std::to_string(20 + k);
    TPt p = needed ? TPt{KvrReal(e, gx), KvrReal(e, gy)} : TPt{KvrRealOr(e, gx, 0), KvrRealOr(e, gy, 0)};
    TransformPoint(p.X, p.Y);
    return p;
  };
  const int32_t type = KvrIntOr(e, "70", 0) & 7;
  if (type > 5) return;  // ordinates and others: the block alone
  // 3. The text.
  const TDimText text = ReadDimText(e);
  std::string suffix = Suffix(text, blockDrawn);
  const bool plain = suffix == ",SIZE";
  const bool measured = !blockDrawn && text.Measured;
  // 4. Layer and colour; no attribute lines.
  const TKvrAttrs a = Attributes(e);
  if (o.ContoursOnly) return;

  if (type == 0 || type == 1) {
    // 5. Linear and aligned.
    const TPt p10 = point(0, true), p11 = point(1, false), p13 = point(3, true), p14 = point(4, true);
    const double A = Direction(p14, p10), M = Distance(p14, p10);
    if (o.ProgramText) {
      PointDefinition(p14.X, p14.Y);
      PointDefinition(p13.X, p13.Y);
      AddLine("SizeL P" + KvrFormatInt(o.NextP - 2) + ",P" + KvrFormatInt(o.NextP - 1) + ",M" + KvrFormatReal(M) +
              ",A" + KvrFormatReal(A) + suffix);
      return;
    }
    const double c = std::cos(A * kDimensionRadian), s = std::sin(A * kDimensionRadian);
    const double across = c * (p13.Y - p14.Y) - s * (p13.X - p14.X);
    TPt first = p14, second = p13;
    double m = M;
    if (across < 0) {
      std::swap(first, second);
      m = (p10.X - first.X) * c + (p10.Y - first.Y) * s;
    }
    auto r = NewDimension<TDogSizeL>(kDogSizeL, a[0], a[1]);
    r.Offset = DimensionR48(m);
    r.Angle = DimensionR48(A * kDimensionRadian);
    r.Value = DimensionR48(measured ? std::fabs(across) : 0);
    r.X1 = DimensionR48(first.X);
    r.X2 = DimensionR48(second.X);
    r.Y1 = DimensionR48(first.Y);
    r.Y2 = DimensionR48(second.Y);
    r.TextX = Int16(p11.X);
    r.TextY = Int16(p11.Y);
    // Along the dimension line from the first point's extension line, toward the second.
    r.Shift = Int16((p11.Y - first.Y) * c - (p11.X - first.X) * s);
    RecordTexts(text, blockDrawn, r.Text1, r.Text2);
    r.Height = kHeight;
    r.TolHeight = kTolHeight;
    WriteRecord(&r, sizeof r);
    return;
  }

  if (type == 2 || type == 5) {
    // 6. Angular: the vertex, the arc point, the two directions.
    TPt V, arc, la, lb, test;
    if (type == 2) {
      const TPt p10 = point(0, true), p11 = point(1, true), p13 = point(3, true), p14 = point(4, true),
                p15 = point(5, true), p16 = point(6, false);
      // The crossing of the lines 13-14 and 10-15.
      const double dx1 = p14.X - p13.X, dy1 = p14.Y - p13.Y, dx2 = p15.X - p10.X, dy2 = p15.Y - p10.Y;
      const double det = dx1 * dy2 - dy1 * dx2;
      if (std::fabs(det) < 1e-12) throw EKVRGeneratorError("The lines of an angular dimension do not cross");
      const double t = ((p10.X - p13.X) * dy2 - (p10.Y - p13.Y) * dx2) / det;
      V = {p13.X + t * dx1, p13.Y + t * dy1};
      arc = p16;
      la = p10;
      lb = p13;
      test = p11;
    } else {
      const TPt p10 = point(0, true), p13 = point(3, true), p14 = point(4, true), p15 = point(5, true);
      V = p15;
      arc = p10;
      la = p13;
      lb = p14;
      test = p10;
    }
    const double M = std::min(Distance(V, la), Distance(V, lb)), R = Distance(V, arc);
    const double d1 = Direction(V, la), d2 = Direction(V, lb);
    double start = std::min(d1, d2), end = std::max(d1, d2);
    const double t = Direction(V, test);
    if (!(start < t && t < end)) std::swap(start, end);
    if (o.ProgramText) {
      PointDefinition(V.X, V.Y);
      AddLine("SizeA P" + KvrFormatInt(o.NextP - 1) + ",R" + KvrFormatReal(R) + ",R" +
              KvrFormatReal(M) + ",A" + KvrFormatReal(start) + ",A" + KvrFormatReal(end) + suffix);
      return;
    }
    auto r = NewDimension<TDogSizeA>(kDogSizeA, a[0], a[1]);
    r.CX = DimensionR48(V.X);
    std::memcpy(&r.LX, kUndefined, sizeof kUndefined);
    r.CY = DimensionR48(V.Y);
    r.StartAngle = DimensionR48(NonNegativeRadians(start));
    r.EndAngle = DimensionR48(NonNegativeRadians(end));
    r.Radius = DimensionR48(R);
    r.ExtRadius = DimensionR48(M);
    if (measured) {
      double difference = (end < 0 ? end + 360 : end) - (start < 0 ? start + 360 : start);
      if (difference < 0) difference += 360;
      // The record is packed: its fields are no place for a reference.
      int16_t degrees = 0, minutes = 0, seconds = 0;
      DegToDMS(DimensionR48(difference), degrees, minutes, seconds);
      r.Degrees = degrees, r.Minutes = minutes, r.Seconds = seconds;
    }
    RecordTexts(text, blockDrawn, r.Text1, r.Text2);
    r.Shift = 9999;
    r.Height = kHeight;
    r.CharWidth = kTolHeight;
    WriteRecord(&r, sizeof r);
    return;
  }

  // 7. Diameter (3) and radius (4).
  TPt p10 = point(0, true), p15 = point(5, true);
  const TPt p11 = point(1, true);
  auto outsideBox = [&] {
    return p11.X < std::min(p10.X, p15.X) || p11.X > std::max(p10.X, p15.X) || p11.Y < std::min(p10.Y, p15.Y) ||
           p11.Y > std::max(p10.Y, p15.Y);
  };
  const bool outside = outsideBox();
  TPt centre;
  double r = 0, M = 0;
  int subKind = 0;
  std::string prefix = text.Measured ? text.Before : text.Fixed;
  if (type == 3) {
    const bool beyondX = (p15.X > p10.X && p11.X < p10.X) || (p15.X < p10.X && p11.X > p10.X);
    const bool beyondY = (p15.Y > p10.Y && p11.Y < p10.Y) || (p15.Y < p10.Y && p11.Y > p10.Y);
    if (outside && (beyondX || beyondY)) std::swap(p10, p15);
    centre = {(p10.X + p15.X) / 2, (p10.Y + p15.Y) / 2};
    r = Distance(p10, p15) / 2;
    M = Distance(p11, p15);
    subKind = outside ? 2 : 3;
    if (plain) prefix = outside ? "\xDE" : "R";
  } else {
    centre = p10;
    r = Distance(p10, p15);
    M = Distance(p11, p10);
    subKind = outside ? 1 : 3;
    if (plain) prefix = "R";
  }
  const double A = Direction(p10, p15);
  if (plain) suffix = "," + KvrTextLiteral(prefix) + ",SIZE";
  if (o.ProgramText) {
    AddLine("C1=X" + KvrFormatReal(centre.X) + ",Y" + KvrFormatReal(centre.Y) + ",R" + KvrFormatReal(r));
    if (subKind == 3)
      AddLine("SizeR S,C1,A" + KvrFormatReal(A) + suffix + ",Shift " + KvrFormatReal(M));
    else
      AddLine(std::string("SizeR ") + (subKind == 2 ? "D" : "R") + ",C1,M" + KvrFormatReal(M) + ",A" +
              KvrFormatReal(A) + suffix);
    return;
  }
  auto d = NewDimension<TDogSizeR>(kDogSizeR, a[0], a[1]);
  d.Kind = static_cast<uint8_t>(subKind);
  d.CX = DimensionR48(centre.X);
  d.CY = DimensionR48(centre.Y);
  d.Radius = DimensionR48(r);
  d.Angle = DimensionR48(NonNegativeRadians(A));
  if (measured) {
    // The value the base shows: the diameter for a diameter dimension, as SizeR D stores it.
    d.Value = DimensionR48(subKind == 2 ? 2 * r : r);
  }
  if (!blockDrawn) d.Text1 = prefix;
  d.TextX = Int16(p11.X);
  d.TextY = Int16(p11.Y);
  d.Shelf = subKind == 3 ? 0 : Int16(M);
  d.Shift = subKind == 3 ? Int16(M) : 9999;
  d.Height = kHeight;
  d.TolHeight = kTolHeight;
  WriteRecord(&d, sizeof d);
}

}  // namespace kv::cad
