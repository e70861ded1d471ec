// Subroutine heads, inner procedures, calls of subroutines, methods, programs and library
// functions, model-bound variables and the program header.
#include <algorithm>
#include <cmath>

#include "runtime/translator/translator.h"
#include "errors/kavro.h"

namespace kv {

namespace {

// Raw names end at these characters (and at the end of the line).
constexpr std::string_view kCallNameDelimiters = " !\"(+,/;<=>[]|";
// Unlike a CALL name, a program name may contain "!" and "(".
constexpr std::string_view kProgramDelimiters = " \"+,/;<=>[]|";
// Blanks, commas and "!" do not end parameter text, so several words stay together as one
// parameter string.
constexpr std::string_view kParameterDelimiters = "(;[]";
constexpr std::string_view kFunctionDelimiters = " (;";

// Significant characters of a SUB parameter name; for a string name the "$" comes on top.
constexpr size_t kCallNameLength = 8;
constexpr size_t kProcNameLength = 34;
// The payload RETURN has always carried; nothing reads it.
constexpr double kReturnMarker = 5.5;

// P to O is tested as a range of keyword codes, with K added apart. ArgumentItem reports K where
// the caller does not allow it.
bool IsCallElementWord(int32_t t) { return (t >= kw::P && t <= kw::O) || t == kw::K; }
bool CallStatementEnds(int32_t t) { return t == TokSemicolon || t == TokEndOfLine; }

// Shortens a parameter name to its key, so CUSTOMERS and CUSTOMERX become the same CUSTOMER.
std::string NumberKey(std::string_view name) { return std::string(name.substr(0, kCallNameLength)); }
// Keeps the closing "$" when cutting, since it is what marks the name as a string: CUSTOMERS$
// becomes CUSTOMER$, while CUSTOMER$ with its 9 characters stays whole.
std::string StringKey(std::string_view name) {
  std::string key(name);
  if (key.size() > kCallNameLength + 1 && key.back() == '$') key = key.substr(0, kCallNameLength) + "$";
  return key;
}

// Raw text as a string literal. A literal ends at its first double quote, so the text is cut
// there: the cells after it would run as literals of their own.
void EmitRawText(TSTR& t, std::string_view text) { t.EmitText(text.substr(0, text.find('"'))); }

}  // namespace

// ---------------------------------------------------------------- dispatch

bool TSTR::TranslateCallStatement(const TTokenSet& stop) {
  // True means that the statement was taken, even if errors were reported in it. False is returned
  // before anything has been consumed, so the caller can try the token as another kind of
  // statement.
  switch (Token) {
    case TokName: {
      const TProcEntry* p = FindProcedure(Word);
      if (!p) return false;
      // Works on a copy, because the pointer goes into ProcTable and would not survive a change of
      // that table while the arguments are translated.
      const TProcEntry proc = *p;
      ProcedureCall(proc, stop);
      return true;
    }
    case kw::Sub: SubStatement(stop); return true;
    case kw::Proc: ProcStatement(stop); return true;
    case kw::Return: ReturnStatement(); return true;
    case kw::Call: CallStatement(stop); return true;
    case kw::Method: MethodStatement(stop); return true;
    case kw::Greater: ExternalCommand(stop); return true;  // "> program"
    case kw::Import: BindingStatement(false, stop); return true;
    case kw::Export:
      // A GM3 export begins with the same word, so it is tried first and leaves the token alone
      // when it does not apply.
      if (!Gm3ExportStatement(stop)) BindingStatement(true, stop);
      return true;
    case TokActions: ActionsOperation(0, stop); return true;
    case kw::Program:
    case kw::Library: ProgramHeader(stop); return true;
    case kw::RunDll:
      if (LastModule != 0) return false;  // a module's word of the same code
      RunDllStatement(stop);
      return true;
    default: return false;
  }
}

// ---------------------------------------------------------------- shared pieces

bool TSTR::NextIsStringOperand() {
  // A trial read: the next token is examined and then both the lexer state and the code position
  // are put back. Raw names are read by character, so the token must not stay consumed when the
  // answer is no.
  const int32_t pc = PC;
  const TLexState saved = SaveLexState();
  Quiet = true;
  NextToken(false, false);
  const bool s = IsStringStart();
  RestoreLexState(saved);
  Rewind(pc);
  return s;
}

// Reads characters straight from Ch, past the tokenizer. Leading blanks are dropped, the delimiter
// stays in Ch for the caller, and trailing blanks are kept unless a blank is itself a delimiter.
std::string TSTR::ReadRawText(std::string_view delimiters) {
  // Ch is 0 at the end of the line; reading stops there, so no next line is fetched.
  while (Ch == ' ') NextChar();
  std::string s;
  while (Ch != 0 && delimiters.find(static_cast<char>(Ch)) == std::string_view::npos) {
    s += static_cast<char>(Ch);
    NextChar();
  }
  return s;
}

// Accepts a name written bare or given as a string expression, and leaves its text as a string in
// the code. Afterwards Token is the first one behind the name. False is returned for an empty
// name, which has been reported by then.
bool TSTR::RawOrStringName(std::string_view delimiters, const TTokenSet& stop) {
  if (NextIsStringOperand()) {
    NextToken(false, false);
    StringExpression(stop);
    return true;
  }
  const std::string name = ReadRawText(delimiters);
  // The tokenizer reads a "." by the token before it, as a field selection after a name or "]".
  // The old token no longer describes what precedes Ch, so it is replaced.
  Token = TokString;  // a neutral token: what follows is read afresh
  if (name.empty()) {
    Error(err::kavro::ExpectedName);
    NextToken(false, false);
    return false;
  }
  EmitRawText(*this, name);
  NextToken(false, false);
  return true;
}

// Removes the cells from the given position to the end and hands them back, to be emitted later in
// another place. The copy must come before Rewind, which gives the position up. Nothing emitted
// since then yields an empty list.
std::vector<TOperandCell> TSTR::CutCode(int32_t from) {
  std::vector<TOperandCell> cells;
  if (from < PC) cells.assign(Code.begin() + from, Code.begin() + PC);
  Rewind(from);
  return cells;
}

// Appends cells taken by CutCode at the current position. They are passed on as they are, so a
// code address inside one would not be adjusted to the move.
void TSTR::EmitCells(const std::vector<TOperandCell>& cells) {
  for (const TOperandCell& c : cells) Emit(c);
}

// Looks ahead to learn the kind of the argument, returns to its start, and then translates it with
// the method for that kind. The kind is returned so that ArgumentList can compare it with a
// procedure's parameter; elementTag is set just for an element.
TSTR::TArgKind TSTR::ArgumentItem(bool allowK, bool wholeArrays, int16_t& elementTag, const TTokenSet& stop) {
  // The first real token behind any opening parentheses decides the kind.
  TArgKind kind = TArgKind::Number;
  int parens = 0;
  {
    const int32_t pc = PC;
    const TLexState saved = SaveLexState();
    Quiet = true;
    // Counts the opening parentheses, so that ((P 12)) is still recognised as an element. The test
    // of EndOfText ends the loop when the program stops inside them.
    while (Token == kw::LeftParen && !EndOfText) {
      NextToken(true, false);
      ++parens;
    }
    if (IsCallElementWord(Token)) {
      kind = TArgKind::Element;
      elementTag = static_cast<int16_t>(Token);
    } else if (IsStringStart()) {
      kind = TArgKind::String;
    } else if (wholeArrays && Token == TokName) {
      // A declared array counts as a whole when no "[" follows its name; with an index it is an
      // ordinary number or string operand.
      const int32_t pos = FindDeclared(Word);
      if (pos >= 0 && DeclaredAt(pos)->Count != 1 && PeekToken(false) != kw::LeftBracket)
        kind = TArgKind::WholeArray;
    }
    RestoreLexState(saved);
    Rewind(pc);
  }
  switch (kind) {
    // The expression methods start at the first parenthesis again and match the pairs themselves.
    // Elements and whole arrays are no expressions, so their parentheses are skipped and checked
    // by hand below.
    case TArgKind::String: StringExpression(stop); return kind;
    case TArgKind::Number: NumberExpression(stop); return kind;
    default: break;
  }
  const TTokenSet inner = stop + TTokenSet{kw::RightParen};
  for (int i = 0; i < parens; ++i) NextToken(true, false);
  if (kind == TArgKind::Element) {
    if (Token == kw::K && !allowK) Error(err::kavro::TooFewOperands);
    TaggedValue(static_cast<int16_t>(Token), inner);
  } else {
    const TDeclaredVar& v = *DeclaredAt(FindDeclared(Word));
    // Emits the array's descriptor and place instead of any element's value.
    EmitWordOffset(tag::DeclaredVariable, static_cast<int16_t>(v.Descriptor), v.Offset);
    NextToken(false, false);
  }
  for (int i = 0; i < parens; ++i)
    if (ExpectToken(kw::RightParen, 2, stop)) NextToken(false, false);
  return kind;
}

// Starts with Token on "(" and returns the number of arguments, 0 for "()". Given a procedure, it
// also compares each argument with the parameter at the same position. A wrong count is left to
// ProcedureCall, since arguments beyond ParamCount are not compared here.
int32_t TSTR::ArgumentList(bool allowK, bool wholeArrays, const TProcEntry* proc, const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kw::RightParen, kw::Comma};
  int32_t n = 0;
  NextToken(true, false);
  if (Token != kw::RightParen) {
    for (;;) {
      int16_t elementTag = 0;
      const TArgKind kind = ArgumentItem(allowK, wholeArrays, elementTag, inner);
      if (proc && n < proc->ParamCount) {
        // A procedure's parameter cells begin at its entry, one after another. With an entry at
        // 120, the third argument (n = 2) is compared with the tag of cell 122.
        const size_t at = static_cast<size_t>(proc->Entry) + static_cast<size_t>(n);
        const int16_t want = at < Code.size() ? Code[at].Tag : 0;
        bool fits = true;
        switch (kind) {
          // An element must match its exact word. Strings and numbers are matched by the range in
          // which their slots lie, so any string fits any string parameter.
          case TArgKind::Element: fits = want == elementTag; break;
          case TArgKind::String: fits = want >= tag::GlobalStringFirst && want <= StringSlotLast; break;
          default: fits = want >= tag::LastErrorNumber; break;
        }
        if (!fits) Error(err::kavro::TypeMismatch);
      }
      ++n;
      if (Token != kw::Comma) break;
      NextToken(true, false);
    }
  }
  if (ExpectToken(kw::RightParen, 2, stop)) NextToken(false, false);
  return n;
}

