// Assignments to every kind of variable, element definitions and COMMON.
#include <cmath>

#include "runtime/translator/translator.h"

namespace kv {

namespace {

constexpr int32_t kEquals = 75, kLeftBracket = 82, kRightBracket = 83, kColon = 68, kComma = 69;

bool IsWholeNumber(double v) { return v == std::floor(v) && std::fabs(v) < 1e9; }

// The store target of a typed place in the data block.
int16_t StoreWord(int32_t elementType) {
  if (elementType == elem::String) return tag::StringByRef;
  if (elementType == elem::Int32) return tag::IntegerByRef;
  return tag::TypedVariable;
}

bool StartsExpression(int32_t t) {
  return t == TokName || t == TokNumber || t == 66 || t == 80 || t == 60 || t == 61 ||
         (t >= 46 && t <= 59) || t == 81 || t == 87 || t == 88 || t == 89 || (t >= 5 && t <= 11) || t == 15 ||
         t == TokActions || t > 100;
}

}  // namespace

void TSTR::NameStatement(const TTokenSet& stop) {
  const int32_t next = PeekToken(false);
  if (next == kColon || next == kComma) {
    DeclarationStatement(stop);
    return;
  }
  if (next == kEquals || next == TokField || next == kLeftBracket) {
    Assignment(stop);
    return;
  }
  Error(5);
  SkipStatement();
}

void TSTR::Assignment(const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kEquals, kRightBracket};
  int32_t index = 0;
  const int32_t code = LookupName(Word, index);
  if (code == 132) {
    bool whole = false;
    TFldDiscriptor* f = RecordSelection(inner, false, whole, false);
    if (!f) {
      SkipStatement();
      return;
    }
    if (f->Kind == kRecRecord) {
      // A whole record has no value of its own to receive.
      Error(112);
      SkipStatement();
      return;
    }
    const int16_t target = f->Kind == kRecString ? tag::StringByRef
                           : f->Kind == kRecInteger ? tag::IntegerByRef
                                                    : tag::TypedVariable;
    const bool computed = SelectionComputed;
    const int32_t offset = SelectionOffset;
    if (computed) {
      EmitNumber(tag::Number, offset);
      EmitNumber(60, 0);
      EmitWordOffset(tag::TypedAtOffset, static_cast<int16_t>(f->Kind), 0);
    }
    if (!ExpectToken(kEquals, 8, stop)) return;
    NextToken(true, false);
    if (f->Kind == kRecString) {
      StringExpression(stop);
    } else {
      NumberExpression(stop);
    }
    if (computed) {
      EmitWordOffset(92, 201, target);
    } else {
      EmitWordOffset(92, target, offset);
    }
    return;
  }
  if (code == 1600) {
    const TDeclaredVar v = *DeclaredAt(LookupIndex);
    const bool strings = v.ElementType == elem::String;
    NextToken(false, false);
    if (v.Count == 1) {
      if (Token == kLeftBracket) {
        Error(114);
        SkipStatement();
        return;
      }
      if (!ExpectToken(kEquals, 8, stop)) return;
      NextToken(true, false);
      if (strings) {
        StringExpression(stop);
      } else {
        NumberExpression(stop);
      }
      EmitWordOffset(92, StoreWord(v.ElementType), v.Offset);
      return;
    }
    if (!ExpectToken(kLeftBracket, 115, stop)) return;
    NextToken(false, false);
    if (!StartsExpression(Token)) {
      Error(35);
      SkipStatement();
      return;
    }
    const int32_t es = ElementSize(v.ElementType);
    bool constant = false;
    int32_t i = 0;
    if (Token == TokNumber && IsWholeNumber(NumberValue) && PeekToken(false) == kRightBracket) {
      i = static_cast<int32_t>(NumberValue);
      if ((v.Count > 0 && (i < 1 || i > v.Count)) || i < 1) Error(116);
      if (v.Count > 0) {
        constant = true;
      } else {
        EmitNumber(tag::Number, i);
      }
      NextToken(false, false);
    } else {
      NumberExpression(inner);
    }
    if (!ExpectToken(kRightBracket, 113, stop)) return;
    NextToken(false, false);
    // The array's descriptor; the element's place comes from the store's offset.
    if (!constant) EmitWordOffset(tag::Number, static_cast<int16_t>(v.Descriptor), v.Count > 0 ? es : 0);
    if (!ExpectToken(kEquals, 8, stop)) return;
    NextToken(true, false);
    if (strings) {
      StringExpression(stop);
    } else {
      NumberExpression(stop);
    }
    if (constant) {
      EmitWordOffset(92, StoreWord(v.ElementType), v.Offset + es * (i - 1));
    } else {
      EmitWordOffset(92, tag::ArrayElement, v.Offset);
    }
    return;
  }
  // A number variable; a new name takes the next local slot.
  int32_t target = code;
  if (target == 0) target = CreateNumberVariable();
  NextToken(false, false);
  if (!ExpectToken(kEquals, 8, stop)) return;
  NextToken(true, false);
  NumberExpression(stop);
  if (target != 0) EmitWords(92, static_cast<int16_t>(target));
}

