// Statement dispatch and control flow. Forward jumps (JUMP, IF) are emitted with address 0 and
// patched once their target is known; IF pops a truth value and jumps when it is false.
#include <cmath>

#include "runtime/translator/const_blocks.h"
#include "runtime/translator/translator.h"
#include "errors/kavro.h"

namespace kv {

namespace {

// Statement words read as tokens 101 .. 499.
constexpr int32_t kCoreStatementLast = 500;

// One level of LoopDepth for the life of a loop statement.
class TLoopLevel {
 public:
  explicit TLoopLevel(int32_t& depth) : depth_(depth) { ++depth_; }
  ~TLoopLevel() { --depth_; }
  TLoopLevel(const TLoopLevel&) = delete;
  TLoopLevel& operator=(const TLoopLevel&) = delete;

 private:
  int32_t& depth_;
};

}  // namespace

void TSTR::TranslateStatement(const TTokenSet& stop) {
  const TNestingLevel level(*this);
  StmtLine = LineNo;
  // A module's statement word can carry the code of a core word (KGR's DRIVE is 103, like
  // CASE), so the module decides first.
  if (Token > tag::StatementWordBase && Token < kCoreStatementLast && LastModule > 0) {
    ModuleStatement(LastModule, stop);
    return;
  }
  switch (Token) {
    case kw::SubEnd:
    case kw::End:
      EndStatement(Token == kw::SubEnd);
      return;
    case TokNumber:
    case TokString:
      LabelStatement(stop);
      return;
    case kw::Jump:
      JumpStatement();
      return;
    case kw::Begin:
      BlockStatement(stop);
      return;
    case kw::If:
      IfStatement(stop);
      return;
    case kw::For:
      ForStatement(stop);
      return;
    case kw::While:
      WhileStatement(stop);
      return;
    case kw::Repeat:
      RepeatStatement(stop);
      return;
    case kw::Case:
      CaseStatement(stop);
      return;
    case kw::Break:
    case kw::Continue:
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
    case kw::V:
      VAssignment(stop);
      return;
    case kw::P:
    case kw::L:
    case kw::C:
    case kw::O:
    case kw::K:
      ElementDefinition(stop);
      return;
    case kw::System:
      SystemStatement(stop);
      return;
    case kw::Common:
      CommonStatement();
      return;
    case kw::Const:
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
      if (Token > tag::StatementWordBase && Token < kCoreStatementLast) ModuleStatement(module::Core, stop);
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
      Error(err::kavro::SubEndInsideBegin);
      NextToken(false, false);
      return;
    }
    if (SubDepth < 1) {
      Error(err::kavro::SubEndWithoutSub);
    } else {
      --SubDepth;
      if (ErrorCode != 0) {
        NextToken(false, false);
        return;
      }
    }
  } else if (SubDepth > 0) {
    Error(err::kavro::EndInsideSub);
    NextToken(false, false);
    return;
  }
  CheckLabels();
  ErrorCode = 0;
  EmitAddress(subEnd ? op::SubEnd : op::End, 0);
  EndOfText = 1;
}

void TSTR::LabelStatement(const TTokenSet& stop) {
  if (Token == TokString || WordCode == kw::Const) {  // a literal or a constant cannot be a label
    NextToken(false, false);
    Error(Token == kw::Equal ? 15 : Token == kw::Colon ? 144 : 1);
    SkipStatement();
    return;
  }
  const double n = NumberValue;
  NextToken(false, false);
  if (Token != kw::Colon) {
    Error(err::kavro::ExpectedInteger);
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
    Error(err::kavro::ExpectedInteger);
    SkipStatement();
    return;
  }
  JumpToLabel(static_cast<int32_t>(std::lround(std::fmin(std::fmax(NumberValue, -2e9), 2e9))));
  NextToken(false, false);
}

void TSTR::BlockStatement(const TTokenSet& stop) {
  ++BlockDepth;
  const TTokenSet inner = stop + TTokenSet{kw::End};
  NextToken(true, true);
  for (;;) {
    if (Token == kw::End) {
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
      if (Token != TokSemicolon && Token != TokEndOfLine && Token != kw::End) {
        Expect({TokSemicolon, kw::End}, inner, 31);
        if (Token != TokSemicolon && Token != kw::End) SkipStatement();
      }
      // A statement that neither emitted nor read anything must not stall the block.
      if (Token == first && PC == pc && Token != kw::End) NextToken(false, false);
      if (Token == kw::End) continue;
    }
    NextToken(true, true);
  }
}

