/*
 * Walks the records of one segment of a drawing base and writes program text whose statements draw
 * the same elements. GenerateSegmentProgram hands each record to Element, which writes the
 * settings that differ from those in force and then the statement; contours and hatches also read
 * on through the records behind their head. Line numbers and record addresses kept on the way let
 * a later hatch or table cell change lines already written, so whatever inserts or drops lines has
 * to shift the positions still in use. A last pass drops settings that repeat or are replaced
 * before use.
 */
#include "cad/base/xb_dog_converter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "cad/base/geo2d_analytic.h"
#include "cad/base/xb_program_text.h"
#include "cad/base/xb_record_statements.h"
#include "core/file_helpers.h"
#include "core/number_text.h"
#include "core/plane_geometry.h"
#include "core/string_helpers.h"
#include "graphics/arc_geometry.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_record_roles.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace kv {
namespace {

// The numbered kinds in their order (lines, circles, arcs, boxes, contours): the words of a
// reference list and the id counters; any other code counts as a contour.
int Numbered(uint8_t code) {
  const int n = DogRecordRole(code).Numbered;
  return n < 0 ? kDogNumberedKinds - 1 : n;
}
// Each word brings its own separator, so an id is simply appended: "cut 3", but "k.3".
const std::string kReferenceWords[kDogNumberedKinds] = {"cut ", "crk ", "arc ", "box ", "k."};
int32_t NextId(tXBSegmentData& segment, uint8_t code) {
  using TNext = int32_t (tXBSegmentData::*)();
  // Numbered indexes this list and kReferenceWords alike, so both must keep the same order.
  static constexpr TNext kNext[kDogNumberedKinds] = {&tXBSegmentData::NextCutId, &tXBSegmentData::NextCrkId,
                                                     &tXBSegmentData::NextArcId, &tXBSegmentData::NextBoxId,
                                                     &tXBSegmentData::NextKontId};
  return (segment.*kNext[Numbered(code)])();
}

using namespace xbtext;
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Everything up to the blank counts as white space, tabs and carriage returns included. The
// unsigned cast keeps letters above 127, which would compare as negative where char is signed.
std::string TrimDogLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return std::string(s.substr(i));
}
std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  return std::string(s.substr(0, n));
}

// Whether a statement writing records of the code draws with a setting of the kind.
bool KindUsedBy(int code, int kind) {
  // StatementCode gives 0 for a word it does not know; such a line has no kind and counts as using
  // no setting.
  const TDogKind* k = code > 0 && code < kDogCodeCount ? DogKind(static_cast<uint8_t>(code)) : nullptr;
  if (!k) return false;
  switch (kind) {
    case tXBDogConverter::kLayer:
      return (k->Settings & kDogSetsLayer) != 0;
    case tXBDogConverter::kColour:
      return (k->Settings & kDogSetsColour) != 0;
    case tXBDogConverter::kLineType:
      return k->LineTyped();
    case tXBDogConverter::kFont:
      return (k->Settings & kDogSetsFont) != 0;
    default:
      return (k->Settings & kDogSetsFontSize) != 0;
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

// These three arrays are indexed by the setting kinds and must stay in step: the head recognises a
// line, the position says where its value starts, the statement is what gets written. "fontSize
// real 3.5" has its value at 14. The blank in "font " keeps a fontSize line from being taken for a
// font line.
constexpr std::string_view kSettingHead[5] = {"layer", "grCol", "setLine", "font ", "fontSize"};
constexpr size_t kSettingValueAt[5] = {8, 6, 8, 5, 14};
constexpr std::string_view kSettingStatement[5] = {"layer n.", "grCol ", "setLine ", "font ", "fontSize real "};

// The inside of the quotes of a "font" line.
std::string QuotedPart(std::string_view line) {
  const size_t a = line.find('"');
  const size_t b = line.rfind('"');
  // With a single quote mark both searches find the same place, which gives an empty text.
  if (a == std::string_view::npos || b <= a) return {};
  return std::string(line.substr(a + 1, b - a - 1));
}

// The offset passes through uint32_t so that a negative one cannot spread its sign bits over the
// page in the upper half.
int64_t AddressKey(int32_t page, int32_t offset) { return int64_t{page} << 32 | static_cast<uint32_t>(offset); }

// Reads up to the first character that is no digit, and gives 0 if there is none: "layer n.12"
// read from 8 gives 12.
int32_t IntAfter(std::string_view line, size_t at) {
  int32_t v = 0;
  bool negative = false;
  if (at < line.size() && line[at] == '-') negative = true, ++at;
  for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) v = v * 10 + (line[at] - '0');
  return negative ? -v : v;
}

}  // namespace

