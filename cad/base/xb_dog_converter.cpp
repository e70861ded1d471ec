#include "cad/base/xb_dog_converter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "cad/base/geo2d_analytic.h"
#include "cad/base/xb_program_text.h"
#include "core/file_helpers.h"
#include "core/number_text.h"
#include "core/plane_geometry.h"
#include "core/real48.h"
#include "core/string_helpers.h"
#include "core/unaligned.h"
#include "graphics/arc_geometry.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_record_fields.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace kv {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The hatch's default angle, 45 degrees, as a record holds it.
const double kStoredQuarterPi = Real48Decode(Real48Encode(0.78539816339744830963));

// The numbered kinds in their order (lines, circles, arcs, boxes, contours): the words of a
// reference list and the id counters; any other code counts as a contour.
int Numbered(uint8_t code) {
  const int n = DogRecordRole(code).Numbered;
  return n < 0 ? kDogNumberedKinds - 1 : n;
}
const std::string kReferenceWords[kDogNumberedKinds] = {"cut ", "crk ", "arc ", "box ", "k."};
int32_t NextId(tXBSegmentData& segment, uint8_t code) {
  using TNext = int32_t (tXBSegmentData::*)();
  static constexpr TNext kNext[kDogNumberedKinds] = {&tXBSegmentData::NextCutId, &tXBSegmentData::NextCrkId,
                                                     &tXBSegmentData::NextArcId, &tXBSegmentData::NextBoxId,
                                                     &tXBSegmentData::NextKontId};
  return (segment.*kNext[Numbered(code)])();
}

std::string Num(double x) { return XbFloatToText(x); }
std::string Ang(double radians) { return XbAngleToText(radians); }
std::string Int(int64_t v) { return std::to_string(v); }
std::string Pt(double x, double y) { return "p[x(" + Num(x) + "), y(" + Num(y) + ")]"; }
std::string Text(const std::string& stored) { return "\"" + XbOemToLiteral(stored) + "\""; }
std::string Name(const std::string& name) { return "\"" + XbNameLiteral(name) + "\""; }
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return std::string(s.substr(i));
}
std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  return std::string(s.substr(0, n));
}

// Which record codes a setting kind matters to.
bool KindUsedBy(int code, int kind) {
  switch (kind) {
    case tXBDogConverter::kLayer:
      return (code >= 4 && code <= 20) || code == 27 || code == 29 || code == 30 || code == 35;
    case tXBDogConverter::kColour:
      return (code >= 4 && code <= 20) || code == 27 || code == 29 || code == 30;
    case tXBDogConverter::kLineType:
      return (code >= 14 && code <= 17) || code == 20;
    case tXBDogConverter::kFont:
      return (code >= 4 && code <= 7) || (code >= 9 && code <= 13) || code == 19;
    default:
      return (code >= 4 && code <= 6) || (code >= 9 && code <= 13) || code == 19;
  }
}

int StatementCode(std::string_view keyword) {
  static const std::pair<std::string_view, int> codes[] = {
      {"arc", 16},   {"box", 17},    {"crk", 15},     {"cut", 14},    {"poz", 10},     {"trs", 11},     {"fill", 27},
      {"sher", 13},  {"gTabl", 8},   {"hatch", 30},   {"sizeA", 6},   {"sizeL", 4},    {"sizeR", 5},    {"bitmap", 35},
      {"format", 7}, {"string", 19}, {"stroke", 18},  {"outKont", 20}, {"strokeU", 29}, {"gTablOut", 9}};
  for (const auto& [word, code] : codes)
    if (word == keyword) return code;
  return 0;
}

constexpr std::string_view kSettingHead[5] = {"layer", "grCol", "setLine", "font ", "fontSize"};
constexpr size_t kSettingValueAt[5] = {8, 6, 8, 5, 14};
constexpr std::string_view kSettingStatement[5] = {"layer n.", "grCol ", "setLine ", "font ", "fontSize real "};

// The inside of the quotes of a "font" line.
std::string QuotedPart(std::string_view line) {
  const size_t a = line.find('"');
  const size_t b = line.rfind('"');
  if (a == std::string_view::npos || b <= a) return {};
  return std::string(line.substr(a + 1, b - a - 1));
}

int64_t AddressKey(int32_t page, int32_t offset) { return int64_t{page} << 32 | static_cast<uint32_t>(offset); }

int32_t IntAfter(std::string_view line, size_t at) {
  int32_t v = 0;
  bool negative = false;
  if (at < line.size() && line[at] == '-') negative = true, ++at;
  for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) v = v * 10 + (line[at] - '0');
  return negative ? -v : v;
}

}  // namespace

