#pragma once
// The SHELL statement module (entry 13 of the module table): programs' windows, controls,
// messages and constants. Its statements take their operands from the bus cells ArgBase ..
// ArgEnd, read through TStatementArgs; the code of a statement is the absolute value of the
// tag of cell ArgBase.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"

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

// Results of a statement: the operands released, the statement ended at its word or with
// its value there.
void EndStatement();
void ResultNumber(double value);
void ResultString(std::string_view value);
void Fail(std::uint8_t error);

// A statement reads its operands through the statement cursor (the statement word at Word).
using TShellStatement = void (*)(TStatementArgs& st);
void SetShellStatement(int code, TShellStatement statement);
void InstallWindowStatements();
void InstallMessageStatements();

}  // namespace kv