// Begins on ":" and stops on the type word itself, which the caller must step past. The count is 1
// for a plain type, n for ARRAY n OF, and -1 for ARRAY OF. False means that OF was missing.
bool TSTR::ReadParameterType(int32_t& type, int32_t& module, int32_t& count, const TTokenSet& stop) {
  count = 1;
  NextToken(false, false);
  if (Token == kw::Array) {  // ARRAY [n] OF
    NextToken(false, false);
    count = -1;
    if (Token == TokNumber) {
      // The limit of 1e9 comes before rounding, so an oversized literal cannot overflow the 32-bit
      // count. A fraction is rounded: 2.5 gives 3.
      count = static_cast<int32_t>(std::lround(std::min(NumberValue, 1e9)));
      NextToken(false, false);
    }
    if (!ExpectToken(kw::Of, 108, stop)) return false;
    NextToken(false, false);
  }
  type = Token;
  // Core and module words can share a code, so the type is known just by the pair of word and
  // module.
  module = type > tag::StatementWordBase ? LastModule : module::Core;
  return true;
}

// DeclareVariable emits the cells that create the variable. They would split the parameter list,
// so they are collected in ListCreations, and a single cell that refers to the variable is left in
// the list. HoistListCreations later places the collected cells before the list.
void TSTR::DeclareListVariable(std::string_view name, int32_t module, int32_t typeWord, uint8_t bound, int32_t count) {
  const size_t declared = Declared.size();
  const int32_t stringSlot = NextStringSlot;
  const int32_t pc = PC;
  DeclareVariable(name, module, typeWord, bound, count);
  const std::vector<TOperandCell> made = CutCode(pc);
  ListCreations.insert(ListCreations.end(), made.begin(), made.end());
  // What the declaration changed shows what was made: a string moves NextStringSlot, another type
  // adds to Declared. If neither changed, no cell is added to the list.
  if (NextStringSlot != stringSlot) {
    EmitNumber(static_cast<int16_t>(stringSlot), 0);
  } else if (Declared.size() != declared) {
    const TDeclaredVar& v = Declared.back();
    if (v.Count == 1) {
      // A single variable is referred to by its type and place, an array by its descriptor.
      EmitWordOffset(tag::TypedVariable, static_cast<int16_t>(v.ElementType), v.Offset);
    } else {
      EmitWordOffset(tag::DeclaredVariable, static_cast<int16_t>(v.Descriptor), v.Offset);
    }
  }
}

