/*
 * Builds the text that describes one drawing record, choosing the wording by the code in the
 * record's first byte. The exported function passes the address and the user's thousands separator
 * on; the store's position is saved, the segment's base point is read, the record is copied into a
 * zeroed buffer, and the position is put back at the end. A switch over the code then picks fields
 * from that buffer at fixed byte offsets. Points are shown relative to the base point, lengths and
 * heights as stored. A code without a branch, an address that cannot be reached or an exception
 * gives an empty string.
 */
#include "graphicsdb/editorlink/record_info.h"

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
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/codepage.h"
#include "platform/user_locale.h"

namespace kv {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// A record copied into a page-sized zeroed buffer, so that a short or damaged record reads
// zeros where its fields would lie.
struct TRecordBytes {
  uint8_t Bytes[kDogPageSize] = {};
  // Base point of the segment, x then y. It stays at zero when the segment header cannot be read,
  // and coordinates then come out as stored.
  double Base[2] = {0, 0};
  // A view only: the caller's separator string must outlive this object.
  std::string_view Thousands;

  // Offsets count from the start of the record, whose byte 0 is the code. The numeric readers
  // check no bounds, so an offset must leave room for its whole field within the page-sized
  // buffer.
  uint8_t Byte(int at) const { return Bytes[at]; }
  int16_t Int16(int at) const { return LoadUnaligned<int16_t>(Bytes + at); }
  double Real(int at) const { return Real48Decode(LoadUnaligned<Real48>(Bytes + at)); }
  // The byte at the offset holds the length and the characters follow it. A length that would run
  // past the buffer gives an empty text. The result points into Bytes, so it must be used while
  // the record buffer lives.
  std::string_view Text(int at) const {
    const size_t n = Bytes[at];
    return {reinterpret_cast<const char*>(Bytes + at + 1), at + 1 + n <= sizeof Bytes ? n : 0};
  }
  std::string Number(int at) const { return DogInfoNumber(Real(at), Thousands); }
  // Subtracts the base of that axis (0 for x, 1 for y): a stored x of 150 with a base of 100 shows
  // 50. Sizes go through Number instead, because a distance does not depend on the base point.
  std::string Coord(double v, int axis) const { return DogInfoNumber(v - Base[axis], Thousands); }
  std::string Point(double x, double y) const { return Coord(x, 0) + "; " + Coord(y, 1); }
  std::string PointAt(int xAt, int yAt) const { return Point(Real(xAt), Real(yAt)); }
};

// "Шрифт: " and the font of the slot at byte 8, with its slant and the height at heightAt.
std::string FontLine(const TRecordBytes& r, int heightAt) {
  const int slot = r.Byte(8);
  // Slots count from 1, hence the index slot - 1 below. Another value, such as the 0 of a zeroed
  // buffer, gives no font line, and the description then ends in the CR LF written before it.
  if (slot < 1 || slot > 10) return {};
  const TDogFontTable& fonts = Dog.FontTable;
  std::string s = "\xD8\xF0\xE8\xF4\xF2: " + fonts.Name[slot - 1].Str();  // "Шрифт: "
  const int16_t slant = LoadUnaligned<int16_t>(&fonts.Slant[slot - 1]);
  if (slant != 0) s += ", \xED\xE0\xEA\xEB\xEE\xED: " + std::to_string(slant);  // ", наклон: "
  return s + ", \xE2\xFB\xF1\xEE\xF2\xE0: " + r.Number(heightAt);  // ", высота: "
}

// The value and the deviations of a dimension, each shown when above 0.001 in size.
std::string DimensionValue(const TRecordBytes& r, int valueAt, int dev1At, int dev2At) {
  std::string s;
  if (std::fabs(r.Real(valueAt)) > 0.001) s += r.Number(valueAt);
  for (int at : {dev1At, dev2At}) {
    const double d = r.Real(at);
    if (std::fabs(d) <= 0.001) continue;
    // A negative deviation brings its own minus sign from Number, so it needs just the space. A
    // value of 50 with deviations 0.1 and -0.2 becomes "50 +0.1 -0.2".
    s += d > 0 ? " +" : " ";
    s += r.Number(at);
  }
  return s;
}

// Degrees, minutes and seconds of an angular dimension shown to its fraction digits.
std::string AngularValue(int d, int m, int sec, int fract) {
  const bool showSeconds = fract == 2 && sec > 0;
  // Seconds that are not shown round the minutes, from 30 up. With one fraction digit 10°59'40"
  // carries to 60 minutes, which turn into 0 and one more degree: "11°". The increment sits behind
  // the other tests, so the minutes change only when the rounding applies.
  if (!showSeconds && sec > 29 && ++m == 60) {
    m = 0;
    ++d;
  }
  // Decided after the carry from the seconds, since that can bring the minutes to zero or raise
  // them from it: 5°0'45" with one digit becomes 5°1'.
  const bool showMinutes = fract >= 1 && m > 0;
  if (!showMinutes && m > 29 && ++d == 360) d = 0;
  std::string s;
  // The degrees are written even as 0 when a smaller part follows them. An angle that ends up as
  // zero throughout gives an empty string, also when 359°30' without fraction digits wraps round
  // from 360.
  if (d != 0 || showMinutes || showSeconds) s += std::to_string(d) + "\xB0";  // "°"
  if (showMinutes) s += std::to_string(m) + "'";
  if (showSeconds) s += std::to_string(sec) + "\"";
  return s;
}

// Byte 9 holds two decimal digits. The five codes with a name of their own return at once, so the
// orientation byte has no effect on them.
std::string FormatName(const TRecordBytes& r) {
  const int code = r.Byte(9);
  switch (code) {
    // The literal is split because a hex escape takes in every hex digit after it: the 4 would
    // otherwise become part of the character code.
    case 11: return "\xD4\xEE\xF0\xEC\xE0\xF2 \xC0" "4";  // "Формат А4"
    case 12: return "\xD4\xEE\xF0\xEC\xE0\xF2 \xC0" "3";  // "Формат А3"
    case 22: return "\xD4\xEE\xF0\xEC\xE0\xF2 \xC0" "2";  // "Формат А2"
    case 24: return "\xD4\xEE\xF0\xEC\xE0\xF2 \xC0" "1";  // "Формат А1"
    case 44: return "\xD4\xEE\xF0\xEC\xE0\xF2 \xC0" "0";  // "Формат А0"
    default: break;
  }
  // The units digit multiplies the width and the tens digit the height, with fractions cut off.
  // Code 13 gives 3 * 210.25 = 630.75 and 1 * 297.25, shown as 630x297; with byte 10 set the sides
  // are swapped to 297x630.
  int w = static_cast<int>(std::trunc((code % 10) * 210.25));
  int h = static_cast<int>(std::trunc((code / 10) * 297.25));
  if (code > 11 && r.Byte(10) != 0) std::swap(w, h);
  return "\xCF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xFC\xF1\xEA\xE8\xE9 \xF4\xEE\xF0\xEC\xE0\xF2 " + std::to_string(w) + "x" + std::to_string(h);
}

// Each branch knows the layout of its own record kind, so the offsets hold for that kind alone.
// The one shared place is the font slot at byte 8, which FontLine reads; the height's offset
// differs and is passed in.
std::string Describe(const TRecordBytes& r) {
  // Stored texts are decoded in two ways: most go through DogTextDecode, while the names of models
  // and bitmap files are converted from OEM to ANSI.
  const auto text = [&](int at) { return DogTextDecode(r.Text(at)); };
  const auto ansi = [&](int at) { return platform::OemToAnsi(r.Text(at)); };
  std::string s;
  switch (r.Byte(0)) {
    case kDogSizeL:
      s = "\xCB\xE8\xED\xE5\xE9\xED\xFB\xE9 \xF0\xE0\xE7\xEC\xE5\xF0";  // "Линейный размер"
      s += kCrLf;
      // The two x values are stored side by side, followed by the two y values, so 40 belongs with
      // 52 and 46 with 58.
      s += "\xD2\xEE\xF7\xEA\xE8 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + r.PointAt(40, 52) + " / " + r.PointAt(46, 58);
      s += kCrLf;
      s += "\xD0\xE0\xE7\xEC\xE5\xF0: " + text(70) + DimensionValue(r, 22, 28, 34) + text(111);  // "Размер: "
      s += kCrLf;
      s += FontLine(r, 152);
      return s;
    case kDogSizeR:
      s = "\xD0\xE0\xE4\xE8\xE0\xEB\xFC\xED\xFB\xE9 \xF0\xE0\xE7\xEC\xE5\xF0";  // "Радиальный размер"
      s += kCrLf;
      s += "\xD6\xE5\xED\xF2\xF0: " + r.PointAt(11, 17) + ". R=" + r.Number(23);  // "Центр: "
      s += kCrLf;
      s += "\xD0\xE0\xE7\xEC\xE5\xF0: " + text(41) + DimensionValue(r, 35, 123, 129) + text(82);  // "Размер: "
      s += kCrLf;
      s += FontLine(r, 143);
      return s;
    case kDogSizeA: {
      s = "\xD3\xE3\xEB\xEE\xE2\xEE\xE9 \xF0\xE0\xE7\xEC\xE5\xF0";  // "Угловой размер"
      s += kCrLf;
      s += "\xD6\xE5\xED\xF2\xF0: " + r.PointAt(9, 21);  // "Центр: "
      s += kCrLf;
      s += "\xD0\xE0\xE7\xEC\xE5\xF0: ";  // "Размер: "
      const std::string t1 = text(69), t2 = text(110);
      // The texts around an angle are set off by a space and an empty one adds nothing. In the
      // linear and radial kinds the texts join the value directly.
      if (!t1.empty()) s += t1 + " ";
      s += AngularValue(r.Int16(57), r.Int16(59), r.Int16(61), r.Byte(63));
      if (!t2.empty()) s += " " + t2;
      s += kCrLf;
      s += FontLine(r, 153);
      return s;
    }
    case kDogFormat: {
      s = "\xD4\xEE\xF0\xEC\xE0\xF2";  // "Формат"
      s += kCrLf;
      s += "\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + r.PointAt(11, 17);  // "Точка вставки: "
      s += kCrLf;
      s += FormatName(r);
      const std::string designation = text(463);
      if (!designation.empty()) s += std::string(kCrLf) + designation;
      std::string name = text(504);
      // The name is stored with '$' in places where a space is to be shown; the replacement runs
      // on the decoded text.
      for (char& c : name)
        if (c == '$') c = ' ';
      if (!name.empty()) s += std::string(kCrLf) + name;
      return s;
    }
    case kDogTable:
      s = "\xD2\xE0\xE1\xEB\xE8\xF6\xE0";  // "Таблица"
      s += kCrLf;
      s += "\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + r.PointAt(12, 18);  // "Точка вставки: "
      s += kCrLf;
      s += "\xD0\xE0\xE7\xEC\xE5\xF0: " + std::to_string(r.Byte(10)) + "x" + std::to_string(r.Byte(11));
      return s;
    case kDogTableCell:
      s = "\xC7\xE0\xEF\xE8\xF1\xFC \xF2\xE0\xE1\xEB\xE8\xF6\xFB";  // "Запись таблицы"
      s += kCrLf;
      // The byte at 23 is printed before the one at 22, the reverse of their order in the record.
      s += "\xCF\xEE\xEB\xEE\xE6\xE5\xED\xE8\xE5: " + std::to_string(r.Byte(23)) + "x" + std::to_string(r.Byte(22));
      s += kCrLf;
      s += "\xD2\xE5\xEA\xF1\xF2: " + text(24);  // "Текст: "
      s += kCrLf;
      s += FontLine(r, 11);
      return s;
    case kDogPoz: {
      s = "\xCF\xEE\xE7\xE8\xF6\xE8\xFF";  // "Позиция"
      s += kCrLf;
      s += "\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + r.PointAt(10, 22);  // "Точка вставки: "
      const int count = r.Byte(9);
      bool valueLine = false;
      // A single empty value leaves out the font line as well. With another count the value line
      // and the font line are written even if the list turns out empty.
      if (count == 1) {
        const std::string t = text(35);
        if (!t.empty()) {
          s += std::string(kCrLf) + "\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5: " + t;  // "Значение: "
          valueLine = true;
        }
      } else {
        std::string list;
        // The texts start five bytes apart, the sixth at 35 + 5 * 5 = 60. The limit of six matters
        // because the next start, 65, is where the height read by FontLine lies.
        for (int i = 0; i < count && i < 6; ++i) {
          const std::string t = text(35 + 5 * i);
          if (t.empty()) continue;
          if (!list.empty()) list += ", ";
          list += t;
        }
        s += std::string(kCrLf) + "\xC7\xED\xE0\xF7\xE5\xED\xE8\xFF: " + list;  // "Значения: "
        valueLine = true;
      }
      if (valueLine) s += std::string(kCrLf) + FontLine(r, 65);
      return s;
    }
    case kDogTrs:
      s = "\xD2\xF0\xE0\xE5\xEA\xF2\xEE\xF0\xE8\xFF \xF1\xE5\xF7\xE5\xED\xE8\xFF";  // "Траектория сечения"
      s += kCrLf;
      s += "\xCB\xE8\xF2\xE5\xF0\xE0: " + std::string(1, static_cast<char>(r.Byte(10)));  // "Литера: "
      s += kCrLf;
      s += FontLine(r, 252);
      return s;
    case kDogSher: {
      s = "\xD8\xE5\xF0\xEE\xF5\xEE\xE2\xE0\xF2\xEE\xF1\xF2\xFC";  // "Шероховатость"
      s += kCrLf;
      s += "\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + r.PointAt(10, 16);  // "Точка вставки: "
      s += kCrLf;
      s += "\xD2\xE8\xEF: ";  // "Тип: "
      // Another type number leaves the line with its label and no text.
      switch (r.Byte(9)) {
        case 1: s += "\xEE\xE1\xF0\xE0\xE1\xEE\xF2\xEA\xE0 \xED\xE5 \xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xE0"; break;
        case 2: s += "\xF3\xE4\xE0\xEB\xE5\xED\xE8\xE5 \xF1\xEB\xEE\xFF \xEC\xE5\xF2\xE0\xEB\xEB\xE0"; break;
        case 3: s += "\xE1\xE5\xE7 \xF3\xE4\xE0\xEB\xE5\xED\xE8\xFF \xEC\xE5\xF2\xE0\xEB\xEB\xE0"; break;
        default: break;
      }
      const std::string t = text(22);
      if (!t.empty()) s += std::string(kCrLf) + "\xD2\xE5\xEA\xF1\xF2: " + t;  // "Текст: "
      s += kCrLf;
      s += FontLine(r, 49);
      return s;
    }
    case kDogCut: {
      const double x1 = r.Real(11), x2 = r.Real(17), y1 = r.Real(23), y2 = r.Real(29);
      double length = std::hypot(x2 - x1, y2 - y1), angle = 0;
      // Ends closer than 1e-6 count as one point: length and angle are then both shown as zero,
      // instead of a direction taken from rounding noise.
      if (length < 1e-6)
        length = 0;
      else
        angle = std::atan2(y2 - y1, x2 - x1);
      // atan2 gives -pi to pi; the shift brings the result to 0 up to 2 pi. A segment running
      // straight down has -pi/2 and is shown as 270°.
      if (angle < 0) angle += 2 * std::numbers::pi;
      s = "\xCE\xF2\xF0\xE5\xE7\xEE\xEA";  // "Отрезок"
      s += kCrLf;
      s += "\xD2\xEE\xF7\xEA\xE8 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + r.Point(x1, y1) + " / " + r.Point(x2, y2);
      s += kCrLf;
      s += "\xC4\xEB\xE8\xED\xE0: " + DogInfoNumber(length, r.Thousands);  // "Длина: "
      s += kCrLf;
      s += "\xD3\xE3\xEE\xEB: " + DogInfoAngle(angle);  // "Угол: "
      return s;
    }
    case kDogCrk:
      s = "\xCE\xEA\xF0\xF3\xE6\xED\xEE\xF1\xF2\xFC";  // "Окружность"
      s += kCrLf;
      s += "\xD6\xE5\xED\xF2\xF0: " + r.PointAt(12, 18);  // "Центр: "
      s += kCrLf;
      s += "\xD0\xE0\xE4\xE8\xF3\xF1: " + r.Number(24);  // "Радиус: "
      return s;
    case kDogArc: {
      const double a1 = r.Real(11), a2 = r.Real(17), cx = r.Real(23), cy = r.Real(29);
      // The end points are placed with the size of the radius, because a negative one would put
      // them on the opposite side of the centre. With centre (10, 0), radius 5 and angle pi/2 the
      // point is (10, 5), before the base is subtracted.
      const double radius = std::fabs(r.Real(35));
      s = "\xC4\xF3\xE3\xE0";  // "Дуга"
      s += kCrLf;
      s += "\xD6\xE5\xED\xF2\xF0: " + r.Point(cx, cy);  // "Центр: "
      s += kCrLf;
      s += "\xD0\xE0\xE4\xE8\xF3\xF1: " + r.Number(35);  // "Радиус: "
      s += kCrLf;
      s += "\xCF\xE5\xF0\xE2\xE0\xFF \xF2\xEE\xF7\xEA\xE0: " + r.Point(cx + radius * std::cos(a1), cy + radius * std::sin(a1));
      s += kCrLf;
      s += "\xD3\xE3\xEE\xEB: " + DogInfoAngle(a1);  // "Угол: "
      s += kCrLf;
      s += "\xC2\xF2\xEE\xF0\xE0\xFF \xF2\xEE\xF7\xEA\xE0: " + r.Point(cx + radius * std::cos(a2), cy + radius * std::sin(a2));
      s += kCrLf;
      s += "\xD3\xE3\xEE\xEB: " + DogInfoAngle(a2);  // "Угол: "
      return s;
    }
    case kDogBox: {
      const double x = r.Real(11), y = r.Real(17), a = r.Real(23), w = r.Real(31), h = r.Real(37);
      s = "\xCF\xF0\xFF\xEC\xEE\xF3\xE3\xEE\xEB\xFC\xED\xE8\xEA";  // "Прямоугольник"
      s += kCrLf;
      s += "\xCF\xE5\xF0\xE2\xE0\xFF \xF2\xEE\xF7\xEA\xE0: " + r.Point(x, y);  // "Первая точка: "
      s += kCrLf;
      s += "\xC2\xF2\xEE\xF0\xE0\xFF \xF2\xEE\xF7\xEA\xE0: " +  // "Вторая точка: "
           r.Point(x + w * std::cos(a) - h * std::sin(a), y + w * std::sin(a) + h * std::cos(a));
      s += kCrLf;
      s += "\xD0\xE0\xE7\xEC\xE5\xF0\xFB: " + r.Number(31) + "x" + r.Number(37);  // "Размеры: "
      return s;
    }
    case kDogStroke:
      s = "\xD8\xF2\xF0\xE8\xF5\xEE\xE2\xEA\xE0 \xEF\xEE \xE3\xF0\xE0\xED\xE8\xF6\xE0\xEC";
      s += kCrLf;
      // The angle goes through Number, so the stored value is shown without conversion or degree
      // sign.
      s += "\xD3\xE3\xEE\xEB: " + r.Number(8);  // "Угол: "
      s += kCrLf;
      s += "\xD8\xE0\xE3: " + r.Number(14);  // "Шаг: "
      return s;
    case kDogString:
      s = "\xD2\xE5\xEA\xF1\xF2";  // "Текст"
      s += kCrLf;
      s += "\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + r.PointAt(9, 15);  // "Точка вставки: "
      s += kCrLf;
      s += "\xD2\xE5\xEA\xF1\xF2: " + text(33);  // "Текст: "
      s += kCrLf;
      s += FontLine(r, 27);
      return s;
    case kDogKont:
      s = "\xCA\xEE\xED\xF2\xF3\xF0";  // "Контур"
      s += kCrLf;
      s += "\xDD\xEB\xE5\xEC\xE5\xED\xF2\xEE\xE2: " + std::to_string(r.Int16(11));  // "Элементов: "
      return s;
    case kDogFill:
      s = "\xC7\xE0\xEB\xE8\xE2\xEA\xE0";  // "Заливка"
      s += kCrLf;
      return s;
    case kDogStrokeU:
      s = "\xD8\xF2\xF0\xE8\xF5\xEE\xE2\xEA\xE0 \xEF\xEE \xEE\xE1\xF0\xE0\xE7\xF6\xF3";
      s += kCrLf;
      return s;
    case kDogHatch:
      s = "\xD8\xF2\xF0\xE8\xF5\xEE\xE2\xEA\xE0";  // "Штриховка"
      s += kCrLf;
      s += "\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + r.PointAt(10, 16);  // "Точка вставки: "
      s += kCrLf;
      s += "\xD3\xE3\xEE\xEB: " + r.Number(22);  // "Угол: "
      s += kCrLf;
      s += "\xD8\xE0\xE3: " + r.Number(28);  // "Шаг: "
      return s;
    case kDogModel: {
      s = "\xCC\xEE\xE4\xE5\xEB\xFC";  // "Модель"
      const std::string name = ansi(3);
      if (!name.empty()) s += std::string(kCrLf) + "\xC8\xEC\xFF: " + name;  // "Имя: "
      return s;
    }
    case kDogBitmap: {
      s = "\xD0\xE0\xF1\xF2\xF0";  // "Растр"
      s += kCrLf;
      s += "\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + r.PointAt(8, 14);  // "Точка вставки: "
      const std::string name = ansi(34);
      if (!name.empty()) s += std::string(kCrLf) + "\xC8\xEC\xFF \xF4\xE0\xE9\xEB\xE0: " + name;
      return s;
    }
    default:
      return {};
  }
}

}  // namespace

