#pragma once
// TSTR: the translator of the language. It compiles one program or subroutine text into
// 10-byte instruction cells and a block of module information.
//
// Code layout of a translated text:
//   cell 0        {CodeHeader; w = CodeVersion; d = data size}
//   cell 1        {CodeHeader; w = descriptor count; d = first descriptor cell}
//   cell 2        {CodeHeader; w = initialisation cells; d = first of them}
//   cells 3 ..    the statements, ending with {End} or {SubEnd}
//   then, only when there are declared variables: the array descriptors, the record block
//   (BlockHeader cells) and the initialisation list.
//
// Module information (Info, little-endian):
//   0   byte 5, then six int32: line table (25), number names, string names, declarations,
//       record table (-1 when none), procedure map
//   25  one int32 source line per instruction, then the name sections (int32 length and
//       characters each), the 33-byte declarations and their names, the record table and
//       the procedure map.
//
// Names resolved while reading (ReadWord): a known string variable reads as TokStrVariable, a
// constant of an active block as TokNumber or TokString with WordCode kw::Const.
//
// Parse routines start on the first token of their construct and leave the current token on
// the first token after it. Statements that this file does not translate are left to
// overrides of TranslateStatement.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/image/operand_cell.h"
#include "runtime/model/rec.h"
#include "runtime/translator/lexer.h"

namespace kv {

class TStream;

struct TProcEntry {
  std::string Name;  // at most 34 characters
  int32_t Entry = 0;  // instruction index of the first parameter cell
  int32_t ParamCount = 0;
  int32_t Line = 0;
};

struct TLabel {
  int32_t Label = 0;
  int32_t Address = -1;             // -1 while undefined
  std::vector<int32_t> Waiting;     // jumps waiting for the address
};

// A declared variable; stored in the module information as 29 bytes (a name place, six int32
// and Bound).
struct TDeclaredVar {
  std::string Name;
  int32_t ElementType = 0;  // elem:: of REAL, INTEGER, STRING; 14 .. 17 elements
  int32_t Descriptor = -1;
  int32_t Offset = 0;
  int32_t Size = 0;
  int32_t Count = 1;        // 1 scalar, n > 1 fixed array, -1 dynamic array
  int32_t Module = 0;
  uint8_t Bound = 0;        // left out of the initialisation list
};

struct TArrayDescriptor {
  int16_t ElementType = 0;
  int16_t Module = 0;
  int32_t Count = 0;
};

class TSTR : public TKAnalizator {
 public:
  // Variable slots, each range ending one past its last slot.
  static constexpr int32_t NumberSlotFirst = tag::LastErrorNumber, NumberSlotLast = tag::FrameNumberLast + 1;
  static constexpr int32_t StringSlotFirst = tag::GlobalStringFirst, StringSlotLast = tag::FrameStringLast + 1;
  static constexpr int32_t UndefinedLabelAddress = 2147483647;
  // What LookupName finds besides number variables: a declared variable, a record variable.
  static constexpr int32_t LookupDeclared = tag::TypedVariable, LookupRecord = kw::Record;

  TSTR();
  ~TSTR() override;

  void ReadWord(bool statementOnly) override;
  void Reset() override;
  void Error(int32_t code, int32_t module = 0, std::string_view extra = {}) override;
  int32_t LookupName(std::string_view name, int32_t& index) override;
  int32_t LookupStringVariable(std::string_view name) override;
  virtual void Patch(int32_t index, int16_t tag, int32_t d);
  virtual void Emit(const TOperandCell& cell);

  void Prepare(const std::vector<std::string>* source, std::string_view fileName,
               std::string_view unitName);
  // Whether `word` (upper case) is a key of any dictionary the translator has loaded, active
  // or not: the program editor colours every word the language knows.
  bool IsDictionaryWord(const ShortString& word) const;
  // The same as a lookup callback with the translator as its data (null: not known).
  static bool IsDictionaryWordOf(void* translator, const ShortString& word);
  void TranslateProgram();
  void TranslateLine();
  // One statement; the current token is its first token (read with statement words first).
  virtual void TranslateStatement(const TTokenSet& stop);
  // The object module: Code items 0 .. highest, 10 bytes each.
  bool SaveCode(TStream& stream) const;
  bool SaveObjectModule(std::string_view pathText) const;

