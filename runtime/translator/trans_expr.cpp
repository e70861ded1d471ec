// Expressions and conditions: postfix code, operands in source order, every operator after
// its operands. Kept on purpose, since programs rely on them: OR binds more tightly than AND,
// a leading "-" negates the first term only, "^" takes one primary on each side and is not
// repeated, and a function word takes one primary as its argument («SIN 30 + 1»).
#include <cmath>

#include "runtime/sets/sets_module.h"
#include "runtime/translator/translator.h"
#include "errors/kavro.h"

namespace kv {

namespace {

bool IsRelational(int32_t t) { return t >= kw::Less && t <= kw::Equal; }
bool IsExprModifierWord(int32_t t) { return (t >= kw::X && t <= kw::N) || t == kw::Z; }
// The bound of 1e9 keeps a later cast to int32_t in range and shuts out infinity; NaN fails the
// first comparison. Negative whole numbers pass, so callers test the lower limit themselves.
bool IsExprWhole(double v) { return v == std::floor(v) && std::fabs(v) < 1e9; }

constexpr int32_t kShellConst = 116;  // the SHELL module's CONST

// Module words whose statements give a result, so that word(arguments) is a call; other
// module words before "(" label the value that follows them.
bool IsModuleFunctionWord(int32_t module, int32_t code) {
  if (module == module::Kdb) {
    // COUNT, SUM, AVG, MINV, MAXV, CURDATE and CURTIME give a value.
    const int32_t k = code - tag::StatementWordBase;
    return (k >= 12 && k <= 16) || k == 40 || k == 41;
  }
  if (module == module::Kbde) {
    // Every KBDE word but BDEDBLIST and the modifiers gives a value.
    const int32_t k = code - tag::StatementWordBase;
    return (k >= 1 && k <= 8) || (k >= 11 && k <= 14) || k == 16 || k == 17;
  }
  // Every TREE statement gives a number when it is used as a function.
  if (module == module::Tree) return true;
  // GM3's PNT, DISC, CRV, KONT and NUMBR give a conic's values, X3D, Y3D and Z3D a point's
  // coordinate, SURFAREA an area, a length, an angle or a contour's property, SLICE a section, PROJEC
  // a projected curve.
  if (module == module::Gm3) {
    const int32_t k = code - tag::StatementWordBase;
    return (k >= 58 && k <= 65) || k == 48 || k == 15 || k == 39;
  }
  return module == module::Sets && (code == sets::kWordSet || code == sets::kWordStruct ||
                                    code == sets::kWordLenOfSet || code == sets::kWordTypeSet);
}

}  // namespace

// Does not step past the token it finds; the caller does that. After Expect the token is compared
// again, so a recovery that lands on the wanted token counts as found and the construct is read
// on.
bool TSTR::ExpectToken(int32_t token, int32_t code, const TTokenSet& stop) {
  if (Token == token) return true;
  TTokenSet allowed;
  allowed.Include(token);
  Expect(allowed, stop, code);
  return Token == token;
}

// Leaves the token it stops at unread. The end of the line or text stops it even when that is not
// in the set, so with an empty set it runs to the end of the line.
void TSTR::SkipTo(const TTokenSet& stop) {
  while (!stop.Has(Token) && Token != TokEndOfLine && !EndOfText) NextToken(false, false);
}

// ---------------------------------------------------------------- numbers

void TSTR::NumberExpression(const TTokenSet& stop) {
  const TNestingLevel level(*this);
  const TTokenSet inner = stop + TTokenSet{kw::Plus, kw::Minus};
  bool negate = false;
  // The sign is remembered and applied after the whole first term: -2 ^ 2 + 5 gives 2, 2, Power,
  // Negate, 5, Plus, which is 1. Factor has no branch for a sign, so a negative right side needs
  // parentheses, as in 2 * (-3).
  if (Token == kw::Plus || Token == kw::Minus) {
    negate = Token == kw::Minus;
    NextToken(true, false);
  }
  Term(inner);
  if (negate) EmitNumber(op::Negate, 0);
  while (Token == kw::Plus || Token == kw::Minus) {
    // The token code itself serves as the operator's code and is saved before NextToken replaces
    // it. Emitting inside the loop groups operators from the left: 10 - 4 - 3 becomes 10 4 - 3 -,
    // which is 3.
    const int16_t op = static_cast<int16_t>(Token);
    NextToken(true, false);
    Term(inner);
    EmitNumber(op, 0);
  }
}

void TSTR::Term(const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kw::Times, kw::Slash};
  Factor(inner);
  while (Token == kw::Times || Token == kw::Slash) {
    const int16_t op = static_cast<int16_t>(Token);
    NextToken(true, false);
    Factor(inner);
    EmitNumber(op, 0);
  }
}

