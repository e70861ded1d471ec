#pragma once
// The geometric processor's registers: the operands and the result of the construction in
// progress. One set for the whole run-time, zero when the library is loaded (GpsPositiv 1),
// kept across statements and programs; every statement's classification fills what it needs
// and handlers read only the slots the variant code counts.
//
// Slots count from 1 as the operands do (GpsX[1] is the first point's x); slot 0 is unused.
// Lines are in normal form A*x + B*y + C = 0, A^2 + B^2 = 1, the normal (A, B) to the left of
// the direction (B, -A); A*x + B*y + C is then the signed distance of a point, positive on
// the left. Radii are signed: the sign is the circle's direction of travel. Angles are
// radians here and degrees in programs.
//
// The operations report failures only through the run-time error byte (ErrorByte) and never
// clear it: a caller that tests an operation's failure knows the byte to be 0 beforehand.
#include <cstdint>

#include "runtime/io/gps_file.h"
#include "runtime/vm/statement_args.h"
#include "runtime/vm/variables.h"

namespace kv {

inline constexpr int kGpsSlots = 3;

struct TGpsLine {
  double A, B, C;
};

// A contour operand: its signed number (negative: taken in reverse) and its first and last
// element record.
struct TGpsContourRef {
  int32_t Number, First, Last;
};

// Segment and arc variables. While one is an operand (GpsSegmentArg, GpsArcArg) its defined
// byte holds the operand's own-direction flag instead: 1 plain, 0 negated.
//   TGpsSegment, 33 bytes: start x, start y, end x, end y, defined byte
//   TGpsArc, 41 bytes: centre x, centre y, start x, start y, sweep (radians, positive
//                     counter-clockwise), defined byte
using TGpsSegment = TTwoPointElement;
using TGpsArc = TFiveValueElement;
static_assert(sizeof(TGpsSegment) == 33 && sizeof(TGpsArc) == 41);

extern double GpsX[kGpsSlots + 1];
extern double GpsY[kGpsSlots + 1];
extern double GpsA[kGpsSlots + 1];
extern double GpsR[kGpsSlots + 1];
extern double GpsRes[kGpsSlots + 1];
extern TGpsLine GpsLine[kGpsSlots + 1];
extern TGpsContourRef GpsK[3];
extern int32_t GpsN;  // the wanted solution; -1: all
extern double GpsM;   // held as a 6-byte real
extern TGpsElement GpsElemBuf;
extern TGpsElement GpsElemBuf2;
extern int32_t GpsSide;     // +1 or -1: picks one of two solutions; +1 at every statement
extern uint8_t GpsPositiv;  // 1: lines get the canonical orientation (POSITIV)
extern int32_t GpsVariantCode;
// The statement's operands: Pos the first one (handlers that read operands themselves move
// it), Count the last.
extern TStatementArgs GpsArgs;

// The statement being run, its operand kinds in order as decimal digits (999: two N given),
// the variable number of the last point operand (0: none) and the segment and arc operands.
extern int32_t GpsStatementCode;
extern int32_t GpsOrderCode;
extern int32_t GpsPointNumber;
extern TGpsSegment GpsSegmentArg[3];
extern TGpsArc GpsArcArg[3];

// How many values the classification stored in each register family.
struct TGpsCounts {
  int32_t X = 0, Y = 0, A = 0, R = 0, Lines = 0, K = 0, Segments = 0, Arcs = 0;
  bool M = false, N = false, Ang = false, Trim = false;
};
extern TGpsCounts GpsCount;

}  // namespace kv