  // -- emission
  void EmitNumber(int16_t tag, double value);
  void EmitWords(int16_t tag, int16_t w1, int16_t w2 = 0, int16_t w3 = 0);
  void EmitWordOffset(int16_t tag, int16_t w, int32_t d);
  void EmitAddress(int16_t tag, int32_t d);
  void EmitOperation(int32_t operation, uint8_t kind);
  // A string literal's cells; a closing quote is added unless the text ends with one.
  void EmitText(std::string_view text);
  // Drops the instructions from `pc` on (a lookahead that emitted what it should not have).
  void Rewind(int32_t pc);

  // -- procedures (ProcTable stays sorted by name, ignoring letter case)
  // False when the name is taken.
  bool AddProcedure(const TProcEntry& entry);
  TProcEntry* FindProcedure(std::string_view name);

  // -- labels
  void JumpToLabel(int32_t n);
  void DefineLabel(int32_t n);
  void CheckLabels();  // error 27 for every label still waited for

  // -- variables
  // Number-variable lookup: a code, or 0 for a new name (then placed at NextNumberSlot).
  int32_t LookupNumberVariable(std::string_view name);
  int32_t ResolveStringVariable(std::string_view name);
  // The caller creates the name the last lookup placed at the next slot; 0 when full.
  int32_t CreateNumberVariable();
  int32_t CreateStringVariable();
  void DeclareVariable(std::string_view name, int32_t module, int32_t typeWord, uint8_t bound,
                       int32_t count);
  void DeclareRecordVariable(std::string_view name, int32_t count);
  void DeclarationStatement(const TTokenSet& stop);
  // Whether the data block can grow by `size` bytes; error 125 when it cannot.
  bool DataBlockTakes(int64_t size);
  // The declared variable at sorted position `index` (LookupIndex), or null.
  TDeclaredVar* DeclaredAt(int32_t index);
  int32_t FindDeclared(std::string_view name) const;  // sorted position or -1
  static int32_t ElementSize(int32_t elementType);

  // -- expressions and conditions
  void NumberExpression(const TTokenSet& stop);
  void StringExpression(const TTokenSet& stop);
  void Condition(const TTokenSet& stop);
  // Any expression: a string one when IsStringStart, else a number one. True for strings.
  bool Expression(const TTokenSet& stop);
  bool IsStringStart();
  void Primary(const TTokenSet& stop);
  // An argument of a module function that is no expression: an element variable (K1: the word
  // and its value, four cells) or a module word standing alone before "," or ")" (SURFAREA's
  // CENTRE). False, reading nothing, for any other argument.
  bool ModuleFunctionWord(const TTokenSet& stop, int32_t& count);
  // A modifier or module word w (current token) with its value.
  void TaggedValue(int16_t w, const TTokenSet& stop);
  // The same with the value's first token current.
  void TaggedValueAt(int16_t w, const TTokenSet& stop);
  // A module word written as a function, word(arguments) or word$(arguments): the module runs
  // the statement and leaves its result on the bus. The current token is the word, "(" follows.
  void ModuleFunction(int16_t code, int32_t module, const TTokenSet& stop);
  void FunctionArguments(int16_t function, const TTokenSet& stop);
  void FreeIdFunction(const TTokenSet& stop);
  // The current token is a module word that gives a result (with "$" for the string form) and
  // "(" follows it. The word's LastModule and WordCode stay as they were.
  bool AtModuleFunction(bool stringForm = false);
  // At a "$" keyword of a module with a string after it («CAPTION$ "Orders"»).
  bool AtStringKeyword();
  // rec.field[...].sub: pushes the field (1595). The current token is the record name.
  // With allowWhole an array field written without index stops the selection (whole set,
  // nothing emitted) so LEN can take its count.
  TFldDiscriptor* RecordSelection(const TTokenSet& stop, bool allowWhole, bool& whole,
                                  bool load = true);

  // Hooks for constructs compiled elsewhere: a bracketed operand list after "[" (current
  // token: the first one inside) and the ACTIONS functions (current token: ACTIONS).
  virtual void OperandList(int32_t module, int32_t count, const TTokenSet& stop);
  virtual void ActionsFunction(bool stringResult, const TTokenSet& stop);