void TSTR::Factor(const TTokenSet& stop) {
  const int32_t t = Token;
  if (t == TokNumber || t == kw::V || t == kw::LeftParen || t == TokName) {
    // One power only is read: in 2 ^ 3 * 4 the power is emitted before Term sees "*", giving 32,
    // while in 2 ^ 3 ^ 2 the second "^" is left as the current token for the caller.
    Primary(stop + TTokenSet{kw::Caret});
    if (Token == kw::Caret) {
      NextToken(true, false);
      Primary(stop);
      EmitNumber(op::Power, 0);
    }
    return;
  }
  if (t == TokActions) {
    ActionsFunction(false, stop);
    return;
  }
  if (t >= kw::Asin && t <= kw::Log) {
    NextToken(false, false);
    if (Token == kw::LeftParen) {
      FunctionArguments(static_cast<int16_t>(t), stop);
      return;
    }
    // Without parentheses the argument is one primary, so SIN 30 * 2 puts out 30, the function, 2,
    // Times: the sine is doubled, not the angle. Primary knows no function words, so SIN COS 30
    // ends in its error.
    Primary(stop);
    EmitNumber(static_cast<int16_t>(t), 0);
    return;
  }
  if (t == kw::Ord || t == kw::Pos || t == kw::Len || t == kw::Num) {
    NextToken(false, false);
    if (!ExpectToken(kw::LeftParen, 9, stop)) return;
    NextToken(true, false);
    const TTokenSet inner = stop + TTokenSet{kw::RightParen, kw::Comma};
    if (t == kw::Len) {
      LenFunction(inner);
      return;
    }
    StringExpression(inner);
    if (t == kw::Pos) {
      if (!ExpectToken(kw::Comma, 10, inner)) return;
      NextToken(true, false);
      StringExpression(inner);
    }
    if (!ExpectToken(kw::RightParen, 2, stop)) return;
    NextToken(false, false);
    EmitNumber(static_cast<int16_t>(t == kw::Ord ? op::Ord : t), 0);
    return;
  }
  const int32_t wordModule = LastModule;  // PeekToken below looks words up again
  const bool moduleWord = IsModuleWordCode(t) && wordModule > 0;
  // A module word may carry CONST's code (SETS' FREESID does): it is the module's word.
  const bool coreConst = t == kw::Const && !moduleWord;
  if (moduleWord && wordModule == module::Sets && t == sets::kWordFreesId &&
      PeekToken(false) != kw::LeftBracket) {
    LastModule = wordModule;
    FreeIdFunction(stop);
    return;
  }
  LastModule = wordModule;
  if (IsExprModifierWord(t) || moduleWord || coreConst) {
    // A query X, Y, A, M, R, D or N before "[" asks the geometric processor for its value.
    const bool query = t >= kw::X && t <= kw::N;
    if ((moduleWord || coreConst || query) && PeekToken(false) == kw::LeftBracket) {
      // The core word CONST before "[" stands for the SHELL module's CONST.
      const int32_t code = coreConst ? kShellConst : t;
      const int32_t module = coreConst ? module::Shell : query ? module::Gps : wordModule;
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
    if (!coreConst) {
      TaggedValue(static_cast<int16_t>(t), stop);
      return;
    }
  }
  Expect({}, stop, 41);
}

// FREESID SET, FREESID STRUCT, also with the word in parentheses: the module gives the
// lowest free number of that store. The current token is FREESID.
void TSTR::FreeIdFunction(const TTokenSet& stop) {
  EmitNumber(static_cast<int16_t>(sets::kWordFreesId), 0);
  NextToken(false, false);
  const bool open = Token == kw::LeftParen;
  if (open) NextToken(false, false);
  if (LastModule != module::Sets || (Token != sets::kWordSet && Token != sets::kWordStruct)) {
    Expect({}, stop, 45);
    return;
  }
  EmitNumber(static_cast<int16_t>(Token), 0);
  NextToken(false, false);
  // The count 2 covers the two words just emitted, FREESID and SET or STRUCT.
  EmitWords(op::ModuleCall, static_cast<int16_t>(module::Sets), 2);
  if (open && ExpectToken(kw::RightParen, 2, stop)) NextToken(false, false);
}

// A function word's argument in parentheses: one value, or for ROUND also the digit count.
// The list is the function's own: it adds nothing to the list of an enclosing statement.
void TSTR::FunctionArguments(int16_t function, const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kw::RightParen, kw::Comma};
  const int32_t listCount = ListCount;
  NextToken(true, false);
  NumberExpression(inner);
  int values = 1;
  if (function == op::Round && Token == kw::Comma) {
    NextToken(true, false);
    NumberExpression(inner);
    values = 2;
  }
  ListCount = listCount;
  if (ExpectToken(kw::RightParen, 2, stop)) NextToken(false, false);
  // ROUND(x, n) is told from ROUND(x) by its payload: the count of values it takes.
  EmitNumber(function, values == 2 ? 2 : 0);
}

