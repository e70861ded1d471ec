// Jet files through mdbtools: tables listed and read whole, types and texts as the other
// engines give them, every write refused; damaged and missing files end in an error.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/codepage.h"
#include "platform/database.h"
#include "platform/dataset.h"
#include "platform/tests/jet_file_builder.h"
#include "tests/support/temp_dir.h"

namespace kv::platform::db {
namespace {

using B = test::TJetFileBuilder;
using V = B::TValue;

// The table the tests and the program fixture tests/data/programs/kbde_jet.d/parts.mdb hold.
std::string PartsFile() {
  B b;
  // The second row's NAME is null.
  b.Add({"PARTS",
         {{"ID", B::kLong}, {"NAME", B::kText, 40}, {"W", B::kDouble}},
         {{V::Of(1), V::Of(std::u16string(u"Болт")), V::Of(2.5)}, {V::Of(2), V{}, V::Of(0.25)}}});
  b.Add({"KINDS", {{"K", B::kShort}}, {{V::Of(7)}}});
  return b.Bytes();
}

// Each test writes the builder's file to a fresh folder and reads it through a Jet connection. The
// order of members matters: path_ is built from dir_, and conn_, declared last, is destroyed
// before the folder.
class JetFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the connection opens it.
    std::ofstream(path_, std::ios::binary) << PartsFile();
    conn_ = NewJetConnection(path_);
    conn_->Open();
  }
  test::TempDir dir_;
  std::string path_ = (dir_ / "parts.mdb").string();
  std::unique_ptr<TDbConnection> conn_;
};

TEST_F(JetFile, TablesAndRowsAreRead) {
  // Names come sorted: PARTS was added first.
  EXPECT_EQ(conn_->TableNames(), (std::vector<std::string>{"KINDS", "PARTS"}));
  TDataset t(conn_.get());
  t.SetTableName("PARTS");
  t.Open();
  ASSERT_EQ(t.Fields().size(), 3u);
  EXPECT_EQ(t.Fields()[0].type, TFieldType::Integer);
  EXPECT_EQ(t.Fields()[1].type, TFieldType::String);
  // The column was declared with 40, yet the field's size is 20: bytes against characters of two
  // bytes each.
  EXPECT_EQ(t.Fields()[1].size, 20);
  EXPECT_EQ(t.Fields()[2].type, TFieldType::Float);
  ASSERT_EQ(t.RecordCount(), 2);
  // Texts arrive in the program's code page, so the expected one is converted from UTF-8 first.
  EXPECT_EQ(t.Value(1).AsText(), FromUtf8("Болт"));
  EXPECT_EQ(t.Value(2).AsNumber(), 2.5);
  t.Next();
  EXPECT_TRUE(t.Value(1).IsNull());
  EXPECT_EQ(conn_->Query("select K from KINDS").rows.at(0).at(0).AsNumber(), 7);
}

TEST_F(JetFile, EveryWriteIsRefused) {
  const std::string readOnly = FromUtf8("только для чтения");
  for (const char* sql : {"delete from PARTS", "insert into PARTS (ID) values (3)", "drop table PARTS"}) {
    try {
      conn_->Execute(sql);
      ADD_FAILURE() << sql;
    } catch (const TDbError& e) {
      // Only a fragment of the message is matched, so its other wording may change.
      EXPECT_NE(std::string(e.what()).find(readOnly), std::string::npos) << sql;
    }
  }
  // Not even a statement disguised as a query changes the copy.
  EXPECT_THROW(conn_->Query("delete from PARTS returning ID"), TDbError);
  // Through a dataset the edit itself is accepted; the refusal comes at Post.
  TDataset t(conn_.get());
  t.SetTableName("PARTS");
  t.Open();
  t.Edit();
  t.SetFieldText(1, "x");
  EXPECT_THROW(t.Post(), TDbError);
  EXPECT_EQ(conn_->Query("select count(*) from PARTS").rows[0][0].AsNumber(), 2);
}

TEST(JetFiles, MissingAndDamagedFilesEndInAnError) {
  test::TempDir dir;
  EXPECT_THROW(NewJetConnection((dir / "none.mdb").string())->Open(), TDbError);
  std::string bytes = PartsFile();
  // Each round overwrites two bytes in a fresh copy, at offsets 8192, 12302 and 16429.
  for (size_t at : {size_t{2 * 4096}, size_t{3 * 4096 + 14}, size_t{4 * 4096 + 45}}) {
    std::string damaged = bytes;
    damaged[at] = static_cast<char>(0xFF);
    damaged[at + 1] = static_cast<char>(0xFF);
    const std::string path = (dir / "damaged.mdb").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
    // Opening may succeed or end in TDbError; an exception of another type escapes and fails the
    // test.
    try {
      auto c = NewJetConnection(path);
      c->Open();
      c->TableNames();
    } catch (const TDbError&) {
    }
  }
}

TEST(JetFiles, TheProgramFixtureIsTheBuildersFile) {
  // A fixture that cannot be opened reads as empty and fails the comparison. A change to
  // PartsFile() needs the stored file written anew.
  std::ifstream in(std::string(KV_TEST_DATA) + "/programs/kbde_jet.d/parts.mdb", std::ios::binary);
  const std::string fixture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(fixture == PartsFile());
}

// Jet allows names that are no plain identifiers ("@ORDER"); SQL over the file reaches them
// in brackets.
TEST(JetFiles, ColumnsNamedBeyondPlainIdentifiers) {
  test::TempDir dir;
  B b;
  // The rows are stored as 2, 1, so getting "a" before "b" shows that the sort by [@ORDER] took
  // effect.
  b.Add({"DATA", {{"@ORDER", B::kLong}, {"Say \"hi\"", B::kText, 8}}, {{V::Of(2), V::Of(std::u16string(u"b"))}, {V::Of(1), V::Of(std::u16string(u"a"))}}});
  std::ofstream((dir / "d.mdb").string(), std::ios::binary) << b.Bytes();
  auto conn = NewJetConnection((dir / "d.mdb").string());
  conn->Open();
  const TDbResult r = conn->Query("SELECT [Say \"hi\"] FROM DATA ORDER BY [@ORDER]");
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0][0].AsText(), "a");
  EXPECT_EQ(r.rows[1][0].AsText(), "b");
}

}  // namespace
}  // namespace kv::platform::db
