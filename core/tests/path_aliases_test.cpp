/*
 * Tests a list of path aliases, each kept both as a full value and as a macro form written with
 * the macros of earlier aliases. A change to one alias carries through to later ones, so many
 * tests edit an early entry and then read a later one. The fixture's two entries are plain Windows
 * path texts, while the target checks work on real files in a temporary folder. The last tests
 * build the program's own list from the platform's folders, steered by environment variables that
 * the whole process shares.
 */
#include "core/path_aliases.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/library.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

// A list holding TEMP = C:\T and X = C:\T\x, as most cases start from.
class Aliases : public testing::Test {
 protected:
  void SetUp() override {
    // The literal spells C:\T followed by two separators, to show that more than one is dropped.
    // The results 0 and 1 are the positions the tests rely on.
    ASSERT_EQ(list_->AddAlias("TEMP", "$(TEMP)", "C:\\T\\\\", 0, 0), 0);
    ASSERT_EQ(list_->AddAlias("X", "$(X)", "C:\\T\\x", 0, 0), 1);
  }
  void TearDown() override { FreeMapper(list_); }
  const TAliasRecord& At(int i) const { return list_->Items(i); }
  TKTCustomAliasesList* list_ = new TKTCustomAliasesList();
};

TEST_F(Aliases, LaterAliasesAreKeptInTheMacrosOfEarlierOnes) {
  EXPECT_EQ(At(0).Value, "C:\\T");  // trailing separators of a folder dropped
  EXPECT_EQ(At(0).MacroForm, "C:\\T");
  EXPECT_EQ(At(1).MacroForm, "$(TEMP)\\x");
  // Only alias 0 is set. X keeps its macro form $(TEMP)\x, from which its value is worked out
  // again.
  list_->SetValue(0, "D:\\T");
  EXPECT_EQ(At(1).Value, "D:\\T\\x");
  // Macros match whatever their case, may occur several times in one text, and -1 lets the whole
  // list take part.
  EXPECT_EQ(list_->ExpandMacros("$(temp)\\a;$(X)\\b", -1), "D:\\T\\a;D:\\T\\x\\b");
  EXPECT_EQ(list_->ExpandMacros("$(X)", 0), "$(X)");  // Upto stops the walk
  // Both D:\T and D:\T\x begin this path. With the whole list in play the later alias X wins; with
  // a limit of 0 only TEMP is tried, and the rest of the path keeps its own spelling. A limit past
  // the end, such as 99, is accepted.
  EXPECT_EQ(list_->CollapseMacros("d:\\t\\X\\f.txt", 99), "$(X)\\f.txt");
  EXPECT_EQ(list_->CollapseMacros("d:\\t\\X\\f.txt", 0), "$(TEMP)\\X\\f.txt");
}

TEST_F(Aliases, LookupsIgnoreCaseAndSearchBackwards) {
  EXPECT_EQ(list_->IndexOf("temp"), 0);
  EXPECT_EQ(list_->IndexOf("x", 0), -1);  // searched from alias 0 down
  EXPECT_EQ(list_->IndexOf("x", 7), 1);   // past the end: from the last
  EXPECT_EQ(list_->ValueOf("x"), "C:\\T\\x");
  EXPECT_EQ(list_->ValueOf("none"), "");
  EXPECT_EQ(list_->GetValue(2), "");
  EXPECT_EQ(list_->GetValue(-1), "");
}

TEST_F(Aliases, AddingAnExistingNameUpdatesIt) {
  // The name is found whatever its case, so its entry at 0 is changed in place and no third one is
  // added.
  EXPECT_EQ(list_->AddAlias("temp", "$(TMP)", "E:\\T", 0, 0), 0);
  EXPECT_EQ(list_->Count(), 2);
  EXPECT_EQ(At(0).Macro, "$(TMP)");
  EXPECT_EQ(At(1).MacroForm, "$(TMP)\\x");  // the new macro reached the later alias
  EXPECT_EQ(At(1).Value, "E:\\T\\x");
  // An empty name or an empty value is refused with -1, and the list stays as it was.
  EXPECT_EQ(list_->AddAlias("", "$(E)", "C:\\", 0, 0), -1);
  EXPECT_EQ(list_->AddAlias("NEW", "$(NEW)", "", 0, 0), -1);
  EXPECT_EQ(list_->Count(), 2);
}

