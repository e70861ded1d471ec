#pragma once
// The operands of one module statement as its handlers read them: a cursor over the bus cells
// Word+1 .. Count (the statement word at Word, see module_table.h for the dispatch protocol).
// Operands are read in order from Pos, or by their cell (the ...At forms).
// Every statement module reads its operands through it, so the rules a damaged bus needs
// (a string where a number stands, a cell past the bus) are kept here once.
//
// The forms that take an error number end the statement with it when the operand is not
// there: they throw TStatementError, which the module's dispatcher turns into its error.
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/vm/operand_bus.h"

namespace kv {

// Ends a module statement with the module's error `Number`.
struct TStatementError {
  int Number;
};
[[noreturn]] inline void FailStatement(int number) { throw TStatementError{number}; }

// A whole number inside lo..hi as it is; false for any other (RoundedIn may still take it).
inline bool WholeIn(double v, int64_t lo, int64_t hi, int64_t& out) {
  if (!(v >= static_cast<double>(lo) && v <= static_cast<double>(hi))) return false;
  const int64_t whole = static_cast<int64_t>(v);
  if (static_cast<double>(whole) != v) return false;
  out = whole;
  return true;
}

// A number rounded to the nearest integer, halves to even, inside lo..hi; false otherwise.
inline bool RoundedIn(double v, int64_t lo, int64_t hi, int64_t& out) {
  // A whole number inside needs no rounding (the usual case: counters and literals).
  if (WholeIn(v, lo, hi, out)) return true;
  if (!std::isfinite(v) || v < static_cast<double>(lo) - 1 || v > static_cast<double>(hi) + 1) return false;
  const double r = std::nearbyint(v);  // the default rounding mode: halves to even
  if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) return false;
  out = static_cast<int64_t>(r);
  return true;
}

// The number a word cell carries, or (a word without one; the statement word also when it
// carries 0 and a number follows) the number in cell `pos`, which is then passed; false when
// neither is there.
inline bool WordNumber(int wordCell, bool statementWord, int& pos, int end, double& v) {
  const TOperandCell& w = OperandBus.Cells[wordCell];
  const bool numberNext = pos <= end && BusCellIsNumber(pos);
  // A compiled statement word carries 0 and has its number in the next cell; no statement
  // takes 0 as its own number.
  if (w.HasOperand() && !(statementWord && w.Number() == 0 && numberNext)) {
    v = w.Number();
    return true;
  }
  if (!numberNext) return false;
  v = OperandBus.Cells[pos++].Number();
  return true;
}

// Whether a cell from..to holds a string: value cells a statement reads or writes as numbers,
// where a damaged program may have put one.
bool StringAmong(int from, int to);

// The string of bus cell i taken out and freed there (the cell holds none after, its tag
// stays). The caller has seen that it is one.
std::string TakeStringAt(int i);
// The same without the text: the string of cell i freed.
void FreeStringAt(int i);

struct TStatementArgs {
  int Word = 0;  // the statement word's cell
  int Pos = 0;   // the next operand
  int Count = 0;  // the last operand's cell

  TStatementArgs() = default;
  TStatementArgs(int word, int count) : Word(word), Pos(word + 1), Count(count) {}
  // The statement being dispatched: ArgBase .. ArgEnd of the bus, the end kept below the
  // bus's last cell.
  static TStatementArgs Dispatched();

  // The first operand's cell, and how many operands the statement has.
  int First() const { return Word + 1; }
  int Operands() const { return Count - Word; }
  TOperandCell& Cell(int i) const { return OperandBus.Cells[i]; }
  bool Has() const { return Pos <= Count; }
  bool AtEnd() const { return Pos > Count; }
  // The tag of the next operand; 0 at the end.
  int16_t Tag() const { return Has() ? Cell(Pos).Tag : int16_t{0}; }
  bool AtTag(int16_t t) const { return Has() && Cell(Pos).Tag == t; }
  bool AtNumber() const { return Has() && BusCellIsNumber(Pos); }
  bool AtString() const { return Has() && BusCellIsString(Pos); }

  // The operand in cell i.
  bool HasAt(int i) const { return i <= Count; }
  bool IsNumberAt(int i) const { return HasAt(i) && BusCellIsNumber(i); }
  bool IsStringAt(int i) const { return HasAt(i) && BusCellIsString(i); }
  bool IsTagAt(int i, int16_t t) const { return HasAt(i) && Cell(i).Tag == t; }
  // A variable the statement may write a number or a text into.
  bool IsNumberVariableAt(int i) const { return HasAt(i) && Cell(i).Tag >= tag::LastErrorNumber && BusCellIsNumber(i); }
  bool IsStringVariableAt(int i) const { return HasAt(i) && tag::IsStringVariable(Cell(i).Tag); }
  // The tag of cell i; 0 past the end.
  int16_t TagAt(int i) const { return HasAt(i) ? Cell(i).Tag : int16_t{0}; }
  double NumberAt(int i) const { return Cell(i).Number(); }
  // The tag of cell i without its sign (a reversed element, a word in function form); 0 past
  // the end.
  int KindAt(int i) const { return HasAt(i) ? std::abs(Cell(i).Tag) : 0; }
  // The text of the string in cell i, the cell keeping it ("" for none).
  std::string TextAt(int i) const;
  std::string TakeStringAt(int i) const { return kv::TakeStringAt(i); }

  // Results written back: the variable operand in cell i given a number, or a text (a string
  // variable or a typed string field; a cell of any other kind is left as it is).
  void StoreNumberAt(int i, double value) const;
  void StoreStringAt(int i, std::string_view text) const;

  // An option word: true, passing it, when the next operand is `word`.
  bool TakeWord(int16_t word);
  // The next operand as a number (error `notNumber` when it is none).
  double Number(int notNumber);
  // The next number rounded to an integer inside lo..hi (error `err` otherwise).
  int64_t Int(int64_t lo, int64_t hi, int err);
  // The next operand's text, its cell keeping the string (error `notString` when it is none).
  std::string Text(int notString);
  // TakeStringAt(Pos); Pos moves on.
  std::string TakeString() { return TakeStringAt(Pos++); }
  // The number a word cell carries; a word without one (the statement word also when it
  // carries 0 and a number follows) takes the number that follows it, which is passed.
  // Error `notNumber` when neither is there.
  double WordValue(int wordCell, int notNumber);
};

}  // namespace kv
