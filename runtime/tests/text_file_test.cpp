/*
 * Exercises TTextFile on a file in a temporary directory, checking positions through TextPos and
 * TextSeek. The reading test seeks back and forth across the buffered block. The writing test
 * takes one name through Rewrite, Append and Reset, with a Close before each change of mode so
 * that waiting bytes reach the file first.
 */
#include "runtime/io/text_file.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

class TextFileTest : public ::testing::Test {
 protected:
  std::string Name() { return platform::FromUtf8((dir_ / "data.txt").string()); }
  test::TempDir dir_;
};

TEST_F(TextFileTest, PositionCountsOnlyConsumedBytes) {
  std::string content;
  for (int i = 0; i < 40; ++i) content += "line " + std::to_string(i) + "\r\n";
  test::WriteFileBytes(dir_ / "data.txt", content);
  TTextFile f;
  EXPECT_EQ(TextPos(f), -1);
  EXPECT_FALSE(TextSeek(f, 0));
  ASSERT_TRUE(f.Reset(Name()));
  char c;
  ASSERT_TRUE(f.ReadChar(c));
  ASSERT_TRUE(f.ReadChar(c));
  EXPECT_EQ(TextPos(f), 2);  // the buffer holds 128 bytes, two of them read
  std::string line;
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "ne 0");
  EXPECT_EQ(TextPos(f), 8);
  // Back inside the buffer, then far past it, then back to the start.
  for (int32_t target : {2, 300, 0, 127, 128}) {
    // Byte 127 ends the first 128-byte block and 128 starts the next, so both sides of the refill
    // are tried. 300 still lies inside the content of 10 * 8 + 30 * 9 = 350 bytes.
    ASSERT_TRUE(TextSeek(f, target)) << target;
    EXPECT_EQ(TextPos(f), target);
    ASSERT_TRUE(f.ReadChar(c));
    EXPECT_EQ(c, content[target]) << target;
  }
  while (f.ReadLine(line)) {
  }
  EXPECT_TRUE(f.Eof());
  EXPECT_EQ(TextPos(f), int32_t(content.size()));
}

TEST_F(TextFileTest, WritingCountsWaitingBytes) {
  TTextFile f;
  ASSERT_TRUE(f.Rewrite(Name()));
  ASSERT_TRUE(f.Write("abc"));
  EXPECT_EQ(TextPos(f), 3);
  EXPECT_FALSE(TextSeek(f, 0));  // only for reading
  ASSERT_TRUE(f.WriteLn(std::string(200, 'x')));
  // 3 bytes, then 200 and the two-byte line end: 205.
  EXPECT_EQ(TextPos(f), 205);
  ASSERT_TRUE(f.Close());
  ASSERT_TRUE(f.Append(Name()));
  ASSERT_TRUE(f.Write("end"));
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(test::ReadFileBytes(dir_ / "data.txt"), "abc" + std::string(200, 'x') + "\r\nend");
  ASSERT_TRUE(f.Reset(Name()));
  std::string line;
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line.size(), 203u);
  ASSERT_TRUE(f.ReadLine(line));
  // A last line without a line end is still a line; only the read after it fails.
  EXPECT_EQ(line, "end");
  EXPECT_FALSE(f.ReadLine(line));
  EXPECT_FALSE(f.Append(platform::FromUtf8((dir_ / "missing.txt").string())));
}

}  // namespace
}  // namespace kv
