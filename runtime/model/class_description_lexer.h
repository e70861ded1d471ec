#pragma once
// The lexer of class descriptions (.KCS, Windows-1251 text) with its keyword dictionary and
// numbered messages. Messages go to a caller's list, one line each:
//   "   [Ошибка] file(line:column): text"  (errors, counted)
//   "   [Предупреждение] file(line:column): text"  (warnings)
// without a file only the prefix and the text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/dma_sort.h"

namespace kv {

// Token codes besides the dictionary's.
enum : uint8_t {
  kTokInvalid = 0,
  kTokInteger = 1,
  kTokReal = 2,
  kTokString = 3,
  kTokIdent = 5,
  kTokEnd = 6,
  kTokPlus = 10,
  kTokMinus = 11,
  kTokStar = 12,
  kTokSlash = 13,
  kTokCaret = 14,
  kTokEqual = 15,
  kTokLParen = 22,
  kTokRParen = 23,
  kTokLBracket = 24,
  kTokRBracket = 25,
  kTokRange = 28,
  kTokComment = 29,
  kTokPoint = 30,
  kTokComma = 31,
  kTokSemicolon = 32,
  kTokColon = 33,
  kKwClass = 40,
  kKwEnd = 41,
  kKwProperty = 42,
  kKwObject = 43,
  kKwMethod = 44,
  kKwReadOnly = 45,
  kKwIn = 46,
  kKwImport = 51,
  kKwExport = 52,
  kKwImpex = 53,
  kKwInter = 54,
  kKwGet = 55,
  kKwPut = 56,
  kKwGroup = 57,
  kKwInteger = 60,
  kKwReal = 61,
  kKwString = 62,
  kKwBoolean = 63,
  kKwChar = 64,
  kKwSet = 65,
  kKwRecord = 66,
  kKwArray = 67,
  kKwOf = 68,
  kKwTrue = 69,
  kKwFalse = 70,
  kKwPoint = 80,
  kKwProfile = 81,
  kKwGrsegm = 82,
  kKwBase = 83,
};

// Sorted keyword and symbol table: upper-case texts of up to 9 characters.
class TKavroDic {
 public:
  TKavroDic();
  // The token code of an upper-case text, or 0.
  uint8_t Lookup(std::string_view upper) const;

 private:
  TDMASort entries_;
};

// The messages of class descriptions, by their numbers in the list below.
namespace classmsg {
enum : int {
  BadCharacter = 1,
  UnclosedQuote = 2,
  BadNumber = 3,
  ExpectedEquals = 4,
  ExpectedConstantValue = 5,
  ExpectedClassName = 6,
  ExpectedSemicolon = 7,
  ExpectedCommaOrSemicolon = 8,
  UnexpectedEndOfFile = 9,
  ExpectedClass = 10,
  ExpectedRightParen = 11,
  ExpectedColon = 12,
  ExpectedReadOnly = 13,
  ExpectedTypeName = 14,
  ExpectedOf = 15,
  ExpectedPropertyValue = 16,
  ExpectedGetName = 17,
  ExpectedPutName = 18,
  ExpectedInteger = 19,
  ExpectedLiteral = 20,
  NoClassFile = 21,
  ExpectedClassFileName = 22,
  ExpectedMethodFileName = 23,
  ExpectedPropertyName = 24,
  ExpectedLeftParen = 25,
  RecursiveModelTree = 26,
  ObjectNameTwice = 27,
  RecordArraySizeMissing = 28,
  ExpectedComma = 29,
  RecordsTooDeep = 30,
  RecordTooLarge = 31,
};
}  // namespace classmsg

// The message texts 1 to 31 (Windows-1251); empty for other numbers.
const char* ClassMessageText(int n);

class TAnalizator {
 public:
  // `errors` receives the message lines; it must outlive the lexer.
  explicit TAnalizator(std::vector<std::string>& errors);
  virtual ~TAnalizator() = default;

  // Starts reading a text; `fileName` names it in messages (empty: no file).
  void OpenText(std::string_view fileName, std::string_view text);
  virtual void Reset();

  // Reads the next token into the fields below.
  void NextToken();
  void Error(int n);
  void Warning(int n);

  std::vector<std::string>& Errors;
  int32_t ErrorCount = 0;
  std::string FileName;

  // Current token.
  uint8_t Token = kTokEnd;
  std::string TokenText;
  int32_t IntValue = 0;
  double RealValue = 0;
  bool BoolValue = false;
  std::string StrValue;
  int32_t TokenLine = 0;
  int32_t TokenColumn = 0;

 private:
  char Peek() const;
  char PeekNext() const;
  void Advance();
  void Report(bool error, int n);
  void ReadNumber();
  void ReadWord();

  std::vector<std::string> lines_;
  size_t line_ = 0;
  size_t col_ = 0;
  bool open_ = false;
};

}  // namespace kv