  // -- statements: dispatch and control flow (trans_stmt.cpp). Each starts on its first
  // token and leaves the current token on the first one after the statement.
  void EndStatement(bool subEnd);
  void LabelStatement(const TTokenSet& stop);
  void JumpStatement();
  void BlockStatement(const TTokenSet& stop);
  void IfStatement(const TTokenSet& stop);
  void ForStatement(const TTokenSet& stop);
  void WhileStatement(const TTokenSet& stop);
  void RepeatStatement(const TTokenSet& stop);
  void CaseStatement(const TTokenSet& stop);
  void ExitStatement(int32_t word);  // BREAK or CONTINUE
  // The body of a compound statement: the next token (line ends skipped) starts it.
  void BodyStatement(const TTokenSet& stop);
  // Patches the pending exits of the loop at LoopDepth: BREAK to `exit`, CONTINUE to `next`.
  void PatchExits(int32_t exit, int32_t next);

  // -- assignments and element definitions (trans_assign.cpp)
  void NameStatement(const TTokenSet& stop);
  void Assignment(const TTokenSet& stop);
  void StringAssignment(const TTokenSet& stop);
  void VAssignment(const TTokenSet& stop);
  void ElementDefinition(const TTokenSet& stop);
  void CommonStatement();

  // -- module statements (trans_module.cpp)
  void ModuleStatement(int32_t module, const TTokenSet& stop);
  // -- TREE forms (trans_tree.cpp); each gives the cells it added
  int32_t TreeFormStart(bool function);
  int32_t TreeFormEnd();
  int32_t TreeDataType();
  int32_t TreeRecordType(const TFldDiscriptor& record);
  bool TreeRecordOperand();
  int32_t TreeViewOperands(const TTokenSet& inner);
  int32_t TreeViewItem(const TTokenSet& inner);
  int32_t TreeViewValuesAhead();
  void SystemStatement(const TTokenSet& stop);

  // ACTIONS.operation as a statement (form 0), a number function (1) or a string function
  // (2); the current token is ACTIONS.
  void ActionsOperation(uint8_t form, const TTokenSet& stop);

  // Where the last record selection ends: the constant offset of the field, or with
  // SelectionComputed the constant still to be added to the offset on the bus.
  int32_t SelectionOffset = 0;
  bool SelectionComputed = false;

  struct TPendingExit {
    int32_t Word = 0;   // kw::Break or kw::Continue
    int32_t Depth = 0;  // loop depth, -1 once patched
    int32_t Jump = 0;   // index of its JUMP
  };
  int32_t BlockDepth = 0;
  int32_t LoopDepth = 0;
  std::vector<TPendingExit> PendingExits;

  // -- subroutines, calls, model bindings and the program header (trans_calls.cpp);
  //    console and file input and output and the remaining simple, model and display
  //    statements (trans_io.cpp). Each dispatcher returns false when the current token
  //    begins none of its statements.
  bool TranslateCallStatement(const TTokenSet& stop);
  bool TranslateIoStatement(const TTokenSet& stop);
  void SubStatement(const TTokenSet& stop);
  void ProcStatement(const TTokenSet& stop);
  void ReturnStatement();
  void ProcedureCall(const TProcEntry& proc, const TTokenSet& stop);
  void CallStatement(const TTokenSet& stop);
  void MethodStatement(const TTokenSet& stop);
  void ExternalCommand(const TTokenSet& stop);
  void RunDllStatement(const TTokenSet& stop);
  void BindingStatement(bool exportList, const TTokenSet& stop);
  // EXPORT before GM3's SS, CSS or SOLID is that module's statement; false otherwise.
  bool Gm3ExportStatement(const TTokenSet& stop);
  void ProgramHeader(const TTokenSet& stop);
  void PrintInputStatement(bool input, const TTokenSet& stop);
  void ModelStatement(int32_t word, const TTokenSet& stop);
  void PropertyStatement(bool get, const TTokenSet& stop);
  void SetLenStatement(const TTokenSet& stop);
  // Whether the token after the current one begins a string operand; reads nothing.
  bool NextIsStringOperand();
  // Characters from the current one (blanks skipped first) up to the end of the line or one
  // of `delimiters`; the current character is left on the delimiter.
  std::string ReadRawText(std::string_view delimiters);
  // A name given as raw text or as a string expression; leaves the token after it. False
  // when the raw text was empty (error 38).
  bool RawOrStringName(std::string_view delimiters, const TTokenSet& stop);
  // "(" item {"," item} ")" of calls and procedures. allowK admits K elements, wholeArrays
  // passes declared arrays as a whole; proc, when given, checks each argument against the
  // procedure's parameter cells. Returns the number of items.
  int32_t ArgumentList(bool allowK, bool wholeArrays, const TProcEntry* proc, const TTokenSet& stop);

