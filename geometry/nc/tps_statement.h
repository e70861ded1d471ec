#pragma once
// The operands of one TPS statement and the handlers the dispatcher runs (internal to the
// module's files).
#include <cstddef>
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
  kD = 10,
  kN = 11,
  kAxisX = 13,  // LX
  kAxisY = 14,  // LY
  kStep = 29,  // STEP of POCK and ROUG
  kOff = 41,
  kSemicolon = 85,
  kFrameMarker = 92,
  // Module words as operands: 100 + their keyword code.
  kWordGoTo = 101,
  kWordGoOn = 102,
  kWordGoPast = 103,
  kWordOn = 102,  // also CUTS
  kWordSet = 101,  // SET of TURN, MILL and AUTO
  kWordMirror = 106,
  kWordSpace = 107,
  kWordMultAx = 109,
  kWordClearP = 113,
  kWordItalic = 114,
  kWordCutCom = 116,
  kWordSpindl = 122,
  kWordIncr = 130,
  kWordSave = 132,
  kWordCycle = 135,  // PARTNO's options: CYCLE, STARTSUB, REPSTART
  kWordOsetNo = 140,
  kWordLength = 141,
  kWordWide = 142,
  kWordXY = 143,
  kWordXZ = 144,
  kWordYZ = 145,
  kWordOrient = 146,
  kWordSmm = 147,
  kWordRange = 148,
  kWordMmpr = 149,
  kWordRev = 150,
  kWordDwell = 152,
  kWordOvs = 153,
  kWordMultRd = 154,
  kWordDepth = 155,
  kWordFinCut = 156,
  kWordCutAng = 157,
  kWordRgt = 158,
  kWordBoth = 160,
  kWordFr = 161,
  kWordNoEcv = 162,
  kWordCclw = 163,
  kWordOvt = 164,        // POCK
  kWordLineStyle = 164,  // MTEXT
  kWordStartSub = 165,
  kWordRepStart = 168,
  kWordSph = 170,
  kWordOut = 172,
  kWordRoll = 175,
  kWordPock = 176,
  kWordFace = 182,
  kWordHeight = 190,
  kWordInt = 191,
  kWordNoLoop = 192,
  kWordPpFun = 194,
};

// Statement codes (keyword codes; the statement word is 100 + code).
enum : int {
  kCodeGoTo = 1,
  kCodeGoOn = 2,
  kCodeGoPast = 3,
  kCodeGoIn = 4,
  kCodeMtext = 5,
  kCodeThread = 8,
  kCodeTurn = 9,
  kCodeMill = 10,
  kCodeHead = 11,
  kCodeSafPos = 12,
  kCodeSelCtl = 14,
  kCodeLoadTl = 15,
  kCodeCutCom = 16,
  kCodeGoHome = 17,
  kCodeSafPlan = 18,
  kCodeCoolnt = 20,
  kCodeRotabl = 21,
  kCodeSpindl = 22,
  kCodeFedRat = 23,
  kCodeRapid = 24,
  kCodeStop = 25,
  kCodeOpStop = 26,
  kCodeOpSkip = 27,
  kCodeDelay = 28,
  kCodeAbsMove = 29,
  kCodeCapture = 32,
  kCodeIncr = 30,
  kCodePlane = 31,
  kCodeInsrt = 33,
  kCodePprint = 34,
  kCodeCycle = 35,
  kCodeOrigin = 36,
  kCodeFini = 37,
  kCodeFrom = 38,
  kCodePartNo = 39,
  kCodeModuleEnd = 44,
  kCodeStartSub = 65,
  kCodeEndSub = 66,
  kCodeCallSub = 67,
  kCodeRepStart = 68,
  kCodeRepEnd = 69,
  kCodeSphere = 70,
  kCodeRoug = 73,
  kCodeComment = 71,
  kCodeAuto = 74,
  kCodePock = 76,
  kCodeTechStrt = 77,
  kCodeTechEnd = 78,
  kCodeTechCall = 79,
  kCodeDrill = 81,  // 81 ... 90: DRILL, FACE, BRKCHP, TAP, BORE5 ... BORE9, DEEP
  kCodeDeep = 90,
  kCodeTechInfo = 93,
  kCodePpFun = 94,
  kCodePaletta = 95,
  kCodeTie = 96,
  kCodeDrawCld = 97,
  kCodeDrawTool = 98,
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
// Runs tie k of the table as the dispatcher runs a statement of the program, between the
// running statement's own work (its code, operands and per-statement flags are kept); only
// while no error is set.
void TpsRunTie(size_t k);
// FINI: technology mode ended, the FINI record, then the CL file and the CL store closed.
void TpsFini();
// Post-processor statements (tps_post.cpp).
void TpsSelCtl(TTpsStatement& st);
void TpsCutCom(TTpsStatement& st);
void TpsSpindl(TTpsStatement& st);
void TpsFedRat(TTpsStatement& st);
void TpsRapid(TTpsStatement& st);
void TpsPlane(TTpsStatement& st);
void TpsThread(TTpsStatement& st);
void TpsPpFun(TTpsStatement& st);
void TpsPaletta(TTpsStatement& st);
void TpsSubroutine(TTpsStatement& st, int code);  // STARTSUB, ENDSUB, CALLSUB
void TpsRepStart(TTpsStatement& st);
void TpsRepEnd(TTpsStatement& st);
void TpsLoadTl(TTpsStatement& st);
// Technology files (tps_technology.cpp).
void TpsTechStrt(TTpsStatement& st);
void TpsTechEnd();
void TpsTechCall(TTpsStatement& st);
// Cycles, GOIN and SAFPLAN (tps_cycles.cpp).
void TpsDrillCycle(TTpsStatement& st, int code);
void TpsCycle(TTpsStatement& st);
void TpsGoIn(TTpsStatement& st);
void TpsSafPlan(TTpsStatement& st);
// TURN, MILL and AUTO (tps_contour_machining.cpp).
void TpsContourMachining(TTpsStatement& st, int code);
// SET n: the working contour appended to the element file, one entry {K, number}, {first},
// {last}, {0} for each of its contours added to set n of the SETS store (error 1 when the
// store is not started).
void TpsWorkingContourToSet(int32_t setNumber);
// MTEXT (tps_mtext.cpp).
void TpsMtext(TTpsStatement& st);
// ROUG (tps_roug.cpp).
void TpsRoug(TTpsStatement& st);
// POCK (tps_pocket.cpp).
void TpsPocket(TTpsStatement& st);
// DRAWCLD and DRAWTOOL (tps_replay.cpp).
void TpsDrawCld(TTpsStatement& st);
void TpsDrawToolStatement(TTpsStatement& st);

}  // namespace kv::tps