// Looks one token ahead and consumes nothing. A plain word has its code in Token; a word written
// with "$" has TokModuleStrWord there and its code in WordCode. stringForm says which kind is
// asked for, and the other kind gives false.
bool TSTR::AtModuleFunction(bool stringForm) {
  if (stringForm != (Token == TokModuleStrWord)) return false;
  const int32_t code = stringForm ? WordCode : Token;
  const int32_t module = LastModule;
  if (!IsModuleWordCode(code) || module <= 0 || !IsModuleFunctionWord(module, code)) return false;
  const int32_t wordCode = WordCode;
  const bool call = PeekToken(false) == kw::LeftParen;
  LastModule = module;  // the look-ahead looked words up again
  WordCode = wordCode;
  return call;
}

// Entered with the word itself as the current token and "(" already seen by AtModuleFunction. The
// code goes out first, then the arguments, then ModuleCall with the module and the count of
// values.
void TSTR::ModuleFunction(int16_t code, int32_t module, const TTokenSet& stop) {
  EmitNumber(code, 0);
  NextToken(false, false);  // "("
  NextToken(true, false);
  const TTokenSet inner = stop + TTokenSet{kw::RightParen, kw::Comma};
  // The arguments go to the module, not into the list of an enclosing statement.
  const int32_t listCount = ListCount;
  // The count starts at 1 for the word's own code. Outside TREE, a word with the arguments 5 and 7
  // thus ends in a call of 3 values, and one with empty parentheses in a call of 1.
  int32_t count = 1;
  const bool tree = module == module::Tree;
  if (tree) count += TreeFormStart(true);
  // CREATETREE(type variable, TreeID): the variable gives the type.
  if (tree && code == tag::StatementWordBase + 1) {
    const int32_t typeCells = TreeDataType();
    count += typeCells;
    if (typeCells > 0 && Token == kw::Comma) NextToken(true, false);
  }
  if (tree && code == tag::StatementWordBase + 30) {
    count += TreeViewOperands(inner);
  } else if (Token != kw::RightParen) {
    for (;;) {
      if (tree && TreeRecordOperand()) ++count;
      else if (ModuleFunctionWord(inner, count)) {
      }
      else Expression(inner), ++count;
      if (Token != kw::Comma) break;
      NextToken(true, false);
    }
  }
  ListCount = listCount;
  // TreeFormStart and TreeFormEnd both give a number of values to add, so both must run before
  // ModuleCall, which carries the total.
  if (tree) count += TreeFormEnd();
  EmitWords(op::ModuleCall, static_cast<int16_t>(module), static_cast<int16_t>(count));
  if (ExpectToken(kw::RightParen, 2, stop)) NextToken(false, false);
}

void TSTR::TaggedValue(int16_t w, const TTokenSet& stop) {
  NextToken(false, false);
  TaggedValueAt(w, stop);
}

