// The common library's files, folders, started programs and its one ini file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "planning/common/bindings.h"
#include "planning/common/common_exports.h"
#include "platform/call_failure.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/support/temp_dir.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;

// An export that never sets the pointer leaves it null, and that reads as empty text here, just
// like an export that returns "". The result is copied into a string, so a test never holds the
// library's pointer.
std::string Out(void (*export_)(char**, const char*), const char* arg) {
  char* out = nullptr;
  export_(&out, arg);
  return out ? out : "";
}

// Binary mode keeps the "\r\n" of an ini text as given. The stream is a temporary, so the file is
// closed when the statement ends and the next line can already read, run or delete it.
void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// The user's folders of the test inside its own folder.
class UserFolders : public ::testing::Test {
 protected:
  // Both variables point into the test's own folder before an export can look them up. An unset
  // variable is kept as nullopt, which TearDown needs to tell it from one set to empty text.
  void SetUp() override {
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* old = std::getenv(var);
      saved_[var] = old ? std::optional<std::string>(old) : std::nullopt;
      setenv(var, (dir_.path() / var).c_str(), 1);
    }
  }
  void TearDown() override {
    for (const auto& [var, old] : saved_)
      if (old)
        setenv(var.c_str(), old->c_str(), 1);
      else
        unsetenv(var.c_str());
  }
  std::string In(const char* name) const { return (dir_.path() / name).string(); }
  TempDir dir_;
  std::map<std::string, std::optional<std::string>> saved_;
};

using Files = UserFolders;

TEST_F(Files, CopyOverwritesOnlyWhenAskedAndClearsReadOnly) {
  Write(In("a.txt"), "new");
  Write(In("b.txt"), "old");
  // The target is read-only from here on, so the forced copy below has to get past the missing
  // write permission.
  fs::permissions(In("b.txt"), fs::perms::owner_read);
  EXPECT_EQ(kvCopyFileEX(In("a.txt").c_str(), In("b.txt").c_str(), 0), 0);
  EXPECT_EQ(ReadFileBytes(In("b.txt")), "old");
  EXPECT_EQ(kvCopyFileEX(In("a.txt").c_str(), In("b.txt").c_str(), 1), 1);
  EXPECT_EQ(ReadFileBytes(In("b.txt")), "new");
  // A missing target folder is made with its parents.
  EXPECT_EQ(kvCopyFile(In("a.txt").c_str(), In("x/y/c.txt").c_str()), 1);
  EXPECT_EQ(ReadFileBytes(In("x/y/c.txt")), "new");
}

TEST_F(Files, DeletingByMaskGoesIntoSubfoldersAndKeepsTheFolders) {
  fs::create_directories(In("t/sub/deeper"));
  for (const char* f : {"t/a.bak", "t/b.txt", "t/sub/c.BAK", "t/sub/deeper/d.bak"}) Write(In(f), "x");
  fs::permissions(In("t/sub/c.BAK"), fs::perms::owner_read);
  // The mask follows a backslash although the folder's path has slashes, so one argument mixes
  // both separators. The 1 asks for subfolders, which takes in d.bak two levels down.
  kvDeleteFilesEx((In("t") + "\\*.bak").c_str(), 1);
  EXPECT_FALSE(fs::exists(In("t/a.bak")));
  EXPECT_FALSE(fs::exists(In("t/sub/c.BAK"))) << "read-only, and the mask ignores letter case";
  EXPECT_FALSE(fs::exists(In("t/sub/deeper/d.bak")));
  EXPECT_TRUE(fs::exists(In("t/b.txt")));
  EXPECT_TRUE(fs::is_directory(In("t/sub/deeper")));
  // Without the flag only the mask's own folder.
  Write(In("t/sub/e.bak"), "x");
  kvDeleteFiles((In("t") + "/*.bak").c_str());
  EXPECT_TRUE(fs::exists(In("t/sub/e.bak")));
}

TEST_F(Files, AFolderThatIsMissingIsNotAccessible) {
  EXPECT_EQ(IsDirAccessible((In("") + "/").c_str()), 1);
  EXPECT_FALSE(fs::exists(In("temp.000")));
  EXPECT_EQ(IsDirAccessible((In("missing") + "/").c_str()), -1);
  // Drops a failure left by an earlier call, so the one taken below can only come from the empty
  // name.
  platform::TakeCallFailure();
  EXPECT_EQ(kvForceDirectories(""), 0);
  EXPECT_TRUE(platform::TakeCallFailure()) << "an empty name fails the call";
  EXPECT_EQ(kvForceDirectories(In("m/n/o").c_str()), 1);
  EXPECT_EQ(kvDirectoryExists(In("m/n/o").c_str()), 1);
}

