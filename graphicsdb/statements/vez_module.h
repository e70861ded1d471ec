#pragma once
// The VEZ statement module (module table entry 6): the dispatcher that prepares the drawing
// state, runs a statement's handler, and restores the state whatever the handler did.
//
//   bus cell Word    the statement word: 0 module start, 44 module end, 101..208 statements
//   cells Word+1 .. Count   the operands
//
// Operand tags: 99 number, 98 string, 1001..1400 string variables, 1501.. numeric variables,
// the core words with their values in their own payload (N 11, A 7, R 9, LX 13, LY 14 ...),
// and 4-cell elements: P 1 (number; x; y; status, 1e37 = no value), C 3 (number; x; y;
// radius, 1e37 = no value). VEZ modifiers carry 100 + their code (TYPL 158, AXIS 159 ...).
#include <cstdint>
#include <string>

#include "graphicsdb/statements/vez_words.h"
#include "runtime/vm/statement_args.h"

namespace kv {

inline constexpr int kVezModuleIndex = 6;

// The statement's operands: the word at Word, operands from Word + 1 to Count.
struct TVezStatement : TStatementArgs {
  int32_t Code = 0;
  uint8_t LineType = 1;  // the view's line style at the statement's start, or its TYPL
};
extern TVezStatement Vez;

using TVezHandler = void (*)();
// The handler of a statement code (101..208); null answers error 55.
void VezSetHandler(int code, TVezHandler handler);
TVezHandler VezHandler(int code);

void VezDispatch();
// Registers the module in entry 6 and its handlers.
void InstallVezModule();

// The scratch base of the module ("temp.dog" in the process's scratch folder).
const std::string& VezTempBaseFile();

}  // namespace kv
