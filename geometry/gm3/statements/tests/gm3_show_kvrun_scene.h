#pragma once
// A SHOW program as a user writes it: a cylinder's grid, a copy of it shown as a net of 4 x 6
// cells, a sphere, a conic and a plane system, shown once in the view they were made in
// (the grid replayed from its recorded projection) and again after the view was turned; the
// program saves the window after each SHOW (SAVEWIND) and prints SHOW's error on it.
#include <string>

#include "platform/bitmap.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::test {

inline constexpr char kShowProgram[] =
    "SYSTEM KGR\r\nGRMODE 1\r\nGRCLS\r\nGROUT 1\r\nWINDOW -20, -15, 20, 15\r\nVECTOR A 30, A 20\r\n"
    "SYSTEM GM3\r\n"
    "P3D 1 = -12, 4, -3\r\nP3D 2 = -12, 4, 4\r\nCYL 1 = P3D 1, P3D 2, 3\r\nSS 1 = CYL 1, M 0.1, STEP 2.5\r\n"
    "MATR 1 = TRANS 20, 0, 0\r\nSS 2 = SS 1, MATR 1\r\n"
    "P3D 3 = 0, -6, 0\r\nSPHERE 1 = P3D 3, 3\r\n"
    "CONIC 1 = P[8, -14], P[12, -8], P[16, -14], 0.5\r\n"
    "PLS 1 = XY\r\n"
    "GRCLS\r\n"
    "SHOW SS 1, SPHERE 1, CONIC 1, PLS 1, 5, NETSS 2, 4, 6\r\n"
    "PRINT \"first: \", ERROR\r\nSAVEWIND \"show1.bmp\"\r\n"
    "GRCLS\r\nVECTOR A 60, A 40\r\n"
    "SHOW SS 1, SPHERE 1, CONIC 1, PLS 1, 5, NETSS 2, 4, 6\r\n"
    "PRINT \"turned: \", ERROR\r\nSAVEWIND \"show2.bmp\"\r\n"
    "GRMODE 2\r\nEND\r\n";

// Runs the program in a folder of its own with `environment` before kvrun; false when the run
// failed or did not save both pictures (`output` says why).
inline bool RunShowProgram(const std::string& kvrun, const std::string& environment, platform::TBitmap& first,
                           platform::TBitmap& turned, std::string& output) {
  TempDir work;
  WriteFileBytes(work / "show.kav", kShowProgram);
  int code = -1;
  output = CommandOutput(environment + " " + kvrun + " " + (work / "show.kav").string() + " </dev/null", code);
  return code == 0 && first.LoadFromFile((work / "show1.bmp").string()) &&
         turned.LoadFromFile((work / "show2.bmp").string());
}

}  // namespace kv::test
