// Statements of the statement modules, their operand lists, SYSTEM and the program event
// operations. A module statement is its word, the operand cells and {93; module; cells}.
#include <cstring>

#include "runtime/translator/dictionary.h"
#include "runtime/translator/translator.h"

namespace kv {

namespace {

constexpr int32_t kMinus = 61, kLeftParen = 66, kRightParen = 67, kComma = 69, kEquals = 75,
                  kLeftBracket = 82, kRightBracket = 83, kOff = 41;

bool IsElementWord(int32_t t) { return (t >= 1 && t <= 4) || t == 12; }
bool IsModuleWord(int32_t t) { return t >= 101 && t <= 200; }

}  // namespace

// ---------------------------------------------------------------- bracketed operand lists

void TSTR::OperandList(int32_t module, int32_t count, const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kComma, kRightBracket};
  for (;;) {
    int32_t sign = 1;
    if (Token == kMinus) {
      sign = -1;
      NextToken(true, false);
      const bool allowed = IsElementWord(Token) || (Token >= 5 && Token <= 14) || IsModuleWord(Token) ||
                           Token == TokNumber || Token == kOff || Token == kRightBracket || IsStringStart();
      if (!allowed) {
        Error(25);
        SkipTo(TTokenSet{kComma, kRightBracket} + stop);
        if (Token == kComma) {
          NextToken(true, false);
          continue;
        }
        break;
      }
    }
    const int32_t t = Token;
    if (t == kRightBracket) {
      // an empty item
    } else if (t == TokNumber || t == 13 || t == 14 || t == kOff) {
      EmitNumber(static_cast<int16_t>(t == TokNumber ? tag::Number : t), sign * (t == TokNumber ? NumberValue : 1));
      ++count;
      NextToken(false, false);
    } else if (IsStringStart()) {
      StringExpression(inner);
      ++count;
    } else if (t == TokName || t == kLeftParen || t == 80 || AtModuleFunction()) {
      NumberExpression(inner);
      if (sign < 0 && IsModuleWord(t)) EmitNumber(48, 0);
      ++count;
    } else if (IsElementWord(t) || (t >= 5 && t <= 11) || t == 15 || IsModuleWord(t)) {
      const bool element = IsElementWord(t);
      const int16_t w = static_cast<int16_t>(t * sign);
      const int32_t g = LastModule;
      count += element ? 4 : 1;
      NextToken(element, false);
      if (Token == kEquals || Token == kLeftBracket) {
        EmitNumber(w, 0);
        if (g != 0 && g != 10 && g != module) MoveToFront(g);
        NextToken(true, false);
        OperandList(g, element ? 4 : 1, inner);
        if (module != 0 && module != 10 && module != g) MoveToFront(module);
      } else {
        const bool valueFollows = Token == TokName || Token == kMinus || Token == kLeftParen || Token == 80 ||
                                  Token == TokNumber || AtModuleFunction();
        const bool tagged = element || t == 5 || t == 6 || valueFollows;
        if (tagged) {
          TaggedValueAt(w, inner + TTokenSet{kEquals, kLeftBracket});
          if (Token == kEquals || Token == kLeftBracket) {
            NextToken(true, false);
            OperandList(g, element ? 4 : 1, inner);
          }
        } else if (Token == kComma || Token == kRightBracket) {
          EmitNumber(w, 0);
        }
      }
    } else {
      Error(25);
      SkipTo(TTokenSet{kComma, kRightBracket} + stop);
    }
    if (Token != kComma) break;
    NextToken(true, false);
  }
  EmitWords(tag::ModuleCall, static_cast<int16_t>(module == 0 ? 10 : module), static_cast<int16_t>(count));
  if (Token == kRightBracket) NextToken(false, true);
}

// ---------------------------------------------------------------- module statements

