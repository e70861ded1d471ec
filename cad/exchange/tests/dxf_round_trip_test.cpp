// The DXF import end to end: dxftool's program text of ezdxf's and LibreCAD's drawings, run
// by kvrun with EXPORTDXF at its end, gives back the drawing's lines, arcs and circles as
// ezdxf explodes it; the records mode writes the same geometry into a base of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cad/exchange/tests/dxf_fixtures.h"
#include "cad/exchange/tests/kvr_test_support.h"
#include "graphicsdb/exchange/dog_exchange.h"
#include "graphicsdb/store/dog_store.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// What make_drawing.py compare says of the input against the output: its lines without the
// final count, and the count.
std::pair<std::string, int> Compare(const std::string& input, const std::string& output) {
  std::string text = EzdxfScript("compare " + input + " " + output);
  // The last occurrence is taken, since the lines before the count may contain the same word, for
  // example in a file name.
  const size_t at = text.rfind("matched ");
  // A failed script gives empty text, which looks like no differences. The count of -1 is what
  // shows the failure, so callers check both parts of the pair.
  if (at == std::string::npos) return {text, -1};
  // 8 is the length of "matched "; atoi reads the digits there and stops at the line end.
  return {text.substr(0, at), std::atoi(text.c_str() + at + 8)};
}

// dxftool's text of the drawing run by kvrun after KGR, GPS and VEZ are started, exporting
// what it drew; the exported file.
std::string ImportAndRun(const std::string& drawing, const std::string& name) {
  const fs::path dir = fs::path(DxfScratchFolder()) / ("run_" + name);
  // The file names inside are fixed, so each run needs its own name or it would overwrite the
  // files of another.
  fs::create_directories(dir);
  const fs::path text = dir / "import.txt", program = dir / "prog.kav", out = dir / "out.dxf";
  EXPECT_EQ(Shell(std::string(KV_DXFTOOL) + " text " + drawing + " > " + text.string()), 0) << drawing;
  // The stream is a temporary and closes at the end of this statement, so the program is complete
  // on disk before kvrun starts. The tool's text is copied byte for byte, without a change of
  // encoding.
  std::ofstream(program, std::ios::binary) << "SYSTEM KGR\nSYSTEM GPS\nSYSTEM VEZ\n"
                                           << ReadAll(text) << "EXPORTDXF \"" << out.string() << "\", FRACT 6\nEND\n";
  // Running inside the folder keeps prog.kav, run.out and run.err together; run.err is shown when
  // the exit code is not 0.
  EXPECT_EQ(Shell("cd " + dir.string() + " && " + KV_KVRUN + " prog.kav > run.out 2> run.err"), 0)
      << ReadAll(dir / "run.err");
  return out.string();
}

TEST(DxfRoundTrip, EzdxfDrawingsComeBackThroughKvrun) {
  for (const char* version : {"R12", "R2000"}) {
    SCOPED_TRACE(version);
    const std::string drawing = EzdxfDrawing(version, "sample");
    ASSERT_FALSE(drawing.empty());
    // The version is part of the run's name, which keeps the two passes of the loop in separate
    // folders.
    const std::string out = ImportAndRun(drawing, std::string("sample_") + version);
    const auto [differences, matched] = Compare(drawing, out);
    EXPECT_EQ(differences, "");
    EXPECT_EQ(matched, 18) << "4 lines, 4 circles, 4 arcs and the polyline's 3 arcs and line, of the blocks too";
  }
}

TEST(DxfRoundTrip, LibraryDrawingsOfLibreCadComeBackThroughKvrun) {
  const std::vector<std::string> all = LibreCadDrawings();
  if (all.empty()) GTEST_SKIP() << "librecad-data is not installed";
  // Every 60th drawing, of those that hold no texts, dimensions, hatches or curves of other kinds.
  std::string sample;
  // The paths go to the script as one argument list. Since the list is sorted, the same installed
  // package gives the same sample.
  for (size_t i = 0; i < all.size(); i += 60) sample += " " + all[i];
  // The script prints the drawings that qualify, one path per line, and the loop takes them from
  // there.
  std::istringstream plain(EzdxfScript("plain" + sample));
  int drawings = 0;
  for (std::string file; std::getline(plain, file);) {
    SCOPED_TRACE(file);
    // The running number names the folder, as two drawings in different library folders may share
    // a file name.
    const std::string out = ImportAndRun(file, "librecad_" + std::to_string(drawings++));
    const auto [differences, matched] = Compare(file, out);
    EXPECT_EQ(differences, "");
    EXPECT_GT(matched, 0);
  }
  // Without a lower bound the test would pass even if the filter let no drawing through.
  EXPECT_GE(drawings, 10);
}

