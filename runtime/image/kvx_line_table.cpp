/*
 * Turns instruction numbers into source lines and stores that table as bytes: a length byte, the
 * file name, a count, then one 32-bit line number per instruction. DecodeLineTable reads what
 * EncodeLineTable writes, so the two must change together.
 */
#include "runtime/image/kvx_line_table.h"

#include <cstring>

namespace kv {

namespace {
constexpr size_t kModuleInfoLines = 25;
constexpr size_t kMaxInstructions = 200'000'000;
}  // namespace

std::string TLineTable::Where(int64_t instruction) const {
  if (instruction < 0 || static_cast<uint64_t>(instruction) >= Lines.size()) return {};
  const int32_t line = Lines[static_cast<size_t>(instruction)];
  // Zero marks an instruction without a known line, as LineTableFromModuleInfo leaves it.
  if (line <= 0) return {};
  return File + "(" + std::to_string(line) + ")";
}

std::string LineTableName(std::string_view codeName) {
  // Without a dot the whole name is kept: "MAIN" and "MAIN.OBJ3" both give "MAIN.LIN".
  const size_t dot = codeName.rfind('.');
  return std::string(codeName.substr(0, dot)) + ".LIN";
}

std::string EncodeLineTable(const TLineTable& table) {
  // The length must fit one byte.
  const std::string file = table.File.substr(0, 255);
  std::string out(1, static_cast<char>(file.size()));
  out += file;
  const int32_t n = static_cast<int32_t>(table.Lines.size());
  out.append(reinterpret_cast<const char*>(&n), sizeof n);
  out.append(reinterpret_cast<const char*>(table.Lines.data()), table.Lines.size() * sizeof(int32_t));
  return out;
}

bool DecodeLineTable(std::string_view bytes, TLineTable& table) {
  if (bytes.empty()) return false;
  const size_t nameLength = static_cast<uint8_t>(bytes[0]);
  if (bytes.size() < 1 + nameLength + sizeof(int32_t)) return false;
  int32_t n = 0;
  std::memcpy(&n, bytes.data() + 1 + nameLength, sizeof n);
  const size_t body = 1 + nameLength + sizeof n;
  // The table is changed after these checks, so a refused one stays as it was. Extra bytes at the
  // end are ignored.
  if (n < 0 || static_cast<size_t>(n) > kMaxInstructions ||
      bytes.size() - body < static_cast<size_t>(n) * sizeof(int32_t))
    return false;
  table.File.assign(bytes.substr(1, nameLength));
  table.Lines.resize(static_cast<size_t>(n));
  std::memcpy(table.Lines.data(), bytes.data() + body, table.Lines.size() * sizeof(int32_t));
  return true;
}

TLineTable LineTableFromModuleInfo(std::string_view file, const std::vector<uint8_t>& info,
                                   size_t instructions) {
  TLineTable table{std::string(file), std::vector<int32_t>(instructions, 0)};
  // Stops at the last whole number: 33 bytes of info give lines for two instructions, and the rest
  // stay 0.
  for (size_t i = 0; i < instructions && kModuleInfoLines + 4 * i + 4 <= info.size(); ++i)
    std::memcpy(&table.Lines[i], info.data() + kModuleInfoLines + 4 * i, 4);
  return table;
}

}  // namespace kv
