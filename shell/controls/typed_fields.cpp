/*
 * Turns typed text into numbers and dates and back, and decides which texts a field may hold. The
 * readers return false and leave their result alone when a text does not convert, and the checks
 * are built on them. Each field's Init attaches a check for every change, a check for leaving, or
 * both. GetText and SetText convert between text and the bytes kept at the start of the shared
 * Value buffer, whose used length is ValueSize.
 */
#include "shell/controls/typed_fields.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "core/string_helpers.h"

namespace kv {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLatin(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Only spaces are skipped, not tabs. A text of nothing but blanks gives its full length, which the
// readers then treat as having no digits.
std::size_t SkipBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return i;
}

// The pieces of a date text between its dashes, a dash added at the end when missing.
std::vector<std::string_view> DatePieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '-') {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  // A closing dash adds no empty piece: "12-" gives just "12", so a date can be typed on after its
  // dash. "1--" does give an empty second piece, which the date checks refuse.
  if (start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

// By this rule 2000 is a leap year and 1900 is not.
bool IsLeap(std::int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Copies the value's bytes to the start of the buffer in the machine's own order and leaves the
// rest alone. Load must be called with the same type that was stored.
template <typename T>
void Store(std::array<std::uint8_t, 256>& buffer, T value) {
  std::memcpy(buffer.data(), &value, sizeof value);
}
template <typename T>
T Load(const std::array<std::uint8_t, 256>& buffer) {
  T value;
  std::memcpy(&value, buffer.data(), sizeof value);
  return value;
}

}  // namespace

// Reads optional blanks, a sign, a "$" or "0x" prefix and then digits up to the very end. "-0x10"
// sets negative, switches to base 16, gathers 16 and returns -16.
bool ReadWholeNumber(std::string_view text, std::int32_t& value) {
  std::size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A sign or prefix without digits is not a number.
  if (i >= text.size()) return false;
  std::int64_t n = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int d;
    if (IsDigit(c))
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    n = n * base + d;
    // Stopping here keeps n small enough that the next multiplication cannot overflow 64 bits,
    // however long the text is. The bound itself is let through because -2147483648 needs it;
    // without a minus sign it is refused below.
    if (n > 0x80000000LL) return false;
  }
  if (negative) n = -n;
  if (n > 0x7FFFFFFF || n < -0x80000000LL) return false;
  value = static_cast<std::int32_t>(n);
  return true;
}

bool ReadRealNumber(std::string_view text, double& value) {
  std::size_t i = SkipBlanks(text);
  std::string_view rest = text.substr(i);
  // std::from_chars accepts neither leading blanks nor a plus sign, so both are taken off before
  // it is called.
  if (!rest.empty() && rest[0] == '+') rest.remove_prefix(1);
  const std::size_t lead = !rest.empty() && rest[0] == '-' ? 1 : 0;
  // Only digits and a point start a number: no "inf" or "nan".
  if (rest.size() <= lead || !(IsDigit(rest[lead]) || rest[lead] == '.')) return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
  // The whole text must be used up: "1,5" stops at the comma and is refused, as is a number too
  // large for a double.
  if (ec != std::errc() || end != rest.data() + rest.size()) return false;
  value = v;
  return true;
}

// Runs on unfinished text, so an empty field and a lone "-" must pass or a negative number could
// never be started. The range lies within 16 bits, so a number that passes is stored unchanged by
// TKhiIntField.
bool WholeNumberAccepted(std::string_view text) {
  if (text.empty() || text == "-") return true;
  std::int32_t n = 0;
  return ReadWholeNumber(text, n) && n >= -32767 && n <= 32766;
}

bool RealNumberAccepted(std::string_view text) {
  // These beginnings are not numbers yet, but refusing them would make "-5" or ".5" impossible to
  // type.
  if (text.empty() || text == "-" || text == ".") return true;
  double x = 0;
  return ReadRealNumber(text, x) && x >= -1.7e37 && x <= 1.7e38;
}

// Checks the form only: at most two dashes and a number in each piece. Ranges wait for
// FullDateAccepted, because a half-typed year such as "20" says nothing yet about the final date.
bool PartialDateAccepted(std::string_view text) {
  if (text.empty()) return true;
  if (std::count(text.begin(), text.end(), '-') >= 3) return false;
  for (std::string_view piece : DatePieces(text)) {
    std::int32_t n = 0;
    if (!ReadWholeNumber(piece, n)) return false;
  }
  return true;
}

bool FullDateAccepted(std::string_view text) {
  if (text.empty()) return true;
  const std::vector<std::string_view> pieces = DatePieces(text);
  if (pieces.size() > 3) return false;
  std::int32_t v[3] = {0, 0, 0};
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (!ReadWholeNumber(pieces[i], v[i])) return false;
  if (pieces.size() < 3) return false;
  const std::int32_t day = v[0], month = v[1];
  std::int32_t year = v[2];
  if (day < 1 || day > 31 || month < 1 || month > 12) return false;
  // February is given 29 days here; the last line takes the extra day away once the year is known.
  static const std::int32_t kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day > kDays[month - 1]) return false;
  // Years 0 to 127 count from 1900, so 27 means 1927 and 100 means 2000. Anything from 128 to 1899
  // is refused.
  if (year >= 0 && year <= 127)
    year += 1900;
  else if (year < 1900)
    return false;
  // 2027 is 1900 + 127, the last year that fits the seven bits PackDate has for it.
  if (year > 2027) return false;
  return !(month == 2 && !IsLeap(year) && day > 28);
}

