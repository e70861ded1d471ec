#pragma once
// The call statement a placed model or block stands for in the drawing's program:
//   call "name"(v1, v2, ...)
// Texts are literals (a quote or a control character joined in as chr(n)), every bare value
// is a number: nothing of a parameter's value can become code of the program.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/models/model_source.h"
#include "graphicsdb/xml/xb_models.h"

namespace kv::cad {

// A model or block name that may stand between the quotes: no quote, no control character.
bool ModelCallNameIsSafe(std::string_view name);

// The statement; nothing for a name that is not safe. Numbers take the X or Y origin offset.
std::optional<std::string> MakeModelCall(std::string_view name, const std::vector<TModelParam>& params,
                                         double originX = 0, double originY = 0);

// The block's call at the insertion point: "{$BLOCKS$}\path" (".s" taken off), X, Y, then 19
// zeros.
std::optional<std::string> MakeBlockCall(std::string_view pathBelowBlocks, double x, double y);

struct TModelCallArg {
  bool IsText = false;
  std::string Value;
};
struct TModelCallLine {
  std::string Name;
  std::vector<TModelCallArg> Args;
};
// A line of the form call "name"(args) (the word in any case, blanks trimmed); nothing when it
// is no such line.
std::optional<TModelCallLine> ParseModelCall(std::string_view line);

// The five attribute lines that follow a placed model's call line, restating the drawing's
// setup: layer, line type, colour, font (with its slant when not "0") and font size.
std::vector<std::string> ModelAttributeHeader(const tModelSetup& setup, std::string_view fontAngle);
// How many of the lines behind the call line are those lines already, in their order (0 .. 5).
int ModelAttributeHeaderLength(const std::vector<std::string>& lines, int32_t callLine);

}  // namespace kv::cad
