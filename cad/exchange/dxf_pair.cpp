/*
 * Splits DXF bytes into lines and turns each two of them into a group code and a typed value. The
 * constructor or FromBytes supplies the bytes, NextLine walks them with one shared position, and
 * ReadPair parses the code, asks DxfCodeKind for the value's type and fills the matching public
 * field. PushBack makes the next read hand out the same pair once more.
 */
#include "cad/exchange/dxf_pair.h"

#include <cerrno>
#include <cmath>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kv::cad {

int DxfCodeKind(int32_t c) {
  if ((c >= 0 && c <= 9) || c == 100 || c == 102 || c == 105 || (c >= 300 && c <= 369) || (c >= 999 && c <= 1009))
    return kDxfString;
  if ((c >= 10 && c <= 59) || (c >= 140 && c <= 147) || (c >= 210 && c <= 230) || (c >= 1010 && c <= 1059))
    return kDxfReal;
  if ((c >= 60 && c <= 79) || (c >= 90 && c <= 99) || (c >= 170 && c <= 175) || (c >= 280 && c <= 289) ||
      (c >= 1060 && c <= 1071))
    return kDxfInt;
  return -1;
}

// Compared as unsigned, since bytes above 127 would be negative in a signed char and letters of a
// single-byte text would be cut off. This also removes the CR that NextLine leaves.
std::string_view DxfTrim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

namespace {

// A whole text as an integer, a sign allowed in front.
bool ParseInt(std::string_view s, int32_t& value) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseReal(std::string_view s, double& value) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  // from_chars accepts "inf" and "nan", hence the test for a finite value.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(value);
}

// The leading digits of a text, as far as they go; 0 when there are none.
int32_t LeadingInt(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int32_t value = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  // "12.5" gives 12; a number too large for 32 bits gives 0, like a text without digits.
  return r.ec == std::errc() ? value : 0;
}

}  // namespace

TPair::TPair(const std::string& fileName) : FileName(fileName) {
  // A mapping costs no copy of the file and no fresh memory for it.
  if (const int error = map_.Open(fileName)) throw std::system_error(error, std::generic_category(), fileName);
  if (map_.Mapped()) return;
  std::ifstream in(fileName, std::ios::binary);
  // A stream need not set errno, so ENOENT stands in when it is 0.
  if (!in) throw std::system_error(errno ? errno : ENOENT, std::generic_category(), fileName);
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::system_error(EIO, std::generic_category(), fileName);
}

TPair TPair::FromBytes(std::string bytes) {
  TPair p;
  p.bytes_ = std::move(bytes);
  return p;
}

std::string_view TPair::NextLine() {
  const std::string_view data = Data();
  if (pos_ >= data.size()) return {};
  const size_t end = data.find('\n', pos_);
  const size_t stop = end == std::string::npos ? data.size() : end;
  // The view points into the file's bytes and copies nothing; ReadPair copies what must outlast
  // them.
  std::string_view line(data.data() + pos_, stop - pos_);
  pos_ = end == std::string::npos ? data.size() : end + 1;
  return line;
}

void TPair::Fail(const char* message) const { throw EDXFImportError(message + LineText()); }

void TPair::ReadPair() {
  if (PushedBack) {
    PushedBack = false;
    return;
  }
  const std::string_view codeLine = DxfTrim(NextLine());
  LineNo += 2;
  CodeText.assign(codeLine.substr(0, 9));
  // Past the end the code line is empty and fails here, which ends the tree reader's loops on a
  // file cut short.
  if (!ParseInt(codeLine, Code)) Fail("Invalid GroupCode at line: ");
  const std::string_view value = DxfTrim(NextLine());
  switch (DxfCodeKind(Code)) {
    case kDxfString:
      Kind = kDxfString;
      StrValue.assign(value);
      break;
    case kDxfReal:
      Kind = kDxfReal;
      if (!ParseReal(value, RealValue)) Fail("Invalid real number at line: ");
      break;
    case kDxfInt:
      Kind = kDxfInt;
      IntValue = LeadingInt(value);
      break;
    default:
      break;  // read and not converted: the previous pair's kind and values stay
  }
}

}  // namespace kv::cad
