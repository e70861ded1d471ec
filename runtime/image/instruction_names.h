#pragma once
// The names of the instruction codes and bus tags, made from the vocabulary of
// instruction_codes.h, and cells written out with them: the disassembler's listing and the
// messages of tests that compare cells.
#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/image/operand_cell.h"

namespace kv {

// The op:: name of an instruction code ("Jump"); empty for a code no op:: has.
std::string_view OpcodeName(int code);
// What the instruction does on the bus, as instruction_codes.h says; empty likewise.
std::string_view OpcodeEffect(int code);
// Any tag as a listing names it: the op:: name, "-X" for a reversed modifier or element, the
// variable places ("FrameNumber 3", "V 12", "ERROR"), "Word 5" for a module's statement word
// 105; the number itself for a tag that is none of them.
std::string TagName(int tag);
// One cell: its tag's name and its payload in the form that tag uses (a number, an address, the
// words, the text of a literal's first cell in UTF-8).
std::string CellText(const TOperandCell& cell);
// A module's code, one instruction a line: its index, name and operand. A literal's cells
// after its first, and the two cells after a code header, are listed with it.
std::string ListCode(const TOperandCell* cells, size_t count);

}  // namespace kv
