// The exports the document libraries call: SortDS on a query's text, the kind tests, and
// the versions of the run-time and of the document libraries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/file_helpers.h"
#include "core/library_folder.h"
#include "core/long_string.h"
#include "data/jex/sort_ds.h"
#include "data/jex/version_texts.h"
#include "data/kbde/kbde_objects.h"
#include "platform/dataset.h"
#include "platform/jex_document.h"
#include "platform/resource_bundle.h"
#include "platform/version_info.h"
#include "tests/support/exported_names.h"
#include "tests/support/temp_dir.h"

extern "C" {
void SortDS(void* query, char* fieldName, bool descending);
bool JEXIsTable(void*);
bool JEXIsQuery(void*);
bool JEX3RIsTable(void*);
const char* GetVersion();
const char* JEX_GetVersion();
const char* JEX3R_GetVersion();
// The last argument is the address of the string variable, so the call can put another string
// there, and the caller releases whatever it finds afterwards.
void JEXAssignDB(kv::platform::jex::TJexDatabase*, char* name, char** params);
}

namespace kv::jex {
namespace {

namespace db = platform::db;

// ORDERS and BORDER must not count as ORDER, and neither may the words inside quotes or brackets.
// The blank before a removed ORDER stays and SortedSql adds its own, so "PARTS ORDER BY ID"
// becomes "PARTS", two blanks and the new clause.
TEST(SortDs, OnlyATopLevelOrderByIsReplaced) {
  const struct {
    const char* sql;
    const char* sorted;
  } cases[] = {
      {"SELECT * FROM PARTS", "SELECT * FROM PARTS ORDER BY NAME"},
      {"SELECT * FROM PARTS ORDER BY ID", "SELECT * FROM PARTS  ORDER BY NAME"},
      {"SELECT * FROM ORDERS", "SELECT * FROM ORDERS ORDER BY NAME"},
      {"SELECT BORDER FROM T order\n by 2", "SELECT BORDER FROM T  ORDER BY NAME"},
      {"SELECT * FROM T WHERE A = 'ORDER BY' ", "SELECT * FROM T WHERE A = 'ORDER BY'  ORDER BY NAME"},
      {"SELECT * FROM (SELECT * FROM T ORDER BY A ROWS 3) X", "SELECT * FROM (SELECT * FROM T ORDER BY A ROWS 3) X ORDER BY NAME"},
  };
  for (const auto& c : cases) EXPECT_EQ(SortedSql(c.sql, "ORDER BY NAME"), c.sorted) << c.sql;
}

// Puts one query and one table into the global KBDE lists, both over the same SQLite file.
class JexDatasets : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& d = kbde::Kbde().Databases.Items.emplace_back();
    d.Number = 1;
    d.Connection = db::NewSqliteConnection((dir_ / "j.sqlite").string());
    d.Connection->Open();
    d.Connection->Execute("create table parts (id integer, name varchar(10))");
    // The names run against the ids, so a sort by name brings id 2 to the front.
    for (const char* row : {"insert into parts values (1, 'b')", "insert into parts values (2, 'a')"})
      d.Connection->Execute(row);
    auto& q = kbde::Kbde().Queries.Items.emplace_back();
    q.Number = 1;
    // The SQLite connection only carries the data; the kind tests below go by this field.
    q.BackEnd = kbde::TBackEnd::InterBase;
    q.DataSet = std::make_unique<db::TDataset>(d.Connection.get());
    auto& t = kbde::Kbde().Tables.Items.emplace_back();
    t.Number = 1;
    t.BackEnd = kbde::TBackEnd::Bde;
    t.DataSet = std::make_unique<db::TDataset>(d.Connection.get());
    t.DataSet->SetTableName("parts");
  }
  // The KBDE lists are global, so they are emptied after each test; otherwise Items[0] in the next
  // test would be a slot left from this one.
  void TearDown() override { kbde::KbdeFreeAll(); }
  db::TDataset& Query() { return *kbde::Kbde().Queries.Items[0].DataSet; }
  // The field name goes over as a long string that belongs to the test, so it is released here
  // once the call is back.
  void Sort(const char* field, bool descending) {
    PLongStr f = LongStrNew(field);
    SortDS(&Query(), f, descending);
    LongStrRelease(f);
  }

