#pragma once
// TKAnalizator: the lexer under the language translator. It reads the program text line by
// line, turns it into tokens, keeps one level of saved state for lookahead, skips tokens for
// error recovery, shows progress and formats every error into one line of the error list.
//
// Tokens (Token):
//   keyword codes  core words -50 .. 142; module words 100 + code (LastModule tells which)
//   0    a name that is no keyword (Word)
//   65   "." right after a name, a "]" or ACTIONS (field selection)
//   96   a module word written with "$" (its code in WordCode)
//   97   a string-variable name: a name with "$" that is no keyword
//   98   a string literal (StringValue keeps the closing quote as its last character)
//   99   a number literal (NumberValue)
//   100  end of line
//
// Language quirks kept on purpose, since programs rely on them: a letter that is a keyword
// followed by digits is the keyword and a number ("P12" = P 12, "A1" = A 1); dots between
// tokens read as blanks (".5" is 5); number literals have no sign and no exponent; a string
// literal cannot hold a double quote; "!" starts a comment; words are looked up by their first
// 20 characters; only bytes 192..255 count as Cyrillic letters.
//
// A line is current until the token 100 has been read: the caller starts each line with
// StartLine, and NextToken keeps answering 100 at its end.
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/image/instruction_codes.h"
#include "runtime/translator/dictionary.h"
#include "runtime/translator/trans_errors.h"
#include "runtime/vm/kv_errors.h"

namespace kv {

enum : int32_t {
  TokName = 0,
  TokField = 65,
  TokModuleStrWord = 96,
  TokStrVariable = 97,
  TokString = 98,
  TokNumber = 99,
  TokEndOfLine = 100,
  TokActions = kw::Actions,
  TokRightBracket = kw::RightBracket,
  TokSemicolon = kw::Semicolon,
  // Words of a statement module: 100 + the word's code.
  TokModuleWordFirst = 101,
  TokModuleWordLast = 200,
};

inline bool IsModuleWordCode(int32_t t) { return t >= TokModuleWordFirst && t <= TokModuleWordLast; }

// Token sets of Expect: codes 0 .. 255; any other code is never a member.
class TTokenSet {
 public:
  TTokenSet() = default;
  TTokenSet(std::initializer_list<int32_t> codes) {
    for (int32_t c : codes) Include(c);
  }
  void Include(int32_t code) {
    if (code >= 0 && code < 256) bits_.set(static_cast<size_t>(code));
  }
  bool Has(int32_t code) const { return code >= 0 && code < 256 && bits_.test(static_cast<size_t>(code)); }
  TTokenSet operator+(const TTokenSet& o) const {
    TTokenSet r;
    r.bits_ = bits_ | o.bits_;
    return r;
  }

 private:
  std::bitset<256> bits_;
};

// Whatever shows the line counter or the error count.
class TCaptionControl {
 public:
  virtual ~TCaptionControl() = default;
  virtual void SetCaption(const std::string& text) = 0;
};

class TKAnalizator {
 public:
  TKAnalizator();
  virtual ~TKAnalizator();
  TKAnalizator(const TKAnalizator&) = delete;
  TKAnalizator& operator=(const TKAnalizator&) = delete;

  // -- virtual operations
  virtual void ReadWord(bool statementOnly);
  virtual void NextChar();
  virtual void Reset();
  virtual void NextToken(bool skipLineEnds, bool statementOnly);
  virtual void Error(int32_t code, int32_t module = 0, std::string_view extra = {});
  virtual int32_t LookupName(std::string_view name, int32_t& index);
  virtual int32_t LookupStringVariable(std::string_view name);

  int32_t PeekToken(bool skipLineEnds);
  void Mark();
  void Restore();
  void Expect(const TTokenSet& allowed, const TTokenSet& follow, int32_t code);
  void SkipStatement();
  void ShowProgress();
  // Pos := 0, LineSize := 0, Ch := blank: the next character read fetches a line.
  void StartLine();

  // -- dictionaries
  // Keyword code of `word` (0 when none) in the active modules by SearchOrder; sets
  // LastModule. With statementOnly only statement words count, and the module found moves to
  // the front of the search.
  int32_t LookupWord(std::string_view word, bool statementOnly);
  // Module index or -1; ErrorCode := 0, or the pending error 89 (unknown), 84 (already
  // active) or 50 (no words).
  int32_t ActivateModule(std::string_view name);
  // index := the module's index and ErrorCode := 0; or the pending error 86 with index -1
  // (unknown), or 85 with index 0 (the core stays on).
  void DeactivateModule(std::string_view name, int32_t& index);
  void MoveToFront(int32_t module);
  // The start of every translation: switches the core vocabulary on; when that reports a
  // pending error, says so in an information message ("Ошибка загрузки словаря KAV.DIC.")
  // and goes on. False in that case.
  bool ActivateCoreDictionary();

  // A lexer that only reads constant files leaves the shared dictionaries alone.
  bool FreeDictionaries = true;

  // Where the message table is read; empty: "QEL.ERR" in the library folder.
  static std::string MessageFileName;
  // Lets the application process its pending messages during long translations.
  static void (*ProcessMessagesHook)();

  // -- fields
  std::string Context;
  int32_t TextOffset = 0;
  int32_t Pos = 0;
  int32_t LineSize = 0;
  std::string Line;
  int32_t SubDepth = 0;
  TCaptionControl* ProgressControl = nullptr;
  TCaptionControl* ErrorCountControl = nullptr;
  int32_t LastModule = 0;
  std::unique_ptr<TKvErrors> Messages;  // opened on first need
  std::string UnitName;
  int32_t PeekModule = 0;
  uint8_t SavedCh = 0;
  int32_t SavedToken = 0;
  int32_t SavedPos = 0;
  int32_t SavedLineSize = 0;
  std::string SavedLine;
  int32_t SavedLineNo = 0;
  int32_t SavedStmtLine = 0;
  std::string SavedWord;
  int32_t SavedTextOffset = 0;
  uint8_t Ch = 0;
  std::string FileName;
  const std::vector<std::string>* Source = nullptr;  // the caller's
  int32_t LineNo = 0;
  int32_t StmtLine = 0;
  int32_t Token = 0;
  double NumberValue = 0;
  std::string StringValue;
  std::string Word;
  int32_t ErrorCode = 0;
  int32_t ErrorCount = 0;
  TTransErrorList* ErrorList = nullptr;  // the caller's; null: errors are only counted
  uint8_t SearchOrder[DicModuleCount] = {};
  int32_t SearchHigh = -1;
  int32_t WordCode = 0;
  uint8_t EndOfText = 0;

 private:
  // The active modules with a dictionary, in SearchOrder, as of activeVersion_ (a
  // ModuleListVersion; 0 after the search order changed).
  void MakeActiveOrder();
  uint8_t activeOrder_[DicModuleCount] = {};
  int32_t activeCount_ = 0;
  uint32_t activeVersion_ = 0;
  // The answers of lookups outside statement position (operators, operands), by the word's
  // hash, each for the activeOrder_ it was found in (orderMade_ counts those made).
  struct TWordAnswer {
    uint32_t order = 0;
    uint8_t length = 0;
    char chars[20] = {};
    int32_t code = 0;
    int32_t module = -1;  // -1: in no dictionary
  };
  TWordAnswer answers_[256];
  uint32_t orderMade_ = 0;

  void FetchLine();
  void ReadNumber();
  void ReadString();
  void ReadOperator();
  std::string MessageText(int32_t code, int32_t module);
  static bool IsLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 192;
  }
  static bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
};

}  // namespace kv
