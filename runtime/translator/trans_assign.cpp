// Assignments to every kind of variable, element definitions and COMMON.
#include <cmath>

#include "runtime/translator/translator.h"
#include "errors/kavro.h"

namespace kv {

namespace {

// True for a value without a fraction whose magnitude is below 1e9, so a caller may cast it to
// int32_t without overflow. Infinity and NaN both come out false.
bool IsWholeNumber(double v) { return v == std::floor(v) && std::fabs(v) < 1e9; }

// The store target of a typed place in the data block.
int16_t StoreWord(int32_t elementType) {
  // Strings and 32-bit integers have store words of their own; the remaining element types share
  // TypedVariable.
  if (elementType == elem::String) return tag::StringByRef;
  if (elementType == elem::Int32) return tag::IntegerByRef;
  return tag::TypedVariable;
}

// Tokens that can open a numeric index. String names and string literals are absent, so A["x"] is
// reported before any expression is translated. The last comparison lets the words of statement
// modules through.
bool StartsExpression(int32_t t) {
  return t == TokName || t == TokNumber || t == kw::LeftParen || t == kw::V || t == kw::Plus ||
         t == kw::Minus || (t >= kw::Asin && t <= kw::Log) || t == kw::Ord || t == kw::Pos ||
         t == kw::Len || t == kw::Num || (t >= kw::X && t <= kw::N) || t == kw::Z || t == TokActions ||
         t > tag::StatementWordBase;
}

}  // namespace

// Chooses by the token after the name, without asking whether the name is known. PeekToken leaves
// the name current, so the chosen method can still look up Word.
void TSTR::NameStatement(const TTokenSet& stop) {
  const int32_t next = PeekToken(false);
  if (next == kw::Colon || next == kw::Comma) {
    DeclarationStatement(stop);
    return;
  }
  if (next == kw::Equal || next == TokField || next == kw::LeftBracket) {
    Assignment(stop);
    return;
  }
  Error(err::kavro::BadStatementElement);
  SkipStatement();
}

// LookupName answers with a record mark, a declared-variable mark, the code of a number variable,
// or 0 for a new name. Each kind has its own store form.
void TSTR::Assignment(const TTokenSet& stop) {
  int32_t index = 0;
  const int32_t code = LookupName(Word, index);
  if (code == LookupRecord) {
    RecordFieldAssignment(stop);
    return;
  }
  if (code == LookupDeclared) {
    DeclaredAssignment(*DeclaredAt(LookupIndex), stop);
    return;
  }
  // A number variable; a new name takes the next local slot.
  int32_t target = code;
  // The creating call takes no name and relies on the lookup just made, so it has to come before
  // NextToken and the right side, which do lookups of their own. The new variable therefore exists
  // while its own right side is translated.
  if (target == 0) target = CreateNumberVariable();
  NextToken(false, false);
  if (!ExpectToken(kw::Equal, 8, stop)) return;
  NextToken(true, false);
  NumberExpression(stop);
  // The store follows the code of the value. With no slot to store to, the value has still been
  // translated, so its errors are reported too.
  if (target != 0) EmitWords(op::Assign, static_cast<int16_t>(target));
}

// A field at a constant offset needs one store cell after the value. A field whose place is
// computed gets its address emitted before the value, and the store then goes to that place.
void TSTR::RecordFieldAssignment(const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kw::Equal, kw::RightBracket};
  bool whole = false;
  TFldDiscriptor* f = RecordSelection(inner, false, whole, false);
  if (!f) {
    SkipStatement();
    return;
  }
  if (f->Kind == kRecRecord) {
    // A whole record has no value of its own to receive.
    Error(err::kavro::BadType);
    SkipStatement();
    return;
  }
  const int16_t target = f->Kind == kRecString    ? tag::StringByRef
                         : f->Kind == kRecInteger ? tag::IntegerByRef
                                                  : tag::TypedVariable;
  // Both results of the selection are copied now because a record field on the right side runs
  // another selection and overwrites them.
  const bool computed = SelectionComputed;
  const int32_t offset = SelectionOffset;
  if (computed) {
    // The constant part of the offset is added to the computed part, and the sum becomes a typed
    // place that waits on the bus under the value.
    EmitNumber(tag::Number, offset);
    EmitNumber(op::Add, 0);
    EmitWordOffset(tag::TypedAtOffset, static_cast<int16_t>(f->Kind), 0);
  }
  if (!ExpectToken(kw::Equal, 8, stop)) return;
  NextToken(true, false);
  if (f->Kind == kRecString) {
    StringExpression(stop);
  } else {
    NumberExpression(stop);
  }
  if (computed) {
    EmitWordOffset(op::Assign, tag::StoreAtPlace, target);
  } else {
    EmitWordOffset(op::Assign, target, offset);
  }
}