TEST_F(Files, SpecialFoldersByNameEndWithASeparator) {
  const std::string appData = Out(kvSHGetFolderPath, "appdata");
  EXPECT_EQ(appData, platform::IncludeTrailingSlash(platform::UserDataFolder()));
  const std::string windows = Out(kvSHGetFolderPath, "WINDOWS");
  ASSERT_FALSE(windows.empty());
  EXPECT_TRUE(platform::DirectoryExists(windows)) << "made when missing";
  EXPECT_EQ(Out(kvSHGetFolderPath, "FOO"), "");
}

TEST_F(Files, ProgramsRunAndAreWaitedFor) {
  EXPECT_EQ(kvRunAndWait(In("no-such-program").c_str(), ""), -1);
  // The parameters split as a Windows command line: the quoted one stays one argument.
  const std::string script = In("args.sh");
  // The shell's printf repeats its format for each argument, so a split inside the quotes would
  // give "one|two|words|three|". $(pwd) puts the file into the folder the script was started in.
  Write(script, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(pwd)/seen.txt\"\n");
  fs::permissions(script, fs::perms::owner_all);
  EXPECT_EQ(kvRunAndWait(script.c_str(), "one \"two words\" three"), 1);
  // The file is read straight after the call, which works only if the call waited for the script
  // to end.
  EXPECT_EQ(ReadFileBytes(In("seen.txt")), "one|two words|three|") << "run in its own folder";
}

TEST_F(Files, FileAssociationsComeFromTheClassesRoot) {
  const std::string viewer = In("viewer.sh");
  Write(viewer, "#!/bin/sh\nexit 0\n");
  fs::permissions(viewer, fs::perms::owner_all);
  auto ext = platform::RegistryKey::Create(platform::HKEY_CLASSES_ROOT, ".kvx");
  ASSERT_TRUE(ext);
  // The lookup goes in two steps: the default value of the extension's key names the program id,
  // and the default value of that id's Shell\Open\Command key holds the command line.
  ext->WriteString("", "KavroDoc");
  auto command = platform::RegistryKey::Create(platform::HKEY_CLASSES_ROOT, "KavroDoc\\Shell\\Open\\Command");
  command->WriteString("", "\"" + viewer + "\" \"%1\"");
  EXPECT_EQ(Out(kvGetFileAssociation, "C:\\docs\\plan.kvx"), viewer);
  EXPECT_EQ(kvOpenFileAndWait("C:\\docs\\plan.kvx"), 1);
  // The programs listed to open a type with, when the type itself names none.
  auto progIds = platform::RegistryKey::Create(platform::HKEY_CLASSES_ROOT, ".kvy\\OpenWithProgids");
  // Here the ids are the value names and the data stays empty. Missing.1 has a command whose
  // program does not exist, so the lookup must pass it over and settle on KavroDoc.
  progIds->WriteString("Missing.1", "");
  progIds->WriteString("KavroDoc", "");
  auto missing = platform::RegistryKey::Create(platform::HKEY_CLASSES_ROOT, "Missing.1\\Shell\\Open\\Command");
  missing->WriteString("", "/no/such/program %1");
  EXPECT_EQ(Out(kvGetFileAssociation, "plan.kvy"), viewer);
  EXPECT_EQ(Out(kvGetFileAssociation, "plan.none"), "");
  EXPECT_EQ(kvOpenFileAndWait("plan.none"), -1);
}

// The ini exports, their lists written into a structure the test keeps.
class IniFile : public UserFolders {
 protected:
  void SetUp() override {
    UserFolders::SetUp();
    saved_qel_ = Qel;
    // The entry is a plain function pointer, so its lambda can capture nothing and reaches this
    // test's rows through the static pointer.
    rows_ = &rows;
    Qel.PutStructFldStr = [](int32_t handle, int32_t row, const ShortString* field, const ShortString* text,
                             int32_t) -> int32_t {
      // Another handle or field is refused with 0 and leaves no row, so a list written to the
      // wrong place shows up as missing rows.
      if (handle != 9 || field->View() != "str") return 0;
      (*rows_)[row] = text->Str();
      return 1;
    };
    kvCreateIni(In("plan.ini").c_str());
  }
  void TearDown() override {
    kvDestroyIni();
    Qel = saved_qel_;
    UserFolders::TearDown();
  }
  std::string ReadString(const char* section, const char* key, const char* def) {
    char* out = nullptr;
    kvReadString(&out, section, key, def);
    return out;
  }
  std::map<int32_t, std::string> rows;
  static std::map<int32_t, std::string>* rows_;
  TQelEntryPoints saved_qel_;
};
std::map<int32_t, std::string>* IniFile::rows_ = nullptr;

