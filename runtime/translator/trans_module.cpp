// Statements of the statement modules, their operand lists, SYSTEM and the program event
// operations. A module statement is its word, the operand cells and {ModuleCall; module; cells}.
#include <cstring>

#include "runtime/sets/sets_module.h"
#include "runtime/translator/dictionary.h"
#include "runtime/translator/translator.h"
#include "errors/kavro.h"

namespace kv {

namespace {

bool IsModuleElementWord(int32_t t) { return (t >= kw::P && t <= kw::O) || t == kw::K; }
bool IsModuleModifierWord(int32_t t) { return (t >= kw::X && t <= kw::N) || t == kw::Z; }
bool IsModuleWord(int32_t t) { return IsModuleWordCode(t); }
bool IsRelation(int32_t t) { return t >= kw::Less && t <= kw::Equal; }

constexpr int32_t kTreeCreateTree = tag::StatementWordBase + 1;
constexpr int32_t kTreeView = tag::StatementWordBase + 30;

// The SHELL words whose statements give a value: WIN, DISPATCH, TABNUM, FREEID, CONST, WIN$,
// MESSAGE and MESSAGE$ (their setting forms give none and leave nothing either).
bool IsShellValueWord(int32_t t) {
  return t == 102 || t == 108 || t == 111 || t == 114 || t == 116 || t == 117 || t == 119 || t == 122;
}

// The separators between the operands of a module statement; all but "," become cells.
bool IsOperandSeparator(int32_t t) {
  return t == kw::And || t == kw::Or || t == kw::Colon || t == kw::Comma ||
         (t >= kw::Less && t <= kw::Prepend) || t == kw::Backslash;
}
int16_t SeparatorCell(int32_t t) {
  if (IsRelation(t)) return op::ModuleRelation(static_cast<int16_t>(t));
  return static_cast<int16_t>(t == kw::Backslash ? op::LeftParen : t);
}

}  // namespace

// ---------------------------------------------------------------- bracketed operand lists

bool TSTR::ModuleFunctionWord(const TTokenSet& stop, int32_t& count) {
  const int32_t t = Token;
  if (IsModuleElementWord(t)) {
    NextToken(true, false);
    TaggedValueAt(static_cast<int16_t>(t), stop);
    count += 4;
    return true;
  }
  if (!IsModuleWord(t) || LastModule <= 0) return false;
  const int32_t module = LastModule, wordCode = WordCode;
  const int32_t next = PeekToken(false);
  LastModule = module;  // the look-ahead looked words up again
  WordCode = wordCode;
  if (next != kw::Comma && next != kw::RightParen) return false;
  EmitNumber(static_cast<int16_t>(t), 0);
  NextToken(false, false);
  ++count;
  return true;
}

void TSTR::OperandList(int32_t module, int32_t count, const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kw::Comma, kw::RightBracket};
  // A nested list reads the words of its own module first (the core and GPS need no move).
  auto bringForward = [this](int32_t m, int32_t other) {
    if (m != module::Core && m != module::Gps && m != other) MoveToFront(m);
  };
  for (;;) {
    int32_t sign = 1;
    if (Token == kw::Minus) {
      sign = -1;
      NextToken(true, false);
      const bool allowed = IsModuleElementWord(Token) || (Token >= kw::X && Token <= kw::LY) || IsModuleWord(Token) ||
                           Token == TokNumber || Token == kw::Off || Token == kw::RightBracket || IsStringStart();
      if (!allowed) {
        Error(err::kavro::BadModuleOperand);
        SkipTo(TTokenSet{kw::Comma, kw::RightBracket} + stop);
        if (Token == kw::Comma) {
          NextToken(true, false);
          continue;
        }
        break;
      }
    }
    const int32_t t = Token;
    if (t == kw::RightBracket) {
      // an empty item
    } else if (t == TokNumber || t == kw::LX || t == kw::LY || t == kw::Off) {
      EmitNumber(static_cast<int16_t>(t == TokNumber ? tag::Number : t), sign * (t == TokNumber ? NumberValue : 1));
      ++count;
      NextToken(false, false);
    } else if (AtStringKeyword()) {
      EmitNumber(static_cast<int16_t>(WordCode * sign), 0);
      NextToken(false, false);
      StringExpression(inner);
      count += 2;
    } else if (IsStringStart()) {
      StringExpression(inner);
      ++count;
    } else if (t == TokName || t == kw::LeftParen || t == kw::V || AtModuleFunction()) {
      NumberExpression(inner);
      if (sign < 0 && IsModuleWord(t)) EmitNumber(op::Negate, 0);
      ++count;
    } else if (IsModuleElementWord(t) || IsModuleModifierWord(t) || IsModuleWord(t)) {
      const bool element = IsModuleElementWord(t);
      const int16_t w = static_cast<int16_t>(t * sign);
      const int32_t g = LastModule;
      count += element ? 4 : 1;
      NextToken(element, false);
      if (Token == kw::Equal || Token == kw::LeftBracket) {
        EmitNumber(w, 0);
        bringForward(g, module);
        NextToken(true, false);
        OperandList(g, element ? 4 : 1, inner);
        bringForward(module, g);
      } else {
        const bool valueFollows = Token == TokName || Token == kw::Minus || Token == kw::LeftParen ||
                                  Token == kw::V || Token == TokNumber || AtModuleFunction();
        const bool tagged = element || t == kw::X || t == kw::Y || valueFollows;
        if (tagged) {
          TaggedValueAt(w, inner + TTokenSet{kw::Equal, kw::LeftBracket});
          if (Token == kw::Equal || Token == kw::LeftBracket) {
            NextToken(true, false);
            OperandList(g, element ? 4 : 1, inner);
          }
        } else if (Token == kw::Comma || Token == kw::RightBracket) {
          EmitNumber(w, 0);
        }
      }
    } else {
      Error(err::kavro::BadModuleOperand);
      SkipTo(TTokenSet{kw::Comma, kw::RightBracket} + stop);
    }
    if (Token != kw::Comma) break;
    NextToken(true, false);
  }
  // A list of core words (element definitions) goes to the GPS module.
  const int32_t called = module == module::Core ? module::Gps : module;
  EmitWords(op::ModuleCall, static_cast<int16_t>(called), static_cast<int16_t>(count));
  if (Token == kw::RightBracket) NextToken(false, true);
}

