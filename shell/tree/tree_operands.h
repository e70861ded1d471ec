#pragma once
// Reading the TREE module's operands off the bus, left to right. Every reader sets the
// module's error and gives a neutral result when the operand is missing or of the wrong kind;
// once an error is set the statement calls no tree operation.
#include <cstdint>
#include <string>

#include "core/heap_string.h"
#include "runtime/vm/statement_args.h"

namespace kv {

class TKvTree;

// A value operand: Type is a tree data type; Data points at the value in that type's form.
struct TTreeValue {
  int32_t Type = 0;
  double Real = 0;
  int32_t Int = 0;
  PHeapStr Str = nullptr;  // the cell's own string (not owned here)
  void* Record = nullptr;
  const void* Data() const;
};

struct TTreeOperands : TStatementArgs {
  // The statement on the bus: the word, the function-form marker, the operands and the closing
  // module-call cell.
  TTreeOperands();

  // Operands in the statement (the function-form marker is none).
  int Operands() const { return Count - Word - 1; }
  int Next() const { return Pos; }
  int16_t NextTag() const { return Tag(); }
  bool NextIsNumber() const { return AtNumber(); }

  // Rounded halves to even.
  int32_t Number();
  double Real();
  // Read only when the statement has at least one operand; -1 otherwise.
  int32_t OptionalNumber();
  std::string String();
  TTreeValue Value(const TKvTree* tree);
  // An option cell's code; -1 when the next cell is none.
  int32_t Option();
  // Skips one cell.
  void Skip() { ++Pos; }

 private:
  bool Have();
};

}  // namespace kv