  // -- fields
  std::vector<TProcEntry> ProcTable;  // sorted by name, ignoring letter case
  std::vector<TLabel> Labels;
  std::vector<uint8_t> Info;
  int32_t LookupIndex = -1;
  uint8_t ListCount = 0;
  int32_t DataSize = 0;
  std::vector<TOperandCell> Code;
  std::string NumberNames[NumberSlotLast - NumberSlotFirst + 1];
  std::string StringNames[StringSlotLast - StringSlotFirst + 1];
  std::vector<TDeclaredVar> Declared;   // declaration order
  std::vector<int32_t> DeclaredSorted;  // indexes into Declared, by name
  std::vector<TArrayDescriptor> Descriptors;
  int32_t NextNumberSlot = tag::FrameNumberFirst;
  int32_t NextStringSlot = tag::FrameStringFirst;
  int32_t ProcCounter = 0;
  TRec Records;
  int32_t EmitEnd = 0;
  int32_t PC = 0;
  int32_t InfoPos = 25;
  // Lookaheads that read ahead without reporting.
  bool Quiet = false;

  // Statements and expressions nest at most this deep; deeper text is refused (error 166)
  // long before the recursion could run out of stack, also on a small default stack.
  static constexpr int32_t NestingMax = 1000;
  int32_t Nesting = 0;
  // One level of nesting, held by each routine that recursion passes through; past
  // NestingMax it throws, and TranslateLine abandons the text.
  class TNestingLevel {
   public:
    explicit TNestingLevel(TSTR& t);
    ~TNestingLevel() { --t_.Nesting; }
    TNestingLevel(const TNestingLevel&) = delete;
    TNestingLevel& operator=(const TNestingLevel&) = delete;

   private:
    TSTR& t_;
  };

  // A name handed out for writing may change what the number lookup finds: the lookup's
  // results kept so far go.
  std::string& NumberName(int32_t slot) {
    ++numberNamesVersion_;
    return NumberNames[slot - NumberSlotFirst];
  }
  std::string& StringName(int32_t slot) { return StringNames[slot - StringSlotFirst]; }

 private:
  // What LookupNumberVariable's walks found for a name (upper case): the first global slot of
  // that name and the first frame slot below NextNumberSlot, 0 when none; kept while no number
  // name is handed out for writing and NextNumberSlot stays.
  struct TNumberWalk {
    int32_t Global = 0;
    int32_t Frame = 0;
  };
  // By the name's upper-cased bytes packed into one number (a name is at most 8 bytes).
  std::unordered_map<uint64_t, TNumberWalk> numberWalks_;
  uint64_t numberNamesVersion_ = 0;
  uint64_t numberWalksVersion_ = ~uint64_t{0};
  int32_t numberWalksNext_ = -1;

