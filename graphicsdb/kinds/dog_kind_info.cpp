/*
 * Builds the text that describes one record. DogRecordInfo saves the store's position, takes the
 * base point from the segment header, moves to the record and lets its kind's Describe write the
 * text from a copy; the kind calls back into TDogInfo and the number helpers here. The position is
 * restored at the end, and qelGetObjInfo exports the result as a long string.
 */
#include "graphicsdb/kinds/dog_kind_info.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/long_string.h"
#include "core/plane_geometry.h"
#include "core/real48.h"
#include "core/unaligned.h"
#include "graphicsdb/format/dog_abi.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/user_locale.h"

namespace kv {

std::string TDogInfo::FontLine(int slot, double height) const {
  if (slot < 1 || slot > 10) return {};
  const TDogFontTable& fonts = Dog.FontTable;
  std::string s = "\xD8\xF0\xE8\xF4\xF2: " + fonts.Name[slot - 1].Str();  // "Шрифт: "
  const int16_t slant = LoadUnaligned<int16_t>(&fonts.Slant[slot - 1]);
  if (slant != 0) s += ", \xED\xE0\xEA\xEB\xEE\xED: " + std::to_string(slant);  // ", наклон: "
  return s + ", \xE2\xFB\xF1\xEE\xF2\xE0: " + Number(height);  // ", высота: "
}

std::string TDogInfo::DimensionLines(std::string_view text1, double value, double upper, double lower,
                                     std::string_view text2, int slot, double height) const {
  std::string s = "\xD0\xE0\xE7\xEC\xE5\xF0: " + DogTextDecode(text1);  // "Размер: "
  if (std::fabs(value) > 0.001) s += Number(value);
  for (const double d : {upper, lower}) {
    if (std::fabs(d) <= 0.001) continue;
    // A negative number brings its own minus: 10 with deviations 0.2 and -0.1 reads 10 +0.2 -0.1.
    s += d > 0 ? " +" : " ";
    s += Number(d);
  }
  s += DogTextDecode(text2);
  s += kDogCrLf;
  return s + FontLine(slot, height);
}

std::string DogInfoNumber(double x, std::string_view thousands) {
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 3);
  if (ec != std::errc()) return "0";
  std::string digits(buffer, end);
  // A value that rounds to zero shows no sign.
  if (digits.find_first_not_of("-0.") == std::string::npos && digits[0] == '-') digits.erase(0, 1);
  std::string s;
  size_t i = 0;
  if (i < digits.size() && digits[i] == '-') s += digits[i++];
  const size_t point = digits.find('.');
  const size_t intEnd = point == std::string::npos ? digits.size() : point;
  for (size_t k = i; k < intEnd; ++k) {
    s += digits[k];
    const size_t left = intEnd - k - 1;
    // A separator goes in where a multiple of three digits is left: 1234567.5 with a space gives 1
    // 234 567.5.
    if (left > 0 && left % 3 == 0) s += thousands;
  }
  // A finite value has its point and three decimals here, so dropping zeros stops at the point at
  // the latest: 100.000 becomes 100, not 1.
  s += digits.substr(intEnd);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s.empty() ? "0" : s;
}

std::string DogInfoAngle(double radians) {
  int16_t d = 0, m = 0, sec = 0;
  Real48 degrees{};
  if (!Real48TryEncode(radians * 180 / std::numbers::pi, degrees)) return "0\xB0";  // "0°"
  DegToDMS(degrees, d, m, sec);
  std::string s = std::to_string(d) + "\xB0";  // "°"
  // Zero minutes are written when seconds follow, so that the 5 in 1°0'5" keeps its place.
  if (m > 0 || sec > 0) s += std::to_string(m) + "'";
  if (sec > 0) s += std::to_string(sec) + "\"";
  return s;
}

std::string DogRecordInfo(int32_t page, int32_t offset, std::string_view thousands) {
  std::string out;
  const TDogSavedPosition saved = DogSavePositionState();
  try {
    TDogInfo info;
    // Only a view is kept, so the separator's characters must last until Describe has returned.
    info.Thousands = thousands;
    // Without a readable segment header the base stays (0, 0) and points show their absolute
    // coordinates.
    if (DogReadPage(Dog.Segment) && Dog.Page[0] == kDogSegment) {
      const TDogSegmentHeaderView header(Dog.Page);
      info.BaseX = header.BaseX(), info.BaseY = header.BaseY();
    }
    if (DogSetPointer(page, offset)) {
      const int length = DogRecordLength(Dog.Offset);
      const TDogKind* kind = DogKind(DogCode());
      // The length is checked before the cast to size_t below, where a negative one would turn
      // into a huge copy.
      if (length > 0 && kind && kind->Describe) {
        // A copy in a page-sized zeroed buffer, so that a short or damaged record reads zeros
        // where its fields would lie.
        uint8_t bytes[kDogPageSize] = {};
        std::memcpy(bytes, DogRecordPtr(), static_cast<size_t>(length));
        out = kind->Describe(bytes, info);
      }
    }
  } catch (...) {
    out.clear();
  }
  // This comes after the handler, so the position is put back when something above throws too.
  DogRestorePositionState(saved);
  return out;
}

}  // namespace kv

KV_EXPORT void qelGetObjInfo(kv::PLongStr* result, int32_t page, int32_t offset) {
  if (!result) return;
  kv::DogExportGuard([&] {
    const std::string text = kv::DogRecordInfo(page, offset, kv::platform::UserThousandsSeparator());
    kv::PLongStr made = kv::LongStrNew(text);
    kv::LongStrAssign(*result, made);
    kv::LongStrRelease(made);
  });
}