  test::TempDir dir_;
};

TEST_F(JexDatasets, SortDsSortsByNameOrByNumberOrLeavesTheText) {
  Query().SetSql("select id, name from parts order by id");
  Query().Open();
  Sort("NAME", false);
  EXPECT_EQ(Query().Sql(), "select id, name from parts  ORDER BY NAME");
  // Changing the order needs a new run of the query. It must be open again afterwards, and its
  // first row is now (2, 'a').
  EXPECT_TRUE(Query().Active());
  EXPECT_EQ(Query().Value(0).AsText(), "2");
  Sort("nothing", true);  // unknown: as it was
  EXPECT_EQ(Query().Sql(), "select id, name from parts  ORDER BY NAME");
  // A name SQL cannot sort by is sorted by its column number.
  Query().SetSql("select id as \"x y\" from parts");
  Query().Open();
  Sort("x y", false);
  // This text had no ORDER BY, so the clause is appended after a single blank.
  EXPECT_EQ(Query().Sql(), "select id as \"x y\" from parts ORDER BY 1");
  EXPECT_TRUE(Query().Active());
}

TEST_F(JexDatasets, KindTestsKnowTheBackEnds) {
  db::TDataset& table = *kbde::Kbde().Tables.Items[0].DataSet;
  EXPECT_TRUE(JEXIsTable(&table));
  EXPECT_FALSE(JEXIsQuery(&table));
  EXPECT_FALSE(JEXIsQuery(&Query()));  // an InterBase query is not JEX3's
  EXPECT_FALSE(JEX3RIsTable(&Query()));
  // The address of something that is no dataset at all must simply give false.
  int other = 0;
  EXPECT_FALSE(JEX3RIsTable(&other));
}

// JEX3's form takes only BDE databases; the JEX3R form and the whole path through a library
// run in the program test jex_assign_db.
TEST_F(JexDatasets, AssignDbCopiesTheNamedDatabasesSwitchesWithoutThePassword) {
  auto& d = kbde::Kbde().Databases.Items.emplace_back();
  d.Number = 2;
  d.BackEnd = kbde::TBackEnd::Bde;
  d.Name = "Parts";
  d.User = "joe";
  d.Exclusive = d.LoginPrompt = true;
  // The slot was filled by hand, so the list's lookup cache is reset before the name "PARTS" is
  // looked up; it has to match "Parts" in any letter case.
  kbde::Kbde().Databases.ResetCache();
  using namespace platform::jex;
  const struct {
    const char* what;
    int32_t size, kind;
    const char* name;
    bool changed;
  } cases[] = {
      {"found", sizeof(TJexDatabase), kDatabaseBde, "PARTS", true},
      {"unknown name", sizeof(TJexDatabase), kDatabaseBde, "STOCK", false},
      {"not BDE", sizeof(TJexDatabase), kDatabaseInterBase, "PARTS", false},
      {"other layout", 40, kDatabaseBde, "PARTS", false},
  };
  for (const auto& c : cases) {
    TJexDatabase db{};
    db.Size = c.size;
    db.Kind = c.kind;
    // Each switch starts at the opposite of what database 2 holds, so a copy shows both in the
    // switches it sets and in those it clears.
    db.KeepConnection = db.ReadOnly = 1;
    db.Temporary = 1;
    db.TransIsolation = kReadCommitted;
    PLongStr name = LongStrNew(c.name);
    PLongStr params = LongStrNew("OLD");
    JEXAssignDB(&db, name, &params);
    const std::string lines(LongStrView(params));
    // All six conditions must hold together to count as changed; the isolation has to move from
    // read committed to dirty read.
    EXPECT_EQ(db.Exclusive == 1 && db.LoginPrompt == 1 && db.KeepConnection == 0 && db.ReadOnly == 0 &&
                  db.Temporary == 0 && db.TransIsolation == kDirtyRead,
              c.changed)
        << c.what;
    // Three outcomes for the parameters: a found name gives the user line, a BDE record with an
    // unknown name leaves them empty, and a wrong kind or size leaves "OLD" untouched.
    if (c.changed) EXPECT_EQ(lines, "USER NAME=joe\r\n");
    else if (c.kind != kDatabaseBde || c.size != static_cast<int32_t>(sizeof(TJexDatabase))) EXPECT_EQ(lines, "OLD") << c.what;
    else EXPECT_EQ(lines, "") << c.what;
    LongStrRelease(name);
    LongStrRelease(params);
  }
}

