#pragma once
// The instruction vocabulary: every code a cell's Tag holds, named once for the translator
// that emits it, the interpreter and the statement modules that read it, and the tests. The
// cell itself is drawn in operand_cell.h.
//
// One numbering serves instructions and bus cells:
//
//   -100 .. -28   no instruction (an orderly run-time error)
//    -27 .. 100   op::    instructions run through the opcode table; words and separators
//                         of the core language (13, 23 .. 28, 41, 66 .. 69, ...) push
//                         themselves as cells that statement handlers read
//    101 .. 1000  statement word of a module: 100 + its keyword code
//   1001 .. 1100  global string variable        1101 .. 1400  string of the frame
//   1501          ERROR (the last error number)  1502 .. 1594  global number variable
//   1595 .. 1600  typed places (tag::)           1601 .. 1900  number of the frame
//   1901 .. 1999  frame numbers past the translator's (read, never stored by assignment)
//   2000          V variable numbered from the bus   2000 + n  V variable n
//   20000         block header in compiled code (never pushed)
//
// Keyword codes (kw::) are the tokens of the core language. A core word that compiles to
// an instruction of its own has that instruction's code, so kw:: names it by op::; the others
// are numbers of the vocabulary only. A module's word with code k reads as token 100 + k.
//
// Payload forms (bytes of the 8-byte payload):
//   number            double                    literals, functions, modifiers
//   words             int16 +0, int16 +2        MESSAGES, TRASE, KILL, COMMON, SYSTEM, 93
//   word and offset   int16 +0, int32 +2        typed operands, code-block header, BEGIN, 92
//   address           int32 +0                  JUMP, IF, RESERVED, RUNDLL, 132
//   text              8 characters              string literals (ended by a '"')
//   operation         int32 +0, byte +4         ACTIONS: the operation and its form
#include <cstdint>

