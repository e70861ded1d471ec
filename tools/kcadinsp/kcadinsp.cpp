// kcadinsp: writes the object inspector's row file and list file from their text.
//
//   kcadinsp ROWS-TEXT LISTS-TEXT ROWS-OUTPUT LISTS-OUTPUT
//
// ROWS-OUTPUT gets one 3368-byte record per element code (record n for code n, codes not
// given are empty records), LISTS-OUTPUT one 43056-byte record per list. Every element code
// the inspector shows (1..27, 29, 30) must have its record, code 28 none, and each row must lie
// inside its code's record without sharing a byte with another row; text that does not read or
// a row that does not fit is refused with its line or code, and nothing is written.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cad/inspector/insp_tables.h"
#include "tools/common/standard_options.h"

namespace {

constexpr char kUsage[] =
    "usage: kcadinsp ROWS-TEXT LISTS-TEXT ROWS-OUTPUT LISTS-OUTPUT\n"
    "       kcadinsp --help | --version\n";

bool ReadText(const char* file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

template <class T>
bool WriteRecords(const std::filesystem::path& output, const std::vector<std::pair<int, T>>& records) {
  int last = -1;
  for (const auto& r : records) last = std::max(last, r.first);
  std::vector<T> all(static_cast<size_t>(last + 1));
  for (T& t : all) std::memset(static_cast<void*>(&t), 0, sizeof t);
  for (const auto& r : records) all[static_cast<size_t>(r.first)] = r.second;
  const std::filesystem::path temporary = output.string() + ".kcadinsp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    for (const T& t : all) out.write(reinterpret_cast<const char*>(&t), sizeof t);
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, output, ec);
  if (ec) std::filesystem::remove(temporary, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, "kcadinsp", kUsage);
  if (argc != 5) {
    kv::tools::ReportWrongUsage("kcadinsp");
    return 2;
  }
  std::string rowsText, listsText;
  for (const char* f : {argv[1], argv[2]})
    if (!ReadText(f, f == argv[1] ? rowsText : listsText)) {
      std::fprintf(stderr, "kcadinsp: cannot read %s\n", f);
      return 1;
    }
  std::vector<std::pair<int, kv::cad::TInspRowTable>> rows;
  std::vector<std::pair<int, kv::cad::TInspValueList>> lists;
  kv::cad::TInspTextError error;
  if (!kv::cad::InspParseRowText(rowsText, rows, error)) {
    std::fprintf(stderr, "kcadinsp: %s:%d: %s\n", argv[1], error.Line, error.Message.c_str());
    return 1;
  }
  if (!kv::cad::InspParseListText(listsText, lists, error)) {
    std::fprintf(stderr, "kcadinsp: %s:%d: %s\n", argv[2], error.Line, error.Message.c_str());
    return 1;
  }
  for (int code = 1; code <= 30; ++code) {
    bool given = false;
    for (const auto& r : rows) given = given || r.first == code;
    if (given == (code == 28)) {
      std::fprintf(stderr, "kcadinsp: %s: code %d %s\n", argv[1], code,
                   code == 28 ? "is not inspected and has no record" : "has no record");
      return 1;
    }
  }
  for (const auto& [code, table] : rows) {
    const std::string fault = kv::cad::InspCheckRowsAgainstRecord(code, table);
    if (!fault.empty()) {
      std::fprintf(stderr, "kcadinsp: %s: %s\n", argv[1], fault.c_str());
      return 1;
    }
    for (int i = 0; i < kv::cad::InspRowCount(table); ++i) {
      const int list = table.List[i];
      bool known = list == kv::cad::kInspNoList || list == 0 || list == 40;
      for (const auto& l : lists) known = known || l.first == list;
      if (!known) {
        std::fprintf(stderr, "kcadinsp: %s: code %d names list %d, which %s lacks\n", argv[1], code, list, argv[2]);
        return 1;
      }
    }
  }
  if (!WriteRecords(argv[3], rows) || !WriteRecords(argv[4], lists)) {
    std::fprintf(stderr, "kcadinsp: cannot write %s or %s\n", argv[3], argv[4]);
    return 1;
  }
  return 0;
}