TEST_F(IniFile, ValuesAreOnDiskAtOnceAndReadBack) {
  kvWriteString("Paths", "Root", "C:\\Plans");
  kvWriteInteger("Paths", "Depth", 3);
  // The file is read before kvDestroyIni runs, so each write must have reached the disk by itself.
  EXPECT_NE(ReadFileBytes(In("plan.ini")).find("Root=C:\\Plans"), std::string::npos);
  EXPECT_EQ(ReadString("paths", "ROOT", "none"), "C:\\Plans") << "names ignore letter case";
  EXPECT_EQ(kvReadInteger("Paths", "Depth", -1), 3);
  struct Case {
    const char* stored;
    // Both prefixes mean hexadecimal: 1F is 1 * 16 + 15 = 31. Text that is no number, and an empty
    // value, give the default 7 passed to the call.
    int32_t read;
  } cases[] = {{"0x1F", 31}, {"$1F", 31}, {"-12", -12}, {"abc", 7}, {"", 7}};
  for (const Case& c : cases) {
    kvWriteString("Numbers", "N", c.stored);
    EXPECT_EQ(kvReadInteger("Numbers", "N", 7), c.read) << c.stored;
  }
  EXPECT_EQ(ReadString("Paths", "Missing", "def"), "def");
}

TEST_F(IniFile, OemTextsRoundTripAndAMissingKeyGivesTheDefaultAsItStands) {
  const std::string russian = platform::FromUtf8("Технологический процесс");
  kvWriteStringOEM("Texts", "Name", russian.c_str());
  EXPECT_EQ(ReadString("Texts", "Name", ""), platform::AnsiToOem(russian)) << "stored in the OEM code page";
  char* out = nullptr;
  kvReadStringOEM(&out, "Texts", "Name", "");
  EXPECT_EQ(std::string(out), russian);
  const std::string def = platform::FromUtf8("нет");
  // The default holds Cyrillic letters, so converting it from OEM like a stored value would change
  // its bytes.
  kvReadStringOEM(&out, "Texts", "Absent", def.c_str());
  EXPECT_EQ(std::string(out), def) << "byte for byte, not converted";
}

TEST_F(IniFile, SectionsAndKeysAreListedIntoTheStructure) {
  // The text goes straight into the file after kvCreateIni has run, so the calls below must see
  // what is on disk now.
  Write(In("plan.ini"), "[Empty]\r\n[A]\r\nX=1\r\nY=\r\n[B]\r\nZ=2\r\n");
  EXPECT_EQ(kvSectionExists("Empty"), 0) << "a section without keys counts as absent";
  EXPECT_EQ(kvSectionExists("a"), 1);
  EXPECT_EQ(kvValueExists("A", "Y"), 1);
  EXPECT_EQ(kvValueExists("A", "Q"), 0);
  EXPECT_EQ(kvReadSections(9), 3);
  EXPECT_EQ(rows, (std::map<int32_t, std::string>{{1, "Empty"}, {2, "A"}, {3, "B"}}));
  rows.clear();
  EXPECT_EQ(kvReadSectionValues("A", 9), 2);
  EXPECT_EQ(rows, (std::map<int32_t, std::string>{{1, "X=1"}, {2, "Y="}}));
  kvDeleteKey("A", "X");
  kvEraseSection("B");
  rows.clear();
  // Once X is gone, Y moves up to row 1. This call lists bare names, so the row is "Y" where
  // kvReadSectionValues gave "Y=".
  EXPECT_EQ(kvReadSection("A", 9), 1);
  EXPECT_EQ(rows[1], "Y");
  EXPECT_EQ(kvSectionExists("B"), 0);
}

TEST_F(IniFile, ABareNameLiesInTheWindowsFolderAndARefusedWriteFailsTheCall) {
  kvCreateIni("bare.ini");
  kvWriteString("S", "K", "v");
  char* windows = nullptr;
  kvSHGetFolderPath(&windows, "WINDOWS");
  // The file name is appended without a separator because the returned folder ends with one.
  EXPECT_TRUE(fs::exists(platform::NativePath(std::string(windows) + "bare.ini")));
  // A plain file where the folder should be: no write can get through it.
  Write(In("plain.txt"), "x");
  kvCreateIni(In("plain.txt/x.ini").c_str());
  platform::TakeCallFailure();
  kvWriteString("S", "K", "v");
  const auto failure = platform::TakeCallFailure();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->rfind("Unable to write to ", 0), 0u) << *failure;
}

}  // namespace
}  // namespace kv::planning
