// The geometry a draughtsman draws with the mouse, as a new user: a circle through three points
// and a closed contour through four free points, each saved, the editor quit and started again
// and the project opened: the same drawing, a program the translator takes.
#include "cad/views/tests/journey/journey_fixture.h"

namespace kv::cad {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

bool Holds(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Three points put with the point tool, then the circle tool (its centre button up) picks them.
TEST_F(Journey, ACircleThroughThreePointsSavedAndOpenedAgain) {
  Start();
  ClickAt(kGeometryTabX, kGeometryTabY);
  const int points[3][2] = {{450, 250}, {750, 300}, {600, 500}};
  ClickAt(kPointToolX, kPointToolY);
  for (const auto& p : points) ClickAt(p[0], p[1]);
  Press("Escape");
  ClickAt(kCircleToolX, kCircleToolY);
  for (const auto& p : points) ClickAt(p[0], p[1]);
  Press("Escape");
  const platform::TBitmap drawn = Screen("circle");
  EXPECT_GT(Drawn(drawn, static_cast<platform::TColor>(-1)), 600) << "no circle drawn by the three clicks";
  const std::vector<std::string> program = SaveQuitAndReopen(tmp / "circle3.sgb", drawn);
  EXPECT_TRUE(Holds(program, "C11=P11,P12,P13")) << Joined(program);
  EXPECT_TRUE(Holds(program, "Crk C11")) << Joined(program);
  EXPECT_EQ(TranslationErrors(program), "");
}

TEST_F(Journey, AClosedContourThroughFourPointsSavedAndOpenedAgain) {
  Start();
  ClickAt(kGeometryTabX, kGeometryTabY);
  ClickAt(kFreePointsX, kFreePointsY);
  ClickAt(kContourByPointsX, kContourByPointsY);
  ClickAt(400, 200);
  ClickAt(800, 200);
  ClickAt(800, 480);
  ClickAt(400, 480);
  Screen("four-points");
  ClickAt(kCloseContourX, kCloseContourY);
  Press("Escape");
  const platform::TBitmap drawn = Screen("contour");
  EXPECT_GT(Drawn(drawn, static_cast<platform::TColor>(-1)), 1000) << "no contour drawn";
  const std::vector<std::string> program = SaveQuitAndReopen(tmp / "contour.sgb", drawn);
  EXPECT_TRUE(std::any_of(program.begin(), program.end(), [](const std::string& l) { return l.starts_with("K11="); }))
      << Joined(program);
  EXPECT_EQ(TranslationErrors(program), "");
}

}  // namespace
}  // namespace kv::cad
