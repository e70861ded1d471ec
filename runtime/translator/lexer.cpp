/*
 * Turns the lines of Source into tokens for the translator and the constant files. NextToken skips
 * blanks and comments, then picks a reader by the first character; the readers pull characters
 * through NextChar, which fetches the next line when one is used up. Words and operators are
 * resolved in the active dictionaries, with recent answers cached until the search order changes.
 * StartLine has to run before the first token, and Mark with Restore gives a single level of
 * looking ahead. Errors are counted and listed without stopping the scan, so callers recover with
 * Expect or SkipStatement.
 */
#include "runtime/translator/lexer.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <exception>

#include "core/library_folder.h"
#include "core/short_string.h"
#include "core/string_helpers.h"
#include "platform/ansi_text.h"
#include "errors/kavro.h"

namespace kv {

std::string TKAnalizator::MessageFileName;
void (*TKAnalizator::ProcessMessagesHook)() = nullptr;

namespace {

// Lexers alive; the shared dictionaries go with the last one.
int gLiveLexers = 0;

// Longer words are cut to this length before the lookup, so words that agree in their first 20
// characters count as the same key.
constexpr size_t kKeyLength = 20;

// The code page's upper case, at hand for every word read.
const std::array<char, 256> kLexerUpper = [] {
  std::array<char, 256> u{};
  for (int c = 0; c < 256; ++c) u[static_cast<size_t>(c)] = platform::AnsiUpperChar(static_cast<char>(c));
  return u;
}();

// Pads with blanks on the left: 7 becomes three blanks and 7, while 12345 stays as it is.
std::string RightAligned4(int32_t n) {
  std::string s = std::to_string(n);
  if (s.size() < 4) s.insert(0, 4 - s.size(), ' ');
  return s;
}

bool IsCompareChar(uint8_t c) { return c == '<' || c == '=' || c == '>'; }

}  // namespace

TKAnalizator::TKAnalizator() {
  ++gLiveLexers;
  InitModuleListNames();
  // Flags are only touched for dictionaries made here: a lexer made during a translation
  // (constant files) must not switch the translation's modules on.
  for (int i = 0; i < DicModuleCount; ++i) {
    TDicModule& m = ModuleList[i];
    if (!m.Dictionary) {
      if (EnsureModuleDictionary(i)) {
        SetModuleActive(i, true);
      } else {
        SetModuleActive(i, false);
        ErrorCode = 50;
      }
    }
    // The search begins in module index order, core first, until MoveToFront changes it.
    SearchOrder[++SearchHigh] = static_cast<uint8_t>(i);
  }
}

// The dictionaries are freed only by the last lexer alive, and only if that one has
// FreeDictionaries set.
TKAnalizator::~TKAnalizator() {
  --gLiveLexers;
  if (FreeDictionaries && gLiveLexers == 0) FreeModuleDictionaries();
}

// ---------------------------------------------------------------- dictionaries

int32_t TKAnalizator::LookupWord(std::string_view word, bool statementOnly) {
  TShortStr<kKeyLength> key;  // only the length byte and the characters are compared
  key.Length = static_cast<uint8_t>(std::min(word.size(), kKeyLength));
  for (size_t i = 0; i < key.Length; ++i) key.Chars[i] = kLexerUpper[static_cast<uint8_t>(word[i])];
  const uint32_t hash = TDic::Hash(reinterpret_cast<const uint8_t*>(&key));
  // Must come before the cache is asked: a rebuild changes orderMade_, which makes all older
  // answers invalid.
  if (activeVersion_ != ModuleListVersion()) MakeActiveOrder();
  // Outside statement position a lookup changes nothing but LastModule: its answer holds
  // while the order of the dictionaries does.
  TWordAnswer* answer = nullptr;
  if (!statementOnly) {
    static_assert(sizeof(TWordAnswer::chars) == kKeyLength);
    // The low 8 bits of the hash choose one of 256 places. Two words can share a place, so the
    // full key is compared, and the later word replaces the earlier one.
    answer = &answers_[hash & 255];
    if (answer->order == orderMade_ && answer->length == key.Length &&
        std::memcmp(answer->chars, key.Chars, key.Length) == 0) {
      // A cached miss has module -1 and leaves LastModule alone, just as a fresh search would.
      if (answer->module >= 0) LastModule = answer->module;
      return answer->code;
    }
  }
  const auto answered = [&](int32_t code, int32_t m) {
    if (answer) {
      answer->order = orderMade_;
      answer->length = key.Length;
      std::memcpy(answer->chars, key.Chars, key.Length);
      answer->code = code;
      answer->module = m;
    }
    return code;
  };
  for (int32_t a = 0; a < activeCount_; ++a) {
    const int m = activeOrder_[a];
    const TKeywordEntry* e = ModuleList[m].Dictionary->LookupHashed(&key, hash);
    if (!e || (statementOnly && !e->IsStatement())) continue;
    LastModule = m;
    if (statementOnly && SearchOrder[0] != m) MoveToFront(m);
    return answered(e->Code + (m > module::Core ? tag::StatementWordBase : 0), m);
  }
  return answered(0, -1);
}

// Lists the modules that are active and have a dictionary, in search order. LookupWord uses their
// Dictionary pointers without a test and depends on this filter.
void TKAnalizator::MakeActiveOrder() {
  activeCount_ = 0;
  for (int32_t p = 0; p <= SearchHigh && p < DicModuleCount; ++p) {
    const int m = SearchOrder[p];
    if (m >= DicModuleCount) continue;
    const TDicModule& mod = ModuleList[m];
    if (mod.IsActive() && mod.Dictionary) activeOrder_[activeCount_++] = static_cast<uint8_t>(m);
  }
  activeVersion_ = ModuleListVersion();
  if (++orderMade_ == 0) orderMade_ = 1;  // 0 marks an answer never given
}

// Returns -1 only for an unknown name. A module that is already active or has no words still gives
// its index, so success has to be read from ErrorCode.
int32_t TKAnalizator::ActivateModule(std::string_view name) {
  ErrorCode = 0;
  const int i = FindDicModule(name);
  if (i < 0) {
    ErrorCode = 89;
    return -1;
  }
  TDicModule& m = ModuleList[i];
  if (m.IsActive()) {
    ErrorCode = 84;
  } else if (!EnsureModuleDictionary(i) || m.Dictionary->Count() == 0) {
    ErrorCode = 50;
  } else {
    SetModuleActive(i, true);
  }
  return i;
}

void TKAnalizator::DeactivateModule(std::string_view name, int32_t& index) {
  ErrorCode = 0;
  index = FindDicModule(name);
  if (index < 0) {
    ErrorCode = 86;
  } else if (index == 0) {
    // The core module can't be switched off; index still tells the caller which module was named.
    ErrorCode = 85;
  } else {
    SetModuleActive(index, false);
  }
}

void TKAnalizator::MoveToFront(int32_t module) {
  const int32_t high = std::min<int32_t>(SearchHigh, DicModuleCount - 1);
  for (int32_t i = 1; i <= high; ++i) {
    if (SearchOrder[i] != module) continue;
    // Shifts the modules in front one place back and keeps their order: 0 1 2 3 with module 2
    // becomes 2 0 1 3. The ranges overlap to the right, hence the backward copy.
    std::copy_backward(SearchOrder, SearchOrder + i, SearchOrder + i + 1);
    SearchOrder[0] = static_cast<uint8_t>(module);
    activeVersion_ = 0;  // the active dictionaries are searched in the new order
    return;
  }
}

// Also fails, with the message, when the core is already active, so callers test IsActive first.
bool TKAnalizator::ActivateCoreDictionary() {
  ActivateModule("KAVRO");
  if (ErrorCode == 0) return true;
  // "Ошибка загрузки словаря KAV.DIC."
  ShowInfoMessage("\xCE\xF8\xE8\xE1\xEA\xE0 \xE7\xE0\xE3\xF0\xF3\xE7\xEA\xE8 "
                  "\xF1\xEB\xEE\xE2\xE0\xF0\xFF KAV.DIC.");
  return false;
}

// ---------------------------------------------------------------- characters and lines

void TKAnalizator::StartLine() {
  // With Pos equal to LineSize the next NextChar fetches a line, and the blank in Ch makes
  // NextToken ask for that character.
  Pos = 0;
  LineSize = 0;
  Ch = ' ';
}

void TKAnalizator::FetchLine() {
  Line.clear();
  while (Line.empty()) {
    if (Source && LineNo >= 0 && static_cast<size_t>(LineNo) < Source->size()) {
      Line = (*Source)[static_cast<size_t>(LineNo)];
      // Trailing blanks, and the control characters of foreign line ends.
      size_t n = Line.size();
      while (n > 0 && static_cast<uint8_t>(Line[n - 1]) <= ' ') --n;
      // A line of nothing but blanks becomes empty and the loop goes on to the next, with LineNo
      // still counting it.
      Line.resize(n);
    } else {
      // Past the last line a closing word is supplied, so a caller waiting for the end of a block
      // gets one instead of reading on for ever.
      EndOfText = 1;
      Error(err::kavro::UnexpectedEndOfText);
      Line = SubDepth < 1 ? "end" : "subend";
    }
    // Raised after the read, so LineNo is the number of the current line counted from 1.
    ++LineNo;
    TextOffset += static_cast<int32_t>(Line.size()) + 2;
    if (LineNo % 128 == 0) ShowProgress();
  }
  // This also clears the code set by the end of text error; EndOfText and ErrorCount keep the
  // trace of it.
  ErrorCode = 0;
  // One place more than the text, which NextChar reads as 0, the mark of the line end. For AB the
  // characters are A, B, 0, and only the fourth call fetches a new line.
  LineSize = static_cast<int32_t>(Line.size()) + 1;
  Pos = 0;
}

void TKAnalizator::NextChar() {
  if (Pos >= LineSize) FetchLine();
  // Pos always ends up one past the place of Ch; ReadWord and Error count back from it.
  Ch = Pos >= 0 && static_cast<size_t>(Pos) < Line.size() ? static_cast<uint8_t>(Line[static_cast<size_t>(Pos)]) : 0;
  ++Pos;
}

// Switches off every module including the core, so the core has to be activated again before words
// are recognised. The character position is not touched; StartLine does that.
void TKAnalizator::Reset() {
  ErrorCode = 0;
  EndOfText = 0;
  ErrorCount = 0;
  LineNo = 0;
  StmtLine = 0;
  TextOffset = 0;
  SubDepth = 0;
  DeactivateAllModules();
}

// ---------------------------------------------------------------- tokens

void TKAnalizator::NextToken(bool skipLineEnds, bool statementOnly) {
  // A point means a field only directly after a name, a right bracket or an actions token. In A .B
  // the blank comes first, and the point is then skipped like a blank.
  if ((Token == TokName || Token == TokRightBracket || Token == TokActions) && Ch == '.') {
    Token = TokField;
    NextChar();
    return;
  }
  for (;;) {
    while (Ch == ' ' || Ch == '.') NextChar();
    if (Ch != 0 && Ch != '!') break;
    Pos = LineSize;  // a comment runs to the end of the line
    // Ch stays as it is, so further calls without skipLineEnds give TokEndOfLine again. Only a
    // call with skipLineEnds gets to the next line.
    if (!skipLineEnds) {
      Token = TokEndOfLine;
      return;
    }
    NextChar();
  }
  if (Ch == '"')
    ReadString();
  else if (IsDigit(Ch))
    ReadNumber();
  else if (IsLetter(Ch))
    ReadWord(statementOnly);
  else
    ReadOperator();
}

void TKAnalizator::ReadString() {
  // The text is kept with its closing quote: "AB" leaves AB" here, and BareLiteralText removes it.
  // A string can't run over the line end; an unclosed one gives TokEndOfLine, not TokString.
  StringValue.clear();
  for (;;) {
    NextChar();
    if (Ch == 0) {
      StringValue += '\0';
      Error(err::kavro::UnclosedString);
      Token = TokEndOfLine;
      return;
    }
    StringValue += static_cast<char>(Ch);
    if (Ch == '"') {
      NextChar();
      Token = TokString;
      return;
    }
  }
}

// Collects the digits as one whole number and divides once by the power of ten. For 12.5 the value
// goes 1, 12, 125 with divisor 10. A second point ends the number.
void TKAnalizator::ReadNumber() {
  long double value = 0, divisor = 1;
  bool point = false;
  do {
    value = value * 10 + (Ch - '0');
    NextChar();
    if (point)
      divisor *= 10;
    else if (Ch == '.') {
      NextChar();
      point = true;
    }
  } while (IsDigit(Ch));
  const long double r = value / divisor;
  // Literals past the range of a double (thousands of digits) read as infinity.
  NumberValue = std::isnan(r) || r > static_cast<long double>(DBL_MAX) ? HUGE_VAL : static_cast<double>(r);
  Token = TokNumber;
  // Tells a literal from a named constant, which Definition recognises by WordCode kw::Const.
  WordCode = 0;
}

void TKAnalizator::ReadWord(bool statementOnly) {
  const int32_t start = Pos - 1;  // where Ch lies in Line
  std::string w;
  int nonDigits = 0;
  while (IsLetter(Ch) || IsDigit(Ch) || Ch == '_') {
    w += static_cast<char>(Ch);
    if (!IsDigit(Ch)) ++nonDigits;
    NextChar();
  }
  // The dollar sign belongs to the name, and the lookup includes it. A known word is a module's
  // string word, any other a string variable.
  if (Ch == '$') {
    w += '$';
    const int32_t code = LookupWord(w, statementOnly);
    if (code != 0) {
      WordCode = code;
      Token = TokModuleStrWord;
    } else {
      Token = TokStrVariable;
    }
    NextChar();
    Word = std::move(w);
    return;
  }
  // With two or more characters that aren't digits the word is looked up whole; Token is 0 if no
  // dictionary has it.
  if (nonDigits > 1) {
    Token = LookupWord(w, statementOnly);
    Word = std::move(w);
    return;
  }
  // A letter and digits: a keyword letter keeps its digits for the number after it.
  const int32_t code = LookupWord(std::string_view(w).substr(0, 1), statementOnly);
  if (code != 0) {
    Token = code;
    if (w.size() > 1) {
      w.resize(1);
      // If N is a keyword, N10 gives the word N, and reading goes back to the 1 so that the next
      // token is the number 10. Otherwise N10 is looked up as one word. The line is still the
      // same, because a word ends at the line end.
      Pos = start + 1;
      NextChar();
    }
  } else {
    Token = w.size() > 1 ? LookupWord(w, statementOnly) : 0;
  }
  Word = std::move(w);
}

void TKAnalizator::ReadOperator() {
  std::string w(1, static_cast<char>(Ch));
  NextChar();
  // Two neighbouring comparison characters form one operator, such as <= or <>; other operators
  // have a single character.
  if (IsCompareChar(static_cast<uint8_t>(w[0])) && IsCompareChar(Ch)) {
    w += static_cast<char>(Ch);
    NextChar();
  }
  Token = LookupWord(w, false);
  Word = std::move(w);
  // The character has been consumed already, so the scan moves on even after an unknown one.
  if (Token == 0) Error(err::kavro::BadConstruct);
}

// Uses the single saved state, so a peek between a caller's own Mark and Restore replaces that
// mark. The module is kept in PeekModule because LastModule is not restored.
int32_t TKAnalizator::PeekToken(bool skipLineEnds) {
  Mark();
  NextToken(skipLineEnds, false);
  const int32_t t = Token;
  PeekModule = LastModule;
  Restore();
  return t;
}

namespace {

// The scanner's state that Mark keeps and Restore puts back, each field with its copy.
template <class F>
void EachMarkedField(TKAnalizator& a, F&& f) {
  // Fields not listed, such as StringValue, NumberValue, WordCode, EndOfText and ErrorCount, keep
  // what was read after the mark.
  f(a.Ch, a.SavedCh);
  f(a.Token, a.SavedToken);
  f(a.Pos, a.SavedPos);
  f(a.LineSize, a.SavedLineSize);
  f(a.Line, a.SavedLine);
  f(a.LineNo, a.SavedLineNo);
  f(a.StmtLine, a.SavedStmtLine);
  f(a.Word, a.SavedWord);
  f(a.TextOffset, a.SavedTextOffset);
}

}  // namespace

void TKAnalizator::Mark() {
  EachMarkedField(*this, [](auto& live, auto& saved) { saved = live; });
}

void TKAnalizator::Restore() {
  EachMarkedField(*this, [](auto& live, auto& saved) { live = saved; });
}

// Reports one error and then skips to an allowed token, a follow token or the line end. The caller
// still has to test which of them it got.
void TKAnalizator::Expect(const TTokenSet& allowed, const TTokenSet& follow, int32_t code) {
  if (allowed.Has(Token)) return;
  Error(code);
  while (!allowed.Has(Token) && !follow.Has(Token) && Token != TokEndOfLine && !EndOfText)
    NextToken(false, false);
}

// Stops on the semicolon without passing it, so a second call changes nothing.
void TKAnalizator::SkipStatement() {
  while (Token != TokSemicolon && Token != TokEndOfLine) NextToken(false, false);
}

// This version knows no variables: 0 means not found. LoadBlock's lexer gets this answer.
int32_t TKAnalizator::LookupName(std::string_view, int32_t& index) {
  index = -1;
  return 0;
}

int32_t TKAnalizator::LookupStringVariable(std::string_view) { return 0; }

// ---------------------------------------------------------------- errors and progress

void TKAnalizator::ShowProgress() {
  if (ProgressControl) ProgressControl->SetCaption(RightAligned4(LineNo));
  if (ProcessMessagesHook) ProcessMessagesHook();
}

std::string TKAnalizator::MessageText(int32_t code, int32_t module) {
  if (module < 0 || module >= DicModuleCount || code < 0) return {};
  // The core's name is written out, so its messages can be found even before the module names are
  // set.
  const std::string& name = module == 0 ? std::string("KAVRO") : ModuleList[module].Name;
  try {
    // The message file is opened only when the first text is wanted.
    if (!Messages) {
      Messages = std::make_unique<TKvErrors>();
      Messages->Open(MessageFileName.empty() ? WithTrailingDelimiter(LibraryFolder()) + "QEL.ERR" : MessageFileName);
    }
    return Messages->GetMessage(name, code);
  } catch (const std::exception&) {
    return {};  // a damaged message file costs the text, never the translation
  }
}

// Only records the error and returns. Without an ErrorList it is still counted, which is what
// LoadBlock goes by.
void TKAnalizator::Error(int32_t code, int32_t module, std::string_view extra) {
  ErrorCode = code;
  ++ErrorCount;
  if (ErrorCountControl) ErrorCountControl->SetCaption(RightAligned4(ErrorCount));
  // Pos is one past Ch, so Pos 5 gives column 4; the lowest column is 1, also before a line has
  // been read.
  const int32_t column = std::max(Pos - 1, 1);
  if (!ErrorList) return;
  ErrorList->Add(FormatTransError(UnitName, Context, FileName, LineNo, MessageText(code, module), extra),
                 column, LineNo);
}

}  // namespace kv