void TSTR::ModuleStatement(int32_t module, const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kComma, 68, 23, 24, 70, 71, 72, 73, 74, 75, 76, 77, 84};
  EmitNumber(static_cast<int16_t>(Token), 0);
  MoveToFront(module);
  int32_t count = 1;
  // A module function such as LENOFSET(5) runs and gives a value where a value is expected
  // (after a separator, or after a word as its value) and in the statements of other modules;
  // elsewhere its word labels the value in parentheses after it, as in «DISPOSE SET (NN)».
  bool valueExpected = false;
  NextToken(false, false);
  for (;;) {
    // Separators; a statement goes on to the next line only after one of them.
    const int32_t t = Token;
    if (t == 23 || t == 24 || t == 68 || t == kComma || (t >= 70 && t <= 77) || t == 84) {
      if (t != kComma) {
        const int16_t cell = static_cast<int16_t>(t >= 70 && t <= 75 ? t + 10 : t == 84 ? 66 : t);
        EmitNumber(cell, 0);
        ++count;
      }
      NextToken(true, false);
      valueExpected = true;
      continue;
    }
    // A word operand: [-] an element, modifier or module word, then its value.
    int32_t wordSign = 1;
    bool minus = false;
    if (Token == kMinus) {
      minus = true;
      NextToken(false, false);
    }
    int16_t w = 0;
    int32_t wordModule = 0;
    bool element = false;
    const bool call = AtModuleFunction() && (valueExpected || LastModule != module);
    valueExpected = false;
    const bool isWord = !call && (IsElementWord(Token) || (Token >= 5 && Token <= 11) ||
                                  (Token >= 13 && Token <= 15) || Token == 29 || Token == kOff ||
                                  IsModuleWord(Token));
    if (isWord) {
      if (minus) wordSign = -1;
      minus = false;
      element = IsElementWord(Token);
      w = static_cast<int16_t>(Token * wordSign);
      wordModule = LastModule;
      if (element) count += 3;
      NextToken(false, false);
      if (Token == kMinus) {
        minus = true;
        NextToken(false, false);
      }
    }
    const double sign = minus ? -1 : 1;
    bool valueDone = false;
    if (isWord && Token == kLeftBracket) {
      EmitNumber(w, 0);
      ++count;
      valueDone = true;
    } else if (call || (isWord && AtModuleFunction())) {
      ListCount = 0;
      NumberExpression(inner + TTokenSet{kLeftBracket});
      count += 1 + ListCount;
      if (w != 0) EmitNumber(w, UndefinedValue);
      else if (minus) EmitNumber(48, 0);
      valueDone = true;
    } else if (Token == TokName || Token == 80) {
      const TProcEntry* proc = Token == TokName ? FindProcedure(Word) : nullptr;
      if (minus && !isWord) {
        Error(9);
        SkipTo(inner);
        continue;
      }
      if (proc) {
        EmitNumber(w, proc->Entry);
        ++count;
        NextToken(false, false);
      } else {
        ListCount = 0;
        NumberExpression(inner + TTokenSet{kLeftBracket});
        count += 1 + ListCount;
        // The word relabels the value on the bus; it adds no cell.
        if (w != 0) EmitNumber(w, UndefinedValue);
      }
      valueDone = true;
    } else if (Token == kLeftParen || Token == 89) {
      if (Token == kLeftParen && PeekToken(false) == TokModuleStrWord) {
        if (w != 0) {
          EmitNumber(w, 0);
          ++count;
        }
        StringExpression(inner + TTokenSet{kLeftBracket});
        ++count;
      } else {
        ListCount = 0;
        NumberExpression(inner + TTokenSet{kLeftBracket});
        count += 1 + ListCount;
        if (w != 0) {
          EmitNumber(w, UndefinedValue);
        } else if (minus) {
          EmitNumber(48, 0);
        }
      }
      valueDone = true;
    } else if (Token == TokNumber) {
      EmitNumber(w != 0 ? w : tag::Number, sign * NumberValue);
      ++count;
      NextToken(false, false);
      valueDone = true;
    } else if (IsStringStart()) {
      if (w != 0) {
        EmitNumber(w, 0);
        ++count;
      }
      StringExpression(inner + TTokenSet{kLeftBracket});
      ++count;
      valueDone = true;
    } else if (isWord) {
      EmitNumber(w, 0);  // the word alone, like OFF
      ++count;
      valueDone = true;
    }
    if (!valueDone) break;
    MoveToFront(module);
    if (Token == kLeftBracket) {
      if (!isWord) {
        Error(10);
        SkipStatement();
        return;
      }
      const bool other = wordModule != module && wordModule > 0;
      if (other) MoveToFront(wordModule);
      NextToken(true, false);
      OperandList(wordModule, element ? 4 : 1, inner);
      if (other) MoveToFront(module);
    }
  }
  EmitWords(tag::ModuleCall, static_cast<int16_t>(module), static_cast<int16_t>(count));
}

