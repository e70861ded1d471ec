#pragma once
// The operands of one KDB statement (internal to the module's files).
#include <cstdint>
#include <string>

#include "data/kdb/kdb_access.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_args.h"

namespace kv::kdb {

enum : int16_t {
  kAnd = 23,
  kOr = 24,
  kNotLike = 77,
  kLess = 80,
  kGreater = 81,
  kNotEqual = 82,
  kGreaterEqual = 83,
  kLessEqual = 84,
  kSemicolon = 85,
  kWordTable = 101,
  kWordStruct = 102,
  kWordWhere = 104,
  kWordSorted = 105,
  kWordRecNo = 108,
  kWordNot = 119,
  kWordBase = 130,
  kWordChannel = 135,
  kWordLike = 176,
};

struct TKdbStatement : TStatementArgs {
  bool HasResult = false;
  void ReturnNumber(double v);
  void ReturnText(const std::string& text);
};

// The condition after WHERE and the sort list after SORTED; false after an error.
bool KdbBuildCondition(TKdbStatement& st, TKdbAccess& access, TCondition& condition);

TKdbAccess* KdbAccess();

}  // namespace kv::kdb
