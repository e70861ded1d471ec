/*
 * Replaces files through TFileReplacement and checks that a file holds either its old content or
 * the whole new one. New bytes go in with Write and take effect at Commit; an object destroyed
 * before Commit leaves the file as it was and nothing beside it. A failing disk is imitated by
 * putting another write function in with SetFileWrite, which has to be put back afterwards.
 */
#include "platform/file_write.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

namespace fs = std::filesystem;

// Commit is reached only when Write succeeded. The error text is copied out while the replacement
// still exists, since its destructor runs on return.
bool Replace(const fs::path& file, const std::string& bytes, std::string& error) {
  TFileReplacement replacement(file.string());
  const bool ok = replacement.Write(bytes.data(), bytes.size()) && replacement.Commit();
  error = replacement.Error();
  return ok;
}

size_t EntryCount(const fs::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

// Writes half of what it is given once, then fails as a full disk does.
long HalfThenFull(int fd, const void* data, size_t size) {
  // The flag lives across calls: the first call writes half and reports a short count, the next
  // one fails with ENOSPC and clears the flag for another run. Given 21 bytes, the first call
  // writes 10.
  static bool wrote = false;
  if (!wrote && size > 1) {
    wrote = true;
    return static_cast<long>(::write(fd, data, size / 2));
  }
  wrote = false;
  errno = ENOSPC;
  return -1;
}

TEST(FileWrite, ReplacesWholeOrNotAtAll) {
  test::TempDir dir;
  const fs::path file = dir / "a.txt";
  std::string error;
  ASSERT_TRUE(Replace(file, "first", error)) << error;
  EXPECT_EQ(test::ReadFileBytes(file), "first");
  ASSERT_TRUE(Replace(file, "second version", error)) << error;
  EXPECT_EQ(test::ReadFileBytes(file), "second version");

  // The previous function is kept and put back before the checks that follow, because the later
  // replacements in this test need real writes.
  const FileWriteFn previous = SetFileWrite(&HalfThenFull);
  EXPECT_FALSE(Replace(file, "third version, longer", error));
  SetFileWrite(previous);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(test::ReadFileBytes(file), "second version");
  EXPECT_EQ(EntryCount(dir.path()), 1u);  // no half-written file beside it
  {
    // Written but never committed: leaving this scope must discard the new bytes.
    TFileReplacement abandoned(file.string());
    ASSERT_TRUE(abandoned.Write("never", 5));
  }
  EXPECT_EQ(test::ReadFileBytes(file), "second version");
  EXPECT_EQ(EntryCount(dir.path()), 1u);
  EXPECT_FALSE(Replace(dir.path(), "a folder", error));

  // A link is followed: its target gets the new content, the link stays.
  const fs::path target = dir / "target.txt";
  test::WriteFileBytes(target, "old");
  fs::create_symlink(target, dir / "link.txt");
  ASSERT_TRUE(Replace(dir / "link.txt", "new", error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(test::ReadFileBytes(target), "new");
}

TEST(FileWrite, KeepsFilesThatMayNotBeWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  test::TempDir dir;
  const fs::path file = dir / "ro.txt";
  test::WriteFileBytes(file, "kept");
  // The folder stays writable, so a rename over the file would be allowed by the system; the
  // refusal has to come from the file's own permissions.
  fs::permissions(file, fs::perms::owner_read);
  std::string error;
  EXPECT_FALSE(Replace(file, "lost", error));
  EXPECT_EQ(test::ReadFileBytes(file), "kept");

  const fs::path locked = dir / "locked";
  fs::create_directory(locked);
  // Without write permission on the folder no new entry can be made in it, so here the replacement
  // fails although no file is in the way.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(Replace(locked / "new.txt", "x", error));
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(locked / "new.txt"));
}

}  // namespace
}  // namespace kv::platform