// --- records -------------------------------------------------------------------------------

double tXBDogConverter::TRecord::R(int at) const {
  if (at < 0 || at + 6 > static_cast<int>(Bytes.size())) return 0;
  return Real48Decode(LoadUnaligned<Real48>(Bytes.data() + at));
}

int16_t tXBDogConverter::TRecord::W(int at) const {
  if (at < 0 || at + 2 > static_cast<int>(Bytes.size())) return 0;
  return LoadUnaligned<int16_t>(Bytes.data() + at);
}

int32_t tXBDogConverter::TRecord::L(int at) const {
  if (at < 0 || at + 4 > static_cast<int>(Bytes.size())) return 0;
  return LoadUnaligned<int32_t>(Bytes.data() + at);
}

std::string tXBDogConverter::TRecord::S(int at, int capacity) const {
  if (at < 0 || at >= static_cast<int>(Bytes.size())) return {};
  const int room = static_cast<int>(Bytes.size()) - at - 1;
  const int n = std::min({static_cast<int>(Bytes[at]), capacity, room});
  return std::string(reinterpret_cast<const char*>(Bytes.data()) + at + 1, static_cast<size_t>(std::max(n, 0)));
}

tXBDogConverter::TRecord tXBDogConverter::Current() {
  TRecord r;
  uint8_t code = kDogEnd;
  GetBaseAdr(&r.Page, &r.Offset, &code);
  const int n = code == kDogEnd ? 0 : SizeRecord();
  if (n <= 0) {
    r.Bytes.assign(1, kDogEnd);
    return r;
  }
  r.Bytes.resize(static_cast<size_t>(n));
  GetBuff(r.Bytes.data());
  return r;
}

tXBDogConverter::TRecord tXBDogConverter::Next() {
  SetNextRecord();
  return Current();
}

// --- settings and lines ---------------------------------------------------------------------

void tXBDogConverter::Reset() {
  layer_ = colour_ = lineType_ = font_ = -1;
  fontSize_ = -1.0;
  lines_.clear();
  lineCount_ = 0;
  tables_.clear();
  addresses_.clear();
  addressIndex_.clear();
  inModel_ = false;
  pendingCall_.clear();
  model_ = nullptr;
}

void tXBDogConverter::NewLine(std::string line) {
  lines_.push_back(std::move(line));
  ++lineCount_;
}

void tXBDogConverter::EmitSetting(int32_t value, int kind) {
  int32_t& inForce = kind == kLayer ? layer_ : kind == kColour ? colour_ : lineType_;
  if (value == inForce) return;
  inForce = value;
  NewLine(std::string(kSettingStatement[kind]) + Int(value));
}

std::string tXBDogConverter::FontName(int32_t index) const {
  tXBKavroFont f;
  if (index < 1 || index > base_.FontCount()) return {};
  base_.GetFont(index - 1, f);
  return f.Name;
}

void tXBDogConverter::EmitFont(int32_t index, double size) {
  if (index != font_) {
    font_ = index;
    NewLine("font " + Name(FontName(index)));
  }
  if (size != fontSize_) {
    fontSize_ = size;
    NewLine("fontSize real " + Num(size));
  }
}

void tXBDogConverter::Settings(const TRecord& r, int lineTypeAt) {
  EmitSetting(r.B(5), kLayer);
  EmitSetting(r.B(6), kColour);
  if (lineTypeAt >= 0) EmitSetting(r.B(lineTypeAt), kLineType);
}

void tXBDogConverter::AddAddressMapEntry(uint8_t code, const TRecord& r) {
  addressIndex_.emplace(AddressKey(r.Page, r.Offset), addresses_.size());
  addresses_.push_back({code, r.Page, r.Offset, lineCount_, 0});
}

void tXBDogConverter::InsertLines(size_t at, const std::vector<std::string>& inserted) {
  at = std::min(at, lines_.size());
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());
  const auto n = static_cast<int32_t>(inserted.size());
  lineCount_ += n;
  // Lines are counted from 1, so a line above `at` lies at or behind the insertion.
  const auto from = static_cast<int32_t>(at);
  for (TTableEntry& t : tables_)
    if (t.Line > from) t.Line += n;
  for (TAddressEntry& a : addresses_)
    if (a.Line > from) a.Line += n;
  segment_->ShiftModelLines(from, n);
}

// --- the segment ------------------------------------------------------------------------------

