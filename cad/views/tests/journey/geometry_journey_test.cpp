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

// A closed contour through four free points, drawn on the geometry panel.
void DrawRectangle(Journey& j) {
  j.ClickAt(kGeometryTabX, kGeometryTabY);
  j.ClickAt(kFreePointsX, kFreePointsY);
  j.ClickAt(kContourByPointsX, kContourByPointsY);
  j.ClickAt(400, 200);
  j.ClickAt(800, 200);
  j.ClickAt(800, 480);
  j.ClickAt(400, 480);
  j.Screen("four-points");
  j.ClickAt(kCloseContourX, kCloseContourY);
  j.Press("Escape");
}

TEST_F(Journey, AClosedContourThroughFourPointsSavedAndOpenedAgain) {
  Start();
  DrawRectangle(*this);
  const platform::TBitmap drawn = Screen("contour");
  EXPECT_GT(Drawn(drawn, static_cast<platform::TColor>(-1)), 1000) << "no contour drawn";
  const std::vector<std::string> program = SaveQuitAndReopen(tmp / "contour.sgb", drawn);
  EXPECT_TRUE(std::any_of(program.begin(), program.end(), [](const std::string& l) { return l.starts_with("K11="); }))
      << Joined(program);
  EXPECT_EQ(TranslationErrors(program), "");
}

// The pixels inside the rectangle's frame (its edges left out) that are not the field's.
int InkInsideRectangle(const platform::TBitmap& b) {
  const platform::TColor field = b.Pixel(kAreaLeft + kAreaWidth - 5, kAreaTop + 5);
  int n = 0;
  for (int y = 215; y < 465; ++y)
    for (int x = 415; x < 785; ++x) n += b.Pixel(x, y) != field;
  return n;
}

// The entities of a DXF file as ezdxf reads them: "TYPE colour vertices" a line, the audit's
// error count first.
std::vector<std::string> EzdxfEntities(const fs::path& dxf, const fs::path& scratch) {
  const fs::path script = scratch / "entities.py";
  kv::test::WriteFileBytes(script,
                           "import sys, ezdxf\n"
                           "doc = ezdxf.readfile(sys.argv[1])\n"
                           "print('errors', len(doc.audit().errors))\n"
                           "for e in doc.modelspace():\n"
                           "    n = len(e.vertices) if e.dxftype() == 'POLYLINE' else 0\n"
                           "    print(e.dxftype(), e.dxf.color, n)\n");
  int code = -1;
  const std::string out = kv::test::CommandOutput("/usr/bin/python3 '" + script.string() + "' '" + dxf.string() + "'", code);
  EXPECT_EQ(code, 0) << out;
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The rectangle drawn, "Штриховка" shown from "Вид" → "Инструментальные панели", its edge
// picked as the boundary with "Определить границы штриховки", "Штриховать" and Enter: hatch
// lines fill it and the program gets the statement. Exported as DXF, ezdxf reads the frame;
// saved and opened again, the hatch is back and the program translates.
TEST_F(Journey, ARectangleHatchedExportedAsDxfSavedAndOpenedAgain) {
  Start();
  DrawRectangle(*this);
  const int empty = InkInsideRectangle(Screen("rectangle"));
  ClickAt(kViewMenuX, kViewMenuY);
  ClickAt(kToolPanelsX, kToolPanelsY);
  Screen("tool-panels");
  ClickAt(kHatchPanelBoxX, kHatchPanelBoxY);
  ClickAt(kToolPanelsCloseX, kToolPanelsCloseY);
  ClickAt(kHatchBoundaryX, kHatchToolsY);
  ClickAt(600, 200);  // the rectangle's upper edge
  ClickAt(kHatchX, kHatchToolsY);
  Screen("hatch-shown");
  Press("Return");  // confirmed: it goes into the program
  const platform::TBitmap hatched = Screen("hatched");
  EXPECT_GT(InkInsideRectangle(hatched), empty + 2000) << "no hatch lines inside the rectangle";

  ClickAt(kFileMenuX, kFileMenuY);
  ClickAt(kExportDxfX, kExportDxfY);
  const fs::path dxf = tmp / "hatched.dxf";
  AnswerFileDialog(dxf, true);
  Screen("exported");
  ASSERT_TRUE(fs::exists(dxf)) << "the export wrote no file";
  fs::copy_file(dxf, shots / "hatched.dxf", fs::copy_options::overwrite_existing);
  const std::vector<std::string> entities = EzdxfEntities(dxf, tmp.path());
  ASSERT_FALSE(entities.empty());
  EXPECT_EQ(entities.front(), "errors 0");
  std::string all;
  for (const std::string& e : entities) all += e + "\n";
  // The white frame (DXF colour 255) closed through its four corners, the contour of the
  // geometry in the settings' colour 1 and its four points. The export's object boxes have none
  // for a STROKE hatch, whose lines stay out.
  EXPECT_EQ(std::count(entities.begin(), entities.end(), "POLYLINE 255 5"), 1) << all;
  EXPECT_EQ(std::count(entities.begin(), entities.end(), "POLYLINE 1 5"), 1) << all;
  EXPECT_EQ(std::count(entities.begin(), entities.end(), "POINT 1 0"), 4) << all;

  const std::vector<std::string> program = SaveQuitAndReopen(tmp / "hatched.sgb", hatched);
  EXPECT_EQ(TranslationErrors(program), "");
  std::string text;
  for (const std::string& l : program) text += l + "\n";
  EXPECT_NE(text.find("K11=P11,L11,L12,L13,L14,P11"), std::string::npos) << text;
  EXPECT_NE(text.find("stroke a(45), step 2, k.11"), std::string::npos) << text;
}

}  // namespace
}  // namespace kv::cad