// ---------------------------------------------------------------- SYSTEM

void TSTR::SystemStatement(const TTokenSet& stop) {
  NextToken(false, false);
  // A module's name may itself be a word of an active module (JEX).
  if (Token != TokName && !(Token > 100 && LastModule > 0)) {
    Error(38);
    SkipStatement();
    return;
  }
  std::string name = Word.substr(0, 8);
  NextToken(false, false);
  if (Token == kOff) {
    int32_t index = -1;
    DeactivateModule(name, index);
    NextToken(false, false);
    if (ErrorCode != 0) {
      Error(ErrorCode);
      return;
    }
    EmitWords(35, static_cast<int16_t>(index), -1);
    return;
  }
  std::string text;
  bool withText = false;
  if (Token == kLeftParen) {
    NextToken(false, false);
    if (Token != TokString) {
      Error(127);
      SkipStatement();
      return;
    }
    text = StringValue;
    withText = true;
    NextToken(false, false);
    if (!ExpectToken(kRightParen, 2, stop)) return;
    NextToken(false, false);
  }
  const int32_t index = ActivateModule(name);
  if (ErrorCode != 0) {
    Error(ErrorCode);
    return;
  }
  EmitText(name);
  if (withText) EmitText(text);
  EmitWords(35, static_cast<int16_t>(index), withText ? 2 : 1);
}

// ---------------------------------------------------------------- program event operations

void TSTR::ActionsFunction(bool stringResult, const TTokenSet& stop) { ActionsOperation(stringResult ? 2 : 1, stop); }

void TSTR::ActionsOperation(uint8_t form, const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kComma, kRightParen};
  NextToken(false, false);
  if (Token != TokField) {
    Error(133);
    SkipTo(stop);
    return;
  }
  NextToken(false, false);
  const int32_t op = Token;
  if (op < 133 || op > 142) {
    Error(157);
    SkipTo(stop);
    return;
  }
  if ((form == 2 && op != 141) || (form != 0 && (op <= 137 || op == 139))) {
    Error(1);
    SkipTo(stop);
    return;
  }
  NextToken(false, false);
  if (op >= 133 && op <= 135) {
    const bool paren = Token == kLeftParen;
    if (paren) NextToken(true, false);
    bool method = false;
    if (Token == 78) {  // METHOD name [. name]
      method = true;
      NextToken(false, false);
      EmitAddress(tag::Number, 78);
      const int32_t placeholder = PC;
      EmitAddress(tag::Number, 107);
      EmitText(Word);
      NextToken(false, false);
      if (Token == TokField) {
        NextToken(false, false);
        Patch(placeholder, tag::Number, 666);
        EmitText(Word);
        NextToken(false, false);
      }
    } else if (IsStringStart()) {
      StringExpression(inner);
    } else if (Token == TokName) {
      EmitAddress(tag::Number, 31);
      EmitText(Word);
      NextToken(false, false);
    } else {
      Error(7);
      SkipTo(inner);
    }
    if (ExpectToken(kComma, 10, inner)) {
      NextToken(true, false);
      NumberExpression(inner);
      while (method && Token == kComma) {
        NextToken(true, false);
        StringExpression(inner);
      }
    }
    if (paren && ExpectToken(kRightParen, 2, stop)) NextToken(false, false);
  } else if (op == 136 || op == 137) {  // SENDMSG, POSTMSG (event [, arguments])
    const bool paren = Token == kLeftParen;
    if (paren) NextToken(true, false);
    NumberExpression(inner);
    int32_t arguments = 0;
    while (Token == kComma) {
      NextToken(true, false);
      Expression(inner);
      ++arguments;
    }
    // The arguments are a list closed by ")", so they need the parenthesised form.
    if ((paren || arguments > 0) && ExpectToken(kRightParen, 2, stop)) NextToken(false, false);
    EmitNumber(tag::Number, arguments);
  }
  EmitOperation(op, form);
}

}  // namespace kv