// A "$" keyword followed by a string is the keyword and its value, as the same word without
// "$" would be: its cell (holding 0), then the string. Anything else after such a word keeps
// the word's reading as a string value.
bool TSTR::AtStringKeyword() {
  if (Token != TokModuleStrWord || AtModuleFunction(true)) return false;
  const TLexState saved = SaveLexState();
  Quiet = true;
  NextToken(false, false);
  const bool stringFollows = Token != kw::LeftBracket && Token != TokName && IsStringStart();
  RestoreLexState(saved);
  return stringFollows;
}

// ---------------------------------------------------------------- module statements

// A word operand of a module statement: [-] an element, modifier or module word.
struct TSTR::TModuleOperand {
  int16_t Word = 0;  // signed; 0 when the operand has no word
  int32_t Module = 0;
  bool Element = false;
  bool IsWord = false;
  bool Call = false;   // a module function that gives the value
  bool Minus = false;  // a "-" before the value
};

void TSTR::ReadModuleWord(TModuleOperand& o, int32_t module, bool valueExpected, int32_t& count) {
  if (Token == kw::Minus) {
    o.Minus = true;
    NextToken(false, false);
  }
  o.Call = AtModuleFunction() && (valueExpected || LastModule != module);
  const bool stringKeyword = !o.Call && AtStringKeyword();
  o.IsWord = !o.Call && (IsModuleElementWord(Token) || IsModuleModifierWord(Token) || Token == kw::LX || Token == kw::LY ||
                         Token == kw::Step || Token == kw::Off || IsModuleWord(Token) || stringKeyword);
  if (!o.IsWord) return;
  const int32_t sign = o.Minus ? -1 : 1;
  o.Minus = false;
  o.Element = !stringKeyword && IsModuleElementWord(Token);
  o.Word = static_cast<int16_t>((stringKeyword ? WordCode : Token) * sign);
  o.Module = LastModule;
  if (o.Element) count += 3;
  NextToken(false, false);
  if (Token == kw::Minus) {
    o.Minus = true;
    NextToken(false, false);
  }
}