std::string DogInfoNumber(double x, std::string_view thousands) {
  // Room for the largest double: 309 integer digits, a sign, the point and three decimals.
  // to_chars writes "." whatever the locale is.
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
  // A separator follows a digit when the count of integer digits still to come is a multiple of
  // three, but not after the last one. With a space as separator 1234567.5 becomes "1 234 567.5".
  // The sign was copied before, so it does not count as a digit.
  for (size_t k = i; k < intEnd; ++k) {
    s += digits[k];
    const size_t left = intEnd - k - 1;
    if (left > 0 && left % 3 == 0) s += thousands;
  }
  // The fraction is always present here, so dropping zeros stops at the point at the latest:
  // 100.000 becomes "100." and then "100", keeping the zeros of the integer part.
  s += digits.substr(intEnd);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s.empty() ? "0" : s;
}

std::string DogInfoAngle(double radians) {
  int16_t d = 0, m = 0, sec = 0;
  Real48 degrees{};
  // An angle that does not fit a Real48 is shown as zero degrees.
  if (!Real48TryEncode(radians * 180 / std::numbers::pi, degrees)) return "0\xB0";  // "0°"
  DegToDMS(degrees, d, m, sec);
  std::string s = std::to_string(d) + "\xB0";  // "°"
  // Zero minutes are written when seconds follow, unlike in AngularValue, which leaves them out.
  if (m > 0 || sec > 0) s += std::to_string(m) + "'";
  if (sec > 0) s += std::to_string(sec) + "\"";
  return s;
}