void tXBDogConverter::GenerateSegmentProgram(int32_t page, tXBSegmentData& segment) {
  GetData1(page);
  TRecord head = Current();
  if (head.Page != page || head.Offset != 0 || head.Code() != kDogSegment) return;
  segment.SetBasePoint(head.R(78), head.R(84));
  const double x1 = head.R(90), y1 = head.R(96), x2 = head.R(102), y2 = head.R(108);
  const double dx = (x2 - x1) / 20, dy = (y2 - y1) / 20;
  segment.SetShell(x1 - dx, y1 - dy, x2 + dx, y2 + dy);
  segment.SetCurrentView(x1 - dx, y1 - dy, x2 + dx, y2 + dy);
  segment.SetOptionByte(head.B(225));
  Reset();
  segment_ = &segment;
  for (TRecord r = Next(); r.Code() != kDogEnd; r = Next()) Element(r);
  if (inModel_) ModelEnd();
  if (segment.LayerHigh() < 0) segment.AddLayer(1);
  RemoveUselessSettings(lines_, &segment);
  if (!lines_.empty()) {
    segment.ProgramLines() = std::move(lines_);
    segment.MarkChanged();
  }
  lines_.clear();
  segment_ = nullptr;
}

void tXBDogConverter::Element(const TRecord& r) {
  const uint8_t code = r.Code();
  std::string s;
  switch (code) {
    case kDogCut:
      Settings(r, 10);
      s = "cut " + Pt(r.R(11), r.R(23)) + ", " + Pt(r.R(17), r.R(29));
      break;
    case kDogCrk:
      Settings(r, 10);
      s = "crk " + Pt(r.R(12), r.R(18)) + ", " + Num(r.R(24)) + (r.B(11) ? ", axis" : "");
      break;
    case kDogArc:
      Settings(r, 10);
      s = "arc " + Pt(r.R(23), r.R(29)) + ", " + Num(r.R(35)) + ", a(" + Ang(r.R(11)) + "), a(" + Ang(r.R(17)) + ")";
      break;
    case kDogBox:
      Settings(r, 10);
      s = "box " + Pt(r.R(11), r.R(17)) + ", a(" + Ang(r.R(23)) + "), " + Num(r.R(31)) + ", " + Num(r.R(37)) +
          (r.B(29) ? ", lx" : "") + (r.B(30) ? ", ly" : "");
      break;
    case kDogSizeL: {
      TextSettings(r, r.R(152));
      double a, b, c;
      LineNormalForm(r.R(46), r.R(58), 0, r.R(16), a, b, c);
      const double natural = PointLineDistance(a, b, c, r.R(40), r.R(52));
      s = "sizeL " + Pt(r.R(40), r.R(52)) + ", " + Pt(r.R(46), r.R(58)) + ", m(" + Num(r.R(10)) + "), a(" +
          Ang(r.R(16)) + ")";
      const std::string t1 = r.S(70, 40), t2 = r.S(111, 40);
      if (!t1.empty()) s += ", " + Text(t1);
      if (r.R(22) != 0) s += ", size" + (std::fabs(r.R(22) - natural) > 1e-5 ? " " + Num(r.R(22)) : std::string());
      if (!t2.empty()) s += ", " + Text(t2);
      if (r.W(68) != 0) s += ", shift " + Int(r.W(68));
      if (r.B(9) != 0) s += ", fract " + Int(r.B(9));
      if (r.R(28) != 0 || r.R(34) != 0) s += ", " + Num(r.R(28)) + ", " + Num(r.R(34));
      break;
    }
    case kDogSizeR: {
      TextSettings(r, r.R(143));
      const int kind = r.B(9);
      s = std::string("sizeR ") + (kind == 1 ? "r, " : kind == 2 ? "d, " : kind == 3 ? "s, " : "") + "c[" +
          Pt(r.R(11), r.R(17)) + ", r(" + Num(r.R(23)) + ")], m(" + Int(r.W(139)) + "), a(" + Ang(r.R(29)) + ")";
      const double natural = kind == 2 ? 2 * r.R(23) : r.R(23);
      const std::string t1 = r.S(41, 40), t2 = r.S(82, 40);
      if (!t1.empty()) s += ", " + Text(t1);
      if (r.R(35) != 0) s += ", size" + (std::fabs(r.R(35) - natural) > 1e-5 ? " " + Num(r.R(35)) : std::string());
      if (!t2.empty()) s += ", " + Text(t2);
      if (r.W(141) != 0) s += ", shift " + Int(r.W(141));
      if (r.B(10) != 0) s += ", fract " + Int(r.B(10));
      if (r.R(123) != 0 || r.R(129) != 0) s += ", " + Num(r.R(123)) + ", " + Num(r.R(129));
      break;
    }
    case kDogSizeA: {
      TextSettings(r, r.R(153));
      s = "sizeA " + Pt(r.R(9), r.R(21)) + ", " + (r.B(64) ? Pt(r.R(15), r.R(27)) + ", " : std::string()) + "r(" +
          Num(r.R(45)) + "), r(" + Num(r.R(51)) + "), a(" + Ang(r.R(33)) + "), a(" + Ang(r.R(39)) + ")";
      double a = r.R(33), b = r.R(39);
      if (a < 0) a += 2 * kPi;
      if (b < 0) b += 2 * kPi;
      double natural = b - a;
      if (natural < 0) natural += 2 * kPi;
      natural *= 180 / kPi;
      const double d = r.W(57) + r.W(59) / 60.0 + r.W(61) / 3600.0;
      const std::string t1 = r.S(69, 40), t2 = r.S(110, 40);
      if (!t1.empty()) s += ", " + Text(t1);
      if (r.W(57) != 0 || r.W(59) != 0 || r.W(61) != 0)
        s += ", size" + (std::fabs(d - natural) > 1e-5 ? " " + Num(d) : std::string());
      if (!t2.empty()) s += ", " + Text(t2);
      if (r.W(151) != 0) s += ", shift " + Int(r.W(151));
      if (r.B(63) != 0) s += ", fract " + Int(r.B(63));
      break;
    }
    case kDogFormat: {
      TextSettings(r, fontSize_);
      s = "format " + (r.B(9) != 11 ? "size " + Int(r.B(9)) + ", " : std::string()) + Pt(r.R(11), r.R(17)) +
          (r.B(10) ? ", rot" : "");
      int lastHeight = -1;
      for (int k = 1; k <= 14; ++k) {
        const std::string t = r.S(12 + 41 * k, 40);
        if (t.empty()) continue;
        if (k >= 9 && r.B(37 + k) != lastHeight) {
          lastHeight = r.B(37 + k);
          s += ", h(" + Num(lastHeight / 10.0) + ")";
        }
        s += ", n(" + Int(k) + "), " + Text(t);
      }
      break;
    }
    case kDogTable: {
      Settings(r, -1);
      if (inModel_) return;
      s = "gTabl " + Pt(r.R(12), r.R(18));
      auto runs = [&](int at, int count, const char* value) {
        const int n = std::min(count, 30);
        for (int i = 0; i < n;) {
          int j = i;
          while (j < n && r.W(at + 2 * j) == r.W(at + 2 * i)) ++j;
          s += std::string(", ") + value + "(" + Int(r.W(at + 2 * i)) + "), n(" + Int(j - i) + ")";
          i = j;
        }
      };
      runs(24, r.B(10), "x");
      runs(84, r.B(11), "y");
      NewLine(std::move(s));
      tables_.push_back({r.Page, r.Offset, lineCount_, r.B(11), r.B(10)});
      return;
    }
    case kDogTableCell:
      return TableCell(r);
    case kDogPoz: {
      TextSettings(r, r.R(65));
      s = "poz " + Pt(r.R(10), r.R(22)) + ", " + Pt(r.R(16), r.R(28)) + (r.B(34) ? ", rgt" : "");
      for (int k = 1; k <= std::min<int>(r.B(9), 6); ++k) s += ", " + Text(r.S(30 + 5 * k, 4));
      break;
    }
    case kDogTrs: {
      TextSettings(r, r.R(252));
      s = "trs";
      if (r.B(10) != 0) s += " " + Text(std::string(1, static_cast<char>(r.B(10))));
      if (r.B(11) == 0) s += ", left";
      for (int k = 1; k <= std::min<int>(r.B(9), 20); ++k) s += ", " + Pt(r.R(6 + 6 * k), r.R(126 + 6 * k));
      break;
    }
    case kDogSher:
      TextSettings(r, r.R(49));
      s = "sher " + (r.B(9) != 1 ? "mode " + Int(r.B(9)) + ", " : std::string()) + Pt(r.R(10), r.R(16)) + ", " +
          Text(r.S(22, 20)) + (r.R(43) != 0 ? ", a(" + Ang(r.R(43)) + ")" : std::string());
      break;
    case kDogString:
      TextSettings(r, fontSize_);
      s = "string " + Pt(r.R(9), r.R(15)) + ", h(" + Num(r.R(27)) + "), " +
          (r.R(21) != 0 ? "a(" + Ang(r.R(21)) + "), " : std::string()) + Text(r.S(33, 80));
      break;
    case kDogKont:
      Settings(r, 10);
      return Contour(r);
    case kDogStroke:
    case kDogFill:
    case kDogStrokeU:
      Settings(r, -1);
      return Hatch(r);
    case kDogHatch:
      Settings(r, -1);
      s = "hatch " + Pt(r.R(10), r.R(16)) + (r.R(28) != 6 ? ", step " + Num(r.R(28)) : std::string()) +
          (r.R(22) != kStoredQuarterPi ? ", a(" + Ang(r.R(22)) + ")" : std::string());
      break;
    case kDogBitmap: {
      EmitSetting(r.B(5), kLayer);
      s = "bitmap " + Name(r.S(34, 255)) + ", x(" + Num(r.R(8)) + "), y(" + Num(r.R(14)) + ")";
      if (r.R(290) != 1) s += ", m(" + Num(r.R(290)) + ")";
      if (r.B(296)) s += ", visible";
      if (r.B(297)) {
        s += ", transparent";
        if (r.L(298) != 3330710) s += ", " + Int(r.L(298));
      }
      if (r.B(302)) s += ", noScale";
      break;
    }
    case kDogModel:
      return ModelHeader(r);
    case kDogModelEnd:
      return ModelEnd();
    case kDogLayer:
      return Layer(r);
    default:
      return;
  }
  if (inModel_) return;
  NewLine(std::move(s));
  if (code >= kDogCut && code <= kDogBox) AddAddressMapEntry(code, r);
}