void TSTR::TaggedValueAt(int16_t w, const TTokenSet& stop) {
  // A literal goes straight into the tag's own cell and takes nothing more: X 5 + 1 tags 5 and
  // leaves "+ 1" to the caller. The other starts take a whole expression, so X (5) + 1 tags 6; the
  // value then comes first, and UndefinedValue in the tag's cell shows that it was computed.
  if (Token == TokNumber) {
    EmitNumber(w, NumberValue);
    NextToken(false, false);
  } else if (Token == TokName || Token == kw::Minus || Token == kw::LeftParen || Token == kw::V ||
             AtModuleFunction()) {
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
    case kw::V: {  // V n, V primary
      NextToken(false, false);
      // V with a literal in range becomes one variable code; the upper limit keeps that code
      // within int16_t. Other forms, such as V (I + 1), put the number out first and let
      // VVariableFromBus take it: V V 3 gives the code for V 3, then VVariableFromBus.
      if (Token == TokNumber && IsExprWhole(NumberValue) && NumberValue >= 0 &&
          NumberValue <= 32767 - tag::VVariableFromBus) {
        EmitNumber(tag::VVariable(static_cast<int>(NumberValue)), 0);
        NextToken(false, false);
      } else {
        const TNestingLevel level(*this);
        Primary(stop);
        EmitNumber(tag::VVariableFromBus, 0);
      }
      return;
    }
    case kw::LeftParen: {
      const TTokenSet inner = stop + TTokenSet{kw::RightParen, kw::Comma};
      NextToken(true, false);
      NumberExpression(inner);
      while (Token == kw::Comma) {
        // Each comma leaves one more value on the bus and adds one to ListCount: (1, 2, 3) puts
        // out three numbers and adds 2. Callers that count their own values save ListCount and put
        // it back.
        ++ListCount;
        NextToken(true, false);
        NumberExpression(inner);
      }
      if (ExpectToken(kw::RightParen, 2, stop)) NextToken(false, false);
      return;
    }
    case TokName: {
      int32_t index = 0;
      // LookupName tells the kind by its result: a declared variable, found through LookupIndex, a
      // record, a plain variable's code, or 0 for an unknown name. An unknown name is stepped over
      // so that reading goes on behind it.
      const int32_t code = LookupName(Word, index);
      if (code == LookupDeclared) {
        DeclaredOperand(*DeclaredAt(LookupIndex), stop);
      } else if (code == LookupRecord) {
        bool whole = false;
        RecordSelection(stop, false, whole);
      } else if (code != 0) {
        EmitNumber(static_cast<int16_t>(code), 0);
        NextToken(false, false);
      } else {
        Error(err::kavro::NotAVariable);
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
  // A Count of 1 marks a single variable, a larger one a fixed array, and -1 an array whose length
  // is known only at run time. Only the first may stand without an index.
  if (v.Count == 1) {
    EmitWordOffset(tag::TypedVariable, static_cast<int16_t>(v.ElementType), v.Offset);
    return;
  }
  if (!ExpectToken(kw::LeftBracket, 115, stop)) return;
  NextToken(false, false);
  if (Token == TokNumber && IsExprWhole(NumberValue) && PeekToken(false) == TokRightBracket) {
    const double i = NumberValue;
    if (v.Count > 0) {
      if (i < 1 || i > v.Count) Error(err::kavro::IndexOutOfBounds);
      // Indexes start at 1 and the element's place is folded in: with elements of size 8, the
      // third lies 16 past the array's offset. After an index error the operand is still emitted
      // and reading goes on.
      EmitWordOffset(tag::TypedVariable, static_cast<int16_t>(v.ElementType),
                     v.Offset + ElementSize(v.ElementType) * (static_cast<int32_t>(i) - 1));
    } else {
      if (i < 1) Error(err::kavro::IndexOutOfBounds);
      EmitNumber(tag::Number, i);
      EmitWordOffset(tag::ArrayElement, static_cast<int16_t>(v.Descriptor), v.Offset);
    }
    NextToken(false, false);
  } else {
    // A computed index stays on the bus as written, counting from 1, and goes with the array's
    // descriptor to ArrayElement; a fixed array takes this path too.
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
    if (code == LookupDeclared && DeclaredAt(LookupIndex)->Count != 1 &&
        PeekToken(false) != kw::LeftBracket) {
      const TDeclaredVar& v = *DeclaredAt(LookupIndex);
      if (v.Count == -1) {
        EmitWordOffset(op::ArrayCount, 0, v.Offset);
      } else {
        EmitNumber(tag::Number, v.Count);
      }
      NextToken(false, false);
      if (ExpectToken(kw::RightParen, 2, stop)) NextToken(false, false);
      return;
    }
    if (code == LookupRecord) {
      const int32_t start = PC;
      bool whole = false;
      // The last argument keeps the field's value from being loaded, since its kind must be known
      // first. Index code for outer arrays may still have been emitted; for a whole array field
      // Rewind drops it and the count alone goes out.
      TFldDiscriptor* f = RecordSelection(stop, true, whole, false);
      if (f && whole) {
        Rewind(start);
        EmitNumber(tag::Number, f->Count);
      } else if (f && f->Kind == kRecRecord) {
        Error(err::kavro::LenOfRecord);
      } else if (f) {
        EmitNumber(tag::Number, SelectionOffset);
        if (SelectionComputed) EmitNumber(op::Add, 0);
        EmitWordOffset(tag::TypedAtOffset, static_cast<int16_t>(f->Kind), 0);
        EmitNumber(op::Len, 0);
      }
      if (ExpectToken(kw::RightParen, 2, stop)) NextToken(false, false);
      return;
    }
  }
  StringExpression(stop);
  if (!ExpectToken(kw::RightParen, 2, stop)) return;
  NextToken(false, false);
  EmitNumber(op::Len, 0);
}

// ---------------------------------------------------------------- record fields

TFldDiscriptor* TSTR::RecordSelection(const TTokenSet& stop, bool allowWhole, bool& whole, bool load) {
  // Reads the name, each [index] and each .field in turn, looking up the dotted path so far. A
  // field's Offset counts from the start of the record, so at the end the last one is used, plus
  // the shift of each index. Take A at offset 8 with elements of size 16, and B inside it at
  // offset 12. R.A[3].B is 12 + 32 = 44, settled now. For R.A[I].B the bus gets 8 + 16 * (I - 1),
  // and the rest, 12 - 8 = 4, is added last: 44 again for I = 3.
  whole = false;
  std::string path = Word;
  TFldDiscriptor* d = Records.FindField(path);
  int32_t constant = 0;   // index parts not on the bus
  int32_t onBus = 0;      // field offsets inside the computed value
  bool computed = false;
  NextToken(false, false);
  for (;;) {
    if (!d) {
      Error(err::kavro::RecordFieldNotFound);
      SkipTo(stop);
      return nullptr;
    }
    if (d->Count != 1) {
      if (Token != kw::LeftBracket) {
        // Returning here leaves SelectionOffset and SelectionComputed as they were, so a caller
        // must not use them when whole is true.
        if (allowWhole && Token != TokField) {
          whole = true;
          return d;
        }
        Error(err::kavro::ExpectedLeftBracket);
        SkipTo(stop);
        return nullptr;
      }
      NextToken(false, false);
      const int32_t count = d->Elements();
      const int32_t es = Records.FieldSize(d) / count;
      if (Token == TokNumber && IsExprWhole(NumberValue) && PeekToken(false) == TokRightBracket) {
        const double i = NumberValue;
        if (i < 1 || i > count) Error(err::kavro::IndexOutOfBounds);
        constant += es * (static_cast<int32_t>(i) - 1);
        NextToken(false, false);
      } else {
        // A literal shift gathered so far is put out below the new index part and added after it,
        // then cleared so that it counts once. An earlier computed part lies underneath in the
        // same way and is joined by the last Add.
        if (constant != 0) EmitNumber(tag::Number, constant);
        EmitNumber(tag::Number, d->Offset);
        EmitNumber(tag::Number, es);
        NumberExpression(stop + TTokenSet{TokRightBracket});
        // CheckIndex gets the element count and stands before the subtraction, so it sees the
        // index as written, counting from 1.
        EmitAddress(op::CheckIndex, count);
        EmitNumber(tag::Number, 1);
        EmitNumber(op::Subtract, 0);
        EmitNumber(op::Multiply, 0);
        EmitNumber(op::Add, 0);
        if (constant != 0) EmitNumber(op::Add, 0);
        if (computed) EmitNumber(op::Add, 0);
        // This field's offset is now in the computed sum. It is remembered because the final
        // field's offset contains it too and would otherwise add it twice.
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
    EmitNumber(op::Add, 0);
  }
  EmitWordOffset(tag::TypedAtOffset, static_cast<int16_t>(d->Kind), 0);
  return d;
}

// ---------------------------------------------------------------- strings

TSTR::TLexState TSTR::SaveLexState() const {
  // The values are listed by position and must follow the order of TLexState's members; a lexer
  // field added here needs a line in RestoreLexState as well. PC and LookupIndex are not part of
  // the state, so callers that emit or look names up save those themselves.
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
  // Set after the state was saved, so RestoreLexState also puts the old Quiet back, and ErrorCode
  // with it: a failed trial leaves no trace in either.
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
    case kw::Copy:
    case kw::Str:
    case kw::Upcase:
    case kw::Chr:
    case kw::GetErrorMsg:
      return true;
    case TokName: {
      const int32_t pos = FindDeclared(Word);
      if (pos >= 0) return DeclaredAt(pos)->ElementType == elem::String;
      int32_t index = 0;
      const int32_t saved = LookupIndex;
      const bool isRecord = LookupName(Word, index) == LookupRecord;
      LookupIndex = saved;
      return isRecord && RecordFieldIsString();
    }
    default:
      return false;
  }
}

// The start of the expression alone picks the string or the number reader, and the result tells
// Relation which reader its right side needs.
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
  const TTokenSet inner = stop + TTokenSet{kw::Plus, kw::RightParen};
  bool open = false;
  if (Token == kw::LeftParen) {
    // The opening parenthesis is kept as a flag so that "+" can follow the closing one: ("a" +
    // "b") + "c" joins a and b, closes, then goes round again for c. Once closed, a further ")"
    // belongs to the caller.
    open = true;
    NextToken(true, false);
  }
  StringOperand(inner);
  for (;;) {
    if (open && Token == kw::RightParen) {
      NextToken(false, false);
      open = false;
    }
    if (Token != kw::Plus) break;
    NextToken(true, false);
    StringOperand(inner);
    EmitNumber(op::Concat, 0);
  }
  if (open && ExpectToken(kw::RightParen, 2, stop)) NextToken(false, false);
}

void TSTR::StringOperand(const TTokenSet& stop) {
  if (Token != kw::LeftParen) {
    StringFactor(stop);
    return;
  }
  NextToken(true, false);
  StringExpression(stop + TTokenSet{kw::RightParen});
  if (ExpectToken(kw::RightParen, 2, stop)) NextToken(false, false);
}

void TSTR::StringFactor(const TTokenSet& stop) {
  switch (Token) {
    case TokString:
      EmitText(StringValue);
      NextToken(false, false);
      return;
    case TokStrVariable: {
      const int32_t code = ResolveStringVariable(Word);
      if (code == 0) {
        Error(err::kavro::NotAVariable);
      } else {
        EmitNumber(static_cast<int16_t>(code), 0);
      }
      NextToken(false, false);
      return;
    }
    case TokName:
      Primary(stop);
      return;
    case kw::Copy:
    case kw::Str:
    case kw::Upcase:
    case kw::Chr:
      StringFunction(stop);
      return;
    case kw::GetErrorMsg:  // GETERRORMSG()
      NextToken(false, false);
      if (Token == kw::LeftParen) {
        NextToken(false, false);
        if (ExpectToken(kw::RightParen, 2, stop)) NextToken(false, false);
      }
      EmitNumber(op::GetErrorMsg, 0);
      return;
    case TokModuleStrWord:
      ModuleStringWord(stop);
      return;
    case TokActions:
      ActionsFunction(true, stop);
      return;
    default:
      Expect({}, stop, 7);
  }
}

// COPY(s, from, count), STR(x [: width [: decimals]]), UPCASE(s), CHR(n).
void TSTR::StringFunction(const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kw::RightParen, kw::Colon, kw::Comma};
  const int32_t t = Token;
  switch (t) {
    case kw::Copy: {  // COPY(s, from, count)
      NextToken(false, false);
      if (!ExpectToken(kw::LeftParen, 9, stop)) return;
      NextToken(true, false);
      StringExpression(inner);
      if (!ExpectToken(kw::Comma, 35, inner)) return;
      NextToken(true, false);
      NumberExpression(inner);
      if (!ExpectToken(kw::Comma, 35, inner)) return;
      NextToken(true, false);
      NumberExpression(inner);
      if (!ExpectToken(kw::RightParen, 2, stop)) return;
      NextToken(false, false);
      EmitNumber(op::Copy, 0);
      return;
    }
    case kw::Str: {  // STR(x [: width [: decimals]])
      NextToken(false, false);
      if (!ExpectToken(kw::LeftParen, 9, stop)) return;
      NextToken(true, false);
      NumberExpression(inner);
      while (Token == kw::Colon) {
        NextToken(true, false);
        if (Token == TokNumber) {
          // STR(x:8:2) puts out x, Format 8, Format 2, Str. A computed width departs from postfix
          // order: its Format cell, holding UndefinedValue, goes out before the value it
          // announces.
          EmitNumber(op::Format, NumberValue);
          NextToken(false, false);
        } else if (Token == TokName || Token == kw::LeftParen || Token == kw::V) {
          EmitNumber(op::Format, UndefinedValue);
          NumberExpression(inner);
        } else {
          Expect({}, inner, 39);
        }
      }
      if (!ExpectToken(kw::RightParen, 2, stop)) return;
      NextToken(false, false);
      EmitNumber(op::Str, 0);
      return;
    }
    case kw::Upcase:
    case kw::Chr: {  // UPCASE(s), CHR(n)
      NextToken(false, false);
      if (!ExpectToken(kw::LeftParen, 9, stop)) return;
      NextToken(true, false);
      if (t == kw::Upcase) {
        StringExpression(inner);
      } else {
        NumberExpression(inner);
      }
      if (!ExpectToken(kw::RightParen, 2, stop)) return;
      NextToken(false, false);
      EmitNumber(static_cast<int16_t>(t), 0);
      return;
    }
    default:
      return;
  }
}

// A module word written with "$": its function, a bracketed operand list or a tagged value.
void TSTR::ModuleStringWord(const TTokenSet& stop) {
  if (AtModuleFunction(true)) {
    ModuleFunction(static_cast<int16_t>(WordCode), LastModule, stop);
    return;
  }
  const int32_t code = WordCode;
  const int32_t module = LastModule;
  if (PeekToken(false) == kw::LeftBracket) {
    EmitNumber(static_cast<int16_t>(code), 0);
    NextToken(false, false);
    NextToken(true, false);
    OperandList(module, 1, stop);
  } else {
    TaggedValue(static_cast<int16_t>(code), stop);
  }
}

// ---------------------------------------------------------------- conditions

void TSTR::Condition(const TTokenSet& stop) {
  // AND multiplies and OR adds, so truth is a number other than 0. With a true relation as 1, 1 OR
  // 0 AND 0 is (1 + 0) * 0 = 0, and 1 OR 1 is 2, so a true result need not be 1. No jump is
  // emitted here: both sides are worked out.
  const TNestingLevel level(*this);
  const TTokenSet inner = stop + TTokenSet{kw::And};
  OrTerm(inner);
  while (Token == kw::And) {
    NextToken(true, false);
    OrTerm(inner);
    EmitNumber(op::Multiply, 0);
  }
}

void TSTR::OrTerm(const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kw::Or};
  Relation(inner);
  while (Token == kw::Or) {
    NextToken(true, false);
    Relation(inner);
    EmitNumber(op::Add, 0);
  }
}

// Tells (A < B) from (A + B) < C: the scan starts inside the parenthesis, at depth 1, and ends at
// its match, so a comparison counts only within it, however deeply nested. The scan also ends with
// the line.
bool TSTR::RelationInParentheses() {
  const TLexState saved = SaveLexState();
  Quiet = true;
  bool found = false;
  int depth = 1;
  while (depth > 0 && !EndOfText) {
    NextToken(false, false);
    if (Token == TokEndOfLine) break;
    if (Token == kw::LeftParen) ++depth;
    if (Token == kw::RightParen) --depth;
    if (IsRelational(Token)) {
      found = true;
      break;
    }
  }
  RestoreLexState(saved);
  return found;
}

void TSTR::Relation(const TTokenSet& stop) {
  if (Token == kw::LeftParen && RelationInParentheses()) {
    NextToken(true, false);
    Condition(stop + TTokenSet{kw::RightParen});
    if (ExpectToken(kw::RightParen, 2, stop)) NextToken(false, false);
    return;
  }
  const TTokenSet relations{kw::Less, kw::Greater, kw::NotEqual, kw::GreaterEqual, kw::LessEqual, kw::Equal};
  const TTokenSet inner = stop + relations;
  const bool strings = Expression(inner);
  if (!IsRelational(Token)) {
    Expect(relations, stop, 6);
    if (!IsRelational(Token)) return;
  }
  const int16_t op = static_cast<int16_t>(Token);
  NextToken(true, false);
  // The left side alone decides how the right side is read; the right side's own first token is
  // not asked.
  if (strings) {
    StringExpression(stop);
  } else {
    NumberExpression(stop);
  }
  EmitNumber(op, 0);
}

}  // namespace kv
