#include "geometry/nc/tests/tps_test_support.h"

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
  End();
  std::filesystem::current_path(previous_);
}

int TpsRun::Statement(int code, std::initializer_list<TOperandCell> operands) {
  return StatementCells(code, std::vector<TOperandCell>(operands));
}

int TpsRun::StatementCells(int code, const std::vector<TOperandCell>& operands) {
  TOperandBus& bus = OperandBus;
  const int word = 1;
  bus.Cells[word] = MakeCell(static_cast<int16_t>(code + tag::StatementWordBase), 0);
  int i = word;
  for (const TOperandCell& c : operands) bus.Cells[++i] = c;
  bus.SetArgBase(word);
  bus.SetArgEnd(i);
  TpsDispatch();
  const int err = ErrorByte;
  ErrorByte = 0;
  return err;
}

void TpsRun::End() { Statement(module::StopWord - tag::StatementWordBase); }

std::vector<double> TpsRun::ClWords() const {
  Tps().ClFile.Stream().Flush();
  const std::string bytes = ReadFileBytes(dir_ / "TPS.DAT");
  std::vector<double> words(bytes.size() / 8);
  std::memcpy(words.data(), bytes.data(), words.size() * 8);
  return words;
}

TOperandCell Num(double v) { return MakeCell(tag::Number, v); }
TOperandCell Word(int t, double v) { return MakeCell(static_cast<int16_t>(t), v); }
TOperandCell Str(const std::string& text) {
  TOperandCell c{};
  c.Tag = tag::String;
  c.SetHeapStr(HeapStrNew(text));
  return c;
}

std::vector<std::vector<double>> ClRecords(const std::vector<double>& words) {
  std::vector<std::vector<double>> records;
  for (size_t at = 0; at < words.size();) {
    const size_t n = static_cast<size_t>(words[at]);
    if (n < 2 || at + n > words.size()) break;
    records.emplace_back(words.begin() + static_cast<long>(at), words.begin() + static_cast<long>(at + n));
    at += n;
  }
  return records;
}

}  // namespace kv::test
