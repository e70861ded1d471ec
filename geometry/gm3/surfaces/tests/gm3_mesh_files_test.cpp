// The mesh store, the difference's scratch store and the raster store are files of the
// scratch folder while they live, and none is left after them: neither there nor in the
// current folder, also after a GM3 program has ended.
#include <filesystem>
#include <string>

#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/surfaces/gm3_raster.h"
#include "geometry/gm3/surfaces/tests/gm3_mesh_fixture.h"
#include "platform/scratch_folder.h"
#include "runtime/io/gps_file.h"
#include "runtime/sets/set_heap.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

const char* const kStores[] = {"GM3.PLG", "GM3.PLP", "GM3.Shw"};

bool InScratch(const char* name) { return fs::exists(platform::ScratchFolder() / name); }

// Files of the stores' names anywhere below `folder`.
int StoreFilesBelow(const fs::path& folder) {
  int found = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied))
    for (const char* name : kStores) found += entry.path().filename() == name;
  return found;
}

TEST(MeshFiles, TheModuleMakesTheMeshStoreAtItsStartAndFreesItAtItsEnd) {
  Gm3SurfaceHooks.MeshStoreCreate = Gm3MeshCreate;
  Gm3SurfaceHooks.MeshStoreFree = Gm3MeshFree;
  GpsCreateStore();
  Gm3ModuleStart();
  EXPECT_TRUE(InScratch("GM3.PLG"));
  ASSERT_TRUE(Gm3MeshExists());
  // Made with sample 1 at the origin.
  EXPECT_EQ(Gm3MeshCount(gm3mesh::Sample), 1);
  EXPECT_EQ(Gm3MeshCount(gm3mesh::Node), 0);
  // A raster left open by a failed statement goes with the module too.
  ASSERT_TRUE(Gm3RasterCreate(2, 0.5));
  EXPECT_EQ(fs::path(Gm3Raster()->FileName), platform::ScratchFolder() / "GM3.Shw");
  Gm3ModuleEnd();
  GpsCloseStore();
  Gm3SurfaceHooks.MeshStoreCreate = nullptr;
  Gm3SurfaceHooks.MeshStoreFree = nullptr;
  EXPECT_FALSE(Gm3MeshExists());
  EXPECT_EQ(Gm3Raster(), nullptr);
  for (const char* name : kStores) EXPECT_FALSE(InScratch(name)) << name;
}

using MeshFilesDuringAStatement = MeshTest;

TEST_F(MeshFilesDuringAStatement, TheScratchAndRasterStoresAreGoneAfterTheirCalls) {
  TempDir here;
  const fs::path before = fs::current_path();
  fs::current_path(here.path());
  const int32_t a = Gm3MeshNewCell();
  const int32_t b = CellOf({{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}});
  ASSERT_GT(Gm3MeshIntersect(a, b), 0);
  ASSERT_TRUE(Gm3RasterCreate(4, 0.25));
  ASSERT_TRUE(Gm3RasterFillCell(Cell(a).FirstNode, 0.1, 0.25));
  ASSERT_TRUE(Gm3RasterEmit(4, 0.25));
  EXPECT_FALSE(InScratch("GM3.PLP"));
  EXPECT_FALSE(InScratch("GM3.Shw"));
  EXPECT_TRUE(InScratch("GM3.PLG"));
  EXPECT_EQ(StoreFilesBelow(here.path()), 0);
  fs::current_path(before);
}

TEST(MeshFiles, NoStoreFileIsLeftAfterAGm3ProgramEnds) {
  TempDir work, temp;
  WriteFileBytes(work / "mesh.kav", "SYSTEM GPS\r\nK6 = P[0, 0], P[1, 0]\r\nSYSTEM GM3\r\nCC 7 = K6\r\nEND\r\n");
  int code = -1;
  const std::string output = CommandOutput("cd " + work.path().string() + " && TMPDIR=" + temp.path().string() +
                                               " QT_QPA_PLATFORM=offscreen " + KV_KVRUN + " mesh.kav </dev/null",
                                           code);
  EXPECT_EQ(code, 0) << output;
  EXPECT_EQ(StoreFilesBelow(work.path()), 0);
  EXPECT_EQ(StoreFilesBelow(temp.path()), 0);
}

}  // namespace
}  // namespace kv::test