// --- contours -------------------------------------------------------------------------------

void tXBDogConverter::Contour(const TRecord& head) {
  const int count = static_cast<uint16_t>(head.W(11));
  if (count < 1) return;
  std::vector<std::string> out;
  TRecord prev = Next();
  auto kind = [](const TRecord& e) { return e.Code() >= 1 && e.Code() <= 3 ? e.Code() : 0; };
  if (!kind(prev)) return;
  int n = 1, m = 0, k = 0;
  out.push_back("p1=x(" + Num(prev.R(7)) + "), y(" + Num(prev.R(13)) + ")");
  std::string list = "p1";
  auto pointLine = [&](const TRecord& e) {
    out.push_back("p." + Int(n) + "=x(" + Num(e.R(7)) + "), y(" + Num(e.R(13)) + ")");
  };
  // Whether (x, y) is the second of two crossings.
  auto second = [](const TExtPoint* c, int found, double x, double y) {
    return found == 2 && std::fabs(static_cast<double>(c[1].x) - x) <= 1e-7 &&
           std::fabs(static_cast<double>(c[1].y) - y) <= 1e-7;
  };
  for (int i = 1; i < count; ++i) {
    TRecord cur = Next();
    if (!kind(cur)) break;
    ++n;
    pointLine(cur);
    const double x = cur.R(7), y = cur.R(13);
    TExtPoint c[2];
    switch (kind(prev)) {
      case 1:
        ++n;
        pointLine(cur);
        break;
      case 2: {
        ++m;
        out.push_back("l." + Int(m) + "=p." + Int(n - 1) + ", p." + Int(n));
        list += ", l." + Int(m);
        if (kind(cur) == 3) {
          double a = 0, b = 0, cc = 0;
          cad::Geo2dLineByPoints(a, b, cc, prev.R(7), prev.R(13), x, y);
          if (second(c, CircleLineCrossing(c, cur.R(19), cur.R(25), cur.R(31), a, b, cc, 1e-7), x, y)) list += ", n.2";
        }
        break;
      }
      case 3: {
        ++k;
        out.push_back("c." + Int(k) + "=" + Pt(prev.R(19), prev.R(25)) + ", r(" + Num(std::fabs(prev.R(31))) + ")");
        list += (prev.R(31) > 0 ? ", c." : ", -c.") + Int(k);
        int found = 0;
        if (kind(cur) == 2) {
          const int32_t page = cur.Page, offset = cur.Offset;
          const TRecord following = Next();
          SetPointer(page, offset);
          double a = 0, b = 0, cc = 0;
          cad::Geo2dLineByPoints(a, b, cc, x, y, following.R(7), following.R(13));
          found = CircleLineCrossing(c, prev.R(19), prev.R(25), prev.R(31), a, b, cc, 1e-7);
        } else if (kind(cur) == 3) {
          found = CircleCircleCrossing(c, prev.R(19), prev.R(25), prev.R(31), cur.R(19), cur.R(25), cur.R(31), 1e-7);
        }
        if (second(c, found, x, y)) list += ", n.2";
        break;
      }
    }
    prev = std::move(cur);
  }
  if (inModel_) return;
  for (std::string& line : out) NewLine(std::move(line));
  NewLine("k.1=" + list + ", p." + Int(n));
  NewLine("outKont k.1");
  AddAddressMapEntry(kDogKont, head);
}

