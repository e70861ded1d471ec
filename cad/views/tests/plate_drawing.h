#pragma once
// The plate the editor's user-level tests open: a 100 x 60 rectangle with a hole of radius 20
// at its middle, drawn by a program that kvrun runs into the old base `dog`. `more` holds
// statements run after it (other segments, more elements). The test program names kvrun as
// KV_KVRUN.
#include <filesystem>
#include <string>

#include "platform/process.h"
#include "tests/support/temp_dir.h"

namespace kv::test {

// kvrun's exit code, -1 when it did not start.
inline int DrawPlate(const std::filesystem::path& dog, const std::string& more = "") {
  const std::filesystem::path program = dog.parent_path() / "plate.kav";
  WriteFileBytes(program, "SYSTEM KGR\nSYSTEM GPS\nSYSTEM VEZ\nNEWBASE \"" + dog.string() +
                              "\"\n"
                              "cut p[x(0), y(0)], p[x(100), y(0)]\n"
                              "cut p[x(100), y(0)], p[x(100), y(60)]\n"
                              "cut p[x(100), y(60)], p[x(0), y(60)]\n"
                              "cut p[x(0), y(60)], p[x(0), y(0)]\n"
                              "crk p[x(50), y(30)], 20\n" +
                              more + "END\n");
  const int64_t pid = platform::StartProcess({KV_KVRUN, program.string()});
  return pid > 0 ? platform::WaitProcess(pid, 100, {}) : -1;
}

}  // namespace kv::test