bool NameAccepted(std::string_view text) {
  if (text.empty()) return true;
  const char c = text[0];
  // Only the first character is tested. The cast is needed because a plain char may be signed, and
  // a byte such as C0 would then be negative and never exceed 191.
  return IsLatin(c) || static_cast<unsigned char>(c) > 191;
}

bool FileNameAccepted(std::string_view text) {
  // Every character is held to the rules, wherever it was typed.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsLatin(c) || std::strchr("!#$%'()*-@\\_{}", c) != nullptr) continue;
    if (c == '\0') return false;
    if (IsDigit(c)) {
      if (i == 0) return false;
      continue;
    }
    if (c == '.' || c == ':') {
      // A point and a colon may each appear once and not at the start: "a.b" passes, "a.b." and
      // "c::" do not.
      if (i == 0 || text.substr(0, i).find(c) != std::string_view::npos) return false;
      continue;
    }
    return false;
  }
  return true;
}

// Packs the day into the low five bits, the month into the next four and the year into the top
// seven. Only the fit of each piece is tested; whether the day exists in its month is for
// FullDateAccepted to decide. An empty text becomes 0, which DateText shows as empty again.
bool PackDate(std::string_view text, std::uint16_t& date) {
  if (text.empty()) {
    date = 0;
    return true;
  }
  const std::size_t d1 = text.find('-');
  if (d1 == std::string_view::npos) return false;
  const std::size_t d2 = text.find('-', d1 + 1);
  if (d2 == std::string_view::npos) return false;
  std::int32_t day = 0, month = 0, year = 0;
  if (!ReadWholeNumber(text.substr(0, d1), day) || !ReadWholeNumber(text.substr(d1 + 1, d2 - d1 - 1), month) ||
      !ReadWholeNumber(text.substr(d2 + 1), year))
    return false;
  // Short years are already counted from 1900. 2000 becomes 100, while 2030 becomes 130 and is
  // refused below.
  const std::int32_t field = year < 128 ? year : year - 1900;
  // A piece that does not fit its bits would read back as another date.
  if (day < 0 || day > 31 || month < 0 || month > 15 || field < 0 || field > 127) return false;
  date = static_cast<std::uint16_t>(day + month * 32 + field * 512);
  return true;
}

