#include "drafting/element_parts.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

#include "core/real48.h"
#include "platform/codepage.h"

namespace kv::drafting {

namespace {

// Reads fields of one record, each checked against its size.
class TRecordReader {
 public:
  TRecordReader(const uint8_t* record, size_t size) : record_(record), size_(size) {}
  // A length-prefixed string; `capacity` is the field's own length where the record says it.
  std::optional<std::string> String(size_t at, size_t capacity = 255) const {
    if (at >= size_) return std::nullopt;
    const size_t length = record_[at];
    if (length > capacity || length > size_ - at - 1) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(record_ + at + 1), length);
  }
  std::optional<double> Real(size_t at) const {
    if (at + sizeof(Real48) > size_) return std::nullopt;
    Real48 r;
    std::memcpy(r.bytes, record_ + at, sizeof r.bytes);
    return Real48Decode(r);
  }
  std::optional<int> Int16(size_t at) const {
    if (at + 2 > size_) return std::nullopt;
    return static_cast<int16_t>(record_[at] | record_[at + 1] << 8);
  }
  std::optional<int> Byte(size_t at) const {
    if (at >= size_) return std::nullopt;
    return record_[at];
  }

 private:
  const uint8_t* record_;
  size_t size_;
};

std::string IntText(int v) {
  char buf[16];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// Collects the parts; the first field out of the record spoils the whole split.
class TParts {
 public:
  explicit TParts(const TRecordReader& r) : r_(r) {}
  void Text(const char* captionUtf8, size_t at, size_t capacity = 255) {
    if (auto v = r_.String(at, capacity)) Add(captionUtf8, *v, "", false);
    else failed_ = true;
  }
  void Real(const char* captionUtf8, size_t at, int decimals, const char* suffix, bool marked) {
    if (auto v = r_.Real(at)) Add(captionUtf8, PartNumberText(*v, decimals), suffix, marked);
    else failed_ = true;
  }
  void Int(const char* captionUtf8, size_t at, const char* suffixUtf8, bool marked) {
    if (auto v = r_.Int16(at)) Add(captionUtf8, IntText(*v), suffixUtf8, marked);
    else failed_ = true;
  }
  std::optional<int> Byte(size_t at) {
    auto b = r_.Byte(at);
    if (!b) failed_ = true;
    return b;
  }
  std::vector<TElementPart> Take() { return failed_ ? std::vector<TElementPart>{} : std::move(parts_); }

 private:
  void Add(const char* captionUtf8, std::string value, const char* suffixUtf8, bool marked) {
    const bool blank = value.find_first_not_of(' ') == std::string::npos;
    const bool checked = marked || (value != "0" && !blank);
    parts_.push_back({platform::FromUtf8(captionUtf8), std::move(value),
                      platform::AnsiToOem(platform::FromUtf8(suffixUtf8)), checked});
  }
  const TRecordReader& r_;
  std::vector<TElementPart> parts_;
  bool failed_ = false;
};

// Linear and radial dimensions: text before, value, deviations, text after.
void DimensionParts(TParts& p, size_t before, size_t value, size_t decimals, size_t upper, size_t lower,
                    size_t after) {
  p.Text("Текст перед значением размера", before);
  if (auto d = p.Byte(decimals)) p.Real("Значение размера", value, *d, "", true);
  p.Real("Верхнее отклонение", upper, 4, ";", false);
  p.Real("Нижнее отклонение", lower, 4, ";", false);
  p.Text("Текст после значения размера", after);
}

constexpr const char* kTitleFields[14] = {
    "ФИО исполнителя 1", "ФИО исполнителя 2", "ФИО исполнителя 3", "ФИО исполнителя 4", "ФИО исполнителя 5",
    "ФИО исполнителя 6", "Номер листа",       "Количество листов", "Масса изделия",     "Масштаб",
    "Обозначение",       "Наименование",      "Материал",          "Наименование предприятия"};

}  // namespace

std::string PartNumberText(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  char buf[400];
  const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals).ptr;
  std::string text(buf, end);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

std::vector<TElementPart> SplitElement(const uint8_t* record, size_t size) {
  if (!record || size == 0) return {};
  const TRecordReader r(record, size);
  TParts p(r);
  switch (record[0]) {
    case 4: DimensionParts(p, 70, 22, 9, 28, 34, 111); break;
    case 5: DimensionParts(p, 41, 35, 10, 123, 129, 82); break;
    case 6:
      p.Text("Текст перед значением размера", 69);
      p.Int("Угол (°)", 57, "°", true);
      p.Int("Угол (')", 59, "'", false);
      p.Int("Угол (\")", 61, "\"", false);
      p.Text("Текст после значения размера", 110);
      break;
    case 7:
      for (size_t k = 0; k < 14; ++k) p.Text(kTitleFields[k], 53 + 41 * k, 40);
      break;
    case 9: p.Text("Текст", 24); break;
    case 10:
      if (auto n = p.Byte(9))
        for (int i = 1; i <= std::min(*n, 7); ++i) {
          const std::string caption = "Позиция " + IntText(i);
          p.Text(caption.c_str(), 35 + 5 * static_cast<size_t>(i - 1), 4);
        }
      break;
    case 13: p.Text("Шероховатость", 22); break;
    case 19: p.Text("Текст", 33); break;
    default: break;
  }
  return p.Take();
}

std::string ComposeParts(const std::vector<TElementPart>& parts) {
  std::string oem;
  for (const TElementPart& part : parts)
    if (part.Checked) oem += part.Value + part.Suffix;
  for (char& c : oem)
    if (static_cast<uint8_t>(c) == 0xDE) c = static_cast<char>(0x94);
  return platform::OemToAnsi(oem);
}

}  // namespace kv::drafting
