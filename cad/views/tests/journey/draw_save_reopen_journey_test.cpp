// A draughtsman's first session, as a new user on an X server of the test's own through its
// pointer and keys: the geometry panel opened, a line drawn with two clicks, undone and redone,
// the project saved under a name, the editor quit and started again, the file opened: one page
// with the same drawing and program; a drawing printed from the print dialog to PDF; a click
// shows an object in the inspector; a DXF imported and exported keeps its colours.
#include "cad/views/tests/journey/journey_fixture.h"

#include <algorithm>
#include <sstream>

namespace kv::cad {
namespace {

TEST_F(Journey, ALineDrawnUndoneRedoneSavedAndOpenedAgain) {
  Start();
  ClickAt(kGeometryTabX, kGeometryTabY);
  ClickAt(kLineToolX, kLineToolY);
  ClickAt(400, 300);
  ClickAt(700, 450);
  std::this_thread::sleep_for(800ms);
  // The construction's line across the area, its exported segment under it.
  EXPECT_GT(Drawn(Screen("line"), static_cast<platform::TColor>(-1)), 200) << "nothing drawn by the two clicks";
  Press("z", {"Control_L"});
  EXPECT_LT(Drawn(Screen("undone"), static_cast<platform::TColor>(-1)), 20) << "undo takes the line off the screen";
  Press("z", {"Control_L", "Shift_L"});
  EXPECT_GT(Drawn(Screen("redone")), 200) << "redo puts it back";

  const fs::path file = tmp / "first.sgb";
  Press("s", {"Control_L"});
  AnswerFileDialog(file, true);
  Screen("saved");
  ASSERT_TRUE(fs::exists(file)) << "Ctrl+S and the dialog wrote no file";
  const std::string saved = kv::test::ReadFileBytes(file);
  const size_t commands = saved.find("<Commands>");
  ASSERT_NE(commands, std::string::npos) << "the program was not saved";
  const std::string program = saved.substr(commands, saved.find("</Commands>") - commands);
  EXPECT_NE(program.find("L11=P11,P12"), std::string::npos) << program;
  EXPECT_NE(program.find("Cut P11,P12"), std::string::npos) << program;
  Quit();

  Start();
  Press("o", {"Control_L"});
  AnswerFileDialog(file, false);
  const platform::TBitmap reopened = Screen("reopened");
  EXPECT_GT(Drawn(reopened), 200) << "the drawing came back";
  Quit();
  // One page: the file the last session left open, not a second one beside it.
  std::string ini;
  for (const auto& f : fs::recursive_directory_iterator(tmp.path()))
    if (f.path().filename() == "kcad33.ini") ini = kv::test::ReadFileBytes(f.path());
  ASSERT_NE(ini.find("[TabArray]"), std::string::npos) << "the editor left no settings";
  EXPECT_NE(ini.find("TabArraySize=0\r\n"), std::string::npos) << ini.substr(ini.find("[TabArray]"), 200);
  EXPECT_NE(kv::test::ReadFileBytes(file).find(program), std::string::npos) << "the file changed by opening it";
}

// Two new projects drawn on, a circle by its centre and a point on one, a line on the other;
// quitting asks once and Yes names and saves both.
TEST_F(Journey, QuittingWithTwoChangedPagesAsksOnceAndYesSavesBoth) {
  Start();
  ClickAt(kGeometryTabX, kGeometryTabY);
  ClickAt(kCircleToolX, kCircleToolY);
  ClickAt(500, 300);  // the centre
  ClickAt(600, 300);  // a point on the circle
  std::this_thread::sleep_for(800ms);
  EXPECT_GT(Drawn(Screen("circle"), static_cast<platform::TColor>(-1)), 300) << "the circle";
  Press("n", {"Control_L"});
  ClickAt(kLineToolX, kLineToolY);
  ClickAt(400, 200);
  ClickAt(700, 300);
  Screen("line-on-the-second-page");
  Press("q", {"Control_L"});
  Screen("question");
  Press("Return");  // "Да"
  const fs::path first = tmp / "circle.sgb", second = tmp / "line.sgb";
  Screen("first-name");
  AnswerFileDialog(first, true);
  Screen("second-name");
  AnswerFileDialog(second, true);
  Screen("saved");
  std::this_thread::sleep_for(1s);
  int status = 0;
  EXPECT_EQ(waitpid(static_cast<pid_t>(editor), &status, WNOHANG), editor) << "the editor did not end";
  editor = 0;
  ASSERT_TRUE(fs::exists(first)) << first;
  ASSERT_TRUE(fs::exists(second)) << second << "; the first holds " << ProgramIn(first);
  const std::string circle = ProgramIn(first), line = ProgramIn(second);
  EXPECT_NE(circle.find("C11=P11,R(M[P11,P12])"), std::string::npos) << circle;
  EXPECT_NE(circle.find("Crk C11"), std::string::npos) << circle;
  EXPECT_NE(line.find("L11=P11,P12"), std::string::npos) << line;
  EXPECT_NE(line.find("Cut P11,P12"), std::string::npos) << line;
}

// A line drawn, "Печать" (Ctrl+P) shows it on the sheet, "Добавить" puts it on the sheet again,
// "Вывод" asks for the PDF printer's file and prints: the page has ink where the drawing is.
TEST_F(Journey, ALinePrintedFromThePrintDialogToPdf) {
  Start();
  ClickAt(kGeometryTabX, kGeometryTabY);
  ClickAt(kLineToolX, kLineToolY);
  ClickAt(400, 300);
  ClickAt(700, 450);
  Press("Escape");
  Press("p", {"Control_L"});
  std::this_thread::sleep_for(1s);
  const platform::TBitmap dialog = Screen("print-dialog");
  // The dialog's sheet shows the drawing: ink in its preview beside the lists.
  int sheetInk = 0;
  const platform::TColor sheet = dialog.Pixel(kPrintLeft + 700, kPrintTop + 60);
  for (int y = kPrintTop + 40; y < kPrintTop + 510; ++y)
    for (int x = kPrintLeft + 212; x < kPrintLeft + 748; ++x) sheetInk += dialog.Pixel(x, y) != sheet;
  EXPECT_GT(sheetInk, 100) << "the print dialog's sheet shows nothing";
  ClickAt(kPrintLeft + kAddX, kPrintTop + kButtonsY);  // "Добавить"
  Screen("added");
  ClickAt(kPrintLeft + kOutputX, kPrintTop + kButtonsY);  // "Вывод"
  std::this_thread::sleep_for(1s);
  Screen("pdf-name");
  const fs::path pdf = tmp / "line.pdf";
  AnswerFileDialog(pdf, true);
  for (int i = 0; i < 100 && !fs::exists(pdf); ++i) std::this_thread::sleep_for(100ms);
  std::this_thread::sleep_for(1s);
  Screen("printed");
  ASSERT_TRUE(fs::exists(pdf)) << "\"Вывод\" wrote no PDF";
  const fs::path page = tmp / "page";
  ASSERT_EQ(kv::test::RunToEnd({PDFTOPPM, "-r", "30", "-png", "-singlefile", pdf.string(), page.string()}), 0);
  fs::copy_file(page.string() + ".png", shots / "pdf-page.png", fs::copy_options::overwrite_existing);
  platform::TBitmap b;
  ASSERT_TRUE(b.LoadFromFile(page.string() + ".png"));
  // The line falls from the left to the right, as on the screen: ink in the upper left and
  // the lower right quarters of the page's middle band.
  int upperLeft = 0, lowerRight = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const platform::TColor c = b.Pixel(x, y);
      if (platform::GetRValue(c) >= 128 || platform::GetGValue(c) >= 128 || platform::GetBValue(c) >= 128) continue;
      upperLeft += x < b.Width() / 2 && y < b.Height() / 2;
      lowerRight += x >= b.Width() / 2 && y >= b.Height() / 2;
    }
  EXPECT_GT(upperLeft, 10) << "the PDF page is blank where the line begins";
  EXPECT_GT(lowerRight, 10) << "the PDF page is blank where the line ends";
  Press("Escape");  // the dialog closed; the editor quits as it does
}

// A line drawn, the tool left with Esc, a click on the line: the inspector comes up with the
// segment's rows and the "Черчение" panel's select button goes down; a click on nothing
// empties it.
TEST_F(Journey, AClickOnALineShowsItInTheInspector) {
  Start();
  ClickAt(kGeometryTabX, kGeometryTabY);
  ClickAt(kLineToolX, kLineToolY);
  ClickAt(400, 300);
  ClickAt(700, 450);
  Press("Escape");
  const platform::TBitmap before = Screen("drawn");
  ClickAt(550, 375);  // the middle of the segment
  std::this_thread::sleep_for(800ms);
  const platform::TBitmap picked = Screen("picked");
  // The dock now shows the inspector: its name column and rows where the geometry panel's
  // buttons were.
  int changed = 0;
  for (int y = kDockTop; y < kDockBottom; ++y)
    for (int x = 0; x < kDockRight; ++x) changed += before.Pixel(x, y) != picked.Pixel(x, y);
  EXPECT_GT(changed, 2000) << "the dock did not change to the inspector";
  EXPECT_GT(CurrentRowPixels(picked), 300) << "the inspector shows no current row";
  // The segment between the two points is lit in the selection colour (red).
  const auto red = [](const platform::TBitmap& b) {
    int n = 0;
    for (int y = 300; y < 450; ++y)
      for (int x = 400; x < 700; ++x) {
        const platform::TColor c = b.Pixel(x, y);
        n += platform::GetRValue(c) > 200 && platform::GetGValue(c) < 60 && platform::GetBValue(c) < 60;
      }
    return n;
  };
  EXPECT_GT(red(picked), 100) << "the picked segment is not lit";
  ClickAt(1000, 150);  // nothing there
  std::this_thread::sleep_for(500ms);
  const platform::TBitmap cleared = Screen("cleared");
  int rows = 0;
  for (int y = kDockTop; y < kDockBottom; ++y)
    for (int x = 0; x < kDockRight; ++x) rows += cleared.Pixel(x, y) != picked.Pixel(x, y);
  EXPECT_GT(rows, 500) << "the inspector kept the rows of a line no longer picked";
  EXPECT_LT(CurrentRowPixels(cleared), 20) << "the inspector kept a current row";
  EXPECT_LT(red(cleared), 10) << "the segment stays lit";
}

// The entities of a DXF file with their colour codes (62), in file order: "LINE:1".
std::vector<std::string> DxfEntityColours(const fs::path& file) {
  std::istringstream in(kv::test::ReadFileBytes(file));
  std::vector<std::string> found;
  std::string code, value;
  bool entities = false;
  while (std::getline(in, code) && std::getline(in, value)) {
    const auto trim = [](std::string& t) {
      while (!t.empty() && (t.back() == '\r' || t.back() == ' ')) t.pop_back();
      t.erase(0, t.find_first_not_of(' '));
    };
    trim(code), trim(value);
    if (code == "2" && value == "ENTITIES") entities = true;
    if (!entities) continue;
    if (code == "0" && value == "ENDSEC") break;
    if (code == "0") found.push_back(value + ":");
    else if (code == "62" && !found.empty()) found.back() += value;
  }
  return found;
}

// Two red centre lines in a DXF, one red of its own, one by its layer, imported from the file
// menu, are drawn red, a click on one shows it in the inspector, and the editor's DXF export
// gives them back red.
TEST_F(Journey, RedCentreLinesImportedAndExportedStayRed) {
  const fs::path dxf = tmp / "axis.dxf";
  kv::test::WriteFileBytes(dxf,
                           "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n2\n0\nLAYER\n2\nAXES\n70\n0\n62\n7\n6\n"
                           "CONTINUOUS\n0\nLAYER\n2\nRED\n70\n0\n62\n1\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n"
                           "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nAXES\n6\nCENTER\n62\n1\n"
                           "10\n0\n20\n0\n11\n200\n21\n100\n"
                           "0\nLINE\n8\nRED\n6\nCENTER\n10\n0\n20\n100\n11\n200\n21\n0\n0\nENDSEC\n0\nEOF\n");
  Start();
  ClickAt(kFileMenuX, kFileMenuY);
  Screen("file-menu");
  ClickAt(kImportDxfX, kImportDxfY);
  ASSERT_TRUE(Keys().Type(dxf.string()));
  Screen("import-dialog");
  ClickAt(kImportOpenX, kImportOpenY);  // "Открыть"
  std::this_thread::sleep_for(1s);
  Screen("imported");
  Press("Return");  // "Импорт завершен."
  const platform::TBitmap shown = Screen("red-line");
  int red = 0;
  for (int y = kAreaTop; y < kAreaTop + kAreaHeight; ++y)
    for (int x = kAreaLeft; x < kAreaLeft + kAreaWidth; ++x) {
      const platform::TColor c = shown.Pixel(x, y);
      // A dashed line is drawn half-toned with the field: red over cyan.
      red += platform::GetRValue(c) > platform::GetGValue(c) + 30 && platform::GetRValue(c) > platform::GetBValue(c) + 30;
    }
  EXPECT_GT(red, 200) << "the centre lines are not drawn red";
  // A click on one of them shows its record in the inspector.
  ClickAt(376, 529);
  EXPECT_GT(CurrentRowPixels(Screen("picked")), 300) << "a click on an imported line shows nothing in the inspector";

  ClickAt(kFileMenuX, kFileMenuY);
  ClickAt(kExportDxfX, kExportDxfY);
  const fs::path out = tmp / "back.dxf";
  AnswerFileDialog(out, true);
  Screen("exported");
  ASSERT_TRUE(fs::exists(out)) << "the export wrote no file";
  const std::vector<std::string> entities = DxfEntityColours(out);
  std::string all;
  for (const std::string& e : entities) all += e + " ";
  EXPECT_EQ(std::count(entities.begin(), entities.end(), "LINE:1"), 2) << all;
  EXPECT_EQ(std::count_if(entities.begin(), entities.end(), [](const std::string& e) { return e.starts_with("LINE:") && e != "LINE:1"; }), 0)
      << all;
}

}  // namespace
}  // namespace kv::cad
