// Console and file input and output, and the remaining simple, model, property and display
// statements.
#include <cmath>

#include "runtime/translator/translator.h"

namespace kv {

namespace {

// A raw file name ends at these characters (and at the end of the line); blanks belong to it.
constexpr std::string_view kFileDelimiters = "\"+,/;<=>[]|";

bool StatementEnds(int32_t t) { return t == TokSemicolon || t == TokEndOfLine; }
bool IsWhole(double v) { return v == std::floor(v) && std::fabs(v) < 1e9; }

}  // namespace

bool TSTR::TranslateIoStatement(const TTokenSet& stop) {
  switch (Token) {
    case 39:
    case 40: PrintInputStatement(Token == 39, stop); return true;
    case 30:    // MESSAGES [OFF]
    case 34: {  // TRASE [OFF]
      const int16_t op = static_cast<int16_t>(Token);
      NextToken(false, false);
      int16_t on = 1;
      if (Token == 41) {
        on = 0;
        NextToken(false, false);
      }
      EmitWords(op, on);
      return true;
    }
    case 33: {  // KILL P | L | C | O | K | V
      NextToken(false, false);
      const int32_t w = Token;
      if ((w >= 1 && w <= 4) || w == 12 || w == 80) {
        EmitWords(33, static_cast<int16_t>(w == 80 ? tag::VVariableFromBus : w));
        NextToken(false, false);
      } else {
        Error(20);
        SkipStatement();
      }
      return true;
    }
    case 42: {  // COLOR expression [, expression]
      const TTokenSet inner = stop + TTokenSet{69};
      NextToken(false, false);
      NumberExpression(inner);
      if (Token == 69) {
        NextToken(true, false);
        NumberExpression(stop);
      }
      EmitNumber(42, 0);
      return true;
    }
    case 65:  // CLS
      EmitNumber(65, 0);
      NextToken(false, false);
      return true;
    case -27:  // SETFLOATPREC number
      NextToken(false, false);
      NumberExpression(stop);
      EmitNumber(-27, 0);
      return true;
    case -26:    // SETERRORMSG string
    case -24: {  // UNLOADMODEL string
      const int16_t op = static_cast<int16_t>(Token);
      NextToken(false, false);
      StringExpression(stop);
      EmitNumber(op, 0);
      return true;
    }
    case -23:    // LEAVEMSGLOOP()
    case -22:    // HIDEDISP()
    case -21:    // SHOWDISP()
    case -20: {  // ENTERMSGLOOP()
      const int16_t op = static_cast<int16_t>(Token);
      NextToken(false, false);
      if (!ExpectOrSkip(66, 9, stop)) return true;
      NextToken(false, false);
      if (!ExpectOrSkip(67, 2, stop)) return true;
      NextToken(false, false);
      EmitNumber(op, 0);
      return true;
    }
    case -19:
    case -18: PropertyStatement(Token == -19, stop); return true;
    case 101:
    case 102:
    case 105:
      if (LastModule != 0) return false;  // a module's word of the same code
      if (Token == 105) {
        SetLenStatement(stop);
      } else {
        ModelStatement(Token, stop);
      }
      return true;
    default: return false;
  }
}

// ---------------------------------------------------------------- PRINT and INPUT

void TSTR::FormatValues(int32_t max, const TTokenSet& stop) {
  for (int32_t n = 0; n < max && Token == 68; ++n) {
    NextToken(true, false);
    if (Token == TokNumber) {
      EmitNumber(68, NumberValue);
      NextToken(false, false);
    } else if (Token == TokName || Token == 66 || Token == 80) {
      EmitNumber(68, UndefinedValue);
      NumberExpression(stop);
    } else {
      Expect({}, stop, 39);
    }
  }
}

void TSTR::PrintInputStatement(bool input, const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{68, 69, 70, 71, 72, 76, 77};
  NextToken(false, false);
  auto itemsEnd = [this] {
    return StatementEnds(Token) || Token == 72 || Token == 70 || Token == 71 || Token == 76 || Token == 77 || EndOfText;
  };
  if (!itemsEnd()) {
    for (;;) {
      if (input) {
        ReceivingVariable(false, false, inner);
      } else if (IsStringStart()) {
        StringExpression(inner);
        FormatValues(1, inner);
      } else {
        NumberExpression(inner);
        FormatValues(2, inner);
      }
      if (Token != 69) break;
      NextToken(false, false);
    }
  }
  if (Token == 72) {  // "#": no line end
    EmitNumber(66, 0);
    NextToken(false, false);
  }
  int16_t file = 0;
  if (Token == 70 || Token == 71) {
    file = -1;  // restart the file
  } else if (Token == 76 || Token == 77) {
    file = 1;  // go on where it stands
  }
  if (file != 0) {
    RawOrStringName(kFileDelimiters, stop);
    if (!StatementEnds(Token)) {
      Error(42);
      SkipStatement();
    }
  }
  EmitWords(input ? 39 : 40, file);
}

// ---------------------------------------------------------------- models and properties

void TSTR::ModelStatement(int32_t word, const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{69};
  NextToken(false, false);
  if (word == 101) {  // SAVEMODEL file [, object]
    StringExpression(inner);
    if (Token == 69) {
      NextToken(true, false);
      StringExpression(stop);
    }
    EmitNumber(16, 0);
    return;
  }
  if (Token == 19) {  // LOADMODEL IMPORT, file
    NextToken(false, false);
    if (!ExpectOrSkip(69, 10, stop)) return;
    NextToken(true, false);
    StringExpression(stop);
    EmitNumber(13, 0);
    EmitNumber(17, 0);
    return;
  }
  StringExpression(inner);
  if (Token == 69) {
    NextToken(true, false);
    int16_t op = 0;
    if (Token == 106) {
      op = 14;  // RESET method
    } else if (Token == 107) {
      op = 15;  // VIRTUAL class
    } else {
      Error(132);
      SkipStatement();
      return;
    }
    NextToken(false, false);
    StringExpression(stop);
    EmitNumber(op, 0);
  }
  EmitNumber(17, 0);
}

bool TSTR::WholeRecordOperand(const TTokenSet& stop) {
  // Where does the selection end? Looked at without emitting or reporting.
  TFldDiscriptor* f = nullptr;
  {
    const int32_t pc = PC;
    const TLexState saved = SaveLexState();
    Quiet = true;
    bool whole = false;
    f = RecordSelection({}, true, whole, false);
    RestoreLexState(saved);
    Rewind(pc);
  }
  if (!f) {
    Error(57);
    SkipTo(stop);
    return false;
  }
  if (f->Kind != kRecRecord) return false;
  // A record (or record-kind field) as a whole: its type signature and its place, the
  // indexes of its path being whole numbers.
  std::string path = Word;
  TFldDiscriptor* d = Records.FindField(path);
  int32_t constant = 0;
  NextToken(false, false);
  for (;;) {
    if (!d) {
      Error(57);
      SkipTo(stop);
      return false;
    }
    if (d->Count != 1 && Token == 82) {
      NextToken(false, false);
      const int32_t count = d->Elements();
      if (Token != TokNumber || !IsWhole(NumberValue)) {
        Error(30);
        SkipTo(stop);
        return false;
      }
      const double i = NumberValue;
      if (i < 1 || i > count) Error(116);
      constant += Records.FieldSize(d) / count * (static_cast<int32_t>(i) - 1);
      NextToken(false, false);
      if (!ExpectToken(TokRightBracket, 113, stop)) return false;
      NextToken(false, false);
    }
    if (Token != TokField) break;
    NextToken(false, false);
    path += ".";
    path += Word;
    d = Records.FindField(path);
    NextToken(false, false);
  }
  EmitText(Records.TypeSignature(path));
  EmitAddress(132, d->Offset + constant);
  return true;
}

void TSTR::PropertyStatement(bool get, const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{67, 69};
  NextToken(false, false);
  if (!ExpectOrSkip(66, 9, stop)) return;
  NextToken(true, false);
  StringExpression(inner);
  if (!ExpectOrSkip(69, 10, inner)) return;
  NextToken(true, false);
  if (get) {
    ReceivingVariable(true, true, inner);
  } else {
    bool done = false;
    if (Token == TokName) {
      int32_t index = 0;
      const int32_t code = LookupName(Word, index);
      if (code == 132) {
        done = WholeRecordOperand(inner) || ErrorCode == 57;
      } else if (code == 1600) {
        const TDeclaredVar& v = *DeclaredAt(LookupIndex);
        if (v.Count != 1 && PeekToken(false) != 82) {
          EmitWordOffset(tag::DeclaredVariable, static_cast<int16_t>(v.Descriptor), v.Offset);
          NextToken(false, false);
          done = true;
        }
      }
    }
    if (!done) Expression(inner);
  }
  if (Token == 67) NextToken(false, false);
  if (!StatementEnds(Token)) {
    Error(3);
    SkipStatement();
  }
  EmitNumber(get ? -19 : -18, 0);
}

void TSTR::SetLenStatement(const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{67, 69};
  NextToken(false, false);
  if (!ExpectOrSkip(66, 9, stop)) return;
  NextToken(true, false);
  const int32_t pos = Token == TokName ? FindDeclared(Word) : -1;
  const TDeclaredVar* v = pos >= 0 ? DeclaredAt(pos) : nullptr;
  if (!v || v->Count != -1) {
    Error(122);
    SkipStatement();
    return;
  }
  EmitWordOffset(tag::DeclaredVariable, static_cast<int16_t>(v->Descriptor), v->Offset);
  NextToken(false, false);
  if (!ExpectOrSkip(69, 10, inner)) return;
  NextToken(true, false);
  NumberExpression(inner);
  if (!ExpectOrSkip(67, 2, stop)) return;
  NextToken(false, false);
  EmitNumber(77, 0);
}

}  // namespace kv
