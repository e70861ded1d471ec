// Translates the input as a program text (lines split at "\n") and checks the shape of the
// result: the header cells, one line-table entry per cell, and the module information's
// section offsets in order and inside the block.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/translator/const_blocks.h"
#include "runtime/translator/translator.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

int32_t InfoInt(const std::vector<uint8_t>& info, size_t at) {
  Check(at + 4 <= info.size());
  int32_t v;
  std::memcpy(&v, info.data() + at, 4);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += static_cast<char>(data[i]);
    }
  }
  kv::CTrans ctrans;
  ctrans.BaseFolder = "/nonexistent-kv-fuzz";  // imports find no file
  kv::TSTR t;
  ctrans.SetAnalizator(&t);
  t.Prepare(&lines, "FUZZ.KVS", "");
  t.TranslateProgram();
  Check(t.Code.size() >= 3);
  Check(t.Code[0].Tag == 0 && t.Code[0].Word(0) == 3);
  const std::vector<uint8_t>& info = t.Info;
  Check(info.size() >= 25 && info[0] == 5);
  Check(InfoInt(info, 5) == 25 + 4 * static_cast<int32_t>(t.Code.size()));
  int32_t previous = 25;
  for (size_t at : {5, 9, 13, 21}) {
    const int32_t v = InfoInt(info, at);
    Check(v >= previous && static_cast<size_t>(v) <= info.size());
    previous = v;
  }
  if (t.ErrorCount == 0 && t.DataSize > 0) Check(t.Code[0].Offset() == t.DataSize);
  return 0;
}