// ---------------------------------------------------------------- IF

void TSTR::IfStatement(const TTokenSet& stop) {
  NextToken(false, false);
  Condition(stop + TTokenSet{kw::Then});
  if (!ExpectToken(kw::Then, 11, stop)) return;
  const int32_t j = PC;
  EmitAddress(op::If, 0);
  BodyStatement(stop + TTokenSet{kw::Else});
  if (Token == TokEndOfLine && !EndOfText) {
    // An ELSE that starts the next line still belongs to this IF.
    const TLexState saved = SaveLexState();
    Quiet = true;
    NextToken(true, true);
    const bool elseNext = Token == kw::Else;
    RestoreLexState(saved);
    if (elseNext) NextToken(true, true);
  }
  if (Token != kw::Else) {
    Patch(j, op::If, PC);
    return;
  }
  Patch(j, op::If, PC + 1);
  const int32_t k = PC;
  EmitAddress(op::Jump, 0);
  NextToken(true, true);
  if (Token == TokNumber) {
    Error(err::kavro::BadStatementElement);
    SkipStatement();
  } else {
    TranslateStatement(stop);
  }
  Patch(k, op::Jump, PC);
}

// ---------------------------------------------------------------- loops

void TSTR::PatchExits(int32_t exit, int32_t next) {
  for (TPendingExit& e : PendingExits) {
    if (e.Depth != LoopDepth) continue;
    Patch(e.Jump, op::Jump, e.Word == kw::Break ? exit : next);
    e.Depth = -1;
  }
  while (!PendingExits.empty() && PendingExits.back().Depth == -1) PendingExits.pop_back();
}

void TSTR::ExitStatement(int32_t word) {
  if (LoopDepth < 1) {
    Error(word == kw::Break ? 149 : 150);
    SkipStatement();
    return;
  }
  PendingExits.push_back(TPendingExit{word, LoopDepth, PC});
  EmitAddress(op::Jump, 0);
  NextToken(false, false);
}

// The loop variable of FOR: its push and store forms.
struct TSTR::TLoopVariable {
  enum Kind { Number, Declared, V } kind = Number;
  int32_t code = 0;  // number variable or V code
  int32_t type = 0, offset = 0;
};

// The step of FOR: a literal, or a variable whose sign is only known when the loop runs.
struct TSTR::TLoopStep {
  bool literal = true, negative = false;
  double value = 1;
  TOperandCell push{};
};

bool TSTR::ReadLoopVariable(TLoopVariable& var) {
  if (Token == kw::V) {
    NextToken(false, false);
    if (Token != TokNumber || NumberValue < 0 || NumberValue > 32767 - tag::VVariableFromBus ||
        NumberValue != std::floor(NumberValue)) {
      Error(err::kavro::VNumberNotNumber);
      return false;
    }
    var.kind = TLoopVariable::V;
    var.code = tag::VVariable(static_cast<int32_t>(NumberValue));
    return true;
  }
  if (Token != TokName) {
    Error(err::kavro::BadStatementStart);
    return false;
  }
  int32_t index = 0;
  const int32_t code = LookupName(Word, index);
  if (code == LookupDeclared) {
    const TDeclaredVar& d = *DeclaredAt(LookupIndex);
    if (d.Count != 1) {
      Error(err::kavro::LoopVariableNotSimple);
      return false;
    }
    var.kind = TLoopVariable::Declared;
    var.type = d.ElementType;
    var.offset = d.Offset;
    return true;
  }
  if (code == LookupRecord) {
    Error(err::kavro::BadStatementStart);
    return false;
  }
  var.code = code != 0 ? code : CreateNumberVariable();
  return var.code != 0;
}

void TSTR::EmitLoopVariable(const TLoopVariable& var) {
  if (var.kind == TLoopVariable::Declared) {
    EmitWordOffset(tag::TypedVariable, static_cast<int16_t>(var.type), var.offset);
  } else {
    EmitNumber(static_cast<int16_t>(var.code), 0);
  }
}

void TSTR::EmitLoopStore(const TLoopVariable& var) {
  if (var.kind == TLoopVariable::Declared) {
    const int16_t target = var.type == elem::Int32 ? tag::IntegerByRef : tag::TypedVariable;
    EmitWordOffset(op::Assign, target, var.offset);
  } else {
    EmitWords(op::Assign, static_cast<int16_t>(var.code));
  }
}