// --- records -------------------------------------------------------------------------------

tXBDogConverter::TRecord tXBDogConverter::Current() {
  TRecord r;
  uint8_t code = kDogEnd;
  GetBaseAdr(&r.Page, &r.Offset, &code);
  const int n = code == kDogEnd ? 0 : SizeRecord();
  // The end of the base and a record without a size both come back as one end byte, so Bytes is
  // never empty and callers can test Code() alone.
  if (n <= 0) {
    r.Bytes.assign(1, kDogEnd);
    return r;
  }
  r.Bytes.resize(static_cast<size_t>(n));
  GetBuff(r.Bytes.data());
  // A view reads as much as the code's length; a record cut shorter reads zeros there.
  if (code < kDogCodeCount && kDogRecordSize[code] > n) r.Bytes.resize(static_cast<size_t>(kDogRecordSize[code]));
  return r;
}

tXBDogConverter::TRecord tXBDogConverter::Next() {
  SetNextRecord();
  return Current();
}

// --- settings and lines ---------------------------------------------------------------------

void tXBDogConverter::Reset() {
  // -1 stands for nothing in force yet, so the first layer, colour, line type and font are written
  // when they differ from it. The group starts at 0 instead, so records of group 0 need no
  // defBlock line.
  layer_ = colour_ = lineType_ = font_ = -1;
  fontSize_ = -1.0;
  group_ = 0;
  lines_.clear();
  lineCount_ = 0;
  tables_.clear();
  addresses_.clear();
  addressIndex_.clear();
  inModel_ = false;
  pendingCall_.clear();
  model_ = nullptr;
}

// Outside a model lineCount_ is now the number, counted from 1, of the line just added; the table
// and address entries take it over straight after this call.
void tXBDogConverter::NewLine(std::string line) {
  lines_.push_back(std::move(line));
  ++lineCount_;
}

void tXBDogConverter::EmitSetting(int32_t value, int kind) {
  // Only the three integer kinds may come here: anything but layer and colour is taken for the
  // line type. Fonts and sizes go through EmitFont.
  int32_t& inForce = kind == kLayer ? layer_ : kind == kColour ? colour_ : lineType_;
  if (value == inForce) return;
  inForce = value;
  NewLine(std::string(kSettingStatement[kind]) + Int(value));
}

std::string tXBDogConverter::FontName(int32_t index) const {
  tXBKavroFont f;
  // Records number fonts from 1 while GetFont counts from 0. A number outside the list gives an
  // empty name.
  if (index < 1 || index > base_.FontCount()) return {};
  base_.GetFont(index - 1, f);
  return f.Name;
}

// Font and size are tracked separately, so a change of one does not repeat the other. A caller
// that passes fontSize_ itself, as Element does for TextInForce, gets no size line.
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

// A record's group (the language's block) is kept as DEFBLOCK before the first statement of
// another group; the statements of a model take the group of its call.
void tXBDogConverter::EmitGroup(const TRecord& r) {
  const auto group = static_cast<int32_t>(TDogShortHeadView(r.Bytes.data()).Block());
  if (inModel_ || group == group_) return;
  group_ = group;
  NewLine("defBlock n." + Int(group));
}

void tXBDogConverter::Settings(const TRecord& r, bool lineType) {
  // This also runs for records inside a model, whose settings therefore stand in front of the call
  // line that ModelEnd adds.
  EmitGroup(r);
  const TDogElementHeadView head(r.Bytes.data());
  EmitSetting(head.Layer(), kLayer);
  EmitSetting(head.Color(), kColour);
  if (lineType) EmitSetting(head.LineType(), kLineType);
}

void tXBDogConverter::TextSettings(const TRecord& r, double size) {
  Settings(r, false);
  EmitFont(TDogTextHeadView(r.Bytes.data()).FontSlot(), size);
}