// Rebuilds the code so that creations run before the list that uses them. With a list of 3 cells
// at 10 and 2 creation cells, the creations end up at 10 and 11 and the list at 12 to 14, directly
// before the operation that takes it. The shared store is emptied for its next user.
void TSTR::HoistListCreations(int32_t listStart) {
  if (ListCreations.empty()) return;
  const std::vector<TOperandCell> list = CutCode(listStart);
  EmitCells(ListCreations);
  EmitCells(list);
  ListCreations.clear();
}

// ---------------------------------------------------------------- SUB

void TSTR::SubStatement(const TTokenSet& stop) {
  // A subroutine head has to stand at the start of the code; more than three cells before it means
  // that statements have already been translated.
  if (PC > 3) {
    Error(err::kavro::SubNotAtStart);
    SkipStatement();
    return;
  }
  const TTokenSet inner = stop + TTokenSet{kw::RightParen, kw::Comma};
  NextToken(false, false);
  // The subroutine's own name is stepped over and not stored.
  if (Token != kw::LeftParen && !CallStatementEnds(Token)) NextToken(false, false);  // the name
  std::vector<std::string> seen;
  // Compares shortened keys, so two long parameter names that agree in their first 8 characters
  // are reported as the same. A name not seen before is remembered by the call.
  auto nameTaken = [&](const std::string& n) {
    for (const auto& o : seen)
      if (SameTransName(o, n)) return true;
    seen.push_back(n);
    return false;
  };
  const int32_t listStart = PC;
  // BindingStatement uses the same store, so leftovers are dropped before a new list begins.
  ListCreations.clear();
  if (Token == kw::LeftParen) {
    NextToken(true, false);
    while (Token != kw::RightParen) {
      if (Token == TokName || Token == TokStrVariable) {
        const bool isString = Token == TokStrVariable;
        const std::string name = isString ? StringKey(Word) : NumberKey(Word);
        if (nameTaken(name)) Error(err::kavro::NameDeclared);
        NextToken(false, false);
        if (Token == kw::Colon) {
          // The type words are core words, whatever module was used last.
          MoveToFront(module::Core);
          int32_t type = 0, module = 0, count = 1;
          if (!ReadParameterType(type, module, count, inner)) break;
          // A name with "$" accepts no type but the core STRING, and an array of strings passes as
          // well since the count is not tested.
          if (isString && !(type == kw::String && module == module::Core)) {
            Error(err::kavro::ExpectedStringWord);
          } else {
            DeclareListVariable(name, module, type, 1, count);
          }
          NextToken(false, false);
        } else if (isString) {
          if (NextStringSlot >= StringSlotLast) {
            Error(err::kavro::TooManyStringVariables);
          } else {
            StringName(NextStringSlot) = name;
            // The cell holds the slot just named, and the counter then moves on, so parameters
            // take consecutive slots in the order of the list.
            EmitNumber(static_cast<int16_t>(NextStringSlot++), 0);
          }
        } else {
          if (NextNumberSlot >= NumberSlotLast) {
            Error(err::kavro::TooManyNumberVariables);
          } else {
            NumberName(NextNumberSlot) = name;
            EmitNumber(static_cast<int16_t>(NextNumberSlot++), 0);
          }
        }
      } else if (Token == kw::V) {
        Primary(inner);
      } else if (Token >= kw::P && Token <= kw::O) {
        TaggedValue(static_cast<int16_t>(Token), inner);
      } else {
        Error(err::kavro::BadParameter);
        // Skips a bad parameter up to the next "," or ")", so that the rest of the list is still
        // checked. The end of the statement or of the text also stops it.
        while (Token != kw::Comma && Token != kw::RightParen && !CallStatementEnds(Token) && !EndOfText)
          NextToken(false, false);
      }
      if (Token == kw::Comma) {
        NextToken(true, false);
        continue;
      }
      if (Token != kw::RightParen) break;
    }
    if (ExpectToken(kw::RightParen, 2, stop)) NextToken(false, false);
  }
  // This must precede the SUB cell, which expects the parameter cells directly before it.
  HoistListCreations(listStart);
  EmitNumber(op::Sub, 0);
  // CommonStatement reads SubDepth, so a head with a pending error does not open the way for a
  // late COMMON.
  if (ErrorCode == 0) ++SubDepth;
}

