/*
 * Cuts the text of a class description into tokens. OpenText splits the text into lines and
 * rewinds; each NextToken call then skips blanks and comments and leaves one token in the public
 * fields, which the next call overwrites. Words and symbols are looked up in one dictionary shared
 * by all lexers, numbers and literals are read directly. Problems become lines in the caller's
 * error list, and reading goes on past them, so one pass can list many. OpenText reads no token
 * itself, so a NextToken call must follow it.
 */
#include "runtime/model/class_description_lexer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/short_string.h"
#include "platform/ansi_text.h"

namespace kv {

namespace {

// The key stands at the front and the code follows without padding, which gives the 11 bytes
// checked below. Lookup copies an item out whole, so both fields must stay plain bytes.
struct DicItem {
  TShortStr<9> Key;
  uint8_t Code;
};
static_assert(sizeof(DicItem) == 11);

// Keys must be upper case and at most nine characters, because Lookup is given upper-cased words
// and turns longer ones away. Word codes start at kKwClass and symbol codes lie below it; ReadWord
// depends on that split.
const struct {
  const char* text;
  uint8_t code;
} kWords[] = {
    {"+", kTokPlus},         {"-", kTokMinus},        {"*", kTokStar},
    {"/", kTokSlash},        {"^", kTokCaret},        {"=", kTokEqual},
    {"(", kTokLParen},       {")", kTokRParen},       {"[", kTokLBracket},
    {"]", kTokRBracket},     {"..", kTokRange},       {"//", kTokComment},
    {".", kTokPoint},        {",", kTokComma},        {";", kTokSemicolon},
    {":", kTokColon},        {"CLASS", kKwClass},     {"END", kKwEnd},
    {"PROPERTY", kKwProperty}, {"OBJECT", kKwObject}, {"METHOD", kKwMethod},
    {"READONLY", kKwReadOnly}, {"IN", kKwIn},         {"IMPORT", kKwImport},
    {"EXPORT", kKwExport},   {"IMPEX", kKwImpex},     {"INTER", kKwInter},
    {"GET", kKwGet},         {"PUT", kKwPut},         {"GROUP", kKwGroup},
    {"INTEGER", kKwInteger}, {"REAL", kKwReal},       {"STRING", kKwString},
    {"BOOLEAN", kKwBoolean}, {"CHAR", kKwChar},       {"SET", kKwSet},
    {"RECORD", kKwRecord},   {"ARRAY", kKwArray},     {"OF", kKwOf},
    {"TRUE", kKwTrue},       {"FALSE", kKwFalse},     {"POINT", kKwPoint},
    {"PROFILE", kKwProfile}, {"GRSEGM", kKwGrsegm},   {"BASE", kKwBase},
};

// Entry n - 1 is message n, so the order must follow the numbers in classmsg. The size is fixed:
// dropping a text would still compile, but leave a null pointer at the end.
const char* const kMessages[31] = {
      "\xCD\xE5\xE4\xEE\xEF\xF3\xF1\xF2\xE8\xEC\xFB\xE9 \xF1\xE8\xEC\xE2\xEE\xEB",  // 1 Недопустимый символ
      "\xCD\xE5\xF2 \xE7\xE0\xEA\xF0\xFB\xE2\xE0\xFE\xF9\xE5\xE9 \xEA\xE0\xE2\xFB\xF7\xEA\xE8",  // 2 Нет закрывающей кавычки
      "\xCD\xE5\xE4\xEE\xEF\xF3\xF1\xF2\xE8\xEC\xFB\xE9 \xF4\xEE\xF0\xEC\xE0\xF2 \xF7\xE8\xF1\xEB\xE0",  // 3 Недопустимый формат числа
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \"=\"",  // 4 Ожидалось "="
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \xE7\xED\xE0\xF7\xE5\xED\xE8\xE5 \xEA\xEE\xED\xF1\xF2\xE0\xED\xF2\xFB",  // 5 Ожидалось значение константы
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \xE8\xEC\xFF \xEA\xEB\xE0\xF1\xF1\xE0",  // 6 Ожидалось имя класса
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \";\"",  // 7 Ожидалось ";"
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \",\" \xE8\xEB\xE8 \";\"",  // 8 Ожидалось "," или ";"
      "\xCD\xE5\xEE\xE6\xE8\xE4\xE0\xED\xED\xFB\xE9 \xEA\xEE\xED\xE5\xF6 \xF4\xE0\xE9\xEB\xE0",  // 9 Неожиданный конец файла
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \"CLASS\"",  // 10 Ожидалось "CLASS"
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \")\"",  // 11 Ожидалось ")"
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \":\"",  // 12 Ожидалось ":"
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \"ReadOnly\"",  // 13 Ожидалось "ReadOnly"
      "\xCE\xE6\xE8\xE4\xE0\xEB\xF1\xFF \xE8\xE4\xE5\xED\xF2\xE8\xF4\xE8\xEA\xE0\xF2\xEE\xF0 \xF2\xE8\xEF\xE0",  // 14 Ожидался идентификатор типа
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \"OF\"",  // 15 Ожидалось "OF"
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \xE7\xED\xE0\xF7\xE5\xED\xE8\xE5 \xF1\xE2\xEE\xE9\xF1\xF2\xE2\xE0",  // 16 Ожидалось значение свойства
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \xE8\xEC\xFF \xEF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xFB GET",  // 17 Ожидалось имя процедуры GET
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \xE8\xEC\xFF \xEF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xFB PUT",  // 18 Ожидалось имя процедуры PUT
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \xF6\xE5\xEB\xEE\xE5 \xF7\xE8\xF1\xEB\xEE",  // 19 Ожидалось целое число
      "\xCE\xE6\xE8\xE4\xE0\xEB\xE0\xF1\xFC \xEB\xE8\xF2\xE5\xF0\xED\xE0\xFF \xF1\xF2\xF0\xEE\xEA\xE0",  // 20 Ожидалась литерная строка
      "\xCD\xE5\xF2 \xF4\xE0\xE9\xEB\xE0 \xEE\xEF\xE8\xF1\xE0\xED\xE8\xFF \xEA\xEB\xE0\xF1\xF1\xE0",  // 21 Нет файла описания класса
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \xE8\xEC\xFF \xF4\xE0\xE9\xEB\xE0 \xEE\xEF\xE8\xF1\xE0\xED\xE8\xFF \xEA\xEB\xE0\xF1\xF1\xE0",  // 22 Ожидалось имя файла описания класса
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \xE8\xEC\xFF \xF4\xE0\xE9\xEB\xE0 \xEC\xE5\xF2\xEE\xE4\xE0",  // 23 Ожидалось имя файла метода
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \xE8\xEC\xFF \xF1\xE2\xEE\xE9\xF1\xF2\xE2\xE0",  // 24 Ожидалось имя свойства
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \"(\"",  // 25 Ожидалось "("
      "\xD0\xE5\xEA\xF3\xF0\xF1\xE8\xE2\xED\xE0\xFF \xF1\xF1\xFB\xEB\xEA\xE0 \xE2 \xE4\xE5\xF0\xE5\xE2\xE5 \xEC\xEE\xE4\xE5\xEB\xE8",  // 26 Рекурсивная ссылка в дереве модели
      "C\xEE\xE2\xEF\xE0\xE4\xE5\xED\xE8\xE5 \xE8\xEC\xE5\xED\xE8 \xEE\xE1\xFA\xE5\xEA\xF2\xE0",  // 27 Cовпадение имени объекта
      "\xCD\xE5 \xF3\xEA\xE0\xE7\xE0\xED \xF0\xE0\xE7\xEC\xE5\xF0 \xEC\xE0\xF1\xF1\xE8\xE2\xE0 \xE4\xEB\xFF RECORD",  // 28 Не указан размер массива для RECORD
      "\xCE\xE6\xE8\xE4\xE0\xEB\xEE\xF1\xFC \",\"",  // 29 Ожидалось ","
      "\xD1\xEB\xE8\xF8\xEA\xEE\xEC \xE3\xEB\xF3\xE1\xEE\xEA\xE0\xFF \xE2\xEB\xEE\xE6\xE5\xED\xED\xEE\xF1\xF2\xFC \xE7\xE0\xEF\xE8\xF1\xE5\xE9",  // 30 Слишком глубокая вложенность записей
      "\xD1\xEB\xE8\xF8\xEA\xEE\xEC \xE1\xEE\xEB\xFC\xF8\xEE\xE9 \xF0\xE0\xE7\xEC\xE5\xF0 \xE7\xE0\xEF\xE8\xF1\xE8",  // 31 Слишком большой размер записи
};

// Bytes from 192 up are the letters А to я of Windows-1251. The cast matters where char is signed,
// since these bytes would otherwise compare as negative.
bool IsLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || u >= 192;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const char* ClassMessageText(int n) { return n >= 1 && n <= 31 ? kMessages[n - 1] : ""; }

TKavroDic::TKavroDic() : entries_(sizeof(DicItem), 64, 16, sizeof(TShortStr<9>), 0) {
  for (const auto& w : kWords) {
    DicItem item;
    item.Key = w.text;
    item.Code = w.code;
    entries_.Add(&item);
  }
}

// Returns 0 for an unknown text, which is unambiguous because no entry has that code. The length
// is checked before the nine-character key is built: a ten-letter word such as PROPERTIES gives 0
// without a search.
uint8_t TKavroDic::Lookup(std::string_view upper) const {
  if (upper.empty() || upper.size() > 9) return 0;
  TShortStr<9> key(upper);
  int32_t index = 0;
  if (!entries_.Find(&key, index)) return 0;
  DicItem item;
  // Items lie 11 bytes apart, so item 2 starts at byte 22; copying avoids reading through a
  // pointer that may be misaligned.
  std::memcpy(&item, entries_.Data + static_cast<int64_t>(index) * entries_.ItemSize, sizeof item);
  return item.Code;
}

namespace {
// Built on first use and then only read, so every lexer can share it.
const TKavroDic& Dictionary() {
  static const TKavroDic dic;
  return dic;
}
}  // namespace

TAnalizator::TAnalizator(std::vector<std::string>& errors) : Errors(errors) {}

// Lines are stored without CR LF or LF: "A\r\nB" becomes "A" and "B". A line end at the very end
// adds no empty line, and an empty text gives no lines, so the first token is kTokEnd. The error
// list and ErrorCount are not cleared, so they add up over several texts.
void TAnalizator::OpenText(std::string_view fileName, std::string_view text) {
  Reset();
  FileName = std::string(fileName);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      if (start < text.size()) lines_.emplace_back(text.substr(start));
      break;
    }
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    start = end + 1;
  }
  open_ = true;
}

