// A translated program of more code than the pages the program object keeps of a file, run
// from its image in memory and from its file, each in the loop and in single steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/error_byte.h"
#include "platform/message_box.h"
#include "runtime/api/program_run.h"
#include "runtime/image/kvx.h"
#include "runtime/image/kvx_image_writer.h"
#include "runtime/translator/const_blocks.h"
#include "runtime/translator/translator.h"
#include "runtime/vm/console.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/interpreter_state.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// A translator that notes the line and the first instruction of every statement.
class TStatementsNoted : public TSTR {
 public:
  void TranslateStatement(const TTokenSet& stop) override {
    starts.emplace_back(LineNo, PC);
    TSTR::TranslateStatement(stop);
  }
  // The line of the statement that starts last at or before instruction `index`.
  int LineAt(int32_t index) const {
    int line = -1;
    for (const auto& [l, pc] : starts)
      if (pc <= index) line = l;
    return line;
  }
  std::vector<std::pair<int, int32_t>> starts;
};

// The program: an outer loop of three passes whose body is longer than the pages kept (its
// jump back goes into a page let go meanwhile), an inner loop at its start whose body is
// longer than a page (every pass crosses a page boundary), a CALL into a subroutine from
// its far end, an element past its array's end there in the third pass and another after
// the loops; an inner procedure of number parameters near the start, called there and from
// the far end, its body faulting in the third pass. What it prints is worked out here.
struct TPagedProgram {
  static constexpr int kInner = 260;   // statements of the inner body
  static constexpr int kFiller = 1800;  // statements after it in the outer body
  std::vector<std::string> lines;
  std::vector<std::string> sub;
  std::string expected;
  std::vector<int> faultLines;  // lines of the text (from 1) in the order they fault

  TPagedProgram() {
    lines = {"! more code than the pages kept", "AA : ARRAY 3 OF REAL", "SS = 0; TT = 0; UU = 0; VV = 0",
             "WW = 0; PP = 0", "PROC BUMP(PP, WW)", "  WW = WW + PP"};
    lines.push_back("  IF PP > 2 THEN AA[PP + 1] = PP");
    const int procFault = static_cast<int>(lines.size());
    for (const char* line : {"RETURN", "BUMP(0, WW)", "FOR KK = 1 TO 3 DO BEGIN", "  FOR II = 1 TO 40 DO BEGIN"})
      lines.push_back(line);
    double ss = 0, tt = 0, uu = 0, vv = 0, ww = 0;
    for (int k = 1; k <= kInner; ++k) {
      if (k % 20 == 0) lines.push_back("    IF II > 30 THEN TT = TT + " + std::to_string(k));
      else lines.push_back("    SS = SS + II * " + std::to_string(k) + " - KK");
    }
    lines.push_back("  END");
    for (int k = 1; k <= kFiller; ++k) {
      if (k % 600 == 0) lines.push_back("  PRINT UU");
      else lines.push_back("  UU = UU + " + std::to_string(k) + " * KK");
    }
    lines.push_back("  CALL ADDUP(KK, VV)");
    lines.push_back("  AA[KK + 1] = KK");
    faultLines.push_back(static_cast<int>(lines.size()));
    lines.push_back("  BUMP(KK, WW)");
    faultLines.push_back(procFault);
    lines.push_back("END");
    lines.push_back("PRINT SS; PRINT TT; PRINT UU; PRINT VV; PRINT WW");
    lines.push_back("II = 4");
    lines.push_back("AA[II] = 1");
    faultLines.push_back(static_cast<int>(lines.size()));
    lines.push_back("PRINT \"after\"");
    lines.push_back("END");
    sub = {"SUB ADDUP(NN, RR)", "RR = RR + NN * 10", "SUBEND"};

    auto print = [this](double v) { expected += std::to_string(static_cast<long long>(v)) + "\n"; };
    for (int kk = 1; kk <= 3; ++kk) {
      for (int ii = 1; ii <= 40; ++ii)
        for (int k = 1; k <= kInner; ++k) {
          if (k % 20 == 0) tt += ii > 30 ? k : 0;
          else ss += ii * k - kk;
        }
      for (int k = 1; k <= kFiller; ++k) {
        if (k % 600 == 0) print(uu);
        else uu += k * kk;
      }
      vv += kk * 10;
      ww += kk;
    }
    print(ss);
    print(tt);
    print(uu);
    print(vv);
    print(ww);
    expected += "after\n";
  }
};

