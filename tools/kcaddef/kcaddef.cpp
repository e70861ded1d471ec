// kcaddef: writes the drawing panel's definition states from their text.
//
//   kcaddef TEXT OUTPUT
//
// OUTPUT gets one 17672-byte record per stage, record n for stage n (stages not given are
// empty records). Malformed text is refused with its line, stage and field, and nothing is
// written: a field that is not known or over its capacity, a named ninth definition, a
// construction that takes more than four steps.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cad/editor/kigi_def_state.h"
#include "tools/common/standard_options.h"

constexpr char kUsage[] =
    "usage: kcaddef TEXT OUTPUT\n"
    "       kcaddef --help | --version\n";

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, "kcaddef", kUsage);
  if (argc != 3) {
    kv::tools::ReportWrongUsage("kcaddef");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kcaddef: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const kv::cad::TKigiDefText states = kv::cad::KigiReadDefinitionText(text.str());
  std::string error = states.Error;
  if (error.empty()) error = kv::cad::KigiCheckChains(states, {1, 20, 30, 120});
  if (error.empty())
    for (size_t n = 0; n < states.Stages.size() && error.empty(); ++n)
      if (states.Stages[n]) {
        const std::string fault = states.Stages[n]->Fault();
        if (!fault.empty()) error = "stage " + std::to_string(n) + ": " + fault;
      }
  if (!error.empty()) {
    std::fprintf(stderr, "kcaddef: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const std::filesystem::path output = argv[2];
  const std::filesystem::path temporary = output.string() + ".kcaddef";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    const kv::cad::TKigiDefState empty;
    for (const auto& s : states.Stages) {
      const auto& bytes = (s ? *s : empty).Bytes();
      out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    if (!out) {
      std::fprintf(stderr, "kcaddef: cannot write %s\n", temporary.c_str());
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, output, ec);
  if (ec) {
    std::fprintf(stderr, "kcaddef: cannot write %s: %s\n", output.c_str(), ec.message().c_str());
    std::filesystem::remove(temporary, ec);
    return 1;
  }
  return 0;
}