std::string DateText(std::uint16_t date) {
  // The low byte holds the day and the lower part of the month, so a date with a day of 1 or more
  // never stops here.
  if ((date & 0xFF) == 0) return {};
  char buffer[16];
  // For 51397 this gives day 5, month 6 and 1900 + 100, written as "05-06-2000".
  const int day = date & 31, month = (date >> 5) & 15, year = 1900 + (date >> 9);
  auto two = [](char* p, int v) {
    p[0] = static_cast<char>('0' + v / 10 % 10);
    p[1] = static_cast<char>('0' + v % 10);
  };
  two(buffer, day);
  buffer[2] = '-';
  two(buffer + 3, month);
  buffer[5] = '-';
  two(buffer + 6, year / 100);
  two(buffer + 8, year % 100);
  return std::string(buffer, 10);
}

// These wrappers give the text checks the signature that AcceptCheck and ExitCheck expect; they
// look only at the editor's current text.
bool WholeNumberCheck(TKhiObject*, TKhiLineEditor& e) { return WholeNumberAccepted(e.Text); }
bool RealNumberCheck(TKhiObject*, TKhiLineEditor& e) { return RealNumberAccepted(e.Text); }
bool PartialDateCheck(TKhiObject*, TKhiLineEditor& e) { return PartialDateAccepted(e.Text); }
bool FullDateCheck(TKhiObject*, TKhiLineEditor& e) { return FullDateAccepted(e.Text); }
bool NameCheck(TKhiObject*, TKhiLineEditor& e) { return NameAccepted(e.Text); }
bool FileNameCheck(TKhiObject*, TKhiLineEditor& e) { return FileNameAccepted(e.Text); }

// --- INPINT ---

std::int32_t TKhiIntField::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiInputField::Init(window, params) != 0) return -1;
  TypeCode = 102;
  ValueSize = 2;
  AcceptCheck = WholeNumberCheck;
  return 0;
}

std::int16_t TKhiIntField::Number() const { return Load<std::int16_t>(Value); }

// Zero shows as an empty field, and SetText turns an empty text back into zero, so the two agree.
std::string TKhiIntField::GetText() const {
  const std::int16_t n = Number();
  return n == 0 ? std::string() : std::to_string(n);
}

bool TKhiIntField::SetText(std::string_view text) {
  std::int32_t n = 0;
  if (!text.empty() && !ReadWholeNumber(text, n)) return false;
  // Only the low 16 bits are kept, so "$FFFF" is stored as -1.
  Store(Value, static_cast<std::int16_t>(static_cast<std::uint16_t>(n & 0xFFFF)));
  return true;
}

// --- INPREAL ---

std::int32_t TKhiRealField::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiInputField::Init(window, params) != 0) return -1;
  TypeCode = 103;
  ValueSize = 8;
  AcceptCheck = RealNumberCheck;
  return 0;
}

double TKhiRealField::Number() const { return Load<double>(Value); }

// The text is limited to 80 characters.
std::string TKhiRealField::GetText() const { return FloatToShortText(Number()).substr(0, 80); }

bool TKhiRealField::SetText(std::string_view text) {
  double x = 0;
  // An emptied field holds 0.
  if (!text.empty() && !ReadRealNumber(text, x)) return false;
  Store(Value, x);
  return true;
}

// --- INPDATE ---

std::int32_t TKhiDateField::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiInputField::Init(window, params) != 0) return -1;
  TypeCode = 104;
  ValueSize = 2;
  // Two checks are needed: the loose one lets the date grow key by key, and the strict one keeps
  // the user in the field until it is whole.
  AcceptCheck = PartialDateCheck;
  ExitCheck = FullDateCheck;
  return 0;
}

std::uint16_t TKhiDateField::Date() const { return Load<std::uint16_t>(Value); }

std::string TKhiDateField::GetText() const { return DateText(Date()); }

bool TKhiDateField::SetText(std::string_view text) {
  std::uint16_t date = 0;
  // Returning before Store keeps the earlier date when the text cannot be packed.
  if (!PackDate(text, date)) return false;
  Store(Value, date);
  return true;
}

// --- INPNAME ---

std::int32_t TKhiNameField::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiInputField::Init(window, params) != 0) return -1;
  TypeCode = 104;
  // Only leaving is checked, so a wrong first character can be typed and then corrected. ValueSize
  // is not changed here, unlike in the other fields.
  ExitCheck = NameCheck;
  return 0;
}

}  // namespace kv
