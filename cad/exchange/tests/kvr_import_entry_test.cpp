// The DXF import through kvrun: IMPORTDXF binds forQEL_StartDXFImport of libKCAD.so, the
// records come into the program's base and GETCODE and GETDATA read them back; a missing file
// or a failing entity is error 137; dxftool's text of ezdxf's texts runs and exports the same
// strings; the 120,000 entities of the benchmark drawing go in and out again; a drawing of
// texts and dimensions looks the same through the program text and through the records.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cad/exchange/kvr_file.h"
#include "cad/exchange/tests/dxf_fixtures.h"
#include "cad/exchange/tests/kvr_test_support.h"
#include "platform/bitmap.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// The code is -1 until a program has run, so an unused result can't pass for success.
struct TRun {
  int code = -1;
  std::string out, err;
};

// The program (Windows-1251) run by kvrun in a folder of its own; `options` go before it.
TRun RunProgram(const std::string& name, const std::string& program, const std::string& options = "") {
  // Each name has its own folder, so programs that all write d.dxf or t.dog don't meet. The files
  // stay after the run, and some tests read them from there.
  const fs::path dir = fs::path(DxfScratchFolder()) / name;
  fs::create_directories(dir);
  // Binary mode keeps the bytes and the \r\n ends as given. The stream is a temporary, so it is
  // flushed and closed at the end of this statement, before the shell starts the program.
  std::ofstream(dir / "prog.kav", std::ios::binary) << program;
  TRun r;
  // Changing into the folder first makes the relative names in the program, as well as the
  // redirected outputs, land there.
  r.code = Shell("cd " + dir.string() + " && " + KV_KVRUN + " " + options + " prog.kav > run.out 2> run.err");
  r.out = ReadAll(dir / "run.out");
  r.err = ReadAll(dir / "run.err");
  return r;
}

// PRINT statements that write the lines into the file, the first anew.
std::string PrintLines(const std::string& text, const std::string& file) {
  std::string program, line;
  std::istringstream in(text);
  bool first = true;
  while (std::getline(in, line)) {
    // getline takes off just the \n. A \r left behind would end up inside the quoted string and
    // break the statement over two lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    program += "PRINT \"" + line + "\" " + (first ? ">" : ">>") + " \"" + file + "\"\r\n";
    first = false;
  }
  return program;
}

// The systems the programs load before their own statements. VEZ is the one that the failing
// imports name beside error 137.
const char kHead[] = "SYSTEM KGR\r\nSYSTEM GPS\r\nSYSTEM VEZ\r\nSYSTEM SETS\r\n";

// A drawing of a line on a layer of its own, a circle, an arc, a text, a linear dimension and
// a closed square; its records after the statement's own text record: line, circle, arc,
// text, dimension and the square's four lines.
std::string Drawing() {
  // Layer "0" is declared first, so the line's own layer is number 2. The dimension names no
  // block, and the polyline has flag 70 = 1, which closes it: four vertices give four sides.
  return DxfText({"0", "LINE", "8", "\xCE\xF1\xE8", "62", "1", "10", "1", "20", "2", "11", "3", "21", "4",  //
                  "0", "CIRCLE", "10", "5", "20", "6", "40", "2",                                         //
                  "0", "ARC", "10", "0", "20", "0", "40", "2", "50", "0", "51", "90",                     //
                  "0", "TEXT", "10", "1", "20", "2", "40", "2.5", "50", "30", "1", "Ab %%c20",            //
                  "0", "DIMENSION", "10", "30", "20", "10", "11", "15", "21", "11", "13", "0", "23", "0",  //
                  "14", "30", "24", "0", "70", "32",                                                     //
                  "0", "LWPOLYLINE", "90", "4", "70", "1", "10", "0", "20", "0", "10", "10", "20", "0",    //
                  "10", "10", "20", "10", "10", "0", "20", "10"},
                 {"0", "TABLE", "2", "LAYER", "70", "2", "0", "LAYER", "2", "0", "0", "LAYER", "2", "\xCE\xF1\xE8",
                  "0", "ENDTAB"});
}

