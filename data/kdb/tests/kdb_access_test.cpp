// The KDB back end: base texts, channels, record positions, the condition builder and the
// written rows, over folder bases in a scratch folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "data/kdb/kdb_access.h"
#include "data/kdb/kdb_statement.h"
#include "platform/codepage.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/operand_bus.h"
#include "tests/support/statement_bus.h"
#include "tests/support/temp_dir.h"

namespace kv::kdb {
namespace {

namespace db = platform::db;

// Gives each test its own scratch folder as the current directory, so that relative base names
// such as "shop" land there. ErrorByte and ErrorContext are shared by the whole process and are
// therefore cleared before and after each test.
class KdbAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    ErrorByte = 0;
    ErrorContext.clear();
  }
  void TearDown() override {
    // The back end goes first, while its folder is still there. The current directory is then
    // moved out of the scratch folder, which Windows would otherwise refuse to delete when dir_ is
    // destroyed.
    access_.reset();
    std::filesystem::current_path(old_);
    ErrorByte = 0;
    ErrorContext.clear();
  }
  // Base "shop" with table parts (A STRING 20, B INTEGER, C DATE) and `rows` rows.
  TKdbAccess& Shop(int rows) {
    access_->CreateBase("shop", "");
    EXPECT_EQ(ErrorByte, 0);
    access_->CreateTable("parts", {{"A", kString, 20}, {"B", kInteger, -1}, {"C", kDate, -1}});
    EXPECT_EQ(ErrorByte, 0) << ErrorContext;
    // Row 2 carries a quote character, which has to survive as a bound value, and the other rows
    // are equal in A. The date is "0" plus i, so rows must stay below 10: i = 3 gives 03.03.2019.
    for (int i = 1; i <= rows; ++i)
      access_->InsertRecord({{0, db::TDbValue::Of(std::string(i == 2 ? "O'Neil" : "same"))},
                             {1, db::TDbValue::Of(int64_t{i})},
                             {2, db::TDbValue::Of(std::string("0" + std::to_string(i) + ".03.2019"))}});
    return *access_;
  }

  // Declared first and so destroyed last, after access_ has released the base inside it.
  test::TempDir dir_;
  std::filesystem::path old_;
  std::unique_ptr<TKdbAccess> access_ = std::make_unique<TKdbAccess>();
};

TEST_F(KdbAccessTest, CreatedColumnsHaveTheirTypes) {
  TKdbAccess& a = Shop(0);
  // No OpenChannel is needed: CreateTable leaves the new table as the current channel. The types
  // are checked twice, as the dataset sees them and, through GetTableInfo, as language type codes.
  const auto& f = a.CurrentChannel()->DataSet->Fields();
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].type, db::TFieldType::String);
  EXPECT_EQ(f[0].size, 20);
  EXPECT_EQ(f[1].type, db::TFieldType::Integer);
  EXPECT_EQ(f[2].type, db::TFieldType::Date);
  TFldList list;
  ASSERT_TRUE(a.GetTableInfo("shop", "parts", list));
  EXPECT_EQ(list[0].Kind, kString);
  EXPECT_EQ(list[0].Length, 20);
  EXPECT_EQ(list[2].Kind, kDate);
}

TEST_F(KdbAccessTest, ExistingBaseAndTableAreOpenedWithError49) {
  Shop(1);
  access_->CloseBase({});
  access_->CreateBase("shop", "");
  EXPECT_EQ(ErrorByte, 49);
  // Cleared by hand so that the second 49 can only come from CreateTable.
  ErrorByte = 0;
  ASSERT_NE(access_->CurrentBase(), nullptr);  // opened all the same
  // The column list differs from the stored table on purpose. A table made anew would hold no
  // rows, while the old one still has its single row.
  access_->CreateTable("parts", {{"Z", kInteger, -1}});
  EXPECT_EQ(ErrorByte, 49);
  ASSERT_NE(access_->CurrentChannel(), nullptr);
  EXPECT_EQ(access_->RecordCount(), 1);  // the old table, not a new one
}

