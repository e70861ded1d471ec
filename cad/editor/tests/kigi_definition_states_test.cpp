// Every statement a definition state of our DEF2D.txt can write, its references filled with
// sample elements as the drawing panel fills them, is a statement of the language: kvrun
// translates and runs it, and the element it makes is the one the panel's interpreter made
// for the preview and the candidate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kigi_def_state.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/editor/kigi_tables.h"
#include "dialogs/evaluators/expression_evaluator.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

// The elements a user picked (numbers from 11, as the panel gives them) and the values typed.
const std::vector<std::string> kSamples = {
    "P99=X0,Y0",   "P11=X10,Y10", "P12=X40,Y30", "P13=X20,Y50",
    "P14=X60,Y20", "L11=P11,A30", "L12=P12,P13", "C11=P14,R20",
};
const std::vector<std::pair<std::string, std::string>> kPlaceholders = {
    {"SP1", "P11"}, {"SP2", "P12"}, {"SP3", "P13"}, {"SP", "P11"}, {"SL1", "L11"}, {"SL2", "L12"},
    {"SL", "L11"},  {"SC1", "C11"}, {"SC", "C11"},  {"Fx", "12"},  {"Fy", "7"},    {"Fa", "30"},
    {"Fr", "8"},    {"Fn", "1"},    {"Fm", "5"},    {"XCurs", "25"}, {"YCurs", "18"},
};

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

std::string Filled(std::string text, const std::vector<std::string>& names) {
  for (const auto& [from, to] : kPlaceholders) ReplaceAll(text, from, to);
  for (size_t j = 0; j < names.size(); ++j) ReplaceAll(text, "#" + std::to_string(j + 1), names[j]);
  return text;
}

// The statement with the element it defines renamed, as the panel commits it.
std::string Renamed(const std::string& text, const std::string& name) { return name + text.substr(text.find('=')); }

struct Element {
  char letter = 0;
  double v[3] = {0, 0, 0};
};

// The element as the language gives it (PRINT shows three decimals): a point's X, Y; a line's direction (0..180 degrees)
// and distance from the origin; a circle's centre and radius.
std::string PrintOf(const std::string& name) {
  const char l = name[0];
  if (l == 'P') return "PRINT X[" + name + "], \" \", Y[" + name + "]";
  if (l == 'L') return "PRINT A[" + name + "], \" \", M[P99," + name + "]";
  return "PRINT X[" + name + "], \" \", Y[" + name + "], \" \", R[" + name + "]";
}

Element FromInterpreter(char letter) {
  const auto& b = Geo2dCoreBlock;
  Element e{letter, {b.RX, b.RY, b.RV}};
  if (letter == 'L') {
    const double h = std::hypot(b.RX, b.RY);
    double a = std::atan2(-b.RX, b.RY) * 180 / std::numbers::pi;
    e.v[0] = a, e.v[1] = std::fabs(b.RV) / h, e.v[2] = 0;
  }
  return e;
}

double Fold180(double a) {
  a = std::fmod(a, 180);
  if (a < 0) a += 180;
  return a > 180 - 1e-6 ? 0 : a;
}

struct Case {
  std::string where;
  std::vector<std::string> setup;  // run before it, as the state runs them
  std::string statement;
};

// The statements of one state in the order the panel runs them: the previews, the one-step
// candidates, and per completing input its definitions (named ones renamed to fresh numbers),
// its candidates and its check.
void CasesOf(int stage, const TKigiDefState& s, std::vector<Case>& out) {
  const std::string at = "stage " + std::to_string(stage);
  std::vector<std::string> previews;
  for (int j = 1; j <= TKigiDefState::kPreviews && !s.Preview(j).empty(); ++j) {
    const std::string text = Filled(s.Preview(j), {});
    out.push_back({at + " preview " + std::to_string(j), previews, text});
    previews.push_back(text);
  }
  for (int j = 1; j <= TKigiDefState::kOneStep && !s.OneStep(j).empty(); ++j)
    out.push_back({at + " onestep " + std::to_string(j), previews, Filled(s.OneStep(j), {})});
  for (int k = 0; k <= TKigiDefState::kKinds; ++k) {
    std::vector<std::string> setup, names;
    for (int j = 1; j <= TKigiDefState::kDefinitions && !s.Definition(k, j).empty(); ++j) {
      std::string text = Filled(s.Definition(k, j), names);
      if (s.DefinitionNamed(k, j)) {
        const std::string name = text.substr(0, 1) + std::to_string(40 + j);
        text = Renamed(text, name);
        names.resize(j);
        names[j - 1] = name;
      }
      out.push_back({at + " define " + std::to_string(k) + " " + std::to_string(j), setup, text});
      setup.push_back(text);
    }
    for (int j = 1; j <= TKigiDefState::kCandidates && !s.Candidate(k, j).empty(); ++j)
      out.push_back({at + " candidate " + std::to_string(k) + " " + std::to_string(j), setup,
                     Filled(s.Candidate(k, j), names)});
    if (!s.Check(k).empty()) out.push_back({at + " check " + std::to_string(k), setup, Filled(s.Check(k), names)});
  }
}