TEST(ImportDxf, AProgramWritesADrawingImportsItAndReadsTheRecordsBack) {
  // CODE is set to 0 before each GETCODE, because past the last record the variable is left as it
  // was. Record 11 doesn't exist and therefore prints 0 instead of repeating the code of record
  // 10.
  const std::string program =
      std::string(kHead) + PrintLines(Drawing(), "d.dxf") +
      "NEWBASE \"t.dog\"\r\nMKSEGM \"A\"\r\n"
      "IMPORTDXF \"d.dxf\", 1\r\n"
      "FOR II = 1 TO 11 DO BEGIN\r\n  CODE = 0\r\n  GETCODE N II CODE\r\n  PRINT II, \" \", CODE\r\nEND\r\n"
      "DEFINE STRUCT 1 = GETDATA \"CUT\"\r\nDEFINE STRUCT 2 = GETDATA \"CRK\"\r\n"
      "DEFINE STRUCT 3 = GETDATA \"ARC\"\r\nDEFINE STRUCT 4 = GETDATA \"STRING\"\r\n"
      "DEFINE STRUCT 5 = GETDATA \"SIZEL\"\r\n"
      "GETDATA STRUCT 4 N 1\r\nPRINT \"[\", STRUCT(4, 1, \"Tx\"), \"] \", STRUCT(4, 1, \"H\")\r\n"
      "GETDATA STRUCT 1 N 2\r\n"
      "PRINT STRUCT(1, 1, \"Layer\"), \" \", STRUCT(1, 1, \"Color\"), \" \", STRUCT(1, 1, \"x1\"), \" \", "
      "STRUCT(1, 1, \"y1\"), \" \", STRUCT(1, 1, \"x2\"), \" \", STRUCT(1, 1, \"y2\")\r\n"
      "GETDATA STRUCT 2 N 3\r\n"
      "PRINT STRUCT(2, 1, \"Xc\"), \" \", STRUCT(2, 1, \"Yc\"), \" \", STRUCT(2, 1, \"Rc\")\r\n"
      "GETDATA STRUCT 3 N 4\r\n"
      "PRINT STRUCT(3, 1, \"A1\"), \" \", STRUCT(3, 1, \"A2\") : 6, \" \", STRUCT(3, 1, \"Rc\")\r\n"
      "GETDATA STRUCT 4 N 5\r\n"
      "PRINT \"[\", STRUCT(4, 1, \"Tx\"), \"] \", STRUCT(4, 1, \"X\"), \" \", STRUCT(4, 1, \"Y\"), \" \", "
      "STRUCT(4, 1, \"Ang\") : 6, \" \", STRUCT(4, 1, \"H\")\r\n"
      "GETDATA STRUCT 5 N 6\r\n"
      "PRINT STRUCT(5, 1, \"X\", 1), \" \", STRUCT(5, 1, \"X\", 2), \" \", STRUCT(5, 1, \"Wl\"), \" \", "
      "STRUCT(5, 1, \"ValSize\"), \" \", STRUCT(5, 1, \"Ux\"), \" \", STRUCT(5, 1, \"Uy\")\r\n"
      "GETDATA STRUCT 1 N 10\r\n"
      "PRINT STRUCT(1, 1, \"x1\"), \" \", STRUCT(1, 1, \"y1\"), \" \", STRUCT(1, 1, \"x2\"), \" \", STRUCT(1, 1, \"y2\")\r\n"
      "END\r\n";
  const TRun r = RunProgram("records", program);
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  // The values below follow from the drawing. Layer 2 and DXF colour 1 give "2 12"; the arc's 90
  // degrees become 1.570796 and the text's 30 degrees 0.523599, both in radians; the diameter code
  // %%c is stored as %DE. The dimension measures from x = 0 to 30, so its value is 30, with the
  // line at y = 10 and the text at (15, 11). Record 10 is the side that closes the square, from
  // (0,10) to (0,0).
  EXPECT_EQ(r.err, "");
  // The statement's own text record, then line, circle, arc, text, dimension and four lines.
  EXPECT_EQ(r.out,
            "1 19\n2 14\n3 15\n4 16\n5 19\n6 4\n7 14\n8 14\n9 14\n10 14\n11 0\n"
            "[] 3.5\n"
            "2 12 1 2 3 4\n"
            "5 6 2\n"
            "0 1.570796 2\n"
            "[Ab %DE20] 1 2 0.523599 2.5\n"
            "30 0 10 30 15 11\n"
            "0 10 0 0\n");
}