// ---------------------------------------------------------------- inner procedures

void TSTR::ProcStatement(const TTokenSet& stop) {
  // Enters the procedure in ProcTable and emits a jump around its body, which the matching RETURN
  // closes. Its parameters are translated as an argument list, so their cells stand at the entry,
  // where ArgumentList looks when a call is checked.
  NextToken(false, false);
  if (Token != TokName) {
    Error(err::kavro::ExpectedName);
    SkipStatement();
    return;
  }
  // Compared at the end to see whether anything in this head was reported.
  const int32_t errors = ErrorCount;
  std::string name = Word;
  const bool known = FindProcedure(name.substr(0, kProcNameLength)) != nullptr;
  if (known) Error(err::kavro::ProcedureExists);
  ++ProcCounter;
  // Program flow must not run into the body. Labels of procedures are negative to keep them apart
  // from the program's own: the first uses -1, the second -2.
  JumpToLabel(-ProcCounter);
  if (name.size() > kProcNameLength) {
    Error(err::kavro::ProcedureNameTooLong);
    name.resize(kProcNameLength);
  }
  TProcEntry entry;
  entry.Name = name;
  // Taken after the jump has been emitted, so a call enters behind it, at the first parameter
  // cell.
  entry.Entry = PC;
  entry.Line = StmtLine;
  const bool added = !known && AddProcedure(entry);
  NextToken(false, false);
  int32_t count = 0;
  if (Token == kw::LeftParen) count = ArgumentList(false, false, nullptr, stop);
  // The entry is searched again by name, because a pointer into the table may not outlast the
  // translation of the parameters.
  if (TProcEntry* p = added ? FindProcedure(name) : nullptr) p->ParamCount = count;
  if (ErrorCount != errors) {
    if (added) {
      // A faulty head is withdrawn from the table. The test of added protects an earlier procedure
      // of the same name, which must stay callable.
      ProcTable.erase(std::remove_if(ProcTable.begin(), ProcTable.end(),
                                     [&](const TProcEntry& p) { return SameTransName(p.Name, name); }),
                      ProcTable.end());
    }
    --ProcCounter;
  }
}

