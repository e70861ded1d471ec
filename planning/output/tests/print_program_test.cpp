// Printing a project's documents as a program does it through kvrun, on the document library's
// stand-in and the PDF printer's stand-in: one file of three documents and separate files of
// two documents of one object, their pages counted by pdfinfo and rendered by pdftoppm; rows
// that are not listed or have no document code; codes that would leave the base folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "planning/output/tests/output_run.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "tests/support/command_output.h"
#include "tests/support/golden_image.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;

// A document of the stand-in: one page per text.
std::string Document(std::initializer_list<const char*> pages) {
  std::string out = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Document>\n<Pages>\n";
  for (const char* p : pages) out += std::string("<Page>") + p + "</Page>\n";
  return platform::FromUtf8(out + "</Pages>\n</Document>\n");
}

class PrintProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "tmp" / "KavroTP");
    fs::create_directories(dir_ / "pdf");
    const fs::path docs = dir_ / "tmp" / "KavroTP";
    kv::test::WriteFileBytes(docs / "hidden.jex", Document({"Не в списке"}));
    kv::test::WriteFileBytes(docs / "draw.jex", Document({"Вал A1\nчертеж"}));
    kv::test::WriteFileBytes(docs / "spec.jex", Document({"Вал A1\nспецификация"}));
    kv::test::WriteFileBytes(docs / "nocode.jex", Document({"Без кода документа"}));
    kv::test::WriteFileBytes(docs / "card.jex", Document({"Ось B2\nкарта"}));
    kv::test::WriteFileBytes(docs / "bad.jex", Document({"Чужая папка"}));
    // The outside libraries as installed ones: found by the system's search.
    fs::create_directories(dir_ / "libs");
    const fs::path standins = kv::test::BuildPath("KV_STANDIN_DIR");
    fs::create_symlink(standins / "libJEX3R.so", dir_ / "libs" / "libjex3r.so");
  }
  // The rows (the first one has no object code and is not listed) and PrintPrj's call.
  std::string Program(int count) const {
    return R"(SYSTEM SETS
DEFINE STRUCT 3: "KOD_OBJ" = STRING 32, "NAME_OBJ" = STRING 64, "NAME_ATTR" = STRING 64, "KOD_ATTR" = STRING 32, "FILE_DOC" = STRING 64, "KOD_CLASS" = STRING 32, "ID_ATTR" = INTEGER
STRUCT 3, 1: "KOD_OBJ" = "", "NAME_ATTR" = "Скрытый", "KOD_ATTR" = "HID", "FILE_DOC" = "hidden.jex", "KOD_CLASS" = "PART", "ID_ATTR" = 1
STRUCT 3, 2: "KOD_OBJ" = "A1", "NAME_OBJ" = "Вал", "NAME_ATTR" = "Чертеж", "KOD_ATTR" = "DRAW", "FILE_DOC" = "draw.jex", "KOD_CLASS" = "PART", "ID_ATTR" = 11
STRUCT 3, 3: "KOD_OBJ" = "A1", "NAME_OBJ" = "Вал", "NAME_ATTR" = "Спецификация", "KOD_ATTR" = "SPEC", "FILE_DOC" = "spec.jex", "KOD_CLASS" = "PART", "ID_ATTR" = 12
STRUCT 3, 4: "KOD_OBJ" = "B2", "NAME_OBJ" = "Ось", "NAME_ATTR" = "Без кода", "KOD_ATTR" = "", "FILE_DOC" = "nocode.jex", "KOD_CLASS" = "PART", "ID_ATTR" = 13
STRUCT 3, 5: "KOD_OBJ" = "B2", "NAME_OBJ" = "Ось", "NAME_ATTR" = "Карта", "KOD_ATTR" = "CARD", "FILE_DOC" = "card.jex", "KOD_CLASS" = "AXIS", "ID_ATTR" = 14
STRUCT 3, 6: "KOD_OBJ" = "..", "NAME_OBJ" = "Выход", "NAME_ATTR" = "Наверх", "KOD_ATTR" = "UP", "FILE_DOC" = "bad.jex", "KOD_CLASS" = "..", "ID_ATTR" = 15
HH : INTEGER
NN : INTEGER
HH = 3
NN = )" + std::to_string(count) + R"(
RUNDLL "KavroTP.dll":PrintPrj(HH, NN)
PRINT "done"
END
)";
  }
  test::TOutputRun Run(int count, const std::string& keys, const std::string& answers = {}) const {
    return test::RunOutputProgram(dir_.path(), Program(count),
                                  "TMPDIR='" + (dir_ / "tmp").string() + "' XDG_DATA_HOME='" + (dir_ / "data").string() +
                                      "' LD_LIBRARY_PATH='" + (dir_ / "libs").string() + "' KV_KEYS='" +
                                      keys + "' KV_ANSWERS='" + answers + "'");
  }
  void WriteOptions(const std::string& saveDir, int fileMode) const {
    fs::create_directories(dir_ / "data" / "KAVRO Technology" / "KavroTP");
    kv::test::WriteFileBytes(dir_ / "data" / "KAVRO Technology" / "KavroTP" / "user.ini",
                             "[PDFPrintOpt]\r\nSaveDir=" + saveDir + "\r\nFileCntFlg=" + std::to_string(fileMode) +
                                 "\r\nPrintKind=Fit\r\n");
  }
  // pdfinfo's page count, -1 when it cannot read the file.
  static int Pages(const fs::path& pdf) {
    int rc = 0;
    const std::string info = kv::test::CommandOutput("pdfinfo '" + pdf.string() + "' 2>&1", rc);
    const size_t at = info.find("Pages:");
    return rc == 0 && at != std::string::npos ? std::atoi(info.c_str() + at + 6) : -1;
  }
  // Page `page` rendered at 20 dpi.
  static platform::TBitmap Rendered(const fs::path& pdf, int page, const fs::path& folder) {
    int rc = 0;
    const std::string prefix = (folder / ("page" + std::to_string(page))).string();
    kv::test::CommandOutput("pdftoppm -r 20 -png -singlefile -f " + std::to_string(page) + " -l " +
                                std::to_string(page) + " '" + pdf.string() + "' '" + prefix + "'",
                            rc);
    platform::TBitmap b;
    b.LoadFromFile(prefix + ".png");
    return b;
  }
  kv::test::TempDir dir_;
};

