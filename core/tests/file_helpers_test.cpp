/*
 * Checks path, folder and file-copy helpers, partly on plain strings and partly on real files in a
 * temporary directory. The string tests run tables of inputs that mix drive letters, backslashes
 * and forward slashes. The folder test changes environment variables that the whole process
 * shares, so it has to put them back before it ends.
 */
#include "core/file_helpers.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

TEST(FileHelpers, NamesAndExtensions) {
  // The split extension keeps six characters at most, dot included, so .pattern gives .patte,
  // while StrRemoveExt drops all of it. A dot in a folder name does not count.
  struct {
    const char* in;
    const char* noExt;
    const char* dir;
    const char* name;
    const char* ext;
  } cases[] = {
      {"C:\\A\\prog.kvx", "C:\\A\\prog", "C:\\A\\", "prog", ".kvx"},
      {"/a/b/draw.pattern", "/a/b/draw", "/a/b/", "draw", ".patte"},
      {"a.b\\file", "a.b\\file", "a.b\\", "file", ""},
      {"two.dots.txt", "two.dots", "", "two.dots", ".txt"},
      {"C:name.x", "C:name", "C:", "name", ".x"},
      {".hidden", "", "", "", ".hidde"},
      {"folder/", "folder/", "folder/", "", ""},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrRemoveExt(c.in), c.noExt) << c.in;
    // Preset to x so that a part left unassigned fails the comparison.
    std::string dir = "x", name = "x", ext = "x";
    SplitFileName(c.in, dir, name, ext);
    EXPECT_EQ(dir, c.dir) << c.in;
    EXPECT_EQ(name, c.name) << c.in;
    EXPECT_EQ(ext, c.ext) << c.in;
  }
}

