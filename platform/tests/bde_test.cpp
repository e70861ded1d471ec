// The Database Engine stand-in (platform/bde.h): components by name over the alias table,
// ":NAME" parameters outside literals and comments, values of every kind, fields by name,
// blobs as bytes, duplicate keys named as the engine named them, one component borrowing
// another's attachment, and the password file's permissions.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "platform/bde.h"
#include "platform/database.h"
#include "platform/database_aliases.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::platform::bde {
namespace {

// Gives the tests a new Firebird file with a PARTS table, built by the isql-fb tool, and an alias
// file that names it PLAN. The alias LOCAL names an SQLite file that is not created here. The code
// under test finds the alias file through KV_DB_ALIASES.
class BdeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto file = dir_.path() / "bde.fdb";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before isql-fb reads it.
    std::ofstream(dir_.path() / "make.sql")
        << "create database '" << file.string() << "' user 'PLANNER' default character set WIN1251;\n"
        << "create table PARTS (KOD varchar(32) not null primary key, NAME varchar(254), MASS double precision, "
           "N integer, MADE date, DRAWING blob sub_type 0);\ncommit;\n";
    int code = 0;
    const std::string out = test::CommandOutput("isql-fb -q -bail -i '" + (dir_.path() / "make.sql").string() + "'", code);
    // With -bail, isql-fb stops at the first failing statement. A fatal failure here keeps the
    // test body from running without its table.
    ASSERT_EQ(code, 0) << out;
    WriteAliases("[PLAN]\nDriver=FIREBIRD\nPath=" + file.string() + "\nUser=PLANNER\n[LOCAL]\nDriver=SQLITE\nPath=" +
                 (dir_.path() / "local.sqlite").string() + "\n");
  }
  // The environment belongs to the whole process, so the variable is removed before a later test
  // can pick up this test's path.
  void TearDown() override { unsetenv("KV_DB_ALIASES"); }
  void WriteAliases(const std::string& text) {
    std::ofstream(dir_.path() / "aliases.ini") << text;
    // The last argument lets a second call within a test replace the value SetUp put there. setenv
    // copies the string, so the temporary path may go.
    setenv("KV_DB_ALIASES", (dir_.path() / "aliases.ini").c_str(), 1);
  }
  test::TempDir dir_;
};

TEST(BdeParameters, NamesOutsideLiteralsAndCommentsBecomePlaces) {
  // The newline ends the "--" comment, so the last :A counts again. A name used twice is listed
  // twice, one entry per question mark, in order of place.
  const auto [sql, names] =
      PositionalParameters("select ':NOT', \"a:b\" from T /* :NO */ where A = :A and B = :b_2 -- :NO\n and C = :A");
  EXPECT_EQ(sql, "select ':NOT', \"a:b\" from T /* :NO */ where A = ? and B = ? -- :NO\n and C = ?");
  EXPECT_EQ(names, (std::vector<std::string>{"A", "b_2", "A"}));
  EXPECT_TRUE(PositionalParameters("select a.MON$REMOTE_ADDRESS from MON$ATTACHMENTS a").second.empty());
}