TEST_F(KdbAccessTest, BaseTexts) {
  access_->OpenBase("ADO, C:\\Data\\Parts.KDB");
  EXPECT_EQ(ErrorByte, 23);  // Jet files cannot be read here
  // A base that fails to open still gets an entry. Its name keeps the "ADO, " prefix and loses the
  // extension; the path loses both.
  ASSERT_EQ(access_->Bases.size(), 1u);
  EXPECT_EQ(access_->Bases[0].Name, "ADO, C:\\Data\\Parts");
  EXPECT_EQ(access_->Bases[0].Path, "C:\\Data\\Parts");
  EXPECT_EQ(access_->Bases[0].Kind, 3);
  ErrorByte = 0;
  access_->OpenBase("IB, , USERNAME=SYSDBA");
  EXPECT_EQ(ErrorByte, 23);
  ErrorByte = 0;
  access_->OpenBase("IB, nowhere.fdb, USERNAME=SYSDBA, PASSWORD=secret");
  EXPECT_EQ(ErrorByte, 23);
  // The text of a failed open may be shown to the user, so the password from the base text must
  // not be in it.
  EXPECT_EQ(ErrorContext.find("secret"), std::string::npos) << ErrorContext;
  ErrorByte = 0;
  std::filesystem::create_directory("Parts");
  access_->OpenBase("Parts");  // a folder under the current folder
  EXPECT_EQ(ErrorByte, 0) << ErrorContext;
  const int32_t parts = access_->CurBase;
  access_->OpenBase("ADO, c:\\data\\PARTS");  // already there in other letters: selected only
  EXPECT_EQ(access_->CurBase, 0);
  // Four different texts were opened, one ADO, two IB and one folder, and the failed ones count
  // too. The repeated ADO text in other letters added no fifth entry.
  EXPECT_EQ(access_->Bases.size(), 4u);
  access_->OpenBase("parts");
  EXPECT_EQ(access_->CurBase, parts);
}

TEST_F(KdbAccessTest, MovesPastTheEndAndCountsBack) {
  TKdbAccess& a = Shop(3);
  a.OpenChannel({}, "parts", 0, {}, false);
  a.MoveTo(3);
  EXPECT_EQ(a.RecalcRecNo(), 3);
  EXPECT_EQ(a.CurrentChannel()->DataSet->RecNo(), 3);
  // Going back to record 1 first makes the next check meaningful: record 3 is then reached by the
  // move past the end and is not just left over from MoveTo(3).
  a.MoveTo(1);
  a.MoveTo(9);
  EXPECT_EQ(ErrorByte, 30);
  EXPECT_NE(ErrorContext.find(platform::FromUtf8("Достигнута последняя запись в таблице")), std::string::npos);
  EXPECT_TRUE(a.EndReached);
  EXPECT_EQ(a.CurrentRecNo(), 3);
}

TEST_F(KdbAccessTest, WritesChangeTheChannelsOwnRowAmongEqualOnes) {
  TKdbAccess& a = Shop(3);
  // The condition keeps the table rows with B = 1 and B = 3, sorted by B. Record 2 of the channel
  // is therefore row 3 of the table, and it has the same A as row 1.
  a.OpenChannel({}, "parts", 0, {" t.\"A\" = ?", {db::TDbValue::Of(std::string("same"))}, " t.\"B\""}, false);
  ASSERT_EQ(a.RecordCount(), 2);
  a.MoveTo(2);
  a.UpdateRecord({{0, db::TDbValue::Of(std::string("changed"))}});
  EXPECT_EQ(ErrorByte, 0) << ErrorContext;
  auto& conn = *a.CurrentBase()->Connection;
  // Read through the connection, past the channel. Index 1 is the O'Neil row; index 0 must stay
  // "same", which an update that looked for its row by the value of A alone would have changed.
  const auto rows = conn.Query("select A from parts order by B").rows;
  EXPECT_EQ(rows[0][0].AsText(), "same");
  EXPECT_EQ(rows[2][0].AsText(), "changed");
  // An empty channel writes nothing.
  a.OpenChannel({}, "parts", 0, {" t.\"B\" > ?", {db::TDbValue::Of(100.0)}, ""}, false);
  // No row has B above 100, so there is no current record: the update reports error 30.
  a.UpdateRecord({{0, db::TDbValue::Of(std::string("ghost"))}});
  EXPECT_EQ(ErrorByte, 30);
  EXPECT_TRUE(conn.Query("select A from parts where A = 'ghost'").rows.empty());
}

