#pragma once
// A GM3 program as a user writes it: a RADIAL curve about a circle, its copy turned about x and
// lifted, and a polyline taken as points, drawn in the 3-D view as they are made; the program
// saves the window (SAVEWIND) and waits for a key at its end.
#include <string>

#include "platform/bitmap.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::test {

inline constexpr char kCurvesProgram[] =
    "SYSTEM KGR\r\nGRMODE 1\r\nGRCLS\r\nGROUT 1\r\nWINDOW -20, -15, 20, 15\r\n"
    "SYSTEM GPS\r\n"
    "K4 = P[10, 0], C[0, 0, 10], P[10, 0]\r\nK5 = P[2, 0], P[2, 3]\r\nK6 = P[0, 0], P[1, 0]\r\n"
    "K7 = P[-12, -12], P[12, -12], P[12, 12]\r\n"
    "SYSTEM GM3\r\n"
    "CC 5 = K4\r\nCC 6 = K5\r\nCC 7 = K6\r\n"
    "CC 8 = RADIAL, BASES = CC 5, DRIVES = CC 6, PROFILE = CC 7, STEP 0.05\r\n"
    "MATR 1 = ROT X A 90, TRANS 0, 0, 5\r\nCC 9 = CC 8, MATR 1\r\n"
    "CC 10 = K7\r\nCC 11 = CC 10, M 0.1\r\n"
    "SAVEWIND \"gm3.bmp\"\r\nGRMODE 2\r\nEND\r\n";

// Runs the program in a folder of its own with `environment` before kvrun; false when the run
// failed or saved no picture (`output` says why).
inline bool RunCurvesProgram(const std::string& kvrun, const std::string& environment, platform::TBitmap& picture,
                             std::string& output) {
  TempDir work;
  WriteFileBytes(work / "gm3.kav", kCurvesProgram);
  int code = -1;
  output = CommandOutput(environment + " " + kvrun + " " + (work / "gm3.kav").string() + " </dev/null", code);
  return code == 0 && picture.LoadFromFile((work / "gm3.bmp").string());
}

}  // namespace kv::test
