#pragma once
// The parameters of a parametric model: the names its program file defines between the lines
// "{$DEFVAR}" and "{$ENDDEF}", numbered 1, 2, 3 ... in line order. A name ending in "$" is a
// text parameter.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct TDogModelParam {
  std::string Name;
  int32_t Number = 0;
};

// The list of the model read last; rebuilt by each read.
extern std::vector<TDogModelParam> DogModelParams;

// The parameter block of a program text (lines end in LF or CR LF): true when both markers
// are there, the end not before the start; DogModelParams holds the names then, else none.
bool DogParseModelParams(std::string_view programText);
// The same for the program file of a model record's stored name (866), resolved inside the
// model and alias folders; false for an empty name or a file that is not there.
bool DogReadModelParams(std::string_view storedName);

}  // namespace kv