// Drops the text and the position but keeps FileName, the messages and their count. With open_
// false, later messages carry no file or position.
void TAnalizator::Reset() {
  lines_.clear();
  line_ = col_ = 0;
  open_ = false;
  Token = kTokEnd;
  TokenText.clear();
}

// Supplies the line end that OpenText removed, also after the last line, so a word cannot run on
// into the next line. '\0' means that no lines are left.
char TAnalizator::Peek() const {
  if (line_ >= lines_.size()) return '\0';
  const std::string& l = lines_[line_];
  return col_ < l.size() ? l[col_] : '\n';
}

// Does not look into the next line: at a line's end it gives '\n', so a two-character symbol must
// stand on one line.
char TAnalizator::PeekNext() const {
  if (line_ >= lines_.size()) return '\0';
  const std::string& l = lines_[line_];
  return col_ + 1 < l.size() ? l[col_ + 1] : '\n';
}

void TAnalizator::Advance() {
  if (line_ >= lines_.size()) return;
  if (col_ < lines_[line_].size()) {
    ++col_;
  } else {
    ++line_;
    col_ = 0;
  }
}

// The position is where the current token starts, not where reading stopped, so an unclosed quote
// or brace is reported at its opening. Warnings are listed but leave ErrorCount alone.
void TAnalizator::Report(bool error, int n) {
  // "   [Ошибка] " / "   [Предупреждение] "
  std::string line = error ? "   [\xCE\xF8\xE8\xE1\xEA\xE0] "
                           : "   [\xCF\xF0\xE5\xE4\xF3\xEF\xF0\xE5\xE6\xE4\xE5\xED\xE8\xE5] ";
  if (open_ && !FileName.empty())
    line += FileName + "(" + std::to_string(TokenLine) + ":" + std::to_string(TokenColumn) + "): ";
  line += ClassMessageText(n);
  Errors.push_back(std::move(line));
  if (error) ++ErrorCount;
}

