#pragma once
// The opcode table: a handler without arguments for every instruction code from -100 to
// 100. Handlers read their operand from OperandBus.CurrentInstruction, their arguments from
// the bus, and leave their result on it. Codes -27 .. 100 are the language's; codes no
// handler has claimed (the holes below -27, and codes whose statements register later) run
// QelOpUnassigned, an orderly run-time error.
//
// Payload forms the handlers read (bytes of the 8-byte payload):
//   number            double                    literals, functions, modifiers
//   words             int16 +0, int16 +2        MESSAGES, TRASE, KILL, COMMON, assignment
//   word and offset   int16 +0, int32 +2        typed operands, code-block header, BEGIN
//   address           int32 +0                  JUMP, IF, RESERVED, ACTIONS
//   text              8 characters              string literals (ended by a '"')
#include <cstdint>
#include <string>

#include "runtime/image/code_changes.h"
#include "runtime/image/operand_cell.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

using TOpcodeHandler = void (*)();

inline constexpr int OpcodeLowest = -100;
inline constexpr int OpcodeFirst = -27;
inline constexpr int OpcodeLast = 100;
// Indexed by code - OpcodeLowest.
extern TOpcodeHandler OpcodeTable[OpcodeLast - OpcodeLowest + 1];

inline TOpcodeHandler& OpcodeEntry(int code) { return OpcodeTable[code - OpcodeLowest]; }
// Counts the changes of the table (whoever changes an entry counts it through
// QelNoteTableChange): the interpreter looks at its handlers again only after one.
extern uint32_t OpcodeTableVersion;
inline void QelNoteTableChange() {
  ++OpcodeTableVersion;
  QelNoteCodeChange();
}

// Fills the table; statements built in other files then claim their codes.
void QelFillOpcodeTable();
void QelRegisterOpcode(int code, TOpcodeHandler handler);

// How handlers reach the running code; the interpreter sets it for program and buffer runs.
struct TCodeAccess {
  bool (*Fetch)() = nullptr;  // next instruction into CurrentInstruction; false outside
  int32_t (*Index)() = nullptr;  // instruction index of the next instruction
  void (*SetIndex)(int32_t index) = nullptr;
  bool (*ReadAt)(int32_t index, TOperandCell& cell) = nullptr;  // keeps the position
};
extern TCodeAccess Code;

// The int32 of payload bytes 0..3 (address form).
inline int32_t AddressOf(const TOperandCell& c) {
  int32_t v;
  std::memcpy(&v, c.Payload, sizeof v);
  return v;
}

// Handlers shared with the interpreter.
void QelOpUnassigned();
void QelOpJump();        // program runs
void QelOpBufferJump();  // buffer runs
void QelOpCodeHeader();
// A code header whose handler takes its usual way (the version known, the data block within
// bounds), and that way run on the header's three cells already read (the call's own header).
bool QelCodeHeaderPlain(const TOperandCell& head);
// Takes back the string a literal pushed from a handler done with it (a CALL's name): the next
// literal of the same text is pushed with it rather than with a new one.
void QelGiveBackLiteral(PHeapStr s);
void QelRunCodeHeader(const TOperandCell& head, const TOperandCell& descriptors, const TOperandCell& release);
void QelOpAssign();
void QelOpIf();
// Whether the table holds the core handlers of string literals, "+" of strings (Concat) and
// LEN, which the decoded form's statements do in place.
bool QelStringHandlersHold();

// Pushes a new cell (BusOverflow when the bus is full).
inline int QelPushCell(const TOperandCell& cell) {
  TOperandBus& bus = OperandBus;
  if (bus.BusTop >= BusCells - 1) throw BusOverflow{};
  const int i = ++bus.BusTop;
  CopyCell(bus.Cells[i], &cell);
  bus.BusElementType[i] = 0;
  return i;
}
// Frees the strings of every cell and empties the bus.
void QelClearBus();

// A number as PRINT shows it on the console and STR gives it: fixed-point with `decimals`
// and right-aligned in `width`; then trailing zeros (and a trailing point) are removed when
// the width is 0, or turned into blanks otherwise.
std::string QelNumberText(double value, int decimals = 3, int width = 0);
// The same text as written to a file: the zeros stay.
std::string QelFixedText(double value, int decimals, int width);

}  // namespace kv
