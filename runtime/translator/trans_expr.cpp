// Expressions and conditions: postfix code, operands in source order, every operator after
// its operands. Kept on purpose, since programs rely on them: OR binds more tightly than AND,
// a leading "-" negates the first term only, "^" takes one primary on each side and is not
// repeated, and a function word takes one primary as its argument («SIN 30 + 1»).
#include <cmath>

#include "runtime/translator/translator.h"

namespace kv {

namespace {

bool IsRelational(int32_t t) { return t >= 70 && t <= 75; }
bool IsModifierWord(int32_t t) { return (t >= 5 && t <= 11) || t == 15; }
bool IsWhole(double v) { return v == std::floor(v) && std::fabs(v) < 1e9; }

// Module words whose statements give a result, so that word(arguments) is a call; other
// module words before "(" label the value that follows them.
bool IsModuleFunctionWord(int32_t module, int32_t code) {
  // SETS: SET, STRUCT, LENOFSET, TYPESET
  return module == 11 && (code == 101 || code == 102 || code == 105 || code == 118);
}

}  // namespace

bool TSTR::ExpectToken(int32_t token, int32_t code, const TTokenSet& stop) {
  if (Token == token) return true;
  TTokenSet allowed;
  allowed.Include(token);
  Expect(allowed, stop, code);
  return Token == token;
}

void TSTR::SkipTo(const TTokenSet& stop) {
  while (!stop.Has(Token) && Token != TokEndOfLine && !EndOfText) NextToken(false, false);
}

// ---------------------------------------------------------------- numbers

void TSTR::NumberExpression(const TTokenSet& stop) {
  const TNestingLevel level(*this);
  const TTokenSet inner = stop + TTokenSet{60, 61};
  bool negate = false;
  if (Token == 60 || Token == 61) {
    negate = Token == 61;
    NextToken(true, false);
  }
  Term(inner);
  if (negate) EmitNumber(48, 0);
  while (Token == 60 || Token == 61) {
    const int16_t op = static_cast<int16_t>(Token);
    NextToken(true, false);
    Term(inner);
    EmitNumber(op, 0);
  }
}

void TSTR::Term(const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{62, 63};
  Factor(inner);
  while (Token == 62 || Token == 63) {
    const int16_t op = static_cast<int16_t>(Token);
    NextToken(true, false);
    Factor(inner);
    EmitNumber(op, 0);
  }
}

void TSTR::Factor(const TTokenSet& stop) {
  const int32_t t = Token;
  if (t == TokNumber || t == 80 || t == 66 || t == TokName) {
    Primary(stop + TTokenSet{64});
    if (Token == 64) {
      NextToken(true, false);
      Primary(stop);
      EmitNumber(64, 0);
    }
    return;
  }
  if (t == TokActions) {
    ActionsFunction(false, stop);
    return;
  }
  if (t >= 46 && t <= 59) {
    NextToken(false, false);
    Primary(stop);
    EmitNumber(static_cast<int16_t>(t), 0);
    return;
  }
  if (t == 81 || t == 87 || t == 88 || t == 89) {
    NextToken(false, false);
    if (!ExpectToken(66, 9, stop)) return;
    NextToken(true, false);
    const TTokenSet inner = stop + TTokenSet{67, 69};
    if (t == 88) {
      LenFunction(inner);
      return;
    }
    StringExpression(inner);
    if (t == 87) {
      if (!ExpectToken(69, 10, inner)) return;
      NextToken(true, false);
      StringExpression(inner);
    }
    if (!ExpectToken(67, 2, stop)) return;
    NextToken(false, false);
    EmitNumber(static_cast<int16_t>(t == 81 ? 96 : t), 0);
    return;
  }
  const int32_t wordModule = LastModule;  // PeekToken below looks words up again
  const bool moduleWord = t > 100 && t <= 200 && wordModule > 0;
  if (IsModifierWord(t) || moduleWord || t == 109) {
    // A query X, Y, A, M, R, D or N before "[" asks the geometric processor for its value.
    const bool query = t >= 5 && t <= 11;
    if ((moduleWord || t == 109 || query) && PeekToken(false) == 82) {
      // The core word CONST before "[" stands for the SHELL module's CONST.
      const int32_t code = t == 109 ? 116 : t;
      const int32_t module = t == 109 ? 13 : query ? 10 : wordModule;
      EmitNumber(static_cast<int16_t>(code), 0);
      NextToken(false, false);  // "["
      NextToken(true, false);
      OperandList(module, 1, stop);
      return;
    }
    LastModule = wordModule;
    if (moduleWord && AtModuleFunction()) {
      ModuleFunction(static_cast<int16_t>(t), wordModule, stop);
      return;
    }
    if (t != 109) {
      TaggedValue(static_cast<int16_t>(t), stop);
      return;
    }
  }
  Expect({}, stop, 41);
}

bool TSTR::AtModuleFunction(bool stringForm) {
  if (stringForm != (Token == TokModuleStrWord)) return false;
  const int32_t code = stringForm ? WordCode : Token;
  const int32_t module = LastModule;
  if (code <= 100 || code > 200 || module <= 0 || !IsModuleFunctionWord(module, code)) return false;
  const int32_t wordCode = WordCode;
  const bool call = PeekToken(false) == 66;
  LastModule = module;  // the look-ahead looked words up again
  WordCode = wordCode;
  return call;
}

void TSTR::ModuleFunction(int16_t code, int32_t module, const TTokenSet& stop) {
  EmitNumber(code, 0);
  NextToken(false, false);  // "("
  NextToken(true, false);
  const TTokenSet inner = stop + TTokenSet{67, 69};
  // The arguments go to the module, not into the list of an enclosing statement.
  const int32_t listCount = ListCount;
  int32_t count = 1;
  if (Token != 67) {
    for (;;) {
      Expression(inner);
      ++count;
      if (Token != 69) break;
      NextToken(true, false);
    }
  }
  ListCount = listCount;
  EmitWords(tag::ModuleCall, static_cast<int16_t>(module), static_cast<int16_t>(count));
  if (ExpectToken(67, 2, stop)) NextToken(false, false);
}

void TSTR::TaggedValue(int16_t w, const TTokenSet& stop) {
  NextToken(false, false);
  TaggedValueAt(w, stop);
}

void TSTR::TaggedValueAt(int16_t w, const TTokenSet& stop) {
  if (Token == TokNumber) {
    EmitNumber(w, NumberValue);
    NextToken(false, false);
  } else if (Token == TokName || Token == 61 || Token == 66 || Token == 80 || AtModuleFunction()) {
    NumberExpression(stop);
    EmitNumber(w, UndefinedValue);
  } else {
    Expect({}, stop, 45);
  }
}

void TSTR::Primary(const TTokenSet& stop) {
  switch (Token) {
    case TokNumber:
      EmitNumber(tag::Number, NumberValue);
      NextToken(false, false);
      return;
    case 80: {  // V n, V primary
      NextToken(false, false);
      if (Token == TokNumber && IsWhole(NumberValue) && NumberValue >= 0 &&
          NumberValue <= 32767 - tag::VVariableFromBus) {
        EmitNumber(static_cast<int16_t>(tag::VVariableFromBus + NumberValue), 0);
        NextToken(false, false);
      } else {
        const TNestingLevel level(*this);
        Primary(stop);
        EmitNumber(tag::VVariableFromBus, 0);
      }
      return;
    }
    case 66: {
      const TTokenSet inner = stop + TTokenSet{67, 69};
      NextToken(true, false);
      NumberExpression(inner);
      while (Token == 69) {
        ++ListCount;
        NextToken(true, false);
        NumberExpression(inner);
      }
      if (ExpectToken(67, 2, stop)) NextToken(false, false);
      return;
    }
    case TokName: {
      int32_t index = 0;
      const int32_t code = LookupName(Word, index);
      if (code == 1600) {
        DeclaredOperand(*DeclaredAt(LookupIndex), stop);
      } else if (code == 132) {
        bool whole = false;
        RecordSelection(stop, false, whole);
      } else if (code != 0) {
        EmitNumber(static_cast<int16_t>(code), 0);
        NextToken(false, false);
      } else {
        Error(19);
        NextToken(false, false);
      }
      return;
    }
    default:
      Expect({}, stop, 40);
  }
}

// A declared variable as an operand; the current token is its name.
void TSTR::DeclaredOperand(const TDeclaredVar& v, const TTokenSet& stop) {
  NextToken(false, false);
  if (v.Count == 1) {
    EmitWordOffset(tag::TypedVariable, static_cast<int16_t>(v.ElementType), v.Offset);
    return;
  }
  if (!ExpectToken(82, 115, stop)) return;
  NextToken(false, false);
  if (Token == TokNumber && IsWhole(NumberValue) && PeekToken(false) == TokRightBracket) {
    const double i = NumberValue;
    if (v.Count > 0) {
      if (i < 1 || i > v.Count) Error(116);
      EmitWordOffset(tag::TypedVariable, static_cast<int16_t>(v.ElementType),
                     v.Offset + ElementSize(v.ElementType) * (static_cast<int32_t>(i) - 1));
    } else {
      if (i < 1) Error(116);
      EmitNumber(tag::Number, i);
      EmitWordOffset(tag::ArrayElement, static_cast<int16_t>(v.Descriptor), v.Offset);
    }
    NextToken(false, false);
  } else {
    NumberExpression(stop + TTokenSet{TokRightBracket});
    EmitWordOffset(tag::ArrayElement, static_cast<int16_t>(v.Descriptor), v.Offset);
  }
  if (ExpectToken(TokRightBracket, 113, stop)) NextToken(false, false);
}

void TSTR::LenFunction(const TTokenSet& stop) {
  // LEN of a whole declared array or array field gives its count.
  if (Token == TokName) {
    int32_t index = 0;
    const int32_t code = LookupName(Word, index);
    if (code == 1600 && DeclaredAt(LookupIndex)->Count != 1 && PeekToken(false) != 82) {
      const TDeclaredVar& v = *DeclaredAt(LookupIndex);
      if (v.Count == -1) {
        EmitWordOffset(76, 0, v.Offset);
      } else {
        EmitNumber(tag::Number, v.Count);
      }
      NextToken(false, false);
      if (ExpectToken(67, 2, stop)) NextToken(false, false);
      return;
    }
    if (code == 132) {
      const int32_t start = PC;
      bool whole = false;
      TFldDiscriptor* f = RecordSelection(stop, true, whole, false);
      if (f && whole) {
        Rewind(start);
        EmitNumber(tag::Number, f->Count);
      } else if (f && f->Kind == kRecRecord) {
        Error(156);
      } else if (f) {
        EmitNumber(tag::Number, SelectionOffset);
        if (SelectionComputed) EmitNumber(60, 0);
        EmitWordOffset(tag::TypedAtOffset, static_cast<int16_t>(f->Kind), 0);
        EmitNumber(88, 0);
      }
      if (ExpectToken(67, 2, stop)) NextToken(false, false);
      return;
    }
  }
  StringExpression(stop);
  if (!ExpectToken(67, 2, stop)) return;
  NextToken(false, false);
  EmitNumber(88, 0);
}

// ---------------------------------------------------------------- record fields

TFldDiscriptor* TSTR::RecordSelection(const TTokenSet& stop, bool allowWhole, bool& whole, bool load) {
  whole = false;
  std::string path = Word;
  TFldDiscriptor* d = Records.FindField(path);
  int32_t constant = 0;   // index parts not on the bus
  int32_t onBus = 0;      // field offsets inside the computed value
  bool computed = false;
  NextToken(false, false);
  for (;;) {
    if (!d) {
      Error(155);
      SkipTo(stop);
      return nullptr;
    }
    if (d->Count != 1) {
      if (Token != 82) {
        if (allowWhole && Token != TokField) {
          whole = true;
          return d;
        }
        Error(115);
        SkipTo(stop);
        return nullptr;
      }
      NextToken(false, false);
      const int32_t count = d->Elements();
      const int32_t es = Records.FieldSize(d) / count;
      if (Token == TokNumber && IsWhole(NumberValue) && PeekToken(false) == TokRightBracket) {
        const double i = NumberValue;
        if (i < 1 || i > count) Error(116);
        constant += es * (static_cast<int32_t>(i) - 1);
        NextToken(false, false);
      } else {
        if (constant != 0) EmitNumber(tag::Number, constant);
        EmitNumber(tag::Number, d->Offset);
        EmitNumber(tag::Number, es);
        NumberExpression(stop + TTokenSet{TokRightBracket});
        EmitAddress(-16, count);
        EmitNumber(tag::Number, 1);
        EmitNumber(61, 0);
        EmitNumber(62, 0);
        EmitNumber(60, 0);
        if (constant != 0) EmitNumber(60, 0);
        if (computed) EmitNumber(60, 0);
        onBus += d->Offset;
        constant = 0;
        computed = true;
      }
      if (!ExpectToken(TokRightBracket, 113, stop)) return nullptr;
      NextToken(false, false);
    }
    if (Token != TokField) break;
    NextToken(false, false);
    path += ".";
    path += Word;
    d = Records.FindField(path);
    NextToken(false, false);
  }
  const int32_t rest = d->Offset + constant - onBus;
  SelectionComputed = computed;
  SelectionOffset = computed ? rest : d->Offset + constant;
  if (!load) return d;
  if (!computed) {
    EmitNumber(tag::Number, d->Offset + constant);
  } else {
    EmitNumber(tag::Number, rest);
    EmitNumber(60, 0);
  }
  EmitWordOffset(tag::TypedAtOffset, static_cast<int16_t>(d->Kind), 0);
  return d;
}

// ---------------------------------------------------------------- strings

TSTR::TLexState TSTR::SaveLexState() const {
  return TLexState{Ch, EndOfText, Token, Pos, LineSize, LineNo, StmtLine, TextOffset, WordCode, ErrorCode,
                   LastModule, Line, Word, StringValue, NumberValue, ListCount, Quiet};
}

void TSTR::RestoreLexState(const TLexState& s) {
  Ch = s.Ch;
  EndOfText = s.EndOfText;
  Token = s.Token;
  Pos = s.Pos;
  LineSize = s.LineSize;
  LineNo = s.LineNo;
  StmtLine = s.StmtLine;
  TextOffset = s.TextOffset;
  WordCode = s.WordCode;
  ErrorCode = s.ErrorCode;
  LastModule = s.LastModule;
  Line = s.Line;
  Word = s.Word;
  StringValue = s.StringValue;
  NumberValue = s.NumberValue;
  ListCount = s.ListCount;
  Quiet = s.Quiet;
}

bool TSTR::RecordFieldIsString() {
  // Walks the selection without emitting or reporting, then goes back.
  const int32_t savedPc = PC;
  const TLexState saved = SaveLexState();
  Quiet = true;
  bool whole = false;
  TFldDiscriptor* f = RecordSelection({}, true, whole, false);
  RestoreLexState(saved);
  Rewind(savedPc);
  return f && !whole && f->Kind == kRecString;
}

bool TSTR::IsStringStart() {
  switch (Token) {
    case TokString:
    case TokStrVariable:
    case TokModuleStrWord:
    case 86:
    case 90:
    case 94:
    case 95:
    case -25:
      return true;
    case TokName: {
      const int32_t pos = FindDeclared(Word);
      if (pos >= 0) return DeclaredAt(pos)->ElementType == elem::String;
      int32_t index = 0;
      const int32_t saved = LookupIndex;
      const bool isRecord = LookupName(Word, index) == 132;
      LookupIndex = saved;
      return isRecord && RecordFieldIsString();
    }
    default:
      return false;
  }
}

bool TSTR::Expression(const TTokenSet& stop) {
  if (IsStringStart()) {
    StringExpression(stop);
    return true;
  }
  NumberExpression(stop);
  return false;
}

void TSTR::StringExpression(const TTokenSet& stop) {
  const TNestingLevel level(*this);
  const TTokenSet inner = stop + TTokenSet{60, 67};
  bool open = false;
  if (Token == 66) {
    open = true;
    NextToken(true, false);
  }
  StringOperand(inner);
  for (;;) {
    if (open && Token == 67) {
      NextToken(false, false);
      open = false;
    }
    if (Token != 60) break;
    NextToken(true, false);
    StringOperand(inner);
    EmitNumber(91, 0);
  }
  if (open && ExpectToken(67, 2, stop)) NextToken(false, false);
}

void TSTR::StringOperand(const TTokenSet& stop) {
  if (Token != 66) {
    StringFactor(stop);
    return;
  }
  NextToken(true, false);
  StringExpression(stop + TTokenSet{67});
  if (ExpectToken(67, 2, stop)) NextToken(false, false);
}

void TSTR::StringFactor(const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{67, 68, 69};
  const int32_t t = Token;
  switch (t) {
    case TokString:
      EmitText(StringValue);
      NextToken(false, false);
      return;
    case TokStrVariable: {
      const int32_t code = ResolveStringVariable(Word);
      if (code == 0) {
        Error(19);
      } else {
        EmitNumber(static_cast<int16_t>(code), 0);
      }
      NextToken(false, false);
      return;
    }
    case TokName:
      Primary(stop);
      return;
    case 86: {  // COPY(s, from, count)
      NextToken(false, false);
      if (!ExpectToken(66, 9, stop)) return;
      NextToken(true, false);
      StringExpression(inner);
      if (!ExpectToken(69, 35, inner)) return;
      NextToken(true, false);
      NumberExpression(inner);
      if (!ExpectToken(69, 35, inner)) return;
      NextToken(true, false);
      NumberExpression(inner);
      if (!ExpectToken(67, 2, stop)) return;
      NextToken(false, false);
      EmitNumber(86, 0);
      return;
    }
    case 90: {  // STR(x [: width [: decimals]])
      NextToken(false, false);
      if (!ExpectToken(66, 9, stop)) return;
      NextToken(true, false);
      NumberExpression(inner);
      while (Token == 68) {
        NextToken(true, false);
        if (Token == TokNumber) {
          EmitNumber(68, NumberValue);
          NextToken(false, false);
        } else if (Token == TokName || Token == 66 || Token == 80) {
          EmitNumber(68, UndefinedValue);
          NumberExpression(inner);
        } else {
          Expect({}, inner, 39);
        }
      }
      if (!ExpectToken(67, 2, stop)) return;
      NextToken(false, false);
      EmitNumber(90, 0);
      return;
    }
    case 94:
    case 95: {  // UPCASE(s), CHR(n)
      NextToken(false, false);
      if (!ExpectToken(66, 9, stop)) return;
      NextToken(true, false);
      if (t == 94) {
        StringExpression(inner);
      } else {
        NumberExpression(inner);
      }
      if (!ExpectToken(67, 2, stop)) return;
      NextToken(false, false);
      EmitNumber(static_cast<int16_t>(t), 0);
      return;
    }
    case -25:  // GETERRORMSG()
      NextToken(false, false);
      if (Token == 66) {
        NextToken(false, false);
        if (ExpectToken(67, 2, stop)) NextToken(false, false);
      }
      EmitNumber(-25, 0);
      return;
    case TokModuleStrWord: {
      if (AtModuleFunction(true)) {
        ModuleFunction(static_cast<int16_t>(WordCode), LastModule, stop);
        return;
      }
      const int32_t code = WordCode;
      const int32_t module = LastModule;
      if (PeekToken(false) == 82) {
        EmitNumber(static_cast<int16_t>(code), 0);
        NextToken(false, false);
        NextToken(true, false);
        OperandList(module, 1, stop);
      } else {
        TaggedValue(static_cast<int16_t>(code), stop);
      }
      return;
    }
    case TokActions:
      ActionsFunction(true, stop);
      return;
    default:
      Expect({}, stop, 7);
  }
}

// ---------------------------------------------------------------- conditions

void TSTR::Condition(const TTokenSet& stop) {
  const TNestingLevel level(*this);
  const TTokenSet inner = stop + TTokenSet{23};
  OrTerm(inner);
  while (Token == 23) {
    NextToken(true, false);
    OrTerm(inner);
    EmitNumber(62, 0);
  }
}

void TSTR::OrTerm(const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{24};
  Relation(inner);
  while (Token == 24) {
    NextToken(true, false);
    Relation(inner);
    EmitNumber(60, 0);
  }
}

bool TSTR::RelationInParentheses() {
  const TLexState saved = SaveLexState();
  Quiet = true;
  bool found = false;
  int depth = 1;
  while (depth > 0 && !EndOfText) {
    NextToken(false, false);
    if (Token == TokEndOfLine) break;
    if (Token == 66) ++depth;
    if (Token == 67) --depth;
    if (IsRelational(Token)) {
      found = true;
      break;
    }
  }
  RestoreLexState(saved);
  return found;
}

void TSTR::Relation(const TTokenSet& stop) {
  if (Token == 66 && RelationInParentheses()) {
    NextToken(true, false);
    Condition(stop + TTokenSet{67});
    if (ExpectToken(67, 2, stop)) NextToken(false, false);
    return;
  }
  const TTokenSet inner = stop + TTokenSet{70, 71, 72, 73, 74, 75};
  const bool strings = Expression(inner);
  if (!IsRelational(Token)) {
    Expect({70, 71, 72, 73, 74, 75}, stop, 6);
    if (!IsRelational(Token)) return;
  }
  const int16_t op = static_cast<int16_t>(Token);
  NextToken(true, false);
  if (strings) {
    StringExpression(stop);
  } else {
    NumberExpression(stop);
  }
  EmitNumber(op, 0);
}

}  // namespace kv
