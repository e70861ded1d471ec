// OPENFILE's dialog on a real display: a child run of this test ($KV_KIMS_OPEN_CHILD) shows the
// dialog of a filter, a folder and option words on an X server of the test's own (Xvfb); the
// screen must show its folder box, its filter box and its ticked read-only box as the same
// dialog draws them off the screen, and a click on its open button chooses the initial file in
// the initial folder. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <string>

#include "dialogs/kims/kims_module.h"
#include "platform/application.h"
#include "platform/file_dialog.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_pointer.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::test {
namespace {

// The request OPENFILE makes of its operands in `folder`.
platform::TFileDialogRequest OpenRequest(const std::string& folder, const std::string& name, const std::string& words) {
  platform::TFileDialogRequest r;
  r.FileName = name;
  r.Filter = "Text|*.txt|All|*.*";
  r.InitialDir = folder;
  r.Title = "Open";
  r.Options = KimsFileDialogOptions(words, r.OptionsEx);
  return r;
}

std::string ReadChosenFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the screen showed of a child's dialog and what a click on its open button chose.
struct TShown {
  bool Folder = false, Filter = false, ReadOnlyBox = false, Pointer = false, Changed = false;
  std::string Chosen;
};

// Shows the dialog of `name` and `words` in a child run of `test` and clicks its open button;
// the child's answer is waited for `waitMs` at most.
TShown ShowAndOpen(const std::string& test, const std::string& name, const std::string& words, int waitMs) {
  TShown shown;
  TempDir dir;
  const std::filesystem::path folder = dir / "drawings";
  std::filesystem::create_directories(folder);
  for (const char* file : {"plate.txt", "shaft.txt", "notes.dat"}) std::ofstream(folder / file) << "x";
  const platform::TFileDialogPictures off = platform::FileDialogPictures(OpenRequest(folder.string(), name, words));
  EXPECT_GT(off.Folder.Width(), 0) << "the dialog has no folder box";
  EXPECT_GT(off.Filter.Width(), 0) << "the dialog has no filter box";
  EXPECT_GT(off.AcceptY, 0) << "the dialog has no open button below its folder box";
  TXServer server("1024x768x24");
  if (server.Display().empty()) return shown;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const pid_t child = SpawnWithEnvironment(
      {self, "--gtest_filter=OpenFileOnTheScreen." + test},
      {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb", "KV_KIMS_OPEN_CHILD=" + folder.string()});
  EXPECT_GT(child, 0);
  if (child <= 0) return shown;
  const std::string shot = (dir / "screen.png").string();
  platform::TBitmap screen;
  shown.Folder = ScreenShows(server.Display(), KV_IMPORT_PROGRAM, shot, off.Folder, 300, screen);
  shown.Filter = shown.Folder && PictureContains(screen, off.Filter);
  shown.ReadOnlyBox = shown.Folder && off.ReadOnlyBox.Width() > 0 && PictureContains(screen, off.ReadOnlyBox);
  TXPointer pointer(server.Display());
  shown.Pointer = pointer.Usable();
  if (shown.Folder && pointer.Usable()) {
    const auto [x, y] = PicturePlace(screen, off.Folder);
    if (pointer.MoveTo(x + off.AcceptX, y + off.AcceptY) && pointer.Click())
      for (int i = 0; i < waitMs / 100 && shown.Chosen.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shown.Chosen = ReadChosenFile(folder / "chosen");
      }
    // A box over the dialog hides a part of it.
    platform::TBitmap after;
    shown.Changed = RunToEnd({KV_IMPORT_PROGRAM, "-display", server.Display(), "-window", "root", shot}) == 0 &&
                    after.LoadFromFile(shot) && !PictureContains(after, PicturePart(screen, x, y, 600, 400));
  }
  if (const char* keep = std::getenv("KV_KEEP_SCREEN"))
    std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
  EndChild(child);
  if (shown.Chosen.empty()) shown.Chosen = ReadChosenFile(folder / "chosen");
  if (!shown.Chosen.empty() && shown.Chosen != "(cancelled)")
    shown.Chosen = std::filesystem::path(shown.Chosen).lexically_relative(folder).string();
  return shown;
}

// The child's part: the dialog shown, the chosen name written into the folder.
void ChildShows(const std::string& name, const std::string& words) {
  const char* folder = std::getenv("KV_KIMS_OPEN_CHILD");
  if (!folder) return;
  platform::EnsureApplication();
  const auto chosen = platform::RunFileDialog(OpenRequest(folder, name, words));
  std::ofstream(std::string(folder) + "/chosen") << (chosen ? *chosen : "(cancelled)");
  std::_Exit(0);
}

TEST(OpenFileOnTheScreen, TheDialogShowsItsFolderAndFilter) {
  ChildShows("plate.txt", "showreadonly disablesizing");
  const TShown shown = ShowAndOpen("TheDialogShowsItsFolderAndFilter", "plate.txt", "showreadonly disablesizing", 10000);
  if (!shown.Folder && !shown.Pointer) GTEST_SKIP() << "no X server could be started (Xvfb)";
  ASSERT_TRUE(shown.Folder) << "the screen never showed the dialog's folder box";
  EXPECT_TRUE(shown.Filter) << "the screen does not show the dialog's filter box";
  EXPECT_TRUE(shown.ReadOnlyBox) << "the screen does not show the ticked read-only box";
  if (!shown.Pointer) GTEST_SKIP() << "no pointer of the X test extension";
  EXPECT_EQ(shown.Chosen, "plate.txt") << "the open button did not choose the initial file in the initial folder";
}

TEST(OpenFileOnTheScreen, ANameInAMissingFolderIsRefused) {
  ChildShows("lost/plate.txt", "pathmustexist");
  const TShown shown = ShowAndOpen("ANameInAMissingFolderIsRefused", "lost/plate.txt", "pathmustexist", 2000);
  if (!shown.Folder && !shown.Pointer) GTEST_SKIP() << "no X server could be started (Xvfb)";
  ASSERT_TRUE(shown.Folder) << "the screen never showed the dialog's folder box";
  if (!shown.Pointer) GTEST_SKIP() << "no pointer of the X test extension";
  EXPECT_EQ(shown.Chosen, "") << "the dialog took a name in a missing folder";
  EXPECT_TRUE(shown.Changed) << "no message was shown over the dialog";
}

}  // namespace
}  // namespace kv::test