// Must follow the NewLine of the record's statement directly, because lineCount_ is stored as its
// line. The last field is the id, 0 until a hatch refers to the element.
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
  // The page must start with the segment's header record; otherwise the segment is left as it was.
  if (head.Page != page || head.Offset != 0 || head.Code() != kDogSegment) return;
  const TDogSegmentHeaderView h(head.Bytes.data());
  segment.SetBasePoint(h.BaseX(), h.BaseY());
  const double x1 = h.ShellXMin(), y1 = h.ShellYMin(), x2 = h.ShellXMax(), y2 = h.ShellYMax();
  // The shell is widened by a twentieth of its extent on each side: 0 to 200 becomes -10 to 210.
  const double dx = (x2 - x1) / 20, dy = (y2 - y1) / 20;
  segment.SetShell(x1 - dx, y1 - dy, x2 + dx, y2 + dy);
  segment.SetCurrentView(x1 - dx, y1 - dy, x2 + dx, y2 + dy);
  segment.SetOptionByte(h.Notch());
  Reset();
  segment_ = &segment;
  // A handler may have read further records itself, so Next goes on from wherever that handler
  // stopped.
  for (TRecord r = Next(); r.Code() != kDogEnd; r = Next()) Element(r);
  // A model without an end record still has its call waiting, which would be lost here.
  if (inModel_) ModelEnd();
  // What runs after the segment's program draws in no group of it.
  if (group_ != 0) NewLine("defBlock n.0");
  if (segment.LayerHigh() < 0) segment.AddLayer(1);
  // This has to wait until the walk is over: hatches and table cells find lines by number, and the
  // pass corrects only the positions of the models, not those in tables_ and addresses_.
  RemoveUselessSettings(lines_, &segment);
  // If nothing was written, the segment keeps the program it had and is not marked as changed.
  if (!lines_.empty()) {
    segment.ProgramLines() = std::move(lines_);
    segment.MarkChanged();
  }
  lines_.clear();
  segment_ = nullptr;
}

void tXBDogConverter::Element(const TRecord& r) {
  const uint8_t code = r.Code();
  // A code with an entry in the statement table turns one record into one line. The other codes go
  // to the handlers below, and a code found in neither place is passed over without output.
  if (const TXbRecordStatement* statement = XbRecordStatement(code)) {
    switch (statement->Settings) {
      case TXbSettings::Element: Settings(r, true); break;
      case TXbSettings::Text: TextSettings(r, statement->Height(r.Bytes.data())); break;
      case TXbSettings::TextInForce: TextSettings(r, fontSize_); break;
      case TXbSettings::Plain: Settings(r, false); break;
      case TXbSettings::LayerOnly:
        EmitGroup(r);
        EmitSetting(TDogShortHeadView(r.Bytes.data()).Layer(), kLayer);
        break;
    }
    // The call line stands for all elements of the model, so only their settings are written.
    if (inModel_) return;
    NewLine(statement->Text(r.Bytes.data()));
    // Hatches look up their boundaries by record address. These codes are filed here; contours
    // file themselves.
    if (code >= kDogCut && code <= kDogBox) AddAddressMapEntry(code, r);
    return;
  }
  using TConvert = void (*)(tXBDogConverter& c, const TRecord& r);
  struct TEntry {
    uint8_t Code;
    TConvert Convert;
  };
  static constexpr TEntry kFollowing[] = {
      {kDogTable, [](tXBDogConverter& c, const TRecord& r) { c.Table(r); }},
      {kDogTableCell, [](tXBDogConverter& c, const TRecord& r) { c.TableCell(r); }},
      {kDogKont, [](tXBDogConverter& c, const TRecord& r) { c.Settings(r, true), c.Contour(r); }},
      {kDogStroke, [](tXBDogConverter& c, const TRecord& r) { c.Settings(r, false), c.Hatch(r); }},
      {kDogFill, [](tXBDogConverter& c, const TRecord& r) { c.Settings(r, false), c.Hatch(r); }},
      {kDogStrokeU, [](tXBDogConverter& c, const TRecord& r) { c.Settings(r, false), c.Hatch(r); }},
      {kDogModel, [](tXBDogConverter& c, const TRecord& r) { c.ModelHeader(r); }},
      {kDogModelEnd, [](tXBDogConverter& c, const TRecord&) { c.ModelEnd(); }},
      {kDogLayer, [](tXBDogConverter& c, const TRecord& r) { c.Layer(r); }},
  };
  // Built once, on first use. Codes not listed stay null, which the test before the call relies
  // on.
  static const auto byCode = [] {
    std::array<TConvert, kDogCodeCount> a{};
    for (const TEntry& e : kFollowing) a[e.Code] = e.Convert;
    return a;
  }();
  if (code < kDogCodeCount && byCode[code]) byCode[code](*this, r);
}

