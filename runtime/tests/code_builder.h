#pragma once
// Hand-assembles instruction buffers for interpreter tests, in the payload forms the
// handlers read.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/image/operand_cell.h"

namespace kv::test {

class CodeBuilder {
 public:
  // {code; double}
  CodeBuilder& Op(int code, double payload = 0) {
    cells.push_back(MakeCell(static_cast<int16_t>(code), payload));
    return *this;
  }
  CodeBuilder& Num(double v) { return Op(op::Number, v); }
  // A push with no operand of its own (modifiers relabel, elements take the top number).
  CodeBuilder& Bare(int code) { return Op(code, UndefinedValue); }
  // {code; int16 w0, int16 w1}
  CodeBuilder& Words(int code, int16_t w0, int16_t w1 = 0) {
    TOperandCell c{};
    c.Tag = static_cast<int16_t>(code);
    c.SetWord(0, w0);
    c.SetWord(1, w1);
    cells.push_back(c);
    return *this;
  }
  // {code; int16 w, int32 d at +2}
  CodeBuilder& WordOffset(int code, int16_t w, int32_t d) {
    TOperandCell c{};
    c.Tag = static_cast<int16_t>(code);
    c.SetWord(0, w);
    c.SetOffset(d);
    cells.push_back(c);
    return *this;
  }
  // {code; int32 d at +0}
  CodeBuilder& Address(int code, int32_t d) {
    TOperandCell c{};
    c.Tag = static_cast<int16_t>(code);
    std::memcpy(c.Payload, &d, sizeof d);
    cells.push_back(c);
    return *this;
  }
  // A string literal: the text and a closing quote in chunks of 8 bytes.
  CodeBuilder& Str(std::string_view text) {
    std::string t(text);
    t += '"';
    for (size_t at = 0; at < t.size(); at += 8) {
      TOperandCell c{};
      c.Tag = op::StringLiteral;
      std::memcpy(c.Payload, t.data() + at, std::min<size_t>(8, t.size() - at));
      cells.push_back(c);
    }
    return *this;
  }
  // Assignment of the top value to variable `code`.
  CodeBuilder& Assign(int code) { return Words(op::Assign, static_cast<int16_t>(code)); }
  CodeBuilder& Jump(int32_t index) { return Address(op::Jump, index); }
  CodeBuilder& If(int32_t index) { return Address(op::If, index); }
  CodeBuilder& End() { return Address(op::End, 0); }
  // The code-block header of a program: version 3, data block size, descriptor table and
  // release list places.
  CodeBuilder& Header(int32_t dataSize = 0, int16_t descriptors = 0, int32_t descriptorAt = 0,
                      int16_t releaseCount = 0, int32_t releaseAt = 0) {
    WordOffset(op::CodeHeader, op::CodeVersion, dataSize);
    WordOffset(op::CodeHeader, descriptors, descriptorAt);
    return WordOffset(op::CodeHeader, releaseCount, releaseAt);
  }

  int32_t Here() const { return static_cast<int32_t>(cells.size()); }
  void PatchAddress(int32_t at, int32_t d) { std::memcpy(cells[at].Payload, &d, sizeof d); }
  int32_t Size() const { return Here(); }
  const TOperandCell* Data() const { return cells.data(); }
  // The cells as a code resource's bytes.
  std::string Bytes() const {
    return std::string(reinterpret_cast<const char*>(cells.data()), cells.size() * 10);
  }

  std::vector<TOperandCell> cells;
};

}  // namespace kv::test