void TAnalizator::Error(int n) { Report(true, n); }
void TAnalizator::Warning(int n) { Report(false, n); }

// Takes the first character unchecked, so the caller must stand on a digit or a minus. Without a
// point the text is tried as an integer first and falls back to a real: 3000000000 does not fit 32
// bits and becomes a real, as does 1E3. IntValue has meaning only when Token is kTokInteger.
void TAnalizator::ReadNumber() {
  std::string t;
  t += Peek();
  Advance();
  bool point = false;
  while (true) {
    const char c = Peek();
    if (IsDigit(c) || c == 'E') {
      t += c;
    } else if (c == '.') {
      point = true;
      t += c;
    } else if (c == '-' && t.back() == 'E') {
      t += c;
    } else {
      break;
    }
    Advance();
  }
  TokenText = t;
  const char* b = t.data();
  const char* e = t.data() + t.size();
  if (!point) {
    auto r = std::from_chars(b, e, IntValue);
    // The whole text must be used up; for 1E3 the integer conversion stops at the E after reading
    // 1, and only this test rejects it.
    if (r.ec == std::errc() && r.ptr == e) {
      Token = kTokInteger;
      // Lets a caller that wants a real accept an integer token without converting it.
      RealValue = IntValue;
      return;
    }
  }
  Token = kTokReal;
  std::string lower = t;
  for (char& c : lower)
    if (c == 'E') c = 'e';
  auto r = std::from_chars(lower.data(), lower.data() + lower.size(), RealValue);
  // A lone minus or 1.2.3 ends here. The token stays a real of value 0, so parsing can go on after
  // the error.
  if (r.ec != std::errc() || r.ptr != lower.data() + lower.size() || !std::isfinite(RealValue)) {
    RealValue = 0;
    Error(classmsg::BadNumber);
  }
}