void tXBDogConverter::Table(const TRecord& r) {
  Settings(r, false);
  if (inModel_) return;
  const TDogTableView t(r.Bytes.data());
  std::string s = "gTabl " + Pt(t.X(), t.Y());
  // Joins equal neighbours into one value with a repeat count, for the first 30 columns or rows at
  // most: widths 10, 10, 20 become ", x(10), n(2), x(20), n(1)".
  auto runs = [&](auto size, int count, const char* value) {
    const int n = std::min(count, 30);
    for (int i = 0; i < n;) {
      int j = i;
      while (j < n && size(j) == size(i)) ++j;
      s += std::string(", ") + value + "(" + Int(size(i)) + "), n(" + Int(j - i) + ")";
      i = j;
    }
  };
  runs([&](int i) { return t.Width(i); }, t.Columns(), "x");
  runs([&](int i) { return t.Height(i); }, t.Rows(), "y");
  NewLine(std::move(s));
  tables_.push_back({r.Page, r.Offset, lineCount_, t.Rows(), t.Columns()});
}

// --- contours -------------------------------------------------------------------------------

void tXBDogConverter::Contour(const TRecord& head) {
  const int count = TDogKontView(head.Bytes.data()).Count();
  if (count < 1) return;
  // The lines are collected first and written only at the end, so a contour inside a model is read
  // past without leaving any text.
  std::vector<std::string> out;
  TRecord prev = Next();
  auto kind = [](const TRecord& e) { return e.Code() >= 1 && e.Code() <= 3 ? e.Code() : 0; };
  if (!kind(prev)) return;
  int n = 1, m = 0, k = 0;
  // The element records' point, and an arc's centre and signed radius.
  auto at = [](const TRecord& e) { return TDogContourElementView(e.Bytes.data()); };
  out.push_back("p1=x(" + Num(at(prev).X()) + "), y(" + Num(at(prev).Y()) + ")");
  std::string list = "p1";
  auto pointLine = [&](const TRecord& e) {
    out.push_back("p." + Int(n) + "=x(" + Num(at(e).X()) + "), y(" + Num(at(e).Y()) + ")");
  };
  // Whether (x, y) is the second of two crossings.
  auto second = [](const TExtPoint* c, int found, double x, double y) {
    return found == 2 && std::fabs(static_cast<double>(c[1].x) - x) <= 1e-7 &&
           std::fabs(static_cast<double>(c[1].y) - y) <= 1e-7;
  };
  // An element record holds only its start, so each pass describes the element before the record
  // just read. Lines from (0, 0) to (5, 0) to (5, 5) give p1, p.2, p.3, then "l.1=p.1, p.2" and
  // "l.2=p.2, p.3", and end as "k.1=p1, l.1, l.2, p.3".
  for (int i = 1; i < count; ++i) {
    TRecord cur = Next();
    if (!kind(cur)) break;
    ++n;
    pointLine(cur);
    const double x = at(cur).X(), y = at(cur).Y();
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
        // The arc's circle can cross this line twice. "n.2" is added only if the second crossing
        // is the contour's own vertex within 1e-7.
        if (kind(cur) == 3) {
          double a = 0, b = 0, cc = 0;
          cad::Geo2dLineByPoints(a, b, cc, at(prev).X(), at(prev).Y(), x, y);
          if (second(c, CircleLineCrossing(c, at(cur).A(), at(cur).B(), at(cur).C(), a, b, cc, 1e-7), x, y))
            list += ", n.2";
        }
        break;
      }
      case 3: {
        ++k;
        out.push_back("c." + Int(k) + "=" + Pt(at(prev).A(), at(prev).B()) + ", r(" + Num(std::fabs(at(prev).C())) + ")");
        // The circle is defined with an unsigned radius; the sign of the stored one survives only
        // as the minus in the list.
        list += (at(prev).C() > 0 ? ", c." : ", -c.") + Int(k);
        int found = 0;
        if (kind(cur) == 2) {
          // The line behind the arc needs its end point, which lies in the record after `cur`.
          // That record is read ahead and the pointer put back, so that the loop's next step reads
          // it again.
          const int32_t page = cur.Page, offset = cur.Offset;
          const TRecord following = Next();
          SetPointer(page, offset);
          double a = 0, b = 0, cc = 0;
          cad::Geo2dLineByPoints(a, b, cc, x, y, at(following).X(), at(following).Y());
          found = CircleLineCrossing(c, at(prev).A(), at(prev).B(), at(prev).C(), a, b, cc, 1e-7);
        } else if (kind(cur) == 3) {
          found = CircleCircleCrossing(c, at(prev).A(), at(prev).B(), at(prev).C(), at(cur).A(), at(cur).B(),
                                       at(cur).C(), 1e-7);
        }
        if (second(c, found, x, y)) list += ", n.2";
        break;
      }
    }
    prev = std::move(cur);
  }
  if (inModel_) return;
  for (std::string& line : out) NewLine(std::move(line));
  // Each contour is first written as k.1, with its definition directly above its outKont line.
  // Hatch relies on these two being neighbours when it gives the contour a number of its own.
  NewLine("k.1=" + list + ", p." + Int(n));
  NewLine("outKont k.1");
  AddAddressMapEntry(kDogKont, head);
}