void TSTR::ReturnStatement() {
  // Besides ending the procedure at run time, RETURN defines the label that ProcStatement's jump
  // aims at. For the second procedure this is -2, and program flow continues right behind its
  // body.
  EmitNumber(op::Return, kReturnMarker);
  // A RETURN outside any procedure only empties the bus; it closes no procedure (label 0
  // would be a label of the program's own).
  if (ProcCounter > 0) DefineLabel(-ProcCounter);
  NextToken(false, false);
}

// Translates the arguments first, checks their number against the head, and then emits the call
// with the entry address. An omitted list counts as 0 arguments, so a procedure without parameters
// can be called by its bare name.
void TSTR::ProcedureCall(const TProcEntry& proc, const TTokenSet& stop) {
  EmitEnd = proc.Entry;
  NextToken(false, false);
  int32_t count = 0;
  if (Token == kw::LeftParen) count = ArgumentList(false, false, &proc, stop);
  if (count < proc.ParamCount) Error(err::kavro::TooFewArguments);
  if (count > proc.ParamCount) Error(err::kavro::TooManyArguments);
  EmitAddress(op::Proc, proc.Entry);
}

// ---------------------------------------------------------------- CALL, METHOD, ">"

void TSTR::CallStatement(const TTokenSet& stop) {
  // The added "(" stops a string expression that gives the name, so the argument list behind it is
  // left for ArgumentList. Whole arrays may be passed here, K may not.
  const TTokenSet inner = stop + TTokenSet{kw::LeftParen};
  RawOrStringName(kCallNameDelimiters, inner);
  if (Token == kw::LeftParen) {
    ArgumentList(false, true, nullptr, stop);
  } else if (!CallStatementEnds(Token)) {
    Error(err::kavro::ExpectedEndOfStatement);
    SkipStatement();
  }
  EmitNumber(op::Call, 0);
}

void TSTR::MethodStatement(const TTokenSet& stop) {
  // A method takes no argument list, so anything but the end of the statement after the name is an
  // error.
  RawOrStringName(kCallNameDelimiters, stop);
  if (!CallStatementEnds(Token)) {
    Error(err::kavro::ExpectedEndOfStatement);
    SkipStatement();
  }
  EmitNumber(op::Method, 0);
}

// Emits the program name, perhaps a parameter text, then the arguments in parentheses. The final
// cell says whether one or two texts precede the arguments.
void TSTR::ExternalCommand(const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kw::LeftParen};
  int16_t parts = 1;
  if (NextIsStringOperand()) {
    NextToken(false, false);
    StringExpression(inner);
    // Something other than an argument list follows the program's name, so it is the parameter
    // text: a string expression if it starts like one, else raw characters.
    if (!CallStatementEnds(Token) && Token != kw::LeftParen) {
      if (IsStringStart()) {
        StringExpression(inner);
      } else {
        // The parameter text starts after the last blank before the current position.
        int32_t b = std::min<int32_t>(Pos - 1, static_cast<int32_t>(Line.size())) - 1;
        while (b >= 0 && Line[static_cast<size_t>(b)] != ' ') --b;
        // The tokenizer has already taken the start of the raw text, so reading goes back to it.
        // With the last blank at index 6, Pos becomes 7 and NextChar loads the character at index
        // 7.
        Pos = b + 1;
        NextChar();
        EmitRawText(*this, ReadRawText(kParameterDelimiters));
        Token = TokString;
        NextToken(false, false);
      }
      parts = 2;
    }
  } else {
    const std::string program = ReadRawText(kProgramDelimiters);
    if (program.empty()) Error(err::kavro::ExpectedName);
    EmitRawText(*this, program);
    while (Ch == ' ') NextChar();
    // The character after the blanks tells whether parameter text exists. End of line, ";", a "!"
    // comment or "(" mean that there is none.
    if (Ch != 0 && Ch != ';' && Ch != '!' && Ch != '(') {
      EmitRawText(*this, ReadRawText(kParameterDelimiters));
      parts = 2;
    }
    Token = TokString;
    NextToken(false, false);
  }
  if (Token == kw::LeftParen) ArgumentList(true, false, nullptr, stop);
  EmitWords(op::ExecCommand, parts);
}

// ---------------------------------------------------------------- RUNDLL

