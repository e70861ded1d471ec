/*
 * Checks that stream fields have a fixed byte order and that positions outside the data behave as
 * agreed, in memory and on disk.
 */
#include "core/stream.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace kv {
namespace {

TEST(Stream, LittleEndianFieldsRoundTrip) {
  TMemoryStream s;
  s.WriteLE<uint16_t>(0x1234);
  s.WriteLE<int32_t>(-2);
  // 0x1234 is stored as 34 12 and -2 as FE FF FF FF.
  EXPECT_EQ(s.String(), std::string("\x34\x12\xFE\xFF\xFF\xFF", 6));
  s.SetPosition(0);
  EXPECT_EQ(s.ReadLE<uint16_t>(), 0x1234);
  EXPECT_EQ(s.ReadLE<int32_t>(), -2);
  EXPECT_THROW(s.ReadLE<uint8_t>(), StreamError);
}

TEST(Stream, WriteAfterSeekPastEndFillsWithZeros) {
  TMemoryStream s;
  s.Seek(3, SeekOrigin::Begin);
  s.WriteLE<uint8_t>(9);
  // The count of 4 is needed, as the literal starts with zero bytes.
  EXPECT_EQ(s.String(), std::string("\0\0\0\x09", 4));
  EXPECT_EQ(s.Seek(-1, SeekOrigin::Begin), -1);
}

TEST(Stream, FileStreamReadsWhatItWrote) {
  test::TempDir dir;
  const std::string path = (dir / "a.bin").string();
  {
    // The inner block ends the writer's life before the path is opened for reading.
    TFileStream f(path, TFileStream::Mode::Create);
    ASSERT_TRUE(f.IsOpen());
    f.WriteLE<int32_t>(42);
  }
  TFileStream f(path, TFileStream::Mode::Read);
  EXPECT_EQ(f.Size(), 4);
  EXPECT_EQ(f.ReadLE<int32_t>(), 42);
  EXPECT_FALSE(TFileStream().Open((dir / "missing").string(), TFileStream::Mode::Read));
}

}  // namespace
}  // namespace kv