// A single variable, an array of fixed size (Count above 0) and an array without a fixed size take
// three paths here. In each, the value is translated before the store is emitted.
void TSTR::DeclaredAssignment(const TDeclaredVar& declared, const TTokenSet& stop) {
  const TDeclaredVar v = declared;  // lookups below may move the declarations
  const TTokenSet inner = stop + TTokenSet{kw::Equal, kw::RightBracket};
  const bool strings = v.ElementType == elem::String;
  // Shared tail of all three paths: checks "=", then translates the right side by the element
  // type. False means that "=" was missing and no store may be emitted.
  auto value = [&] {
    if (!ExpectToken(kw::Equal, 8, stop)) return false;
    NextToken(true, false);
    if (strings) {
      StringExpression(stop);
    } else {
      NumberExpression(stop);
    }
    return true;
  };
  NextToken(false, false);
  if (v.Count == 1) {
    if (Token == kw::LeftBracket) {
      Error(err::kavro::NotAnArray);
      SkipStatement();
      return;
    }
    if (value()) EmitWordOffset(op::Assign, StoreWord(v.ElementType), v.Offset);
    return;
  }
  if (!ExpectToken(kw::LeftBracket, 115, stop)) return;
  NextToken(false, false);
  if (!StartsExpression(Token)) {
    Error(err::kavro::ExpressionError);
    SkipStatement();
    return;
  }
  const int32_t es = ElementSize(v.ElementType);
  bool constant = false;
  int32_t i = 0;
  // A literal counts as a constant index when "]" follows it directly. A[3] qualifies, while
  // A[2+1] and A[2.5] go through NumberExpression.
  if (Token == TokNumber && IsWholeNumber(NumberValue) && PeekToken(false) == kw::RightBracket) {
    i = static_cast<int32_t>(NumberValue);
    // Indexes start at 1. A fixed array also has its upper bound checked, while for an array
    // without a fixed size just the lower one can be tested here.
    if ((v.Count > 0 && (i < 1 || i > v.Count)) || i < 1) Error(err::kavro::IndexOutOfBounds);
    if (v.Count > 0) {
      constant = true;
    } else {
      // Without a fixed size the element's place is left to run time, so even a literal index is
      // emitted as a number.
      EmitNumber(tag::Number, i);
    }
    NextToken(false, false);
  } else {
    NumberExpression(inner);
  }
  if (!ExpectToken(kw::RightBracket, 113, stop)) return;
  NextToken(false, false);
  // The array's descriptor; the element's place comes from the store's offset.
  if (!constant) EmitWordOffset(tag::Number, static_cast<int16_t>(v.Descriptor), v.Count > 0 ? es : 0);
  if (!value()) return;
  if (constant) {
    // The element's offset is worked out here: with an array at offset 40 and elements of 8 bytes,
    // A[3] is stored at 40 + 8 * 2 = 56.
    EmitWordOffset(op::Assign, StoreWord(v.ElementType), v.Offset + es * (i - 1));
  } else {
    EmitWordOffset(op::Assign, tag::ArrayElement, v.Offset);
  }
}

void TSTR::StringAssignment(const TTokenSet& stop) {
  const int32_t next = PeekToken(false);
  if (next == kw::Colon || next == kw::Comma) {
    DeclarationStatement(stop);
    return;
  }
  int32_t target = ResolveStringVariable(Word);
  // A new name gets a slot unless the lookup left error 33 pending. This precedes NextToken for
  // the same reason as in Assignment.
  if (target == 0 && ErrorCode != 33) target = CreateStringVariable();
  NextToken(false, false);
  if (!ExpectToken(kw::Equal, 8, stop)) return;
  NextToken(true, false);
  StringExpression(stop);
  if (target != 0) EmitWords(op::Assign, static_cast<int16_t>(target));
}