// A "$" is taken only as the last character and ends the word: A$B gives A$ and then B. TokenText
// keeps the case as written; only the dictionary search ignores it.
void TAnalizator::ReadWord() {
  std::string t;
  while (IsLetter(Peek()) || IsDigit(Peek())) {
    t += Peek();
    Advance();
  }
  if (Peek() == '$') {
    t += '$';
    Advance();
  }
  TokenText = t;
  const uint8_t code = Dictionary().Lookup(platform::AnsiUpperCase(t));
  // A word missing from the dictionary has code 0 and so becomes an identifier.
  Token = code >= kKwClass ? code : static_cast<uint8_t>(kTokIdent);
  if (code == kKwTrue || code == kKwFalse) BoolValue = code == kKwTrue;
}

void TAnalizator::NextToken() {
  TokenText.clear();
  StrValue.clear();
  while (true) {
    // Separators and comments.
    char c = Peek();
    if (c == ' ' || c == '\n') {
      Advance();
      continue;
    }
    // Taken again on each round, after blanks, so it marks the token or comment that starts here.
    // Both numbers count from 1.
    TokenLine = static_cast<int32_t>(line_ + 1);
    TokenColumn = static_cast<int32_t>(col_ + 1);
    if (c == '\0') {
      Token = kTokEnd;
      return;
    }
    // Brace comments may span lines but do not nest: the first "}" ends them.
    if (c == '{') {
      while (Peek() != '}' && Peek() != '\0') Advance();
      if (Peek() == '\0') {
        Error(classmsg::UnexpectedEndOfFile);
        Token = kTokEnd;
        return;
      }
      Advance();
      continue;
    }
    // Must come before the symbol pairs below, or "//" would be returned as a token of its own.
    if (c == '/' && PeekNext() == '/') {
      ++line_;
      col_ = 0;
      continue;
    }
    // The literal ends at the quote kind that opened it, so the other kind may stand inside. There
    // are no escapes, and the closing quote must be on the same line.
    if (c == '\'' || c == '"') {
      Advance();
      std::string s;
      while (Peek() != c && Peek() != '\n' && Peek() != '\0') {
        s += Peek();
        Advance();
      }
      // Reading has stopped at the line end, so the next token comes from the following line.
      if (Peek() != c) {
        Error(classmsg::UnclosedQuote);
        Token = kTokInvalid;
        return;
      }
      Advance();
      Token = kTokString;
      StrValue = s;
      TokenText = s;
      return;
    }
    // A minus belongs to the number, so -5 arrives as one integer token.
    if (IsDigit(c) || c == '-') {
      ReadNumber();
      return;
    }
    if (IsLetter(c)) {
      ReadWord();
      return;
    }
    // Symbols; a pair after . / : < > when the next character is in '.'..'/' or '='.
    const char n = PeekNext();
    // strchr would also match '\0', but that case has returned above. A pair missing from the
    // dictionary, such as ":=", costs one error and both characters are skipped.
    if (std::strchr("./:<>", c) && (n == '.' || n == '/' || n == '=')) {
      const std::string pair{c, n};
      const uint8_t code = Dictionary().Lookup(pair);
      Advance();
      Advance();
      if (code) {
        Token = code;
        TokenText = pair;
        return;
      }
      Error(classmsg::BadCharacter);
      continue;
    }
    const uint8_t code = Dictionary().Lookup(std::string_view(&c, 1));
    Advance();
    if (code) {
      Token = code;
      TokenText = std::string(1, c);
      return;
    }
    Error(classmsg::BadCharacter);  // the character is skipped
  }
}

}  // namespace kv
