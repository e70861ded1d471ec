// Console and file input and output, and the remaining simple, model, property and display
// statements.
#include <cmath>

#include "runtime/translator/translator.h"
#include "errors/kavro.h"

namespace kv {

namespace {

// A raw file name ends at these characters (and at the end of the line); blanks belong to it.
constexpr std::string_view kFileDelimiters = "\"+,/;<=>[]|";

bool IoStatementEnds(int32_t t) { return t == TokSemicolon || t == TokEndOfLine; }
bool IsIoWhole(double v) { return v == std::floor(v) && std::fabs(v) < 1e9; }

}  // namespace

// True means the statement was taken, even when an error was reported in it; false means the word
// is not one of these and nothing was read.
bool TSTR::TranslateIoStatement(const TTokenSet& stop) {
  switch (Token) {
    case kw::Input:
    case kw::Print: PrintInputStatement(Token == kw::Input, stop); return true;
    case kw::Messages:  // MESSAGES [OFF]
    case kw::Trase: {   // TRASE [OFF]
      const int16_t code = static_cast<int16_t>(Token);
      NextToken(false, false);
      // The flag stands at 1 unless OFF follows: MESSAGES puts out its code and 1, MESSAGES OFF
      // its code and 0.
      int16_t on = 1;
      if (Token == kw::Off) {
        on = 0;
        NextToken(false, false);
      }
      EmitWords(code, on);
      return true;
    }
    case kw::Kill: {  // KILL P | L | C | O | K | V
      NextToken(false, false);
      const int32_t w = Token;
      // The letters P to O are tested as a run of token codes, K and V apart. V is passed on under
      // the tag used for computed V variables, the other letters under their token codes.
      if ((w >= kw::P && w <= kw::O) || w == kw::K || w == kw::V) {
        EmitWords(op::Kill, static_cast<int16_t>(w == kw::V ? tag::VVariableFromBus : w));
        NextToken(false, false);
      } else {
        Error(err::kavro::ExpectedElementLetter);
        SkipStatement();
      }
      return true;
    }
    case kw::Color: {  // COLOR expression [, expression]
      const TTokenSet inner = stop + TTokenSet{kw::Comma};
      NextToken(false, false);
      NumberExpression(inner);
      if (Token == kw::Comma) {
        NextToken(true, false);
        NumberExpression(stop);
      }
      EmitNumber(op::Color, 0);
      return true;
    }
    case kw::Cls:
      EmitNumber(op::Cls, 0);
      NextToken(false, false);
      return true;
    case kw::SetFloatPrec:  // SETFLOATPREC number
      NextToken(false, false);
      NumberExpression(stop);
      EmitNumber(op::SetFloatPrec, 0);
      return true;
    case kw::SetErrorMsg:    // SETERRORMSG string
    case kw::UnloadModel: {  // UNLOADMODEL string
      const int16_t code = static_cast<int16_t>(Token);
      NextToken(false, false);
      StringExpression(stop);
      EmitNumber(code, 0);
      return true;
    }
    case kw::LeaveMsgLoop:    // LEAVEMSGLOOP()
    case kw::HideDisp:        // HIDEDISP()
    case kw::ShowDisp:        // SHOWDISP()
    case kw::EnterMsgLoop: {  // ENTERMSGLOOP()
      const int16_t code = static_cast<int16_t>(Token);
      NextToken(false, false);
      if (!ExpectOrSkip(kw::LeftParen, 9, stop)) return true;
      NextToken(false, false);
      if (!ExpectOrSkip(kw::RightParen, 2, stop)) return true;
      NextToken(false, false);
      EmitNumber(code, 0);
      return true;
    }
    case kw::GetProp:
    case kw::PutProp: PropertyStatement(Token == kw::GetProp, stop); return true;
    case kw::SaveModel:
    case kw::LoadModel:
    case kw::SetLen:
      // These three codes may also belong to a module's word, so they count as core statements
      // only when LastModule is 0.
      if (LastModule != 0) return false;  // a module's word of the same code
      if (Token == kw::SetLen) {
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
  // Takes up to max ":" parts after an item, one for a string and two for a number: PRINT x:8:2
  // gives x, Format 8, Format 2. A further ":" is left for the caller. A computed width has its
  // Format cell, marked UndefinedValue, before the value.
  for (int32_t n = 0; n < max && Token == kw::Colon; ++n) {
    NextToken(true, false);
    if (Token == TokNumber) {
      EmitNumber(op::Format, NumberValue);
      NextToken(false, false);
    } else if (Token == TokName || Token == kw::LeftParen || Token == kw::V) {
      EmitNumber(op::Format, UndefinedValue);
      NumberExpression(stop);
    } else {
      Expect({}, stop, 39);
    }
  }
}

void TSTR::PrintInputStatement(bool input, const TTokenSet& stop) {
  // After the items: "#" (no line end), then "<" or ">" (the file from its start) or ">>" or
  // "<<" (where it stands) and the file.
  const TTokenSet inner =
      stop + TTokenSet{kw::Colon, kw::Comma, kw::Less, kw::Greater, kw::NotEqual, kw::Append, kw::Prepend};
  NextToken(false, false);
  auto itemsEnd = [this] {
    return IoStatementEnds(Token) || Token == kw::NotEqual || Token == kw::Less || Token == kw::Greater ||
           Token == kw::Append || Token == kw::Prepend || EndOfText;
  };
  // An empty list is allowed: PRINT with nothing after it emits only the final operator.
  if (!itemsEnd()) {
    for (;;) {
      if (input) {
        ReceivingVariable(false, false, inner);
      } else if (IsStringStart()) {
        // The expression readers take no comparison signs, which are left to Relation, so "<" or
        // ">" after an item ends it and can introduce the file.
        StringExpression(inner);
        FormatValues(1, inner);
      } else {
        NumberExpression(inner);
        FormatValues(2, inner);
      }
      if (Token != kw::Comma) break;
      NextToken(false, false);
    }
  }
  if (Token == kw::NotEqual) {  // "#": no line end
    EmitNumber(op::LeftParen, 0);
    NextToken(false, false);
  }
  // The final operator carries 0 for no file, -1 to begin the file anew and 1 to go on in it. "<"
  // and ">" are treated alike; the direction comes from INPUT or PRINT.
  int16_t file = 0;
  if (Token == kw::Less || Token == kw::Greater) {
    file = -1;  // restart the file
  } else if (Token == kw::Append || Token == kw::Prepend) {
    file = 1;  // go on where it stands
  }
  if (file != 0) {
    // No NextToken comes first: the sign is still the current token, and the name behind it may
    // hold blanks that splitting into tokens would lose.
    RawOrStringName(kFileDelimiters, stop);
    if (!IoStatementEnds(Token)) {
      Error(err::kavro::ExpectedEndOfStatement);
      SkipStatement();
    }
  }
  EmitWords(input ? op::Input : op::Print, file);
}

// ---------------------------------------------------------------- models and properties

void TSTR::ModelStatement(int32_t word, const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kw::Comma};
  NextToken(false, false);
  if (word == kw::SaveModel) {  // SAVEMODEL file [, object]
    StringExpression(inner);
    if (Token == kw::Comma) {
      NextToken(true, false);
      StringExpression(stop);
    }
    EmitNumber(op::SaveModel, 0);
    return;
  }
  if (Token == kw::Import) {  // LOADMODEL IMPORT, file
    NextToken(false, false);
    if (!ExpectOrSkip(kw::Comma, 10, stop)) return;
    NextToken(true, false);
    StringExpression(stop);
    EmitNumber(op::LoadImportForm, 0);
    EmitNumber(op::LoadModel, 0);
    return;
  }
  StringExpression(inner);
  if (Token == kw::Comma) {
    NextToken(true, false);
    // The form is only remembered here because its cell goes after the second string: LOADMODEL
    // "a", RESET "m" gives a, m, the RESET form, LoadModel.
    int16_t form = 0;
    if (Token == kw::Reset) {
      form = op::LoadResetForm;  // RESET method
    } else if (Token == kw::Virtual) {
      form = op::LoadVirtualForm;  // VIRTUAL class
    } else {
      Error(err::kavro::ExpectedResetOrVirtual);
      SkipStatement();
      return;
    }
    NextToken(false, false);
    StringExpression(stop);
    EmitNumber(form, 0);
  }
  EmitNumber(op::LoadModel, 0);
}

// Gives false with nothing consumed when the selection is not a record, so that the caller can
// read the same name as an expression; false also follows a reported error.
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
    // The trial ran quietly and was undone, so the error is given here, with Quiet back at its old
    // value.
    Error(err::kavro::RecordPathNotFound);
    SkipTo(stop);
    return false;
  }
  if (f->Kind != kRecRecord) return false;
  // A record (or record-kind field) as a whole: its type signature and its place, the
  // indexes of its path being whole numbers.
  std::string path = Word;
  // The path is walked a second time because the trial was kept only for the field's kind. The
  // place goes out as one constant offset, which is why each index must be a whole literal.
  TFldDiscriptor* d = Records.FindField(path);
  int32_t constant = 0;
  NextToken(false, false);
  for (;;) {
    if (!d) {
      Error(err::kavro::RecordPathNotFound);
      SkipTo(stop);
      return false;
    }
    // A missing index is accepted: the last array on the path then stands as a whole, from its
    // first element.
    if (d->Count != 1 && Token == kw::LeftBracket) {
      NextToken(false, false);
      const int32_t count = d->Elements();
      if (Token != TokNumber || !IsIoWhole(NumberValue)) {
        Error(err::kavro::ExpectedInteger);
        SkipTo(stop);
        return false;
      }
      const double i = NumberValue;
      if (i < 1 || i > count) Error(err::kavro::IndexOutOfBounds);
      // With a field size of 120 and 5 elements, index 3 adds 24 * 2 = 48.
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
  EmitAddress(tag::WholeRecord, d->Offset + constant);
  return true;
}

void TSTR::PropertyStatement(bool get, const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kw::RightParen, kw::Comma};
  NextToken(false, false);
  if (!ExpectOrSkip(kw::LeftParen, 9, stop)) return;
  NextToken(true, false);
  StringExpression(inner);
  if (!ExpectOrSkip(kw::Comma, 10, inner)) return;
  NextToken(true, false);
  if (get) {
    ReceivingVariable(true, true, inner);
  } else {
    // PUTPROP tries the forms from special to plain: a whole record, a whole array by its
    // descriptor and offset, then an expression. An array followed by "[" is one element and goes
    // the last way.
    bool done = false;
    if (Token == TokName) {
      int32_t index = 0;
      const int32_t code = LookupName(Word, index);
      if (code == LookupRecord) {
        done = WholeRecordOperand(inner) || ErrorCode == 57;
      } else if (code == LookupDeclared) {
        const TDeclaredVar& v = *DeclaredAt(LookupIndex);
        if (v.Count != 1 && PeekToken(false) != kw::LeftBracket) {
          EmitWordOffset(tag::DeclaredVariable, static_cast<int16_t>(v.Descriptor), v.Offset);
          NextToken(false, false);
          done = true;
        }
      }
    }
    if (!done) Expression(inner);
  }
  if (Token == kw::RightParen) NextToken(false, false);
  if (!IoStatementEnds(Token)) {
    Error(err::kavro::ExtraAfterArguments);
    SkipStatement();
  }
  EmitNumber(get ? op::GetProp : op::PutProp, 0);
}

void TSTR::SetLenStatement(const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kw::RightParen, kw::Comma};
  NextToken(false, false);
  if (!ExpectOrSkip(kw::LeftParen, 9, stop)) return;
  NextToken(true, false);
  const int32_t pos = Token == TokName ? FindDeclared(Word) : -1;
  const TDeclaredVar* v = pos >= 0 ? DeclaredAt(pos) : nullptr;
  // Count -1 marks an array whose length is set at run time, the only kind accepted; fixed arrays,
  // single variables and undeclared names are refused alike.
  if (!v || v->Count != -1) {
    Error(err::kavro::NotADynamicArray);
    SkipStatement();
    return;
  }
  // The array goes out as descriptor and offset, not as a value, since its length is to be
  // changed: SETLEN(A, N + 1) gives A, N, 1, Plus, SetLength.
  EmitWordOffset(tag::DeclaredVariable, static_cast<int16_t>(v->Descriptor), v->Offset);
  NextToken(false, false);
  if (!ExpectOrSkip(kw::Comma, 10, inner)) return;
  NextToken(true, false);
  NumberExpression(inner);
  if (!ExpectOrSkip(kw::RightParen, 2, stop)) return;
  NextToken(false, false);
  EmitNumber(op::SetLength, 0);
}

}  // namespace kv
