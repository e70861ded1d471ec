#pragma once
// The VEZ module started alone over an offscreen view, statements put on the operand bus as
// the interpreter puts them, and the recorded program text taken down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/heap_string.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_recording.h"
#include "graphicsdb/tests/draw_fixture.h"
#include "runtime/translator/const_blocks.h"
#include "runtime/translator/translator.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/operand_bus.h"
#include "tests/support/statement_bus.h"

namespace kv::test {

// A point or circle operand: the number, two values and the status (or radius).
inline std::vector<TOperandCell> ElemCells(int16_t kind, double x, double y, double third = 0, int number = 0) {
  return {MakeCell(kind, number), NumCell(x), NumCell(y), NumCell(third)};
}
inline std::vector<TOperandCell> Pt(double x, double y, int number = 0) { return ElemCells(vez::kP, x, y, 0, number); }
inline std::vector<TOperandCell> NoPoint() { return ElemCells(vez::kP, 0, 0, 1e37); }

struct TVezStatement : TStatementBus {
  explicit TVezStatement(int code) : TStatementBus(code) {}
  TVezStatement& operator<<(const TOperandCell& c) {
    Cell(c);
    return *this;
  }
  TVezStatement& operator<<(const std::vector<TOperandCell>& v) {
    Cells(v);
    return *this;
  }
  int Run() { return TStatementBus::Run(VezDispatch); }
};

// The errors the translator finds in a program text, each as its message line.
inline std::vector<std::string> TranslationErrors(std::vector<std::string> lines) {
  CTrans constants;
  TSTR t;
  constants.SetAnalizator(&t);
  TTransErrorList errors;
  t.ErrorList = &errors;
  t.Prepare(&lines, "RECORDED.KAV", "");
  t.TranslateProgram();
  std::vector<std::string> out;
  for (const TTransErrorLine& line : errors.Lines()) out.push_back(line.Text);
  if (t.ErrorCount != 0 && out.empty()) out.push_back("translation failed");
  return out;
}

class VezTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    DogCloseBase(1);
    InstallVezModule();
    TVezStatement(vez::kStart).Run();
    ASSERT_TRUE(Dog.Base[1].Open);
    DogXml.Base = DogNewXmlBase((dir_ / "drawing.sgb").string());
    segment = DogXml.Base->FindSegment(1);
    ASSERT_NE(segment, nullptr);
    DogXml.Base->SetCurrentSegment(segment);
    DogSetRecording(true);
  }
  void TearDown() override {
    TVezStatement(vez::kEnd).Run();
    DogXml.Base.reset();
    DogSetRecording(false);
    DrawTest::TearDown();
  }
  // The text recorded into the root segment; none once the test dropped the base.
  std::vector<std::string> Recorded() {
    if (!DogXml.Base) return {};
    return segment->ProgramLines();
  }
  // The element records of the root segment, behind its layers.
  std::vector<std::vector<uint8_t>> Records() {
    std::vector<std::vector<uint8_t>> out;
    if (!DogReadPage(0)) return out;
    for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep())
      if (DogElementCode(c)) out.emplace_back(DogRecordPtr(), DogRecordPtr() + DogRecordLength(Dog.Offset));
    return out;
  }
  // Lines 1..n through the points, closed; numbered 1..n.
  void Polygon(std::vector<std::pair<double, double>> p) {
    for (size_t k = 0; k < p.size(); ++k) {
      const auto a = p[k], b = p[(k + 1) % p.size()];
      TVezStatement s(vez::kCut);
      s << WordCell(vez::kN, static_cast<double>(k + 1)) << Pt(a.first, a.second) << Pt(b.first, b.second);
      ASSERT_EQ(s.Run(), 0);
    }
  }
  // The first record of the code in the root segment becomes the current one.
  bool SeekCode(uint8_t code) {
    DogReadPage(0);
    for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep())
      if (c == code) return true;
    return false;
  }
  tXBSegmentData* segment = nullptr;
};

}  // namespace kv::test