int32_t TSTR::ReceivingVariable(bool wholeArrays, bool wholeRecords, const TTokenSet& stop) {
  // Translates a variable that is to receive a value and returns the tag of its cell, or 0 when
  // there is none to use. New string and number names are created here, since receiving a value
  // counts as their first assignment.
  if (Token == TokStrVariable) {
    int32_t code = ResolveStringVariable(Word);
    if (code == 0 && ErrorCode != 33) code = CreateStringVariable();
    NextToken(false, false);
    if (code == 0) return 0;
    EmitNumber(static_cast<int16_t>(code), 0);
    return code;
  }
  if (Token == kw::V) {
    const int32_t pc = PC;
    Primary(stop);
    // The last cell emitted is the one that refers to the variable; any cells before it compute
    // its index.
    return PC > pc ? Code[static_cast<size_t>(PC - 1)].Tag : 0;
  }
  if (Token != TokName) {
    Error(err::kavro::BadStatementStart);
    SkipTo(stop);
    return 0;
  }
  int32_t index = 0;
  const int32_t code = LookupName(Word, index);
  if (code == LookupDeclared) {
    const TDeclaredVar& v = *DeclaredAt(LookupIndex);
    if (wholeArrays && v.Count != 1 && PeekToken(false) != kw::LeftBracket) {
      EmitWordOffset(tag::DeclaredVariable, static_cast<int16_t>(v.Descriptor), v.Offset);
      NextToken(false, false);
      return tag::DeclaredVariable;
    }
    const int32_t pc = PC;
    DeclaredOperand(v, stop);
    return PC > pc ? Code[static_cast<size_t>(PC - 1)].Tag : 0;
  }
  if (code == LookupRecord) {
    if (wholeRecords) {
      if (WholeRecordOperand(stop)) return tag::WholeRecord;
      // Error 57 ends the attempt. Otherwise a refused whole record is tried again as a selection
      // of one field.
      if (ErrorCode == 57) return 0;
    }
    const int32_t pc = PC;
    bool whole = false;
    const TFldDiscriptor* f = RecordSelection(stop, false, whole);
    if (!f || PC <= pc) return 0;
    return Code[static_cast<size_t>(PC - 1)].Tag;
  }
  int32_t slot = code;
  // The slot is claimed before NextToken, while the failed lookup is still the latest one. Error
  // 32 from that lookup means that no variable may be created.
  if (slot == 0 && ErrorCode != 32) slot = CreateNumberVariable();
  NextToken(false, false);
  if (slot == 0) return 0;
  EmitNumber(static_cast<int16_t>(slot), 0);
  return slot;
}

// The source order is target, library, function, arguments, but the code order is library,
// arguments, target, function name and the call. The target's cells are therefore cut out and kept
// until the arguments are done.
void TSTR::RunDllStatement(const TTokenSet& stop) {
  const TTokenSet inner = stop + TTokenSet{kw::RightParen, kw::Colon, kw::Comma, kw::Equal};
  // A target comes first when an "=" stands before any ":" in the rest of the line.
  bool hasTarget = false;
  // Scans the text from the current character without reading tokens. In X = LIB:F(A) the "="
  // comes first and X is a target; in LIB:F(A=B) the ":" ends the search.
  for (size_t i = static_cast<size_t>(std::max(Pos - 1, 0)); i < Line.size(); ++i) {
    if (Line[i] == ':') break;
    if (Line[i] == '=') {
      hasTarget = true;
      break;
    }
  }
  std::vector<TOperandCell> target;
  int32_t targetCode = 0;
  if (hasTarget) {
    NextToken(false, false);
    const int32_t pc = PC;
    targetCode = ReceivingVariable(false, false, inner);
    if (targetCode == 0) {
      SkipStatement();
      return;
    }
    target = CutCode(pc);
    // A field at a constant offset is addressed as a typed variable.
    if (targetCode == tag::TypedAtOffset && target.size() == 2 && target[0].Tag == tag::Number) {
      const int32_t kind = target[1].Word(0);
      const int16_t type = static_cast<int16_t>(kind == kRecString    ? elem::String
                                                : kind == kRecInteger ? elem::Int32
                                                                      : elem::Double);
      // Two cells, a number and a typed place, are merged into one. An integer field at offset 16
      // becomes a TypedVariable cell with type Int32 and offset 16.
      TOperandCell c{};
      c.Tag = tag::TypedVariable;
      c.SetWord(0, type);
      c.SetOffset(static_cast<int32_t>(target[0].Number()));
      target.assign(1, c);
      targetCode = tag::TypedVariable;
    }
    if (!ExpectOrSkip(kw::Equal, 8, stop)) return;
  }
  // The library: the program itself, a string expression or raw text up to ":".
  if (PeekToken(false) == kw::Executable) {
    NextToken(false, false);
    EmitNumber(tag::OwnExecutable, 0);
    NextToken(false, false);
    if (!ExpectOrSkip(kw::Colon, 109, stop)) return;
  } else if (NextIsStringOperand()) {
    NextToken(false, false);
    StringExpression(inner);
    if (!ExpectOrSkip(kw::Colon, 109, stop)) return;
  } else {
    // Raw text up to ":" may contain blanks, so the ones before the colon are removed afterwards.
    std::string library = ReadRawText(":");
    while (!library.empty() && library.back() == ' ') library.pop_back();
    if (Ch != ':') {
      Error(err::kavro::ExpectedColon);
      Token = TokString;
      NextToken(false, false);
      SkipStatement();
      return;
    }
    if (library.empty()) Error(err::kavro::ExpectedName);
    EmitRawText(*this, library);
    NextChar();  // past ":"
  }
  while (Ch == ' ') NextChar();
  // The function name may stand in quotes. The opening one is skipped here, and the closing one
  // falls away in EmitRawText, which cuts at the first quote: "Run" is read as Run" and emitted as
  // Run.
  if (Ch == '"') NextChar();
  const std::string function = ReadRawText(kFunctionDelimiters);
  if (function.empty()) Error(err::kavro::ExpectedName);
  Token = TokString;
  NextToken(false, false);
  if (Token == kw::LeftParen) {
    NextToken(true, false);
    while (Token != kw::RightParen) {
      if (Token == kw::Caret) {  // ^ variable: passed by address
        NextToken(false, false);
        const bool variable = Token == TokStrVariable || Token == TokName;
        if (!variable) {
          Error(err::kavro::BadStatementStart);
          SkipTo(inner);
        } else {
          // The marker cell comes directly before the variable's cells and sets it apart from an
          // argument passed by value.
          EmitAddress(tag::ByAddress, 0);
          ReceivingVariable(false, false, inner);
        }
      } else {
        Expression(inner);
      }
      if (Token != kw::Comma) break;
      NextToken(true, false);
    }
    if (ExpectToken(kw::RightParen, 2, stop)) NextToken(false, false);
  }
  EmitCells(target);
  EmitRawText(*this, function);
  // Carries the target's tag, or 0 when the result is not stored.
  EmitAddress(op::RunDll, targetCode);
}

