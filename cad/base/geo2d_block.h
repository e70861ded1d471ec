#pragma once
// The editor's 2-D geometric processor: the parameter block one definition is evaluated in.
//
// The definition interpreter fills the block (class, operation, pattern, number, the operand
// lists in written order), Geo2dCoreRun leaves the result in RX, RY, RV (or contour records in
// the element store, range in K1) and an error code in Error. Lists are 0-based here: X[0] is
// the first x value ("X1"). The routines also use the operand and result fields as scratch;
// only the results an operation names are meaningful after a call.
//
// Errors only ever get set by the processor: the interpreter clears Error (and sets Side to 1)
// before every evaluation, and an inner step that fails leaves its code for the caller.
#include <cstdint>

namespace kv::cad {

// Operand kinds on the stack and classes of defined elements; negative kinds on the stack
// mark an operand written with a minus sign.
enum Geo2dKind : int16_t {
  kGeo2dPoint = 1,
  kGeo2dLine = 2,
  kGeo2dCircle = 3,
  kGeo2dCoord = 4,
  kGeo2dX = 5,
  kGeo2dY = 6,
  kGeo2dA = 7,
  kGeo2dM = 8,
  kGeo2dR = 9,
  kGeo2dD = 10,
  kGeo2dN = 11,
  kGeo2dContour = 12,
};

// Error codes of the block (the interpreter's own: 1, 3, 99, 102, 255).
enum Geo2dErrorCode : int16_t {
  kGeo2dOk = 0,
  kGeo2dUndefined = 1,           // interpreter: a reference to an undefined element
  kGeo2dTooMany = 3,             // interpreter: too many operands; the stack is full
  kGeo2dParallel = 4,
  kGeo2dLineMissesCircle = 5,    // also: too many entries in the travel computation
  kGeo2dPointOffLine = 6,        // a line misses a circle of radius 0
  kGeo2dNoSolution = 7,
  kGeo2dCirclesApart = 8,
  kGeo2dConcentric = 9,
  kGeo2dBadPattern = 10,
  kGeo2dAxisParallel = 11,
  kGeo2dNotOnLine = 12,
  kGeo2dBadOperation = 13,
  kGeo2dNotParallel = 14,
  kGeo2dFilletKinds = 15,
  kGeo2dChainKind = 17,
  kGeo2dNotOnCircle = 19,
  kGeo2dStartOrOffset = 20,
  kGeo2dDegenerate = 21,
  kGeo2dCheckFailed = 22,
  kGeo2dCoincident = 23,
  kGeo2dInvalid = 24,
  kGeo2dFewCrossings = 26,
  kGeo2dNotArc = 27,
  kGeo2dNotLine = 28,
  kGeo2dBeyondContour = 29,
  kGeo2dNoContact = 30,
  kGeo2dContoursCoincide = 31,
  kGeo2dZeroNormal = 32,
  kGeo2dNotOnContour = 33,
  kGeo2dNotPositive = 34,
  kGeo2dFilletOutside = 99,      // a fillet's tangent point outside its element: retry with -R
  kGeo2dProcessorFailed = 102,   // interpreter
};

struct TGeo2dCoreBlock {
  int16_t Class = 0;
  int16_t Pattern = 0;
  int16_t Side = 1;
  int32_t Number = 0;
  int32_t Operation = 0;
  double X[3] = {};
  double Y[3] = {};
  double A[3] = {};  // radians
  double R[3] = {};
  double RX = 0, RY = 0, RV = 0;
  double L[3][3] = {};   // A, B, C of the lines in operand order
  int32_t K[2][3] = {};  // signed contour number, first record, last record
  int32_t N[2] = {};
  double M = 0;
  int16_t Error = 0;
};

extern TGeo2dCoreBlock Geo2dCoreBlock;

// Result lines get canonical orientation while on (the program debugger switches it off).
extern bool Geo2dNormaliseLines;

// Sets the block's error and returns false, for `return Fail(code);` in the routines.
inline bool Geo2dFail(int16_t code) {
  Geo2dCoreBlock.Error = code;
  return false;
}

// cos and sin of an angle with values beyond 0.999999 snapped to +-1, so that axis-parallel
// results are exact.
void Geo2dAxisSinCos(double angle, double& c, double& s);

}  // namespace kv::cad