struct KigiDefinitionStates : ::testing::Test {
  kv::test::TempDir tmp;
  void SetUp() override {
    KigiCreateGeometryTables(tmp.path());
    KigiCalculator() = [](std::string& text, int capacity) { return CalcExpression(text, capacity); };
  }
  void TearDown() override {
    KigiDestroyGeometryTables();
    KigiCalculator() = {};
  }
  // The element the panel's interpreter makes of the statement after the samples and the setup.
  bool Interpreted(const Case& c, const std::string& statement, Element& e) {
    KigiClearGeometryTables();
    for (const std::string& s : kSamples) EXPECT_EQ(KigiInterpretDefinition(s), 0) << s;
    for (const std::string& s : c.setup)
      if (KigiInterpretDefinition(s) != 0) return false;
    if (KigiInterpretDefinition(statement) != 0) return false;
    e = FromInterpreter(statement[0]);
    return true;
  }
  // The element kvrun makes of the same program; the run's text when it failed.
  bool Run(const Case& c, const std::string& statement, Element& e, std::string& report) {
    const auto file = tmp.path() / "state.kav";
    {
      std::ofstream out(file, std::ios::binary);
      for (const std::string& s : kSamples) out << s << "\n";
      for (const std::string& s : c.setup) out << s << "\n";
      out << statement << "\n" << PrintOf(statement.substr(0, statement.find('='))) << "\nEND\n";
    }
    int code = 0;
    report = kv::test::CommandOutput("cd " + tmp.path().string() + " && " + KV_KVRUN + " state.kav", code);
    if (code != 0 || report.find("[") != std::string::npos) return false;
    std::istringstream in(report);
    e.letter = statement[0];
    int n = 0;
    while (n < 3 && in >> e.v[n]) ++n;
    return n == (e.letter == 'C' ? 3 : 2);
  }
};

TEST_F(KigiDefinitionStates, EveryStatementOfEveryStateRunsAsThePanelInterpretedIt) {
  std::ifstream in(KV_DEF2D_TEXT, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const TKigiDefText states = KigiReadDefinitionText(text);
  ASSERT_EQ(states.Error, "");
  std::vector<Case> cases;
  for (size_t stage = 0; stage < states.Stages.size(); ++stage)
    if (states.Stages[stage]) CasesOf(static_cast<int>(stage), *states.Stages[stage], cases);
  ASSERT_GT(cases.size(), 30u);
  int compared = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where + ": " + c.statement);
    const std::string statement = Renamed(c.statement, c.statement.substr(0, 1) + "30");
    Element panel, run;
    // The sample elements have every result: a statement the panel cannot evaluate on them
    // would be a state that never gives its element.
    ASSERT_TRUE(Interpreted(c, statement, panel));
    std::string report;
    ASSERT_TRUE(Run(c, statement, run, report)) << report;
    ASSERT_EQ(run.letter, panel.letter);
    if (panel.letter == 'L') {
      EXPECT_NEAR(Fold180(run.v[0]), Fold180(panel.v[0]), 1e-3);
      EXPECT_NEAR(run.v[1], panel.v[1], 1e-3);
    } else {
      for (int i = 0; i < (panel.letter == 'C' ? 3 : 2); ++i) EXPECT_NEAR(run.v[i], panel.v[i], 1e-3) << i;
    }
    ++compared;
  }
  EXPECT_EQ(compared, static_cast<int>(cases.size()));
}

}  // namespace
}  // namespace kv::cad