TEST(DxfRoundTrip, RecordsModeWritesTheSameGeometry) {
  for (const char* version : {"R12", "R2000"}) {
    SCOPED_TRACE(version);
    const std::string drawing = EzdxfDrawing(version, "sample");
    ASSERT_FALSE(drawing.empty());
    const fs::path base = fs::path(DxfScratchFolder()) / (std::string("records_") + version + ".dog");
    DogCreateNewBase(1, base.string());
    ASSERT_TRUE(Dog.Base[1].Open);
    // Generate is given no base, so the one just created must be open with its page and segment
    // set in the global Dog before it is called.
    DogReadPage(0);
    Dog.Segment = 0;
    auto tree = cad::DXFReadFile(drawing);
    cad::TKVRFile generator(*tree);
    // KvrOptions is global too and could still hold another test's choice; this test needs
    // graphics records, not contours alone.
    cad::KvrOptions.ContoursOnly = false;
    // Both start at -1, so a page of 0 or more afterwards shows that Generate stored a position.
    int32_t page = -1, offset = -1;
    generator.Generate(0, 6, false, 0.05, true, page, offset);
    EXPECT_TRUE(generator.Output.empty()) << "records only";
    EXPECT_GE(page, 0);
    TDogDxfExport r;
    r.File = (fs::path(DxfScratchFolder()) / (std::string("records_") + version + ".dxf")).string();
    r.Template = std::string(KV_LIB_DIR) + "/stub.dxf";
    r.Decimals = 6;
    // The export reads the records out of the open base, so the base may be closed after it but
    // not before.
    ASSERT_EQ(DogExportDxf(r), 0);
    DogCloseBase(1);
    const auto [differences, matched] = Compare(drawing, r.File);
    EXPECT_EQ(differences, "");
    EXPECT_EQ(matched, 18);
  }
}

TEST(Dxftool, AReaderErrorGoesToStandardErrorWithExitCodeOne) {
  const fs::path dir = fs::path(DxfScratchFolder()) / "tool";
  fs::create_directories(dir);
  std::ofstream(dir / "bad.dxf", std::ios::binary) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nabc\n";
  EXPECT_EQ(Shell(std::string(KV_DXFTOOL) + " text " + (dir / "bad.dxf").string() + " > " + (dir / "o").string() +
                " 2> " + (dir / "e").string()),
            1);
  EXPECT_NE(ReadAll(dir / "e").find("Invalid real number at line: 7"), std::string::npos) << ReadAll(dir / "e");
  // The reader fails before any program text is written, so a caller finds no half-finished
  // output.
  EXPECT_EQ(ReadAll(dir / "o"), "");
  EXPECT_EQ(Shell(std::string(KV_DXFTOOL) + " text " + (dir / "none.dxf").string() + " 2> /dev/null"), 1);
  EXPECT_EQ(Shell(std::string(KV_DXFTOOL) + " text " + (dir / "bad.dxf").string() + " -p x 2> /dev/null"), 1);
}

TEST(Dxftool, WritesWindows1251WithItsOptionsAndReportsAFailingEntityInBatch) {
  const fs::path dir = fs::path(DxfScratchFolder()) / "tool2";
  fs::create_directories(dir);
  // The first list holds the entities, the second the tables. The layer name is given as
  // Windows-1251 bytes, and the bad circle stands between two good lines to show that the work
  // goes on behind it.
  std::ofstream(dir / "d.dxf", std::ios::binary)
      << DxfText({"0", "LINE", "10", "0.123456", "20", "0", "11", "1", "21", "1",  //
                  "0", "CIRCLE", "10", "0", "20", "0",                              // no radius
                  "0", "LINE", "8", "\xCE\xF1\xE8", "10", "0", "20", "0", "11", "2", "21", "2"},
                 {"0", "TABLE", "2", "LAYER", "70", "1", "0", "LAYER", "2", "0", "0", "LAYER", "2", "\xCE\xF1\xE8", "62",
                  "1", "0", "ENDTAB"});
  const std::string command = "KV_ANSWERS=1 " + std::string(KV_DXFTOOL) + " text " + (dir / "d.dxf").string() +
                              " -p 2 -t 0.1 > " + (dir / "o").string() + " 2> " + (dir / "e").string();
  // An entity that fails does not change the exit code, unlike the unreadable file of the test
  // above.
  ASSERT_EQ(Shell(command), 0);
  const std::string out = ReadAll(dir / "o");
  // With -p 2 the coordinate 0.123456 is rounded to 0.12, and a whole number is written without
  // decimals.
  EXPECT_NE(out.find("P1=X(0.12),Y(0)\n"), std::string::npos) << out;
  // The layer is the second entry of the table, which gives the number 2.
  EXPECT_NE(out.find("Layer N2\nGrCol 12\n"), std::string::npos) << "the Cyrillic layer, by its entry";
  // The first line used P1 and P2. The last one gets P3 and P4, so the failed circle leaves no gap
  // in the numbering.
  EXPECT_NE(out.find("Cut P3,P4\n"), std::string::npos) << "the entity after the failing one";
}

}  // namespace
}  // namespace kv::test