  // The lexer's whole position, for lookaheads that themselves peek (Mark keeps one level).
  struct TLexState {
    uint8_t Ch, EndOfText;
    int32_t Token, Pos, LineSize, LineNo, StmtLine, TextOffset, WordCode, ErrorCode, LastModule;
    std::string Line, Word, StringValue;
    double NumberValue;
    uint8_t ListCount;
    bool Quiet;
  };
  TLexState SaveLexState() const;
  void RestoreLexState(const TLexState& s);
  void AppendDataBlockDescription();
  void CompleteModuleInfo();
  void InfoInt32(int32_t at, int32_t v);
  void InfoAppend(const void* data, size_t n);
  void InfoAppendInt32(int32_t v);
  void InfoAppendText(std::string_view s);
  void SetHeaderCell(int32_t index, int16_t w, int32_t d);
  void ReadRecordFields(TFldDiscriptor* parent);
  void Term(const TTokenSet& stop);
  void Factor(const TTokenSet& stop);
  void StringOperand(const TTokenSet& stop);
  void StringFactor(const TTokenSet& stop);
  void StringFunction(const TTokenSet& stop);
  void ModuleStringWord(const TTokenSet& stop);
  void OrTerm(const TTokenSet& stop);
  void Relation(const TTokenSet& stop);
  void DeclaredOperand(const TDeclaredVar& v, const TTokenSet& stop);
  void LenFunction(const TTokenSet& stop);
  bool ExpectToken(int32_t token, int32_t code, const TTokenSet& stop);
  // ExpectToken, and the rest of the statement skipped when the token is not there.
  bool ExpectOrSkip(int32_t token, int32_t code, const TTokenSet& stop);
  // Skips tokens, reporting nothing, up to one of `stop`, the end of the line or the text.
  void SkipTo(const TTokenSet& stop);
  bool RelationInParentheses();
  bool RecordFieldIsString();
  // Helpers of the call and input/output statements.
  enum class TArgKind { Element, String, WholeArray, Number };
  TArgKind ArgumentItem(bool allowK, bool wholeArrays, int16_t& elementTag, const TTokenSet& stop);
  void FormatValues(int32_t max, const TTokenSet& stop);
  void BindingItem(bool exportList, const TTokenSet& stop);
  void EmitWholeRecord(TFldDiscriptor& record);
  // A variable that receives a value (INPUT, RUNDLL, GETPROP); new string and number names
  // are created. Returns the tag of the reference's last cell, 0 after an error 15.
  int32_t ReceivingVariable(bool wholeArrays, bool wholeRecords, const TTokenSet& stop);
  // A whole record variable or record-kind field: its type signature and {WholeRecord; offset}.
  bool WholeRecordOperand(const TTokenSet& stop);
  // The type after «name :»: ARRAY [n] OF type, or a type word. False after an error.
  bool ReadParameterType(int32_t& type, int32_t& module, int32_t& count, const TTokenSet& stop);
  std::vector<TOperandCell> CutCode(int32_t from);
  void EmitCells(const std::vector<TOperandCell>& cells);
  // Array creations (CreateArray) of a parameter or binding list: they empty the bus, so they run
  // before the list's first cell.
  std::vector<TOperandCell> ListCreations;
  // Declares a variable of such a list, its creations kept aside, and emits the list's cell
  // for it (nothing when the declaration failed).
  void DeclareListVariable(std::string_view name, int32_t module, int32_t typeWord, uint8_t bound,
                           int32_t count);
  void HoistListCreations(int32_t listStart);
  // The assignment to a record field or a declared variable (current token: its name).
  void RecordFieldAssignment(const TTokenSet& stop);
  void DeclaredAssignment(const TDeclaredVar& declared, const TTokenSet& stop);
  // The operands of a module statement.
  struct TModuleOperand;
  enum class TOperandValue { Done, None, Skipped };
  // [-] word [-] with the current token on the first of them; the element's three value
  // cells count.
  void ReadModuleWord(TModuleOperand& o, int32_t module, bool valueExpected, int32_t& count);
  // The value after the word (or without one); None when no operand starts here, Skipped
  // after an error.
  TOperandValue ModuleOperandValue(const TModuleOperand& o, const TTokenSet& inner, int32_t& count);
  // The pieces of FOR.
  struct TLoopVariable;
  struct TLoopStep;
  // The variable after FOR (current token); false after its error was reported.
  bool ReadLoopVariable(TLoopVariable& var);
  void EmitLoopVariable(const TLoopVariable& var);
  void EmitLoopStore(const TLoopVariable& var);
  // STEP [-] number or variable (current token: STEP).
  void ReadLoopStep(TLoopStep& step, const TTokenSet& stop);
  void EmitLoopStep(const TLoopStep& step);
  // The condition that keeps the loop going (the variable and the limit are on the bus).
  void EmitLoopTest(const TLoopStep& step);
};

// Names compare ignoring letter case (Windows-1251 rules).
bool SameTransName(std::string_view a, std::string_view b);

}  // namespace kv
