#pragma once
// Outside programs that tests run to check what the system wrote (converters, readers of
// other formats). Each comes from a Debian package of deps/debian-packages.txt; a missing one
// is a broken install and fails the test, naming the package.
#include <string>
#include <vector>

namespace kv::test {

struct OutsideProgram {
  const char* name;     // looked up along PATH
  const char* package;  // the Debian package that brings it
};

inline constexpr OutsideProgram kEmf2Svg{"emf2svg-conv", "emf2svg"};
inline constexpr OutsideProgram kWmf2Svg{"wmf2svg", "libwmf-bin"};
inline constexpr OutsideProgram kWmf2Gd{"wmf2gd", "libwmf-bin"};
// The program tests make Firebird databases and read them back with it (tools/kvrun).
inline constexpr OutsideProgram kIsql{"isql-fb", "firebird3.0-utils"};
// Prints the DXF drawings the graphics base exports (dxf2pdf).
inline constexpr OutsideProgram kLibreCad{"librecad", "librecad"};

// Runs the program with `args` and waits for it; its exit code, or -1 when it cannot be
// started or did not end normally. A program that cannot be found adds a test failure that
// names its package.
int RunOutsideProgram(const OutsideProgram& program, const std::vector<std::string>& args);

}  // namespace kv::test
