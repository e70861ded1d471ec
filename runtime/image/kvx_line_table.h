#pragma once
// The line table of a code resource: the source text's file name and, for each instruction,
// the line of the text it was translated from, so that a run-time error can name the line of
// the failing statement. It lies in the image beside the code, as the resource "<CODE>.LIN" of
// kind rkind::LineTable; a reader that does not know the kind passes it by.
//
//   counted text   the source file's name (length byte, Windows-1251)
//   int32          instruction count n, then n int32 lines (0 where an instruction has none)
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct TLineTable {
  std::string File;
  std::vector<int32_t> Lines;

  // "FILE(LINE)" of instruction `instruction`, empty when the table does not know it.
  std::string Where(int64_t instruction) const;
};

// The name of the line table of the code named `codeName` (the code's name without extension).
std::string LineTableName(std::string_view codeName);

std::string EncodeLineTable(const TLineTable& table);
// False (and the table untouched) for bytes that are not a whole line table.
bool DecodeLineTable(std::string_view bytes, TLineTable& table);

// The line table of a translated text from its module information, which holds one int32
// source line per instruction from byte 25.
TLineTable LineTableFromModuleInfo(std::string_view file, const std::vector<uint8_t>& info,
                                   size_t instructions);

}  // namespace kv