// --- hatches -------------------------------------------------------------------------------

void tXBDogConverter::Hatch(const TRecord& head) {
  std::string s = XbHatchHead(head.Code())(head.Bytes.data());
  const TRecord list = Next();
  // The list is read before this test, so even a hatch that is not written leaves the walk behind
  // its list.
  if (list.Code() != kDogRefList || inModel_) return;
  constexpr int kHead = sizeof(TDogRefListHead), kEntry = sizeof(TDogRefEntry);
  // The stored count is limited to the entries that fit into the record's bytes, so the loop
  // cannot read past them.
  const int count = std::clamp<int>(TDogRefListHeadView(list.Bytes.data()).Count(), 0,
                                    (static_cast<int>(list.Bytes.size()) - kHead) / kEntry);
  std::vector<size_t> items;
  for (int i = 0; i < count; ++i) {
    const TDogRefEntryView e(list.Bytes.data() + kHead + kEntry * i);
    const auto found = addressIndex_.find(AddressKey(e.Page(), e.Offset()));
    // A boundary that was never written as a statement has no line to refer to, so the whole hatch
    // is left out. No ids have been given out at this point.
    if (found == addressIndex_.end()) return;
    items.push_back(found->second);
  }
  // Numbered in the order of their lines.
  std::vector<size_t> fresh;
  // An element named twice, or numbered by an earlier hatch, keeps one id.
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
        // For id 3 the definition "k.1=p1, ..." becomes "k3=p1, ..." and the line below it
        // "outKont k.3".
        std::string& def = lines_[line - 1];
        const size_t eq = def.find('=');
        if (eq != std::string::npos) def = "k" + Int(e.Id) + def.substr(eq);
      }
    } else {
      // The words cut, crk, arc and box have three letters and a blank, so the arguments begin at
      // 4: "cut ..." becomes "cut n.2, ...".
      lines_[line].insert(4, "n." + Int(e.Id) + ", ");
    }
  }
  for (size_t i : items) {
    const TAddressEntry& e = addresses_[i];
    // A text of up to five characters takes its first reference directly; anything longer gets a
    // comma in between.
    if (s.size() > 5) s += ", ";
    s += kReferenceWords[Numbered(e.Code)] + Int(e.Id);
  }
  NewLine(std::move(s));
}

// --- tables -------------------------------------------------------------------------------