void TSTR::ReadLoopStep(TLoopStep& step, const TTokenSet& stop) {
  NextToken(false, false);
  if (Token == kw::Minus) {
    step.negative = true;
    NextToken(false, false);
  }
  if (Token == TokNumber) {
    step.value = step.negative ? -NumberValue : NumberValue;
    NextToken(false, false);
  } else if (Token == TokName) {
    step.literal = false;
    int32_t index = 0;
    const int32_t code = LookupName(Word, index);
    if (code == LookupDeclared && DeclaredAt(LookupIndex)->Count == 1) {
      const TDeclaredVar& d = *DeclaredAt(LookupIndex);
      step.push.Tag = tag::TypedVariable;
      step.push.SetWord(0, static_cast<int16_t>(d.ElementType));
      step.push.SetOffset(d.Offset);
    } else if (code != 0 && code != LookupDeclared && code != LookupRecord) {
      step.push = MakeCell(static_cast<int16_t>(code), 0);
    } else {
      Error(err::kavro::NotAVariable);
    }
    NextToken(false, false);
  } else {
    Expect({kw::Do}, stop, 35);
  }
}

void TSTR::EmitLoopStep(const TLoopStep& step) {
  if (step.literal) {
    EmitNumber(tag::Number, step.value);
    return;
  }
  Emit(step.push);
  if (step.negative) EmitNumber(op::Negate, 0);
}

void TSTR::EmitLoopTest(const TLoopStep& step) {
  if (step.literal) {
    // A negative step counts down.
    EmitNumber(step.value < 0 ? op::GreaterEqual : op::LessEqual, 0);
    return;
  }
  // (v - limit) * SGN(SGN(step) + 0.5) <= 0: "v <= limit" for a step of 0 or more,
  // "v >= limit" for a negative one.
  EmitNumber(op::Subtract, 0);
  EmitLoopStep(step);
  EmitNumber(op::Sgn, 0);
  EmitNumber(tag::Number, 0.5);
  EmitNumber(op::Add, 0);
  EmitNumber(op::Sgn, 0);
  EmitNumber(op::Multiply, 0);
  EmitNumber(tag::Number, 0);
  EmitNumber(op::LessEqual, 0);
}

void TSTR::ForStatement(const TTokenSet& stop) {
  const TLoopLevel level(LoopDepth);
  const TTokenSet inner = stop + TTokenSet{kw::To, kw::Step, kw::Do};
  NextToken(false, false);
  TLoopVariable var;
  if (!ReadLoopVariable(var)) {
    SkipStatement();
    return;
  }
  NextToken(false, false);
  if (!ExpectToken(kw::Equal, 8, stop)) return;
  NextToken(true, false);
  NumberExpression(inner);
  const int32_t l0 = PC;
  EmitLoopStore(var);
  if (!ExpectToken(kw::To, 14, stop)) return;
  EmitLoopVariable(var);
  NextToken(true, false);
  NumberExpression(inner);
  TLoopStep step;
  if (Token == kw::Step) ReadLoopStep(step, stop);
  if (!ExpectToken(kw::Do, 18, stop)) return;
  EmitLoopTest(step);
  const int32_t e = PC;
  EmitAddress(op::If, 0);
  BodyStatement(stop);
  StmtLine = LineNo;
  const int32_t lc = PC;
  EmitLoopVariable(var);
  EmitLoopStep(step);
  EmitNumber(op::Add, 0);
  EmitAddress(op::Jump, l0);
  Patch(e, op::If, PC);
  PatchExits(PC, lc);
}

void TSTR::WhileStatement(const TTokenSet& stop) {
  const TLoopLevel level(LoopDepth);
  const int32_t l0 = PC;
  NextToken(false, false);
  Condition(stop + TTokenSet{kw::Do});
  if (!ExpectToken(kw::Do, 18, stop)) return;
  const int32_t e = PC;
  EmitAddress(op::If, 0);
  BodyStatement(stop);
  EmitAddress(op::Jump, l0);
  Patch(e, op::If, PC);
  PatchExits(PC, l0);
}

