#pragma once
// Three squares side by side drawn into an old base by a program run with kvrun, and the keys
// with which a user opening it in kavrocad hatches the first, pattern-hatches the second and
// fills the third: for each, "Определить границы штриховки", a click on each of its four
// sides, the create button and Enter.
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/x_screen.h"

namespace kv::cad::test {

inline bool MakeSquaresBase(const std::filesystem::path& dir, const std::filesystem::path& dog) {
  std::string program = "SYSTEM KGR\nSYSTEM GPS\nSYSTEM VEZ\nNEWBASE \"" + dog.string() + "\"\n";
  for (int k = 0; k < 3; ++k) {
    const std::string x0 = std::to_string(60 * k), x1 = std::to_string(60 * k + 40);
    program += "cut p[x(" + x0 + "), y(0)], p[x(" + x1 + "), y(0)]\n";
    program += "cut p[x(" + x1 + "), y(0)], p[x(" + x1 + "), y(40)]\n";
    program += "cut p[x(" + x1 + "), y(40)], p[x(" + x0 + "), y(40)]\n";
    program += "cut p[x(" + x0 + "), y(40)], p[x(" + x0 + "), y(0)]\n";
  }
  program += "END\n";
  kv::test::WriteFileBytes(dir / "squares.kav", program);
  return kv::test::RunToEnd({KV_KVRUN, (dir / "squares.kav").string()}) == 0 && std::filesystem::exists(dog);
}

// The view shows the squares 0..160 x 0..40 fitted: 5.55 pixels a unit, x 0 at pixel 45 and
// y 0 at pixel 399 of the view.
inline std::string HatchKeys() {
  const char* buttons[3] = {"Штриховать", "Штриховать по маске", "Залить"};
  std::string keys;
  for (int k = 0; k < 3; ++k) {
    const int dx = 333 * k + (k == 2 ? 1 : 0);
    keys += "{Press Определить границы штриховки}";
    keys += "{Click " + std::to_string(156 + dx) + " 399}{Click " + std::to_string(267 + dx) + " 288}";
    keys += "{Click " + std::to_string(156 + dx) + " 178}{Click " + std::to_string(45 + dx) + " 288}";
    keys += std::string("{Press ") + buttons[k] + "}{Press Подтверждение (Enter)}";
  }
  return keys;
}

// Where the squares stand in the main window's picture.
inline constexpr int kSquaresLeft = 230, kSquaresTop = 260, kSquaresWidth = 920, kSquaresHeight = 250;

}  // namespace kv::cad::test