void TSTR::VAssignment(const TTokenSet& stop) {
  NextToken(false, false);
  int32_t target = tag::VVariableFromBus;
  if (Token == TokNumber && IsWholeNumber(NumberValue) && NumberValue >= 0 &&
      NumberValue <= 32767 - tag::VVariableFromBus) {
    // A literal number is folded into the store word, and the upper limit above keeps that word
    // within int16_t. For a name or a parenthesis Primary emits the index, and the target stays
    // VVariableFromBus.
    target = tag::VVariableFromBus + static_cast<int32_t>(NumberValue);
    NextToken(false, false);
  } else if (Token == TokName) {
    int32_t index = 0;
    const int32_t code = LookupName(Word, index);
    // An unknown name is refused, not created: as an index it would have no value yet.
    if (code == 0 || code == LookupRecord) {
      Error(err::kavro::NotAVariable);
      SkipStatement();
      return;
    }
    Primary(stop + TTokenSet{kw::Equal});
  } else if (Token == kw::LeftParen) {
    Primary(stop + TTokenSet{kw::Equal});
  } else {
    Error(err::kavro::ExpressionError);
    SkipStatement();
    return;
  }
  if (!ExpectToken(kw::Equal, 8, stop)) return;
  NextToken(true, false);
  NumberExpression(stop);
  EmitWords(op::Assign, static_cast<int16_t>(target));
}

void TSTR::ElementDefinition(const TTokenSet& stop) {
  // The element word's token serves as its tag, so it is read before TaggedValue moves on.
  TaggedValue(static_cast<int16_t>(Token), stop + TTokenSet{kw::Equal, kw::LeftBracket});
  if (Token != kw::Equal && Token != kw::LeftBracket) {
    Error(err::kavro::ExpressionError);
    SkipStatement();
    return;
  }
  NextToken(true, false);
  OperandList(module::Gps, 4, stop);
}

void TSTR::CommonStatement() {
  // COMMON must stand among the first cells of a program; after a SUB head has raised SubDepth the
  // limit does not apply.
  if (PC >= 4 && SubDepth < 1) {
    Error(err::kavro::CommonMisplaced);
    SkipStatement();
    return;
  }
  const int32_t savedNumber = NextNumberSlot, savedString = NextStringSlot;
  auto nextGlobalNumber = [this] {
    // Finds the lowest unnamed global slot; when all are taken the result lies one past the last,
    // which the callers test.
    int32_t s = tag::LastErrorNumber + 1;
    while (s <= tag::GlobalNumberLast && !NumberName(s).empty()) ++s;
    return s;
  };
  auto nextGlobalString = [this] {
    int32_t s = StringSlotFirst;
    while (s <= tag::GlobalStringLast && !StringName(s).empty()) ++s;
    return s;
  };
  NextToken(false, false);
  while (Token == TokName || Token == TokStrVariable) {
    const std::string name = Word;
    const bool isString = Token == TokStrVariable;
    if (isString) {
      // Names that already have a slot are passed over, so a name repeated in the list takes one
      // slot.
      if (ResolveStringVariable(name) == 0 && NextStringSlot < StringSlotLast) {
        const std::string key = StringName(NextStringSlot);  // the name as the lookup cut it
        // The failed lookup left the name in the next local slot. It is cleared there, or the name
        // would stand in both a local and a global slot.
        StringName(NextStringSlot).clear();
        const int32_t s = nextGlobalString();
        if (s > tag::GlobalStringLast) {
          Error(err::kavro::TooManyStringVariables);
        } else {
          StringName(s) = key;
        }
      }
    } else if (LookupNumberVariable(name) == 0 && NextNumberSlot < NumberSlotLast) {
      const std::string key = NumberName(NextNumberSlot);
      NumberName(NextNumberSlot).clear();
      const int32_t s = nextGlobalNumber();
      // The last global number slot is not handed out, so the scan for the cell below still ends
      // inside the range.
      if (s > tag::GlobalNumberLast - 1) {
        Error(err::kavro::TooManyGlobals);
      } else {
        NumberName(s) = key;
      }
    }
    NextToken(false, false);
    if (Token != kw::Comma) break;
    NextToken(true, false);
  }
  // The cell carries the first free number slot and the first free string slot after the list,
  // which mark where the shared names end.
  EmitWords(op::Common, static_cast<int16_t>(nextGlobalNumber()), static_cast<int16_t>(nextGlobalString()));
  NextNumberSlot = savedNumber;
  NextStringSlot = savedString;
}

}  // namespace kv
