#pragma once
// What GM3's handlers read besides the statement's cells (which they read through the
// statement's TStatementArgs, Gm3.Args): the codes of the words they meet, object numbers,
// and the objects that references name.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "geometry/gm3/gm3_records.h"
#include "geometry/gm3/gm3_vectors.h"
#include "geometry/gm3/gm3_state.h"
#include "runtime/vm/statement_args.h"

namespace kv {

// Core words under their own codes, the module's words as 100 + their keyword code.
namespace gm3word {
inline constexpr int16_t X = 5, Y = 6, A = 7, M = 8, R = 9, N = 11, K = 12, Z = 15, Step = 29, Off = 41,
                         Semicolon = 85;
inline constexpr int16_t CC = 101, Rot = 103, Trans = 104, Contr = 105, Matr = 106, Parall = 107,
                         Radial = 108, Normal = 109, Perpen = 110, Connec = 111, Bases = 112, Drives = 113,
                         Rounding = 121, PL = 122, SS = 123, Profile = 136, Symmetry = 138, Projec = 139,
                         Spline = 140, Fillet = 142, XY = 143, Tang = 144, XZ = 144, YZ = 145, PLS = 151,
                         P3D = 157, Rgt = 158, L3D = 171, Shade = 174;
// Words of the module's statements besides CC, MATR, PL and PLS.
inline constexpr int16_t Info = 118, Show = 120, Slide = 179, Perspect = 186;
inline constexpr int16_t Cuts = 102, Op114 = 114, Slice = 115, Mark = 117, Cutf = 135, Tobase = 141, Regular = 145,
                         Tobase3d = 146, Listcurv = 147, Surfarea = 148, Inters = 149, Addup = 150, CSS = 152,
                         Export = 153, Import = 154, Conic = 156, Pnt = 158, Op159 = 159, Crv = 160, Kont = 161,
                         Numbr = 162, X3D = 163, Y3D = 164, Z3D = 165, Cyl = 167, Cn = 168, Hsp = 169, Tor = 170,
                         Dist = 172, Hide = 173, As = 175, Cros = 176, Sphere = 177, Solid = 178, SaveGm = 180,
                         LoadGm = 181, Volume = 182, Inerc = 183, Centre = 184, Area = 185, Quasiequ = 187;
// DRAW3D of the graphics module after TOBASE (code 53, as EXPORT of this module).
inline constexpr int16_t DrawWord = 153;
inline constexpr int16_t FirstVariable = 1501;
}  // namespace gm3word

// The number in cell i rounded to a whole number, halves away from zero, held within
// +-2e9 (an object number, a count).
inline int32_t Gm3RoundedAt(int i) {
  const double v = Gm3.Args.NumberAt(i);
  return std::fabs(v) < 2e9 ? static_cast<int32_t>(std::lround(v)) : (v < 0 ? -2000000000 : 2000000000);
}

// An object of the kind stored under `number` (1 up to the kind's count).
bool Gm3ObjectExists(int32_t kind, int32_t number);
// The matrix under `number` when it exists and is affine (m[3][3] exactly 1).
bool Gm3ReadAffineMatrix(int32_t number, TMat4& m);
bool Gm3ReadPoint(int32_t number, TGm3Vec3& p);
bool Gm3ReadLine(int32_t number, TGm3Line& line);
bool Gm3ReadPlane(int32_t number, TGm3Plane& plane);

}  // namespace kv
