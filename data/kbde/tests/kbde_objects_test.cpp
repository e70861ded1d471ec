// The KBDE object tables as other code meets them: the exports by number, the lookups' cache
// and the module start after a run that never ended the module.
#include <gtest/gtest.h>

#include "data/kbde/kbde_module.h"
#include "data/kbde/kbde_objects.h"
#include "platform/database.h"
#include "platform/dataset.h"
#include "runtime/vm/operand_bus.h"
#include "tests/support/statement_bus.h"
#include "tests/support/temp_dir.h"

extern "C" {
// Queries cross this C boundary as untyped pointers, so nothing checks the type when a test casts
// one back.
int32_t KBDE_GetDatabaseHandle(int32_t);
int32_t KBDE_GetTransactionHandle(int32_t);
void* KBDE_GetQuery(int32_t);
void* QEL_CreateQuery(void*);
void QEL_SetSqlProperty(void*, const char*);
}

namespace kv::kbde {
namespace {

namespace db = platform::db;

// Kbde() hands each test the same tables, so TearDown has to empty them or slots would carry over
// into the next test. It runs before dir_ is destroyed, while the database files still exist.
class KbdeObjects : public ::testing::Test {
 protected:
  void TearDown() override { KbdeFreeAll(); }

  // Puts a slot straight into the table instead of going through a module word. ResetCache must
  // follow, because lookups by number are cached. Finish with the returned reference before adding
  // another slot, unless Items is known to keep its elements in place.
  TDatabaseSlot& AddDatabase(int32_t number, TBackEnd backEnd, std::unique_ptr<db::TDbConnection> c) {
    TDatabaseSlot& d = Kbde().Databases.Items.emplace_back();
    Kbde().Databases.ResetCache();
    d.Number = number;
    d.BackEnd = backEnd;
    d.Connection = std::move(c);
    return d;
  }
  std::unique_ptr<db::TDbConnection> Firebird() {
    return db::NewFirebirdConnection((dir_ / "t.fdb").string(), "SYSDBA", "", true);
  }
  static void StartModule() { test::RunModuleWord(module::StartWord, KbdeDispatch); }

  test::TempDir dir_;
};

TEST_F(KbdeObjects, NativeHandlesOnlyForFirebirdOnceOpened) {
  TDatabaseSlot& ado = AddDatabase(1, TBackEnd::Ado, db::NewSqliteConnection((dir_ / "a.sqlite").string()));
  ado.Connection->Open();
  EXPECT_EQ(KBDE_GetDatabaseHandle(1), -1);  // connected, but ADO
  TDatabaseSlot& ib = AddDatabase(2, TBackEnd::InterBase, Firebird());
  EXPECT_EQ(KBDE_GetDatabaseHandle(2), -1);
  EXPECT_EQ(KBDE_GetTransactionHandle(2), -1);  // never opened
  ib.Connection->Open();
  // The slot's flag is set by hand here, while the transaction itself starts only after the
  // database handle has been checked.
  ib.HasTransaction = true;
  EXPECT_GT(KBDE_GetDatabaseHandle(2), 0);
  ib.Connection->StartTransaction();
  EXPECT_GT(KBDE_GetTransactionHandle(2), 0);
  EXPECT_EQ(KBDE_GetTransactionHandle(1), -1);
}

TEST_F(KbdeObjects, OutsideQueryOnTheSameConnection) {
  TDatabaseSlot& d = AddDatabase(1, TBackEnd::Bde, db::NewSqliteConnection((dir_ / "q.sqlite").string()));
  d.Connection->Open();
  d.Connection->Execute("create table t (a integer)");
  d.Connection->Execute("insert into t values (7)");
  TDataSetSlot& q = Kbde().Queries.Items.emplace_back();
  q.Number = 3;
  q.DataSet = std::make_unique<db::TDataset>(d.Connection.get());
  Kbde().Queries.ResetCache();
  // The argument is the slot's Number, 3, and not its index, 0. The object found only lends its
  // connection to the new query, which gets its own SQL.
  void* made = QEL_CreateQuery(KBDE_GetQuery(3));
  ASSERT_NE(made, nullptr);
  QEL_SetSqlProperty(made, "select a from t");
  auto* ds = static_cast<db::TDataset*>(made);
  ds->Open();
  EXPECT_EQ(ds->Value(0).AsNumber(), 7);
  EXPECT_EQ(ds->Connection(), d.Connection.get());
}

TEST_F(KbdeObjects, LookupsNeverOutliveTheirTable) {
  AddDatabase(5, TBackEnd::Bde, db::NewSqliteConnection((dir_ / "c.sqlite").string()));
  // Find returns an index, so number 5 is found at 0. This first lookup also fills the cache that
  // the later one must not reuse.
  EXPECT_EQ(Kbde().Databases.Find(5), 0);
  EXPECT_EQ(Kbde().Databases.NextNumber(), 6);
  KbdeFreeAll();
  EXPECT_EQ(Kbde().Databases.Find(5), -1);  // the cached hit went with the table
  EXPECT_EQ(Kbde().Databases.NextNumber(), 1);
}

TEST_F(KbdeObjects, StartAfterARunWithoutEndRollsBackAndFrees) {
  TDatabaseSlot& d = AddDatabase(1, TBackEnd::InterBase, Firebird());
  d.Connection->Open();
  d.Connection->Execute("create table t (a integer)");
  d.Connection->StartTransaction();
  d.Connection->Execute("insert into t values (1)");
  // The insert is still uncommitted at this point. After this call d refers to a freed slot, so
  // the checks go through a fresh connection.
  StartModule();  // the last run ended without module end
  EXPECT_TRUE(Kbde().Databases.Items.empty());
  auto check = Firebird();
  check->Open();
  // The table was created before StartTransaction, so it outlives the rollback and the query finds
  // it empty instead of throwing.
  EXPECT_TRUE(check->Query("select a from t").rows.empty());
  // No attachment of the old run holds the table any more.
  EXPECT_NO_THROW(check->Execute("drop table t"));
}

}  // namespace
}  // namespace kv::kbde
