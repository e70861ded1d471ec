// A mapped file shows its bytes; a folder or a missing file is its error number; an empty
// file or a device opens without a mapping, for the caller to read the ordinary way.
#include "platform/mapped_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

TEST(MappedFile, ShowsTheFilesBytesAndKeepsThemWhenMoved) {
  test::TempDir dir;
  const std::string bytes("0\r\nSECTION\r\n\0\xFF", 14);
  test::WriteFileBytes(dir / "a.dxf", bytes);
  TMappedFile file;
  ASSERT_EQ(file.Open((dir / "a.dxf").string()), 0);
  ASSERT_TRUE(file.Mapped());
  EXPECT_EQ(file.Bytes(), bytes);
  TMappedFile moved(std::move(file));
  EXPECT_FALSE(file.Mapped());
  EXPECT_EQ(moved.Bytes(), bytes);
}

TEST(MappedFile, AFolderOrAMissingFileIsAnErrorAndAnEmptyFileOrADeviceIsNotMapped) {
  test::TempDir dir;
  TMappedFile folder, missing, empty, device;
  EXPECT_EQ(folder.Open(dir.path().string()), EISDIR);
  EXPECT_EQ(missing.Open((dir / "none.dxf").string()), ENOENT);
  test::WriteFileBytes(dir / "empty.dxf", "");
  EXPECT_EQ(empty.Open((dir / "empty.dxf").string()), 0);
  EXPECT_FALSE(empty.Mapped());
  EXPECT_EQ(device.Open("/dev/null"), 0);
  EXPECT_FALSE(device.Mapped());
  EXPECT_FALSE(missing.Mapped());
}

}  // namespace
}  // namespace kv::platform