// ---------------------------------------------------------------- IMPORT, EXPORT

void TSTR::BindingItem(bool exportList, const TTokenSet& stop) {
  // Emits a pair for each item: the name as text, then the variable's cell. The name is copied
  // because Word changes with the next token. A type after ":" declares a new variable, and an
  // untyped unknown name is created as a plain number or string.
  const std::string name = Word;
  const bool isString = Token == TokStrVariable;
  EmitText(name);
  NextToken(false, false);
  if (Token == kw::Colon) {
    int32_t index = 0;
    const bool declared = FindDeclared(name) >= 0;
    if (!declared) {
      // A plain variable that exists already cannot be given a type. Declared variables do not
      // reach this test; their repeated type is skipped below.
      const bool known = LookupStringVariable(name) != 0 || (!isString && LookupName(name, index) != 0);
      int32_t type = 0, module = 0, count = 1;
      if (!ReadParameterType(type, module, count, stop)) return;
      if (known) {
        Error(err::kavro::NameDeclared);
        SkipTo(stop);
        return;
      }
      if (type == kw::Record && module == module::Core) {
        // An ARRAY OF without a size arrives as -1 and is raised to one record.
        DeclareRecordVariable(name, std::max(count, 1));
        EmitWholeRecord(*Records.Fields.back());
        return;
      }
      if (isString && !(type == kw::String && module == module::Core)) {
        Error(err::kavro::ExpectedStringWord);
        NextToken(false, false);
        return;
      }
      if (count != 1) count = -1;  // bound arrays follow the property's size
      DeclareListVariable(name, module, type, exportList ? 1 : 0, count);
      NextToken(false, false);
      return;
    }
    // Already declared: the type adds nothing.
    while (Token != kw::Comma && !CallStatementEnds(Token) && !EndOfText) NextToken(false, false);
  }
  if (isString) {
    int32_t code = ResolveStringVariable(name);
    if (code == 0 && ErrorCode != 33) code = CreateStringVariable();
    if (code != 0) EmitNumber(static_cast<int16_t>(code), 0);
    return;
  }
  int32_t index = 0;
  const int32_t code = LookupName(name, index);
  if (code == LookupDeclared) {
    TDeclaredVar& v = *DeclaredAt(LookupIndex);
    if (v.Count == -1) {
      // Marks an array that was declared earlier as bound, as a declaration made inside the EXPORT
      // list does from the start.
      if (exportList) v.Bound = 1;
      EmitWordOffset(tag::DeclaredVariable, static_cast<int16_t>(v.Descriptor), v.Offset);
    } else {
      EmitWordOffset(tag::TypedVariable, static_cast<int16_t>(v.ElementType), v.Offset);
    }
    return;
  }
  if (code == LookupRecord) {
    for (const auto& f : Records.Fields)
      if (SameTransName(f->Name, name)) {
        EmitWholeRecord(*f);
        return;
      }
  }
  int32_t slot = code;
  if (slot == 0 && ErrorCode != 32) slot = CreateNumberVariable();
  if (slot != 0) EmitNumber(static_cast<int16_t>(slot), 0);
}

