// Program text from outside bytes through the translator's lexer: the first byte picks the
// modules switched on, the rest is split into lines and read token by token with lookahead,
// recovery and error lines, as the translator reads it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/translator/lexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* kModules[] = {"KGR", "KDB", "VEZ", "SETS", "KVM", "JEX3R", "TREE", "DOCUM"};
  std::vector<std::string> lines(1);
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == '\n')
      lines.emplace_back();
    else
      lines.back() += static_cast<char>(data[i]);
  }
  kv::TKAnalizator::MessageFileName = "/nonexistent/QEL.ERR";
  kv::TKAnalizator lex;
  kv::TTransErrorList errors;
  lex.ErrorList = &errors;
  lex.FileName = "fuzz.kvs";
  lex.Source = &lines;
  lex.Reset();
  lex.ActivateModule("KAVRO");
  for (int b = 0; b < 8; ++b)
    if (data[0] & (1 << b)) lex.ActivateModule(kModules[b]);
  lex.SubDepth = data[0] & 1;

  int step = 0;
  while (!lex.EndOfText) {
    lex.StartLine();
    lex.NextToken(false, true);
    while (lex.Token != kv::TokEndOfLine) {
      switch (++step % 7) {
        case 0:
          lex.PeekToken(step % 2 == 0);
          break;
        case 3:
          lex.Expect({kv::TokSemicolon, kv::TokName}, {67}, 31);
          break;
        case 5:
          lex.SkipStatement();
          break;
        default:
          break;
      }
      if (lex.Token == kv::TokEndOfLine) break;
      lex.NextToken(step % 11 == 0, step % 5 == 0);
    }
  }
  return 0;
}
