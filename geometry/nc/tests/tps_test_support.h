#pragma once
// What the TPS tests share: a run in a fresh current folder, statements put on the bus by the
// shared test bus builder and dispatched, and the CL file read back as words.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/image/operand_cell.h"
#include "runtime/io/gps_file.h"
#include "geometry/nc/tps_statement.h"
#include "tests/support/statement_bus.h"
#include "tests/support/temp_dir.h"

namespace kv::test {

// The current folder is a fresh one for the test's life; the module is started in it.
class TpsRun {
 public:
  TpsRun();
  ~TpsRun();
  // The statement word 100 + code and the cells after it, dispatched; the error byte.
  int Statement(int code, std::initializer_list<TOperandCell> operands = {});
  int StatementCells(int code, const std::vector<TOperandCell>& operands);
  // The statement word and the cells after it put on the bus, not dispatched. What the module
  // leaves there stays until the next statement is placed.
  void Place(int word, const std::vector<TOperandCell>& operands);
  // The module end (code 44).
  void End();
  std::vector<double> ClWords() const;
  std::filesystem::path Path(const std::string& name) const { return dir_ / name; }

 private:
  TempDir dir_;
  std::filesystem::path previous_;
  TStatementBus statement_;
};

// A statement's word as an operand (the statement TIE ties, a call by name): 100 + its code.
constexpr int16_t StatementWord(int code) { return static_cast<int16_t>(tag::StatementWordBase + code); }

TOperandCell Num(double v);
TOperandCell Word(int tag, double v = 0);
TOperandCell Str(const std::string& text);  // owns a new heap string
// The cells of a, then those of b.
std::vector<TOperandCell> operator+(std::vector<TOperandCell> a, const std::vector<TOperandCell>& b);

// Element records of a run through the points, as the contour statement leaves them: lines
// in normal form (their left normal), then the end point.
struct TPlanePoint {
  double X, Y;
};
std::vector<TGpsElement> PolylineRecords(const std::vector<TPlanePoint>& points);
// The records from the element file's next free one on; the contour operand (4 cells) that
// names them, -K for a negative sign.
std::vector<TOperandCell> PutContour(const std::vector<TGpsElement>& run, int sign = 1);

// The CL file's records, each its words.
std::vector<std::vector<double>> ClRecords(const std::vector<double>& words);

}  // namespace kv::test
