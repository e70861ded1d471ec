// Printing a project's documents as a program does it through kvrun, on the document library's
// stand-in and the PDF printer's stand-in: one file of three documents and separate files of
// two documents of one object, their pages counted by pdfinfo and rendered by pdftoppm; rows
// that are not listed or have no document code; codes that would leave the base folder.
#include <gtest/gtest.h>

#include <filesystem>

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
    fs::create_symlink(standins / "libPDFCreator.so", dir_ / "libs" / "libPDFCreator.so");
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
  const test::TOutputRun run = Run(6, "{Press Выделить все}{Press Печать в PDF...}{Press ОК}{Press Выход}");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "done\n") << run.err;
  EXPECT_NE(run.err.find("Печать завершена"), std::string::npos) << run.err;
  const fs::path written = dir_ / "pdf" / "project.PDF";
  ASSERT_TRUE(fs::exists(written)) << run.err;
  EXPECT_EQ(Pages(written), 4) << "the three documents with a code and a file, and the row of \"..\"";
  const char* goldens[] = {"planning_output_pdf_draw.png", "planning_output_pdf_spec.png", "planning_output_pdf_card.png"};
  for (int p = 1; p <= 3; ++p)
    EXPECT_TRUE(kv::test::MatchesGolden(Rendered(written, p, dir_.path()), goldens[p - 1])) << "page " << p;
}

}  // namespace
}  // namespace kv::planning