TSTR::TOperandValue TSTR::ModuleOperandValue(const TModuleOperand& o, const TTokenSet& inner, int32_t& count) {
  const int16_t w = o.Word;
  // A value on the bus that the word relabels (it adds no cell of its own).
  auto numberValue = [&] {
    ListCount = 0;
    NumberExpression(inner + TTokenSet{kw::LeftBracket});
    count += 1 + ListCount;
  };
  if (o.IsWord && Token == kw::LeftBracket) {
    EmitNumber(w, 0);
    ++count;
    return TOperandValue::Done;
  }
  if (o.Call || (o.IsWord && AtModuleFunction())) {
    numberValue();
    if (w != 0) EmitNumber(w, UndefinedValue);
    else if (o.Minus) EmitNumber(op::Negate, 0);
    return TOperandValue::Done;
  }
  if (Token == TokName || Token == kw::V) {
    const TProcEntry* proc = Token == TokName ? FindProcedure(Word) : nullptr;
    if (o.Minus && !o.IsWord) {
      Error(err::kavro::ExpectedLeftParen);
      SkipTo(inner);
      return TOperandValue::Skipped;
    }
    if (proc) {
      EmitNumber(w, proc->Entry);
      ++count;
      NextToken(false, false);
    } else {
      numberValue();
      if (w != 0) EmitNumber(w, UndefinedValue);
    }
    return TOperandValue::Done;
  }
  if (Token == kw::LeftParen || Token == kw::Num) {
    if (Token == kw::LeftParen && PeekToken(false) == TokModuleStrWord) {
      if (w != 0) {
        EmitNumber(w, 0);
        ++count;
      }
      StringExpression(inner + TTokenSet{kw::LeftBracket});
      ++count;
    } else {
      numberValue();
      if (w != 0) {
        EmitNumber(w, UndefinedValue);
      } else if (o.Minus) {
        EmitNumber(op::Negate, 0);
      }
    }
    return TOperandValue::Done;
  }
  if (Token == TokNumber) {
    EmitNumber(w != 0 ? w : tag::Number, (o.Minus ? -1 : 1) * NumberValue);
    ++count;
    NextToken(false, false);
    return TOperandValue::Done;
  }
  if (IsStringStart()) {
    if (w != 0) {
      EmitNumber(w, 0);
      ++count;
    }
    StringExpression(inner + TTokenSet{kw::LeftBracket});
    ++count;
    return TOperandValue::Done;
  }
  if (o.IsWord) {
    EmitNumber(w, 0);  // the word alone, like OFF
    ++count;
    return TOperandValue::Done;
  }
  return TOperandValue::None;
}

void TSTR::ModuleStatement(int32_t module, const TTokenSet& stop) {
  const TTokenSet inner =
      stop + TTokenSet{kw::Comma, kw::Colon, kw::And, kw::Or, kw::Less, kw::Greater, kw::NotEqual,
                       kw::GreaterEqual, kw::LessEqual, kw::Equal, kw::Append, kw::Prepend, kw::Backslash};
  const int32_t word = Token;
  EmitNumber(static_cast<int16_t>(Token), 0);
  MoveToFront(module);
  int32_t count = 1;
  const bool tree = module == module::Tree;
  if (tree) count += TreeFormStart(false);
  // A module function such as LENOFSET(5) runs and gives a value where a value is expected
  // (after a separator, or after a word as its value) and in the statements of other modules;
  // elsewhere its word labels the value in parentheses after it, as in «DISPOSE SET (NN)».
  bool valueExpected = false;
  NextToken(false, false);
  if (tree && word == kTreeCreateTree) count += TreeDataType();
  if (tree && word == kTreeView) count += TreeViewOperands(inner);
  for (;;) {
    // Separators; a statement goes on to the next line only after one of them.
    if (IsOperandSeparator(Token)) {
      if (Token != kw::Comma) {
        EmitNumber(SeparatorCell(Token), 0);
        ++count;
      }
      NextToken(true, false);
      valueExpected = true;
      continue;
    }
    if (tree && TreeRecordOperand()) {
      ++count;
      continue;
    }
    TModuleOperand o;
    ReadModuleWord(o, module, valueExpected, count);
    valueExpected = false;
    const TOperandValue value = ModuleOperandValue(o, inner, count);
    if (value == TOperandValue::Skipped) continue;
    if (value == TOperandValue::None) break;
    MoveToFront(module);
    if (Token == kw::LeftBracket) {
      if (!o.IsWord) {
        Error(err::kavro::ExpectedComma);
        SkipStatement();
        return;
      }
      const bool other = o.Module != module && o.Module > 0;
      if (other) MoveToFront(o.Module);
      NextToken(true, false);
      OperandList(o.Module, o.Element ? 4 : 1, inner);
      if (other) MoveToFront(module);
    }
  }
  if (tree) count += TreeFormEnd();
  // Statements that give values (SET 5, DISPATCH, TABNUM -1 on their own) must not leave them
  // to the next one. The document modules tell a statement (a procedure call) from the same
  // words used as a value by this mark.
  const bool gives = (module == module::Sets &&
                      (word == sets::kWordSet || word == sets::kWordStruct || word == sets::kWordLenOfSet ||
                       word == sets::kWordTypeSet || word == sets::kWordFreesId)) ||
                     (module == module::Shell && IsShellValueWord(word)) || module == module::Jex ||
                     module == module::Jex3r;
  EmitWords(op::ModuleCall, static_cast<int16_t>(module), static_cast<int16_t>(count),
            gives ? op::ModuleCallAlone : int16_t{0});
}

