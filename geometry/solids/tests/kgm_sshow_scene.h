#pragma once
// A KGM program as a user writes it: a box and a plate with a hole extruded from contours,
// shown by SSHOW in the 3-D view; the program saves the window (SAVEWIND) at its end.
#include <string>

#include "platform/bitmap.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::test {

inline constexpr char kSshowProgram[] =
    "SYSTEM KGR\r\nGRMODE 1\r\nGRCLS\r\nGROUT 1\r\nWINDOW -30, -22.5, 30, 22.5\r\n"
    "SYSTEM GPS\r\n"
    "K1 = P[0, 0], P[10, 0], P[10, 10], P[0, 10], P[0, 0]\r\n"
    "K2 = P[-20, -5], P[-5, -5], P[-5, 8], P[-20, 8], P[-20, -5]\r\n"
    "K3 = P[-15, 0], P[-10, 0], P[-10, 4], P[-15, 4], P[-15, 0]\r\n"
    "SYSTEM GM3\r\nSYSTEM KGM\r\n"
    "P3D 1 = 0, 0, 0\r\nP3D 2 = 0, 0, 6\r\nP3D 3 = 0, 0, 2\r\n"
    "SOL 1 = P3D 1, P3D 2, K1\r\nSOL 2 = P3D 1, P3D 3, K2, K3\r\n"
    "SSHOW SOL 1, SOL 2\r\n"
    "SAVEWIND \"kgm.bmp\"\r\nGRMODE 2\r\nEND\r\n";

// Runs the program in a folder of its own with `environment` before kvrun; false when the run
// failed or saved no picture (`output` says why).
inline bool RunSshowProgram(const std::string& kvrun, const std::string& environment, platform::TBitmap& picture,
                            std::string& output) {
  TempDir work;
  WriteFileBytes(work / "kgm.kav", kSshowProgram);
  int code = -1;
  output = CommandOutput("cd " + work.path().string() + " && " + environment + " " + kvrun + " kgm.kav </dev/null",
                         code);
  return code == 0 && picture.LoadFromFile((work / "kgm.bmp").string());
}

}  // namespace kv::test