struct TRun {
  std::string output;
  std::vector<std::pair<std::string, int32_t>> reports;  // text, statement's instruction
  bool operator==(const TRun&) const = default;
};

class PagedProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A start makes the program's folder current; the folder goes with the test.
    cwd_ = fs::current_path();
    QelSetMessageFile(KV_QEL_ERR);
    saved_ = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      run_.reports.emplace_back(r.text, StatementPc / 10);
      return platform::IDIGNORE;
    });
    HeadlessConsole().Capture = true;
    WorkMode = 0;
    EndOfWork = 0;
    ErrorByte = 0;
  }
  void TearDown() override {
    QelStop();
    WorkMode = 0;
    HeadlessConsole().Capture = false;
    platform::SetMessageBoxResponder(saved_);
    fs::current_path(cwd_);
  }

  // The image of the program and its subroutine; `noted` notes the program's statements.
  std::string Translate(const TPagedProgram& p, TStatementsNoted& noted) {
    TKvxImageContent content;
    content.ModuleName = "PAGED.KVX";
    for (const auto* text : {&p.lines, &p.sub}) {
      TStatementsNoted sub;
      TStatementsNoted& t = text == &p.lines ? noted : sub;
      CTrans constants;
      constants.SetAnalizator(&t);
      t.Prepare(text, text == &p.lines ? "PAGED.KAV" : "ADDUP.KAV", "");
      t.TranslateProgram();
      EXPECT_EQ(t.ErrorCount, 0);
      content.Resources.push_back({99, text == &p.lines ? "PAGED" : "ADDUP",
                                   std::string(reinterpret_cast<const char*>(t.Code.data()),
                                               t.Code.size() * sizeof(TOperandCell)),
                                   0});
    }
    return WriteKvxImage(content);
  }

  // One run: from the image in memory or from the file, in the loop or in single steps.
  TRun Run(const std::string& image, bool fromFile, bool stepped) {
    run_ = TRun{};
    HeadlessConsole().Output.clear();
    const fs::path file = dir_ / "PAGED.KVX";
    test::WriteFileBytes(file, image);
    const bool started = fromFile ? QelStart(file.string(), nullptr, 0)
                                  : QelStart(file.string(), image.data(), static_cast<int64_t>(image.size()));
    EXPECT_TRUE(started);
    EXPECT_TRUE(QelLoadProgram());
    if (!started || !Program) return run_;
    EXPECT_EQ(Program->CodeStore->Direct == nullptr, fromFile);
    if (stepped) QelMainLoopStepped();
    else QelMainLoop();
    run_.output = HeadlessConsole().Output;
    QelStop();
    return run_;
  }

  fs::path cwd_;
  test::TempDir dir_;
  TRun run_;

 private:
  platform::MessageBoxResponder saved_;
};

TEST_F(PagedProgramTest, RunsFromItsFileAsFromMemoryInTheLoopAndInSteps) {
  const TPagedProgram p;
  TStatementsNoted noted;
  const std::string image = Translate(p, noted);
  ASSERT_GT(image.size(), size_t{6} * TKVX::PageSize) << "more pages than the four kept";
  const TRun reference = Run(image, false, true);
  EXPECT_EQ(reference.output, p.expected);
  ASSERT_EQ(reference.reports.size(), p.faultLines.size());
  for (size_t k = 0; k < p.faultLines.size(); ++k) {
    EXPECT_EQ(noted.LineAt(reference.reports[k].second), p.faultLines[k]) << k;
  }
  // The faults lie in pages after the first four.
  EXPECT_GT(int64_t{reference.reports.front().second} * 10, int64_t{4} * TKVX::PageSize);
  for (const auto& [fromFile, stepped] : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}}) {
    SCOPED_TRACE(std::string(fromFile ? "from the file" : "from memory") + (stepped ? ", stepped" : ", in the loop"));
    const TRun run = Run(image, fromFile, stepped);
    EXPECT_EQ(run.output, reference.output);
    EXPECT_EQ(run.reports, reference.reports);
  }
}

}  // namespace
}  // namespace kv