void TSTR::StringAssignment(const TTokenSet& stop) {
  const int32_t next = PeekToken(false);
  if (next == kColon || next == kComma) {
    DeclarationStatement(stop);
    return;
  }
  int32_t target = ResolveStringVariable(Word);
  if (target == 0 && ErrorCode != 33) target = CreateStringVariable();
  NextToken(false, false);
  if (!ExpectToken(kEquals, 8, stop)) return;
  NextToken(true, false);
  StringExpression(stop);
  if (target != 0) EmitWords(92, static_cast<int16_t>(target));
}

void TSTR::VAssignment(const TTokenSet& stop) {
  NextToken(false, false);
  int32_t target = tag::VVariableFromBus;
  if (Token == TokNumber && IsWholeNumber(NumberValue) && NumberValue >= 0 &&
      NumberValue <= 32767 - tag::VVariableFromBus) {
    target = tag::VVariableFromBus + static_cast<int32_t>(NumberValue);
    NextToken(false, false);
  } else if (Token == TokName) {
    int32_t index = 0;
    const int32_t code = LookupName(Word, index);
    if (code == 0 || code == 132) {
      Error(19);
      SkipStatement();
      return;
    }
    Primary(stop + TTokenSet{kEquals});
  } else if (Token == 66) {
    Primary(stop + TTokenSet{kEquals});
  } else {
    Error(35);
    SkipStatement();
    return;
  }
  if (!ExpectToken(kEquals, 8, stop)) return;
  NextToken(true, false);
  NumberExpression(stop);
  EmitWords(92, static_cast<int16_t>(target));
}

void TSTR::ElementDefinition(const TTokenSet& stop) {
  TaggedValue(static_cast<int16_t>(Token), stop + TTokenSet{kEquals, kLeftBracket});
  if (Token != kEquals && Token != kLeftBracket) {
    Error(35);
    SkipStatement();
    return;
  }
  NextToken(true, false);
  OperandList(10, 4, stop);
}

void TSTR::CommonStatement() {
  if (PC >= 4 && SubDepth < 1) {
    Error(49);
    SkipStatement();
    return;
  }
  const int32_t savedNumber = NextNumberSlot, savedString = NextStringSlot;
  auto nextGlobalNumber = [this] {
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
      if (ResolveStringVariable(name) == 0 && NextStringSlot < StringSlotLast) {
        const std::string key = StringName(NextStringSlot);  // the name as the lookup cut it
        StringName(NextStringSlot).clear();
        const int32_t s = nextGlobalString();
        if (s > tag::GlobalStringLast) {
          Error(33);
        } else {
          StringName(s) = key;
        }
      }
    } else if (LookupNumberVariable(name) == 0 && NextNumberSlot < NumberSlotLast) {
      const std::string key = NumberName(NextNumberSlot);
      NumberName(NextNumberSlot).clear();
      const int32_t s = nextGlobalNumber();
      if (s > tag::GlobalNumberLast - 1) {
        Error(117);
      } else {
        NumberName(s) = key;
      }
    }
    NextToken(false, false);
    if (Token != kComma) break;
    NextToken(true, false);
  }
  EmitWords(20, static_cast<int16_t>(nextGlobalNumber()), static_cast<int16_t>(nextGlobalString()));
  NextNumberSlot = savedNumber;
  NextStringSlot = savedString;
}

}  // namespace kv