// ---------------------------------------------------------------- SYSTEM

void TSTR::SystemStatement(const TTokenSet& stop) {
  NextToken(false, false);
  // A module's name may itself be a word of an active module (JEX).
  if (Token != TokName && !(Token > tag::StatementWordBase && LastModule > 0)) {
    Error(err::kavro::ExpectedName);
    SkipStatement();
    return;
  }
  std::string name = Word.substr(0, 8);
  NextToken(false, false);
  if (Token == kw::Off) {
    int32_t index = -1;
    DeactivateModule(name, index);
    NextToken(false, false);
    if (ErrorCode != 0) {
      Error(ErrorCode);
      return;
    }
    EmitWords(op::System, static_cast<int16_t>(index), -1);
    return;
  }
  std::string text;
  bool withText = false;
  if (Token == kw::LeftParen) {
    NextToken(false, false);
    if (Token != TokString) {
      Error(err::kavro::ExpectedString);
      SkipStatement();
      return;
    }
    text = StringValue;
    withText = true;
    NextToken(false, false);
    if (!ExpectToken(kw::RightParen, 2, stop)) return;
    NextToken(false, false);
  }
  const int32_t index = ActivateModule(name);
  if (ErrorCode != 0) {
    Error(ErrorCode);
    return;
  }
  EmitText(name);
  if (withText) EmitText(text);
  EmitWords(op::System, static_cast<int16_t>(index), withText ? 2 : 1);
}

// ---------------------------------------------------------------- program event operations

void TSTR::ActionsFunction(bool stringResult, const TTokenSet& stop) { ActionsOperation(stringResult ? 2 : 1, stop); }

void TSTR::ActionsOperation(uint8_t form, const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kw::Comma, kw::RightParen};
  NextToken(false, false);
  if (Token != TokField) {
    Error(err::kavro::ExpectedDot);
    SkipTo(stop);
    return;
  }
  NextToken(false, false);
  const int32_t op = Token;
  if (op < kw::AddHnd || op > kw::NextFree) {
    Error(err::kavro::UnknownActionsOperation);
    SkipTo(stop);
    return;
  }
  // Only PROCMSG, CUREVENT, CURHND and NEXTFREE give values, and only CURHND a string.
  if ((form == 2 && op != kw::CurHnd) || (form != 0 && (op <= kw::PostMsg || op == kw::TermMsg))) {
    Error(err::kavro::BadConstruct);
    SkipTo(stop);
    return;
  }
  NextToken(false, false);
  if (op >= kw::AddHnd && op <= kw::DeleteHnd) {
    const bool paren = Token == kw::LeftParen;
    if (paren) NextToken(true, false);
    bool method = false;
    if (Token == kw::Method) {  // METHOD name [. name]
      method = true;
      NextToken(false, false);
      EmitAddress(tag::Number, kw::Method);
      const int32_t placeholder = PC;
      EmitAddress(tag::Number, kw::Virtual);
      EmitText(Word);
      NextToken(false, false);
      if (Token == TokField) {
        NextToken(false, false);
        Patch(placeholder, tag::Number, kw::ObjectMethodHandler);
        EmitText(Word);
        NextToken(false, false);
      }
    } else if (IsStringStart()) {
      StringExpression(inner);
    } else if (Token == TokName) {
      EmitAddress(tag::Number, kw::Sub);
      EmitText(Word);
      NextToken(false, false);
    } else {
      Error(err::kavro::BadExpressionOperand);
      SkipTo(inner);
    }
    if (ExpectToken(kw::Comma, 10, inner)) {
      NextToken(true, false);
      NumberExpression(inner);
      while (method && Token == kw::Comma) {
        NextToken(true, false);
        StringExpression(inner);
      }
    }
    if (paren && ExpectToken(kw::RightParen, 2, stop)) NextToken(false, false);
  } else if (op == kw::SendMsg || op == kw::PostMsg) {  // (event [, arguments])
    const bool paren = Token == kw::LeftParen;
    if (paren) NextToken(true, false);
    NumberExpression(inner);
    int32_t arguments = 0;
    while (Token == kw::Comma) {
      NextToken(true, false);
      Expression(inner);
      ++arguments;
    }
    // The arguments are a list closed by ")", so they need the parenthesised form.
    if ((paren || arguments > 0) && ExpectToken(kw::RightParen, 2, stop)) NextToken(false, false);
    EmitNumber(tag::Number, arguments);
  }
  EmitOperation(op, form);
}

}  // namespace kv