// A write leaves the channel to be read again when it is next looked at: what it then holds
// is the table after the writes, on the record it was on, and an insert's count is the one a
// channel read again after each insert would give, condition or not.
TEST_F(KdbAccessTest, AChannelWrittenIsReadAgainBeforeItIsLookedAt) {
  TKdbAccess& a = Shop(2);
  a.OpenChannel({}, "parts", 0, {}, false);
  a.MoveTo(2);
  for (int b = 3; b <= 5; ++b) {
    a.InsertRecord({{0, db::TDbValue::Of(std::string("new"))}, {1, db::TDbValue::Of(int64_t{b})}});
    // BaseRes is the record count after the insert: the two rows of Shop plus one each time, so 3,
    // 4 and 5.
    EXPECT_EQ(a.BaseRes, b);
  }
  auto& conn = *a.CurrentBase()->Connection;
  // Changed behind the channel's back, after its last write and before it is next looked at.
  // Finding "outside" below proves that the reading was put off until then.
  conn.Execute("update parts set A = 'outside' where B = 5");  // seen by the channel read again
  EXPECT_EQ(a.RecordCount(), 5);
  EXPECT_EQ(a.CurrentRecNo(), 2);
  a.MoveTo(5);
  EXPECT_EQ(a.Value(0, false).AsText(), "outside");
  a.DeleteRecord(1);
  EXPECT_EQ(a.RecordCount(), 4);

  a.OpenChannel({}, "parts", 0, {" t.\"A\" = ?", {db::TDbValue::Of(std::string("new"))}, ""}, false);
  // Rows 3 and 4 still hold "new"; row 5 was renamed to "outside" above.
  ASSERT_EQ(a.RecordCount(), 2);
  for (int i = 0; i < 2; ++i) {
    a.InsertRecord({{0, db::TDbValue::Of(std::string("other"))}, {1, db::TDbValue::Of(int64_t{10 + i})}});
    // Both inserts give 2 matching rows plus the one just inserted. The second does not give 4,
    // because the first "other" row is gone once the channel is read again.
    EXPECT_EQ(a.BaseRes, 3) << "the row the condition leaves out is counted once, by its own insert";
  }
  EXPECT_EQ(a.RecordCount(), 2);
}

using test::TStatementBus;

// The statement reading the operands of `cells`, put on the bus from cell 1.
TKdbStatement Statement(TStatementBus& cells) {
  TKdbStatement st;
  // Only the operand part is assigned, through the base class; HasResult keeps its default false.
  static_cast<TStatementArgs&>(st) = cells.Params();
  return st;
}

TEST_F(KdbAccessTest, ConditionsBindEveryValue) {
  // An empty table is enough, since nothing is queried. The base has to be current so that the
  // names are quoted by its connection.
  Shop(0);
  {
    TStatementBus cells;
    cells.Tag(kWordWhere).Tag(kWordNot).Str("A").Tag(kSemicolon).Str("O'Neil").Tag(kAnd).Str("A").Tag(kWordLike)
        .Str("B*?").Tag(kOr).Str("C").Tag(kSemicolon).Str("1-2-2019").Tag(kWordSorted).Str("A").Str("B");
    TKdbStatement st = Statement(cells);
    TCondition c;
    ASSERT_TRUE(KdbBuildCondition(st, *access_, c)) << cells.Text();
    // Three values give three marks, and no value shows up in the text. The parameters are checked
    // in the order of the marks: the quote stays as it is, * and ? become % and _, and the date is
    // padded to two digits.
    EXPECT_EQ(c.Sql, " NOT t.\"A\" = ? AND t.\"A\" LIKE ? OR t.\"C\" = ?");
    ASSERT_EQ(c.Params.size(), 3u);
    EXPECT_EQ(c.Params[0].AsText(), "O'Neil");
    EXPECT_EQ(c.Params[1].AsText(), "B%_");
    EXPECT_EQ(c.Params[2].AsText(), "01.02.2019");
    EXPECT_EQ(c.OrderBy, "t.\"A\", t.\"B\"");
  }
  // Each case stops KdbBuildCondition with the error expected: 1 is BadOperand, 15
  // ExpectedComparison, 13 UnknownStatement and 28 DatabaseError, the last one by way of the
  // exception thrown for the bad name.
  struct Case {
    const char* what;
    std::function<void(TStatementBus&)> cells;
    uint8_t error;
  } cases[] = {
      {"field not a string", [](TStatementBus& c) { c.Tag(kWordWhere).Num(1).Tag(kSemicolon).Num(1); }, 1},
      {"no comparison", [](TStatementBus& c) { c.Tag(kWordWhere).Str("A").Str("x"); }, 15},
      {"LIKE with a number", [](TStatementBus& c) { c.Tag(kWordWhere).Str("A").Tag(kWordLike).Num(5); }, 1},
      {"no value", [](TStatementBus& c) { c.Tag(kWordWhere).Str("A").Tag(kSemicolon); }, 1},
      {"other connector", [](TStatementBus& c) { c.Tag(kWordWhere).Str("A").Tag(kSemicolon).Num(1).Str("A"); }, 13},
      {"a field name that is no identifier",
       [](TStatementBus& c) { c.Tag(kWordWhere).Str("A\" = 1 or \"B").Tag(kSemicolon).Num(1); }, 28},
      {"sort field not a string", [](TStatementBus& c) { c.Tag(kWordSorted).Num(2); }, 1},
  };
  for (const Case& k : cases) {
    // Reset for each case, as a code left by the case before could otherwise pass for this one's.
    ErrorByte = 0;
    TStatementBus cells;
    k.cells(cells);
    TKdbStatement st = Statement(cells);
    TCondition c;
    EXPECT_FALSE(KdbBuildCondition(st, *access_, c)) << k.what << ": " << cells.Text();
    EXPECT_EQ(ErrorByte, k.error) << k.what << ": " << cells.Text();
  }
}

