// The generator's handler of TEXT and MTEXT: String statements of at most 80
// characters each, or text records, with MTEXT paragraphs, stacked fractions, attachment
// points and wrapping at the reference width by the vector font's widths.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "cad/exchange/kvr_file.h"
#include "cad/exchange/kvr_text.h"
#include "core/real48.h"
#include "graphicsdb/format/dog_records.h"
#include "platform/codepage.h"

namespace kv::cad {

namespace {

constexpr size_t kPiece = 80;
constexpr double kTextRadian = M_PI / 180;

// One line down (perpendicular to the text, a height at a time), up, or along the text.
void Down(TKvrTextPlace& at, double by) {
  at.X += std::sin(at.Angle * kTextRadian) * by;
  at.Y -= std::cos(at.Angle * kTextRadian) * by;
}
void Along(TKvrTextPlace& at, double by) {
  at.X += std::cos(at.Angle * kTextRadian) * by;
  at.Y += std::sin(at.Angle * kTextRadian) * by;
}

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

Real48 TextR48(double v) {
  Real48 r{};
  if (!Real48TryEncode(v, r)) throw EKVRGeneratorError("Number out of range");
  return r;
}

// Every "\A1;" of the text removed, the text cut at its first NUL.
std::string Cleaned(std::string text) {
  for (size_t at; (at = text.find("\\A1;")) != std::string::npos;) text.erase(at, 4);
  if (const size_t nul = text.find('\0'); nul != std::string::npos) text.erase(nul);
  return text;
}

}  // namespace

double TKVRFile::TextWidthOf(const std::string& dos, double height) const {
  // The program's String statements measure in font 1, records in the base's font.
  return KvrTextWidth(dos, KvrOptions.ProgramText ? 1 : KvrOptions.FontNo, height);
}

void TKVRFile::TextRecord(const std::string& dos, const TKvrTextPlace& at) {
  TDogString r{};
  r.Head.Code = kDogString;
  r.Head.Length = sizeof r;
  r.Head.Layer = static_cast<uint8_t>(std::clamp(at.Layer, 0, 255));
  r.Head.Color = static_cast<uint8_t>(std::clamp(at.Colour, 0, 15));
  r.Head.FontSlot = static_cast<uint8_t>(std::clamp(KvrOptions.FontNo, 1, 10));
  r.X = TextR48(at.X);
  r.Y = TextR48(at.Y);
  r.Angle = TextR48(at.Angle * kTextRadian);
  r.Height = TextR48(at.Height);
  r.Text = dos;
  r.Carried = static_cast<uint16_t>(r.Text.Size());
  WriteRecord(&r, sizeof r);
}

// The text at the place in pieces of at most 80 characters, each piece behind the one before.
void TKVRFile::WriteText(const std::string& dos, const TKvrTextPlace& at) {
  if (dos.empty()) return;
  if (InDimBlock) {
    DimTextHeight = std::max(DimTextHeight, at.Height);
    DimTextWidth += TextWidthOf(dos, at.Height);
  }
  TKvrTextPlace p = at;
  for (size_t i = 0; i < dos.size(); i += kPiece) {
    const std::string piece = dos.substr(i, kPiece);
    if (KvrOptions.ProgramText) {
      PointDefinition(p.X, p.Y);
      std::string line = "String P" + KvrFormatInt(KvrOptions.NextP - 1) + ",H" + KvrShortReal(p.Height);
      if (p.Angle != 0) line += ",A" + KvrShortReal(p.Angle);
      AddLine(line + "," + KvrTextLiteral(piece));
    } else {
      TextRecord(piece, p);
    }
    if (i + kPiece < dos.size()) Along(p, TextWidthOf(piece, p.Height));
  }
}

// An MTEXT line wider than its reference width is broken after the longest head that ends at
// a blank or a hyphen and fits; a first word that does not fit alone goes whole. The place
// moves down a line for each line written but the last; the last line and its place come back.
void TKVRFile::WrapText(const std::string& dos, TKvrTextPlace& at, double referenceWidth, std::string& lastLine,
                        TKvrTextPlace& lastAt) {
  std::string rest = dos;
  if (IsMText && referenceWidth > 0) {
    while (TextWidthOf(rest, at.Height) > referenceWidth) {
      size_t cut = std::string::npos, first = std::string::npos;
      for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != ' ' && rest[i] != '-') continue;
        const size_t headEnd = rest[i] == '-' ? i + 1 : i;
        if (headEnd == 0) continue;
        if (first == std::string::npos) first = i;
        if (TextWidthOf(rest.substr(0, headEnd), at.Height) > referenceWidth) break;
        cut = i;
      }
      if (cut == std::string::npos) cut = first;
      if (cut == std::string::npos) break;  // one word: it goes whole
      const std::string head = rest.substr(0, rest[cut] == '-' ? cut + 1 : cut);
      rest.erase(0, cut + 1);
      rest.erase(0, std::min(rest.find_first_not_of(' '), rest.size()));
      if (rest.empty()) {
        rest = head;
        break;
      }
      WriteText(head, at);
      Down(at, at.Height);
    }
  }
  WriteText(rest, at);
  lastLine = rest;
  lastAt = at;
}

