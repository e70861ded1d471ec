#pragma once
// A translator with its constant-block table, recording every error code it reports, and
// helpers that build the cells expected from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/translator/const_blocks.h"
#include "runtime/translator/translator.h"

namespace kv::test {

class RecordingTranslator : public TSTR {
 public:
  void Error(int32_t code, int32_t module, std::string_view extra) override {
    if (!Quiet) {
      codes.push_back(code);
      extras.emplace_back(extra);
      errorLines.push_back(LineNo);
    }
    TSTR::Error(code, module, extra);
  }
  std::vector<int32_t> codes;
  std::vector<std::string> extras;
  std::vector<int32_t> errorLines;
};

// {tag; double}
inline TOperandCell N(int tag, double v = 0) { return MakeCell(static_cast<int16_t>(tag), v); }
// {tag; int16 words}
inline TOperandCell W(int tag, int16_t w1, int16_t w2 = 0, int16_t w3 = 0) {
  TOperandCell c{};
  c.Tag = static_cast<int16_t>(tag);
  c.SetWord(0, w1);
  c.SetWord(1, w2);
  c.SetWord(2, w3);
  return c;
}
// {tag; int16 w; int32 d at +2}
inline TOperandCell WO(int tag, int16_t w, int32_t d) {
  TOperandCell c{};
  c.Tag = static_cast<int16_t>(tag);
  c.SetWord(0, w);
  c.SetOffset(d);
  return c;
}
// {tag; int32 d at +0}
inline TOperandCell A(int tag, int32_t d) {
  TOperandCell c{};
  c.Tag = static_cast<int16_t>(tag);
  std::memcpy(c.Payload, &d, sizeof d);
  return c;
}

// A string literal's cells: the text and its closing quote, 8 characters a cell.
inline std::vector<TOperandCell> Txt(std::string s) {
  s += '"';
  std::vector<TOperandCell> cells;
  for (size_t at = 0; at < s.size(); at += 8) {
    TOperandCell c{};
    c.Tag = op::StringLiteral;
    std::memcpy(c.Payload, s.data() + at, std::min<size_t>(8, s.size() - at));
    cells.push_back(c);
  }
  return cells;
}

// Cells joined from single cells and literals.
struct Cells {
  std::vector<TOperandCell> v;
  Cells(std::initializer_list<std::vector<TOperandCell>> parts) {
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  }
};
inline std::vector<TOperandCell> C(const TOperandCell& c) { return {c}; }

inline std::string Describe(const TOperandCell& c) {
  std::ostringstream s;
  s << "{" << c.Tag << ";";
  for (uint8_t b : c.Payload) s << " " << static_cast<int>(b);
  s << " | " << c.Number() << "}";
  return s.str();
}

inline std::string Describe(const std::vector<TOperandCell>& cells) {
  std::string r;
  for (const auto& c : cells) r += Describe(c) + "\n";
  return r;
}

inline bool SameCells(const std::vector<TOperandCell>& a, const std::vector<TOperandCell>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * 10) == 0);
}

#define EXPECT_CELLS(actual, expected)                                                   \
  EXPECT_TRUE(::kv::test::SameCells(actual, expected))                                   \
      << "actual:\n" << ::kv::test::Describe(actual) << "expected:\n" << ::kv::test::Describe(expected)

class TranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctrans = std::make_unique<CTrans>();
    t = std::make_unique<RecordingTranslator>();
    ctrans->SetAnalizator(t.get());
  }
  void TearDown() override {
    t.reset();
    ctrans.reset();
  }

  // Translates a whole text.
  void Translate(std::vector<std::string> text, const std::string& name = "PROG.KVS") {
    lines = std::move(text);
    t->codes.clear();
    t->extras.clear();
    t->errorLines.clear();
    t->Prepare(&lines, name, "");
    t->TranslateProgram();
  }

  // A prepared translator over an empty text.
  void Start() {
    lines.clear();
    t->codes.clear();
    t->Prepare(&lines, "", "");
  }

  // Translates the statements of `setup` (one line each), then compiles `expr` with `parse`
  // and returns the cells the expression emitted.
  template <class Parse>
  std::vector<TOperandCell> Compile(std::vector<std::string> setup, const std::string& expr, Parse parse) {
    lines = std::move(setup);
    const size_t setupLines = lines.size();
    lines.push_back(expr);
    t->codes.clear();
    t->extras.clear();
    t->Prepare(&lines, "TEST.KVS", "");
    for (const std::string& n : vars)
      if (t->LookupNumberVariable(n) == 0) t->CreateNumberVariable();
    while (static_cast<size_t>(t->LineNo) < setupLines && !t->EndOfText) t->TranslateLine();
    const int32_t start = t->PC;
    t->StartLine();
    t->NextToken(false, false);
    parse(*t);
    last = t->Token;
    return std::vector<TOperandCell>(t->Code.begin() + start, t->Code.end());
  }
  std::vector<TOperandCell> Number(std::vector<std::string> setup, const std::string& expr) {
    return Compile(std::move(setup), expr, [](TSTR& s) { s.NumberExpression({85, 100}); });
  }
  std::vector<TOperandCell> String(std::vector<std::string> setup, const std::string& expr) {
    return Compile(std::move(setup), expr, [](TSTR& s) { s.StringExpression({85, 100}); });
  }
  std::vector<TOperandCell> Cond(std::vector<std::string> setup, const std::string& expr) {
    return Compile(std::move(setup), expr, [](TSTR& s) { s.Condition({85, 100}); });
  }
  // Number variables made known before the setup lines (as first assignments would).
  std::vector<std::string> vars;

  std::unique_ptr<CTrans> ctrans;
  std::unique_ptr<RecordingTranslator> t;
  std::vector<std::string> lines;
  int32_t last = 0;
};

}  // namespace kv::test
