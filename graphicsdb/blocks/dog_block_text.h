#pragma once
// A block written as a small model program (".s" in the editor's blocks folder): its
// parameter section with the nine grips of the block's box around the insertion point, the
// grip procedures and their dispatch, then one program line per element as the element
// programs report them.
#include <cstdint>
#include <string_view>

namespace kv {

struct TDogBlockTextState {
  uint8_t Writing = 0;        // the file is open
  int32_t LastLineType = -1;  // of the last element line written
};
extern TDogBlockTextState DogBlockText;

// False without the editor's blocks folder, for a refused name or replacement, or when the
// file cannot be made.
bool DogBlockTextOpen(std::string_view blockName);
// The parameter section, grips and dispatch for the insertion point; nothing without an
// open file.
void DogContinueWriteBlock(double x, double y);
// An element's program line, with "setLine n" before it when the line type changes (element
// codes below 100 only).
void DogBlockTextElement(std::string_view line, int32_t code, int32_t lineType);
// Closes the file and hands the block to the editor.
void DogBlockTextClose();

}  // namespace kv