TEST(KdbTypes, NamesAndCodes) {
  EXPECT_EQ(TypeCodeByName("string"), kString);
  EXPECT_EQ(TypeCodeByName("Date"), kDate);
  // An unknown name falls back to kChar instead of failing, whereas an unknown code is named
  // ERROR. The high bit 0x80 is ignored when a code is named.
  EXPECT_EQ(TypeCodeByName("nonsense"), kChar);
  EXPECT_EQ(TypeNameByCode(kLongInt), "LONGINT");
  EXPECT_EQ(TypeNameByCode(0x80 | kReal), "REAL");
  EXPECT_EQ(TypeNameByCode(14), "ERROR");
  std::string d;
  EXPECT_TRUE(KdbDateText("5-3-2019", d));
  EXPECT_EQ(d, "05.03.2019");
  // Both separators must be the same, and the month must exist: 5-3.2019 fails on the first rule,
  // 31-13-2019 on the second.
  EXPECT_FALSE(KdbDateText("5-3.2019", d));
  EXPECT_FALSE(KdbDateText("31-13-2019", d));
}

}  // namespace
}  // namespace kv::kdb

namespace kv::kdb {
namespace {

TEST(KdbJetBase, AJetFileIsReadAndNeverWritten) {
  test::TempDir dir;
  // Works on a copy, so the stored test file stays as it is whatever the writes below do.
  std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/programs/kbde_jet.d/parts.mdb", dir / "parts.mdb");
  TKdbAccess a;
  ErrorByte = 0;
  a.OpenBase("ADO, " + (dir / "parts.mdb").string());
  ASSERT_EQ(ErrorByte, 0) << ErrorContext;
  EXPECT_EQ(a.CurrentBase()->Kind, 3);
  a.OpenChannel({}, "PARTS", 0, {}, false);
  ASSERT_EQ(ErrorByte, 0) << ErrorContext;
  EXPECT_EQ(a.RecordCount(), 2);
  EXPECT_EQ(a.Value(0, false).AsNumber(), 1);
  // The channel has two records, so the refusal comes from the read-only base and not from an
  // empty channel, which gives error 30.
  a.UpdateRecord({{0, db::TDbValue::Of(int64_t{5})}});
  EXPECT_EQ(ErrorByte, 28);
  EXPECT_NE(ErrorContext.find(platform::FromUtf8("только для чтения")), std::string::npos) << ErrorContext;
  for (int i = 0; i < 2; ++i) {
    ErrorByte = 0;
    if (i == 0) a.InsertRecord({{0, db::TDbValue::Of(int64_t{5})}});
    else a.DeleteRecord(-1);
    EXPECT_EQ(ErrorByte, 28);
  }
  ErrorByte = 0;
  // Counted by a query of its own: neither the insert nor the delete reached the file.
  EXPECT_EQ(a.CurrentBase()->Connection->Query("select count(*) from PARTS").rows[0][0].AsNumber(), 2);
}

}  // namespace
}  // namespace kv::kdb

