// Statement dispatch and control flow. Forward jumps are emitted with d = 0 and patched once
// their target is known; {22} pops a truth value and jumps when it is false.
#include <cmath>

#include "runtime/translator/const_blocks.h"
#include "runtime/translator/translator.h"

namespace kv {

namespace {

constexpr int32_t kSubEnd = 43, kEnd = 44, kElse = 26, kThen = 25, kTo = 28, kStep = 29, kDo = 45,
                  kUntil = 16, kOf = 104, kColon = 68, kComma = 69, kEquals = 75, kMinus = 61;
constexpr int32_t kBreak = 130, kContinue = 131;

}  // namespace

void TSTR::TranslateStatement(const TTokenSet& stop) {
  const TNestingLevel level(*this);
  StmtLine = LineNo;
  // A module's statement word can carry the code of a core word (KGR's DRIVE is 103, like
  // CASE), so the module decides first.
  if (Token > 100 && Token < 500 && LastModule > 0) {
    ModuleStatement(LastModule, stop);
    return;
  }
  switch (Token) {
    case kSubEnd:
    case kEnd:
      EndStatement(Token == kSubEnd);
      return;
    case TokNumber:
    case TokString:
      LabelStatement(stop);
      return;
    case 21:
      JumpStatement();
      return;
    case 37:
      BlockStatement(stop);
      return;
    case 22:
      IfStatement(stop);
      return;
    case 27:
      ForStatement(stop);
      return;
    case 18:
      WhileStatement(stop);
      return;
    case 17:
      RepeatStatement(stop);
      return;
    case 103:
      CaseStatement(stop);
      return;
    case kBreak:
    case kContinue:
      ExitStatement(Token);
      return;
    // -- assignments, element definitions, module statements
    case TokName:
      if (TranslateCallStatement(stop)) return;  // a procedure's name
      NameStatement(stop);
      return;
    case TokStrVariable:
      StringAssignment(stop);
      return;
    case 80:
      VAssignment(stop);
      return;
    case 1:
    case 2:
    case 3:
    case 4:
    case 12:
      ElementDefinition(stop);
      return;
    case 35:
      SystemStatement(stop);
      return;
    case 20:
      CommonStatement();
      return;
    case 109:
      if (CTrans::Global) {
        CTrans::Global->ConstStatement();
      } else {
        SkipStatement();
      }
      return;
    // -- subroutines, calls, input and output (trans_calls.cpp, trans_io.cpp)
    default:
      if (TranslateCallStatement(stop) || TranslateIoStatement(stop)) return;
      // The remaining core words of codes 101 .. 499 (RECORD, ADDHND ...) read as the
      // statement of module 0.
      if (Token > 100 && Token < 500) ModuleStatement(0, stop);
      return;
  }
}

void TSTR::BodyStatement(const TTokenSet& stop) {
  NextToken(true, true);
  TranslateStatement(stop);
}

// ---------------------------------------------------------------- end, labels, blocks

void TSTR::EndStatement(bool subEnd) {
  if (subEnd) {
    if (BlockDepth > 0) {
      Error(23);
      NextToken(false, false);
      return;
    }
    if (SubDepth < 1) {
      Error(24);
    } else {
      --SubDepth;
      if (ErrorCode != 0) {
        NextToken(false, false);
        return;
      }
    }
  } else if (SubDepth > 0) {
    Error(53);
    NextToken(false, false);
    return;
  }
  CheckLabels();
  ErrorCode = 0;
  EmitAddress(subEnd ? 43 : 44, 0);
  EndOfText = 1;
}

void TSTR::LabelStatement(const TTokenSet& stop) {
  if (Token == TokString || WordCode == 109) {  // a literal or a constant cannot be a label
    NextToken(false, false);
    Error(Token == kEquals ? 15 : Token == kColon ? 144 : 1);
    SkipStatement();
    return;
  }
  const double n = NumberValue;
  NextToken(false, false);
  if (Token != kColon) {
    Error(30);
    SkipStatement();
    return;
  }
  DefineLabel(static_cast<int32_t>(std::lround(std::fmin(std::fmax(n, -2e9), 2e9))));
  NextToken(false, true);
  if (Token != TokSemicolon && Token != TokEndOfLine) TranslateStatement(stop);
}

void TSTR::JumpStatement() {
  NextToken(false, false);
  if (Token != TokNumber) {
    Error(30);
    SkipStatement();
    return;
  }
  JumpToLabel(static_cast<int32_t>(std::lround(std::fmin(std::fmax(NumberValue, -2e9), 2e9))));
  NextToken(false, false);
}

void TSTR::BlockStatement(const TTokenSet& stop) {
  ++BlockDepth;
  const TTokenSet inner = stop + TTokenSet{kEnd};
  NextToken(true, true);
  for (;;) {
    if (Token == kEnd) {
      --BlockDepth;
      NextToken(false, false);
      return;
    }
    if (EndOfText && Token == TokEndOfLine) return;
    if (Token != TokSemicolon && Token != TokEndOfLine) {
      const int32_t pc = PC;
      const int32_t first = Token;
      TranslateStatement(inner);
      if (EndOfText) return;
      if (Token != TokSemicolon && Token != TokEndOfLine && Token != kEnd) {
        Expect({TokSemicolon, kEnd}, inner, 31);
        if (Token != TokSemicolon && Token != kEnd) SkipStatement();
      }
      // A statement that neither emitted nor read anything must not stall the block.
      if (Token == first && PC == pc && Token != kEnd) NextToken(false, false);
      if (Token == kEnd) continue;
    }
    NextToken(true, true);
  }
}

// ---------------------------------------------------------------- IF

void TSTR::IfStatement(const TTokenSet& stop) {
  NextToken(false, false);
  Condition(stop + TTokenSet{kThen});
  if (!ExpectToken(kThen, 11, stop)) return;
  const int32_t j = PC;
  EmitAddress(22, 0);
  BodyStatement(stop + TTokenSet{kElse});
  if (Token == TokEndOfLine && !EndOfText) {
    // An ELSE that starts the next line still belongs to this IF.
    const TLexState saved = SaveLexState();
    Quiet = true;
    NextToken(true, true);
    const bool elseNext = Token == kElse;
    RestoreLexState(saved);
    if (elseNext) NextToken(true, true);
  }
  if (Token != kElse) {
    Patch(j, 22, PC);
    return;
  }
  Patch(j, 22, PC + 1);
  const int32_t k = PC;
  EmitAddress(21, 0);
  NextToken(true, true);
  if (Token == TokNumber) {
    Error(5);
    SkipStatement();
  } else {
    TranslateStatement(stop);
  }
  Patch(k, 21, PC);
}

// ---------------------------------------------------------------- loops

void TSTR::PatchExits(int32_t exit, int32_t next) {
  for (TPendingExit& e : PendingExits) {
    if (e.Depth != LoopDepth) continue;
    Patch(e.Jump, 21, e.Word == kBreak ? exit : next);
    e.Depth = -1;
  }
  while (!PendingExits.empty() && PendingExits.back().Depth == -1) PendingExits.pop_back();
}

void TSTR::ExitStatement(int32_t word) {
  if (LoopDepth < 1) {
    Error(word == kBreak ? 149 : 150);
    SkipStatement();
    return;
  }
  PendingExits.push_back(TPendingExit{word, LoopDepth, PC});
  EmitAddress(21, 0);
  NextToken(false, false);
}

// The loop variable of FOR: its push and store forms.
namespace {
struct TLoopVariable {
  enum Kind { Number, Declared, V } kind = Number;
  int32_t code = 0;  // number variable or V code
  int32_t type = 0, offset = 0;
};
}  // namespace

void TSTR::ForStatement(const TTokenSet& stop) {
  ++LoopDepth;
  const TTokenSet inner = stop + TTokenSet{kTo, kStep, kDo};
  NextToken(false, false);
  TLoopVariable var;
  if (Token == TokName) {
    int32_t index = 0;
    const int32_t code = LookupName(Word, index);
    if (code == 1600) {
      const TDeclaredVar& d = *DeclaredAt(LookupIndex);
      if (d.Count != 1) {
        Error(119);
        SkipStatement();
        --LoopDepth;
        return;
      }
      var.kind = TLoopVariable::Declared;
      var.type = d.ElementType;
      var.offset = d.Offset;
    } else if (code == 132) {
      Error(15);
      SkipStatement();
      --LoopDepth;
      return;
    } else {
      var.code = code != 0 ? code : CreateNumberVariable();
      if (var.code == 0) {
        SkipStatement();
        --LoopDepth;
        return;
      }
    }
  } else if (Token == 80) {
    NextToken(false, false);
    if (Token != TokNumber || NumberValue < 0 || NumberValue > 32767 - 2000 ||
        NumberValue != std::floor(NumberValue)) {
      Error(29);
      SkipStatement();
      --LoopDepth;
      return;
    }
    var.kind = TLoopVariable::V;
    var.code = 2000 + static_cast<int32_t>(NumberValue);
  } else {
    Error(15);
    SkipStatement();
    --LoopDepth;
    return;
  }
  NextToken(false, false);
  if (!ExpectToken(kEquals, 8, stop)) {
    --LoopDepth;
    return;
  }
  NextToken(true, false);
  NumberExpression(inner);
  const int32_t l0 = PC;
  auto push = [&] {
    if (var.kind == TLoopVariable::Declared) {
      EmitWordOffset(tag::TypedVariable, static_cast<int16_t>(var.type), var.offset);
    } else {
      EmitNumber(static_cast<int16_t>(var.code), 0);
    }
  };
  if (var.kind == TLoopVariable::Declared) {
    EmitWordOffset(92, static_cast<int16_t>(var.type == elem::Int32 ? tag::IntegerByRef : tag::TypedVariable),
                   var.offset);
  } else {
    EmitWords(92, static_cast<int16_t>(var.code));
  }
  if (!ExpectToken(kTo, 14, stop)) {
    --LoopDepth;
    return;
  }
  push();
  NextToken(true, false);
  NumberExpression(inner);
  // The step: a literal, or a variable whose sign is only known when the loop runs.
  bool literalStep = true, negative = false;
  double step = 1;
  TOperandCell stepPush{};
  if (Token == kStep) {
    NextToken(false, false);
    if (Token == kMinus) {
      negative = true;
      NextToken(false, false);
    }
    if (Token == TokNumber) {
      step = negative ? -NumberValue : NumberValue;
      NextToken(false, false);
    } else if (Token == TokName) {
      literalStep = false;
      int32_t index = 0;
      const int32_t code = LookupName(Word, index);
      if (code == 1600 && DeclaredAt(LookupIndex)->Count == 1) {
        const TDeclaredVar& d = *DeclaredAt(LookupIndex);
        stepPush.Tag = tag::TypedVariable;
        stepPush.SetWord(0, static_cast<int16_t>(d.ElementType));
        stepPush.SetOffset(d.Offset);
      } else if (code != 0 && code != 1600 && code != 132) {
        stepPush = MakeCell(static_cast<int16_t>(code), 0);
      } else {
        Error(19);
      }
      NextToken(false, false);
    } else {
      Expect({kDo}, stop, 35);
    }
  }
  if (!ExpectToken(kDo, 18, stop)) {
    --LoopDepth;
    return;
  }
  auto pushStep = [&] {
    if (literalStep) {
      EmitNumber(tag::Number, step);
      return;
    }
    Emit(stepPush);
    if (negative) EmitNumber(48, 0);
  };
  if (literalStep) {
    // A negative step counts down.
    EmitNumber(step < 0 ? 73 : 74, 0);
  } else {
    // (v - limit) * SGN(SGN(step) + 0.5) <= 0: "v <= limit" for a step of 0 or more,
    // "v >= limit" for a negative one.
    EmitNumber(61, 0);
    pushStep();
    EmitNumber(56, 0);
    EmitNumber(tag::Number, 0.5);
    EmitNumber(60, 0);
    EmitNumber(56, 0);
    EmitNumber(62, 0);
    EmitNumber(tag::Number, 0);
    EmitNumber(74, 0);
  }
  const int32_t e = PC;
  EmitAddress(22, 0);
  BodyStatement(stop);
  StmtLine = LineNo;
  const int32_t lc = PC;
  push();
  pushStep();
  EmitNumber(60, 0);
  EmitAddress(21, l0);
  Patch(e, 22, PC);
  PatchExits(PC, lc);
  --LoopDepth;
}

void TSTR::WhileStatement(const TTokenSet& stop) {
  ++LoopDepth;
  const int32_t l0 = PC;
  NextToken(false, false);
  Condition(stop + TTokenSet{kDo});
  if (!ExpectToken(kDo, 18, stop)) {
    --LoopDepth;
    return;
  }
  const int32_t e = PC;
  EmitAddress(22, 0);
  BodyStatement(stop);
  EmitAddress(21, l0);
  Patch(e, 22, PC);
  PatchExits(PC, l0);
  --LoopDepth;
}

void TSTR::RepeatStatement(const TTokenSet& stop) {
  ++LoopDepth;
  const int32_t l0 = PC;
  const TTokenSet inner = stop + TTokenSet{kUntil};
  NextToken(true, true);
  for (;;) {
    if (Token == kUntil || Token == kEnd || Token == kSubEnd || (EndOfText && Token == TokEndOfLine)) break;
    if (Token != TokSemicolon && Token != TokEndOfLine) {
      const int32_t pc = PC;
      const int32_t first = Token;
      TranslateStatement(inner);
      if (EndOfText) break;
      if (Token != TokSemicolon && Token != TokEndOfLine && Token != kUntil) {
        Expect({TokSemicolon, kUntil}, inner, 31);
        if (Token != TokSemicolon && Token != kUntil) SkipStatement();
      }
      if (Token == first && PC == pc && Token != kUntil) NextToken(false, false);
      if (Token == kUntil) continue;
    }
    NextToken(true, true);
  }
  if (Token != kUntil) {
    Error(52);
    --LoopDepth;
    // The END (or SUBEND) still closes the text.
    if ((Token == kEnd || Token == kSubEnd) && !EndOfText) TranslateStatement(stop);
    return;
  }
  const int32_t lc = PC;
  NextToken(false, false);
  Condition(stop);
  EmitAddress(22, l0);
  PatchExits(PC, lc);
  --LoopDepth;
}

// ---------------------------------------------------------------- CASE

void TSTR::CaseStatement(const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kOf, kColon, kComma, kElse, kEnd};
  NextToken(false, false);
  NumberExpression(inner);
  // One hidden variable serves every CASE of the text.
  int32_t hidden = LookupNumberVariable("$$$$$$$$");
  if (hidden == 0) hidden = CreateNumberVariable();
  if (hidden == 0) {
    SkipStatement();
    return;
  }
  EmitWords(92, static_cast<int16_t>(hidden));
  if (!ExpectToken(kOf, 108, stop)) return;
  std::vector<int32_t> toEnd;
  NextToken(true, true);
  for (;;) {
    while (Token == TokSemicolon || (Token == TokEndOfLine && !EndOfText)) NextToken(true, true);
    if (Token == kElse || Token == kEnd || EndOfText) break;
    // Labels: n, or a range "a..b" read as two numbers in a row, joined by ",".
    bool first = true;
    for (;;) {
      if (Token != TokNumber) {
        Error(30);
        SkipTo(TTokenSet{kColon, kEnd} + stop);
        break;
      }
      const double a = NumberValue;
      NextToken(false, false);
      if (Token == TokNumber) {
        EmitNumber(static_cast<int16_t>(hidden), 0);
        EmitNumber(tag::Number, a);
        EmitNumber(73, 0);
        EmitNumber(static_cast<int16_t>(hidden), 0);
        EmitNumber(tag::Number, NumberValue);
        EmitNumber(74, 0);
        EmitNumber(62, 0);
        NextToken(false, false);
      } else {
        EmitNumber(static_cast<int16_t>(hidden), 0);
        EmitNumber(tag::Number, a);
        EmitNumber(75, 0);
      }
      if (!first) EmitNumber(60, 0);
      first = false;
      if (Token != kComma) break;
      NextToken(true, false);
    }
    if (Token != kColon) {
      Expect({kColon}, stop + TTokenSet{kEnd}, 109);
      if (Token != kColon) {
        if (Token == kEnd || EndOfText) break;
        NextToken(true, true);
        continue;
      }
    }
    const int32_t j = PC;
    EmitAddress(22, 0);
    BodyStatement(inner);
    toEnd.push_back(PC);
    EmitAddress(21, 0);
    Patch(j, 22, PC);
    if (Token != TokSemicolon && Token != TokEndOfLine && Token != kElse && Token != kEnd) {
      Expect({TokSemicolon, kElse, kEnd}, inner, 31);
      if (Token == TokEndOfLine && EndOfText) break;
    }
  }
  if (Token == kElse) {
    BodyStatement(inner);
    while (Token == TokSemicolon || (Token == TokEndOfLine && !EndOfText)) NextToken(true, true);
  }
  for (int32_t k : toEnd) Patch(k, 21, PC);
  if (Token != kEnd) {
    Error(110);
    SkipStatement();
    return;
  }
  NextToken(false, false);
}

}  // namespace kv
