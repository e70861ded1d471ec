// The imports: TechnoPro's codes and merging, AVS tables, and, as a program calls them through
// kvrun, a built Jet file, a dBASE table and the drawing import through its stub library.
#include <gtest/gtest.h>
#include <shapefil.h>

#include <fstream>

#include "planning/output/imports.h"
#include "planning/output/tests/output_run.h"
#include "platform/codepage.h"
#include "platform/tests/jet_file_builder.h"

namespace kv::planning {
namespace {

namespace db = platform::db;
using platform::FromUtf8;

// Each case goes through the code page and back out as bytes, so both sides are converted from
// UTF-8. A code that is not known stays as typed, as %%999 does. In "%%%042" the first percent
// sign starts no known code and is copied, then the scan finds %%042 one character later and gives
// "x". Both %%S and %%s become a space, hence two spaces in the third case.
TEST(TechnoProText, CodesLineFeedsAndUnknownKeys) {
  const struct {
    const char* In;
    const char* Out;
  } cases[] = {
      {"A%%042B", "AxB"},
      {"A%%999", "A%%999"},
      {"M10%%S%%s-6g", "M10  -6g"},
      {"%%035 12", "№ 12"},
      {"%%066 20 %%112 %%119", "<sym:0> 20 <sym:>> <sym:|>"},
      {"%%125%%124%%-", "*)*-"},
      {"first\nsecond", "first"},
      {"%%", "%%"},
      {"%%%042", "%x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TechnoProText(FromUtf8(c.In)), FromUtf8(c.Out)) << c.In;
}

// The comma counts as a decimal point and spaces around the number are ignored. Text left over
// after the number makes the whole value unreadable: "2,5,1" gives nothing, not 2.5. Empty text is
// also nothing, not 0, so callers can tell a blank from a real zero.
TEST(SpecNumber, CommasAndFailures) {
  EXPECT_EQ(SpecNumber("2,5"), 2.5);
  EXPECT_EQ(SpecNumber(" 3 "), 3.0);
  EXPECT_EQ(SpecNumber("1e2"), 100.0);
  EXPECT_EQ(SpecNumber("abc"), std::nullopt);
  EXPECT_EQ(SpecNumber(""), std::nullopt);
  EXPECT_EQ(SpecNumber("2,5,1"), std::nullopt);
}

// These three build one cell each: text converted from UTF-8 to the program's code page, an
// integer, and a null, which is what a default-constructed value is.
db::TDbValue T(const char* utf8) { return db::TDbValue::Of(FromUtf8(utf8)); }
db::TDbValue I(int64_t v) { return db::TDbValue::Of(v); }
db::TDbValue N() { return {}; }

// Records of DATA: position, number, description, group, quantity, weight.
db::TDbResult Data(std::vector<std::vector<db::TDbValue>> rows) {
  // The columns @ORDER, @FORMAT, @ZONE and @REMARKS of the full table are left out, so the rows
  // must be built without them. Values are positional and have to follow the order of the names
  // below.
  db::TDbResult r;
  for (const char* name : {"@POSITION", "@NUMBER", "@DESCRIPTION", "@GROUP", "@QUANTITY", "@WEIGHT"})
    r.fields.push_back({name, db::TFieldType::String, 0});
  r.rows = std::move(rows);
  return r;
}

// The first two records share number A1 and fold into one row with quantity 2 + 3 = 5. Group 52
// comes out as section 2. The weight "x" adds nothing to 1.5, while the third record, whose weight
// is null with no other to join, ends as -1.
TEST(TechnoProRows, EqualNumbersMergeAndSumTheirQuantities) {
  const auto rows = TechnoProRows(Data({{T("1"), T("A1"), T("Вал"), I(52), T("2"), T("1,5")},
                                        {T("1"), T("A1"), T("Вал"), I(52), T("3"), T("x")},
                                        {T("0"), T("A2"), T("Ось"), I(53), T("1"), N()}}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Designat, "A1");
  EXPECT_EQ(rows[0].Item, 1);
  EXPECT_EQ(rows[0].Section, 2);
  EXPECT_EQ(rows[0].Quantity, 5);
  EXPECT_EQ(rows[0].Weight, 1.5) << "an unreadable weight counts as 0 beside a value";
  EXPECT_EQ(rows[1].Item, -1) << "position 0";
  EXPECT_EQ(rows[1].Quantity, 1);
  EXPECT_EQ(rows[1].Weight, -1.0);
}

// With no number to compare, the description is the key; otherwise all four records would fold
// into one. The marker -1 for an unreadable quantity must not be summed as a number: 4 and -1
// would give 3, and -1 with -1 would give -2.
TEST(TechnoProRows, EmptyNumbersMergeByDescription) {
  const auto rows = TechnoProRows(Data({{N(), T(""), T("Болт"), I(55), T("4"), T("x")},
                                        {N(), T(""), T("Болт"), I(55), T("x"), T("y")},
                                        {N(), T(""), T("Гайка"), I(55), T("x"), T("2")},
                                        {N(), T(""), T("Гайка"), I(55), T("x"), T("z")}}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Descript, FromUtf8("Болт"));
  EXPECT_EQ(rows[0].Item, -1) << "a null position";
  EXPECT_EQ(rows[0].Quantity, 4) << "-1 merged with 4";
  EXPECT_EQ(rows[1].Quantity, -1) << "-1 merged with -1 stays -1";
  EXPECT_EQ(rows[1].Weight, 2.0);
}

// The position is stricter than quantity and weight: those fall back to -1 when unreadable, but
// "x1" here throws and no rows are returned. A null or a zero position is accepted and becomes -1.
TEST(TechnoProRows, APositionThatIsNoNumberFailsTheImport) {
  EXPECT_THROW(TechnoProRows(Data({{T("x1"), T("A1"), T("Вал"), I(52), T("1"), T("1")}})), db::TDbError);
}

// A null and an empty string differ for the weight: null is stored as -1, while empty text leaves
// the weight unset. A null quantity is also -1, but text that is no number stops the conversion
// with false, unlike the TechnoPro rows, where it counts as -1.
TEST(AvsRows, NullsEmptyWeightsAndABadQuantity) {
  db::TDbResult r;
  for (const char* name : {"ITEM", "DESIGNAT", "SECTION", "QUANTITY", "WEIGHT"}) r.fields.push_back({name});
  r.rows = {{N(), T("B1"), I(3), T("2,5"), T("")}, {I(4), T("B2"), I(1), N(), N()}, {I(5), T("B3"), I(1), T("x"), N()}};
  std::vector<TSpecRow> rows;
  EXPECT_FALSE(AvsRows(r, rows));
  ASSERT_EQ(rows.size(), 2u) << "the rows before the failure stay";
  EXPECT_EQ(rows[0].Item, -1);
  EXPECT_EQ(rows[0].Quantity, 2.5);
  EXPECT_EQ(rows[0].Weight, std::nullopt) << "an empty weight is not written";
  EXPECT_EQ(rows[1].Quantity, -1);
  EXPECT_EQ(rows[1].Weight, -1.0);
}

// Both kinds of slash end the folder part on any platform, the extension is dropped, and the
// letter case is kept. A quote, a space or a leading digit in the name raises an error.
TEST(AvsTableName, TheBaseNameMustBeAnIdentifier) {
  EXPECT_EQ(AvsTableName("C:\\avs\\SPEC01.DBF"), "SPEC01");
  EXPECT_EQ(AvsTableName("/data/spec.dbf"), "spec");
  EXPECT_THROW(AvsTableName("/data/x\" union select 1.dbf"), db::TDbError);
  EXPECT_THROW(AvsTableName("/data/1abc.dbf"), db::TDbError);
}

// ---------------------------------------------------------------- as a program calls them

using B = kv::test::TJetFileBuilder;
using V = B::TValue;

// Builds the bytes of a Jet file with one table, DATA, whose four records become three rows after
// merging. The texts carry codes and a line feed, so the program test also covers the text
// conversion.
std::string TechnoProFile() {
  B b;
  std::vector<B::TColumn> columns = {{"@ORDER", B::kLong},       {"@POSITION", B::kText, 16}, {"@FORMAT", B::kText, 8},
                                     {"@ZONE", B::kText, 8},     {"@NUMBER", B::kText, 40},   {"@DESCRIPTION", B::kText, 80},
                                     {"@REMARKS", B::kText, 40}, {"@GROUP", B::kLong},        {"@QUANTITY", B::kText, 16},
                                     {"@WEIGHT", B::kText, 16}};
  // Values are listed in the order of the columns above. A null pointer for the position makes a
  // null cell, not empty text; the format is the same in every record and the zone is null. The
  // remark should shorten to "№ 7", since what follows the line feed is dropped.
  const auto row = [](int order, const char16_t* pos, const char16_t* number, const char16_t* desc, int group,
                      const char16_t* qty, const char16_t* weight) {
    return std::vector<V>{V::Of(order), pos ? V::Of(std::u16string(pos)) : V{}, V::Of(std::u16string(u"A4")),
                          V{},          V::Of(std::u16string(number)),       V::Of(std::u16string(desc)),
                          V::Of(std::u16string(u"%%035 7\nскрыто")),         V::Of(group),
                          V::Of(std::u16string(qty)),                        V::Of(std::u16string(weight))};
  };
  // Stored out of order: the import reads them by @ORDER.
  b.Add({"DATA",
         columns,
         {row(3, u"2", u"A2", u"Ось", 53, u"1", u"0,5"), row(1, u"1", u"A1", u"Вал %%042 2", 52, u"2", u"1,25"),
          row(2, u"1", u"A1", u"Вал %%042 2", 52, u"3", u"1,25"), row(4, nullptr, u"", u"Болт", 55, u"4", u"")}});
  return b.Bytes();
}

// The start of each program here. HH must equal the number in DEFINE STRUCT, because the import
// gets the structure by that number. NN and II are declared here for the result and for the loop
// in kPrintRows.
const char* kSpecStruct =
    "SYSTEM SETS\n"
    "DEFINE STRUCT 3: \"ITEM\" = INTEGER, \"SHEETS\" = STRING 20, \"ZONA\" = STRING 20, \"DESIGNAT\" = STRING 40, "
    "\"DESCRIPT\" = STRING 80, \"REMARK\" = STRING 40, \"SECTION\" = INTEGER, \"QUANTITY\" = REAL, \"WEIGHT\" = REAL\n"
    "NN : INTEGER\nII : INTEGER\nHH : INTEGER\nHH = 3\n";
// Must follow directly after an import, while NN still holds its row count. STRUCT$ reads the text
// fields and STRUCT the numeric ones.
const char* kPrintRows =
    "FOR II = 1 TO NN DO BEGIN\n"
    "  PRINT STRUCT(3, II, \"ITEM\"), \"|\", STRUCT$(3, II, \"SHEETS\"), \"|\", STRUCT$(3, II, \"DESIGNAT\"), \"|\", "
    "STRUCT$(3, II, \"DESCRIPT\"), \"|\", STRUCT$(3, II, \"REMARK\"), \"|\", STRUCT(3, II, \"SECTION\"), \"|\", "
    "STRUCT(3, II, \"QUANTITY\"), \"|\", STRUCT(3, II, \"WEIGHT\")\n"
    "END\n";

// The records with order 1 and 2 share number A1 and merge: 2 + 3 gives 5 and 1.25 + 1.25 gives
// 2.5. The last record has a null position and an empty weight, and both print as -1. The format
// column arrives in SHEETS. A file that is not there gives -1.
TEST(ImportProgram, TechnoProFileMergedInOrder) {
  kv::test::TempDir dir;
  kv::test::WriteFileBytes(dir / "spec.mdb", TechnoProFile());
  const test::TOutputRun run = test::RunOutputProgram(
      dir.path(), std::string(kSpecStruct) + "RUNDLL NN = \"KavroTP.dll\":ImportTechnoPro(HH, \"spec.mdb\")\nPRINT NN\n" +
                      kPrintRows + "RUNDLL NN = \"KavroTP.dll\":ImportTechnoPro(HH, \"missing.mdb\")\nPRINT NN\nEND\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "3\n"
            "1|A4|A1|Вал x 2|№ 7|2|5|2.5\n"
            "2|A4|A2|Ось|№ 7|3|1|0.5\n"
            "-1|A4||Болт|№ 7|5|4|-1\n"
            "-1\n")
      << run.err;
}

// Returns void because ASSERT_NE can be used just in such functions. There is no REMARK field, so
// the import must leave that column of the structure empty. QUANTITY and WEIGHT are text fields,
// which lets them hold a decimal comma.
void MakeAvsTable(const std::filesystem::path& file, bool badQuantity) {
  DBFHandle h = DBFCreate(file.c_str());
  ASSERT_NE(h, nullptr);
  DBFAddField(h, "ITEM", FTInteger, 5, 0);
  DBFAddField(h, "SHEETS", FTString, 10, 0);
  DBFAddField(h, "DESIGNAT", FTString, 20, 0);
  DBFAddField(h, "DESCRIPT", FTString, 40, 0);
  DBFAddField(h, "SECTION", FTInteger, 5, 0);
  DBFAddField(h, "QUANTITY", FTString, 10, 0);
  DBFAddField(h, "WEIGHT", FTString, 10, 0);
  const std::string desc = FromUtf8("Шайба");
  DBFWriteIntegerAttribute(h, 0, 0, 3);
  DBFWriteStringAttribute(h, 0, 1, "A3");
  DBFWriteStringAttribute(h, 0, 2, "C-1");
  DBFWriteStringAttribute(h, 0, 3, desc.c_str());
  DBFWriteIntegerAttribute(h, 0, 4, 4);
  DBFWriteStringAttribute(h, 0, 5, "2,5");
  DBFWriteStringAttribute(h, 0, 6, "0,1");
  // The second record has a null item and a null weight, both expected as -1. Its quantity is the
  // one value that badQuantity changes, so the first record is readable in both tables.
  DBFWriteNULLAttribute(h, 1, 0);
  DBFWriteStringAttribute(h, 1, 1, "A4");
  DBFWriteStringAttribute(h, 1, 2, "C-2");
  DBFWriteStringAttribute(h, 1, 3, "Pin");
  DBFWriteIntegerAttribute(h, 1, 4, 1);
  DBFWriteStringAttribute(h, 1, 5, badQuantity ? "many" : "6");
  DBFWriteNULLAttribute(h, 1, 6);
  // Closing also writes out the last record and the header, so the file is not complete before
  // this call.
  DBFClose(h);
}

// The first path uses a backslash and capital DBF while the file on disk is SPEC.dbf, so the
// lookup must accept both. After the failed BAD import, row 1 still reads C-1 and 2.5; the two
// tables have the same first record, so this holds whichever import wrote it.
TEST(ImportProgram, AvsTablesOfAFolder) {
  kv::test::TempDir dir;
  std::filesystem::create_directory(dir / "avs");
  MakeAvsTable(dir / "avs" / "SPEC.dbf", false);
  MakeAvsTable(dir / "avs" / "BAD.dbf", true);
  const test::TOutputRun run = test::RunOutputProgram(
      dir.path(), std::string(kSpecStruct) + "RUNDLL NN = \"KavroTP.dll\":ImportAVS(HH, \"avs\\SPEC.DBF\")\nPRINT NN\n" +
                      kPrintRows +
                      std::string("RUNDLL NN = \"KavroTP.dll\":ImportAVS(HH, \"avs/BAD.dbf\")\nPRINT NN\n"
                      "PRINT STRUCT$(3, 1, \"DESIGNAT\"), \" \", STRUCT(3, 1, \"QUANTITY\") : 1 : 1\n"
                      "RUNDLL NN = \"KavroTP.dll\":ImportAVS(HH, \"avs/NONE.dbf\")\nPRINT NN\nEND\n"));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "2\n"
            "3|A3|C-1|Шайба||4|2.5|0.1\n"
            "-1|A4|C-2|Pin||1|6|-1\n"
            "-1\n"
            "C-1 2.5\n"
            "-1\n")
      << run.err;
}

// A table cut short, or whose header claims 2^31-1 records, is -1 at once, and no row of it
// reaches the program's structure: the rows of the sound table read before stay, where the
// cut one's last row would be empty.
TEST(ImportProgram, AnAvsTableWhoseRecordsAreNotAllThereIsRefused) {
  kv::test::TempDir dir;
  std::filesystem::create_directory(dir / "avs");
  MakeAvsTable(dir / "avs" / "SPEC.dbf", false);
  MakeAvsTable(dir / "avs" / "CUT.dbf", false);
  // A record takes 101 bytes: one for the deletion mark and 5 + 10 + 20 + 40 + 5 + 10 + 10 for the
  // fields. Cutting 20 bytes therefore damages just the second record, while the header still
  // counts two.
  std::filesystem::resize_file(dir / "avs" / "CUT.dbf", std::filesystem::file_size(dir / "avs" / "CUT.dbf") - 20);
  MakeAvsTable(dir / "avs" / "HUGE.dbf", false);
  {
    // Opened for reading as well as writing, because opening for output alone would empty the
    // file.
    std::fstream f(dir / "avs" / "HUGE.dbf", std::ios::in | std::ios::out | std::ios::binary);
    // In a dBASE header the record count is a 32-bit number at offset 4, low byte first, so these
    // bytes read as 2147483647.
    f.seekp(4);
    f.write("\xff\xff\xff\x7f", 4);
  }
  // Printed after each refused import; "C-1 C-2" means both rows of SPEC are still in the
  // structure.
  const std::string row1 = "PRINT STRUCT$(3, 1, \"DESIGNAT\"), \" \", STRUCT$(3, 2, \"DESIGNAT\")\n";
  const test::TOutputRun run = test::RunOutputProgram(
      dir.path(), std::string(kSpecStruct) + "RUNDLL NN = \"KavroTP.dll\":ImportAVS(HH, \"avs/SPEC.dbf\")\nPRINT NN\n" +
                      "RUNDLL NN = \"KavroTP.dll\":ImportAVS(HH, \"avs/CUT.dbf\")\nPRINT NN\n" + row1 +
                      "RUNDLL NN = \"KavroTP.dll\":ImportAVS(HH, \"avs/HUGE.dbf\")\nPRINT NN\n" + row1 + "END\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "2\n-1\nC-1 C-2\n-1\nC-1 C-2\n") << run.err;
  // The refusal has to come from comparing sizes beforehand, not from a failed read, which would
  // leave the library's own message in the error output.
  EXPECT_EQ(run.err.find("fread"), std::string::npos) << run.err;
}

// The environment variable lets the loader find the stub library in the build folder. The stub's
// result 7 reaches the program through the callback, and out.txt shows that both arguments
// arrived. An empty output name gives 0.
TEST(ImportProgram, DrawingImportThroughTheOneLibraryThere) {
  kv::test::TempDir dir;
  const std::string program =
      "NN : INTEGER\n"
      "RUNDLL NN = \"KavroTP.dll\":AcadImport(\"out.txt\", \"drawing\")\nPRINT NN\n"
      "RUNDLL NN = \"KavroTP.dll\":AcadImport(\"\", \"drawing\")\nPRINT NN\nEND\n";
  const test::TOutputRun run =
      test::RunOutputProgram(dir.path(), program, std::string("LD_LIBRARY_PATH='") + kv::test::BuildPath("KV_ACAX_DIR") + "'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "7\n0\n") << "the callback's result after the wait; a refusal at once";
  EXPECT_EQ(kv::test::ReadFileBytes(dir / "out.txt"), "drawing");
  // The same program runs again without the library path, so both calls give -1, even the one with
  // the empty name. The file out.txt from the first run is still in the folder and is not checked
  // again.
  const test::TOutputRun none = test::RunOutputProgram(dir.path(), program);
  EXPECT_EQ(none.out, "-1\n-1\n") << "none of the four libraries: -1";
  EXPECT_EQ(none.err, "");
}

}  // namespace
}  // namespace kv::planning
