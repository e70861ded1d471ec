// A connection on another connection's attachment and open transaction: its statements are part
// of that transaction, which it neither ends nor rolls back, also when it closes.
#include <gtest/gtest.h>

#include "platform/database.h"
#include "tests/support/temp_dir.h"

namespace kv::platform::db {
namespace {

int64_t RowCount(TDbConnection& c) { return c.Query("select count(*) from t").rows.at(0).at(0).integer; }

TEST(FirebirdJoinedTransaction, StatementsBelongToTheOwnersTransactionWhichStaysOpen) {
  test::TempDir dir;
  auto owner = NewFirebirdConnection((dir / "j.fdb").string(), "SYSDBA", "", true);
  owner->Open();
  owner->Execute("create table t (id integer)");

  owner->StartTransaction();
  {
    auto joined = FirebirdConnectionInTransaction(owner->NativeHandle(), owner->NativeTransactionHandle());
    EXPECT_TRUE(joined->InTransaction());
    joined->Execute("insert into t values (1)");
    EXPECT_EQ(RowCount(*owner), 1) << "the owner sees it in its transaction";
    EXPECT_THROW(joined->Commit(), TDbError);
    EXPECT_THROW(joined->Rollback(), TDbError);
    joined->Close();
  }
  ASSERT_TRUE(owner->InTransaction());
  EXPECT_EQ(RowCount(*owner), 1) << "closing the joined connection rolled nothing back";
  owner->Rollback();
  EXPECT_EQ(RowCount(*owner), 0) << "the owner's rollback takes the joined insert back";

  owner->StartTransaction();
  FirebirdConnectionInTransaction(owner->NativeHandle(), owner->NativeTransactionHandle())
      ->Execute("insert into t values (2)");
  owner->Commit();
  EXPECT_EQ(RowCount(*owner), 1);

  // Without a transaction the statements commit on their own, as on the bare attachment.
  FirebirdConnectionInTransaction(owner->NativeHandle(), -1)->Execute("insert into t values (3)");
  EXPECT_EQ(RowCount(*owner), 2);
  EXPECT_THROW(FirebirdConnectionInTransaction(-1, -1), TDbError);
  owner->Close();
}

}  // namespace
}  // namespace kv::platform::db
