// EXPORTDXF: a segment written as DXF and read back by ezdxf (readfile, audit), the writer's
// groups, numbers, handles, texts and bulges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/library_folder.h"
#include "graphicsdb/exchange/dog_dxf_writer.h"
#include "graphicsdb/exchange/dog_exchange.h"
#include "graphicsdb/tests/vez_fixture.h"
#include "tests/support/outside_program.h"

namespace kv::test {
namespace {

using namespace vez;

// Binary mode keeps the \r\n pairs that the tests look for; a file that cannot be opened gives an
// empty string.
std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DxfExport : public VezTest {
 protected:
  void SetUp() override {
    VezTest::SetUp();
    // Recording goes off and the XML base is dropped, so that state from an earlier test does not
    // reach the export. The library folder is where stub.dxf lies, the template an export starts
    // from.
    DogXml.Base.reset();
    DogSetRecording(false);
    SetLibraryFolder(std::string(KV_LIB_DIR) + "/");
    file = (dir_ / "out.dxf").string();
  }
  // ezdxf's reading of the file: the audit's error count, then one line per entity.
  std::vector<std::string> Ezdxf() {
    const std::string script = (dir_ / "read.py").string(), out = (dir_ / "read.txt").string();
    std::ofstream(script) << "import sys, ezdxf\n"
                             "doc = ezdxf.readfile(sys.argv[1])\n"
                             "print('errors', len(doc.audit().errors))\n"
                             "for e in doc.modelspace():\n"
                             "    t = e.dxftype()\n"
                             "    s = t + ' ' + e.dxf.handle\n"
                             "    if t == 'ARC': s += ' %.2f %.2f' % (e.dxf.start_angle, e.dxf.end_angle)\n"
                             "    if t == 'TEXT': s += ' ' + e.dxf.text\n"
                             "    if t == 'POLYLINE': s += ' ' + ' '.join('%.2f' % v.dxf.bulge for v in e.vertices)\n"
                             "    print(s)\n";
    const std::string command = "/usr/bin/python3 " + script + " " + file + " > " + out + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadText(out);
    std::vector<std::string> lines;
    std::istringstream in(ReadText(out));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  int Export(std::vector<TOperandCell> extra = {}) {
    TVezStatement s(kExportDxf);
    s << StrCell(file) << extra;
    return s.Run();
  }
  TDogString Text(const std::string& t, double x) {
    TDogString r{};
    r.Head.Code = kDogString;
    r.Head.Layer = 1;
    r.Head.FontSlot = 0;
    r.X = Real48Encode(x);
    r.Height = Real48Encode(2.5);
    r.Text = t;
    return r;
  }
  std::string file;
};

TEST_F(DxfExport, ASegmentReadsBackWithItsEntitiesAndHandles) {
  Append(Line(0, 0, 10, 0));
  TDogCrk c{};
  c.Head = {kDogCrk, 0, 0, 1, 7, 0, 0, 1};
  c.CX = Real48Encode(5);
  c.Radius = Real48Encode(2);
  Append(c);
  TDogArc a{};
  a.Head = {kDogArc, 0, 0, 1, 7, 0, 0, 1};
  a.Radius = Real48Encode(4);
  // The record holds radians and the file degrees. The end of 10 lies below the start of 350, so
  // it is written as 10 + 360 = 370, and the arc keeps running counter-clockwise.
  a.StartAngle = Real48Encode(350 * M_PI / 180);
  a.EndAngle = Real48Encode(10 * M_PI / 180);
  Append(a);
  // A percent sign opens control codes in DXF text, so a plain one is written as %%%; in the next
  // text the line feed becomes ^J, since the value of a group has to stay on one line.
  Append(Text("50%", 0));
  Append(Text("two\nlines", 20));
  ASSERT_EQ(Export(), 0);
  EXPECT_EQ(Ezdxf(), (std::vector<std::string>{"errors 0", "LINE 3", "CIRCLE 4", "ARC 5 350.00 370.00", "TEXT 6 50%%%",
                                               "TEXT 7 two^Jlines"}));
  const std::string text = ReadText(file);
  EXPECT_NE(text.find(" 50\r\n350.00\r\n 51\r\n370.00\r\n"), std::string::npos);
  EXPECT_NE(text.find("$LIMMIN"), std::string::npos);
  EXPECT_NE(text.find("\r\n 40\r\n2.00\r\n"), std::string::npos) << "two decimals";
}

// A drawing of 120,000 entities as LibreCAD's print to PDF reads it.
TEST_F(DxfExport, LibreCadPrintsALargeDrawing) {
  for (int i = 0; i < 40000; ++i) {
    // A grid of 100 columns, 30 apart, with 400 rows each: i = 401 gives x = 30 and y = 1. The
    // circle ends at x + 25.4, clear of the next column.
    const double y = i % 400, x = i / 400 * 30.0;
    Append(Line(x, y, x + 20, y + 0.5));
    TDogCrk c{};
    c.Head = {kDogCrk, 0, 0, 1, 7, 0, 0, 1};
    c.CX = Real48Encode(x + 25);
    c.CY = Real48Encode(y);
    c.Radius = Real48Encode(0.4);
    Append(c);
    Append(Text("T" + std::to_string(i % 100), x));
  }
  ASSERT_EQ(Export(), 0);
  const std::string pdf = (dir_ / "out.pdf").string();
  ASSERT_EQ(RunOutsideProgram(kLibreCad, {"dxf2pdf", "-a", "-o", pdf, file}), 0);
  const std::string printed = ReadText(pdf);
  ASSERT_GT(printed.size(), 1000u);
  EXPECT_EQ(printed.substr(0, 5), "%PDF-");
}

// The LINE entities of the file as ezdxf reads them: boundary lines on the sides of the 10 x 10
// plate, the others hatch lines, each checked to lie inside the plate at `slope` (dy / dx).
struct TPlateLines {
  int Boundary = 0, Hatch = 0;
};

// A plate hatched by STROKE (at 45 degrees) and by STROKEU (a pattern of level solid lines):
// the hatch lines go out with the boundary, inside the plate, and LibreCAD prints every one.
class DxfHatching : public DxfExport {
 protected:
  TPlateLines Lines(double slope) {
    const std::string script = (dir_ / "lines.py").string(), out = (dir_ / "lines.txt").string();
    std::ofstream(script) << "import sys, ezdxf\n"
                             "for e in ezdxf.readfile(sys.argv[1]).modelspace().query('LINE'):\n"
                             "    print('%.2f %.2f %.2f %.2f' % (e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y))\n";
    EXPECT_EQ(std::system(("/usr/bin/python3 " + script + " " + file + " > " + out + " 2>&1").c_str()), 0) << ReadText(out);
    std::istringstream in(ReadText(out));
    TPlateLines n;
    for (double x1, y1, x2, y2; in >> x1 >> y1 >> x2 >> y2;) {
      // Comparing doubles for equality works because the script prints two decimals, so a side
      // reads as exactly 0 or 10. A hatch line lying on a side would count as boundary.
      const bool edge = (x1 == x2 && (x1 == 0 || x1 == 10)) || (y1 == y2 && (y1 == 0 || y1 == 10));
      if (edge) {
        ++n.Boundary;
        continue;
      }
      ++n.Hatch;
      // Two decimals put a coordinate off by up to 0.005, so a difference of two is off by up to
      // 0.01, and both differences together by 0.02 at slope 1.
      EXPECT_NEAR(y2 - y1, slope * (x2 - x1), 0.02);
      for (const double v : {x1, y1, x2, y2}) {
        EXPECT_GE(v, -0.01);
        EXPECT_LE(v, 10.01);
      }
    }
    return n;
  }
  // The stroked paths of LibreCAD's print of the file.
  int PrintedLines() {
    const std::string pdf = (dir_ / "out.pdf").string(), count = (dir_ / "count.py").string(),
                      out = (dir_ / "count.txt").string();
    EXPECT_EQ(RunOutsideProgram(kLibreCad, {"dxf2pdf", "-a", "-o", pdf, file}), 0);
    // The script counts a line-to directly followed by a stroke among the drawing operators. A
    // stream that does not unpack is searched as it is.
    std::ofstream(count) << "import re, sys, zlib\n"
                            "data = open(sys.argv[1], 'rb').read()\n"
                            "n = 0\n"
                            "for s in re.findall(rb'stream\\r?\\n(.*?)endstream', data, re.S):\n"
                            "    try: s = zlib.decompress(s)\n"
                            "    except zlib.error: pass\n"
                            "    n += len(re.findall(rb' l\\s+S\\b', s))\n"
                            "print(n)\n";
    EXPECT_EQ(std::system(("/usr/bin/python3 " + count + " " + pdf + " > " + out + " 2>&1").c_str()), 0) << ReadText(out);
    // The leading 0 turns empty output into the number 0, where std::stoi would throw; 17 becomes
    // 017, which is still 17 in base ten.
    return std::stoi("0" + ReadText(out));
  }
};

TEST_F(DxfHatching, StrokeLinesGoOutWithTheirBoundary) {
  Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  TVezStatement stroke(vez::kStroke);
  stroke << WordCell(vez::kA, 45) << WordCell(vez::kStep, 2);
  for (int k = 1; k <= 4; ++k) stroke << WordCell(vez::kCut, k);
  ASSERT_EQ(stroke.Run(), 0);
  ASSERT_EQ(Export(), 0);
  const TPlateLines n = Lines(1);
  EXPECT_EQ(n.Boundary, 4);
  // Across the 45 degree lines the plate measures 14.14, about seven steps of 2; asking for 6
  // leaves room for where the first line falls.
  EXPECT_GE(n.Hatch, 6) << "a 10 x 10 plate at a step of 2";
  EXPECT_EQ(PrintedLines(), n.Boundary + n.Hatch);
}

TEST_F(DxfHatching, PatternLinesGoOutWithTheirBoundary) {
  // The pattern file is looked up in the library folder, so the test points that at its own folder
  // for a while and puts a copy of the export's template there too.
  const std::string library = LibraryFolder();
  SetLibraryFolder(dir_.path().string() + "/");
  // The numbers are the angle, the origin x and y, and the offset to the next row: from y = 2 in
  // steps of 3 the rows are 2, 5 and 8, and 11 is outside the plate. The operand "level" finds the
  // name in capitals.
  WriteFileBytes(dir_ / "hatch.pat", "[LEVEL]!level lines 3 apart\n0,0,2,0,3\n");
  // The export's template from the same folder.
  WriteFileBytes(dir_ / "stub.dxf", ReadText(library + "stub.dxf"));
  Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  TVezStatement strokeU(vez::kStrokeU);
  strokeU << WordCell(vez::kA, 0) << NumCell(1) << StrCell("level");
  for (int k = 1; k <= 4; ++k) strokeU << WordCell(vez::kCut, k);
  ASSERT_EQ(strokeU.Run(), 0) << strokeU.Text();
  const int exported = Export();
  // Put back before the result is checked, since a failed ASSERT leaves the test at once.
  SetLibraryFolder(library);
  ASSERT_EQ(exported, 0);
  const TPlateLines n = Lines(0);
  EXPECT_EQ(n.Boundary, 4);
  EXPECT_EQ(n.Hatch, 3) << "rows at 2, 5 and 8";
  EXPECT_EQ(PrintedLines(), n.Boundary + n.Hatch);
}

TEST_F(DxfExport, DecimalsKindsAndErrors) {
  Append(Line(0, 0, 10.123456, 0));
  Append(Text("T", 0));
  ASSERT_EQ(Export({WordCell(kFract, 4)}), 0);
  EXPECT_NE(ReadText(file).find("\r\n 11\r\n10.1235\r\n"), std::string::npos) << "FRACT 4";
  // The text kind off: no entities, the header still there.
  TDogDxfExport r;
  r.File = file;
  r.Kinds.fill(0);
  ASSERT_EQ(DogExportDxf(r), 0);
  EXPECT_EQ(Ezdxf(), std::vector<std::string>{"errors 0"});
  r.Template = (dir_ / "none.dxf").string();
  EXPECT_EQ(DogExportDxf(r), 138);
  r.Template.clear();
  r.File = (dir_ / "no" / "such" / "x.dxf").string();
  EXPECT_EQ(DogExportDxf(r), 137);
  EXPECT_EQ(TVezStatement(kExportDxf).Run(), 114);
  EXPECT_EQ((TVezStatement(kExportDxf) << StrCell("")).Run(), 114);
  EXPECT_EQ(Export({WordCell(kFract, -1)}), 113);
  EXPECT_EQ(Export({WordCell(vez::kKgrWindow, 0), NumCell(0)}), 114) << "the window needs four numbers";
}

TEST_F(DxfExport, TwoLocksAndARestoreLeaveOutputOff) {
  DogBase.GraphicsOutput = 1;
  DogLockGraphOutput();
  // There is one saved state, not a count: the first lock saves 1 and switches output off, the
  // second saves 0 over it, and the restore brings back that 0.
  DogLockGraphOutput();
  DogRestoreGraphOutput();
  EXPECT_EQ(DogBase.GraphicsOutput, 0) << "the second lock saved the switched-off state";
  DogBase.GraphicsOutput = 1;
}

TEST_F(DxfExport, HandlesCountInHexadecimalAndEmptyTextsTakeNone) {
  TDxfWriter w;
  ASSERT_EQ(w.Open(std::string(KV_LIB_DIR) + "/stub.dxf", file), 0);
  w.WriteHeader(0, 0, 1, 1);
  // If the empty text took a handle, the first point would get 4 instead of 3.
  w.Text("", 0, 0, 0, 0, 0, 1);
  // The points take handles 3 to 18: the thirteenth gets 15, written F, and the sixteenth 18,
  // written 12.
  for (int i = 0; i < 16; ++i) w.Point(0, i, 0);
  ASSERT_TRUE(w.Close());
  const std::string text = ReadText(file);
  EXPECT_NE(text.find("POINT\r\n  5\r\n3\r\n"), std::string::npos);
  EXPECT_NE(text.find("POINT\r\n  5\r\nF\r\n"), std::string::npos);
  EXPECT_NE(text.find("POINT\r\n  5\r\n12\r\n"), std::string::npos) << "the sixteenth";
  EXPECT_EQ(Ezdxf().front(), "errors 0");
}

TEST_F(DxfExport, ContoursArePolylinesWithBulgesAndAFullCircleACircle) {
  // A bulge is the tangent of a quarter of the swept angle, negative when clockwise: 90 degrees
  // give tan 22.5 = 0.414, and the other way round 270 degrees give -tan 67.5 = -2.414.
  EXPECT_NEAR(TDxfWriter::Bulge(10, 0, 0, 10, 0, 0, 1), 0.41421356, 1e-6);
  EXPECT_NEAR(TDxfWriter::Bulge(10, 0, 0, 10, 0, 0, -1), -2.41421356, 1e-6);
  // Code 3 is an arc that leaves (x, y) around (cx, cy), 2 a line that leaves it, and 1 the last
  // node. The bulge therefore sits on the vertex where the arc starts, the first of the three
  // here.
  auto element = [](uint8_t code, double x, double y, double cx, double cy, double r) {
    TDogContourElement e{};
    e.Code = code;
    e.Kind = code;
    e.X = Real48Encode(x);
    e.Y = Real48Encode(y);
    e.A = Real48Encode(cx);
    e.B = Real48Encode(cy);
    e.C = Real48Encode(r);
    return e;
  };
  TDogKont k{};
  k.Head = {kDogKont, 0, 0, 1, 7, 0, 0, 1};
  k.Count = 3;
  Append(k);
  Append(element(3, 10, 0, 0, 0, 10));  // a quarter counter-clockwise
  Append(element(2, 0, 10, 0, 0, 0));
  Append(element(1, -10, 10, 0, 0, 0));
  k.Count = 2;
  Append(k);
  Append(element(3, 50, 0, 40, 0, 10));
  Append(element(1, 50, 0, 0, 0, 0));
  ASSERT_EQ(Export(), 0);
  // The polyline has handle 3, its three vertices and the closing SEQEND take 4 to 7, and so the
  // circle gets 8. It is a circle because its arc runs from (50, 0) back to the same point.
  EXPECT_EQ(Ezdxf(), (std::vector<std::string>{"errors 0", "POLYLINE 3 0.41 0.00 0.00", "CIRCLE 8"}));
}

TEST_F(DxfExport, TheEditorsGeometryFollowsTheSegment) {
  Append(Line(0, 0, 10, 0));
  AttachStub();
  // The stub library answers for the editor with a point, a circle and a contour; they go out
  // behind the segment's own line and carry on its handles from 4.
  StubCall<void (*)(bool)>("StubSetGeometry")(true);
  TDogDxfExport r;
  r.File = file;
  r.Points = r.Circles = r.Contours = true;
  r.PointsColour = 1, r.CirclesColour = 3, r.ContoursColour = 5;
  ASSERT_EQ(DogExportDxf(r), 0);
  // The contour: a line from (0, 0), a counter-clockwise quarter arc from (10, 0), its end node.
  EXPECT_EQ(Ezdxf(), (std::vector<std::string>{"errors 0", "LINE 3", "POINT 4", "CIRCLE 5", "POLYLINE 6 0.00 0.41 0.00"}));
  EXPECT_NE(ReadText(file).find("POINT\r\n  5\r\n4\r\n  8\r\n0\r\n 62\r\n1\r\n"), std::string::npos);
  StubCall<void (*)(bool)>("StubSetGeometry")(false);
  r.Points = false;
  ASSERT_EQ(DogExportDxf(r), 0);
  EXPECT_EQ(Ezdxf(), (std::vector<std::string>{"errors 0", "LINE 3"})) << "entries 0 to 10 are the editor's own";
}

TEST_F(DxfExport, ImportGoesToTheEditorsImporterWithItsDefaults) {
  // Error 137 has two causes in this test: no editor library is attached, as here, or the importer
  // reports failure, as further down.
  EXPECT_EQ((TVezStatement(kImportDxf) << StrCell("a.dxf")).Run(), 137) << "no editor library";
  ErrorByte = 0;
  AttachStub();
  const size_t before = Records().size();
  ASSERT_EQ((TVezStatement(kImportDxf) << StrCell("a.dxf")).Run(), 0);
  // The four numbers reach the importer in another order: 8 first, then 0.5, and the pair 1, 1 as
  // 0 and 1. Left out, they arrive as 5, 0.05, 1 and 0.
  ASSERT_EQ((TVezStatement(kImportDxf) << StrCell("b.dxf") << NumCell(1) << NumCell(1) << NumCell(0.5) << NumCell(8))
                .Run(),
            0);
  const std::string log = StubLog();
  EXPECT_NE(log.find("forQEL_StartDXFImport a.dxf 5 0.05 1 0\n"), std::string::npos) << log;
  EXPECT_NE(log.find("forQEL_StartDXFImport b.dxf 8 0.5 0 1\n"), std::string::npos) << log;
  const auto records = Records();
  // Two imports have appended two records; the last one is an empty text of height 3.5.
  ASSERT_EQ(records.size(), before + 2);
  TDogString t;
  std::memcpy(&t, records.back().data(), sizeof t);
  EXPECT_EQ(+t.Head.Code, kDogString);
  EXPECT_EQ(Real48Decode(t.Height), 3.5);
  EXPECT_EQ(t.Text.Str(), "");
  StubCall<void (*)(bool)>("StubSetImportResult")(false);
  EXPECT_EQ((TVezStatement(kImportDxf) << StrCell("a.dxf")).Run(), 137);
  ErrorByte = 0;
  // 114 is the answer to a missing file name, 113 to an operand of the wrong kind, and 112 to more
  // operands than the name and four numbers.
  struct {
    std::vector<TOperandCell> operands;
    int error;
  } cases[] = {
      {{}, 114},
      {{NumCell(1)}, 113},
      {{StrCell("a"), StrCell("b")}, 113},
      {{StrCell("a"), NumCell(1), NumCell(1), NumCell(1), NumCell(1), NumCell(1)}, 112},
  };
  for (auto& c : cases) {
    TVezStatement s(kImportDxf);
    s << c.operands;
    EXPECT_EQ(s.Run(), c.error) << s.Text();
    ErrorByte = 0;
  }
}

}  // namespace
}  // namespace kv::test
