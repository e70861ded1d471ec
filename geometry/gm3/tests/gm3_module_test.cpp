// The module frame: its files in the scratch folder from start to end, names in the current
// folder left alone, words without a handler, and the statement frame kept on a throw.
#include <unistd.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/tests/gm3_fixture.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "platform/cursors.h"
#include "platform/scratch_folder.h"
#include "runtime/vm/error_reports.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// The same spelling is used for the scratch files and for the links in the current folder.
const char* const kFiles[] = {"GM3.SHD", "gm3.con", "GM3.Prm", "gm3.ssd"};

bool InScratch(const std::string& name) { return fs::exists(platform::ScratchFolder() / name); }

TEST(Gm3Module, ItsFilesLiveInTheScratchFolderWhileItRuns) {
  TempDir dir;
  // Kept to return to at the end, since the temporary folder does not outlast the test.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  // Links of the module's names in the current folder, and what they point to.
  for (const char* name : kFiles) {
    // Each target holds a known text. Opening a name relative to the current folder would follow
    // the link, and writing there would change that text.
    WriteFileBytes(dir / (std::string(name) + ".target"), "keep");
    fs::create_symlink(dir / (std::string(name) + ".target"), dir / name);
  }
  GpsCreateStore();
  Gm3Run(module::StartWord);
  for (const char* name : kFiles) EXPECT_TRUE(InScratch(name)) << name;
  // Gives the module some work before the stop, so the links are checked after more than a bare
  // start and stop.
  Gm3EmitPoint({0, 1, 2, 3}, 0);
  Gm3Run(module::StopWord);
  GpsCloseStore();
  for (const char* name : kFiles) {
    EXPECT_FALSE(InScratch(name)) << name;
    // `is_symlink` looks at the link itself, so a link replaced by a plain file fails here even if
    // its target still reads "keep".
    EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
    EXPECT_EQ(ReadFileBytes(dir / (std::string(name) + ".target")), "keep") << name;
  }
  fs::current_path(before);
  EXPECT_EQ(Gm3Store(), nullptr);
}

TEST(Gm3Module, AWordWithoutHandlerDropsAPendingIoFailureAndResetsTheBusCount) {
  GpsCreateStore();
  Gm3Run(module::StartWord);
  for (const int op : {gm3word::Rot, gm3word::Slide, gm3word::Show, gm3word::YZ}) {
    // Set anew for each word: the error byte must survive the statement while the pending I/O
    // failure is dropped.
    ErrorByte = 9;
    IoErrorPending = true;
    Gm3Run(op, 3);
    EXPECT_EQ(ErrorByte, 9) << op;
    EXPECT_FALSE(IoErrorPending) << op;
    EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase()) << op;
  }
  // These tests do without the fixture, so the error must be cleared by hand before the stop word
  // and the tests that follow.
  ErrorByte = 0;
  Gm3Run(module::StopWord);
  GpsCloseStore();
}

TEST(Gm3Module, AResultKeptByAHandlerStaysOnTheBus) {
  static int handlerCalls = 0;
  // The start statement calls this hook, which makes it a way to run code in the middle of a real
  // statement. It leaves a count of 2 out of the four operands placed.
  Gm3SurfaceHooks.CacheReset = [] {
    ++handlerCalls;
    OperandBus.SetArgEnd(2);
    Gm3.ResultKept = true;
  };
  GpsCreateStore();
  Gm3Run(module::StartWord, 4);
  Gm3SurfaceHooks.CacheReset = nullptr;
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_EQ(OperandBus.ArgEnd(), 2);
  EXPECT_FALSE(Gm3.ResultKept);
  Gm3Run(module::StopWord);
  GpsCloseStore();
}

TEST(Gm3Module, AThrowingStatementGetsItsCursorAndBusCountBack) {
  TKGRView view;
  view.SetSize(100, 100);
  view.Loaded();
  SetGR(&view);
  view.SetCursor(platform::crCross);
  // Static for the lambda's sake; it starts as a cursor other than the hourglass, so the later
  // check needs the hook to have run.
  static platform::TCursor during = platform::crDefault;
  Gm3SurfaceHooks.MeshStoreCreate = [] {
    during = GR()->Cursor();
    throw std::runtime_error("mesh store");
  };
  GpsCreateStore();
  EXPECT_THROW(Gm3Run(module::StartWord, 3), std::runtime_error);
  Gm3SurfaceHooks.MeshStoreCreate = nullptr;
  EXPECT_EQ(during, platform::kHourGlassCursor);
  EXPECT_EQ(view.Cursor(), platform::crCross);
  EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase());
  // The start was cut short by the throw, yet the module is still stopped and the store closed for
  // the next test.
  Gm3Run(module::StopWord);
  GpsCloseStore();
  SetGR(nullptr);
}

}  // namespace
}  // namespace kv::test
