// dBASE files of a folder of local tables: read, edited, appended to and deleted from through
// the dataset, and joined with the folder's SQLite tables by one SQL text.
#include <gtest/gtest.h>
#include <shapefil.h>

#include <filesystem>
#include <fstream>

#include "platform/database.h"
#include "platform/database_aliases.h"
#include "platform/dataset.h"
#include "tests/support/temp_dir.h"

namespace kv::platform::db {
namespace {

// parts.dbf: ID N(5), NAME C(10), W N(8.2), MADE D; two records, the second deleted.
void MakeParts(const std::string& path) {
  DBFHandle h = DBFCreate(path.c_str());
  ASSERT_NE(h, nullptr);
  DBFAddField(h, "ID", FTInteger, 5, 0);
  DBFAddField(h, "NAME", FTString, 10, 0);
  DBFAddField(h, "W", FTDouble, 8, 2);
  DBFAddNativeFieldType(h, "MADE", 'D', 8, 0);
  const struct {
    int id;
    const char* name;
    double w;
    const char* made;
  } rows[] = {{1, "bolt", 2.5, "20240131"}, {2, "gone", 1, "20240201"}, {3, "nut", 0.25, "20231224"}};
  for (int r = 0; r < 3; ++r) {
    DBFWriteIntegerAttribute(h, r, 0, rows[r].id);
    DBFWriteStringAttribute(h, r, 1, rows[r].name);
    DBFWriteDoubleAttribute(h, r, 2, rows[r].w);
    DBFWriteAttributeDirectly(h, r, 3, const_cast<char*>(rows[r].made));
  }
  DBFMarkRecordDeleted(h, 1, 1);
  DBFClose(h);
}

std::vector<std::string> DbfNames(const std::string& path) {
  std::vector<std::string> out;
  DBFHandle h = DBFOpen(path.c_str(), "rb");
  for (int r = 0; h && r < DBFGetRecordCount(h); ++r)
    if (!DBFIsRecordDeleted(h, r)) out.push_back(DBFReadStringAttribute(h, r, 1));
  if (h) DBFClose(h);
  return out;
}

TEST(DbaseFolder, TablesReadAndWrittenThroughShapelib) {
  test::TempDir dir;
  const std::string dbf = (dir / "parts.dbf").string();
  MakeParts(dbf);
  auto conn = NewConnection(TDbDriver::Folder, dir.path().string(), "", "");
  conn->Open();
  EXPECT_EQ(conn->TableNames(), (std::vector<std::string>{"parts"}));

  TDataset t(conn.get());
  t.SetTableName("parts");
  t.Open();
  ASSERT_EQ(t.RecordCount(), 2);  // the deleted record is not shown
  EXPECT_EQ(t.Fields()[1].type, TFieldType::String);
  EXPECT_EQ(t.Fields()[1].size, 10);
  EXPECT_EQ(t.Fields()[2].type, TFieldType::Float);
  EXPECT_EQ(t.Fields()[3].type, TFieldType::Date);
  EXPECT_EQ(t.ValueByName("MADE").AsText(), "31.01.2024");
  t.Last();
  EXPECT_EQ(t.ValueByName("NAME").AsText(), "nut");
  t.Edit();
  t.SetFieldText(1, "washer");
  t.Post();
  t.Append();
  t.SetFieldText(0, "4");
  t.SetFieldText(1, "pin");
  t.SetFieldText(3, "05.06.2025");
  t.Post();
  t.First();
  t.Delete();
  EXPECT_EQ(DbfNames(dbf), (std::vector<std::string>{"washer", "pin"}));

  // A value too long for its field is refused, and nothing is written.
  t.Last();
  t.Edit();
  t.SetFieldText(1, "much too long a name");
  EXPECT_THROW(t.Post(), TDbError);
  EXPECT_EQ(DbfNames(dbf), (std::vector<std::string>{"washer", "pin"}));
  t.Cancel();

  // SQL over the folder: a table made there joins the dBASE file.
  conn->Execute("create table stock (id integer, qty integer)");
  conn->Execute("insert into stock values (4, 12)");
  TDataset q(conn.get());
  q.SetSql("select p.name, s.qty from parts p join stock s on s.id = p.id");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.Value(0).AsText(), "pin");
  EXPECT_EQ(q.Value(1).AsNumber(), 12);
  EXPECT_EQ(conn->TableNames(), (std::vector<std::string>{"parts", "stock"}));
}

// A whole number field whose text is past what a 64-bit integer holds reads as the number it
// is, not as a wrapped integer.
TEST(DbaseFolder, AWholeNumberPastSixtyFourBitsReadsAsItsValue) {
  test::TempDir dir;
  const std::string dbf = (dir / "big.dbf").string();
  DBFHandle h = DBFCreate(dbf.c_str());
  ASSERT_NE(h, nullptr);
  DBFAddField(h, "N", FTDouble, 25, 0);
  DBFWriteAttributeDirectly(h, 0, 0, const_cast<char*>("  99999999999999999999999"));
  DBFWriteAttributeDirectly(h, 1, 0, const_cast<char*>("                    12345"));
  DBFWriteAttributeDirectly(h, 2, 0, const_cast<char*>("                    1e999"));
  DBFClose(h);
  auto conn = NewConnection(TDbDriver::Folder, dir.path().string(), "", "");
  conn->Open();
  TDataset t(conn.get());
  t.SetSql("select N from big");
  t.Open();
  ASSERT_EQ(t.RecordCount(), 3);
  EXPECT_DOUBLE_EQ(t.Value(0).AsNumber(), 1e23);
  t.Next();
  EXPECT_EQ(t.Value(0).AsText(), "12345");
  t.Next();
  EXPECT_GT(t.Value(0).AsNumber(), 1e300);
}

// A table whose header claims more records than the file holds (cut short, or a damaged
// count) is refused when it is first read, with both counts named, and nothing of it is shown;
// the folder's other tables read as before.
TEST(DbaseFolder, ATableWhoseRecordsAreNotAllThereIsRefused) {
  struct Case {
    const char* name;
    uint32_t count;  // written into the header; 0 keeps it
    int cut;         // bytes taken off the end
    const char* message;
  } cases[] = {
      {"cut short", 0, 30, "holds 2 of the 3 records"},
      {"count 2^31-1", 0x7fffffff, 0, "holds 3 of the 2147483647 records"},
      {"count past int", 0xffffffff, 0, "records its header claims"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::filesystem::path dbf = dir / "parts.dbf";
    MakeParts(dbf.string());
    MakeParts((dir / "good.dbf").string());
    if (c.count) {
      std::fstream f(dbf, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(4);
      const unsigned char le[4] = {static_cast<unsigned char>(c.count), static_cast<unsigned char>(c.count >> 8),
                                   static_cast<unsigned char>(c.count >> 16), static_cast<unsigned char>(c.count >> 24)};
      f.write(reinterpret_cast<const char*>(le), 4);
    }
    if (c.cut) std::filesystem::resize_file(dbf, std::filesystem::file_size(dbf) - static_cast<uintmax_t>(c.cut));
    auto conn = NewConnection(TDbDriver::Folder, dir.path().string(), "", "");
    conn->Open();
    TDataset t(conn.get());
    t.SetTableName("parts");
    try {
      t.Open();
      ADD_FAILURE() << c.name << ": opened with " << t.RecordCount() << " records";
    } catch (const TDbError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
    TDataset good(conn.get());
    good.SetTableName("good");
    good.Open();
    EXPECT_EQ(good.RecordCount(), 2) << c.name;
  }
}

}  // namespace
}  // namespace kv::platform::db
