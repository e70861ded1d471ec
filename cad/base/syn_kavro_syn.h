#pragma once
// The language's syntax highlighter: splits one line of program text (Windows-1251) at a time
// into tokens, with no state from one line to the next. Words are structure words of its own
// table, words the translator knows (through a lookup the host binds), or unknown.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/short_string.h"
#include "platform/canvas.h"

namespace kv::cad {

enum TtkTokenKind : uint8_t {
  tkComment = 0,
  tkKey = 2,
  tkNull = 3,
  tkNumber = 4,
  tkSpace = 5,
  tkString = 6,
  tkSymbol = 7,
  tkUnknown = 8,
  tkStruct = 9,
};

enum : unsigned { kSynBold = 1, kSynItalic = 2, kSynUnderline = 4 };
constexpr platform::TColor kSynNoColor = 0x1FFFFFFF;  // clNone

struct TSynHighlighterAttributes {
  std::string Name;  // the storage name
  platform::TColor Foreground = kSynNoColor;
  platform::TColor Background = kSynNoColor;
  unsigned Style = 0;
};

// The word lookup: a method pointer's two halves; called with the upper-cased word.
using TSynWordLookup = bool (*)(void* data, const ShortString& word);
// Binds the lookup that every highlighter shares.
void SynKavroSetWordLookup(TSynWordLookup code, void* data);

class TSynKavroSyn {
 public:
  // Unbinds the word lookup, as every construction does.
  TSynKavroSyn();

  static const char* LanguageName() { return "KAVRO language"; }
  // 0 comment, 2 keyword, 4 white space; null otherwise.
  TSynHighlighterAttributes* GetDefaultAttribute(int index);

  // The line is not copied: it must live while it is scanned.
  void SetLine(std::string_view line, int lineNumber);
  void Next();
  bool GetEol() const { return kind_ == tkNull; }
  std::string_view GetToken() const { return line_.substr(start_, run_ - start_); }
  int GetTokenPos() const { return static_cast<int>(start_); }
  int GetTokenKind() const { return kind_ & 0x7F; }
  // Null for the end of the line.
  TSynHighlighterAttributes* GetTokenAttribute();
  uint8_t GetRange() const { return range_; }
  void SetRange(uint8_t value) { range_ = value; }
  void ResetRange() { range_ = 7; }
  int LineNumber() const { return lineNumber_; }

  static bool IsStructWord(const ShortString& word);
  static bool IsKnownWord(const ShortString& word);
  // Characters of identifiers, for the editor's word selection.
  static bool IsIdentChar(char c);

  TSynHighlighterAttributes CommentAttri{"Comment", kSynNoColor, kSynNoColor, kSynItalic};
  TSynHighlighterAttributes KeyAttri{"Reserved Word", 0xFF0000, kSynNoColor, kSynBold};
  TSynHighlighterAttributes NumberAttri{"Number", 0x0000FF};
  TSynHighlighterAttributes SpaceAttri{"Space", 0xFFFFFF};
  TSynHighlighterAttributes StringAttri{"String", 0x008000};
  TSynHighlighterAttributes SymbolAttri{"Symbol", 0x008080};
  TSynHighlighterAttributes UnknowAttri{"Identifier", 0x00FFFF};
  TSynHighlighterAttributes StructAttri{"StructWord", 0xC0C0C0};
  platform::TColor RightEdgeColor = 0x808080;
  platform::TColor GutterColorFG = 0xFFFFFF;
  platform::TColor SelectedColorBG = 0xFF0000;
  platform::TColor SelectedColorFG = 0xFFFFFF;
  platform::TColor BreackPointColorBG = 0x0000FF;
  platform::TColor BreackPointColorFG = 0xFFFFFF;
  platform::TColor CurrentLineColorBG = 0x008000;
  platform::TColor CurrentLineColorFG = 0xFFFFFF;
  std::string DefaultFilter = "All files (*.*)|*.*";

 private:
  std::string_view line_;
  int lineNumber_ = 0;
  size_t run_ = 0;
  size_t start_ = 0;
  uint8_t kind_ = tkNull;
  uint8_t range_ = 7;
};

// The upper case of code page 866 applied byte by byte: a-z, 0xA0-0xAF and 0xE0-0xEF.
std::string UpperCase866(std::string_view s);
// 1-based position of the first (last) character of s that is one of `chars`; 0 for none.
int PosOfAnyChar(std::string_view chars, std::string_view s);
int LastPosOfAnyChar(std::string_view chars, std::string_view s);

}  // namespace kv::cad
