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

// The statement words of the module (100 + the statement's keyword code).
namespace kimsstatement {
inline constexpr int InpMenu = 101, SelMenu = 102, DelMenu = 103, Help = 104, Menu = 105, EndMenu = 106,
                     Field = 107, MenuCol = 108, ErrMes = 109, CurPos = 116, MenuFile = 127, GetFile = 140,
                     Edit = 141, ViewFile = 142, HotKey = 143, GetMark = 144, ShowMenu = 145, LoadMenu = 146,
                     SaveMenu = 147, Calc = 148, Frame = 149, HelpData = 151, CheckKey = 152, KimsCol = 153,
                     Border = 154, BorderL = 156, Button = 160, CheckBut = 162, ButCode = 164,
                     InputFld = 166, MessDlg = 168, OpenFile = 169, SaveFile = 170;
}  // namespace kimsstatement

// The operand words of the module (their cells carry 100 + code) and the core words it reads.
namespace kimsword {
inline constexpr int Length = 110, Max = 111, Min = 112, RetVol = 113, Save = 114, NoHelp = 115,
                     NoProt = 117, Lit = 122, Val = 123, Int = 124, Mask = 125, Full = 126, Date = 128,
                     NoOut = 150, NoFill = 155, Bmp = 161, Down = 163, Pixel = 165, Font = 167;
// Statement words that serve as operand words too.
inline constexpr int Help = kimsstatement::Help, MenuCol = kimsstatement::MenuCol, CurPos = kimsstatement::CurPos,
                     LoadMenu = kimsstatement::LoadMenu, Border = kimsstatement::Border,
                     CheckBut = kimsstatement::CheckBut, CheckKey = kimsstatement::CheckKey,
                     HotKey = kimsstatement::HotKey, Menu = kimsstatement::Menu;
// Core words.
inline constexpr int X = 5, Y = 6, M = 8, Off = 41, Separator = 85;
}  // namespace kimsword

// The statement's operand cells: the word's cell is ArgBase, operands run to ArgEnd (First()
// .. Count).
using TKimsOperands = TStatementArgs;
TKimsOperands KimsStatementOperands();

// An operand word's numbers: the first stands in the word's own cell, the rest follow it as
// number cells ("X 3, 4", "MENUCOL 1, 2").
std::vector<double> KimsWordNumbers(const TKimsOperands& ops, int word);

// Leaves nothing on the bus: the operands' strings are freed, the statement ends at its word.
void KimsDropOperands();

}  // namespace kv