// IMPORTDXF adds its own text record even when the file can't be opened: the codes are 14 for the
// cut, 19 for that record and 0 for nothing further. With -k the program goes on after the error,
// so the loop can still print them; the exit code is 2 all the same.
TEST(ImportDxf, AMissingFileIs137AndAddsNothingButTheStatementsRecord) {
  const TRun r = RunProgram("missing",
                            std::string(kHead) +
                                "NEWBASE \"t.dog\"\r\nMKSEGM \"A\"\r\nP1 = 0, 0\r\nP2 = 1, 1\r\nCUT P1, P2\r\n"
                                "IMPORTDXF \"none.dxf\", 1\r\n"
                                "FOR II = 1 TO 3 DO BEGIN\r\n  CODE = 0\r\n  GETCODE N II CODE\r\n  PRINT CODE\r\nEND\r\n"
                                "END\r\n",
                            "-k");
  EXPECT_EQ(r.code, 2) << r.out << r.err;
  EXPECT_NE(r.err.find(" 137 VEZ"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("14\n19\n0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("none.dxf"), std::string::npos) << "the reader's message on standard error\n" << r.err;
}

TEST(ImportDxf, AFailingEntityIs137AndTheOthersRecordsStayWithTheReportOnStandardError) {
  const std::string dxf = DxfText({"0", "LINE", "10", "0", "20", "0", "11", "1", "21", "1",  //
                                   "0", "CIRCLE", "10", "0", "20", "0",                      // no radius
                                   "0", "LINE", "10", "2", "20", "2", "11", "3", "21", "3"});
  const TRun r = RunProgram("failing",
                            std::string(kHead) + PrintLines(dxf, "d.dxf") +
                                "NEWBASE \"t.dog\"\r\nMKSEGM \"A\"\r\nIMPORTDXF \"d.dxf\", 1\r\n"
                                "FOR II = 1 TO 4 DO BEGIN\r\n  CODE = 0\r\n  GETCODE N II CODE\r\n  PRINT CODE\r\nEND\r\n"
                                "END\r\n",
                            "-k");
  EXPECT_EQ(r.code, 2) << r.out << r.err;
  EXPECT_NE(r.err.find(" 137 VEZ"), std::string::npos) << r.err;
  // 19 is the statement's record and the two 14s are the lines on either side of the circle, which
  // leaves no record and no gap between them.
  EXPECT_NE(r.out.find("19\n14\n14\n0\n"), std::string::npos) << r.out;
  // The literal is compared as it stands, in UTF-8, so the report must already be converted from
  // the program's code page when it reaches standard error.
  EXPECT_NE(r.err.find("Ошибка импортирования элемента \"CIRCLE\", секция \"ENTITIES\"."), std::string::npos) << r.err;
}

// 21 blocks each inserting the next four times (4^20 lines in 5 KB): IMPORTDXF is 137 with
// the limit named and writes no record; dxftool writes no text and exits 1.
TEST(ImportDxf, InsertsExpandingPastTheLimitAreRefusedWithNothingWritten) {
  // Blocks B0 to B19 insert their successor at x = 0 to 3 and B20 holds the single line, so one
  // insert of B0 stands for 4^20, over a trillion lines. It has to be refused by counting, since
  // expanding it would never finish in practice.
  std::vector<std::string> blocks;
  for (int b = 0; b < 21; ++b) {
    blocks.insert(blocks.end(), {"0", "BLOCK", "2", "B" + std::to_string(b), "10", "0", "20", "0"});
    for (int c = 0; c < 4 && b < 20; ++c)
      blocks.insert(blocks.end(), {"0", "INSERT", "2", "B" + std::to_string(b + 1), "10", std::to_string(c), "20", "0"});
    if (b == 20) blocks.insert(blocks.end(), {"0", "LINE", "10", "0", "20", "0", "11", "1", "21", "0"});
    blocks.insert(blocks.end(), {"0", "ENDBLK"});
  }
  const std::string dxf = DxfText({"0", "INSERT", "2", "B0", "10", "0", "20", "0"}, {}, blocks);
  const TRun r = RunProgram("fanout",
                            std::string(kHead) + PrintLines(dxf, "d.dxf") +
                                "NEWBASE \"t.dog\"\r\nMKSEGM \"A\"\r\nIMPORTDXF \"d.dxf\", 1\r\n"
                                "FOR II = 1 TO 2 DO BEGIN\r\n  CODE = 0\r\n  GETCODE N II CODE\r\n  PRINT CODE\r\nEND\r\n"
                                "END\r\n",
                            "-k");
  EXPECT_EQ(r.code, 2) << r.out << r.err;
  EXPECT_NE(r.err.find(" 137 VEZ"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Импорт DXF остановлен: вставки блоков дают больше 1000000 элементов."), std::string::npos)
      << r.err;
  // The 0 for record 2 shows that nothing was added beyond the record the statement makes for
  // itself.
  EXPECT_NE(r.out.find("19\n0\n"), std::string::npos) << "only the statement's own record\n" << r.out;
  // dxftool is given the very file the program printed in the run before, so this part depends on
  // that run having written d.dxf.
  const fs::path dir = fs::path(DxfScratchFolder()) / "fanout";
  EXPECT_NE(Shell(std::string(KV_DXFTOOL) + " text " + (dir / "d.dxf").string() + " > " + (dir / "text.txt").string() +
                  " 2> " + (dir / "text.err").string()),
            0);
  // Standard output is empty, not cut short: a caller that redirects it gets no partial program.
  EXPECT_EQ(ReadAll(dir / "text.txt"), "");
  EXPECT_NE(ReadAll(dir / "text.err").find("1000000"), std::string::npos);
}

TEST(ImportDxf, DimensionsComeAsTheirBlocksElementsUnlessAsked) {
  // The dimension names the block *D1, which holds its drawn form: one line and one text. The same
  // drawing can therefore come in either as those elements or as a dimension.
  const std::string dxf =
      DxfText({"0", "DIMENSION", "2", "*D1", "10", "30", "20", "10", "11", "15", "21", "11", "13", "0", "23", "0", "14",
               "30", "24", "0", "70", "32"},
              {}, {"0", "BLOCK", "2", "*D1", "10", "0", "20", "0", "0", "LINE", "10", "0", "20", "10", "11", "30", "21",
                   "10", "0", "TEXT", "10", "14", "20", "11", "40", "2.5", "1", "30", "0", "ENDBLK"});
  // The flags follow the file name directly, so they must begin with their own comma. The loop
  // starts at record 2 to pass over the statement's own record, and the two names keep the bases
  // of the runs apart.
  auto codes = [&](const std::string& name, const std::string& flags) {
    const TRun r = RunProgram(name, std::string(kHead) + PrintLines(dxf, "d.dxf") +
                                        "NEWBASE \"t.dog\"\r\nMKSEGM \"A\"\r\nIMPORTDXF \"d.dxf\"" + flags +
                                        "\r\nFOR II = 2 TO 4 DO BEGIN\r\n  CODE = 0\r\n  GETCODE N II CODE\r\n"
                                        "  PRINT CODE\r\nEND\r\nEND\r\n");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    return r.out;
  };
  EXPECT_EQ(codes("sets", ""), "14\n19\n0\n") << "the block's line and text";
  // With the flag the block's line gives way to the dimension record, code 4, while its text still
  // comes as a text, code 19. Both runs thus add two records, and record 4 is 0 in each.
  EXPECT_EQ(codes("dims", ", 1"), "19\n4\n0\n") << "the block's text and a dimension record";
}

TEST(ImportDxf, DxftoolTextOfEzdxfsTextsRunsAndExportsTheSameStringsInPiecesOfEighty) {
  const std::string drawing = EzdxfDrawing("R2000", "texts");
  ASSERT_FALSE(drawing.empty());
  const fs::path dir = fs::path(DxfScratchFolder()) / "texts";
  fs::create_directories(dir);
  ASSERT_EQ(Shell(std::string(KV_DXFTOOL) + " text " + drawing + " > " + (dir / "import.txt").string()), 0);
  const std::string text = ReadAll(dir / "import.txt");
  // A program string can't hold a double quote, so the text is joined from pieces with chr(34)
  // between them: "1"+chr(34)+"2" stands for 1"2, the value expected again at the end of the
  // exported list.
  EXPECT_NE(text.find("SizeL P8,P9,M10,A90,\"1\"+chr(34)+\"2\"\n"), std::string::npos) << text;
  // The literal is split after \xCC because a hexadecimal escape takes every hex digit that
  // follows and would swallow the 10.
  EXPECT_NE(text.find("String P2,H5,\"\xC1\xEE\xEB\xF2 \"+chr(34)+\"\xCC" "10\"+chr(34)\n"), std::string::npos) << text;
  // The imported text is pasted into the program as it is, so it must consist of complete
  // statements that run with just these systems loaded.
  const TRun r = RunProgram("texts", "SYSTEM KGR\r\nSYSTEM GPS\r\nSYSTEM VEZ\r\nNEWBASE \"r.dog\"\r\nMKSEGM \"A\"\r\n" +
                                         text + "EXPORTDXF \"" + (dir / "out.dxf").string() + "\", FRACT 6\r\nEND\r\n");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  // The 100 characters as 80 and 20; the multi-line text as its two lines; the dimension's
  // text as its drawer writes it.
  const std::string longText = "\\u0414\\u043b\\u0438\\u043d\\u043d\\u044b\\u0439 \\u0442\\u0435\\u043a\\u0441\\u0442 ";
  std::string all;
  // One copy is 14 characters, so eight make 112, enough for the 100 that are compared.
  for (int i = 0; i < 8; ++i) all += longText;
  // As Python writes the literal: 100 characters cut at 80.
  auto cut = [](const std::string& escaped, size_t from, size_t count) {
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < escaped.size() && chars < from + count;) {
      const size_t n = escaped[i] == '\\' ? 6 : 1;
      if (chars >= from) out += escaped.substr(i, n);
      i += n;
      ++chars;
    }
    return out;
  };
  // The script prints each text as a Python literal with non-ASCII characters escaped, so the
  // comparison doesn't depend on the terminal's encoding. The order is also checked.
  EXPECT_EQ(EzdxfScript("texts " + (dir / "out.dxf").string()),
            "'\\u041f\\u0440\\u0438\\u0432\\u0435\\u0442, \\u043c\\u0438\\u0440'\n"
            "'\\u0411\\u043e\\u043b\\u0442 \"\\u041c10\"'\n"
            "'\"q\"'\n"
            "'" + cut(all, 0, 80) + "'\n"
            "'" + cut(all, 80, 20) + "'\n"
            "'\\u0421\\u0442\\u0440\\u043e\\u043a\\u0430'\n"
            "'\\u0434\\u0432\\u0430'\n"
            "'1\"2'\n");
}

TEST(ImportDxf, TheBenchmarkDrawingGoesInThroughImportdxfAndOutThroughExportdxf) {
  const std::string drawing = EzdxfDrawing("R12", "big");
  ASSERT_FALSE(drawing.empty());
  const fs::path out = fs::path(DxfScratchFolder()) / "big_out.dxf";
  const TRun r = RunProgram("big", "SYSTEM KGR\r\nSYSTEM GPS\r\nSYSTEM VEZ\r\nNEWBASE \"big.dog\"\r\nMKSEGM \"A\"\r\n"
                                   "IMPORTDXF \"" + drawing + "\", 1\r\nEXPORTDXF \"" + out.string() +
                                   "\", FRACT 6\r\nEND\r\n");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  // Each kind must come back in full, 120000 entities together. IMPORTDXF adds a text record of
  // its own to the base, yet TEXT has to stay at exactly 10000, so that record mustn't appear in
  // the exported drawing.
  EXPECT_EQ(EzdxfScript("count " + out.string()), "CIRCLE 10000\nLINE 100000\nTEXT 10000\n");
}

// The picture kvrun saves of the program run in the window that holds the drawing.
platform::TBitmap Picture(const std::string& name, const std::string& program) {
  // The window spans 160 by 120 units and must be set before the drawing statements. The base and
  // the segment "A" are opened for both kinds of program, since the import needs somewhere to put
  // its records.
  const TRun r = RunProgram(name, "SYSTEM KGR\r\nSYSTEM GPS\r\nSYSTEM VEZ\r\nSYSTEM SETS\r\n"
                                  "WINDOW -30, -40, 130, 80, PROP\r\nNEWBASE \"p.dog\"\r\nMKSEGM \"A\"\r\n" +
                                      program + "SAVEWIND \"p.bmp\"\r\nEND\r\n");
  // These are EXPECT checks because ASSERT returns without a value, which a function that returns
  // a bitmap can't do. After a failure the caller still gets a bitmap, possibly empty, and goes on
  // to its comparison.
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  platform::TBitmap b;
  EXPECT_TRUE(b.LoadFromFile((fs::path(DxfScratchFolder()) / name / "p.bmp").string()));
  return b;
}

// The drawing takes two paths: dxftool's statements draw as they run, while IMPORTDXF fills the
// segment, which OUTSEGM then draws. Each path has a golden picture of its own, so a deliberate
// change to how texts or dimensions look can require renewing both.
TEST(ImportDxf, TextsAndDimensionsLookTheSameThroughTheProgramTextAndThroughTheRecords) {
  // A plate with a hole, a text with a code, a text below, a two-line MTEXT with a stacked
  // fraction, a horizontal and a vertical linear dimension and a radius.
  const fs::path dxf = fs::path(KV_EXCHANGE_TESTS) / "texts_and_dimensions.dxf";
  const fs::path text = fs::path(DxfScratchFolder()) / "pictures.txt";
  ASSERT_EQ(Shell(std::string(KV_DXFTOOL) + " text " + dxf.string() + " > " + text.string()), 0);
  EXPECT_TRUE(MatchesGolden(Picture("picture_text", ReadAll(text)), "dxf_import_program_text.png"));
  EXPECT_TRUE(MatchesGolden(Picture("picture_records", "IMPORTDXF \"" + dxf.string() + "\", 1\r\nOUTSEGM \"\\A\"\r\n"),
                            "dxf_import_records.png"));
}

}  // namespace
}  // namespace kv::test