TEST_F(Aliases, KindsDecideTrailingSeparatorsAndTakingPart) {
  // One input, C:\T\y\, goes through each kind. Kinds 2 and 4 drop the trailing separator, the
  // others here keep it; 4, 5 and 6 do not take part in expansion, yet their own macro form still
  // uses TEMP.
  struct Case {
    uint8_t kind;
    const char* stored;
    const char* macroForm;
    bool expands;
  } cases[] = {
      {2, "C:\\T\\y", "$(TEMP)\\y", true},     {3, "C:\\T\\y\\", "$(TEMP)\\y\\", true},
      {4, "C:\\T\\y", "$(TEMP)\\y", false},    {5, "C:\\T\\y\\", "$(TEMP)\\y\\", false},
      {6, "C:\\T\\y\\", "$(TEMP)\\y\\", false}, {7, "C:\\T\\y\\", "$(TEMP)\\y\\", true},
  };
  for (const auto& c : cases) {
    const int32_t i = list_->AddAlias("Y", "$(Y)", "C:\\T\\y\\", c.kind, 0);
    ASSERT_EQ(i, 2);
    EXPECT_EQ(At(i).Value, c.stored) << int(c.kind);
    EXPECT_EQ(At(i).MacroForm, c.macroForm) << int(c.kind);
    EXPECT_EQ(list_->ExpandMacros("$(Y)", -1) != "$(Y)", c.expands) << int(c.kind);
    // Makes the next round a true add; with Y still present, AddAlias would update the old entry
    // instead.
    list_->Delete(i);
  }
  list_->SetKind(0, 4);  // TEMP stops taking part: X is written out in full
  EXPECT_EQ(At(1).MacroForm, "C:\\T\\x");
  list_->SetKind(0, 1);
  EXPECT_EQ(At(1).MacroForm, "$(TEMP)\\x");
  list_->Delete(0);  // X becomes the first alias: its own value
  EXPECT_EQ(At(0).MacroForm, "C:\\T\\x");
}

TEST_F(Aliases, MacroFormPaths) {
  // Here the macro form is given and the value derived: the trailing separator goes, then $(X)\z
  // becomes C:\T\x\z.
  EXPECT_EQ(list_->AddAliasMacroForm("Z", "$(Z)", "$(X)\\z\\", 1, 0), 2);
  EXPECT_EQ(At(2).MacroForm, "$(X)\\z");
  EXPECT_EQ(At(2).Value, "C:\\T\\x\\z");
  // Expansion only replaces the macro's text, so the backslashes stored in later macro forms stay
  // beside the new forward slash.
  list_->SetValue(0, "/t");
  EXPECT_EQ(At(2).Value, "/t\\x\\z");
  // A new macro form for X changes its value at once, and Z follows: /t/other plus \z.
  list_->SetMacroForm(1, "$(TEMP)/other");
  EXPECT_EQ(At(1).Value, "/t/other");
  EXPECT_EQ(At(2).Value, "/t/other\\z");
  // Renaming a macro rewrites the later forms that use it, so they still expand to the same value.
  list_->SetMacro(1, "$(XX)");
  EXPECT_EQ(At(2).MacroForm, "$(XX)\\z");
  EXPECT_EQ(list_->ExpandMacros("$(Z)", -1), "/t/other\\z");
}

TEST_F(Aliases, TargetsAreCheckedCreatedOrDropped) {
  test::TempDir dir;
  const std::string root = dir.path().string();
  // A plain file, used below as an obstacle where a folder would be needed.
  test::WriteFileBytes(dir / "file", "x");
  EXPECT_EQ(list_->AddAlias("MISSING", "$(M)", root + "/missing", 0, afDropWhenMissing), -1);
  EXPECT_EQ(list_->Count(), 2);
  EXPECT_EQ(list_->AddAlias("THERE", "$(T2)", root + "/", 0, afDropWhenMissing), 2);
  // Creation has to come before the check for a missing target, or this alias would be dropped.
  // Two folder levels are made at once.
  EXPECT_EQ(list_->AddAlias("MADE", "$(MADE)", root + "/a/b", 0, afCreateTarget | afDropWhenMissing), 3);
  EXPECT_TRUE(platform::DirectoryExists(root + "/a/b"));
  // With kind 5 the target is a file: its parent folder c is made as well, and the file starts
  // empty.
  EXPECT_EQ(list_->AddAlias("LOG", "$(LOG)", root + "/c/log.txt", 5, afCreateTarget), 4);
  EXPECT_EQ(test::ReadFileBytes(dir / "c" / "log.txt"), "");
  EXPECT_EQ(At(4).MacroForm, "$(T2)/c/log.txt");
  // A folder under a file cannot be made.
  EXPECT_EQ(list_->AddAlias("BAD", "$(BAD)", root + "/file/x", 0, afCreateTarget | afDropWhenMissing), -1);
  EXPECT_FALSE(TKTCustomAliasesList::EnsureTarget(root + "/file/sub/log.txt", 5));
  EXPECT_TRUE(TKTCustomAliasesList::EnsureTarget(root + "/file", 7));
  EXPECT_EQ(test::ReadFileBytes(dir / "file"), "x");  // an existing file is left as it is
  EXPECT_FALSE(TKTCustomAliasesList::EnsureTarget("", 0));
  // The folder exists, but kinds 3 and 6 still get false for it.
  EXPECT_FALSE(TKTCustomAliasesList::EnsureTarget(root, 3));
  EXPECT_FALSE(TKTCustomAliasesList::TargetExists(root, 6));
  EXPECT_FALSE(TKTCustomAliasesList::TargetExists(root, 5));  // a folder is no file
  EXPECT_TRUE(TKTCustomAliasesList::TargetExists(root + "\\FILE", 5));  // Windows path texts
}