void tXBDogConverter::TableCell(const TRecord& r) {
  const TDogTableCellView v(r.Bytes.data());
  const int32_t page = v.OwnerPage(), offset = v.OwnerOffset();
  // A cell that lies before the table it names is ignored.
  if (r.Page < page || (r.Page == page && r.Offset < offset)) return;
  auto t = std::find_if(tables_.rbegin(), tables_.rend(), [&](const TTableEntry& e) { return e.Page == page && e.Offset == offset; });
  if (t == tables_.rend() || v.Row() > t->Rows || v.Column() > t->Columns) return;
  const std::string cell = "gTablOut h(" + Num(v.Height()) + "), " +
                           (v.Align() != 1 ? "mode " + Int(v.Align()) + ", " : std::string()) + Int(v.Row()) + ", " +
                           Int(v.Column()) + ", " + Text(v.Text().View());
  // The plain way is open only while the table's own line is the last one. The first cell written
  // already ends that, so the table's second cell takes the path below.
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
  // Runs from the very first line so that layer, colour and font end up as the last values set
  // ahead of the insertion point. That point is the first line behind the table that is neither
  // one of these settings nor another cell, or else the end of the text.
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
  // `before` holds the cell's settings and the cell, `after` what puts the old settings back. With
  // layer 1 in force and a cell on layer 3 the result is "layer n.3", the cell, "layer n.1".
  std::vector<std::string> before, after;
  const std::string cellFont = FontName(v.FontSlot());
  // The font in force is known only by the name in its line, so it is looked up in the base; index
  // i stands for slot i + 1.
  for (int32_t i = 0; i < base_.FontCount(); ++i) {
    tXBKavroFont f;
    base_.GetFont(i, f);
    if (!font.empty() && platform::AnsiSameText(XbNameLiteral(f.Name), font)) {
      if (i != v.FontSlot() - 1) {
        before.push_back("font " + Name(cellFont));
        after.insert(after.begin(), "font \"" + font + "\"");
      }
      break;
    }
  }
  if (colour != v.Color()) {
    before.push_back("grCol " + Int(v.Color()));
    // A colour that was never set has nothing to go back to.
    if (colour >= 0) after.insert(after.begin(), "grCol " + Int(colour));
  }
  if (layer != v.Layer()) {
    before.push_back("layer n." + Int(v.Layer()));
    if (layer >= 0) after.insert(after.begin(), "layer n." + Int(layer));
  }
  before.push_back(cell);
  before.insert(before.end(), after.begin(), after.end());
  InsertLines(at, before);
}

// --- models -------------------------------------------------------------------------------

void tXBDogConverter::ModelHeader(const TRecord& r) {
  // Models do not nest here: a new header closes the open one, and its call is written first.
  if (inModel_) ModelEnd();
  pendingCall_.clear();
  const TDogModelView model(r.Bytes.data());
  const std::string raw = model.Name().Str();
  std::string name = platform::OemToAnsi(raw);
  if (name.empty()) return;
  // An alias is put in braces: ":LIB\M8" becomes "{LIB}\M8". A name with an alias but no backslash
  // is not turned into a call.
  if (name[0] == ':') {
    name.erase(0, 1);
    const size_t slash = name.find('\\');
    if (slash == std::string::npos) return;
    name = "{" + name.substr(0, slash) + "}" + name.substr(slash);
  }
  name = StrRemoveExt(name);
  std::string arguments;
  // Any return before inModel_ is set leaves the model's records to be converted one by one as
  // statements of the segment.
  if (!ReadModelCall(raw, static_cast<int32_t>(model.Id()), arguments)) return;
  pendingCall_ = "call " + Name(name) + (arguments.empty() ? std::string() : "(" + arguments + ")");
  // Counts the call's line in advance, though ModelEnd is what adds it. Until then lineCount_ is
  // one ahead of lines_.
  ++lineCount_;
  inModel_ = true;
}

void tXBDogConverter::ModelEnd() {
  if (!pendingCall_.empty()) {
    lines_.push_back(std::move(pendingCall_));
    // The call is now the last line, and a model's line is counted from 0, unlike those of tables
    // and addresses.
    if (model_) model_->Line = lineCount_ - 1;
  }
  pendingCall_.clear();
  inModel_ = false;
  model_ = nullptr;
}

