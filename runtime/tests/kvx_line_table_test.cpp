/*
 * Encodes instruction-to-line tables and decodes them again, whole and damaged, and builds one
 * from module information, checking that lookups by instruction index give file and line and that
 * a refused decode changes nothing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/image/kvx_line_table.h"

namespace kv {
namespace {

TEST(KvxLineTable, RoundTripAndWhereAnInstructionCameFrom) {
  const TLineTable table{"MAIN.kav", {1, 1, 0, 7}};
  TLineTable read;
  ASSERT_TRUE(DecodeLineTable(EncodeLineTable(table), read));
  EXPECT_EQ(read.File, "MAIN.kav");
  EXPECT_EQ(read.Lines, table.Lines);
  EXPECT_EQ(read.Where(3), "MAIN.kav(7)");
  EXPECT_EQ(read.Where(2), "");   // an instruction without a line
  EXPECT_EQ(read.Where(4), "");   // past the code
  EXPECT_EQ(read.Where(-1), "");
  EXPECT_EQ(LineTableName("MAIN"), "MAIN.LIN");
  EXPECT_EQ(LineTableName("MAIN.OBJ3"), "MAIN.LIN");
}

TEST(KvxLineTable, DamagedBytesAreRefusedAndLeaveTheTable) {
  std::string whole = EncodeLineTable({"P.kav", {3, 4}});
  const std::string negative = [&] {
    std::string b = whole;
    const int32_t n = -1;
    // The count follows one length byte and the five characters of P.kav, so it starts at offset
    // 6.
    std::memcpy(b.data() + 1 + 5, &n, sizeof n);
    return b;
  }();
  // The fourth entry claims 255 name characters and supplies one.
  for (const std::string& bytes : {std::string(), whole.substr(0, 3), whole.substr(0, whole.size() - 1),
                                   std::string(1, '\xFF') + "P", negative}) {
    TLineTable table{"kept", {9}};
    EXPECT_FALSE(DecodeLineTable(bytes, table)) << bytes.size();
    EXPECT_EQ(table.File, "kept");
    EXPECT_EQ(table.Lines.size(), 1u);
  }
}

TEST(KvxLineTable, FromTheTranslatorsModuleInformation) {
  // 25 bytes precede the line numbers here, and two numbers follow; the third instruction asked
  // for below gets 0.
  std::vector<uint8_t> info(25 + 4 * 2, 0);
  const int32_t lines[2] = {2, 5};
  std::memcpy(info.data() + 25, lines, sizeof lines);
  const TLineTable table = LineTableFromModuleInfo("T.kav", info, 3);  // one more than the info holds
  EXPECT_EQ(table.Lines, (std::vector<int32_t>{2, 5, 0}));
}

}  // namespace
}  // namespace kv
