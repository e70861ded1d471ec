#pragma once
// Reading a KIMS statement's operands off the operand bus: cells first..last after the
// statement word; numbers, strings, variables and words.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_args.h"

namespace kv {

// The operand words of the module (their cells carry 100 + code) and the core words it reads.
namespace kimsword {
inline constexpr int Length = 110, Max = 111, Min = 112, RetVol = 113, Save = 114, NoHelp = 115,
                     NoProt = 117, Lit = 122, Val = 123, Int = 124, Mask = 125, Full = 126, Date = 128,
                     NoOut = 150, NoFill = 155, Bmp = 161, Down = 163, Pixel = 165, Font = 167;
// Statement words that serve as operand words too.
inline constexpr int Help = 104, MenuCol = 108, CurPos = 116, LoadMenu = 146, Border = 154,
                     CheckBut = 162, CheckKey = 152, HotKey = 143;
// Core words.
inline constexpr int X = 5, Y = 6, M = 8, Off = 41, Separator = 85;
}  // namespace kimsword

inline int KimsTag(int i) { return OperandBus.Cells[i].Tag; }
inline bool KimsIsNumber(int i) { return KimsTag(i) == tag::Number; }
inline bool KimsIsString(int i) { return BusCellIsString(i); }
inline bool KimsIsStringVariable(int i) { return tag::IsStringVariable(KimsTag(i)); }
inline bool KimsIsNumberVariable(int i) { return KimsTag(i) >= tag::LastErrorNumber && BusCellIsNumber(i); }
inline double KimsNumber(int i) { return OperandBus.Cells[i].Number(); }
std::string KimsText(int i);

// An operand word's numbers: the first stands in the word's own cell, the rest follow it as
// number cells ("X 3, 4", "MENUCOL 1, 2").
std::vector<double> KimsWordNumbers(int word, int last);

// The statement's operand cells: the word's cell is ArgBase, operands run to ArgEnd (First()
// .. Count).
using TKimsOperands = TStatementArgs;
TKimsOperands KimsStatementOperands();

// Leaves nothing on the bus: the operands' strings are freed, the statement ends at its word.
void KimsDropOperands();

// Stores a number into the variable of cell i.
void KimsStoreNumber(int i, double value);
// Stores a text into the string variable of cell i.
void KimsStoreString(int i, std::string_view text);

}  // namespace kv