void TSTR::RepeatStatement(const TTokenSet& stop) {
  ++LoopDepth;
  const int32_t l0 = PC;
  const TTokenSet inner = stop + TTokenSet{kw::Until};
  NextToken(true, true);
  for (;;) {
    if (Token == kw::Until || Token == kw::End || Token == kw::SubEnd || (EndOfText && Token == TokEndOfLine)) break;
    if (Token != TokSemicolon && Token != TokEndOfLine) {
      const int32_t pc = PC;
      const int32_t first = Token;
      TranslateStatement(inner);
      if (EndOfText) break;
      if (Token != TokSemicolon && Token != TokEndOfLine && Token != kw::Until) {
        Expect({TokSemicolon, kw::Until}, inner, 31);
        if (Token != TokSemicolon && Token != kw::Until) SkipStatement();
      }
      if (Token == first && PC == pc && Token != kw::Until) NextToken(false, false);
      if (Token == kw::Until) continue;
    }
    NextToken(true, true);
  }
  if (Token != kw::Until) {
    Error(err::kavro::NoUntil);
    --LoopDepth;
    // The END (or SUBEND) still closes the text.
    if ((Token == kw::End || Token == kw::SubEnd) && !EndOfText) TranslateStatement(stop);
    return;
  }
  const int32_t lc = PC;
  NextToken(false, false);
  Condition(stop);
  EmitAddress(op::If, l0);
  PatchExits(PC, lc);
  --LoopDepth;
}

// ---------------------------------------------------------------- CASE

void TSTR::CaseStatement(const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kw::Of, kw::Colon, kw::Comma, kw::Else, kw::End};
  NextToken(false, false);
  NumberExpression(inner);
  // One hidden variable serves every CASE of the text.
  int32_t hidden = LookupNumberVariable("$$$$$$$$");
  if (hidden == 0) hidden = CreateNumberVariable();
  if (hidden == 0) {
    SkipStatement();
    return;
  }
  EmitWords(op::Assign, static_cast<int16_t>(hidden));
  if (!ExpectToken(kw::Of, 108, stop)) return;
  std::vector<int32_t> toEnd;
  NextToken(true, true);
  for (;;) {
    while (Token == TokSemicolon || (Token == TokEndOfLine && !EndOfText)) NextToken(true, true);
    if (Token == kw::Else || Token == kw::End || EndOfText) break;
    // Labels: n, or a range "a..b" read as two numbers in a row, joined by ",".
    bool first = true;
    for (;;) {
      if (Token != TokNumber) {
        Error(err::kavro::ExpectedInteger);
        SkipTo(TTokenSet{kw::Colon, kw::End} + stop);
        break;
      }
      const double a = NumberValue;
      NextToken(false, false);
      if (Token == TokNumber) {
        EmitNumber(static_cast<int16_t>(hidden), 0);
        EmitNumber(tag::Number, a);
        EmitNumber(op::GreaterEqual, 0);
        EmitNumber(static_cast<int16_t>(hidden), 0);
        EmitNumber(tag::Number, NumberValue);
        EmitNumber(op::LessEqual, 0);
        EmitNumber(op::Multiply, 0);
        NextToken(false, false);
      } else {
        EmitNumber(static_cast<int16_t>(hidden), 0);
        EmitNumber(tag::Number, a);
        EmitNumber(op::Equal, 0);
      }
      if (!first) EmitNumber(op::Add, 0);
      first = false;
      if (Token != kw::Comma) break;
      NextToken(true, false);
    }
    if (Token != kw::Colon) {
      Expect({kw::Colon}, stop + TTokenSet{kw::End}, 109);
      if (Token != kw::Colon) {
        if (Token == kw::End || EndOfText) break;
        NextToken(true, true);
        continue;
      }
    }
    const int32_t j = PC;
    EmitAddress(op::If, 0);
    BodyStatement(inner);
    toEnd.push_back(PC);
    EmitAddress(op::Jump, 0);
    Patch(j, op::If, PC);
    if (Token != TokSemicolon && Token != TokEndOfLine && Token != kw::Else && Token != kw::End) {
      Expect({TokSemicolon, kw::Else, kw::End}, inner, 31);
      if (Token == TokEndOfLine && EndOfText) break;
    }
  }
  if (Token == kw::Else) {
    BodyStatement(inner);
    while (Token == TokSemicolon || (Token == TokEndOfLine && !EndOfText)) NextToken(true, true);
  }
  for (int32_t k : toEnd) Patch(k, op::Jump, PC);
  if (Token != kw::End) {
    Error(err::kavro::ExpectedEnd);
    SkipStatement();
    return;
  }
  NextToken(false, false);
}

}  // namespace kv