namespace kv {

// Instruction codes of the opcode table, each with what it does on the bus ("the top": the
// topmost cell; "pops", "pushes": cells taken from and put on the bus; a word that "pushes
// itself" is a cell for the statement that reads it). KV_OPCODES(OP) calls OP(name, code,
// effect) for every one, in the order of the codes: op:: below and the name table
// (instruction_names.h) are made from it.
#define KV_OPCODES(OP) \
  OP(SetFloatPrec, -27, "the top number becomes the tolerance of comparisons; the bus stays") \
  OP(SetErrorMsg, -26, "pops the top string as the text of the last error") \
  OP(GetErrorMsg, -25, "pushes the text of the last error") \
  OP(UnloadModel, -24, "frees the loaded class model; clears the bus") \
  OP(LeaveMsgLoop, -23, "ends the innermost message loop; clears the bus") \
  OP(HideDisp, -22, "hides the display form; clears the bus") \
  OP(ShowDisp, -21, "shows the display form; clears the bus") \
  OP(EnterMsgLoop, -20, "runs a message loop until LEAVEMSGLOOP; clears the bus") \
  OP(GetProp, -19, "replaces the property path on the bus by the property's value") \
  OP(PutProp, -18, "stores the top value into the property its path names; clears the bus") \
  OP(Actions, -17, "runs the ACTIONS operation of the payload on the handler cells; clears the bus") \
  OP(CheckIndex, -16, "keeps the top number within 1 .. address (an error report when it moves)") \
  OP(CodeHeader, 0, "enters a code block: its version in word 0, its data block's size as offset") \
  OP(Point, 1, "pushes element P (its number, then its three values; negative: reversed)") \
  OP(Line, 2, "pushes element L as Point does") \
  OP(Circle, 3, "pushes element C as Point does") \
  OP(Contour, 4, "pushes element O as Point does") \
  OP(X, 5, "pushes its number, or retags the top number, as the value X qualifies") \
  OP(Y, 6, "as X, for Y") \
  OP(A, 7, "as X, for an angle A") \
  OP(M, 8, "as X, for M") \
  OP(R, 9, "as X, for a radius R") \
  OP(D, 10, "as X, for D") \
  OP(N, 11, "as X, for N") \
  OP(KElement, 12, "pushes element K as Point does") \
  OP(LX, 13, "pushes itself (a word module statements read)") \
  OP(LY, 14, "pushes itself") \
  OP(Z, 15, "as X, for Z") \
  OP(SaveModel, 16, "writes the class model to the file named on the bus; clears the bus") \
  OP(LoadModel, 17, "loads the class model from the file named on the bus (form word after it); clears the bus") \
  OP(RunDll, 18, "calls the outside function the bus names with the arguments after it; leaves its results") \
  OP(Import, 19, "reads the model's values into the program's variables; clears the bus") \
  OP(Common, 20, "joins the frame's variables to the COMMON block of words 0 and 1") \
  OP(Jump, 21, "goes to the address") \
  OP(If, 22, "pops the condition; goes to the address when it is below 0.1") \
  OP(And, 23, "pushes itself; conditions combine at the IF that reads them") \
  OP(Or, 24, "pushes itself, as And") \
  OP(Then, 25, "pushes itself") \
  OP(Else, 26, "pushes itself") \
  OP(For, 27, "pushes itself") \
  OP(To, 28, "pushes itself") \
  OP(Step, 29, "as X, for the step of FOR") \
  OP(Messages, 30, "word 0 switches the messages on (1) or off (0); clears the bus") \
  OP(Sub, 31, "enters a subroutine: its arguments from the bus into its frame") \
  OP(Call, 32, "calls the subroutine named on the bus with the arguments after it") \
  OP(Kill, 33, "deletes the file named on the bus; clears the bus") \
  OP(Trase, 34, "word 0 switches tracing on (1) or off (0); clears the bus") \
  OP(System, 35, "runs the SYSTEM statement of word 0 on the bus") \
  OP(Export, 36, "writes the program's variables into the model; clears the bus") \
  OP(CreateArray, 37, "makes the dynamic array object of a declared array") \
  OP(Proc, 38, "enters a procedure: its arguments from the bus into its frame") \
  OP(Input, 39, "reads console or file input into the variables on the bus; clears the bus") \
  OP(Print, 40, "writes the values on the bus to the console or a file; clears the bus") \
  OP(Off, 41, "pushes itself") \
  OP(Color, 42, "sets the text colours from the first and last numbers; clears the bus") \
  OP(SubEnd, 43, "leaves the subroutine: its results back to the caller's variables") \
  OP(End, 44, "ends the program") \
  OP(Do, 45, "pushes itself") \
  OP(Asin, 46, "replaces the top number by its arcsine") \
  OP(Acos, 47, "replaces the top number by its arccosine") \
  OP(Negate, 48, "replaces the top number by its negative") \
  OP(Return, 49, "returns from the subroutine or procedure") \
  OP(Sin, 50, "replaces the top number by its sine") \
  OP(Cos, 51, "replaces the top number by its cosine") \
  OP(Tan, 52, "replaces the top number by its tangent") \
  OP(Atn, 53, "replaces the top number by its arctangent") \
  OP(Sqr, 54, "replaces the top number by its square root") \
  OP(Abs, 55, "replaces the top number by its absolute value") \
  OP(Sgn, 56, "replaces the top number by its sign") \
  OP(Ln, 57, "replaces the top number by its natural logarithm") \
  OP(Round, 58, "rounds the top number (payload 2: to the number of digits above it)") \
  OP(Log, 59, "replaces the top number by its decimal logarithm") \
  OP(Add, 60, "pops two values, pushes their sum (strings: joined)") \
  OP(Subtract, 61, "pops two numbers, pushes their difference") \
  OP(Multiply, 62, "pops two numbers, pushes their product") \
  OP(Divide, 63, "pops two numbers, pushes their quotient") \
  OP(Power, 64, "pops two numbers, pushes the first to the power of the second") \
  OP(Cls, 65, "clears the console screen; clears the bus") \
  OP(LeftParen, 66, "pushes itself (in PRINT and INPUT lists: no line end)") \
  OP(RightParen, 67, "pushes itself") \
  OP(Format, 68, "pushes itself (\":\" in PRINT and STR: a width or count follows)") \
  OP(Comma, 69, "pushes itself") \
  OP(Less, 70, "pops two values, pushes 1 when the first is below the second, else 0") \
  OP(Greater, 71, "as Less, for above") \
  OP(NotEqual, 72, "as Less, for unequal") \
  OP(GreaterEqual, 73, "as Less, for not below") \
  OP(LessEqual, 74, "as Less, for not above") \
  OP(Equal, 75, "as Less, for equal") \
  OP(ArrayCount, 76, "pushes the element count of the dynamic array at the offset") \
  OP(SetLength, 77, "pops the new length; resizes the dynamic array below it") \
  OP(Method, 78, "calls the model method named on the bus with the arguments after it") \
  OP(ExecCommand, 79, "runs the outside command named on the bus; clears the bus") \
  OP(WordLess, 80, "pushes itself: \"<\" between the operands of a module statement") \
  OP(WordGreater, 81, "pushes itself: \">\"") \
  OP(WordNotEqual, 82, "pushes itself: \"<>\"") \
  OP(WordGreaterEqual, 83, "pushes itself: \">=\"") \
  OP(WordLessEqual, 84, "pushes itself: \"<=\"") \
  OP(WordEqual, 85, "pushes itself: \"=\" (also \";\" of module statements)") \
  OP(Copy, 86, "pops a string, start and count; pushes the part of the string") \
  OP(Pos, 87, "pops two strings; pushes where the first stands in the second (0: nowhere)") \
  OP(Len, 88, "replaces the top string by its length") \
  OP(Num, 89, "replaces the top string by the number it reads as") \
  OP(Str, 90, "replaces the top number (and its formats) by its text") \
  OP(Concat, 91, "pops two strings, pushes them joined") \
  OP(Assign, 92, "stores the top value into the target of word 0 (offset in bytes 2..5)") \
  OP(ModuleCall, 93, "runs the statement of module word 0 on the last word 1 cells of the bus") \
  OP(Upcase, 94, "replaces the top string by its upper case") \
  OP(Chr, 95, "replaces the top number by the character of that code") \
  OP(Ord, 96, "replaces the top string by the code of its first character") \
  OP(StrVarWord, 97, "pushes itself (core words that only push themselves)") \
  OP(StringLiteral, 98, "pushes its text as a new string (continued in the cells after it)") \
  OP(Number, 99, "pushes its number") \
  OP(LineEndWord, 100, "pushes itself")

namespace op {
#define KV_OPCODE_CONSTANT(name, code, effect) inline constexpr int16_t name = code;
KV_OPCODES(KV_OPCODE_CONSTANT)
#undef KV_OPCODE_CONSTANT
// The object code's version, in word 0 of the first code header.
inline constexpr int16_t CodeVersion = 3;
// LOADMODEL's form word, in the cell after the file name.
inline constexpr int16_t LoadImportForm = 13;
inline constexpr int16_t LoadResetForm = 14;
inline constexpr int16_t LoadVirtualForm = 15;
// Word 2 of a module call: the statement stands on its own, whatever it gives is dropped.
inline constexpr int16_t ModuleCallAlone = 1;
inline constexpr int16_t ModuleRelation(int16_t relation) { return relation - Less + WordLess; }
static_assert(ModuleRelation(Equal) == WordEqual);
}  // namespace op

// Bus tags and operand instructions above the opcode table.
namespace tag {
// On the bus, a 92 cell opens the argument list of a module function (word 1: result count).
inline constexpr int16_t OpenArgList = op::Assign;
inline constexpr int16_t ModuleCall = op::ModuleCall;
inline constexpr int16_t String = op::StringLiteral;  // owns its heap string
inline constexpr int16_t Number = op::Number;
inline constexpr int16_t StatementWordBase = 100;
// In PRINT: a module's own typed value, its type in word 0 and its module as offset, the
// value's offset in the data block in the next cell.
inline constexpr int16_t ModuleValue = 100;
// The three value cells an element reference pushes after its number.
inline constexpr int16_t ElementValue = 0;
// In an outside call (RUNDLL): the next argument goes by address; the library is the host's
// own executable.
inline constexpr int16_t ByAddress = 108;
inline constexpr int16_t OwnExecutable = 121;
// A whole record variable: its type signature in the cell below, its offset as address.
inline constexpr int16_t WholeRecord = 132;
inline constexpr int16_t GlobalStringFirst = 1001;
inline constexpr int16_t GlobalStringLast = 1100;
inline constexpr int16_t FrameStringFirst = 1101;
inline constexpr int16_t FrameStringLast = 1400;
// Pushes and stores of string variables take codes up to here, one past the frame's last
// string; the type tests of the bus count strings up to FrameStringLast.
inline constexpr int16_t StringStoreLast = 1401;
inline constexpr int16_t LastErrorNumber = 1501;
inline constexpr int16_t GlobalNumberFirst = 1502;
inline constexpr int16_t GlobalNumberLast = 1594;
inline constexpr int16_t TypedAtOffset = 1595;
inline constexpr int16_t StringByRef = 1596;
inline constexpr int16_t IntegerByRef = 1597;
inline constexpr int16_t DeclaredVariable = 1598;
inline constexpr int16_t ArrayElement = 1599;
inline constexpr int16_t TypedVariable = 1600;
inline constexpr int16_t FrameNumberFirst = 1601;
inline constexpr int16_t FrameNumberLast = 1900;
inline constexpr int16_t VVariableFromBus = 2000;
inline constexpr int16_t BlockHeader = 20000;

// Assignment targets (word 0 of a 92 instruction) besides the variable tags: an element
// chosen at run time is stored in two steps, its place first (100 .. 200, the place replaces
// the index and array cells), then the value into that place.
inline constexpr int16_t ElementPlaceFirst = 100;
inline constexpr int16_t ElementPlaceLast = 200;
inline constexpr int16_t StoreAtPlace = 201;

inline constexpr bool IsStringVariable(int t) { return t >= GlobalStringFirst && t <= FrameStringLast; }
// Every number variable, ERROR included (1501 .. 1594, 1601 .. 1999).
inline constexpr bool IsNumberVariable(int t) {
  return (t >= LastErrorNumber && t <= GlobalNumberLast) || (t > TypedVariable && t < VVariableFromBus);
}
inline constexpr int16_t VVariable(int n) { return static_cast<int16_t>(VVariableFromBus + n); }
}  // namespace tag

// Element types of variables in a frame's data block; other codes belong to modules.
namespace elem {
inline constexpr int32_t Double = 11;
inline constexpr int32_t Int32 = 12;
inline constexpr int32_t String = 13;
inline constexpr int32_t Record = 32;
}  // namespace elem

// Module indexes of the module table and of the translator's module list (compiled code
// holds them), and the two words of the dispatch protocol besides statement words.
namespace module {
inline constexpr int Core = 0;
inline constexpr int Kgr = 1;
inline constexpr int Kdb = 2;
inline constexpr int Tps = 3;
inline constexpr int Kims = 4;
inline constexpr int Kigi = 5;
inline constexpr int Vez = 6;
inline constexpr int Docum = 7;
inline constexpr int Tbl = 8;
inline constexpr int Gm3 = 9;
inline constexpr int Gps = 10;
inline constexpr int Sets = 11;
inline constexpr int Kgm = 12;
inline constexpr int Shell = 13;
inline constexpr int Kbde = 14;
inline constexpr int Kvm = 15;
inline constexpr int Jex = 16;
inline constexpr int Cam = 17;
inline constexpr int Jex3r = 18;
inline constexpr int Tree = 19;
inline constexpr int Count = 20;
inline constexpr int16_t StartWord = op::CodeHeader;
inline constexpr int16_t StopWord = op::End;
}  // namespace module

// Keyword codes of the core language (the KAVRO section of the keyword table).
namespace kw {
inline constexpr int32_t Program = -50;
inline constexpr int32_t Library = -49;
inline constexpr int32_t Modules = -48;
inline constexpr int32_t Picts = -47;
inline constexpr int32_t Kmd = -46;
inline constexpr int32_t Environment = -45;
inline constexpr int32_t Icon = -44;
inline constexpr int32_t SetFloatPrec = op::SetFloatPrec;
inline constexpr int32_t SetErrorMsg = op::SetErrorMsg;
inline constexpr int32_t GetErrorMsg = op::GetErrorMsg;
inline constexpr int32_t UnloadModel = op::UnloadModel;
inline constexpr int32_t LeaveMsgLoop = op::LeaveMsgLoop;
inline constexpr int32_t HideDisp = op::HideDisp;
inline constexpr int32_t ShowDisp = op::ShowDisp;
inline constexpr int32_t EnterMsgLoop = op::EnterMsgLoop;
inline constexpr int32_t GetProp = op::GetProp;
inline constexpr int32_t PutProp = op::PutProp;
inline constexpr int32_t Actions = op::Actions;
inline constexpr int32_t Reserved = op::CheckIndex;
inline constexpr int32_t P = op::Point;
inline constexpr int32_t L = op::Line;
inline constexpr int32_t C = op::Circle;
inline constexpr int32_t O = op::Contour;
inline constexpr int32_t K = op::KElement;
inline constexpr int32_t X = op::X;
inline constexpr int32_t Y = op::Y;
inline constexpr int32_t N = op::N;
inline constexpr int32_t LX = op::LX;
inline constexpr int32_t LY = op::LY;
inline constexpr int32_t Z = op::Z;
inline constexpr int32_t Until = 16;
inline constexpr int32_t Repeat = 17;
inline constexpr int32_t While = 18;
inline constexpr int32_t Import = op::Import;
inline constexpr int32_t Common = op::Common;
inline constexpr int32_t Jump = op::Jump;
inline constexpr int32_t If = op::If;
inline constexpr int32_t And = op::And;
inline constexpr int32_t Or = op::Or;
inline constexpr int32_t Then = op::Then;
inline constexpr int32_t Else = op::Else;
inline constexpr int32_t For = op::For;
inline constexpr int32_t To = op::To;
inline constexpr int32_t Step = op::Step;
inline constexpr int32_t Messages = op::Messages;
inline constexpr int32_t Sub = op::Sub;
inline constexpr int32_t Call = op::Call;
inline constexpr int32_t Kill = op::Kill;
inline constexpr int32_t Trase = op::Trase;
inline constexpr int32_t System = op::System;
inline constexpr int32_t Export = op::Export;
inline constexpr int32_t Begin = 37;  // a block of statements
inline constexpr int32_t Proc = op::Proc;
inline constexpr int32_t Input = op::Input;
inline constexpr int32_t Print = op::Print;
inline constexpr int32_t Off = op::Off;
inline constexpr int32_t Color = op::Color;
inline constexpr int32_t SubEnd = op::SubEnd;
inline constexpr int32_t End = op::End;
inline constexpr int32_t Do = op::Do;
inline constexpr int32_t Asin = op::Asin;  // the functions ASIN .. LOG run as their codes
inline constexpr int32_t Log = op::Log;
inline constexpr int32_t Return = op::Return;
inline constexpr int32_t Plus = op::Add;
inline constexpr int32_t Minus = op::Subtract;
inline constexpr int32_t Times = op::Multiply;
inline constexpr int32_t Slash = op::Divide;
inline constexpr int32_t Caret = op::Power;
inline constexpr int32_t Cls = op::Cls;
inline constexpr int32_t LeftParen = op::LeftParen;
inline constexpr int32_t RightParen = op::RightParen;
inline constexpr int32_t Colon = op::Format;
inline constexpr int32_t Comma = op::Comma;
inline constexpr int32_t Less = op::Less;
inline constexpr int32_t Greater = op::Greater;
inline constexpr int32_t NotEqual = op::NotEqual;  // also "#"
inline constexpr int32_t GreaterEqual = op::GreaterEqual;
inline constexpr int32_t LessEqual = op::LessEqual;
inline constexpr int32_t Equal = op::Equal;
inline constexpr int32_t Append = 76;  // ">>"
inline constexpr int32_t Prepend = 77;  // "<<"
inline constexpr int32_t Method = op::Method;
inline constexpr int32_t V = 80;
inline constexpr int32_t Ord = 81;
inline constexpr int32_t LeftBracket = 82;
inline constexpr int32_t RightBracket = 83;
inline constexpr int32_t Backslash = 84;
inline constexpr int32_t Semicolon = 85;
inline constexpr int32_t Copy = op::Copy;
inline constexpr int32_t Pos = op::Pos;
inline constexpr int32_t Len = op::Len;
inline constexpr int32_t Num = op::Num;
inline constexpr int32_t Str = op::Str;
inline constexpr int32_t Upcase = op::Upcase;
inline constexpr int32_t Chr = op::Chr;
inline constexpr int32_t SaveModel = 101;
inline constexpr int32_t LoadModel = 102;
inline constexpr int32_t Case = 103;
inline constexpr int32_t Of = 104;
inline constexpr int32_t SetLen = 105;
inline constexpr int32_t Reset = 106;
inline constexpr int32_t Virtual = 107;
inline constexpr int32_t RunDll = 108;
inline constexpr int32_t Const = 109;
inline constexpr int32_t In = 110;
// The type words REAL, INTEGER, STRING (LITER), POINT, LINE, CIRCLE, KONTUR: 100 + the
// element type they declare.
inline constexpr int32_t TypeWordBase = 100;
inline constexpr int32_t Real = TypeWordBase + elem::Double;
inline constexpr int32_t Integer = TypeWordBase + elem::Int32;
inline constexpr int32_t String = TypeWordBase + elem::String;
inline constexpr int32_t Kontur = 117;
inline constexpr int32_t Array = 120;
inline constexpr int32_t Executable = tag::OwnExecutable;
inline constexpr int32_t Break = 130;
inline constexpr int32_t Continue = 131;
inline constexpr int32_t Record = tag::WholeRecord;
// The operations of ACTIONS.
inline constexpr int32_t AddHnd = 133;
inline constexpr int32_t InsertHnd = 134;
inline constexpr int32_t DeleteHnd = 135;
inline constexpr int32_t SendMsg = 136;
inline constexpr int32_t PostMsg = 137;
inline constexpr int32_t ProcMsg = 138;
inline constexpr int32_t TermMsg = 139;
inline constexpr int32_t CurEvent = 140;
inline constexpr int32_t CurHnd = 141;
inline constexpr int32_t NextFree = 142;
// A handler of ADDHND, INSERTHND, DELETEHND written as a name: its kind (SUB, METHOD) in a
// number cell, then for METHOD the number VIRTUAL and the name, or this marker, the object
// and the method.
inline constexpr int32_t ObjectMethodHandler = 666;
}  // namespace kw

}  // namespace kv