// The four numbers 3, 18, 0, 5 are split as major "3", minor and release together "18.0", and
// build "5"; Text() joins them with dots.
TEST(JexVersions, TheRunTimesVersionFromItsResource) {
  const std::string block = platform::MakeVersionInfo(3, 18, 0, 5);
  const TVersionTexts t = ReadVersionResource(reinterpret_cast<const uint8_t*>(block.data()), block.size());
  EXPECT_EQ(t.Major, "3");
  EXPECT_EQ(t.MinorRelease, "18.0");
  EXPECT_EQ(t.Build, "5");
  EXPECT_EQ(t.Text(), "3.18.0.5");
  EXPECT_EQ(ReadVersionResource(nullptr, 0).Text(), "0.0.0.0");
  std::string damaged = block;
  // The block starts with 6 bytes of lengths and type and 32 bytes of key text, padded from 38 to
  // 40, so byte 40 is the first of the fixed part's signature.
  damaged[40] = 0;  // no signature
  EXPECT_EQ(ReadVersionResource(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size()).Text(), "0.0.0.0");
  // The test program has no version resource; libQel3.so has the project's.
  EXPECT_STREQ(GetVersion(), "0.0.0.0");
  platform::TResourceBundle qel3;
  ASSERT_TRUE(qel3.Open(KV_QEL3_LIBRARY));
  platform::HRSRC r = qel3.FindResource(platform::RT_VERSION, "#1");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(ReadVersionResource(static_cast<const uint8_t*>(qel3.LoadResource(r)), r->Size).Text(), KV_PROJECT_VERSION);
}

TEST(JexVersions, TheDocumentLibrariesVersions) {
  test::TempDir dir;
  SetLibraryFolder(dir.path().string() + "/");
  // Without the library files the version is an empty text. The same calls succeed once the files
  // are copied in, so a failed attempt must not be remembered.
  EXPECT_STREQ(JEX_GetVersion(), "");
  EXPECT_STREQ(JEX3R_GetVersion(), "");
  for (const char* name : {"libJEX3.so", "libJEX3R.so"})
    std::filesystem::copy_file(std::filesystem::path(KV_STANDIN_DIR) / name, dir / name);
  EXPECT_STREQ(JEX_GetVersion(), "3.5.0.1");
  EXPECT_STREQ(JEX3R_GetVersion(), "3.5.0.1");
  setenv("KV_JEX_VERSION", std::string(300, 'v').c_str(), 1);
  // A version text of 300 letters comes back cut to its first 255.
  EXPECT_EQ(std::string(JEX_GetVersion()), std::string(255, 'v'));
  EXPECT_EQ(std::string(JEX3R_GetVersion()), std::string(255, 'v'));
  // The environment belongs to the whole process, so the variable is removed before other tests
  // run.
  unsetenv("KV_JEX_VERSION");
}

TEST(JexVersions, LibQel3ExportsEveryNameByName) {
  const std::set<std::string> names = test::ExportedNames(KV_QEL3_LIBRARY);
  // The names are compared exactly, so a function exported under a C++ mangled name would count as
  // absent.
  for (const char* wanted :
       {"GetVersion", "JEX_GetVersion", "JEX3R_GetVersion", "SortDS", "JEXIsTable", "JEXIsQuery", "JEXTableActive",
        "JEXQueryActive", "JEXAssignDB", "JEX3RAssignDB", "JEX3RIsTable", "JEX3RIsQuery", "JEX3RTableActive", "JEX3RQueryActive", "ExecuteKVL",
        "GetCommand", "KV_GetDBGrid"})
    EXPECT_EQ(names.count(wanted), 1u) << wanted;
}

}  // namespace
}  // namespace kv::jex