std::string DogRecordInfo(int32_t page, int32_t offset, std::string_view thousands) {
  std::string out;
  // Reading the segment header and stepping to the record both move the store, so the position is
  // saved before either and restored after the catch, on success and failure alike.
  const TDogSavedPosition saved = DogSavePositionState();
  try {
    TRecordBytes r;
    r.Thousands = thousands;
    // The base must be taken out of Dog.Page before the step to the record, which can bring
    // another page into it.
    if (DogReadPage(Dog.Segment) && Dog.Page[0] == kDogSegment) {
      r.Base[0] = Real48Decode(LoadUnaligned<Real48>(Dog.Page + offsetof(TDogSegmentHeader, BaseX)));
      r.Base[1] = Real48Decode(LoadUnaligned<Real48>(Dog.Page + offsetof(TDogSegmentHeader, BaseY)));
    }
    if (DogSetPointer(page, offset)) {
      const int length = DogRecordLength(Dog.Offset);
      if (length > 0) {
        std::memcpy(r.Bytes, DogRecordPtr(), static_cast<size_t>(length));
        out = Describe(r);
      }
    }
  } catch (...) {
    // Drops anything already built, so the caller gets a whole description or none.
    out.clear();
  }
  DogRestorePositionState(saved);
  return out;
}

}  // namespace kv

KV_EXPORT void qelGetObjInfo(kv::PLongStr* result, int32_t page, int32_t offset) {
  if (!result) return;
  kv::DogExportGuard([&] {
    const std::string text = kv::DogRecordInfo(page, offset, kv::platform::UserThousandsSeparator());
    kv::PLongStr made = kv::LongStrNew(text);
    // The local reference is released only after *result has been assigned; the other order could
    // free the string before it is handed over.
    kv::LongStrAssign(*result, made);
    kv::LongStrRelease(made);
  });
}
