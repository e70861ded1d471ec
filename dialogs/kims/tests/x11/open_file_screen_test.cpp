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
platform::TFileDialogRequest OpenRequest(const std::string& folder) {
  platform::TFileDialogRequest r;
  r.FileName = "plate.txt";
  r.Filter = "Text|*.txt|All|*.*";
  r.InitialDir = folder;
  r.Title = "Open";
  r.Options = KimsFileDialogOptions("showreadonly disablesizing", r.OptionsEx);
  return r;
}

TEST(OpenFileOnTheScreen, TheDialogShowsItsFolderAndFilter) {
  if (const char* folder = std::getenv("KV_KIMS_OPEN_CHILD")) {
    platform::EnsureApplication();
    const auto chosen = platform::RunFileDialog(OpenRequest(folder));
    std::ofstream(std::string(folder) + "/chosen") << (chosen ? *chosen : "(cancelled)");
    std::_Exit(0);
  }
  TempDir dir;
  const std::filesystem::path folder = dir / "drawings";
  std::filesystem::create_directories(folder);
  for (const char* name : {"plate.txt", "shaft.txt", "notes.dat"}) std::ofstream(folder / name) << "x";
  const platform::TFileDialogPictures off = platform::FileDialogPictures(OpenRequest(folder.string()));
  ASSERT_GT(off.Folder.Width(), 0) << "the dialog has no folder box";
  ASSERT_GT(off.Filter.Width(), 0) << "the dialog has no filter box";
  ASSERT_GT(off.ReadOnlyBox.Width(), 0) << "the read-only box is not shown";
  ASSERT_GT(off.AcceptY, 0) << "the dialog has no open button below its folder box";

  TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const pid_t child = SpawnWithEnvironment({self, "--gtest_filter=OpenFileOnTheScreen.*"},
                                           {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb",
                                            "KV_KIMS_OPEN_CHILD=" + folder.string()});
  ASSERT_GT(child, 0);
  const std::string shot = (dir / "screen.png").string();
  platform::TBitmap screen;
  const bool folderShown = ScreenShows(server.Display(), KV_IMPORT_PROGRAM, shot, off.Folder, 300, screen);
  const bool filterShown = folderShown && PictureContains(screen, off.Filter);
  const bool boxShown = folderShown && PictureContains(screen, off.ReadOnlyBox);
  if (const char* keep = std::getenv("KV_KEEP_SCREEN"))
    std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
  // The open button pressed with the server's pointer.
  TXPointer pointer(server.Display());
  std::string chosen;
  if (folderShown && pointer.Usable()) {
    const auto [x, y] = PicturePlace(screen, off.Folder);
    if (pointer.MoveTo(x + off.AcceptX, y + off.AcceptY) && pointer.Click())
      for (int i = 0; i < 100 && chosen.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream in(folder / "chosen");
        chosen.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
  }
  EndChild(child);
  ASSERT_TRUE(folderShown) << "the screen never showed the dialog's folder box";
  EXPECT_TRUE(filterShown) << "the screen does not show the dialog's filter box";
  EXPECT_TRUE(boxShown) << "the screen does not show the ticked read-only box";
  if (!pointer.Usable()) GTEST_SKIP() << "no pointer of the X test extension";
  EXPECT_EQ(chosen, platform::PathTextFromNative((folder / "plate.txt").string()));
}

}  // namespace
}  // namespace kv::test
