// Program text from outside bytes through the editor's text services: every line is split into
// tokens by the highlighter and appended to a program-line map, whose attribute parser takes
// the statements apart; then lines are inserted, moved and deleted as the editor does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cad/base/prog_lines.h"
#include "cad/base/syn_kavro_syn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      lines.emplace_back();
    else
      lines.back() += static_cast<char>(data[i]);
  }
  kv::cad::TSynKavroSyn highlighter;
  kv::cad::tProgLines map;
  for (size_t n = 0; n < lines.size(); ++n) {
    highlighter.SetLine(lines[n], static_cast<int>(n));
    size_t covered = 0;
    while (!highlighter.GetEol()) {
      covered += highlighter.GetToken().size();
      highlighter.Next();
    }
    if (covered > lines[n].size()) __builtin_trap();  // tokens never run past the line
    map.Add(lines[n]);
  }
  const int32_t high = map.High();
  map.Insert(high / 2 + 1 > high ? high + 1 : high / 2 + 1, lines.front(), true);
  map.Move(map.High(), 0);
  map.Delete(map.High() / 2, 0);
  int32_t link = 0;
  kv::cad::tProgLine* source = nullptr;
  map.GetLayerAt(map.High(), link, source);
  kv::cad::tLinesToDelete list;
  map.RedundantAttrLines(map.High(), list);
  map.TrimEmptyTail();
  return 0;
}