TEST_F(PrintProgram, OneFileOfThreeDocuments) {
  const fs::path pdf = dir_ / "pdf" / "project.pdf";
  WriteOptions(pdf.string(), 0);
  const test::TOutputRun run = Run(5, "{Press Выделить все}{Press Печать в PDF...}{Press ОК}{Press Выход}");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "done\n") << run.err;
  EXPECT_NE(run.err.find("Печать завершена"), std::string::npos) << run.err;
  const fs::path written = dir_ / "pdf" / "project.PDF";
  ASSERT_TRUE(fs::exists(written)) << run.err;
  EXPECT_EQ(Pages(written), 3) << "the three listed documents with a code, combined";
  const char* goldens[] = {"planning_output_pdf_draw.png", "planning_output_pdf_spec.png", "planning_output_pdf_card.png"};
  for (int p = 1; p <= 3; ++p)
    EXPECT_TRUE(kv::test::MatchesGolden(Rendered(written, p, dir_.path()), goldens[p - 1])) << "page " << p;
}

// No outside library at all, as a fresh installation has it: the platform reads the documents
// and its own PDF printer writes them, page for page as the document library would.
TEST_F(PrintProgram, WithoutOutsideLibrariesThePlatformPrintsToPdf) {
  fs::remove(dir_ / "libs" / "libjex3r.so");
  const fs::path pdf = dir_ / "pdf" / "project.pdf";
  WriteOptions(pdf.string(), 0);
  const test::TOutputRun run = Run(5, "{Press Выделить все}{Press Печать в PDF...}{Press ОК}{Press Выход}");
  EXPECT_EQ(run.out, "done\n") << run.err;
  const fs::path written = dir_ / "pdf" / "project.PDF";
  ASSERT_TRUE(fs::exists(written)) << run.err;
  EXPECT_EQ(Pages(written), 3);
  const char* goldens[] = {"planning_output_pdf_draw.png", "planning_output_pdf_spec.png", "planning_output_pdf_card.png"};
  for (int p = 1; p <= 3; ++p)
    EXPECT_TRUE(kv::test::MatchesGolden(Rendered(written, p, dir_.path()), goldens[p - 1])) << "page " << p;
}

