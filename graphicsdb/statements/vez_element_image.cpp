// One table per code and form drives both directions, so what GETDATA reads PUTDATA writes
// back to the same bytes.
#include "graphicsdb/statements/vez_element_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "core/real48.h"
#include "core/unaligned.h"
#include "errors/vez.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/ini_file.h"

namespace kv {
namespace {

// Turns element records into the flat structure images that programs see, and turns data images
// back into records. A layout is an ordered list of fields; the order fixes the place of each
// value in the image, while each field's offset says where it lies in the record. DogRecordImage
// copies the record into a zero-padded buffer, writes the head and then runs ReadField over the
// layout. DogImageToRecord goes the other way with TImageReader and WriteField, for the codes that
// DogImageWritable allows. Fonts are the one link to shared state: records hold a slot number,
// images hold the name that Dog.FontTable keeps for that slot.
enum class TKind : uint8_t {
  Font,      // the font slot's name (12) and slant
  FontName,  // the font slot's name alone
  Real,      // 6-byte real -> double
  Word,      // uint16 -> double
  Byte,      // byte -> int32
  Short,     // int16 -> int32
  UWord,     // uint16 -> int32
  Text,      // stored text decoded, Len characters
  Char,      // the one character at At as a text of one
  RawText,   // short string of Len characters as stored
  Raw,       // Len bytes as stored
  Count,     // the point count behind the record, a double
  Int32,     // int32 -> int32
  Int32Real, // int32 -> double
  UInt32Real // uint32 -> double
};

// At counts bytes from the start of the record. Repeat and Stride describe an array inside the
// record: element k lies at At + k * Stride, while in the image the elements follow each other
// without gaps. With Repeat 1 the stride plays no part.
struct TField {
  TKind Kind;
  uint16_t At = 0;
  uint16_t Len = 0;
  uint8_t Repeat = 1;
  uint8_t Stride = 0;
  bool Keep = false;  // read, never written back
};

using TLayout = std::vector<TField>;

// The two font fields need no offset, because the slot is read from the record's text head and
// written to byte 8.
TField F() { return {TKind::Font}; }
TField Name12() { return {TKind::FontName}; }
// The stride is the stored size of 6 bytes, not the 8 of the double it becomes: three reals at 20
// are read at 20, 26 and 32 and fill 24 image bytes.
TField D(uint16_t at, uint8_t n = 1) { return {TKind::Real, at, 0, n, 6}; }
TField N(uint16_t at) { return {TKind::Word, at}; }
// Each stored byte takes four bytes in the image, so 15 flags grow from 15 bytes to 60.
TField I(uint16_t at, uint8_t n = 1) { return {TKind::Byte, at, 0, n, 1}; }
TField W(uint16_t at, uint8_t n = 1) { return {TKind::Short, at, 0, n, 2}; }
TField U(uint16_t at) { return {TKind::UWord, at}; }
// A repeated text must be given its stride, the full size of the stored string with its length
// byte; the default 0 would read the same string n times.
TField S(uint16_t cap, uint16_t at, uint8_t n = 1, uint8_t stride = 0) { return {TKind::Text, at, cap, n, stride}; }
TField Ch(uint16_t at) { return {TKind::Char, at}; }
TField Rs(uint16_t cap, uint16_t at) { return {TKind::RawText, at, cap}; }
TField Raw(uint16_t at, uint16_t len) { return {TKind::Raw, at, len}; }
TField C() { return {TKind::Count}; }
TField L(uint16_t at, uint8_t n = 1, bool keep = false) { return {TKind::Int32, at, 0, n, 4, keep}; }
TField LD(uint16_t at, bool keep = false) { return {TKind::Int32Real, at, 0, 1, 0, keep}; }
TField UD(uint16_t at) { return {TKind::UInt32Real, at}; }
// Marks a copy of the field as read-only for PUTDATA. The field keeps its place in the image, so
// the fields behind it do not move.
TField Keep(TField f) {
  f.Keep = true;
  return f;
}

// The place of field F of record struct S (Head.Number for a field of its head).
#define AT(S, F) static_cast<uint16_t>(offsetof(S, F))

// The data form's layout for a code, or nullptr when there is none. The order within each list is
// the order of the program's structure, which need not be the record's order, so moving, adding or
// resizing an entry shifts all later members for existing programs.
const TLayout* DataLayout(uint8_t code) {
  // Built once, on the first call, and not changed afterwards, so the pointers handed out stay
  // valid. Codes not assigned here keep an empty layout.
  static const std::array<TLayout, kDogCodeCount> layouts = [] {
    std::array<TLayout, kDogCodeCount> t;
    t[kDogSizeL] = {F(), I(AT(TDogSizeL, Fract)), D(AT(TDogSizeL, Offset), 9), W(AT(TDogSizeL, TextX)),
                    W(AT(TDogSizeL, TextY)), W(AT(TDogSizeL, Shift)), S(40, AT(TDogSizeL, Text1)),
                    S(40, AT(TDogSizeL, Text2)), D(AT(TDogSizeL, Height)), D(AT(TDogSizeL, TolHeight))};
    t[kDogSizeR] = {F(), I(AT(TDogSizeR, Kind)), I(AT(TDogSizeR, Fract)), D(AT(TDogSizeR, CX), 5),
                    S(40, AT(TDogSizeR, Text1)), S(40, AT(TDogSizeR, Text2)), D(AT(TDogSizeR, UpperDev)),
                    D(AT(TDogSizeR, LowerDev)), W(AT(TDogSizeR, TextX), 4), D(AT(TDogSizeR, Height)),
                    D(AT(TDogSizeR, TolHeight))};
    t[kDogSizeA] = {F(), D(AT(TDogSizeA, CX), 8), W(AT(TDogSizeA, Degrees), 3), I(AT(TDogSizeA, Form)),
                    I(AT(TDogSizeA, Leader)), W(AT(TDogSizeA, TextX)), W(AT(TDogSizeA, TextY)),
                    S(40, AT(TDogSizeA, Text1)), S(40, AT(TDogSizeA, Text2)), W(AT(TDogSizeA, Shift)),
                    D(AT(TDogSizeA, Height)), D(AT(TDogSizeA, CharWidth))};
    // The 15 flags come first, then the 15 heights, then the 15 texts; the image keeps these as
    // three arrays, not as 15 groups.
    t[kDogFormat] = {F(), I(AT(TDogFormat, Number)), I(AT(TDogFormat, Rotated)), D(AT(TDogFormat, X)),
                     D(AT(TDogFormat, Y)), I(AT(TDogFormat, FieldFlag), 15), I(AT(TDogFormat, FieldHeight), 15),
                     S(40, AT(TDogFormat, FieldText), 15, sizeof(TShortStr<40>))};
    t[kDogTable] = {N(AT(TDogTable, TableNumber)), I(AT(TDogTable, Columns)), I(AT(TDogTable, Rows)),
                    D(AT(TDogTable, X)), D(AT(TDogTable, Y)), W(AT(TDogTable, Width), 30),
                    W(AT(TDogTable, Height), 30)};
    t[kDogTableCell] = {F(), N(AT(TDogTableCell, Carried)), D(AT(TDogTableCell, Height)),
                        I(AT(TDogTableCell, Align)), U(AT(TDogTableCell, OwnerPage)),
                        U(AT(TDogTableCell, OwnerOffset)), I(AT(TDogTableCell, Row)),
                        I(AT(TDogTableCell, Column)), S(80, AT(TDogTableCell, Text))};
    t[kDogPoz] = {F(), I(AT(TDogPoz, Count)), D(AT(TDogPoz, X1), 4), I(AT(TDogPoz, Right)),
                  S(4, AT(TDogPoz, Text), 6, sizeof(TShortStr<4>)), D(AT(TDogPoz, Height))};
    t[kDogTrs] = {F(), I(AT(TDogTrs, Count)), Ch(AT(TDogTrs, Letter)), I(AT(TDogTrs, Right)),
                  D(AT(TDogTrs, X), 20), D(AT(TDogTrs, Y), 20), D(AT(TDogTrs, Height))};
    t[kDogSher] = {F(), I(AT(TDogSher, Kind)), D(AT(TDogSher, X)), D(AT(TDogSher, Y)),
                   S(20, AT(TDogSher, Text)), D(AT(TDogSher, Angle)), D(AT(TDogSher, Height))};
    t[kDogCut] = {N(AT(TDogCut, Head.Number)), I(AT(TDogCut, Head.LineType)), D(AT(TDogCut, X1), 4)};
    t[kDogCrk] = {N(AT(TDogCrk, Head.Number)), I(AT(TDogCrk, Head.LineType)), I(AT(TDogCrk, Axis)),
                  D(AT(TDogCrk, CX), 3)};
    t[kDogArc] = {N(AT(TDogArc, Head.Number)), I(AT(TDogArc, Head.LineType)),
                  D(AT(TDogArc, StartAngle), 5)};
    t[kDogBox] = {N(AT(TDogBox, Head.Number)), I(AT(TDogBox, Head.LineType)), D(AT(TDogBox, X), 3),
                  I(AT(TDogBox, AxisX)), I(AT(TDogBox, AxisY)), D(AT(TDogBox, Width)),
                  D(AT(TDogBox, Height))};
    // The count is not stored in this record: it comes from the caller, who takes it from the
    // point list behind the record.
    t[kDogStroke] = {D(AT(TDogStroke, Angle)), D(AT(TDogStroke, Step)), C()};
    t[kDogString] = {F(), D(AT(TDogString, X), 4), S(80, AT(TDogString, Text)),
                     U(AT(TDogString, Carried))};
    t[kDogKont] = {N(AT(TDogKont, Head.Number)), I(AT(TDogKont, Head.LineType)), N(AT(TDogKont, Count))};
    t[kDogFill] = {C()};
    t[kDogStrokeU] = {D(AT(TDogStrokeU, Angle)), Rs(8, AT(TDogStrokeU, Pattern)), D(AT(TDogStrokeU, Scale)),
                      C()};
    t[kDogHatch] = {U(AT(TDogHatch, Zero)), D(AT(TDogHatch, X), 5), Rs(8, AT(TDogHatch, Name)),
                    I(AT(TDogHatch, Generated)), L(AT(TDogHatch, Carried), 4)};
    // The pixel width and height, the transparency flag and the resolution are shown to the
    // program, but a write leaves the record's own values in place.
    t[kDogBitmap] = {D(AT(TDogBitmap, X)), D(AT(TDogBitmap, Y)), LD(AT(TDogBitmap, PixelWidth), true),
                     LD(AT(TDogBitmap, PixelHeight), true), Rs(255, AT(TDogBitmap, FileName)),
                     D(AT(TDogBitmap, Scale)), I(AT(TDogBitmap, Visible)),
                     Keep(I(AT(TDogBitmap, Transparent))), LD(AT(TDogBitmap, TransparentColor)),
                     I(AT(TDogBitmap, NoScale)), L(AT(TDogBitmap, Resolution), 1, true)};
    return t;
  }();
  // The range test must come first, as it guards the index into the array.
  return code < kDogCodeCount && !layouts[code].empty() ? &layouts[code] : nullptr;
}

// The refresh form sends the spans behind a record's fixed fields as they stand: fixed
// lengths of the image, which may run past the record into the zeros behind it.
const TLayout* RefreshLayout(uint8_t code) {
  // Differs from the data form in more than the raw spans: the font goes out as its name without
  // the slant, 13 bytes instead of 17, and hatchings and bitmaps have no layout, so DogRecordImage
  // returns false for them.
  static const std::array<TLayout, kDogCodeCount> layouts = [] {
    std::array<TLayout, kDogCodeCount> t;
    t[kDogSizeL] = {Name12(), I(AT(TDogSizeL, Fract)), Raw(AT(TDogSizeL, Offset), 182)};
    t[kDogSizeR] = {Name12(), I(AT(TDogSizeR, Kind)), I(AT(TDogSizeR, Fract)), Raw(AT(TDogSizeR, CX), 170)};
    t[kDogSizeA] = {Name12(), Raw(AT(TDogSizeA, CX), 76), I(AT(TDogSizeA, Form)), I(AT(TDogSizeA, Leader)),
                    Raw(AT(TDogSizeA, TextX), 110)};
    t[kDogFormat] = {Name12(), I(AT(TDogFormat, Number)), I(AT(TDogFormat, Rotated)),
                     Raw(AT(TDogFormat, X), 16), I(AT(TDogFormat, FieldFlag), 15),
                     I(AT(TDogFormat, FieldHeight), 15), Raw(AT(TDogFormat, FieldText), 615)};
    t[kDogTable] = {N(AT(TDogTable, TableNumber)), I(AT(TDogTable, Columns)), I(AT(TDogTable, Rows)),
                    Raw(AT(TDogTable, X), 256)};
    t[kDogTableCell] = {Name12(), N(AT(TDogTableCell, Carried)), D(AT(TDogTableCell, Height)),
                        I(AT(TDogTableCell, Align)), Raw(AT(TDogTableCell, OwnerPage), 8),
                        I(AT(TDogTableCell, Row)), I(AT(TDogTableCell, Column)),
                        Raw(AT(TDogTableCell, Text), 81)};
    t[kDogPoz] = {Name12(), I(AT(TDogPoz, Count)), Raw(AT(TDogPoz, X1), 32), I(AT(TDogPoz, Right)),
                  Raw(AT(TDogPoz, Text), 38)};
    t[kDogTrs] = {Name12(), I(AT(TDogTrs, Count)), Ch(AT(TDogTrs, Letter)), I(AT(TDogTrs, Right)),
                  Raw(AT(TDogTrs, X), 328)};
    t[kDogSher] = {Name12(), I(AT(TDogSher, Kind)), Raw(AT(TDogSher, X), 53)};
    // The 32 raw bytes hold the four 6-byte reals, 24 bytes, and the 8 bytes behind them. The data
    // form fills the same 32 bytes with four doubles, so both images of this code have the same
    // size.
    t[kDogCut] = {N(AT(TDogCut, Head.Number)), I(AT(TDogCut, Head.LineType)), Raw(AT(TDogCut, X1), 32)};
    t[kDogCrk] = {N(AT(TDogCrk, Head.Number)), I(AT(TDogCrk, Head.LineType)), I(AT(TDogCrk, Axis)),
                  Raw(AT(TDogCrk, CX), 24)};
    t[kDogArc] = {N(AT(TDogArc, Head.Number)), I(AT(TDogArc, Head.LineType)),
                  Raw(AT(TDogArc, StartAngle), 40)};
    t[kDogBox] = {N(AT(TDogBox, Head.Number)), I(AT(TDogBox, Head.LineType)), Raw(AT(TDogBox, X), 24),
                  I(AT(TDogBox, AxisX)), I(AT(TDogBox, AxisY)), Raw(AT(TDogBox, Width), 16)};
    t[kDogStroke] = {Raw(AT(TDogStroke, Angle), 16), C()};
    t[kDogString] = {Name12(), Raw(AT(TDogString, X), 117)};
    t[kDogKont] = {N(AT(TDogKont, Head.Number)), I(AT(TDogKont, Head.LineType)), N(AT(TDogKont, Count))};
    t[kDogFill] = {C()};
    t[kDogStrokeU] = {Raw(AT(TDogStrokeU, Angle), 25), C()};
    return t;
  }();
  return code < kDogCodeCount && !layouts[code].empty() ? &layouts[code] : nullptr;
}

// Follows a head of only 20 bytes, so the name lies at 20 with its 256 bytes and the identifier at
// 276; the image is 308 bytes long. The identifier is sent as a double because an unsigned value
// above 2147483647 would turn negative in an int32.
const TLayout kModelLayout = {Rs(255, AT(TDogModel, Name)), UD(AT(TDogModel, Id)),
                              LD(AT(TDogModel, Carried)), N(AT(TDogModel, EntryCount)),
                              N(AT(TDogModel, TextLength))};

#undef AT

// The record's bytes with zeros behind them, so no field reads past the record.
struct TRecordCopy {
  // The zeros behind the page make room for the fixed-length spans, the longest of which is 615
  // bytes, even when the record is short.
  std::array<uint8_t, kDogPageSize + 1024> Bytes{};
  TRecordCopy(const uint8_t* record, int length) {
    // A negative length copies nothing and one above a page is cut to the page. The source must
    // still have that many readable bytes.
    std::memcpy(Bytes.data(), record, static_cast<size_t>(std::clamp(length, 0, kDogPageSize)));
  }
  const uint8_t* At(size_t n) const { return Bytes.data() + n; }
};

// Appends values to the image in native byte order and without alignment gaps. It only refers to
// the vector, which must outlive it.
struct TImageWriter {
  std::vector<uint8_t>& Out;
  void Int(int32_t v) { Append(&v, 4); }
  void Double(double v) { Append(&v, 8); }
  // Always takes cap + 1 bytes, so later fields do not depend on the text's length: "AB" with cap
  // 4 becomes 2, 'A', 'B', 0, 0. The length is kept in one byte, so cap may not exceed 255.
  void Text(std::string_view s, size_t cap) {
    const size_t n = std::min(s.size(), cap);
    Out.push_back(static_cast<uint8_t>(n));
    Out.insert(Out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    Out.insert(Out.end(), cap - n, 0);
  }
  void Append(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    Out.insert(Out.end(), b, b + n);
  }
};

// Slots count from 1 to 10. Any other byte, 0 or 11 for example, falls back to slot 1, which keeps
// the table index in ReadField within 0 to 9.
int FontSlot(uint8_t byte8) { return byte8 >= 1 && byte8 <= 10 ? byte8 : 1; }

// The stored length byte is limited to the field's capacity, so a larger value does not pull in
// the bytes of the next field.
std::string ShortText(const uint8_t* s, size_t cap) { return std::string(reinterpret_cast<const char*>(s + 1), std::min<size_t>(s[0], cap)); }

// Appends one field, with all its repeats, to the image. The number of bytes added depends on the
// layout alone and not on the record's contents; FieldSize must agree with it for each kind.
void ReadField(const TField& f, const TRecordCopy& r, double count, TImageWriter& w) {
  for (int k = 0; k < f.Repeat; ++k) {
    const size_t at = f.At + static_cast<size_t>(k) * f.Stride;
    const uint8_t* p = r.At(at);
    switch (f.Kind) {
      case TKind::Font:
      case TKind::FontName: {
        // The slot comes from the record's head whatever the field's own offset is; the 1 is taken
        // off because the table's arrays start at 0.
        const int slot = FontSlot(TDogTextHeadView(r.At(0)).FontSlot()) - 1;
        w.Text(Dog.FontTable.Name[slot].Str(), 12);
        if (f.Kind == TKind::Font) w.Int(Dog.FontTable.Slant[slot]);
        break;
      }
      case TKind::Real: w.Double(Real48Decode(LoadUnaligned<Real48>(p))); break;
      case TKind::Word: w.Double(LoadUnaligned<uint16_t>(p)); break;
      case TKind::Byte: w.Int(*p); break;
      case TKind::Short: w.Int(LoadUnaligned<int16_t>(p)); break;
      case TKind::UWord: w.Int(LoadUnaligned<uint16_t>(p)); break;
      // The text is limited twice: by its stored length before decoding and by the capacity after
      // it, in case decoding changes the length.
      case TKind::Text: w.Text(DogTextDecode(ShortText(p, f.Len)), f.Len); break;
      // A zero byte means no character and gives an empty text, not a text holding a zero.
      case TKind::Char: w.Text(*p ? DogTextDecode(std::string(1, static_cast<char>(*p))) : std::string(), 1); break;
      case TKind::RawText: w.Text(ShortText(p, f.Len), f.Len); break;
      case TKind::Raw: w.Append(p, f.Len); break;
      case TKind::Count: w.Double(count); break;
      case TKind::Int32: w.Int(LoadUnaligned<int32_t>(p)); break;
      case TKind::Int32Real: w.Double(LoadUnaligned<int32_t>(p)); break;
      case TKind::UInt32Real: w.Double(LoadUnaligned<uint32_t>(p)); break;
    }
  }
}

// The image bytes of a single element of the field, without its repeats. A font takes 13 bytes for
// the name and 4 for the slant; the default covers the kinds sent as doubles.
size_t FieldSize(const TField& f) {
  switch (f.Kind) {
    case TKind::Font: return 17;
    case TKind::FontName: return 13;
    case TKind::Text:
    case TKind::RawText: return f.Len + 1u;
    case TKind::Char: return 2;
    case TKind::Raw: return f.Len;
    case TKind::Byte:
    case TKind::Short:
    case TKind::UWord:
    case TKind::Int32: return 4;
    default: return 8;
  }
}

// Reads a data image field by field; bytes past its end read as zeros.
struct TImageReader {
  const uint8_t* Image;
  size_t Size;
  size_t Pos = kDogImageHead;
  // The position moves on by the full n even past the end, so a short image gives zeros for the
  // missing part and for everything after it. With 2 bytes left, a 4-byte read gets those two and
  // two zeros.
  void Take(void* dst, size_t n) {
    std::memset(dst, 0, n);
    if (Pos < Size) std::memcpy(dst, Image + Pos, std::min(n, Size - Pos));
    Pos += n;
  }
  int32_t Int() {
    int32_t v;
    Take(&v, 4);
    return v;
  }
  double Double() {
    double v;
    Take(&v, 8);
    return v;
  }
  std::string Text(size_t cap) {
    // Large enough for the greatest capacity, 255, with its length byte.
    uint8_t s[256];
    Take(s, cap + 1);
    return std::string(reinterpret_cast<const char*>(s + 1), std::min<size_t>(s[0], cap));
  }
};

// Tells whether a double can be held by the 6-byte real and converts it. Magnitudes below 2.9e-39
// are stored as zero instead of being refused.
bool RealFits(double v, Real48& out) {
  const double a = std::fabs(v);
  // Written as a negated comparison so that NaN, which fails every comparison, is refused together
  // with values that are too large.
  if (!(a <= 1.7e38)) return false;
  if (a < 2.9e-39) {
    out = Real48{};
    return true;
  }
  return Real48TryEncode(v, out);
}

// Drops the sign and rounds to the nearest whole number: -12.4 is stored as 12 and 65535.4 as
// 65535, while 65535.5 rounds to 65536 and is refused. NaN is refused too.
bool WordFits(double v, uint16_t& out) {
  const double a = std::round(std::fabs(v));
  if (!(a <= 65535)) return false;
  out = static_cast<uint16_t>(a);
  return true;
}

// Writes the length byte and the characters only; bytes of a longer former text stay behind the
// new one, outside its length.
void StoreText(uint8_t* p, std::string_view s, size_t cap) {
  const size_t n = std::min(s.size(), cap);
  p[0] = static_cast<uint8_t>(n);
  std::memcpy(p + 1, s.data(), n);
}

// Stores one field with all its repeats and returns 0 or the error. The reader is shared by all
// fields of the image, so each path that goes on must consume exactly the bytes ReadField
// produced; otherwise every later field would be read from the wrong place.
int WriteField(const TField& f, TImageReader& in, uint8_t* record) {
  for (int k = 0; k < f.Repeat; ++k) {
    uint8_t* p = record + f.At + static_cast<size_t>(k) * f.Stride;
    // The value is passed over, not stored: 8 bytes for a number sent as a double, 4 for a byte or
    // an int32.
    if (f.Keep) {
      in.Pos += FieldSize(f) / f.Repeat;
      continue;
    }
    switch (f.Kind) {
      case TKind::Font: {
        const std::string name = in.Text(12);
        const int32_t slant = in.Int();
        // Both the name and the slant must match, and the first such slot wins. Without a match
        // byte 8 is left alone, so the record keeps the font it had.
        for (int slot = 0; slot < 10; ++slot)
          if (platform::SameTextAnsi(Dog.FontTable.Name[slot].Str(), name) && Dog.FontTable.Slant[slot] == slant) {
            record[8] = static_cast<uint8_t>(slot + 1);
            break;
          }
        break;
      }
      case TKind::Real: {
        Real48 v;
        if (!RealFits(in.Double(), v)) return err::vez::ValueDoesNotFit;
        StoreUnaligned(p, v);
        break;
      }
      case TKind::Word: {
        uint16_t v;
        if (!WordFits(in.Double(), v)) return err::vez::ValueDoesNotFit;
        StoreUnaligned(p, v);
        break;
      }
      case TKind::Byte: {
        // Unlike the 16-bit kinds below, a byte out of range stops the write with an error.
        const int32_t v = in.Int();
        if (v < 0 || v > 255) return err::vez::ValueDoesNotFit;
        *p = static_cast<uint8_t>(v);
        break;
      }
      // Limits the value instead of refusing it: 40000 is stored as 32767.
      case TKind::Short: StoreUnaligned(p, static_cast<int16_t>(std::clamp<int32_t>(in.Int(), -32768, 32767))); break;
      // Keeps the low 16 bits, so 70000 is stored as 4464.
      case TKind::UWord: StoreUnaligned(p, static_cast<uint16_t>(in.Int())); break;
      case TKind::Text: StoreText(p, DogTextEncode(in.Text(f.Len)), f.Len); break;
      case TKind::Char: {
        // Encoding may return an empty text, which is stored as the zero byte that ReadField turns
        // back into an empty text.
        const std::string s = DogTextEncode(in.Text(1));
        *p = s.empty() ? 0 : static_cast<uint8_t>(s[0]);
        break;
      }
      case TKind::RawText: StoreText(p, in.Text(f.Len), f.Len); break;
      case TKind::Int32: StoreUnaligned(p, in.Int()); break;
      case TKind::Int32Real: {
        const double v = std::round(in.Double());
        // NaN is replaced before the clamp, which would let it through, and the clamp comes before
        // the cast, because converting a double outside the int32 range is undefined.
        StoreUnaligned(p, static_cast<int32_t>(std::clamp(std::isnan(v) ? 0.0 : v, -2147483648.0, 2147483647.0)));
        break;
      }
      default: in.Pos += FieldSize(f) / f.Repeat; break;  // read-only forms
    }
  }
  return 0;
}

}  // namespace

// Whole division drops a remainder: a length of 24 gives 21 / 7 - 1 = 2, and so does 30. A length
// below 10 gives -1.
double DogPointListCount(const uint8_t* list) {
  return (static_cast<int>(TDogRefListHeadView(list).Length()) - 3) / 7 - 1;
}

// For a cut record the image is 84 bytes: the head of 40, the number as a double (8), the line
// type (4) and four doubles (32).
bool DogRecordImage(TDogImageForm form, const uint8_t* record, int length, TDogAddress at, double count,
                    std::vector<uint8_t>& image) {
  const uint8_t code = record[0];
  const TRecordCopy r(record, length);
  image.clear();
  TImageWriter w{image};
  w.Int(at.Page);
  w.Int(at.Offset);
  w.Int(code);
  const TDogShortHeadView head(r.At(0));
  w.Double(head.Length());
  const TLayout* layout = nullptr;
  // The model header skips the block, layer, colour and flags, so its fields start at 20. In the
  // refresh form it takes the other branch, where its code has no layout.
  if (code == kDogModel && form == TDogImageForm::Data) {
    layout = &kModelLayout;
  } else {
    layout = form == TDogImageForm::Data ? DataLayout(code) : RefreshLayout(code);
    // By now the image already holds its first 20 bytes, so the caller must go by the result and
    // not by whether the image is empty.
    if (!layout) return false;
    w.Double(head.Block());
    w.Int(head.Layer());
    w.Int(head.Color());
    w.Int(head.Flags());
  }
  for (const TField& f : *layout) ReadField(f, r, count, w);
  return true;
}

// Having a data layout is not enough for writing: DogImageToRecord asks here as well, and codes
// such as 12, 18 and 31 are turned down.
bool DogImageWritable(uint8_t code) {
  return (code >= 4 && code <= 11) || (code >= 13 && code <= 17) || code == 19 || code == 20 || code == 30 ||
         code == 35;
}

// The layout is chosen by the code in the record, not by the one in the image, so the caller must
// pair the two. The record's memory must cover the whole layout, as fields are stored at fixed
// offsets without a length check.
int DogImageToRecord(const uint8_t* image, size_t size, uint8_t* record) {
  const TLayout* layout = DataLayout(record[0]);
  if (!layout || !DogImageWritable(record[0])) return err::vez::RecordNotWritable;
  // Starts behind the page, offset and code, which are not written back, at the size at 12. The
  // head values read below bring the position to 40, where the fields begin.
  TImageReader in{image, size, 12};
  uint16_t length, block;
  if (!WordFits(in.Double(), length) || !WordFits(in.Double(), block)) return err::vez::ValueDoesNotFit;
  const int32_t layer = in.Int(), colour = in.Int(), style = in.Int();
  // All head values are tested before the first one is stored, so a refused head leaves the record
  // untouched. An error in a later field comes after the new head has been written.
  if (layer < 0 || layer > 255 || colour < 0 || colour > 255 || style < 0 || style > 255)
    return err::vez::ValueDoesNotFit;
  const TDogShortHeadEdit head(record);
  head.SetLength(length);
  head.SetBlock(block);
  head.SetLayer(static_cast<uint8_t>(layer));
  head.SetColor(static_cast<uint8_t>(colour));
  head.SetFlags(static_cast<uint8_t>(style));
  for (const TField& f : *layout)
    if (const int error = WriteField(f, in, record)) return error;
  return 0;
}

}  // namespace kv
