// A model's text from outside bytes: its parameter block read into the table, the table
// evaluated and built back into a text that reads the same, and the program file's lines made
// from it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cad/views/kcad_model_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      lines.emplace_back();
    else
      lines.back() += static_cast<char>(data[i]);
  }
  kv::cad::TModelText model;
  std::string error;
  if (!kv::cad::ParseModelText(lines, model, error)) return 0;
  model.Parameters.EvaluateRows();
  kv::cad::TModelText again;
  if (!kv::cad::ParseModelText(kv::cad::BuildModelText(model.Parameters, model.Program), again, error))
    __builtin_trap();  // a text built from a table always has its block's end
  if (again.Program != model.Program) __builtin_trap();
  kv::cad::TProgramFileOptions options;
  options.AsSub = size % 2 == 0;
  kv::cad::ProgramFileLines(model.Parameters, model.Program, "FUZZ.kvr", options);
  return 0;
}
