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

// Instruction codes of the opcode table.
namespace op {
inline constexpr int16_t SetFloatPrec = -27;
inline constexpr int16_t SetErrorMsg = -26;
inline constexpr int16_t GetErrorMsg = -25;
inline constexpr int16_t UnloadModel = -24;
inline constexpr int16_t LeaveMsgLoop = -23;
inline constexpr int16_t HideDisp = -22;
inline constexpr int16_t ShowDisp = -21;
inline constexpr int16_t EnterMsgLoop = -20;
inline constexpr int16_t GetProp = -19;
inline constexpr int16_t PutProp = -18;
inline constexpr int16_t Actions = -17;
inline constexpr int16_t CheckIndex = -16;  // keeps the index on top within 1 .. address
// The header of a code block (first cell: the object code's version in word 0, the size of
// the data block as offset) and of its descriptor and release lists.
inline constexpr int16_t CodeHeader = 0;
inline constexpr int16_t CodeVersion = 3;
// Element references P, L, C, O, K: the element number, then its three values (negative:
// the same element reversed).
inline constexpr int16_t Point = 1;
inline constexpr int16_t Line = 2;
inline constexpr int16_t Circle = 3;
inline constexpr int16_t Contour = 4;
inline constexpr int16_t KElement = 12;
// Modifier words: the value they qualify (negative: the same, reversed).
inline constexpr int16_t X = 5;
inline constexpr int16_t Y = 6;
inline constexpr int16_t A = 7;
inline constexpr int16_t M = 8;
inline constexpr int16_t R = 9;
inline constexpr int16_t D = 10;
inline constexpr int16_t N = 11;
inline constexpr int16_t Z = 15;
inline constexpr int16_t LX = 13;
inline constexpr int16_t LY = 14;
// LOADMODEL's form word, in the cell after the file name.
inline constexpr int16_t LoadImportForm = 13;
inline constexpr int16_t LoadResetForm = 14;
inline constexpr int16_t LoadVirtualForm = 15;
inline constexpr int16_t SaveModel = 16;
inline constexpr int16_t LoadModel = 17;
inline constexpr int16_t RunDll = 18;
inline constexpr int16_t Import = 19;
inline constexpr int16_t Common = 20;
inline constexpr int16_t Jump = 21;
inline constexpr int16_t If = 22;  // jumps when the top number is below 0.1
inline constexpr int16_t And = 23;
inline constexpr int16_t Or = 24;
inline constexpr int16_t Then = 25;
inline constexpr int16_t Else = 26;
inline constexpr int16_t For = 27;
inline constexpr int16_t To = 28;
inline constexpr int16_t Step = 29;
inline constexpr int16_t Messages = 30;
inline constexpr int16_t Sub = 31;
inline constexpr int16_t Call = 32;
inline constexpr int16_t Kill = 33;
inline constexpr int16_t Trase = 34;
inline constexpr int16_t System = 35;
inline constexpr int16_t Export = 36;
inline constexpr int16_t CreateArray = 37;  // the dynamic array object of a declared array
inline constexpr int16_t Proc = 38;
inline constexpr int16_t Input = 39;
inline constexpr int16_t Print = 40;
inline constexpr int16_t Off = 41;
inline constexpr int16_t Color = 42;
inline constexpr int16_t SubEnd = 43;
inline constexpr int16_t End = 44;
inline constexpr int16_t Do = 45;
inline constexpr int16_t Asin = 46;
inline constexpr int16_t Acos = 47;
inline constexpr int16_t Negate = 48;
inline constexpr int16_t Return = 49;
inline constexpr int16_t Sin = 50;
inline constexpr int16_t Cos = 51;
inline constexpr int16_t Tan = 52;
inline constexpr int16_t Atn = 53;
inline constexpr int16_t Sqr = 54;
inline constexpr int16_t Abs = 55;
inline constexpr int16_t Sgn = 56;
inline constexpr int16_t Ln = 57;
inline constexpr int16_t Round = 58;
inline constexpr int16_t Log = 59;
inline constexpr int16_t Add = 60;
inline constexpr int16_t Subtract = 61;
inline constexpr int16_t Multiply = 62;
inline constexpr int16_t Divide = 63;
inline constexpr int16_t Power = 64;
inline constexpr int16_t Cls = 65;
inline constexpr int16_t LeftParen = 66;  // in PRINT and INPUT lists: no line end
inline constexpr int16_t RightParen = 67;
inline constexpr int16_t Format = 68;  // ":" in PRINT and STR: a width or count follows
inline constexpr int16_t Comma = 69;
inline constexpr int16_t Less = 70;
inline constexpr int16_t Greater = 71;
inline constexpr int16_t NotEqual = 72;
inline constexpr int16_t GreaterEqual = 73;
inline constexpr int16_t LessEqual = 74;
inline constexpr int16_t Equal = 75;
inline constexpr int16_t ArrayCount = 76;
inline constexpr int16_t SetLength = 77;
inline constexpr int16_t Method = 78;
inline constexpr int16_t ExecCommand = 79;
// A relation between the operands of a module statement: Less .. Equal moved up by ten.
inline constexpr int16_t WordLess = 80;
inline constexpr int16_t WordGreater = 81;
inline constexpr int16_t WordNotEqual = 82;
inline constexpr int16_t WordGreaterEqual = 83;
inline constexpr int16_t WordLessEqual = 84;
inline constexpr int16_t WordEqual = 85;
inline constexpr int16_t Copy = 86;
inline constexpr int16_t Pos = 87;
inline constexpr int16_t Len = 88;
inline constexpr int16_t Num = 89;
inline constexpr int16_t Str = 90;
inline constexpr int16_t Concat = 91;
inline constexpr int16_t Assign = 92;  // target in word 0 (below), offset in bytes 2..5
inline constexpr int16_t ModuleCall = 93;  // module index in word 0, argument count in word 1
// Word 2 of a module call: the statement stands on its own, whatever it gives is dropped.
inline constexpr int16_t ModuleCallAlone = 1;
inline constexpr int16_t Upcase = 94;
inline constexpr int16_t Chr = 95;
inline constexpr int16_t Ord = 96;
inline constexpr int16_t StrVarWord = 97;  // core words that only push themselves
inline constexpr int16_t StringLiteral = 98;
inline constexpr int16_t Number = 99;
inline constexpr int16_t LineEndWord = 100;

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