// Builds the argument text from two sources: the declarations in the model's file tell what kind
// each parameter is, and the model's header record holds the values. It fails if the alias, the
// file, the two marks or the header cannot be found. The segment's model is touched only after all
// these tests, so a failure adds nothing to it.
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
    const std::string line = TrimRight(TrimDogLeft(lines[i]));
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
  // The line "D=20{$X} ! Diameter" loses its mark and is split at the exclamation mark: the name
  // shown is "Diameter" and the value "20" makes it a number. Without a comment the variable's own
  // name is shown.
  for (size_t i = defvar + 1; i < enddef; ++i) {
    const std::string line = TrimDogLeft(lines[i]);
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
      // Skips the exclamation mark and the character behind it. The size test matters for a line
      // ending in the mark, where substr would throw.
      comment = TrimRight(bang + 2 <= value.size() ? value.substr(bang + 2) : std::string());
      value.erase(bang);
    }
    value = TrimRight(value);
    // The first test that fits decides, so a list is never taken for a string; an empty value
    // counts as a number.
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
  // Comes before the test of `found`, so the walk resumes at the same record whether or not the
  // header was found.
  SetPointer(here, hereOffset);
  if (!found) return false;
  const TDogModelView head(header);
  constexpr int kEntriesAt = sizeof(TDogModel), kEntry = sizeof(TDogModelEntry);
  const int size = std::min<int>(head.Length(), kDogPageSize);
  const int count = head.EntryCount();
  // Behind the fixed head lie the entries and then the texts, each a length byte followed by its
  // characters.
  const int namesAt = kEntriesAt + kEntry * count;
  if (namesAt > size) return false;
  const int namesEnd = std::min(size, namesAt + head.TextLength());
  auto entry = [&](int i) { return TDogModelEntryView(header + kEntriesAt + kEntry * i); };
  auto group = [&](int i) { return entry(i).Group(); };
  auto text = [&](int i) {
    const int at = namesAt + entry(i).TextAt();
    if (at >= namesEnd) return std::string();
    // The length byte is limited to what is left of the texts: a 5 with three bytes behind it
    // gives three characters.
    const int n = std::min<int>(header[at], namesEnd - at - 1);
    return std::string(reinterpret_cast<const char*>(header) + at + 1, static_cast<size_t>(n));
  };

  model_ = segment_->FindOrAddModel(XbOemToLiteral(rawName), -1);
  // The model may already be known from an earlier call, whose parameters must not mix with these.
  model_->ClearParams();
  auto quoted = [](const std::string& t) { return "\"" + XbNameLiteral(t) + "\","; };
  // `p` counts entries and `g` parameters. Below 255, neighbouring entries of one group form a
  // single parameter: the first is its value, the rest are its choices. Groups 4, 4, 4, 255 thus
  // make two parameters, the first with two choices.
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
  // A layer record writes no line; it only adds the layer to the segment, and only if the layer is
  // in use and its number is not below the first allowed one.
  const TDogLayerRecordView v(r.Bytes.data());
  if (v.InUse() == 0 || v.Number() < kDogFirstLayer) return;
  tXBLayer* layer = segment_->AddLayer(v.Number());
  layer->SetName(v.Name().Str());
  layer->SetFrozen(v.Frozen() != 0);
  layer->SetFiltred(false);
}

// --- the post-pass -------------------------------------------------------------------------

int tXBDogConverter::SettingUse(std::string_view line, int kind) {
  // 2 means the line sets this kind anew, 1 that it draws with it, 0 that it does neither.
  if (StartsWith(line, kSettingStatement[kind])) return 2;
  if (StartsWith(line, "!")) return 0;
  const std::string_view keyword = line.substr(0, line.find(' '));
  // A model draws with the settings in force.
  if (keyword == "call") return 1;
  return KindUsedBy(StatementCode(keyword), kind) ? 1 : 0;
}

// A setting is dropped if it repeats the last one kept, or if another of its kind follows before
// any line uses it. Only a kept setting changes `last`: in "grCol 2", a cut, "grCol 3", "grCol 2",
// the 3 goes as unused and the second 2 then as a repeat. A setting with neither a use nor a
// successor behind it stays.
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
