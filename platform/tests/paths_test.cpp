/*
 * Checks the platform path helpers against the real file system and process environment rather
 * than mocks. Tests that touch the disk build their own TempDir, and most turn its path into
 * drive-and-backslash text with WindowsText before handing it to the helpers. Literals here are
 * UTF-8 while the helpers' path texts are in the code page, so Cyrillic ones pass through FromUtf8
 * or PathAnsi; NativePath alone is expected to give UTF-8 back. Tests that depend on environment
 * variables pin them with ScopedEnv, which puts the earlier values back at scope end.
 */
#include "platform/paths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

namespace fs = std::filesystem;

std::string PathAnsi(const char* utf8) { return FromUtf8(utf8); }

// Sets (or with nullptr removes) a variable for the scope of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change, because setenv may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // A variable that did not exist before is removed again, not left behind as an empty one.
  ~ScopedEnv() {
    if (old_)
      setenv(name_.c_str(), old_->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  // Empty optional means the variable was unset, which differs from being set to an empty string.
  std::optional<std::string> old_;
};

// The test folder as a path text with Windows separators and a drive.
std::string WindowsText(const fs::path& p) {
  // For example /tmp/x becomes C:\tmp\x; the helpers drop the drive again, so the text still leads
  // to the real folder.
  std::string s = "C:" + FromUtf8(p.string());
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

TEST(Paths, TextRules) {
  struct {
    const char* in;
    const char* normalized;
    bool absolute;
    const char* withSlash;
    const char* withoutSlash;
  } cases[] = {
      {"C:\\A\\B.TXT", "/A/B.TXT", true, "C:\\A\\B.TXT/", "C:\\A\\B.TXT"},
      {"d:A", "/A", true, "d:A/", "d:A"},
      {"C:", "/", true, "C:/", "C:"},
      {"C:\\", "/", true, "C:\\", "C:\\"},
      {"\\\\A//b\\", "/A/b/", true, "\\\\A//b\\", "\\\\A//b"},
      {"/usr/x/", "/usr/x/", true, "/usr/x/", "/usr/x"},
      {"rel\\x", "rel/x", false, "rel\\x/", "rel\\x"},
      {"", "", false, "/", ""},
      {"/", "/", true, "/", "/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormalizePathText(c.in), c.normalized) << c.in;
    EXPECT_EQ(IsAbsolutePathText(c.in), c.absolute) << c.in;
    EXPECT_EQ(IncludeTrailingSlash(c.in), c.withSlash) << c.in;
    EXPECT_EQ(ExcludeTrailingSlash(c.in), c.withoutSlash) << c.in;
  }
  EXPECT_TRUE(HasDrivePrefix("z:"));
  EXPECT_FALSE(HasDrivePrefix("1:"));
  EXPECT_FALSE(HasDrivePrefix("/a"));
}

TEST(Paths, NativePathFindsNamesIgnoringLetterCase) {
  test::TempDir dir;
  fs::create_directories(dir / "Kavro" / "Папка");
  test::WriteFileBytes(dir / "Kavro" / "Qel.err", "x");
  test::WriteFileBytes(dir / "Kavro" / "Папка" / "Файл.txt", "y");
  const std::string base = WindowsText(dir.path());
  const std::string root = dir.path().string();

  EXPECT_EQ(NativePath(base + "\\KAVRO\\QEL.ERR"), root + "/Kavro/Qel.err");
  // Folder and file both differ from the disk in Cyrillic letter case, so the match must fold more
  // than ASCII. The input is code page text, the result the UTF-8 spelling found on disk.
  EXPECT_EQ(NativePath(base + PathAnsi("\\kavro\\ПАПКА\\фАЙЛ.TXT")), root + "/Kavro/Папка/Файл.txt");
  EXPECT_EQ(NativePath(base + "\\kavro\\"), root + "/Kavro/");
  // A missing name keeps its spelling; the folders above it are still found.
  EXPECT_EQ(NativePath(base + "\\KAVRO\\New.Txt"), root + "/Kavro/New.Txt");
  // Below a folder that is missing nothing can be looked up, so QEL.ERR keeps its capitals
  // although Kavro holds a Qel.err.
  EXPECT_EQ(NativePath(base + "\\None\\QEL.ERR"), root + "/None/QEL.ERR");
  EXPECT_TRUE(FileExists(base + "\\kavro\\qel.err"));
  // The two existence checks are exclusive: a folder is no file, and a file is no directory.
  EXPECT_FALSE(FileExists(base + "\\kavro"));
  EXPECT_TRUE(DirectoryExists(base + "\\KAVRO\\"));
  EXPECT_FALSE(DirectoryExists(base + "\\kavro\\qel.err"));
}

TEST(Paths, NativePathPrefersTheExactName) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "a.txt", "lower");
  test::WriteFileBytes(dir / "A.TXT", "upper");
  // The three names are separate files only on a case-sensitive file system. Capitals have lower
  // byte values, so A.TXT sorts before A.txt and a.txt, which settles the a.Txt lookup below.
  test::WriteFileBytes(dir / "A.txt", "mixed");
  const std::string base = WindowsText(dir.path());
  EXPECT_EQ(NativePath(base + "\\A.TXT"), dir.path().string() + "/A.TXT");
  EXPECT_EQ(NativePath(base + "\\a.txt"), dir.path().string() + "/a.txt");
  // Several spellings and none exact: the first by byte order.
  EXPECT_EQ(NativePath(base + "\\a.Txt"), dir.path().string() + "/A.TXT");
}

TEST(Paths, ExpandPathText) {
  const std::string cwd = CurrentFolderText();
  EXPECT_EQ(ExpandPathText("C:\\x\\..\\y\\.\\z\\"), "/y/z/");
  // A ".." at the root stays at the root, so the second one here has no effect.
  EXPECT_EQ(ExpandPathText("/a/../../b"), "/b");
  EXPECT_EQ(ExpandPathText("C:\\"), "/");
  // With the root as current folder the prefix must be empty, or the expected text would start
  // with two slashes.
  EXPECT_EQ(ExpandPathText("sub\\f.txt"), (cwd == "/" ? "" : cwd) + "/sub/f.txt");
  EXPECT_EQ(ExpandPathText(""), IncludeTrailingSlash(cwd));
}

TEST(Paths, ForceDirectoriesMakesTheWholeChain) {
  test::TempDir dir;
  const std::string target = WindowsText(dir.path()) + "\\a\\b\\c\\";
  EXPECT_TRUE(ForceDirectories(target));
  EXPECT_TRUE(fs::is_directory(dir / "a" / "b" / "c"));
  // A chain that already exists counts as success.
  EXPECT_TRUE(ForceDirectories(target));
  test::WriteFileBytes(dir / "file", "");
  // A regular file in the middle of the chain cannot hold a folder, so the call reports failure.
  EXPECT_FALSE(ForceDirectories(WindowsText(dir.path()) + "\\file\\sub"));
}

TEST(Paths, ReadNativeFileKeepsEveryByte) {
  test::TempDir dir;
  // The explicit length of 8 keeps the zero byte and what follows; built from the literal alone,
  // the string would end after 3 bytes.
  const std::string bytes("a\r\n\0\xFF\x1A z", 8);
  test::WriteFileBytes(dir / "f.bin", bytes);
  // Old content shows that the read replaces the string and does not append to it.
  std::string got = "old";
  ASSERT_TRUE(ReadNativeFile((dir / "f.bin").string(), got));
  EXPECT_EQ(got, bytes);
  test::WriteFileBytes(dir / "empty", "");
  // An empty file is a successful read of nothing, unlike a missing file or a folder, which return
  // false.
  ASSERT_TRUE(ReadNativeFile((dir / "empty").string(), got));
  EXPECT_EQ(got, "");
  EXPECT_FALSE(ReadNativeFile((dir / "missing").string(), got));
  EXPECT_FALSE(ReadNativeFile(dir.path().string(), got));  // a folder
}

TEST(Paths, EnvironmentReferences) {
  ScopedEnv one("KV_PATHS_ONE", "/opt/one");
  ScopedEnv word("KV_PATHS_WORD", "Слово");
  ScopedEnv gone("KV_PATHS_GONE", nullptr);
  // Names match in any letter case, and an unset name stays as written. Its closing percent sign
  // may then open the next reference: in a%KV_PATHS_GONE%KV_PATHS_ONE% the first name is unset, so
  // the second % starts %KV_PATHS_ONE%, giving a%KV_PATHS_GONE/opt/one.
  struct {
    const char* in;
    std::string out;
  } cases[] = {
      {"%KV_PATHS_ONE%\\x", "/opt/one\\x"},
      {"%kv_paths_one%", "/opt/one"},
      {"%KV_PATHS_ONE%%KV_PATHS_ONE%", "/opt/one/opt/one"},
      {"%KV_PATHS_WORD%", PathAnsi("Слово")},
      {"%KV_PATHS_GONE%", "%KV_PATHS_GONE%"},
      {"a%KV_PATHS_GONE%KV_PATHS_ONE%", "a%KV_PATHS_GONE/opt/one"},
      {"100%", "100%"},
      {"%%", "%%"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandEnvironmentStrings(c.in), c.out) << c.in;
}

TEST(Paths, UserFoldersComeFromTheXdgVariables) {
  test::TempDir dir;
  const std::string d = dir.path().string();
  ScopedEnv home("HOME", d.c_str());
  ScopedEnv data("XDG_DATA_HOME", (d + "/data/").c_str());
  // The relative entry is skipped and the next one loses its trailing slash, hence /srv/share.
  ScopedEnv dirs("XDG_DATA_DIRS", "relative:/srv/share/:/usr/share");
  ScopedEnv docs("XDG_DOCUMENTS_DIR", (d + "/Докум").c_str());
  ScopedEnv desk("XDG_DESKTOP_DIR", "relative/desk");
  // This folder is never created, so no user-dirs.dirs in it can supply the desktop folder.
  ScopedEnv config("XDG_CONFIG_HOME", (d + "/cfg").c_str());
  ScopedEnv tmp("TMPDIR", nullptr);

  EXPECT_EQ(UserDataFolder(), d + "/data");
  EXPECT_EQ(CommonDataFolder(), "/srv/share");
  EXPECT_EQ(DocumentsFolder(), FromUtf8(d + "/Докум"));
  EXPECT_EQ(DesktopFolder(), d + "/Desktop");  // a relative value is ignored
  EXPECT_EQ(TempFolder(), "/tmp");
  EXPECT_EQ(HomeFolder(), d);

  EXPECT_EQ(SpecialFolderPath(CSIDL_APPDATA), d + "/data");
  EXPECT_EQ(SpecialFolderPath(CSIDL_LOCAL_APPDATA), d + "/data");
  EXPECT_EQ(SpecialFolderPath(CSIDL_COMMON_APPDATA), "/srv/share");
  EXPECT_EQ(SpecialFolderPath(CSIDL_PERSONAL), FromUtf8(d + "/Докум"));
  EXPECT_EQ(SpecialFolderPath(CSIDL_PROFILE), d);
  EXPECT_EQ(SpecialFolderPath(0x24), "");  // the Windows folder: none here
  // The shell's folders give it and the others Linux lacks fixed folders of their own.
  EXPECT_EQ(ShellFolderPath(CSIDL_WINDOWS), d + "/data/kavro3/Windows");
  EXPECT_EQ(ShellFolderPath(CSIDL_PROGRAM_FILES_COMMON), d + "/data/kavro3/Common Files");
  EXPECT_EQ(ShellFolderPath(CSIDL_PERSONAL), SpecialFolderPath(CSIDL_PERSONAL));

  // None of the queries above may create the folder; that makes the create flag the sole cause of
  // its appearance below.
  EXPECT_FALSE(fs::exists(dir / "data"));
  EXPECT_EQ(SpecialFolderPath(CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE), d + "/data");
  EXPECT_TRUE(fs::is_directory(dir / "data"));
}

TEST(Paths, UserDirsFileNamesTheDocumentsFolder) {
  test::TempDir dir;
  const std::string d = dir.path().string();
  ScopedEnv home("HOME", d.c_str());
  ScopedEnv docs("XDG_DOCUMENTS_DIR", nullptr);
  ScopedEnv config("XDG_CONFIG_HOME", (d + "/cfg").c_str());
  EXPECT_EQ(DocumentsFolder(), d + "/Documents");
  fs::create_directories(dir / "cfg");
  // The second DocumentsFolder call must see this file, so the earlier fallback answer may not be
  // cached. $HOME inside the quotes is expanded and the UTF-8 name converted to the code page.
  test::WriteFileBytes(dir / "cfg" / "user-dirs.dirs",
                       "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/Мои\"\n");
  EXPECT_EQ(DocumentsFolder(), FromUtf8(d + "/Мои"));
  EXPECT_EQ(DesktopFolder(), d + "/Desk");
}

TEST(Paths, ModuleAndExecutableFolders) {
  const std::string exe = ExecutableFolder();
  EXPECT_EQ(exe, FromUtf8(fs::canonical("/proc/self/exe").parent_path().string()));
  // The layer is libkv_base.so's, which lies beside the deliverables, not beside the program.
  EXPECT_NE(ModuleFolder(), exe);
  EXPECT_EQ(ModuleFileName(), ModuleFolder() + "/libkv_base.so");
}

TEST(Paths, TempFilesAreCreatedWithUniqueNames) {
  test::TempDir dir;
  const std::string folder = WindowsText(dir.path());
  const std::string a = CreateTempFile(folder, "KVtmp");
  // The trailing separator must not lead to a doubled slash in the returned name.
  const std::string b = CreateTempFile(folder + "\\", "KVtmp");
  const std::string expectedFolder = FromUtf8(dir.path().string()) + "/";
  // Only the first three characters of the prefix are used, so KVtmp gives KVt, then four capital
  // hex digits.
  const std::regex shape("KVt[0-9A-F]{4}\\.TMP");
  for (const std::string& name : {a, b}) {
    // Fatal on mismatch, since substr below would throw for a name shorter than the folder.
    ASSERT_EQ(name.substr(0, expectedFolder.size()), expectedFolder) << name;
    EXPECT_TRUE(std::regex_match(name.substr(expectedFolder.size()), shape)) << name;
    EXPECT_TRUE(fs::is_regular_file(NativePath(name)));
    EXPECT_EQ(fs::file_size(NativePath(name)), 0u);
  }
  EXPECT_NE(a, b);
  // A missing folder is not created; the empty result signals failure.
  EXPECT_EQ(CreateTempFile(folder + "\\missing", "x"), "");

  // With no folder given, the file goes to the temporary folder, which TMPDIR now names.
  ScopedEnv tmp("TMPDIR", dir.path().c_str());
  const std::string c = CreateTempFile("", "");
  EXPECT_EQ(c.substr(0, expectedFolder.size()), expectedFolder);
  EXPECT_TRUE(fs::exists(NativePath(c)));
}

TEST(Paths, OneDrive) { EXPECT_EQ(AvailableDrives(), std::vector<int>{2}); }

}  // namespace
}  // namespace kv::platform
