/*
 * Scans one line into tokens: SetLine stores the view and calls Next, which classifies the text at
 * run_ by its first character and leaves the token between start_ and run_. Words are upper-cased,
 * then sought in the structure table and after that through the lookup shared by all highlighters.
 * Callers read the token, call Next and stop at tkNull.
 */
#include "cad/base/syn_kavro_syn.h"

namespace kv::cad {
namespace {

constexpr std::string_view kSymbolChars = " #'()*+,-./:;<=>[]^{}";
// Full stop, blank, semicolon, comma, colon, apostrophe, plus, minus, slash, asterisk, equals,
// caret, parentheses, square brackets, braces, less, greater, hash, exclamation mark.
constexpr std::string_view kWordSeparators = ". ;,:'+-/*=^()[]{}<>#!";
static_assert(kWordSeparators.size() == 22);
constexpr std::string_view kStructWords[] = {"BEGIN", "END",   "SUB",   "SUBEND", "IF",
                                             "THEN",  "ELSE",  "FOR",   "TO",     "DO",
                                             "WHILE", "DO",    "REPEAT", "UNTIL", "JUMP"};

struct Lookup {
  TSynWordLookup code = nullptr;
  void* data = nullptr;
};
Lookup gLookup;

}  // namespace

void SynKavroSetWordLookup(TSynWordLookup code, void* data) { gLookup = {code, data}; }

// Clears the shared binding, so SynKavroSetWordLookup must be called after the last highlighter is
// built; until then words outside the structure table come out as tkUnknown.
TSynKavroSyn::TSynKavroSyn() { gLookup = {}; }

// The indexes are not token kinds: 4 gives the space attribute here, while tkNumber is 4.
TSynHighlighterAttributes* TSynKavroSyn::GetDefaultAttribute(int index) {
  switch (index) {
    case 0: return &CommentAttri;
    case 2: return &KeyAttri;
    case 4: return &SpaceAttri;
    default: return nullptr;
  }
}

void TSynKavroSyn::SetLine(std::string_view line, int lineNumber) {
  // The line counts up to its first NUL.
  const size_t nul = line.find('\0');
  line_ = nul == std::string_view::npos ? line : line.substr(0, nul);
  lineNumber_ = lineNumber;
  run_ = 0;
  Next();
}

void TSynKavroSyn::Next() {
  start_ = run_;
  if (run_ >= line_.size()) {
    kind_ = tkNull;
    // One past the end keeps further calls in this branch, and with start_ at the size GetToken
    // yields an empty view instead of throwing.
    run_ = line_.size() + 1;
    start_ = line_.size();
    return;
  }
  const char c = line_[run_];
  if (c == ' ') {
    kind_ = tkSpace;
    ++run_;
  } else if (kSymbolChars.find(c) != std::string_view::npos) {
    kind_ = tkSymbol;
    ++run_;
  } else if (c == '.' || (c >= '0' && c <= '9')) {
    kind_ = tkNumber;
    // Digits are taken one at a time, so "12" gives two number tokens; inside a word such as "A1"
    // they stay part of it.
    ++run_;
  } else if (c == '!') {
    kind_ = tkComment;
    run_ = line_.size();
  } else if (c == '"') {
    kind_ = tkString;
    // An unclosed string runs to the end of the line, since no state is carried to the next one.
    const size_t close = line_.find('"', run_ + 1);
    run_ = close == std::string_view::npos ? line_.size() : close + 1;
  } else {
    const std::string_view rest = line_.substr(run_);
    const int p = PosOfAnyChar(kWordSeparators, rest);
    // The position is 1-based: for "JUMP;" p is 5 and the word has 4 characters. With no separator
    // the word takes the rest, and the length is at least 1, so the scan always advances.
    const size_t len = p > 1 ? static_cast<size_t>(p - 1) : (p == 1 ? 1 : rest.size());
    const ShortString word(UpperCase866(rest.substr(0, len)));
    kind_ = IsStructWord(word) ? tkStruct : (IsKnownWord(word) ? tkKey : tkUnknown);
    run_ += len;
  }
}

TSynHighlighterAttributes* TSynKavroSyn::GetTokenAttribute() {
  switch (kind_) {
    case tkComment: return &CommentAttri;
    case tkKey: return &KeyAttri;
    case tkNumber: return &NumberAttri;
    case tkSpace: return &SpaceAttri;
    case tkString: return &StringAttri;
    case tkSymbol: return &SymbolAttri;
    case tkUnknown: return &UnknowAttri;
    case tkStruct: return &StructAttri;
    default: return nullptr;
  }
}

bool TSynKavroSyn::IsStructWord(const ShortString& word) {
  const std::string_view w(word.Chars, word.Length);
  for (std::string_view s : kStructWords)
    if (w == s) return true;
  return false;
}

bool TSynKavroSyn::IsKnownWord(const ShortString& word) {
  const Lookup l = gLookup;
  // Both halves must be bound; a null data pointer counts as no lookup.
  if (!l.code || !l.data) return false;
  // A lookup that fails counts as not knowing the word.
  try {
    return l.code(l.data, word);
  } catch (...) {
    return false;
  }
}

bool TSynKavroSyn::IsIdentChar(char c) {
  const auto b = static_cast<unsigned char>(c);
  return c == '$' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z') || b >= 0xC0;
}

std::string UpperCase866(std::string_view s) {
  std::string out(s);
  for (char& ch : out) {
    // Where char is signed, bytes from 0x80 up are negative and would miss the ranges below.
    const auto b = static_cast<unsigned char>(ch);
    // Lower case lies in two blocks with different distances: 0xA0 becomes 0x80, but 0xE0 becomes
    // 0x90. Other bytes pass unchanged, and the length stays the same.
    if ((b >= 'a' && b <= 'z') || (b >= 0xA0 && b <= 0xAF))
      ch = static_cast<char>(b - 0x20);
    else if (b >= 0xE0 && b <= 0xEF)
      ch = static_cast<char>(b - 0x50);
  }
  return out;
}

int PosOfAnyChar(std::string_view chars, std::string_view s) {
  const size_t p = s.find_first_of(chars);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int LastPosOfAnyChar(std::string_view chars, std::string_view s) {
  const size_t p = s.find_last_of(chars);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

}  // namespace kv::cad
