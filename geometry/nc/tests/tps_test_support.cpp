/*
 * Drives the TPS module the way a running program would: a statement word and its cells go on the
 * bus, the module is dispatched, and the error byte it leaves is the result. The module starts and
 * ends with the run object, in a temporary folder that is the whole process's current one
 * meanwhile, so two runs must not overlap. Contours go in through the element file; the output is
 * read back as 8-byte words and cut into records.
 */
#include "geometry/nc/tests/tps_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "geometry/nc/tps_module.h"
#include "geometry/nc/tps_state.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"

namespace kv::test {

TpsRun::TpsRun() : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir_.path());
  Statement(module::StartWord - tag::StatementWordBase);
}

TpsRun::~TpsRun() {
  // The module must end while the temporary folder is still current; dir_ itself is destroyed only
  // after this body.
  End();
  std::filesystem::current_path(previous_);
}

int TpsRun::Statement(int code, std::initializer_list<TOperandCell> operands) {
  return StatementCells(code, std::vector<TOperandCell>(operands));
}

int TpsRun::StatementCells(int code, const std::vector<TOperandCell>& operands) {
  Place(code + tag::StatementWordBase, operands);
  TpsDispatch();
  const int err = ErrorByte;
  // Cleared so that one statement's error does not carry into the next.
  ErrorByte = 0;
  return err;
}

void TpsRun::Place(int word, const std::vector<TOperandCell>& operands) {
  statement_ = TStatementBus(word);
  statement_.Cells(operands);
  statement_.Place();
}

void TpsRun::End() { Statement(module::StopWord - tag::StatementWordBase); }

std::vector<double> TpsRun::ClWords() const {
  Tps().ClFile.Stream().Flush();
  const std::string bytes = ReadFileBytes(dir_ / "TPS.DAT");
  std::vector<double> words(bytes.size() / 8);
  std::memcpy(words.data(), bytes.data(), words.size() * 8);
  return words;
}

TOperandCell Num(double v) { return NumCell(v); }
TOperandCell Word(int t, double v) { return WordCell(static_cast<int16_t>(t), v); }
TOperandCell Str(const std::string& text) { return StrCell(text); }
std::vector<TOperandCell> operator+(std::vector<TOperandCell> a, const std::vector<TOperandCell>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<TGpsElement> PolylineRecords(const std::vector<TPlanePoint>& p) {
  std::vector<TGpsElement> run;
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    // Neighbouring points must differ, since len divides. From (0, 5) to (10, 5) the normal is (0,
    // 1) and the last term -5, the line y = 5.
    const double dx = p[i + 1].X - p[i].X, dy = p[i + 1].Y - p[i].Y, len = std::hypot(dx, dy);
    const double a = -dy / len, b = dx / len;
    run.push_back({2, 0, p[i].X, p[i].Y, a, b, -(a * p[i].X + b * p[i].Y)});
  }
  run.push_back({1, 0, p.back().X, p.back().Y, 0, 0, 0});
  return run;
}

std::vector<TOperandCell> PutContour(const std::vector<TGpsElement>& run, int sign) {
  // Numbers start at 1 at the lowest. With a high-water mark of 5, four records take 5 to 8 and
  // the operand reads K, 5, 8, 0.
  const int32_t first = std::max<int32_t>(GpsHighWater, 1);
  for (size_t i = 0; i < run.size(); ++i) GpsWriteElement(run[i], first + static_cast<int32_t>(i));
  return {Word(sign * tps::kContour), Num(first), Num(first + static_cast<double>(run.size()) - 1), Num(0)};
}

std::vector<std::vector<double>> ClRecords(const std::vector<double>& words) {
  std::vector<std::vector<double>> records;
  for (size_t at = 0; at < words.size();) {
    const size_t n = static_cast<size_t>(words[at]);
    // A record's first word is its length, itself included. Stopping below 2 keeps the loop moving
    // and lets callers read r[1]; a record cut short at the end is dropped.
    if (n < 2 || at + n > words.size()) break;
    records.emplace_back(words.begin() + static_cast<long>(at), words.begin() + static_cast<long>(at + n));
    at += n;
  }
  return records;
}

}  // namespace kv::test