// --- hatches -------------------------------------------------------------------------------

void tXBDogConverter::Hatch(const TRecord& head) {
  std::string s;
  switch (head.Code()) {
    case kDogStroke:
      s = "stroke a(" + Ang(head.R(8)) + "), step " + Num(head.R(14));
      break;
    case kDogFill:
      s = "fill ";
      break;
    default:
      s = "strokeU a(" + Ang(head.R(8)) + "), " + Num(head.R(23)) + ", " + Name(head.S(14, 8));
      break;
  }
  const TRecord list = Next();
  if (list.Code() != kDogRefList || inModel_) return;
  const int count = std::clamp<int>(list.W(6), 0, (static_cast<int>(list.Bytes.size()) - 10) / 7);
  std::vector<size_t> items;
  for (int i = 0; i < count; ++i) {
    const int e = 10 + 7 * i;
    const auto found = addressIndex_.find(AddressKey(list.W(e + 3), list.W(e + 5)));
    if (found == addressIndex_.end()) return;
    items.push_back(found->second);
  }
  // Numbered in the order of their lines.
  std::vector<size_t> fresh;
  for (size_t i : items)
    if (addresses_[i].Id == 0 && std::find(fresh.begin(), fresh.end(), i) == fresh.end()) fresh.push_back(i);
  std::stable_sort(fresh.begin(), fresh.end(), [&](size_t a, size_t b) { return addresses_[a].Line < addresses_[b].Line; });
  for (size_t i : fresh) {
    TAddressEntry& e = addresses_[i];
    const size_t line = static_cast<size_t>(e.Line) - 1;
    if (e.Line < 1 || line >= lines_.size()) continue;
    e.Id = NextId(*segment_, e.Code);
    if (e.Code == kDogKont) {
      lines_[line] = "outKont k." + Int(e.Id);
      if (line > 0) {
        std::string& def = lines_[line - 1];
        const size_t eq = def.find('=');
        if (eq != std::string::npos) def = "k" + Int(e.Id) + def.substr(eq);
      }
    } else {
      lines_[line].insert(4, "n." + Int(e.Id) + ", ");
    }
  }
  for (size_t i : items) {
    const TAddressEntry& e = addresses_[i];
    if (s.size() > 5) s += ", ";
    s += kReferenceWords[Numbered(e.Code)] + Int(e.Id);
  }
  NewLine(std::move(s));
}