// A paragraph: its stacked fraction split off, the attachment point (1 to 9, 0 for none)
// applied, the text written and the fraction placed at its end, numerator raised and
// denominator lowered by three quarters of the height.
void TKVRFile::WriteTextWithStack(const std::string& dos, TKvrTextPlace& at, double referenceWidth, int attachment) {
  std::string text = dos, numerator, denominator;
  const bool stack = KvrSplitStack(text, numerator, denominator);
  const double h = at.Height;
  if (attachment >= 1 && attachment <= 9) {
    const int row = (attachment - 1) / 3, column = (attachment - 1) % 3;
    Down(at, row == 0 ? h : row == 1 ? -h / 2 : -2 * h);
    if (column > 0) {
      double w = TextWidthOf(text, h);
      if (stack) w += std::max(TextWidthOf(numerator, h), TextWidthOf(denominator, h));
      Along(at, column == 1 ? -w / 2 : -w);
    }
  }
  std::string lastLine;
  TKvrTextPlace lastAt;
  WrapText(text, at, referenceWidth, lastLine, lastAt);
  if (!stack) return;
  Along(lastAt, TextWidthOf(lastLine, h));
  if (!Blank(numerator)) {
    TKvrTextPlace p = lastAt;
    Down(p, -0.75 * h);
    WriteText(numerator, p);
  }
  if (!Blank(denominator)) {
    TKvrTextPlace p = lastAt;
    Down(p, 0.75 * h);
    WriteText(denominator, p);
  }
}

void TKVRFile::DoText(TDXFContainer& e, TDXFContainer&) {
  TKvrOptions& o = KvrOptions;
  const bool mtext = IsMText;
  const double x = KvrReal(e, "10"), y = KvrReal(e, "20");
  double height = KvrRealOr(e, "40", 0);
  if (height == 0) height = 3.0;
  const double g41 = KvrRealOr(e, "41", 0);
  // TEXT: the width factor widens the height; MTEXT: the reference width it wraps at.
  const double referenceWidth = mtext ? g41 : 0;
  if (!mtext && g41 != 0) height *= g41;
  double angle = 0;
  if (!mtext) {
    angle = KvrRealOr(e, "50", 0);
  } else {
    double radians = KvrRealOr(e, "50", 0);
    if (KvrHas(e, "11") && KvrHas(e, "21")) radians = std::atan2(KvrReal(e, "21"), KvrReal(e, "11"));
    angle = radians / kTextRadian;
  }
  const int32_t attachment = KvrIntOr(e, "71", 7);
  std::string raw = KvrStr(e, "1");
  if (mtext) {
    // A long MTEXT comes in pieces of group 3 before its group 1.
    std::string head;
    for (const auto& item : e.Items)
      if (item->Name == "3")
        if (const auto* p = dynamic_cast<const TDXFStrParam*>(item.get())) head += p->Value;
    raw = head + raw;
  }
  raw = Cleaned(std::move(raw));
  if (raw.empty()) return;
  const TKvrAttrs a = Attributes(e);
  // The contours-only import draws nothing.
  if (o.ContoursOnly) return;
  MTextParagraphs.clear();
  if (!o.DosText) raw = platform::AnsiToOem(raw);
  const std::string text = KvrConvertText(raw, mtext, &MTextParagraphs);
  TKvrTextPlace at;
  at.X = x;
  at.Y = y;
  TransformPoint(at.X, at.Y);
  at.Angle = TransformAngle(angle);
  at.Height = TransformRadius(height);
  at.Layer = a[0];
  at.Colour = a[1];
  if (mtext) Down(at, at.Height);
  if (o.ProgramText) WriteAttributes({a[0], a[1], -99});
  const std::vector<std::string> paragraphs = MTextParagraphs;
  for (const std::string& paragraph : paragraphs) {
    WriteTextWithStack(paragraph, at, referenceWidth, 0);
    Down(at, at.Height);
  }
  WriteTextWithStack(text, at, referenceWidth, mtext && paragraphs.empty() ? attachment : 0);
}

}  // namespace kv::cad
