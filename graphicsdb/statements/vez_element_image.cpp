// One table per code and form drives both directions, so what GETDATA reads PUTDATA writes
// back to the same bytes.
#include "graphicsdb/statements/vez_element_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "core/real48.h"
#include "core/unaligned.h"
#include "errors/vez.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/ini_file.h"

namespace kv {
namespace {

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

struct TField {
  TKind Kind;
  uint16_t At = 0;
  uint16_t Len = 0;
  uint8_t Repeat = 1;
  uint8_t Stride = 0;
  bool Keep = false;  // read, never written back
};

using TLayout = std::vector<TField>;

TField F() { return {TKind::Font}; }
TField Name12() { return {TKind::FontName}; }
TField D(uint16_t at, uint8_t n = 1) { return {TKind::Real, at, 0, n, 6}; }
TField N(uint16_t at) { return {TKind::Word, at}; }
TField I(uint16_t at, uint8_t n = 1) { return {TKind::Byte, at, 0, n, 1}; }
TField W(uint16_t at, uint8_t n = 1) { return {TKind::Short, at, 0, n, 2}; }
TField U(uint16_t at) { return {TKind::UWord, at}; }
TField S(uint16_t cap, uint16_t at, uint8_t n = 1, uint8_t stride = 0) { return {TKind::Text, at, cap, n, stride}; }
TField Ch(uint16_t at) { return {TKind::Char, at}; }
TField Rs(uint16_t cap, uint16_t at) { return {TKind::RawText, at, cap}; }
TField Raw(uint16_t at, uint16_t len) { return {TKind::Raw, at, len}; }
TField C() { return {TKind::Count}; }
TField L(uint16_t at, uint8_t n = 1, bool keep = false) { return {TKind::Int32, at, 0, n, 4, keep}; }
TField LD(uint16_t at, bool keep = false) { return {TKind::Int32Real, at, 0, 1, 0, keep}; }
TField UD(uint16_t at) { return {TKind::UInt32Real, at}; }
TField Keep(TField f) {
  f.Keep = true;
  return f;
}

const TLayout* DataLayout(uint8_t code) {
  static const std::array<TLayout, kDogCodeCount> layouts = [] {
    std::array<TLayout, kDogCodeCount> t;
    t[4] = {F(), I(9), D(10, 9), W(64), W(66), W(68), S(40, 70), S(40, 111), D(152), D(158)};
    t[5] = {F(), I(9), I(10), D(11, 5), S(40, 41), S(40, 82), D(123), D(129), W(135, 4), D(143), D(149)};
    t[6] = {F(), D(9, 8), W(57, 3), I(63), I(64), W(65), W(67), S(40, 69), S(40, 110), W(151), D(153), D(159)};
    t[7] = {F(), I(9), I(10), D(11), D(17), I(23, 15), I(38, 15), S(40, 53, 15, 41)};
    t[8] = {N(8), I(10), I(11), D(12), D(18), W(24, 30), W(84, 30)};
    t[9] = {F(), N(9), D(11), I(17), U(18), U(20), I(22), I(23), S(80, 24)};
    t[10] = {F(), I(9), D(10, 4), I(34), S(4, 35, 6, 5), D(65)};
    t[11] = {F(), I(9), Ch(10), I(11), D(12, 20), D(132, 20), D(252)};
    t[13] = {F(), I(9), D(10), D(16), S(20, 22), D(43), D(49)};
    t[14] = {N(8), I(10), D(11, 4)};
    t[15] = {N(8), I(10), I(11), D(12, 3)};
    t[16] = {N(8), I(10), D(11, 5)};
    t[17] = {N(8), I(10), D(11, 3), I(29), I(30), D(31), D(37)};
    t[18] = {D(8), D(14), C()};
    t[19] = {F(), D(9, 4), S(80, 33), U(114)};
    t[20] = {N(8), I(10), N(11)};
    t[27] = {C()};
    t[29] = {D(8), Rs(8, 14), D(23), C()};
    t[30] = {U(8), D(10, 5), Rs(8, 40), I(49), L(50, 4)};
    t[35] = {D(8), D(14), LD(26, true), LD(30, true), Rs(255, 34), D(290), I(296), Keep(I(297)), LD(298), I(302),
             L(303, 1, true)};
    return t;
  }();
  return code < kDogCodeCount && !layouts[code].empty() ? &layouts[code] : nullptr;
}

const TLayout* RefreshLayout(uint8_t code) {
  static const std::array<TLayout, kDogCodeCount> layouts = [] {
    std::array<TLayout, kDogCodeCount> t;
    t[4] = {Name12(), I(9), Raw(10, 182)};
    t[5] = {Name12(), I(9), I(10), Raw(11, 170)};
    t[6] = {Name12(), Raw(9, 76), I(63), I(64), Raw(65, 110)};
    t[7] = {Name12(), I(9), I(10), Raw(11, 16), I(23, 15), I(38, 15), Raw(53, 615)};
    t[8] = {N(8), I(10), I(11), Raw(12, 256)};
    t[9] = {Name12(), N(9), D(11), I(17), Raw(18, 8), I(22), I(23), Raw(24, 81)};
    t[10] = {Name12(), I(9), Raw(10, 32), I(34), Raw(35, 38)};
    t[11] = {Name12(), I(9), Ch(10), I(11), Raw(12, 328)};
    t[13] = {Name12(), I(9), Raw(10, 53)};
    t[14] = {N(8), I(10), Raw(11, 32)};
    t[15] = {N(8), I(10), I(11), Raw(12, 24)};
    t[16] = {N(8), I(10), Raw(11, 40)};
    t[17] = {N(8), I(10), Raw(11, 24), I(29), I(30), Raw(31, 16)};
    t[18] = {Raw(8, 16), C()};
    t[19] = {Name12(), Raw(9, 117)};
    t[20] = {N(8), I(10), N(11)};
    t[27] = {C()};
    t[29] = {Raw(8, 25), C()};
    return t;
  }();
  return code < kDogCodeCount && !layouts[code].empty() ? &layouts[code] : nullptr;
}

const TLayout kModelLayout = {Rs(255, 3), UD(259), LD(263), N(267), N(269)};

// The record's bytes with zeros behind them, so no field reads past the record.
struct TRecordCopy {
  std::array<uint8_t, kDogPageSize + 1024> Bytes{};
  TRecordCopy(const uint8_t* record, int length) {
    std::memcpy(Bytes.data(), record, static_cast<size_t>(std::clamp(length, 0, kDogPageSize)));
  }
  const uint8_t* At(size_t n) const { return Bytes.data() + n; }
};

struct TImageWriter {
  std::vector<uint8_t>& Out;
  void Int(int32_t v) { Append(&v, 4); }
  void Double(double v) { Append(&v, 8); }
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

int FontSlot(uint8_t byte8) { return byte8 >= 1 && byte8 <= 10 ? byte8 : 1; }

std::string ShortText(const uint8_t* s, size_t cap) { return std::string(reinterpret_cast<const char*>(s + 1), std::min<size_t>(s[0], cap)); }

void ReadField(const TField& f, const TRecordCopy& r, double count, TImageWriter& w) {
  for (int k = 0; k < f.Repeat; ++k) {
    const size_t at = f.At + static_cast<size_t>(k) * f.Stride;
    const uint8_t* p = r.At(at);
    switch (f.Kind) {
      case TKind::Font:
      case TKind::FontName: {
        const int slot = FontSlot(*r.At(8)) - 1;
        w.Text(Dog.FontTable.Name[slot].Str(), 12);
        if (f.Kind == TKind::Font) w.Int(Dog.FontTable.Slant[slot]);
        break;
      }
      case TKind::Real: w.Double(Real48Decode(LoadUnaligned<Real48>(p))); break;
      case TKind::Word: w.Double(LoadUnaligned<uint16_t>(p)); break;
      case TKind::Byte: w.Int(*p); break;
      case TKind::Short: w.Int(LoadUnaligned<int16_t>(p)); break;
      case TKind::UWord: w.Int(LoadUnaligned<uint16_t>(p)); break;
      case TKind::Text: w.Text(DogTextDecode(ShortText(p, f.Len)), f.Len); break;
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
    uint8_t s[256];
    Take(s, cap + 1);
    return std::string(reinterpret_cast<const char*>(s + 1), std::min<size_t>(s[0], cap));
  }
};

bool RealFits(double v, Real48& out) {
  const double a = std::fabs(v);
  if (!(a <= 1.7e38)) return false;
  if (a < 2.9e-39) {
    out = Real48{};
    return true;
  }
  return Real48TryEncode(v, out);
}

bool WordFits(double v, uint16_t& out) {
  const double a = std::round(std::fabs(v));
  if (!(a <= 65535)) return false;
  out = static_cast<uint16_t>(a);
  return true;
}

void StoreText(uint8_t* p, std::string_view s, size_t cap) {
  const size_t n = std::min(s.size(), cap);
  p[0] = static_cast<uint8_t>(n);
  std::memcpy(p + 1, s.data(), n);
}

int WriteField(const TField& f, TImageReader& in, uint8_t* record) {
  for (int k = 0; k < f.Repeat; ++k) {
    uint8_t* p = record + f.At + static_cast<size_t>(k) * f.Stride;
    if (f.Keep) {
      in.Pos += FieldSize(f) / f.Repeat;
      continue;
    }
    switch (f.Kind) {
      case TKind::Font: {
        const std::string name = in.Text(12);
        const int32_t slant = in.Int();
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
        const int32_t v = in.Int();
        if (v < 0 || v > 255) return err::vez::ValueDoesNotFit;
        *p = static_cast<uint8_t>(v);
        break;
      }
      case TKind::Short: StoreUnaligned(p, static_cast<int16_t>(std::clamp<int32_t>(in.Int(), -32768, 32767))); break;
      case TKind::UWord: StoreUnaligned(p, static_cast<uint16_t>(in.Int())); break;
      case TKind::Text: StoreText(p, DogTextEncode(in.Text(f.Len)), f.Len); break;
      case TKind::Char: {
        const std::string s = DogTextEncode(in.Text(1));
        *p = s.empty() ? 0 : static_cast<uint8_t>(s[0]);
        break;
      }
      case TKind::RawText: StoreText(p, in.Text(f.Len), f.Len); break;
      case TKind::Int32: StoreUnaligned(p, in.Int()); break;
      case TKind::Int32Real: {
        const double v = std::round(in.Double());
        StoreUnaligned(p, static_cast<int32_t>(std::clamp(std::isnan(v) ? 0.0 : v, -2147483648.0, 2147483647.0)));
        break;
      }
      default: in.Pos += FieldSize(f) / f.Repeat; break;  // read-only forms
    }
  }
  return 0;
}

}  // namespace

double DogPointListCount(const uint8_t* list) {
  return (static_cast<int>(LoadUnaligned<uint16_t>(list + 1)) - 3) / 7 - 1;
}

bool DogRecordImage(TDogImageForm form, const uint8_t* record, int length, TDogAddress at, double count,
                    std::vector<uint8_t>& image) {
  const uint8_t code = record[0];
  const TRecordCopy r(record, length);
  image.clear();
  TImageWriter w{image};
  w.Int(at.Page);
  w.Int(at.Offset);
  w.Int(code);
  w.Double(LoadUnaligned<uint16_t>(r.At(1)));
  const TLayout* layout = nullptr;
  if (code == kDogModel && form == TDogImageForm::Data) {
    layout = &kModelLayout;
  } else {
    layout = form == TDogImageForm::Data ? DataLayout(code) : RefreshLayout(code);
    if (!layout) return false;
    w.Double(LoadUnaligned<uint16_t>(r.At(3)));
    w.Int(*r.At(5));
    w.Int(*r.At(6));
    w.Int(*r.At(7));
  }
  for (const TField& f : *layout) ReadField(f, r, count, w);
  return true;
}

bool DogImageWritable(uint8_t code) {
  return (code >= 4 && code <= 11) || (code >= 13 && code <= 17) || code == 19 || code == 20 || code == 30 ||
         code == 35;
}

int DogImageToRecord(const uint8_t* image, size_t size, uint8_t* record) {
  const TLayout* layout = DataLayout(record[0]);
  if (!layout || !DogImageWritable(record[0])) return err::vez::RecordNotWritable;
  TImageReader in{image, size, 12};
  uint16_t length, block;
  if (!WordFits(in.Double(), length) || !WordFits(in.Double(), block)) return err::vez::ValueDoesNotFit;
  const int32_t layer = in.Int(), colour = in.Int(), style = in.Int();
  if (layer < 0 || layer > 255 || colour < 0 || colour > 255 || style < 0 || style > 255)
    return err::vez::ValueDoesNotFit;
  StoreUnaligned(record + 1, length);
  StoreUnaligned(record + 3, block);
  record[5] = static_cast<uint8_t>(layer);
  record[6] = static_cast<uint8_t>(colour);
  record[7] = static_cast<uint8_t>(style);
  for (const TField& f : *layout)
    if (const int error = WriteField(f, in, record)) return error;
  return 0;
}

}  // namespace kv