namespace kv::kdb {
namespace {

// Every value of the channel's records; the dataset's position is put back.
std::vector<std::string> Held(TKdbAccess& a) {
  std::vector<std::string> out;
  TKdbChannel* c = a.CurrentChannel();
  db::TDataset& ds = *c->DataSet;
  // Position and end flag are noted before the walk moves the dataset. An empty dataset has no
  // record to return to, and the end flag is set again by stepping past the last record with Next.
  const int32_t at = ds.RecNo();
  const bool eof = ds.Eof();
  for (int32_t n = 1; n <= ds.RecordCount(); ++n) {
    ds.SetRecNo(n);
    std::string row;
    for (int32_t f = 0; f < static_cast<int32_t>(ds.Fields().size()); ++f) row += ds.Value(f).AsText() + "|";
    out.push_back(row);
  }
  if (at > 0) ds.SetRecNo(at);
  if (eof) ds.Next();
  return out;
}

// A channel written reads back only what it wrote, yet holds what its query opened again
// would give: the engine's own values (an integer column rounds 2.6 on Firebird, a date comes
// back in the engine's form), a record that left the condition gone, inserts in their place.
TEST_F(KdbAccessTest, AWrittenChannelHoldsWhatItsQueryOpenedAgainWouldGive) {
  struct TBase {
    const char* name;
    std::string text;
  };
  std::vector<TBase> bases;
  {
    access_->CreateBase("shop", "");
    access_->CreateTable("parts", {{"A", kString, 20}, {"B", kInteger, -1}, {"C", kDate, -1}});
    bases.push_back({"folder", "shop"});
    const std::string fdb = (dir_.path() / "shop.fdb").string();
    auto fb = db::NewFirebirdConnection(fdb, "SYSDBA", "", true);
    fb->Open();
    fb->Execute("create table parts (A varchar(20), B integer, C timestamp)");
    // Closed before the loop opens the same file through the back end.
    fb->Close();
    bases.push_back({"Firebird", "IB, " + fdb});
  }
  const TCondition none{}, same{" t.\"A\" = ?", {db::TDbValue::Of(std::string("same"))}, ""};
  for (const TBase& base : bases) {
    for (const TCondition* condition : {&none, &same}) {
      SCOPED_TRACE(std::string(base.name) + (condition->Sql.empty() ? " whole table" : " condition"));
      // A new back end for each pairing of base and condition, so no channel or record position
      // carries over.
      access_ = std::make_unique<TKdbAccess>();
      TKdbAccess& a = *access_;
      a.OpenBase(base.text);
      ASSERT_EQ(ErrorByte, 0) << ErrorContext;
      // The pairings share one table per base, so channel 9 empties it and puts back five "same"
      // rows with B from 1 to 5. It is closed before the channel under test is opened.
      a.OpenChannel({}, "parts", 9, {}, true);
      while (a.RecordCount() > 0) a.DeleteRecord(1);
      for (int i = 1; i <= 5; ++i)
        a.InsertRecord({{0, db::TDbValue::Of(std::string("same"))}, {1, db::TDbValue::Of(int64_t{i})}});
      ASSERT_EQ(ErrorByte, 0) << ErrorContext;
      a.CloseChannelByKey(9);

      a.OpenChannel({}, "parts", 1, *condition, true);
      a.MoveTo(2);
      a.UpdateRecord({{1, db::TDbValue::Of(2.6)}});
      a.MoveTo(3);
      // This takes the record out of the "same" condition, so it must be missing when the channel
      // is compared below.
      a.UpdateRecord({{0, db::TDbValue::Of(std::string("out"))}});
      for (int i = 0; i < 3; ++i)
        a.InsertRecord({{0, db::TDbValue::Of(std::string(i == 1 ? "other" : "same"))},
                        {1, db::TDbValue::Of(int64_t{10 + i})}, {2, db::TDbValue::Of(std::string("01.02.2019"))}});
      a.MoveTo(1);
      a.DeleteRecord(-1);
      // Column A gets no value here. A null never equals "same", so the row counts for the whole
      // table and not for the condition.
      a.InsertRecord({{1, db::TDbValue::Of(int64_t{20})}});
      a.Next();
      ASSERT_EQ(ErrorByte, 0) << ErrorContext;
      // Taken before channel 2 is opened, because Held reads whichever channel is current.
      const std::vector<std::string> written = Held(a);
      EXPECT_EQ(a.CurrentRecNo(), 2);
      EXPECT_EQ(a.CurrentChannel()->DataSet->RecNo(), 2);

      a.OpenChannel({}, "parts", 2, *condition, true);
      EXPECT_EQ(Held(a), written);
      // Whole table: 5 rows, 3 inserted, 1 deleted and 1 inserted make 8. Condition: 5 less the
      // "out" row, plus the two "same" inserts, less the deleted one make 5.
      EXPECT_EQ(written.size(), condition->Sql.empty() ? 8u : 5u);
    }
  }
}

}  // namespace
}  // namespace kv::kdb