// An outside PDF printer's server that is installed but makes no server: the warning with the
// configured download address, and no file.
TEST_F(PrintProgram, AnOutsidePdfServerThatFailsIsNamed) {
  const fs::path pdf = dir_ / "pdf" / "project.pdf";
  WriteOptions(pdf.string(), 0);
  fs::create_symlink(fs::path(kv::test::BuildPath("KV_STANDIN_DIR")) / "failing_pdf" / "libPDFCreator.so",
                     dir_ / "libs" / "libPDFCreator.so");
  std::ofstream(dir_ / "data" / "KAVRO Technology" / "KavroTP" / "user.ini", std::ios::app)
      << "[PDFCreator]\r\nDownloadAddress=https://pdf.example/get\r\n";
  const test::TOutputRun run = Run(5, "{Press Выделить все}{Press Печать в PDF...}{Press ОК}{Press Выход}");
  EXPECT_EQ(run.out, "done\n") << run.err;
  EXPECT_NE(run.err.find("PDFCreator не установлен или установлена не поддерживаемая версия!"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("https://pdf.example/get"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir_ / "pdf" / "project.PDF"));
}

// Two documents of one object share its folder; "Yes" empties the folder that was there, its
// link removed and never followed; the row whose codes are ".." is refused and nothing is
// written outside the base.
TEST_F(PrintProgram, SeparateFilesInFoldersOfTheObjects) {
  const fs::path base = dir_ / "pdf" / "sep";
  fs::create_directories(base / "PART_A1" / "sub");
  kv::test::WriteFileBytes(base / "PART_A1" / "old.PDF", "old");
  kv::test::WriteFileBytes(base / "PART_A1" / "sub" / "older.PDF", "older");
  kv::test::WriteFileBytes(dir_ / "keep.txt", "keep");
  fs::create_symlink(dir_ / "keep.txt", base / "PART_A1" / "link.txt");
  WriteOptions(base.string() + "/", 1);
  const test::TOutputRun run =
      Run(6, "{Press Выделить все}{Press Печать в PDF...}{Press ОК}{Press Выход}", "6");
  EXPECT_EQ(run.out, "done\n") << run.err;
  EXPECT_NE(run.err.find("Документ не напечатан"), std::string::npos) << "the row of \"..\" refused: " << run.err;
  EXPECT_FALSE(fs::exists(base / "PART_A1" / "old.PDF"));
  EXPECT_FALSE(fs::exists(base / "PART_A1" / "sub" / "older.PDF"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(base / "PART_A1" / "link.txt")));
  EXPECT_EQ(kv::test::ReadFileBytes(dir_ / "keep.txt"), "keep") << "the link's target stays";
  EXPECT_EQ(Pages(base / "PART_A1" / "DRAW_11.PDF"), 1);
  EXPECT_EQ(Pages(base / "PART_A1" / "SPEC_12.PDF"), 1);
  EXPECT_EQ(Pages(base / "AXIS_B2" / "CARD_14.PDF"), 1);
  EXPECT_TRUE(kv::test::MatchesGolden(Rendered(base / "PART_A1" / "SPEC_12.PDF", 1, dir_.path()),
                                      "planning_output_pdf_spec.png"));
  size_t pdfs = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir_.path()))
    if (e.path().extension() == ".PDF") ++pdfs;
  EXPECT_EQ(pdfs, 3u) << "no file of the refused row anywhere";
  EXPECT_FALSE(fs::exists(base / "PART_A1" / "NOCODE_13.PDF"));
}

// The printer path: the rows handed to the document library in list order, each with its own
// file (a row left out of the list moves none of them); a cancelled printer setup prints none.
TEST_F(PrintProgram, OnThePrinterThroughTheDocumentLibrary) {
  const fs::path journal = dir_ / "journal.txt";
  const test::TOutputRun run =
      test::RunOutputProgram(dir_.path(), Program(6),
                             "TMPDIR='" + (dir_ / "tmp").string() + "' LD_LIBRARY_PATH='" + (dir_ / "libs").string() +
                                 "' KV_STANDIN_JOURNAL='" + journal.string() +
                                 "' KV_KEYS='{Press Выделить все}{Press Печать}{Press Печать}{Press Выход}' "
                                 "KV_ANSWERS='ok,1,cancel'");
  EXPECT_EQ(run.out, "done\n") << run.err;
  const std::string docs = (dir_ / "tmp").string() + "/KavroTP\\";
  EXPECT_EQ(kv::test::ReadFileBytes(journal),
            "GetJexWindowHandle\nPrinterSetup\nPrintKindDialog\n"
            "LoadDoc \"" + docs + "draw.jex\"\nPrintDocument 0,-1,1\n"
            "LoadDoc \"" + docs + "spec.jex\"\nPrintDocument 0,-1,1\n"
            "LoadDoc \"" + docs + "card.jex\"\nPrintDocument 0,-1,1\n"
            "LoadDoc \"" + docs + "bad.jex\"\nPrintDocument 0,-1,1\n"
            "PrinterSetup\n");
}

// The options on their own: cancelled gives 0 and an empty path; OK the path and both modes.
TEST_F(PrintProgram, PdfOptionsOnTheirOwn) {
  WriteOptions((dir_ / "pdf").string() + "/plan.pdf", 0);
  const std::string program = R"(NN : INTEGER
FF : INTEGER
KK : INTEGER
PP$ = "before"
FF = 9
KK = 9
RUNDLL NN = "KavroTP.dll":GetPDFPrintOtions(^PP$, ^FF, ^KK)
PRINT NN, " [", PP$, "] ", FF, " ", KK
RUNDLL NN = "KavroTP.dll":GetPDFPrintOtions(^PP$, ^FF, ^KK)
PRINT NN, " [", PP$, "] ", FF, " ", KK
END
)";
  const test::TOutputRun run = test::RunOutputProgram(
      dir_.path(), program,
      "XDG_DATA_HOME='" + (dir_ / "data").string() + "' KV_KEYS='{Press Отмена}{Press Вписать страницу (без учета полей)}{Press ОК}'");
  EXPECT_EQ(run.out, "0 [] 9 9\n1 [" + (dir_ / "pdf").string() + "/plan.pdf] 0 1\n") << run.err;
}

}  // namespace
}  // namespace kv::planning
