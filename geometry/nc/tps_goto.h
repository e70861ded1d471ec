#pragma once
// What GOTO, GOON and GOPAST read from their operands, shared by the point, line and circle
// variants (tps_goto.cpp) and the contour variants (tps_goto_contour.cpp).
#include <cstdint>

namespace kv::tps {

// A contour operand: its element records and whether it is machined reversed (-K).
struct TGoContour {
  int32_t First = 0, Last = 0;
  bool Reversed = false;
};

struct TGoOperands {
  int Code = 0;
  double Allowance = 0, Feed = 0, M = 0, Alpha = 0, TargetZ = 0;
  int Side = 1, Number = 1, Modifier = 0, CircleSign = 1;
  int Lines = 0, Circles = 0, Contours = 0;
  TGoContour K[2];  // in operand order
  bool MultiAxis = false, AxisGiven = false, LimitGiven = false;
  double Axis[3] = {0, 0, 1};
};

// The check line Lk or circle Kk drawn while the trace is on.
void TpsDrawCheckLine(int k);
void TpsDrawCheckCircle(int k);
// The zero-length move that an axis or limit modifier asks for.
void TpsModifierMove(const TGoOperands& o);

// Contour variants 8, 81, 82, 83 and 87: the target into P2 (and the arc flag for 83); the
// caller writes the move. False with the error set.
bool TpsContourTarget(const TGoOperands& o, int statement, double rt, bool& arc);
// Contour variants 18, 28, 38, 48, 84 and 88: the tool driven along the contour, moves
// written here. False with the error set (then nothing is written).
bool TpsDriveAlongContour(const TGoOperands& o, int statement, double rt);
// Whether the code is one of the variants that drive along a contour.
bool TpsIsContourDrive(int code);
bool TpsIsContourTarget(int code);

}  // namespace kv::tps
