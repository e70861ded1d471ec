#pragma once
// The SHELL statement module (entry 13 of the module table): programs' windows, controls,
// messages and constants. Its statements take their operands from the bus cells ArgBase ..
// ArgEnd; the code of a statement is the absolute value of the tag of cell ArgBase.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

class TShConst;

inline constexpr int kShellModuleIndex = 13;

// The module's words as operand tags (100 + keyword code) and the punctuation it reads.
namespace shw {
inline constexpr int Create = 101, Win = 102, Type = 103, Obj = 104, ShowAll = 106, SetFocus = 107,
                     Dispatch = 108, Remove = 109, TabNum = 111, FreeId = 114, NoShow = 115, Const = 116,
                     WinS = 117, Refresh = 118, Message = 119, SLine = 120, SColor = 121, MessageS = 122,
                     RetVal = 123, Send = 126, Post = 127, SText = 128, SFont = 129, SCircle = 130,
                     SetTimer = 131;
inline constexpr int Colon = 68, Semicolon = 85;
}  // namespace shw

void ShellDispatch();
void InstallShellModule();

// 1 while DISPATCH runs: the display form turns a close into SH_EXIT then.
extern std::uint8_t ShellInDispatch;

// The module's state while it runs (nil otherwise).
TShConst* ShellConstants();

// Statement helpers: the cell `first`, the last cell, results.
int StatementFirst();
int StatementLast();
// Releases the operands and ends the statement at its first cell.
void EndStatement();
void ResultNumber(double value);
void ResultString(std::string_view value);
void Fail(std::uint8_t error);
// The number of a word cell (WIN, OBJ) or a number cell: its payload.
double CellNumber(int i);
int CellTag(int i);
bool CellIsString(int i);
bool CellIsNumber(int i);
std::string CellString(int i);
// A string operand taken out of its cell: TakeStringAt (statement_args.h).

using TShellStatement = void (*)();
void SetShellStatement(int code, TShellStatement statement);
void InstallWindowStatements();
void InstallMessageStatements();

}  // namespace kv