// --- tables -------------------------------------------------------------------------------

void tXBDogConverter::TableCell(const TRecord& r) {
  const int32_t page = r.W(18), offset = r.W(20);
  if (r.Page < page || (r.Page == page && r.Offset < offset)) return;
  auto t = std::find_if(tables_.rbegin(), tables_.rend(), [&](const TTableEntry& e) { return e.Page == page && e.Offset == offset; });
  if (t == tables_.rend() || r.B(22) > t->Rows || r.B(23) > t->Columns) return;
  const std::string cell = "gTablOut h(" + Num(r.R(11)) + "), " + (r.B(17) != 1 ? "mode " + Int(r.B(17)) + ", " : std::string()) +
                           Int(r.B(22)) + ", " + Int(r.B(23)) + ", " + Text(r.S(24, 80));
  if (t->Line == lineCount_) {
    TextSettings(r, fontSize_);
    if (!inModel_) NewLine(cell);
    return;
  }
  if (inModel_) return;
  // Inserted behind the table and its cells, in the settings in force there.
  int32_t layer = -1, colour = -1;
  std::string font;
  size_t at = lines_.size();
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::string& line = lines_[i];
    const bool setting = StartsWith(line, "layer n.") || StartsWith(line, "grCol ") || StartsWith(line, "font ");
    if (static_cast<int32_t>(i) + 1 > t->Line && i + 1 != static_cast<size_t>(t->Line) && !setting &&
        !StartsWith(line, "gTablOut")) {
      at = i;
      break;
    }
    if (StartsWith(line, "layer n.")) layer = IntAfter(line, 8);
    else if (StartsWith(line, "grCol ")) colour = IntAfter(line, 6);
    else if (StartsWith(line, "font ")) font = QuotedPart(line);
  }
  std::vector<std::string> before, after;
  const std::string cellFont = FontName(r.B(8));
  for (int32_t i = 0; i < base_.FontCount(); ++i) {
    tXBKavroFont f;
    base_.GetFont(i, f);
    if (!font.empty() && platform::AnsiSameText(XbNameLiteral(f.Name), font)) {
      if (i != r.B(8) - 1) {
        before.push_back("font " + Name(cellFont));
        after.insert(after.begin(), "font \"" + font + "\"");
      }
      break;
    }
  }
  if (colour != r.B(6)) {
    before.push_back("grCol " + Int(r.B(6)));
    if (colour >= 0) after.insert(after.begin(), "grCol " + Int(colour));
  }
  if (layer != r.B(5)) {
    before.push_back("layer n." + Int(r.B(5)));
    if (layer >= 0) after.insert(after.begin(), "layer n." + Int(layer));
  }
  before.push_back(cell);
  before.insert(before.end(), after.begin(), after.end());
  InsertLines(at, before);
}

