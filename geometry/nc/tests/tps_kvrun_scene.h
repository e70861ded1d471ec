#pragma once
// A pocket with an island and the boundary milled round with quarter-circle leads, as a user
// writes it: kvrun runs the program, its window draws the contours in plan and the tool path
// in the 3-D view seen along z, the program saves the window (SAVEWIND) and waits for a key.
#include <string>

#include "platform/bitmap.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::test {

inline constexpr char kPocketProgram[] =
    "SYSTEM KGR\r\nGRMODE 1\r\nGRCLS\r\nGROUT 1\r\nWINDOW -40, -120, 140, 60\r\nVECTOR 0, 0, 1\r\n"
    "SYSTEM GPS\r\n"
    "K1 = P[0, 0], P[100, 0], P[100, 50], P[0, 50], P[0, 0]\r\n"
    "K2 = P[40, 15], P[40, 35], P[60, 35], P[60, 15], P[40, 15]\r\n"
    "SYSTEM TPS\r\n"
    "LOADTL N 1, D 10\r\nFROM -20, -20, 20\r\n"
    "POCK K1, K2, STEP 8, Z 10, Z 5, FR 100, FR 50\r\n"
    "MILL R 5, K1, R 5\r\n"
    "SAVEWIND \"pock.bmp\"\r\nGRMODE 2\r\nEND\r\n";

// Runs the program in a folder of its own with `environment` before kvrun; false when the run
// failed or saved no picture (`output` says why).
inline bool RunPocketProgram(const std::string& kvrun, const std::string& environment, platform::TBitmap& picture,
                             std::string& output) {
  TempDir work;
  WriteFileBytes(work / "pock.kav", kPocketProgram);
  int code = -1;
  output = CommandOutput(environment + " " + kvrun + " " + (work / "pock.kav").string() + " </dev/null", code);
  return code == 0 && picture.LoadFromFile((work / "pock.bmp").string());
}

}  // namespace kv::test
