#pragma once
// The operands of one TPS statement and the handlers the dispatcher runs (internal to the
// module's files).
#include <cstdint>

#include "runtime/vm/statement_args.h"

namespace kv::tps {

// Tags of the operands TPS statements read.
enum : int16_t {
  kPoint = 1,
  kLine = 2,
  kCircle = 3,
  kContour = 12,
  kX = 5,
  kY = 6,
  kSemicolon = 85,
  kFrameMarker = 92,
};

// Statement codes (keyword codes; the statement word is 100 + code).
enum : int {
  kCodeAbsMove = 29,
  kCodeIncr = 30,
  kCodeInsrt = 33,
  kCodePprint = 34,
  kCodeFini = 37,
  kCodePartNo = 39,
  kCodeModuleEnd = 44,
  kCodeComment = 71,
  kCodeTechInfo = 93,
  kCodeTie = 96,
};

struct TTpsStatement : TStatementArgs {};

void TpsTechInfo(TTpsStatement& st);
void TpsTie(TTpsStatement& st);
// FINI: the FINI record, then the CL file and the CL store closed.
void TpsFini();

}  // namespace kv::tps