// A whole record variable of IMPORT or EXPORT, with its size: a property's value never
// reaches past it.
void TSTR::EmitWholeRecord(TFldDiscriptor& record) {
  TOperandCell c{};
  c.Tag = tag::TypedVariable;
  c.SetWord(0, static_cast<int16_t>(elem::Record));
  c.SetOffset(record.Offset);
  c.SetRecordSize(Records.FieldSize(&record));
  Emit(c);
}

bool TSTR::Gm3ExportStatement(const TTokenSet& stop) {
  // GM3's words: SS 23, CSS 52, SOLID 78, EXPORT 53.
  constexpr int32_t kSs = tag::StatementWordBase + 23, kCss = tag::StatementWordBase + 52,
                    kSolid = tag::StatementWordBase + 78, kExport = tag::StatementWordBase + 53;
  // EXPORT followed by SS, CSS or SOLID belongs to GM3. The module is compared as well, because
  // other modules may use the same codes.
  const int32_t next = PeekToken(false);
  if (PeekModule != module::Gm3 || (next != kSs && next != kCss && next != kSolid)) return false;
  // Token and module are set as if the tokenizer had read GM3's own EXPORT, which is what
  // ModuleStatement starts from.
  Token = kExport;
  LastModule = module::Gm3;
  ModuleStatement(module::Gm3, stop);
  return true;
}

// Emits the items in batches, each closed by its own bind operation. With 900 items there are
// three operations, after 400, 400 and 100 items.
void TSTR::BindingStatement(bool exportList, const TTokenSet& stop) {
  const int16_t bind = exportList ? op::Export : op::Import;
  const TTokenSet inner = stop + TTokenSet{kw::Comma};
  constexpr int32_t kBatch = 400;
  int32_t pending = 0, total = 0;
  int32_t batchStart = PC;
  ListCreations.clear();
  // Creations are hoisted to the start of the current batch, not of the whole statement, so cells
  // of batches already closed do not move.
  auto flush = [&] {
    HoistListCreations(batchStart);
    EmitNumber(bind, 0);
    batchStart = PC;
    pending = 0;
  };
  NextToken(false, false);
  while (!CallStatementEnds(Token) && !EndOfText) {
    if (Token != TokName && Token != TokStrVariable) {
      Error(err::kavro::ExpectedVariableName);
      SkipStatement();
      break;
    }
    BindingItem(exportList, inner);
    ++total;
    if (++pending == kBatch) flush();
    if (Token != kw::Comma) break;
    NextToken(false, false);
  }
  // Closes the last, incomplete batch. Exactly 400 items leave nothing pending and add no second
  // operation, while an empty list still gets one.
  if (pending > 0 || total == 0) flush();
}

// ---------------------------------------------------------------- program header

void TSTR::ProgramHeader(const TTokenSet& stop) {
  // Reads header elements until BEGIN, an END word or an unknown element. File names in the header
  // are checked for being string literals and then dropped; no code is emitted for them.
  NextToken(false, true);
  for (;;) {
    while (CallStatementEnds(Token) && !EndOfText) NextToken(true, true);
    // Errors and procedure entries refer to StmtLine, so it follows the line on which each element
    // starts.
    StmtLine = LineNo;
    switch (Token) {
      case kw::Modules:  // MODULES "a", "b"
      case kw::Picts:
        for (;;) {
          NextToken(false, false);
          if (Token != TokString) {
            Error(err::kavro::ExpectedString);
            SkipStatement();
            break;
          }
          NextToken(false, false);
          if (Token != kw::Comma) break;
        }
        // Continues the outer loop: the inner one was left either at the end of the list or after
        // an error, and the next element may follow in both cases.
        continue;
      case kw::Kmd:  // KMD "file"
      case kw::Environment:
      case kw::Icon:
        NextToken(false, false);
        if (Token != TokString) {
          Error(err::kavro::ExpectedString);
          SkipStatement();
        } else {
          NextToken(false, false);
        }
        continue;
      case kw::Program:
      case kw::Library:
        // A second header word is reported but does not end the header.
        Error(err::kavro::HeaderTwice);
        NextToken(false, false);
        continue;
      case kw::Begin:  // the program's statements follow
        NextToken(false, true);
        StmtLine = LineNo;
        // A statement may follow BEGIN on the same line; it is translated here before the caller
        // goes on with the rest.
        if (!CallStatementEnds(Token)) TranslateStatement(stop);
        return;
      case kw::SubEnd:
      case kw::End: TranslateStatement(stop); return;
      // A text that ends before BEGIN also arrives here, since its end-of-line token matches no
      // case.
      default:
        Error(err::kavro::BadHeaderElement);
        SkipStatement();
        return;
    }
  }
}

}  // namespace kv