TEST_F(BdeTest, QueriesByNameWithValuesOfEveryKind) {
  TDatabase database("RepTav");
  // Lower case on purpose: the alias section is [PLAN]. Likewise the query below says REPTAV for
  // the component RepTav, so both lookups must ignore case.
  database.AliasName = "plan";
  database.Open();
  EXPECT_FALSE(database.Remote());
  // Longer than 65,535 bytes, the most one Firebird blob segment holds, so the value cannot travel
  // in a single segment.
  const std::string drawing(100000, '\x01');
  TQuery q;
  q.DatabaseName = "REPTAV";
  q.SetSQL({"insert into PARTS (KOD, NAME, MASS, N, MADE, DRAWING)", "values (:KOD, :NAME, :MASS, :N, :MADE, :DRAWING)"});
  q.ParamByName("kod").AsString("P1");
  q.ParamByName("NAME").AsString("plate");
  q.ParamByName("MASS").AsFloat(2.5);
  q.ParamByName("N").AsInteger(7);
  q.ParamByName("MADE").AsDateTime("18.12.2026");
  q.ParamByName("DRAWING").AsBlob(drawing);
  EXPECT_EQ(q.ExecSQL(), 1);
  EXPECT_THROW(q.ParamByName("NOPE"), db::TDbError);
  // The other parameters keep their values, so the second run inserts KOD "P1" again and breaks
  // the primary key.
  q.ParamByName("NAME").AsString("again");
  try {
    q.ExecSQL();
    ADD_FAILURE() << "a duplicate key went in";
  } catch (const db::TDbError& e) {
    // rfind with position 0 can match at the very start alone, which makes this a "begins with"
    // test.
    EXPECT_EQ(std::string(e.what()).rfind("Key violation.", 0), 0u) << e.what();
  }
  q.SetSQL({"select p.* from PARTS p where p.KOD = :KOD"});
  q.ParamByName("KOD").AsString("P1");
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("name").AsString(), "plate");
  EXPECT_DOUBLE_EQ(q.FieldByName("MASS").AsFloat(), 2.5);
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 7);
  EXPECT_EQ(q.FieldByName("MADE").AsString(), "18.12.2026");
  EXPECT_EQ(q.FieldByName("DRAWING").AsBytes(), drawing);
  EXPECT_EQ(q.FindField("NOPE"), nullptr);
  // The key matches one row, so this step runs past the end. Fields can still be asked for there
  // and read as null.
  q.Next();
  EXPECT_TRUE(q.Eof());
  EXPECT_TRUE(q.FieldByName("NAME").IsNull());

  // A second component on the first one's attachment.
  TDatabase project("dbProject");
  // The count of 1 shows that the borrower sees the inserted row and that the refused duplicate
  // left nothing behind. Closing the lender disconnects the borrower too.
  project.Borrow(database);
  TQuery p;
  p.DatabaseName = "dbProject";
  p.SetSQL({"select count(*) C from PARTS"});
  p.Open();
  EXPECT_EQ(p.FieldByName("C").AsInteger(), 1);
  database.Close();
  EXPECT_FALSE(project.Connected());
}

TEST_F(BdeTest, LocalTablesAndUnknownNames) {
  TDatabase local("LocalDb");
  local.AliasName = "LOCAL";
  // The fixture has merely named local.sqlite, so this open has to create the file.
  local.Open();
  TQuery q;
  q.DatabaseName = "LocalDb";
  q.SetSQL({"create table T (A text primary key, B real)"});
  q.ExecSQL();
  q.SetSQL({"insert into T values (:A, :B)"});
  q.ParamByName("A").AsString("x");
  q.ParamByName("B").AsFloat(1.25);
  q.ExecSQL();
  // Both parameters are still set, so the same statement repeats the primary key "x".
  EXPECT_THROW(q.ExecSQL(), db::TDbError);
  q.SetSQL({"select B from T where A = :A"});
  q.ParamByName("A").AsString("x");
  q.Open();
  EXPECT_DOUBLE_EQ(q.FieldByName("B").AsFloat(), 1.25);
  TQuery nowhere;
  nowhere.DatabaseName = "NOWHERE";
  nowhere.SetSQL({"select 1 from T"});
  // Setting an unknown database name is accepted; the error comes when the query is opened.
  EXPECT_THROW(nowhere.Open(), db::TDbError);
  TDatabase missing("M");
  missing.AliasName = "NO_SUCH_ALIAS";
  EXPECT_THROW(missing.Open(), db::TDbError);
}

TEST_F(BdeTest, APasswordFileOthersMayReadIsRefused) {
  const auto file = dir_.path() / "pw";
  std::ofstream(file) << "s3cret-value\nsecond line\n";
  // Mode 0640 lets the group read the file, which is enough for a refusal. chmod sets it exactly,
  // whatever the umask.
  chmod(file.c_str(), 0640);
  db::TDbAlias alias;
  alias.passwordFile = file.string();
  try {
    db::ReadAliasPassword(alias);
    ADD_FAILURE() << "read a file others may read";
  } catch (const db::TDbError& e) {
    // The message has to name the file, so that the user can find it, but must not quote its
    // contents.
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos);
    EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos);
  }
  chmod(file.c_str(), 0600);
  // The password is the first line without its newline; the second line is ignored.
  EXPECT_EQ(db::ReadAliasPassword(alias), "s3cret-value");
  alias.passwordFile.clear();
  EXPECT_EQ(db::ReadAliasPassword(alias), "");
  // Replaces the alias file from SetUp. No database is opened here, so the path need not exist.
  WriteAliases("[PLAN]\nDriver=FIREBIRD\nPath=/x.fdb\nUser=PLANNER\nPasswordFile=" + file.string() + "\n");
  const auto read = db::FindAlias("Plan");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->user, "PLANNER");
  EXPECT_EQ(read->passwordFile, file.string());
}

}  // namespace
}  // namespace kv::platform::bde