TEST(FileHelpers, CombinePath) {
  // A path with a leading backslash takes the base's drive, so C:\A and \B give C:\B; one with a
  // leading / replaces the base whole. An empty path gives an empty result, not the base.
  struct {
    const char* base;
    const char* path;
    const char* result;
  } cases[] = {
      {"C:\\A", "\\B", "C:\\B"},
      {"C:\\A", "D:\\B", "D:\\B"},
      {"C:\\A", "B", "C:\\A/B"},
      {"C:\\A\\", "B", "C:\\A\\B"},
      {"/home/u/", "B", "/home/u/B"},
      {"/home/u", "\\B", "\\B"},  // no drive to keep
      {"C:\\A", "/B", "/B"},
      {"", "B\\C", "B\\C"},
      {"C:\\A", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CombinePath(c.base, c.path), c.result) << c.base << " + " << c.path;
}

TEST(FileHelpers, MakeRelativePath) {
  // Letter case is ignored when matching, but the result keeps the file's own spelling, with / as
  // separator. The base must end at a folder boundary, so /workshop is not inside /work, and an
  // outside file comes back unchanged.
  struct {
    const char* file;
    const char* base;
    const char* result;
  } cases[] = {
      {"C:\\Work\\Sub\\a.kvx", "C:\\WORK\\", "Sub/a.kvx"},
      {"C:\\Work\\Sub\\a.kvx", "c:\\work", "Sub/a.kvx"},
      {"/work/sub/../a.kvx", "/WORK", "a.kvx"},
      {"/work/a", "/work/a", ""},
      {"/workshop/a", "/work", "/workshop/a"},  // not inside /work
      {"/other/a", "/work", "/other/a"},
      {"/work/a", "", "/work/a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeRelativePath(c.file, c.base), c.result) << c.file << " in " << c.base;
    EXPECT_EQ(MakeRelativePathUpper(c.file, c.base), c.result) << c.file << " in " << c.base;
  }
  EXPECT_EQ(MakeRelativeToCurDir("sub\\f.txt"), "sub/f.txt");
  EXPECT_EQ(MakeRelativeToCurDir("/surely/not/here/f"), "/surely/not/here/f");
}

TEST(FileHelpers, EnvironmentAndFolders) {
  setenv("KV_FH_VAR", "/opt/kv", 1);
  EXPECT_EQ(ExpandEnvVars("%KV_FH_VAR%\\bin"), "/opt/kv\\bin");
  EXPECT_EQ(ExpandEnvVars(""), "");
  unsetenv("KV_FH_VAR");

  // The test program points XDG_DATA_HOME at its scratch folder.
  const std::string data = platform::FromUtf8(std::getenv("XDG_DATA_HOME"));
  EXPECT_EQ(GetUserAppDataFolder(), platform::ExcludeTrailingSlash(data) + "/");
  EXPECT_EQ(GetSpecialFolder(platform::CSIDL_APPDATA), GetUserAppDataFolder());
  EXPECT_EQ(GetCommonAppDataFolder().back(), '/');
  EXPECT_EQ(GetSpecialFolder(0x25), "/");  // no system folder here: a lone separator

  test::TempDir dir;
  const std::string local = dir.path().string() + "/local";
  setenv("XDG_DATA_HOME", local.c_str(), 1);
  EXPECT_EQ(GetLocalAppDataFolder(false), local);
  EXPECT_FALSE(fs::exists(local));
  EXPECT_EQ(GetLocalAppDataFolder(true), local);
  EXPECT_TRUE(fs::is_directory(local));
  // A plain file stands where a parent folder is needed, so creation fails and the result is
  // empty.
  test::WriteFileBytes(dir / "blocked", "");
  setenv("XDG_DATA_HOME", (dir.path().string() + "/blocked/sub").c_str(), 1);
  EXPECT_EQ(GetLocalAppDataFolder(true), "");
  setenv("XDG_DATA_HOME", data.c_str(), 1);

  TDriveList drives;
  // Filled with 9 beforehand, so the 0 after the two drives must have been written by the call.
  drives.fill(9);
  GetAvailableDrives(drives);
  EXPECT_EQ(drives[0], 1);
  EXPECT_EQ(drives[1], 2);
  EXPECT_EQ(drives[2], 0);
}

TEST(FileHelpers, MakeTempFileName) {
  test::TempDir dir;
  const std::string folder = platform::FromUtf8(dir.path().string());
  const std::string name = MakeTempFileName("KAVRO", folder);
  ASSERT_FALSE(name.empty());
  // The prefix is cut to three letters: the 4 counts the slash and KAV.
  EXPECT_EQ(name.substr(0, folder.size() + 4), folder + "/KAV");
  EXPECT_TRUE(fs::is_regular_file(platform::NativePath(name)));
  EXPECT_NE(MakeTempFileName("KAVRO", folder + "/"), name);
  EXPECT_EQ(MakeTempFileName("x", folder + "/none"), "");
}

TEST(FileHelpers, CopyFileBlocks) {
  test::TempDir dir;
  constexpr size_t kBlock = 16383;
  for (size_t size : {size_t{0}, size_t{1}, kBlock - 1, kBlock, 3 * kBlock, 3 * kBlock + 5}) {
    std::string bytes(size, '\0');
    // i * 7 alone repeats every 256 bytes; i / 300 shifts the pattern, so a misplaced block shows.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 300);
    test::WriteFileBytes(dir / "src.bin", bytes);
    test::WriteFileBytes(dir / "dst.bin", std::string(5 * kBlock, 'x'));  // replaced, not overlaid
    ASSERT_TRUE(CopyFileBlocks((dir / "SRC.BIN").string(), (dir / "dst.bin").string())) << size;
    EXPECT_EQ(test::ReadFileBytes(dir / "dst.bin"), bytes) << size;
  }
  EXPECT_FALSE(CopyFileBlocks((dir / "missing").string(), (dir / "out").string()));
  EXPECT_FALSE(fs::exists(dir / "out"));
  EXPECT_FALSE(CopyFileBlocks((dir / "src.bin").string(), (dir / "no" / "out").string()));
  const std::string kept = test::ReadFileBytes(dir / "src.bin");
  // Names match regardless of letter case, so this is a copy of the file onto itself; opening it
  // as a new destination would empty the source.
  EXPECT_FALSE(CopyFileBlocks((dir / "src.bin").string(), (dir / "SRC.bin").string()));
  EXPECT_EQ(test::ReadFileBytes(dir / "src.bin"), kept);
}

}  // namespace
}  // namespace kv