TEST_F(Aliases, ReachableThroughItsInterface) {
  IKTAliasesList* intf = list_->Aliases();
  // Balanced by the Release below, so the list is left with its own reference for TearDown to
  // free.
  intf->AddRef();
  EXPECT_EQ(intf->ListObject(), list_);
  EXPECT_EQ(intf->ExpandMacros("$(X)", -1), "C:\\T\\x");
  EXPECT_EQ(intf->CollapseMacros("C:\\T\\x", -1), "$(X)");
  EXPECT_EQ(list_->RefCount(), 2);
  intf->Release();
  EXPECT_EQ(list_->RefCount(), 1);
}

// The program's list over folders of a scratch machine.
TEST(ProgramAliases, StandardFoldersAndTheProgramsOwn) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "common");
  std::filesystem::create_directories(dir / "tmp");
  // Both variables must be set before the list is built and before the expected folders are read,
  // so that the two sides agree.
  setenv("XDG_DATA_DIRS", (dir / "common").c_str(), 1);
  setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  TKTAliasesList* list = new TKTAliasesList("KAVRO Technology", "Kavro", "");
  const std::string common = platform::CommonDataFolder();
  const std::string temp = platform::TempFolder();

  struct Case {
    const char* name;
    std::string value;
  } cases[] = {
      {"COMMON_APPDATA", common},
      {"APPDATA", platform::UserDataFolder()},
      {"PERSONAL", platform::DocumentsFolder()},
      {"TEMP", temp},
      {"PROGRAM_FILE", platform::PathTextFromNative(platform::ExecutableFile().string())},
      {"PROGRAM_FOLDER", platform::ExecutableFolder()},
      // The list lives in libkv_base.so, beside the deliverables.
      {"INSTANCE_FOLDER", platform::ModuleFolder()},
      {"PROGRAM_COMMON_APPDATA", common + "/KAVRO Technology/Kavro"},
      {"PROGRAM_APPDATA", platform::UserDataFolder() + "/KAVRO Technology/Kavro"},
      {"PROGRAM_PERSONAL", platform::DocumentsFolder() + "/Kavro"},
      {"PROGRAM_TEMP", temp + "/Kavro"},
  };
  // Expected values come from the same platform calls, so the test holds on any machine. Under the
  // data folders the program's path has company and product, under PERSONAL and TEMP only the
  // product.
  for (const auto& c : cases) EXPECT_EQ(list->ValueOf(c.name), c.value) << c.name;
  EXPECT_EQ(list->Items(list->IndexOf("PROGRAM_TEMP")).MacroForm, "$(TEMP)/Kavro");
  EXPECT_EQ(list->Items(list->IndexOf("PROGRAM_COMMON_APPDATA")).MacroForm, "$(COMMON_APPDATA)/KAVRO Technology/Kavro");
  // No shell folder here for these.
  EXPECT_EQ(list->IndexOf("WINDOWS"), -1);
  EXPECT_EQ(list->IndexOf("COMMON_DOCUMENTS"), -1);
  // PROGRAM_COMMON_DOCUMENTS falls to its second choice.
  EXPECT_EQ(list->Items(list->IndexOf("PROGRAM_COMMON_DOCUMENTS")).MacroForm, "$(PERSONAL)/Kavro");
  EXPECT_EQ(list->ExpandMacros("$(program_temp)/a.tmp", -1), temp + "/Kavro/a.tmp");
  FreeMapper(list);

  // Without a temporary folder the program's own "tmp" stands in.
  setenv("TMPDIR", (dir / "no-such-folder").c_str(), 1);
  // A new list is needed, as the folders are looked up while it is being built.
  TKTAliasesList* bare = new TKTAliasesList("C", "P", "S");
  EXPECT_EQ(bare->IndexOf("TEMP"), -1);
  EXPECT_EQ(bare->Items(bare->IndexOf("PROGRAM_TEMP")).MacroForm, "$(PROGRAM_FOLDER)/tmp");
  // Company, product and the third argument each become one folder level.
  EXPECT_EQ(bare->Items(bare->IndexOf("PROGRAM_APPDATA")).MacroForm, "$(APPDATA)/C/P/S");
  FreeMapper(bare);
  unsetenv("TMPDIR");
  unsetenv("XDG_DATA_DIRS");
}

TEST(ProgramAliases, TheSystemsListIsOne) {
  TKavroAliases& a = KavroAliases();
  // The same object comes back on each call, so the test must not free it.
  EXPECT_EQ(&a, &KavroAliases());
  EXPECT_EQ(a.Company(), "KAVRO Technology");
  EXPECT_EQ(a.Product(), "Kavro");
  // Only its presence is checked, since its position depends on which folders the machine has.
  EXPECT_GE(a.IndexOf("PROGRAM_TEMP"), 0);
}

}  // namespace
}  // namespace kv