// --- models -------------------------------------------------------------------------------

void tXBDogConverter::ModelHeader(const TRecord& r) {
  if (inModel_) ModelEnd();
  pendingCall_.clear();
  const std::string raw = r.S(3, 255);
  std::string name = platform::OemToAnsi(raw);
  if (name.empty()) return;
  if (name[0] == ':') {
    name.erase(0, 1);
    const size_t slash = name.find('\\');
    if (slash == std::string::npos) return;
    name = "{" + name.substr(0, slash) + "}" + name.substr(slash);
  }
  name = StrRemoveExt(name);
  std::string arguments;
  if (!ReadModelCall(raw, r.L(259), arguments)) return;
  pendingCall_ = "call " + Name(name) + (arguments.empty() ? std::string() : "(" + arguments + ")");
  ++lineCount_;
  inModel_ = true;
}

void tXBDogConverter::ModelEnd() {
  if (!pendingCall_.empty()) {
    lines_.push_back(std::move(pendingCall_));
    if (model_) model_->Line = lineCount_ - 1;
  }
  pendingCall_.clear();
  inModel_ = false;
  model_ = nullptr;
}

bool tXBDogConverter::ReadModelCall(const std::string& rawName, int32_t modelId, std::string& arguments) {
  arguments.clear();
  std::string file = platform::OemToAnsi(rawName);
  if (!file.empty() && file[0] == ':') {
    const size_t slash = file.find('\\');
    const std::string alias = file.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    const std::string rest = slash == std::string::npos ? std::string() : file.substr(slash);
    auto found = std::find_if(aliases_.begin(), aliases_.end(),
                              [&](const tModelAlias& a) { return platform::AnsiSameText(a.Name, alias); });
    if (found == aliases_.end()) return false;
    file = found->Folder + (StartsWith(rest, "\\") ? "" : "\\") + rest;
  }
  std::string bytes;
  if (file.empty() || !platform::FileExists(file) || !platform::ReadNativeFile(platform::NativePath(file), bytes))
    return false;
  const std::vector<std::string> lines = SplitTextLines(bytes);
  size_t defvar = lines.size(), enddef = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string line = TrimRight(TrimLeft(lines[i]));
    if (defvar == lines.size() && platform::AnsiSameText(line, "{$DEFVAR}")) defvar = i;
    if (enddef == lines.size() && platform::AnsiSameText(line, "{$ENDDEF}")) enddef = i;
  }
  if (defvar == lines.size() || enddef == lines.size() || enddef < defvar) return false;

  // The declared parameters: display name and kind of each.
  enum { kNone, kList, kString, kNumber };
  struct TDecl {
    std::string Display;
    int Kind;
  };
  std::vector<TDecl> decls;
  for (size_t i = defvar + 1; i < enddef; ++i) {
    const std::string line = TrimLeft(lines[i]);
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = TrimRight(line.substr(0, eq));
    std::string value = line.substr(eq + 1);
    for (const char* mark : {"{$X}", "{$Y}", "{$A}", "{$H}"}) {
      const size_t m = value.find(mark);
      if (m != std::string::npos) value.erase(m, 4);
    }
    std::string comment = name;
    const size_t bang = value.find('!');
    if (bang != std::string::npos) {
      comment = TrimRight(bang + 2 <= value.size() ? value.substr(bang + 2) : std::string());
      value.erase(bang);
    }
    value = TrimRight(value);
    int kind = kNone;
    if (IsListText(value)) kind = kList;
    else if (IsStringVarName(name) && XbQuoteFreeInside(value)) kind = kString;
    else if (IsNumberText(value) || value.empty()) kind = kNumber;
    decls.push_back({comment, kind});
  }

  // The header's parameter values; the walk goes on behind the header afterwards.
  int32_t page = -1, offset = -1;
  uint8_t header[kDogPageSize] = {};
  int32_t here = -1, hereOffset = -1;
  GetBaseAdr(&here, &hereOffset, nullptr);
  const bool found = GetModelHeader(modelId, header, &page, &offset) != nullptr;
  SetPointer(here, hereOffset);
  if (!found) return false;
  const int size = std::min<int>(LoadUnaligned<uint16_t>(header + 1), kDogPageSize);
  const int count = LoadUnaligned<uint16_t>(header + 267);
  const int namesAt = 271 + 6 * count;
  const int namesLength = LoadUnaligned<uint16_t>(header + 269);
  if (namesAt > size) return false;
  const int namesEnd = std::min(size, namesAt + namesLength);
  auto group = [&](int i) { return header[271 + 6 * i + 1]; };
  auto text = [&](int i) {
    const int at = namesAt + LoadUnaligned<uint16_t>(header + 271 + 6 * i + 4);
    if (at >= namesEnd) return std::string();
    const int n = std::min<int>(header[at], namesEnd - at - 1);
    return std::string(reinterpret_cast<const char*>(header) + at + 1, static_cast<size_t>(n));
  };

  model_ = segment_->FindOrAddModel(XbOemToLiteral(rawName), -1);
  model_->ClearParams();
  auto quoted = [](const std::string& t) { return "\"" + XbNameLiteral(t) + "\","; };
  for (int p = 0, g = 0; p < count; ++g) {
    const std::string t = text(p);
    const uint8_t grp = group(p);
    const TDecl decl = g < static_cast<int>(decls.size()) ? decls[static_cast<size_t>(g)] : TDecl{std::string(), kNone};
    tModelParam* param = model_->AddParam(decl.Display, grp < 255);
    // A value written bare must be a number, or it would become code.
    const bool bare = IsNumberText(t) || t.empty();
    if (grp < 255) {
      int q = p + 1;
      for (; q < count && group(q) == grp; ++q) param->AddValue(text(q));
      arguments += bare ? t + "," : quoted(t);
      p = q;
    } else {
      if (decl.Kind == kNumber) arguments += IsNumberText(t) ? t + "," : quoted(t);
      else if (decl.Kind == kString) arguments += quoted(t);
      ++p;
    }
  }
  if (!arguments.empty() && arguments.back() == ',') arguments.pop_back();
  return true;
}

