// The on-screen open and save dialog as a request sets it up (read back from the toolkit's
// dialog, never shown), and the checks it makes of an accepted name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

using namespace platform;

TEST(FileDialogOnScreen, FiltersFolderAndTitleAsGiven) {
  TempDir dir;
  TFileDialogRequest r;
  // Labels and patterns alternate between the bars, and semicolons part the patterns of one label.
  // The first pair thus becomes "Программы (*.kav *.kv)" in the dialog's own notation.
  r.Filter = FromUtf8("Программы|*.kav;*.kv|Все|*.*");  // Windows-1251 as the system keeps it
  r.InitialDir = dir.path().string();
  r.Title = FromUtf8("Открыть");
  // The index counts from one, so 2 selects the second filter, "Все (*.*)".
  r.FilterIndex = 2;
  const TFileDialogSettings s = FileDialogSettings(r);
  ASSERT_EQ(s.NameFilters.size(), 2u);
  // The request holds Windows-1251 bytes, while the settings come back as UTF-8 and compare
  // directly with the literals here.
  EXPECT_EQ(s.NameFilters[0], "Программы (*.kav *.kv)");
  EXPECT_EQ(s.NameFilters[1], "Все (*.*)");
  EXPECT_EQ(s.SelectedFilter, "Все (*.*)");
  // Both sides are made canonical so that a temporary folder reached through a link still compares
  // equal.
  EXPECT_EQ(std::filesystem::canonical(s.Directory), std::filesystem::canonical(dir.path()));
  EXPECT_EQ(s.Title, "Открыть");
}

TEST(FileDialogOnScreen, OptionFlagsSetTheDialog) {
  // The defaults: no read-only box, resizing on, places bar shown.
  TFileDialogRequest r;
  TFileDialogSettings s = FileDialogSettings(r);
  EXPECT_FALSE(s.ReadOnlyBoxShown);
  EXPECT_TRUE(s.Resizable);
  EXPECT_FALSE(s.ExistingOnly);
  EXPECT_TRUE(s.ResolveLinks);
  EXPECT_FALSE(s.HiddenShown);

  // Two of these options work by their absence: taking out OFN_HIDEREADONLY brings the read-only
  // box, and taking out OFN_ENABLESIZING fixes the dialog's size. The other three are switched on
  // by being added.
  r.Options = (r.Options & ~(OFN_HIDEREADONLY | OFN_ENABLESIZING)) | OFN_FILEMUSTEXIST | OFN_FORCESHOWHIDDEN |
              OFN_NODEREFERENCELINKS;
  r.OptionsEx = OFN_EX_NOPLACESBAR;
  s = FileDialogSettings(r);
  EXPECT_TRUE(s.ReadOnlyBoxShown);
  EXPECT_FALSE(s.ReadOnlyBoxTicked);
  EXPECT_FALSE(s.PlacesBar);
  EXPECT_FALSE(s.Resizable);
  EXPECT_TRUE(s.ExistingOnly);
  EXPECT_TRUE(s.HiddenShown);
  EXPECT_FALSE(s.ResolveLinks);
  EXPECT_TRUE(s.ToolkitDialog);

  // OFN_READONLY only ticks the box; the box is there because OFN_HIDEREADONLY is still cleared
  // from the step before.
  r.Options |= OFN_READONLY;
  r.OptionsEx = 0;
  s = FileDialogSettings(r);
  EXPECT_TRUE(s.ReadOnlyBoxTicked);
  EXPECT_TRUE(s.PlacesBar);

  // Saving asks before overwriting only when told to.
  TFileDialogRequest save;
  save.Save = true;
  EXPECT_FALSE(FileDialogSettings(save).ConfirmOverwrite);
  save.Options |= OFN_OVERWRITEPROMPT;
  EXPECT_TRUE(FileDialogSettings(save).ConfirmOverwrite);
}

TEST(FileDialogOnScreen, AcceptedNameChecks) {
  TempDir dir;
  // Three kinds of name: a file that exists, a free name in a folder that exists, and a name whose
  // folder does not exist.
  const std::string there = (dir.path() / "there.txt").string(), missing = (dir.path() / "new.txt").string(),
                    lost = (dir.path() / "no" / "new.txt").string();
  const std::string locked = (dir.path() / "locked.txt").string();
  std::ofstream(there) << "x";
  std::ofstream(locked) << "x";
  // Only read permissions remain, which makes this the read-only file of the cases below.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  // Each check runs only when its flag asks for it: with no flags even a name in a missing folder
  // is accepted. A missing folder is reported ahead of the other answers, so OFN_FILEMUSTEXIST
  // gives FolderMissing for it, and OFN_CREATEPROMPT with OFN_PATHMUSTEXIST does not ask to create
  // the file. The question to create comes only for a name that does not exist yet; an existing
  // folder given as the name is accepted without it. OFN_NOREADONLYRETURN turns down just the
  // existing file that lacks write permission.
  const struct {
    unsigned options;
    std::string path;
    TFileDialogAccept step;
  } cases[] = {
      {0, lost, TFileDialogAccept::Accept},
      {OFN_PATHMUSTEXIST, lost, TFileDialogAccept::FolderMissing},
      {OFN_FILEMUSTEXIST, lost, TFileDialogAccept::FolderMissing},
      {OFN_PATHMUSTEXIST, missing, TFileDialogAccept::Accept},
      {OFN_CREATEPROMPT, missing, TFileDialogAccept::AskCreate},
      {OFN_CREATEPROMPT | OFN_PATHMUSTEXIST, lost, TFileDialogAccept::FolderMissing},
      {OFN_CREATEPROMPT, there, TFileDialogAccept::Accept},
      {OFN_CREATEPROMPT | OFN_PATHMUSTEXIST, dir.path().string(), TFileDialogAccept::Accept},
      {OFN_NOREADONLYRETURN, locked, TFileDialogAccept::ReadOnlyFile},
      {0, locked, TFileDialogAccept::Accept},
      {OFN_NOREADONLYRETURN, there, TFileDialogAccept::Accept},
      {OFN_NOREADONLYRETURN, missing, TFileDialogAccept::Accept},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileDialogAcceptStep(c.options, c.path), c.step) << c.options << " " << c.path;
}

}  // namespace
}  // namespace kv::test
