/*
 * Builds the records as byte vectors that start out all zero, so a builder writes just the fields
 * that carry a value and the reserved bytes need no code. Helpers place 16-bit numbers and 6-byte
 * reals at fixed offsets. The last two functions read instead: starting values from an ini file,
 * and a real back out of a finished record.
 */
#include "cad/tools/hatch_records.h"

#include <charconv>
#include <cstring>
#include <string>

#include "core/real48.h"
#include "platform/ini_file.h"

namespace kv::cad {

namespace {

void U16(TRecordBytes& r, size_t at, uint32_t v) {
  r[at] = static_cast<uint8_t>(v & 0xFF);
  r[at + 1] = static_cast<uint8_t>(v >> 8 & 0xFF);
}

void Real(TRecordBytes& r, size_t at, double v) {
  Real48 x{};
  // A value past the 6-byte range is stored as 0 rather than thrown through a tool bar.
  if (!Real48TryEncode(v, x)) x = Real48{};
  std::memcpy(r.data() + at, &x, sizeof x);
}

// The length both sizes the record and is stored in it, so the two agree. It must be at least 7
// for the colour byte to exist.
TRecordBytes Head(uint8_t code, size_t length, uint8_t layer, uint8_t colour) {
  TRecordBytes r(length, 0);
  r[0] = code;
  U16(r, 1, static_cast<uint32_t>(length));
  r[5] = layer;
  r[6] = colour;
  return r;
}

// The whole string must parse: "2.5" gives 2.5, while "2.5x" or "2,5" gives def.
double ReadReal(const platform::IniFile& ini, std::string_view section, std::string_view key, double def) {
  const std::string s = ini.ReadString(section, key, "");
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty() ? v : def;
}

}  // namespace

TRecordBytes KcadStrokeRecord(uint8_t layer, uint8_t colour, double angle, double step) {
  TRecordBytes r = Head(18, 20, layer, colour);
  Real(r, 8, angle);
  Real(r, 14, step);
  return r;
}

TRecordBytes KcadStrokeURecord(uint8_t layer, uint8_t colour, double angle, std::string_view pattern, double scale) {
  TRecordBytes r = Head(29, 29, layer, colour);
  Real(r, 8, angle);
  // A longer name is cut to 8 bytes, as the scale starts at 23. "BRICK" stores length 5, fills
  // bytes 15 to 19 and leaves 20 to 22 zero.
  const size_t n = std::min<size_t>(pattern.size(), 8);
  r[14] = static_cast<uint8_t>(n);
  std::memcpy(r.data() + 15, pattern.data(), n);
  Real(r, 23, scale);
  return r;
}

TRecordBytes KcadFillRecord(uint8_t layer, uint8_t colour) { return Head(27, 8, layer, colour); }

TRecordBytes KcadBoundaryRecord(const std::vector<THatchBoundaryEntry>& entries) {
  // 583 entries make 7 * 583 + 10 = 4091 bytes; one more makes 4098, past a 4096-byte page.
  // Nothing is cut here, so the caller must keep to the limit.
  const size_t n = entries.size();
  TRecordBytes r(7 * n + 10, 0);
  r[0] = 24;
  U16(r, 1, static_cast<uint32_t>(7 * n + 10));
  U16(r, 6, static_cast<uint32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    const size_t at = 10 + 7 * i;
    r[at] = static_cast<uint8_t>(entries[i].Kind);
    U16(r, at + 3, static_cast<uint32_t>(entries[i].Page));
    U16(r, at + 5, static_cast<uint32_t>(entries[i].Offset));
  }
  return r;
}

TRecordBytes KcadCircleRecord(uint8_t layer, uint8_t colour, uint8_t lineStyle, double cx, double cy, double r) {
  TRecordBytes b = Head(15, 30, layer, colour);
  b[10] = lineStyle;
  Real(b, 12, cx);
  Real(b, 18, cy);
  Real(b, 24, r);
  return b;
}

TRecordBytes KcadContourHeadRecord(uint8_t layer, uint8_t colour, uint16_t number, uint8_t lineStyle, uint16_t count) {
  TRecordBytes r = Head(20, 13, layer, colour);
  U16(r, 8, number);
  r[10] = lineStyle;
  U16(r, 11, count);
  return r;
}

TRecordBytes KcadContourElementRecord(uint8_t kind, const double values[5]) {
  TRecordBytes r(37, 0);
  r[0] = kind;
  U16(r, 1, 37);
  for (int i = 0; i < 5; ++i) Real(r, 7 + 6 * static_cast<size_t>(i), values[i]);
  return r;
}

THatchDefaults KcadReadHatchDefaults(const std::filesystem::path& file) {
  THatchDefaults d;
  platform::IniFile ini;
  if (!ini.Load(file)) return d;
  d.StrokeAngle = ReadReal(ini, "Stroke", "Angle", d.StrokeAngle);
  d.StrokeStep = ReadReal(ini, "Stroke", "Step", d.StrokeStep);
  d.UStrokeAngle = ReadReal(ini, "UStroke", "Angle", d.UStrokeAngle);
  return d;
}

double KcadRecordReal(const TRecordBytes& r, size_t at) {
  // A real takes six bytes, so 14 is the last usable offset in a 20-byte record; past it the
  // result is 0.
  if (at + 6 > r.size()) return 0;
  Real48 x;
  std::memcpy(&x, r.data() + at, sizeof x);
  return Real48Decode(x);
}

}  // namespace kv::cad