// --- layers -------------------------------------------------------------------------------

void tXBDogConverter::Layer(const TRecord& r) {
  if (r.B(85) == 0 || r.B(3) < kDogFirstLayer) return;
  tXBLayer* layer = segment_->AddLayer(r.B(3));
  layer->SetName(r.S(4, 80));
  layer->SetFrozen(r.B(86) != 0);
  layer->SetFiltred(false);
}

// --- the post-pass -------------------------------------------------------------------------

int tXBDogConverter::SettingUse(std::string_view line, int kind) {
  if (StartsWith(line, kSettingStatement[kind])) return 2;
  if (StartsWith(line, "!")) return 0;
  const std::string_view keyword = line.substr(0, line.find(' '));
  // A model draws with the settings in force.
  if (keyword == "call") return 1;
  return KindUsedBy(StatementCode(keyword), kind) ? 1 : 0;
}

bool tXBDogConverter::IsRedundantSetting(const std::vector<std::string>& lines, size_t i, std::string& last, int kind) {
  const std::string& line = lines[i];
  if (!StartsWith(line, kSettingHead[kind])) return false;
  const std::string value = line.size() > kSettingValueAt[kind] ? line.substr(kSettingValueAt[kind]) : std::string();
  if (value == last) return true;
  for (size_t j = i + 1; j < lines.size(); ++j) {
    const int use = SettingUse(lines[j], kind);
    if (use == 2) return true;
    if (use == 1) break;
  }
  last = value;
  return false;
}

void tXBDogConverter::RemoveUselessSettings(std::vector<std::string>& lines, tXBSegmentData* segment) {
  // No value is kept before the first setting of a kind.
  std::string last[5] = {"\n", "\n", "\n", "\n", "\n"};
  // The lines kept move up in one pass; those behind `i` are still where they were.
  size_t kept = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    bool removed = false;
    for (int kind = kLayer; kind <= kFontSize && !removed; ++kind) removed = IsRedundantSetting(lines, i, last[kind], kind);
    if (removed) {
      if (segment) segment->ShiftModelLines(static_cast<int32_t>(kept) + 1, -1);
      continue;
    }
    if (kept != i) lines[kept] = std::move(lines[i]);
    ++kept;
  }
  lines.resize(kept);
}

}  // namespace kv
