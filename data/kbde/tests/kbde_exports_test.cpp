// The exports other libraries bind: unknown numbers and foreign objects give the neutral
// result.
#include <gtest/gtest.h>

#include <cstdint>

extern "C" {
int32_t KBDE_GetDatabaseHandle(int32_t);
int32_t KBDE_GetTransactionHandle(int32_t);
void* KBDE_GetQuery(int32_t);
void* KBDE_GetTable(int32_t);
int32_t KV_GetDBGrid(int32_t);
void* QEL_CreateQuery(void*);
void QEL_SetSqlProperty(void*, const char*);
}

namespace {

TEST(KbdeExports, UnknownNumbersAndObjects) {
  EXPECT_EQ(KBDE_GetDatabaseHandle(12345), -1);
  EXPECT_EQ(KBDE_GetTransactionHandle(12345), -1);
  EXPECT_EQ(KBDE_GetQuery(7), nullptr);
  EXPECT_EQ(KBDE_GetTable(7), nullptr);
  EXPECT_EQ(KV_GetDBGrid(7), 0);
  EXPECT_EQ(QEL_CreateQuery(nullptr), nullptr);
  int notADataset = 0;
  EXPECT_EQ(QEL_CreateQuery(&notADataset), nullptr);
  QEL_SetSqlProperty(&notADataset, "select 1");  // left alone
  EXPECT_EQ(notADataset, 0);
}

}  // namespace
