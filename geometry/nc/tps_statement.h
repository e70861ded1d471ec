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
  kZ = 15,
  kA = 7,
  kM = 8,
  kR = 9,
  kN = 11,
  kAxisX = 13,  // LX
  kAxisY = 14,  // LY
  kOff = 41,
  kSemicolon = 85,
  kFrameMarker = 92,
  // Module words as operands: 100 + their keyword code.
  kWordGoTo = 101,
  kWordGoOn = 102,
  kWordGoPast = 103,
  kWordMultAx = 109,
  kWordSpindl = 122,
  kWordIncr = 130,
  kWordXY = 143,
  kWordXZ = 144,
  kWordYZ = 145,
  kWordRev = 150,
  kWordOvs = 153,
  kWordBoth = 160,
  kWordFr = 161,
  kWordCclw = 163,
  kWordSph = 170,
  kWordOut = 172,
  kWordPpFun = 194,
};

// Statement codes (keyword codes; the statement word is 100 + code).
enum : int {
  kCodeGoTo = 1,
  kCodeGoOn = 2,
  kCodeGoPast = 3,
  kCodeHead = 11,
  kCodeSafPos = 12,
  kCodeGoHome = 17,
  kCodeCoolnt = 20,
  kCodeRotabl = 21,
  kCodeStop = 25,
  kCodeOpStop = 26,
  kCodeOpSkip = 27,
  kCodeDelay = 28,
  kCodeAbsMove = 29,
  kCodeCapture = 32,
  kCodeIncr = 30,
  kCodeInsrt = 33,
  kCodePprint = 34,
  kCodeOrigin = 36,
  kCodeFini = 37,
  kCodeFrom = 38,
  kCodePartNo = 39,
  kCodeModuleEnd = 44,
  kCodeSphere = 70,
  kCodeComment = 71,
  kCodeTechInfo = 93,
  kCodeTie = 96,
};

struct TTpsStatement : TStatementArgs {};

void TpsTechInfo(TTpsStatement& st);
// Positions and machine words.
void TpsFrom(TTpsStatement& st);
void TpsOrigin(TTpsStatement& st);
void TpsSafPos(TTpsStatement& st);
void TpsGoHome(TTpsStatement& st);
void TpsSphereEntry(TTpsStatement& st);
void TpsHead(TTpsStatement& st);
void TpsCoolnt(TTpsStatement& st);
void TpsRotabl(TTpsStatement& st);
void TpsStopWord(TTpsStatement& st, int code);  // STOP, OPSTOP
void TpsOpSkip(TTpsStatement& st);
void TpsDelay(TTpsStatement& st);
// GOTO, GOON and GOPAST.
void TpsGoTo(TTpsStatement& st, int code);
void TpsTie(TTpsStatement& st);
// FINI: the FINI record, then the CL file and the CL store closed.
void TpsFini();

}  // namespace kv::tps
