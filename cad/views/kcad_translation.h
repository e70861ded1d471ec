#pragma once
// A text translated as the editor's own programs are: under the module name "Kcad", its code
// written whole as the process's scratch object "KCAD$$$.OBJ3" when it is run from there.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/translator/trans_errors.h"
#include "runtime/vm/operand_bus.h"

namespace kv::cad {

struct TKcadTranslation {
  std::vector<TTransErrorLine> Errors;
  std::vector<TOperandCell> Code;  // empty when the text has errors
  std::vector<uint8_t> Info;       // the translator's line table of the instructions
  bool Translated = false;
  // The code as the bytes of an object file.
  std::string CodeBytes() const;
};

TKcadTranslation KcadTranslate(const std::vector<std::string>& text);
// The code written whole (replacing an earlier one only when complete) as the scratch
// "KCAD$$$.OBJ3"; its path text, empty when it could not be written.
std::string KcadWriteScratchObject(const TKcadTranslation& translation);

}  // namespace kv::cad
